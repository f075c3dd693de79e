// GEN load and save of a 65534-person family through the file functions, against a
// plain copy of the same file's bytes to another file, measured in one run. At the end
// the two ratios (load / copy, save / copy) are printed from the medians of the runs,
// and the save against a copy that is forced to the disk as the save's file is. The same
// family with the extras an import leaves is loaded and saved beside it: load and save
// with extras against without (budget 1.3 each).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "generate_family.h"
#include "ratio_reporter.h"
#include "platform/prompts.h"
#include "storage/genfile.h"
#include "storage/session.h"

namespace norv::bench {
namespace {

namespace fs = std::filesystem;

// The benchmark's files in a temporary folder, removed at exit.
struct BenchFiles {
  fs::path dir;
  std::string family;  // the generated family file
  std::string saved;   // where the save benchmark writes
  std::string copied;  // where the copy benchmark writes
  std::uintmax_t bytes = 0;
  Session session;     // the family, for the save benchmark

  explicit BenchFiles(bool extras) {
    const std::string kind = extras ? "extras-" : "";
    dir = fs::temp_directory_path() / ("norv-gen-bench-" + kind + std::to_string(::getpid()));
    fs::create_directories(dir);
    family = (dir / "FAMILY.GEN").string();
    saved = (dir / "SAVED.GEN").string();
    copied = (dir / "COPIED.GEN").string();
    FamilyOptions options;
    options.extras = extras;
    GenerateFamily(session, options);
    platform::SilentPrompts prompts;
    session.CurrentFileName = family;
    if (!SaveGenFile(session, prompts)) throw std::runtime_error("cannot write " + family);
    bytes = fs::file_size(family);
  }
  ~BenchFiles() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

BenchFiles& Files(bool extras = false) {
  static BenchFiles plain(false);
  if (!extras) return plain;
  static BenchFiles with(true);
  return with;
}

void BM_GenLoad(benchmark::State& state, bool extras) {
  BenchFiles& f = Files(extras);
  Session s;
  platform::SilentPrompts prompts;
  for (auto _ : state) {
    state.PauseTiming();
    ResetStore(s);
    s.CurrentFileName = f.family;
    state.ResumeTiming();
    if (!LoadGenFile(s, prompts)) state.SkipWithError("load failed");
  }
  state.counters["persons"] = s.store.PersonCount;
  state.counters["relationships"] = s.store.RelCount;
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.bytes));
}

void BM_GenSave(benchmark::State& state, bool extras) {
  BenchFiles& f = Files(extras);
  platform::SilentPrompts prompts;
  for (auto _ : state) {
    f.session.CurrentFileName = f.saved;
    if (!SaveGenFile(f.session, prompts)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.bytes));
}

// What a plain "cp" of the file does: read it whole, write it to another file. With sync
// the copy is also forced to the disk before it is closed, as a save does with its file.
bool CopyFile(const std::string& from, const std::string& to, std::vector<char>& buffer,
              bool sync) {
  int in = ::open(from.c_str(), O_RDONLY);
  if (in < 0) return false;
  struct stat st;
  bool ok = ::fstat(in, &st) == 0;
  buffer.resize(ok ? static_cast<std::size_t>(st.st_size) : 0);
  std::size_t got = 0;
  while (ok && got < buffer.size()) {
    ssize_t n = ::read(in, buffer.data() + got, buffer.size() - got);
    if (n <= 0) ok = false;
    else got += static_cast<std::size_t>(n);
  }
  ::close(in);
  int out = ok ? ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
  if (out < 0) return false;
  std::size_t put = 0;
  while (ok && put < got) {
    ssize_t n = ::write(out, buffer.data() + put, got - put);
    if (n <= 0) ok = false;
    else put += static_cast<std::size_t>(n);
  }
  if (ok && sync && ::fsync(out) != 0) ok = false;
  return ::close(out) == 0 && ok;
}

// With synced, the copy has the save's durability: the pair tells how much of a save is
// the wait for the disk.
void BM_FileCopy(benchmark::State& state, bool synced) {
  BenchFiles& f = Files();
  std::vector<char> buffer;
  for (auto _ : state)
    if (!CopyFile(f.family, f.copied, buffer, synced)) state.SkipWithError("copy failed");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.bytes));
}

BENCHMARK_CAPTURE(BM_GenLoad, plain, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_GenSave, plain, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_GenLoad, extras, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_GenSave, extras, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FileCopy, plain, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FileCopy, synced, true)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace norv::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  norv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  double copy = reporter.Time("BM_FileCopy/plain");
  double load = reporter.Time("BM_GenLoad/plain");
  double save = reporter.Time("BM_GenSave/plain");
  if (copy > 0 && load > 0 && save > 0) {
    std::printf("\nfamily file: %ju bytes\n", norv::bench::Files().bytes);
    std::printf("GEN load / file copy: %.2f (%.2f ms / %.2f ms)\n", load / copy, load, copy);
    std::printf("GEN save / file copy: %.2f (%.2f ms / %.2f ms)\n", save / copy, save, copy);
    if (double synced = reporter.Time("BM_FileCopy/synced"); synced > 0)
      std::printf("GEN save / file copy forced to disk: %.2f (%.2f ms / %.2f ms)\n", save / synced,
                  save, synced);
  }
  double loadX = reporter.Time("BM_GenLoad/extras");
  double saveX = reporter.Time("BM_GenSave/extras");
  if (load > 0 && save > 0 && loadX > 0 && saveX > 0) {
    const auto with = norv::bench::Files(true).bytes, without = norv::bench::Files().bytes;
    std::printf("\nfamily file with extras: %ju bytes, %.0f %% of them the extras\n", with,
                100.0 * static_cast<double>(with - without) / static_cast<double>(with));
    std::printf("GEN load with extras / without: %.2f (%.2f ms / %.2f ms, budget 1.3)\n",
                loadX / load, loadX, load);
    std::printf("GEN save with extras / without: %.2f (%.2f ms / %.2f ms, budget 1.3)\n",
                saveX / save, saveX, save);
  }
  return 0;
}
