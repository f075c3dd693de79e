// Finds over a generated 65534-person family against a plain LoadPerson of every person,
// the entry list's sort against std::sort of the same entries on the shapes that ruin a
// careless quicksort, and a find-list page deep in a long list against the first page.
// The ratios of the medians are printed at the end, with the list's memory per entry.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/records.h"
#include "generate_family.h"
#include "ratio_reporter.h"
#include "search/find.h"
#include "search/find_list.h"
#include "storage/session.h"

namespace norv::bench {
namespace {

Session& Family() {
  static Session* s = [] {
    auto* session = new Session;
    GenerateFamily(*session, FamilyOptions{});
    session->store.UpdateScanLimits();
    return session;
  }();
  return *s;
}

// Three rows that most persons pass, so that nearly every person is tested on all three
// and goes into the list: the sort then weighs as much as it can.
FindCriteria ThreeRows(const Session& s, int sort) {
  FindCriteria k = DefaultCriteria(s, FindKind::Person);
  k.Rows[0] = {1, ccIsNotEmpty, {}, {}};                  // Family Name
  k.Rows[1] = {0, ccContains, "e", {}};                   // First Name
  k.Rows[2] = {5, ccGreaterOrEqual, "1 JAN 1600", {}};    // Date of Birth
  k.Sort = sort;
  return k;
}

void BM_LoadEveryPerson(benchmark::State& state) {
  Session& s = Family();
  for (auto _ : state) {
    for (unsigned n = 1; n <= s.store.PersonScanLimit; ++n)
      if (s.store.PersonAt(n)) LoadPerson(s.store, s.extras, s.person, static_cast<PersonNo>(n));
    benchmark::DoNotOptimize(s.person.Field(pfLastName).data());
  }
}

void BM_FindThreeRows(benchmark::State& state, int sort) {
  Session& s = Family();
  const FindCriteria k = ThreeRows(s, sort);
  std::uint32_t found = 0;
  for (auto _ : state) found = RunFind(s, k);
  state.counters["found"] = found;
}

void BM_PlaceFindAny(benchmark::State& state) {
  Session& s = Family();
  const FindCriteria k = DefaultCriteria(s, FindKind::Place);
  std::uint32_t found = 0;
  for (auto _ : state) found = RunFind(s, k);
  state.counters["found"] = found;
}

// ---------------------------------------------------------------------------------
// The sort

constexpr std::uint32_t SortCount = 266239;

enum class Shape { Sorted, Reversed, Equal, OrganPipe };

// Names as a family file has them, so that keys share long beginnings.
std::string KeyOf(std::uint32_t rank) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "SMITH%06u", rank);
  return buf;
}

void Fill(FindEntryList& list, Shape shape) {
  list.Clear(false);
  for (std::uint32_t i = 0; i < SortCount; ++i) {
    std::uint32_t rank = i;
    switch (shape) {
      case Shape::Sorted: break;
      case Shape::Reversed: rank = SortCount - i; break;
      case Shape::Equal: rank = 0; break;
      case Shape::OrganPipe: rank = i < SortCount / 2 ? i : SortCount - i; break;
    }
    list.Add(static_cast<std::uint16_t>(i), 0, KeyOf(rank), "JOHN", "1900");
  }
}

void BM_SortEntries(benchmark::State& state, Shape shape) {
  FindEntryList list;
  for (auto _ : state) {
    state.PauseTiming();
    Fill(list, shape);
    state.ResumeTiming();
    list.Sort(list.Count(), soFamilyName);
  }
}

void BM_StdSortEntries(benchmark::State& state, Shape shape) {
  FindEntryList list;
  Fill(list, shape);
  std::vector<FindEntry> original;
  for (std::uint32_t n = 1; n <= list.Count(); ++n) original.push_back(list.At(n));
  std::vector<FindEntry> entries;
  for (auto _ : state) {
    state.PauseTiming();
    entries = original;
    state.ResumeTiming();
    std::sort(entries.begin(), entries.end(), [&](const FindEntry& a, const FindEntry& b) {
      return list.Compare(a, b, soFamilyName) < 0;
    });
  }
}

