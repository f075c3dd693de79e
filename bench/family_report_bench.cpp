// The date check, the family summary and the stories on generated files, each measured
// side by side with its reference in the same iteration; the counters are ratios of the
// medians of the iterations' own times.
//   DateCheck       the date check of 65534 persons into a text file (in memory), whose
//                   budget is 0.25 s (check_ms), beside a person find "Date of Birth is
//                   not empty" unsorted for scale. Its preview of page 1 against the
//                   whole run; budget 0.1. Once on the
//                   family with random dates (messages for a third of the persons), once
//                   on one whose dates agree but for a few percent (ConsistentDates).
//   FamilySummary   the family summary of 65534 persons against a find of every person
//                   sorted by family name; budget 1.5.
//   Story           a descendant story of about 5000 people into a text file against the
//                   descendant tree of the same people at level 3; budget 3.
// family_report_bench --write FILE.GEN [--consistent] [--persons N] [--seed S] writes a
// generated family and exits: the same families for a timed norv-cli run, or for comparing
// the report text of two builds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generate_family.h"
#include "reports/engine.h"
#include "reports/family_reports.h"
#include "reports/run.h"
#include "reports/standard_device.h"
#include "search/find.h"
#include "storage/genfile.h"
#include "storage/language.h"

namespace norv::bench {
namespace {

namespace fs = std::filesystem;
using namespace norv::reports;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The generated family saved as a GEN file and opened again, as a user's family is: its
// records then lie in the store as a file load puts them, not where the generator's
// edits left them.
Session* MakeFamily(const FamilyOptions& options) {
  auto* s = new Session;
  {
    Session generated;
    GenerateFamily(generated, options);
    std::stringstream file;
    WriteGen(file, generated);
    GenLoadReport report;
    if (ReadGen(file, *s, report) != GenReadResult::Loaded) std::abort();
  }
  ReadLanguageFile(fs::path(NORV_SHARE_DIR) / "ENGLISH.LNG", s->language, s->dates, s->options);
  s->dates.TodayOverride = "2000 1 1";
  s->CurrentPerson = 1;
  return s;
}

Session& Everyone() {
  static Session* s = MakeFamily(FamilyOptions{});
  return *s;
}

// A founder with about 5000 descendants.
Session& Descendants() {
  static Session* s = [] {
    FamilyOptions o;
    o.persons = 5600;
    o.shape = FamilyShape::OneFounder;
    return MakeFamily(o);
  }();
  return *s;
}

// Lines kept in memory, so that the disk takes no part.
struct Discard : LineSink {
  std::size_t bytes = 0, lines = 0;
  bool WriteLine(std::string_view line) override {
    ++lines;
    bytes += line.size() + 2;
    return true;
  }
  std::string Error() const override { return {}; }
};

// One run of a report; its routine as the report table has it.
double TimeRun(Session& s, ReportKind kind, OutputTarget target, int level, int first = 1,
               int last = 9999999, std::size_t* lines = nullptr, bool copy = false) {
  StandardMetricsDevice device{PaperA4};
  ReportContext ctx;
  ctx.session = &s;
  ctx.device = &device;
  ctx.Kind = kind;
  ctx.Target = target;
  ctx.LevelOfDetail = level;
  ctx.NrOfLevels = 99;
  ctx.Options.CopyToFindList = copy;
  PrepareRun(ctx, PaperA4);
  SetPageRange(ctx, first, last);
  Discard sink;
  ctx.fileSink = &sink;
  const auto t0 = Clock::now();
  Output_Report(ctx);
  const double t = Seconds(t0);
  if (lines) *lines = sink.lines;
  return t;
}

FindCriteria PersonFind(Session& s, const char* field, const char* condition, const char* sort) {
  FindCriteria k = DefaultCriteria(s, FindKind::Person);
  const auto items = FindFieldItems(s, FindKind::Person);
  for (auto& row : k.Rows) row.Field = static_cast<int>(items.size()) - 1;  // the blank item
  if (field) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].Caption == field) k.Rows[0].Field = static_cast<int>(i);
    const int code = items[static_cast<std::size_t>(k.Rows[0].Field)].FieldCode;
    for (const auto& c : OfferedConditions(code, IsDateRow(FindKind::Person, 0, code)))
      if (std::string_view(c.Caption) == condition) k.Rows[0].Condition = c.Code;
  }
  const auto sorts = SortCaptions(FindKind::Person);
  for (std::size_t i = 0; i < sorts.size(); ++i)
    if (sorts[i] == sort) k.Sort = static_cast<int>(i);
  return k;
}

