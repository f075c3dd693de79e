// GEDCOM 7.0 against 5.5.1 for a 65534-person family (notes, sources, places, families of 0
// to 8 children): the import of the family's 7.0 file against the import of its 5.5.1 file,
// and the export of the family as 7.0 against its export as 5.5.1, to a file each. Every
// iteration times both forms one after the other, so that both see the same state of the
// machine; the median of the ratios is the "per_551" counter (budget: 1.2).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gedcom/export.h"
#include "gedcom/import.h"
#include "generate_family.h"
#include "storage/session.h"

namespace norv::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Files {
  fs::path dir;
  std::string v551, v70;
  Session family;
  Files() {
    dir = fs::temp_directory_path() / ("norv-gedcom7-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    GenerateFamily(family, FamilyOptions{});
    family.dates.TodayOverride = "2000 1 1";
    v551 = (dir / "FAMILY551.GED").string();
    v70 = (dir / "FAMILY70.GED").string();
    std::string error;
    if (!WriteGedcomFile(v551, family, KinshipChoice::All, 1, &error, GedcomVersion::V551) ||
        !WriteGedcomFile(v70, family, KinshipChoice::All, 1, &error, GedcomVersion::V70))
      throw std::runtime_error(error);
  }
  ~Files() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Files& TheFiles() {
  static Files f;
  return f;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class Run>
double Seconds(Run run) {
  const auto t0 = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_Import70Against551(benchmark::State& state) {
  Files& f = TheFiles();
  std::vector<double> ratios, times551, times70;
  std::uint32_t people = 0;
  for (auto _ : state) {
    Session a, b;
    const double t551 = Seconds([&] { ReadGedcomFile(f.v551, a, "/dev/null", ""); });
    const double t70 = Seconds([&] { people = ReadGedcomFile(f.v70, b, "/dev/null", "").Counts.People; });
    state.SetIterationTime(t70);
    ratios.push_back(t70 / t551);
    times551.push_back(t551);
    times70.push_back(t70);
  }
  state.counters["per_551"] = Median(ratios);
  state.counters["ms_551"] = Median(times551) * 1000;
  state.counters["ms_70"] = Median(times70) * 1000;
  state.counters["persons"] = people;
}

void BM_Export70Against551(benchmark::State& state) {
  Files& f = TheFiles();
  std::vector<double> ratios, times551, times70;
  const std::string out551 = (f.dir / "OUT551.GED").string(), out70 = (f.dir / "OUT70.GED").string();
  for (auto _ : state) {
    std::string error;
    const double t551 = Seconds([&] {
      WriteGedcomFile(out551, f.family, KinshipChoice::All, 1, &error, GedcomVersion::V551);
    });
    const double t70 = Seconds([&] {
      WriteGedcomFile(out70, f.family, KinshipChoice::All, 1, &error, GedcomVersion::V70);
    });
    state.SetIterationTime(t70);
    ratios.push_back(t70 / t551);
    times551.push_back(t551);
    times70.push_back(t70);
  }
  state.counters["per_551"] = Median(ratios);
  state.counters["ms_551"] = Median(times551) * 1000;
  state.counters["ms_70"] = Median(times70) * 1000;
  state.counters["MB_70"] = static_cast<double>(fs::file_size(out70)) / 1e6;
  state.counters["MB_551"] = static_cast<double>(fs::file_size(out551)) / 1e6;
}

constexpr int Runs = 11;
BENCHMARK(BM_Import70Against551)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Runs);
BENCHMARK(BM_Export70Against551)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Runs);

}  // namespace
}  // namespace norv::bench

BENCHMARK_MAIN();
