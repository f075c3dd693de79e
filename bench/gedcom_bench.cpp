// GEDCOM import (whole, and its reading of the lines alone) and export of a 65534-person
// family (notes, sources, places, families of 0 to 8 children), each against "wc -l" on the
// same GEDCOM file in the same run: every iteration times both, one after the other, and
// the median of the ratios is the "per_wc" counter.
//
//   gedcom_bench [benchmark options]   the timings
//   gedcom_bench --write FILE          writes the generated family as GEDCOM and exits
//   gedcom_bench --memory FILE         imports FILE once and prints the peak memory
//                                      against the file's size
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gedcom/export.h"
#include "gedcom/gedcom_lines.h"
#include "gedcom/import.h"
#include "generate_family.h"
#include "storage/session.h"

namespace norv::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void WriteFamilyGedcom(const std::string& path) {
  Session s;
  GenerateFamily(s, FamilyOptions{});
  s.dates.TodayOverride = "2000 1 1";
  std::ofstream out(path, std::ios::binary);
  WriteGedcom(out, s, KinshipChoice::All, 1);
  if (!out) throw std::runtime_error("cannot write " + path);
}

struct BenchFile {
  fs::path dir;
  std::string path;
  BenchFile() {
    dir = fs::temp_directory_path() / ("norv-gedcom-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    path = (dir / "FAMILY.GED").string();
    WriteFamilyGedcom(path);
  }
  ~BenchFile() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

BenchFile& File() {
  static BenchFile f;
  return f;
}

// Seconds that "wc -l" takes on the file, started through the shell as a user would.
double WcSeconds(const std::string& path, long* lines) {
  const std::string command = "wc -l < '" + path + "'";
  auto t0 = Clock::now();
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) throw std::runtime_error("cannot run wc");
  long n = 0;
  if (std::fscanf(p, "%ld", &n) != 1) n = -1;
  ::pclose(p);
  auto t1 = Clock::now();
  if (lines) *lines = n;
  return std::chrono::duration<double>(t1 - t0).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Report(benchmark::State& state, const std::vector<double>& ratios,
            const std::vector<double>& wc) {
  state.counters["per_wc"] = Median(ratios);
  state.counters["wc_ms"] = Median(wc) * 1000;
}

void BM_ImportAgainstWc(benchmark::State& state) {
  const std::string& path = File().path;
  std::vector<double> ratios, wcTimes;
  long lines = 0;
  std::uint32_t read = 0, people = 0;
  for (auto _ : state) {
    double wc = WcSeconds(path, &lines);
    Session s;
    auto t0 = Clock::now();
    GedcomFileImport r = ReadGedcomFile(path, s, "/dev/null", "");
    double import = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(import);
    ratios.push_back(import / wc);
    wcTimes.push_back(wc);
    read = r.Counts.LinesRead;
    people = r.Counts.People;
  }
  Report(state, ratios, wcTimes);
  state.counters["lines"] = static_cast<double>(read);
  state.counters["wc_lines"] = static_cast<double>(lines);
  state.counters["persons"] = people;
}

// The import's first part alone: the file's lines, converted to Windows-1252, against the
// same wc -l. What the import takes beyond it is parsing, storing and linking.
void BM_ImportLinesAgainstWc(benchmark::State& state) {
  const std::string& path = File().path;
  std::vector<double> ratios, wcTimes;
  std::size_t lines = 0;
  for (auto _ : state) {
    double wc = WcSeconds(path, nullptr);
    auto t0 = Clock::now();
    std::ifstream in(path, std::ios::binary);
    GedcomLineSource source(in, false);
    GedcomLine line;
    std::size_t n = 0, bytes = 0;
    while (source.Next(line)) {
      ++n;
      bytes += line.View.size();
    }
    benchmark::DoNotOptimize(bytes);
    double read = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(read);
    ratios.push_back(read / wc);
    wcTimes.push_back(wc);
    lines = n;
  }
  Report(state, ratios, wcTimes);
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_ExportAgainstWc(benchmark::State& state) {
  const std::string& path = File().path;
  Session s;
  ReadGedcomFile(path, s, "/dev/null", "");
  s.dates.TodayOverride = "2000 1 1";
  const std::string out = (File().dir / "EXPORT.GED").string();
  std::vector<double> ratios, wcTimes;
  for (auto _ : state) {
    double wc = WcSeconds(path, nullptr);
    auto t0 = Clock::now();
    if (!WriteGedcomFile(out, s, KinshipChoice::All, 1)) state.SkipWithError("export failed");
    double exported = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(exported);
    ratios.push_back(exported / wc);
    wcTimes.push_back(wc);
  }
  Report(state, ratios, wcTimes);
}

BENCHMARK(BM_ImportAgainstWc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_ImportLinesAgainstWc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_ExportAgainstWc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

long PeakKilobytes() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

int MeasureMemory(const std::string& path) {
  const long before = PeakKilobytes();
  Session s;
  GedcomFileImport r = ReadGedcomFile(path, s, "/dev/null", "");
  const long after = PeakKilobytes();
  const double fileKb = static_cast<double>(fs::file_size(path)) / 1024.0;
  std::printf("GEDCOM file: %.0f KiB, %u persons, %u families imported\n", fileKb,
              r.Counts.People, r.Counts.Families);
  std::printf("peak memory of the process: %ld KiB before the import, %ld KiB after\n", before,
              after);
  std::printf("peak / file size: %.2f (the import's own growth: %.2f)\n", after / fileKb,
              (after - before) / fileKb);
  return 0;
}

}  // namespace
}  // namespace norv::bench

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
    norv::bench::WriteFamilyGedcom(argv[2]);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--memory") == 0)
    return norv::bench::MeasureMemory(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
