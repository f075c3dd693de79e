// GEDCOM export and kinship selection of a 65534-person family, each against a reference
// measured in the same run: the export against writing the same store as a GEN file
// (both to memory), the selections against one plain pass that sets every mark.
#include <benchmark/benchmark.h>

#include <sstream>

#include "gedcom/export.h"
#include "generate_family.h"
#include "search/kinship.h"
#include "storage/genfile.h"
#include "storage/session.h"

namespace norv::bench {
namespace {

Session& Family() {
  static Session* s = [] {
    auto* session = new Session;
    GenerateFamily(*session, FamilyOptions{});
    session->dates.TodayOverride = "2000 1 1";
    return session;
  }();
  return *s;
}

// The person numbered last: one of the youngest generation, with the most ancestors.
PersonNo Youngest(const Session& s) {
  for (unsigned n = MaxPersonNo; n > 0; --n)
    if (s.store.PersonAt(n)) return static_cast<PersonNo>(n);
  return 0;
}

void BM_WriteGedcomAll(benchmark::State& state) {
  Session& s = Family();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out;
    WriteGedcom(out, s, KinshipChoice::All, 1);
    bytes = out.str().size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_WriteGenReference(benchmark::State& state) {
  Session& s = Family();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out;
    WriteGen(out, s);
    bytes = out.str().size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_SelectSplitNoSpouse(benchmark::State& state) {
  Session& s = Family();
  const PersonNo p = Youngest(s);
  for (auto _ : state) SelectByKinship(s.store, KinshipChoice::SplitNoSpouse, p);
  state.counters["marked"] = static_cast<double>(MarkedPersons(s.store).size());
}

void BM_SelectDescendantsAndSpouses(benchmark::State& state) {
  Session& s = Family();
  for (auto _ : state) SelectByKinship(s.store, KinshipChoice::DescendantsAndSpouses, 1);
  state.counters["marked"] = static_cast<double>(MarkedPersons(s.store).size());
}

void BM_SetMarksReference(benchmark::State& state) {
  Session& s = Family();
  for (auto _ : state) SetMarks(s.store, MarkRule::All, BlankMark, SelectedMark);
}

BENCHMARK(BM_WriteGedcomAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteGenReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectSplitNoSpouse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectDescendantsAndSpouses)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetMarksReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace norv::bench

BENCHMARK_MAIN();
