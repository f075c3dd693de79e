// Undo in a 65534-person family with extras: undoing Delete Person against the delete
// itself (budget: under 5 ms), and the memory an import merge of 5,000 persons keeps in
// its step against the bytes of the records it brought.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gedcom/export.h"
#include "gedcom/import.h"
#include "generate_family.h"
#include "mainwindow/editing.h"
#include "mainwindow/family_view.h"
#include "platform/scripted_prompts.h"
#include "storage/undo.h"

namespace norv::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Takes the vector by value, so sorting leaves the caller's samples in the order they were
// measured. An even count gives the upper of the two middle values: 200 samples yield index 100,
// the 101st smallest. An empty vector gives 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Built on the first call and then shared, so a benchmark that changes this family must put it
// back before its next round.
Session& Family() {
  static Session* s = [] {
    auto* fresh = new Session;
    FamilyOptions o;
    o.extras = true;
    GenerateFamily(*fresh, o);
    return fresh;
  }();
  return *s;
}

// One entry per round in each, pushed together. They are global because main prints the medians
// once the benchmarks have ended.
std::vector<double> deleteMs, undoMs, redoMs;

// Delete Person (asked and answered) on persons with parents and a relationship, then its
// undo and redo; the person is back after each round.
void BM_UndoDeletePerson(benchmark::State& state) {
  Session& s = Family();
  FamilyView v;
  platform::ScriptedPrompts prompts;
  std::vector<PersonNo> people;
  // The step of 97 spreads the sample over the number range (1, 98, 195 and so on) instead of
  // taking neighbours. It stops at 200 people, the iteration count registered below.
  for (unsigned p = 1; p <= MaxPersonNo && people.size() < 200; p += 97)
    if (s.store.PersonAt(p) && ParentsRelOf(s.store, static_cast<PersonNo>(p)) && FirstSpouseRelOf(s.store, static_cast<PersonNo>(p)))
      people.push_back(static_cast<PersonNo>(p));
  std::size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The index wraps when fewer than 200 people qualified: with 150 of them, round 151 starts
    // again at the first.
    const PersonNo p = people[i++ % people.size()];
    // DisconnectOrDelete is given the view and no person number, so the view has to stand on p
    // first.
    DisplayFirstPosition(s, v, p, FirstSpouseRelOf(s.store, p));
    prompts.answers = {platform::Answer::Yes};
    // The delete and the redo run while the benchmark's timer is paused, so its own figure covers
    // the undo alone; these clock readings supply the other two.
    const auto t0 = Clock::now();
    if (!DisconnectOrDelete(s, v, prompts, eaDeletePerson)) state.SkipWithError("not deleted");
    const auto t1 = Clock::now();
    state.ResumeTiming();
    if (!UndoLast(s)) state.SkipWithError("nothing to undo");
    state.PauseTiming();
    const auto t2 = Clock::now();
    RedoLast(s);
    const auto t3 = Clock::now();
    // The redo has deleted the person again, so a second undo is needed before the next round.
    // Clearing the history then keeps steps from piling up over the rounds.
    UndoLast(s);
    s.history.Clear();
    deleteMs.push_back(Ms(t0, t1));
    undoMs.push_back(Ms(t1, t2));
    redoMs.push_back(Ms(t2, t3));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoDeletePerson)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Filled as a local during the import benchmark and copied to the global at the end of the
// iteration. If persons is still 0, main prints no import section.
struct ImportFigures {
  unsigned persons = 0, families = 0;
  std::size_t importedBytes = 0;   // the packed records the import added
  std::size_t keptBefore = 0;      // what the step holds before the undo
  std::size_t keptAfter = 0;       // and after it, for the redo
  std::size_t changedRecords = 0;  // records of the family that the import changed
  double importMs = 0, undoMs = 0;
  bool same = false;
} importFigures;

// The first two bytes of a record hold its length, low byte first: 0x2C, 0x01 gives 44 + 256 =
// 300. Callers copy that many bytes counted from rec itself. A null record counts as 0.
std::size_t RecordBytesOf(const std::uint8_t* rec) { return rec ? static_cast<std::size_t>(rec[0] | rec[1] << 8) : 0; }

