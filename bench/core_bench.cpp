// Per-call costs of the data core's hot paths: the date parse a GEDCOM import runs for
// every DATE line, the typed-date normalising of the person form, and clearing, storing
// and loading a person working copy as the import, the export and the family view do.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/records.h"
#include "generate_family.h"

namespace norv::bench {
namespace {

// The forms of the generated family's DATE lines, and a few that a user types.
constexpr std::array<const char*, 8> kGedcomDates = {
    "12 FEB 1839", "1 May 1958", "Apr 1953", "1941", "ABT 1870", "BEF 3 MAR 1901",
    "SUBMITTED", "AFT JUN 1766"};
constexpr std::array<const char*, 6> kTypedDates = {"abt 12 feb 1839", "ABTJAN1900", "3/4/1901",
                                                    "bef3mar1901",     "1941",       "12.2.1839"};
constexpr std::array<const char*, 6> kStoredDates = {"183902121", "1958 5 1", "1953 4",
                                                     "1941",      "1870    1", "1901 3 3 3"};

DateContext GedcomContext() {
  DateContext ctx;
  ctx.DisplayMonthNames = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  SetGedcomParseMonths(ctx);
  ctx.DateSeparator = '/';
  ctx.DateOrder = '1';
  return ctx;
}

template <std::size_t N>
void RunOverTable(benchmark::State& state, const std::array<const char*, N>& table,
                  std::string (*fn)(const DateContext&, std::string_view)) {
  const DateContext ctx = GedcomContext();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(ctx, table[i]));
    i = i + 1 == N ? 0 : i + 1;
  }
}

void BM_ParseTextDate(benchmark::State& state) {
  RunOverTable(state, kGedcomDates, ParseTextDate);
}
BENCHMARK(BM_ParseTextDate);

void BM_NormaliseDateText(benchmark::State& state) {
  RunOverTable(state, kTypedDates, NormaliseDateText);
}
BENCHMARK(BM_NormaliseDateText);

void BM_FormatDate(benchmark::State& state) { RunOverTable(state, kStoredDates, FormatDate); }
BENCHMARK(BM_FormatDate);

// A generated family of a few thousand persons: its records have the field mix of the
// large benchmark files.
struct Family {
  Session s;
  Family() { GenerateFamily(s, FamilyOptions{4096}); }
};

Family& SharedFamily() {
  static Family f;
  return f;
}

// Clearing costs the same whatever the buffer held: it sets every text's length to 0.
void BM_ClearPerson(benchmark::State& state) {
  Family& f = SharedFamily();
  PersonBuffer b;
  LoadPerson(f.s.store, f.s.extras, b, 1);
  for (auto _ : state) {
    ClearPerson(b);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_ClearPerson);

void BM_LoadPerson(benchmark::State& state) {
  Family& f = SharedFamily();
  PersonBuffer b;
  PersonNo n = 1;
  for (auto _ : state) {
    LoadPerson(f.s.store, f.s.extras, b, n);
    benchmark::DoNotOptimize(b);
    n = n == 4096 ? 1 : static_cast<PersonNo>(n + 1);
  }
}
BENCHMARK(BM_LoadPerson);

// Stores loaded copies of the first persons into numbers past the family.
void BM_StorePerson(benchmark::State& state) {
  Family& f = SharedFamily();
  std::vector<PersonBuffer> copies(64);
  for (std::size_t i = 0; i < copies.size(); ++i)
    LoadPerson(f.s.store, f.s.extras, copies[i], static_cast<PersonNo>(i + 1));
  std::size_t i = 0;
  for (auto _ : state) {
    StorePerson(f.s.store, f.s.extras, copies[i], static_cast<PersonNo>(60000 + i));
    i = i + 1 == copies.size() ? 0 : i + 1;
  }
}
BENCHMARK(BM_StorePerson);

}  // namespace
}  // namespace norv::bench

BENCHMARK_MAIN();
