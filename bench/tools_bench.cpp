// Mass change of a 65534-person family against a plain LoadPerson of every person,
// measured side by side in each round: the plan of a place change (one pass over both
// tables) and the application of that plan (the changed records loaded and stored
// again), for the family's most common birth place and for an empty Old. After each
// round the change is undone, untimed, so that every round does the same work. The
// medians of the rounds and the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/records.h"
#include "generate_family.h"
#include "storage/undo.h"
#include "tools/mass_change.h"

namespace norv::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Figures {
  std::vector<double> load, plan, apply;
  std::size_t changes = 0;
  std::string what;
};

// One set of figures for each kind of change.
std::map<std::string, Figures>& Results() {
  static std::map<std::string, Figures> f;
  return f;
}

Session& Family() {
  static Session s;
  static bool made = false;
  if (!made) {
    GenerateFamily(s, FamilyOptions{});
    made = true;
  }
  return s;
}

std::string MostCommonBirthPlace(const Session& s) {
  std::map<std::string, int> count;
  PersonBuffer b;
  for (unsigned n = 1; n <= MaxPersonNo; ++n)
    if (s.store.PersonAt(n)) {
      LoadPerson(s.store, s.extras, b, static_cast<PersonNo>(n));
      if (!b.Field(pfPlaceOfBirth).empty()) ++count[b.Field(pfPlaceOfBirth)];
    }
  return std::max_element(count.begin(), count.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

// common: the most common birth place renamed; else an empty Old, which fills the place
// of every dated event that has none (the largest change a user can ask for).
void BM_MassChangeAgainstLoadPerson(benchmark::State& state, bool common) {
  Session& s = Family();
  Figures& f = Results()[common ? "common place renamed" : "empty places filled"];
  const std::string oldText = common ? MostCommonBirthPlace(s) : std::string();
  const std::string newText = common ? oldText + " (renamed)" : std::string("Unknown place");
  f.what = common ? "place '" + oldText + "' renamed" : "every empty place filled";
  PersonBuffer b;
  ClearPerson(b);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    s.store.UpdateScanLimits();
    for (unsigned n = 1; n <= s.store.PersonScanLimit; ++n)
      if (s.store.PersonAt(n)) LoadPerson(s.store, s.extras, b, static_cast<PersonNo>(n));
    benchmark::DoNotOptimize(b);
    const auto t1 = Clock::now();
    const MassChangePlan plan = PlanMassChange(s, MassChangeMode::Place, oldText, newText);
    const auto t2 = Clock::now();
    const MassChangeResult result = ApplyMassChange(s, plan);
    const auto t3 = Clock::now();
    f.load.push_back(Ms(t0, t1));
    f.plan.push_back(Ms(t1, t2));
    f.apply.push_back(Ms(t2, t3));
    f.changes = static_cast<std::size_t>(result.Changes);

    state.PauseTiming();
    UndoLast(s);
    state.ResumeTiming();
  }
  state.counters["changes"] = static_cast<double>(f.changes);
}
BENCHMARK_CAPTURE(BM_MassChangeAgainstLoadPerson, common_place, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(BM_MassChangeAgainstLoadPerson, empty_old, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace
}  // namespace norv::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [name, f] : norv::bench::Results()) {
    const double load = norv::bench::Median(f.load);
    const double plan = norv::bench::Median(f.plan);
    const double apply = norv::bench::Median(f.apply);
    if (load <= 0) continue;
    std::printf("\n%s: %zu fields changed, medians of %zu rounds\n", f.what.c_str(), f.changes,
                f.load.size());
    std::printf("  mass change plan / LoadPerson of every person: %.2f (%.2f ms / %.2f ms)\n",
                plan / load, plan, load);
    std::printf("  mass change apply / LoadPerson of every person: %.2f (%.2f ms / %.2f ms)\n",
                apply / load, apply, load);
  }
  return 0;
}