// A 5,000-person GEDCOM file (with other facts) merged into a 60,000-person family.
void BM_ImportMergeStep(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("norv-undo-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path ged = dir / "IMPORT.GED";
  {
    // The enclosing block closes the output stream, and so flushes the file, before the import
    // reads it; it also frees the source family.
    Session source;
    FamilyOptions o;
    o.persons = 5000;
    o.seed = 7;
    o.extras = true;
    GenerateFamily(source, o);
    source.dates.TodayOverride = "2000 1 1";
    std::ofstream out(ged, std::ios::binary);
    WriteGedcom(out, source, KinshipChoice::All, 1);
  }
  for (auto _ : state) {
    state.PauseTiming();
    Session s;
    FamilyOptions o;
    // 60000 and the 5000 imported make 65000, below the 65534 persons of the full family.
    o.persons = 60000;
    o.extras = true;
    GenerateFamily(s, o);
    // Both tables share one vector: person n at n, relationship n at 0x10000 + n, so relationship
    // 3 is at 65539. An empty string means the number was unused before the import.
    std::vector<std::string> before(2 * 0x10000);
    for (unsigned n = 1; n <= MaxPersonNo; ++n) {
      if (const auto* p = s.store.PersonAt(n)) before[n].assign(reinterpret_cast<const char*>(p), RecordBytesOf(p));
      if (const auto* r = s.store.RelationshipAt(n))
        before[0x10000 + n].assign(reinterpret_cast<const char*>(r), RecordBytesOf(r));
    }
    state.ResumeTiming();
    const auto t0 = Clock::now();
    {
      // The step ends with this block, so the work of closing it is timed with the import and is
      // done before its size is read.
      UndoStep step(s, "Import");
      ReadGedcomFile(ged, s, "/dev/null", "");
    }
    const auto t1 = Clock::now();
    state.PauseTiming();
    ImportFigures f;
    f.importMs = Ms(t0, t1);
    for (unsigned n = 1; n <= MaxPersonNo; ++n) {
      for (int kind = 0; kind < 2; ++kind) {
        const std::uint8_t* now = kind ? s.store.RelationshipAt(n) : s.store.PersonAt(n);
        const std::string& was = before[kind * 0x10000 + n];
        // A record under an unused number is new; one whose bytes differ from the copy is a
        // changed one. Identical records and those now absent count as neither.
        if (now && was.empty()) {
          f.importedBytes += RecordBytesOf(now);
          ++(kind ? f.families : f.persons);
        } else if (now && std::string(reinterpret_cast<const char*>(now), RecordBytesOf(now)) != was) {
          ++f.changedRecords;
        }
      }
    }
    // Must be read before UndoLast, since the same index is read again afterwards for what is kept
    // for the redo.
    f.keptBefore = s.history.StepBytes(0);
    const auto t2 = Clock::now();
    UndoLast(s);
    const auto t3 = Clock::now();
    f.undoMs = Ms(t2, t3);
    f.keptAfter = s.history.StepBytes(0);
    // Compares persons only and stops at the first difference. An absent person reads as an empty
    // string, so an imported person left behind by the undo also gives false.
    f.same = true;
    for (unsigned n = 1; n <= MaxPersonNo && f.same; ++n) {
      const auto* p = s.store.PersonAt(n);
      f.same = (p ? std::string(reinterpret_cast<const char*>(p), RecordBytesOf(p)) : std::string()) == before[n];
    }
    importFigures = f;
    state.ResumeTiming();
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_ImportMergeStep)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace norv::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  using namespace norv::bench;
  // Empty when a command-line filter left this benchmark out; its section is then not printed.
  if (!undoMs.empty()) {
    const double d = Median(deleteMs), u = Median(undoMs), r = Median(redoMs);
    std::printf("\nDelete Person in a 65534-person family with extras, medians of %zu rounds:\n"
                "  delete %.3f ms, undo %.3f ms (budget 5 ms), redo %.3f ms; undo/delete %.3f\n",
                undoMs.size(), d, u, r, d > 0 ? u / d : 0.0);
  }
  const ImportFigures& f = importFigures;
  if (f.persons > 0)
    std::printf("\nImport of %u persons and %u families into a 60000-person family:\n"
                "  import %.0f ms, undo %.1f ms; %zu records of the family changed\n"
                "  imported records %zu bytes; the step keeps %zu bytes before the undo "
                "(%.3f of the imported records) and %zu bytes after it, for the redo (%.3f)\n"
                "  persons after the undo as before the import: %s\n",
                f.persons, f.families, f.importMs, f.undoMs, f.changedRecords, f.importedBytes,
                f.keptBefore, static_cast<double>(f.keptBefore) / static_cast<double>(f.importedBytes),
                f.keptAfter, static_cast<double>(f.keptAfter) / static_cast<double>(f.importedBytes),
                f.same ? "yes" : "NO");
  return 0;
}