double TimeFind(Session& s, const FindCriteria& k) {
  const auto t0 = Clock::now();
  RunFind(s, k);
  return Seconds(t0);
}

// The date check of s, each run side by side with the find in the same iteration.
void DateCheckAgainstFind(benchmark::State& state, Session& s) {
  const FindCriteria find = PersonFind(s, "Date of Birth", "is not empty", "Person Number");
  std::vector<double> whole, first, reference, examine;
  std::size_t lines = 0;
  for (auto _ : state) {
    whole.push_back(TimeRun(s, ReportKind::DateCheck, OutputTarget::File, 1, 1, 9999999, &lines));
    first.push_back(TimeRun(s, ReportKind::DateCheck, OutputTarget::Screen, 1, 1, 1));
    examine.push_back(TimeRun(s, ReportKind::DateCheck, OutputTarget::Screen, 1, 1, 1, nullptr, true));
    reference.push_back(TimeFind(s, find));
    state.SetIterationTime(whole.back() + first.back() + reference.back() + examine.back());
  }
  state.counters["found"] = s.FindEntries.Count();
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["check_per_find"] = Median(whole) / Median(reference);
  state.counters["page1_per_check"] = Median(first) / Median(whole);     // budget 0.1
  // Every person examined, only page 1 printed (the copy option): the check without
  // the printing of its messages, for scale.
  state.counters["examine_per_find"] = Median(examine) / Median(reference);
  // The medians themselves: the check's budget is 250 ms.
  state.counters["check_ms"] = Median(whole) * 1e3;
  state.counters["find_ms"] = Median(reference) * 1e3;
}

// The generated family's dates are random, so that a third of the persons get messages
// and the report prints some 75,000 lines.
void BM_DateCheck(benchmark::State& state) { DateCheckAgainstFind(state, Everyone()); }
BENCHMARK(BM_DateCheck)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

// As a real family file is: its dates agree but for a few percent of the persons, so the
// report examines everybody and prints little.
void BM_DateCheckConsistentDates(benchmark::State& state) {
  static Session* s = [] {
    FamilyOptions o;
    o.consistentDates = true;
    return MakeFamily(o);
  }();
  DateCheckAgainstFind(state, *s);
}
BENCHMARK(BM_DateCheckConsistentDates)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_FamilySummary(benchmark::State& state) {
  Session& s = Everyone();
  const FindCriteria find = PersonFind(s, nullptr, nullptr, "Family Name");
  std::vector<double> summary, reference;
  for (auto _ : state) {
    summary.push_back(TimeRun(s, ReportKind::FamilySummary, OutputTarget::File, 0));
    reference.push_back(TimeFind(s, find));
    state.SetIterationTime(summary.back() + reference.back());
  }
  state.counters["found"] = s.FindEntries.Count();
  state.counters["summary_per_find"] = Median(summary) / Median(reference);  // budget 1.5
}
BENCHMARK(BM_FamilySummary)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_Story(benchmark::State& state) {
  Session& s = Descendants();
  std::vector<double> story, tree;
  for (auto _ : state) {
    story.push_back(TimeRun(s, ReportKind::DescendantStory, OutputTarget::File, 0));
    tree.push_back(TimeRun(s, ReportKind::DescendantTree, OutputTarget::File, 3));
    state.SetIterationTime(story.back() + tree.back());
  }
  bool truncated = false;
  state.counters["story_people"] =
      static_cast<double>(BuildStoryList(s, ReportKind::DescendantStory, 99, true, &truncated).size());
  state.counters["story_per_tree"] = Median(story) / Median(tree);  // budget 3
}
BENCHMARK(BM_Story)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// --write FILE.GEN and its options; 0 when written.
int WriteFamily(int argc, char** argv) {
  FamilyOptions o;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--consistent") == 0) o.consistentDates = true;
    else if (std::strcmp(argv[i], "--persons") == 0 && i + 1 < argc) o.persons = static_cast<unsigned>(std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) o.seed = std::strtoull(argv[++i], nullptr, 10);
    else return 2;
  }
  if (o.persons < 1 || o.persons > 65534) return 2;
  std::ofstream out(argv[2], std::ios::binary);
  out << GenerateFamilyGen(o);
  return out.flush() ? 0 : 1;
}

}  // namespace
}  // namespace norv::bench

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--write") == 0) return norv::bench::WriteFamily(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
