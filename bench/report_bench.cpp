// The report engine on a 65534-person family: a level-3 list of every person (each
// person's block with every event and the notes, then a rule), run side by side in each
// iteration as
//   text      the whole report to a text file (temporary file, rename);
//   last      the preview of its last page (every page before it laid out, not drawn);
//   first     the preview of page 1 (the run stops at the first line past the page);
//   gedcom    a GEDCOM export of the same family to a file, for scale.
// Budgets: last within 1.2 times text, first within 0.05 times text, text within 3 times
// gedcom. The counters are ratios of the medians of the iterations' own times.
// The wrap: a 30,000-character note against a 3,000-character one, within 12 times.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "gedcom/export.h"
#include "everyone_list.h"
#include "generate_family.h"
#include "reports/engine.h"
#include "reports/report_units.h"
#include "reports/standard_device.h"
#include "reports/textfile.h"
#include "storage/language.h"

namespace norv::bench {
namespace {

namespace fs = std::filesystem;
using namespace norv::reports;

struct Run {
  StandardMetricsDevice device{PaperA4};
  ReportContext ctx;
  Run(OutputTarget target, int first, int last) { PrepareEveryone(ctx, device, target, first, last); }
};

int LastPage() {
  static const int last = [] {
    Run r(OutputTarget::Screen, 1, 1 << 30);
    Output_Report(r.ctx, BenchReports());
    return r.ctx.PageNumber;
  }();
  return last;
}

fs::path Scratch() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("norv-report-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

void BM_Level3EveryPerson(benchmark::State& state) {
  Session& s = Family();
  const int last = LastPage();
  const std::string txt = (Scratch() / "everyone.TXT").string();
  const std::string ged = (Scratch() / "everyone.ged").string();
  std::vector<double> text, lastPage, firstPage, gedcom;
  for (auto _ : state) {
    auto t0 = Clock::now();
    {
      Run r(OutputTarget::File, 1, 9999999);
      TextFileSink sink(txt);
      r.ctx.fileSink = &sink;
      if (!Output_Report(r.ctx, BenchReports()) || !sink.Commit()) state.SkipWithError("text run failed");
    }
    text.push_back(Seconds(t0));
    t0 = Clock::now();
    {
      Run r(OutputTarget::Screen, last, last);
      Output_Report(r.ctx, BenchReports());
      if (r.ctx.PagesStarted != 1) state.SkipWithError("no last page");
    }
    lastPage.push_back(Seconds(t0));
    t0 = Clock::now();
    {
      Run r(OutputTarget::Screen, 1, 1);
      Output_Report(r.ctx, BenchReports());
    }
    firstPage.push_back(Seconds(t0));
    t0 = Clock::now();
    std::string error;
    if (!WriteGedcomFile(ged, s, KinshipChoice::All, 1, &error)) state.SkipWithError(error.c_str());
    gedcom.push_back(Seconds(t0));
    state.SetIterationTime(text.back() + lastPage.back() + firstPage.back() + gedcom.back());
  }
  const double t = Median(text);
  state.counters["pages"] = last;
  state.counters["text_ms"] = t * 1e3;
  state.counters["last_per_text"] = Median(lastPage) / t;    // budget 1.2
  state.counters["first_per_text"] = Median(firstPage) / t;  // budget 0.05
  state.counters["text_per_gedcom"] = t / Median(gedcom);    // budget 3
  std::error_code ec;
  fs::remove_all(Scratch(), ec);
}
BENCHMARK(BM_Level3EveryPerson)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

std::string Note(std::size_t length) {
  std::string note;
  const char* words[] = {"the ", "miller's ", "ledger ", "of ", "every ", "sack ", "ground ",
                         "between ", "1874 ", "and ", "1919 ", "is ", "kept.\r\n"};
  for (std::size_t i = 0; note.size() < length; ++i) note += words[i % 13];
  note.resize(length);
  return note;
}

void BM_WrapNote(benchmark::State& state) {
  const std::string shortNote = Note(3000), longNote = Note(30000);
  std::vector<double> shortTimes, longTimes;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      Run r(OutputTarget::Screen, 1, 9999999);
      r.ctx.Kind = ReportKind::CurrentPerson;
      auto t0 = Clock::now();
      PrintWrapped(r.ctx, k == 0 ? shortNote : longNote);
      CloseReport(r.ctx);
      (k == 0 ? shortTimes : longTimes).push_back(Seconds(t0));
    }
    state.SetIterationTime(shortTimes.back() + longTimes.back());
  }
  state.counters["long_per_short"] = Median(longTimes) / Median(shortTimes);  // budget 12
}
BENCHMARK(BM_WrapNote)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace norv::bench

BENCHMARK_MAIN();
