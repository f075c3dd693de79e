// GEDCOM export of a 65534-person family (notes, sources, places, families of 0 to 8
// children) against "wc -l" on the exported file, run as a child process in the same
// iteration, so that both see the same state of the machine. The budget: an export to a
// file takes at most 4 times as long as "wc -l" on it. "per_wc" is the ratio of the
// medians. Three forms:
//   File        WriteGedcomFile into the temp folder: temporary file, fsync, rename;
//   FileNoSync  WriteGedcom into an std::ofstream in the same folder: the export and the
//               write without the wait for the disk;
//   Memory      WriteGedcom into a buffer in memory, no file at all.
// The kinship selections are measured against one plain pass that sets every mark.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "gedcom/export.h"
#include "generate_family.h"
#include "search/kinship.h"
#include "storage/session.h"

extern char** environ;

namespace norv::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

// A folder of this run's own, removed at the end.
class ScratchFolder {
 public:
  explicit ScratchFolder(const fs::path& parent)
      : path_(parent / ("norv-export-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string File(const char* name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Wall time of "wc -l FILE" as a child process, its output thrown away.
double WcSeconds(const std::string& file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string wc = "wc", lines = "-l", path = file;
  char* argv[] = {wc.data(), lines.data(), path.data(), nullptr};
  const auto t0 = Clock::now();
  pid_t pid = 0;
  const int err = ::posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ);
  int status = 0;
  if (err == 0) ::waitpid(pid, &status, 0);
  const double seconds = Seconds(t0);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("wc -l " + file + " failed");
  return seconds;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Each iteration times one export (the manual time) and then "wc -l" on file.
template <class Export>
void AgainstWc(benchmark::State& state, const std::string& file, Export exportOnce,
               bool fresh = false) {
  std::vector<double> exports, wcs;
  for (auto _ : state) {
    // A new file each time, as most exports are: replacing a file of 22 MB also costs
    // the release of its pages, which is not the export's work.
    if (fresh) fs::remove(file);
    const auto t0 = Clock::now();
    exportOnce();
    const double seconds = Seconds(t0);
    state.SetIterationTime(seconds);
    exports.push_back(seconds);
    wcs.push_back(WcSeconds(file));
  }
  const double exportMedian = Median(exports), wcMedian = Median(wcs);
  state.counters["export_ms"] = exportMedian * 1000;
  state.counters["wc_ms"] = wcMedian * 1000;
  state.counters["per_wc"] = exportMedian / wcMedian;
  state.counters["MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
}

void BM_ExportFile(benchmark::State& state) {
  Session& s = Family();
  const ScratchFolder dir(fs::temp_directory_path());
  const std::string file = dir.File("FAMILY.GED");
  AgainstWc(state, file, [&] {
    std::string error;
    if (!WriteGedcomFile(file, s, KinshipChoice::All, 1, &error)) throw std::runtime_error(error);
  }, true);
}

void BM_ExportFileNoSync(benchmark::State& state) {
  Session& s = Family();
  const ScratchFolder dir(fs::temp_directory_path());
  const std::string file = dir.File("FAMILY.GED");
  AgainstWc(state, file, [&] {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    WriteGedcom(out, s, KinshipChoice::All, 1);
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file);
  }, true);
}

// Collects what is written in one buffer kept from one export to the next, so that the
// stream costs no more than the copy into it.
class MemoryBuf : public std::streambuf {
 public:
  void Clear() { text_.clear(); }
  std::size_t Size() const { return text_.size(); }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    text_.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) text_.push_back(static_cast<char>(c));
    return traits_type::not_eof(c);
  }

 private:
  std::string text_;
};

void BM_ExportMemory(benchmark::State& state) {
  Session& s = Family();
  const ScratchFolder dir(fs::temp_directory_path());
  const std::string file = dir.File("FAMILY.GED");
  std::string error;
  if (!WriteGedcomFile(file, s, KinshipChoice::All, 1, &error)) throw std::runtime_error(error);
  MemoryBuf buf;
  std::ostream out(&buf);
  AgainstWc(state, file, [&] {
    buf.Clear();
    WriteGedcom(out, s, KinshipChoice::All, 1);
  });
  if (buf.Size() != fs::file_size(file)) state.SkipWithError("memory and file forms differ in size");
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

constexpr int Runs = 21;
BENCHMARK(BM_ExportFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Runs);
BENCHMARK(BM_ExportFileNoSync)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Runs);
BENCHMARK(BM_ExportMemory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Runs);
BENCHMARK(BM_SelectSplitNoSpouse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectDescendantsAndSpouses)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetMarksReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace norv::bench

BENCHMARK_MAIN();
