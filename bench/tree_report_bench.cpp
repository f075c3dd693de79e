// The tree reports, the kinship report and the box chart on generated files of 65534
// persons, each measured side by side with its reference in the same iteration, so that
// both see the same state of the machine; the counters give the ratio of the medians.
//   DescendantTreeText  the descendant tree of a founder of about 60,000 descendants at
//                       level 0 into a text file (in memory) against the GEDCOM export of
//                       the same descendants (in memory); budget 3.
//   PreviewPages        the preview of page 1 against the preview of the last page;
//                       budget 0.05.
//   Kinship             two people 30 generations apart against one full pass over the
//                       marks; budget: a few passes.
//   BoxChartRefused     refusing a box chart of 60,000 descendants against
//                       MarkDescendants; budget 0.2.
//   ChainReports        every report on a chain of 65534 generations (must finish).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "gedcom/export.h"
#include "generate_family.h"
#include "reports/context.h"
#include "reports/engine.h"
#include "reports/run.h"
#include "reports/standard_device.h"
#include "search/kinship.h"
#include "storage/session.h"

namespace norv::bench {
namespace {

using Clock = std::chrono::steady_clock;
using reports::OutputTarget;
using reports::ReportContext;
using reports::ReportKind;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

Session& Shaped(FamilyShape shape) {
  auto make = [](FamilyShape sh) {
    auto* s = new Session;
    FamilyOptions o;
    o.shape = sh;
    GenerateFamily(*s, o);
    s->dates.TodayOverride = "2000 1 1";
    return s;
  };
  static Session* oneFounder = make(FamilyShape::OneFounder);
  static Session* chain = make(FamilyShape::Chain);
  return shape == FamilyShape::Chain ? *chain : *oneFounder;
}

// Text lines counted and dropped.
class CountingSink : public reports::LineSink {
 public:
  bool WriteLine(std::string_view line) override {
    ++lines;
    bytes += line.size() + 2;
    return true;
  }
  std::string Error() const override { return {}; }
  std::size_t lines = 0, bytes = 0;
};

class NullBuf : public std::streambuf {
 public:
  std::size_t bytes = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += static_cast<std::size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    ++bytes;
    return traits_type::not_eof(c);
  }
};

// One run of a report as the dialog's OK sets it up.
struct Run {
  Run(Session& s, ReportKind kind, OutputTarget target)
      : device(reports::PaperA4) {
    ctx.session = &s;
    ctx.device = &device;
    ctx.Kind = kind;
    ctx.Target = target;
    ctx.LevelOfDetail = 0;
    ctx.NrOfLevels = 99;
    ctx.Title = "Bench";
    reports::PrepareRun(ctx, reports::PaperA4);
    if (target == OutputTarget::File) ctx.fileSink = &sink;
  }
  bool Go(int first = 1, int last = 9999) {
    reports::SetPageRange(ctx, first, last);
    ctx.Opened = false;
    return reports::Output_Report(ctx);
  }
  reports::StandardMetricsDevice device;
  CountingSink sink;
  ReportContext ctx;
};

void Report(benchmark::State& state, const std::vector<double>& mine,
            const std::vector<double>& reference, const char* name) {
  const double a = Median(mine), b = Median(reference);
  state.counters["report_ms"] = a * 1000;
  state.counters[std::string(name) + "_ms"] = b * 1000;
  state.counters["ratio"] = b > 0 ? a / b : 0;
}

void BM_DescendantTreeText(benchmark::State& state) {
  Session& s = Shaped(FamilyShape::OneFounder);
  s.CurrentPerson = 1;
  std::vector<double> tree, gedcom;
  std::size_t lines = 0;
  for (auto _ : state) {
    Run run(s, ReportKind::DescendantTree, OutputTarget::File);
    auto t0 = Clock::now();
    run.Go();
    const double seconds = Seconds(t0);
    state.SetIterationTime(seconds);
    tree.push_back(seconds);
    lines = run.sink.lines;
    NullBuf buf;
    std::ostream out(&buf);
    t0 = Clock::now();
    WriteGedcom(out, s, KinshipChoice::Descendants, 1);
    gedcom.push_back(Seconds(t0));
  }
  SelectByKinship(s.store, KinshipChoice::Descendants, 1);
  state.counters["descendants"] = static_cast<double>(MarkedPersons(s.store).size());
  state.counters["lines"] = static_cast<double>(lines);
  Report(state, tree, gedcom, "gedcom");
}

void BM_PreviewPages(benchmark::State& state) {
  Session& s = Shaped(FamilyShape::OneFounder);
  s.CurrentPerson = 1;
  Run measure(s, ReportKind::DescendantTree, OutputTarget::Screen);
  measure.Go();
  const int lastPage = measure.ctx.PageNumber;
  std::vector<double> first, last;
  for (auto _ : state) {
    Run run(s, ReportKind::DescendantTree, OutputTarget::Screen);
    auto t0 = Clock::now();
    run.Go(1, 1);
    const double seconds = Seconds(t0);
    state.SetIterationTime(seconds);
    first.push_back(seconds);
    Run end(s, ReportKind::DescendantTree, OutputTarget::Screen);
    t0 = Clock::now();
    end.Go(lastPage, lastPage);
    last.push_back(Seconds(t0));
  }
  state.counters["pages"] = lastPage;
  Report(state, first, last, "last_page");
}

void KinshipAgainstMarks(benchmark::State& state, Session& s, PersonNo p1, PersonNo p2) {
  std::vector<double> kinship, marks;
  std::size_t lines = 0;
  for (auto _ : state) {
    Run run(s, ReportKind::Kinship, OutputTarget::File);
    run.ctx.KinshipPerson1 = p1;
    run.ctx.KinshipPerson2 = p2;
    run.ctx.Options.ShowCommonAncestors = true;
    run.ctx.Options.ShowLineage = true;
    auto t0 = Clock::now();
    run.Go();
    const double seconds = Seconds(t0);
    state.SetIterationTime(seconds);
    kinship.push_back(seconds);
    lines = run.sink.lines;
    t0 = Clock::now();
    SetMarks(s.store, MarkRule::All, BlankMark, SelectedMark);
    marks.push_back(Seconds(t0));
  }
  state.counters["lines"] = static_cast<double>(lines);
  Report(state, kinship, marks, "mark_pass");
}

// 30 generations apart on the chain: a person and his ancestor 30 generations up.
void BM_KinshipChain30(benchmark::State& state) {
  Session& s = Shaped(FamilyShape::Chain);
  KinshipAgainstMarks(state, s, 40000, 40000 - 30);
}

// The person numbered last and the first descendant of the founder's youngest child:
// distant cousins of the 60,000-descendant family.
void BM_KinshipCousins(benchmark::State& state) {
  Session& s = Shaped(FamilyShape::OneFounder);
  PersonNo last = 0;
  for (unsigned n = MaxPersonNo; n > 0 && !last; --n)
    if (s.store.PersonAt(n) && ParentsRelOf(s.store, static_cast<PersonNo>(n))) last = static_cast<PersonNo>(n);
  KinshipAgainstMarks(state, s, last, 3);
}

void BM_BoxChartRefused(benchmark::State& state) {
  Session& s = Shaped(FamilyShape::OneFounder);
  s.CurrentPerson = 1;
  std::vector<double> chart, mark;
  for (auto _ : state) {
    Run run(s, ReportKind::DescendantBoxChart, OutputTarget::Screen);
    auto t0 = Clock::now();
    run.Go();
    const double seconds = Seconds(t0);
    state.SetIterationTime(seconds);
    chart.push_back(seconds);
    if (run.ctx.FailureMessage.empty()) state.SkipWithError("the box chart was not refused");
    SetMarks(s.store, MarkRule::All, BlankMark, BlankMark);
    t0 = Clock::now();
    MarkDescendants(s.store, 1);
    mark.push_back(Seconds(t0));
  }
  Report(state, chart, mark, "mark_descendants");
}

void BM_ChainReports(benchmark::State& state) {
  Session& s = Shaped(FamilyShape::Chain);
  const PersonNo bottom = static_cast<PersonNo>(s.store.PersonCount);
  for (auto _ : state) {
    for (ReportKind k : {ReportKind::DescendantTree, ReportKind::AncestorTree,
                         ReportKind::PedigreeTree, ReportKind::Kinship,
                         ReportKind::DescendantBoxChart}) {
      s.CurrentPerson = k == ReportKind::DescendantTree || k == ReportKind::DescendantBoxChart ? 1 : bottom;
      Run run(s, k, k == ReportKind::DescendantBoxChart ? OutputTarget::Screen : OutputTarget::File);
      run.ctx.KinshipPerson1 = bottom;
      run.ctx.KinshipPerson2 = 1;
      run.Go();
      benchmark::DoNotOptimize(run.sink.lines);
    }
  }
  state.counters["generations"] = s.store.PersonCount;
}

constexpr int Runs = 11;
BENCHMARK(BM_DescendantTreeText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Runs);
BENCHMARK(BM_PreviewPages)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Runs);
BENCHMARK(BM_KinshipChain30)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Runs);
BENCHMARK(BM_KinshipCousins)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Runs);
BENCHMARK(BM_BoxChartRefused)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Runs);
BENCHMARK(BM_ChainReports)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace norv::bench

BENCHMARK_MAIN();