// ---------------------------------------------------------------------------------
// A page of the find list

Session& LongList() {
  static Session* s = [] {
    auto* session = new Session;
    GenerateFamily(*session, FamilyOptions{});
    // A list longer than any find of the family gives: every person and relationship
    // event, as often as needed.
    session->FindEntries.Clear(true);
    for (std::uint32_t i = 0; session->FindEntries.Count() < SortCount; ++i)
      session->FindEntries.Add(static_cast<std::uint16_t>(i % 65534 + 1), ecPerson, {}, {}, {});
    session->FindKind = 1;
    session->FindSortOrder = soUnsorted;
    session->FindListCount = session->FindEntries.Count();
    return session;
  }();
  return *s;
}

void BM_FindListPage(benchmark::State& state, std::uint32_t top) {
  Session& s = LongList();
  FindListModel m(s);
  m.FormShow();
  for (auto _ : state) {
    s.FindListTop = top;
    m.DisplayData();
    benchmark::DoNotOptimize(m.Lines.data());
  }
}

BENCHMARK(BM_LoadEveryPerson)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindThreeRows, sorted, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindThreeRows, unsorted, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaceFindAny)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortEntries, sorted, Shape::Sorted)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StdSortEntries, sorted, Shape::Sorted)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortEntries, reversed, Shape::Reversed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StdSortEntries, reversed, Shape::Reversed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortEntries, equal, Shape::Equal)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StdSortEntries, equal, Shape::Equal)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortEntries, organpipe, Shape::OrganPipe)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StdSortEntries, organpipe, Shape::OrganPipe)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindListPage, first, 1u)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindListPage, deep, 200000u)->Unit(benchmark::kMicrosecond);

void PrintRatio(const RatioReporter& r, const char* what, const std::string& a,
                const std::string& b, double budget) {
  const double ta = r.Time(a), tb = r.Time(b);
  if (ta > 0 && tb > 0)
    std::printf("%-44s %6.2f  (budget %.1f)\n", what, ta / tb, budget);
}

// The list's own bytes per entry of the place find, beside the key bytes it copied.
void PrintMemory() {
  Session& s = Family();
  RunFind(s, DefaultCriteria(s, FindKind::Place));
  const FindEntryList& list = s.FindEntries;
  std::size_t keyBytes = 0;
  for (std::uint32_t n = 1; n <= list.Count(); ++n)
    keyBytes += list.Key1(n).size() + list.Key2(n).size() + list.Key3(n).size();
  const double count = list.Count();
  std::printf("place find Any: %u entries, %.1f bytes held per entry, of which %.1f key bytes "
              "(entry %zu bytes)\n",
              list.Count(), static_cast<double>(list.MemoryBytes()) / count,
              static_cast<double>(keyBytes) / count, sizeof(FindEntry));
}

}  // namespace
}  // namespace norv::bench

int main(int argc, char** argv) {
  using namespace norv::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\n");
  const std::string load = "BM_LoadEveryPerson";
  PrintRatio(reporter, "three rows, sorted / LoadPerson of all", "BM_FindThreeRows/sorted", load, 2.5);
  PrintRatio(reporter, "three rows, unsorted / LoadPerson of all", "BM_FindThreeRows/unsorted", load, 0.5);
  PrintRatio(reporter, "place find Any, sorted / LoadPerson of all", "BM_PlaceFindAny", load, 3.0);
  for (const char* shape : {"sorted", "reversed", "equal", "organpipe"})
    PrintRatio(reporter, (std::string("sort of 266239 ") + shape + " / std::sort").c_str(),
               std::string("BM_SortEntries/") + shape, std::string("BM_StdSortEntries/") + shape, 2.0);
  PrintRatio(reporter, "find-list page at 200000 / first page", "BM_FindListPage/deep",
             "BM_FindListPage/first", 1.0);
  PrintMemory();
  return 0;
}
