// PDF output of the level-3 list of every person of a 65534-person family: pages 1 to
// 2N against pages 1 to N, run side by side in each iteration into PDF files in the temp
// folder. Budget: the 2N pages within 2.3 times the N pages ("2n_per_n", a ratio of the
// medians), so a page costs about the same whether it is the first or the hundredth.
// "preview_per_n" puts the preview of page N (every page before it laid out, none drawn)
// beside it, for scale.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "everyone_list.h"
#include "generate_family.h"
#include "reports/engine.h"
#include "gui/reports/qt_canvas.h"
#include "gui/reports/qt_targets.h"
#include "reports/report_units.h"
#include "storage/language.h"

namespace norv::bench {
namespace {

namespace fs = std::filesystem;
using namespace norv::reports;

constexpr int N = 40;

void Prepare(ReportContext& ctx, ReportDevice& device, OutputTarget target, int last, int first = 1) {
  PrepareEveryone(ctx, device, target, first, last);
}

// One PDF of pages 1 to last; its page count.
int Pdf(const fs::path& file, int last) {
  std::string error;
  auto device = gui::MakePdfDevice(file.string(), PaperA4, error);
  if (!device) return -1;
  ReportContext ctx;
  Prepare(ctx, *device, OutputTarget::Printer, last);
  if (!Output_Report(ctx, BenchReports())) return -1;
  return ctx.PagesStarted;
}

void BM_PdfPages(benchmark::State& state) {
  Family();
  const fs::path dir = fs::temp_directory_path() / ("norv-pdf-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<double> n, twoN, preview;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (Pdf(dir / "n.pdf", N) != N) state.SkipWithError("the N-page PDF failed");
    n.push_back(Seconds(t0));
    t0 = Clock::now();
    if (Pdf(dir / "2n.pdf", 2 * N) != 2 * N) state.SkipWithError("the 2N-page PDF failed");
    twoN.push_back(Seconds(t0));
    t0 = Clock::now();
    {
      QImage surface(827, 1170, QImage::Format_RGB32);
      QPainter painter(&surface);
      gui::ScreenDevice device(&surface, PaperA4.Width, PaperA4.Height);
      device.SetPainter(&painter);
      ReportContext ctx;
      Prepare(ctx, device, OutputTarget::Screen, N, N);
      Output_Report(ctx, BenchReports());
      device.SetPainter(nullptr);
    }
    preview.push_back(Seconds(t0));
    state.SetIterationTime(n.back() + twoN.back() + preview.back());
  }
  state.counters["n_pages"] = N;
  state.counters["n_ms"] = Median(n) * 1e3;
  state.counters["2n_ms"] = Median(twoN) * 1e3;
  state.counters["2n_per_n"] = Median(twoN) / Median(n);  // budget 2.3
  state.counters["preview_per_n"] = Median(preview) / Median(n);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_PdfPages)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace norv::bench

#include "qt_bench_main.h"
