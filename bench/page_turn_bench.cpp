// A page turn in the preview of a long report on the generated 65534-person family, as
// the user gets it: the report dialog's OK with its defaults, the preview's preparing run
// (which counts the pages and notes where each begins), then, side by side in every
// iteration, a turn to page 1 and a turn to the last page, each painted with the real
// fonts on an image of the page at the screen's resolution (A4, the report font at 11
// points). Budget: the last page within 1.5 times page 1 ("last_per_first", a ratio of the
// medians; "before_last_per_first" for the full page before a short last one), for
//   DescendantStory  the story of the founder with the most descendants (about 700 pages);
//   DescendantTree   the tree of the same founder;
//   DateCheck        the date check of every person (dates as they come, so that a third
//                    of the persons have messages).
// "from_page_1_ms" is one turn to the last page laid out from page 1, as every turn was
// before the pages' starts were kept, and "prepare_ms" the preparing run, for scale.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "everyone_list.h"
#include "founder.h"
#include "gui/reports/qt_canvas.h"
#include "platform/prompts.h"
#include "reports/print_preview.h"
#include "reports/report_dialog.h"

namespace norv::bench {
namespace {

using namespace norv::reports;

// The screen of the preview's preparing run; no printer, no files.
class ScreenOnly : public ReportTargets {
 public:
  explicit ScreenOnly(const QPaintDevice* surface) : surface_(surface) {}
  PaperSize PrinterPaper() override { return PaperA4; }
  std::string PrinterProblem() override { return "No printer installed"; }
  ReportDevice& Printer() override { return Screen(PaperA4); }
  ReportDevice& Screen(PaperSize paper) override {
    screen_ = std::make_unique<gui::ScreenDevice>(surface_, paper.Width, paper.Height);
    return *screen_;
  }
  PaperSize PdfPaper() override { return PaperA4; }
  std::unique_ptr<FileReportDevice> Pdf(const std::string&, PaperSize, std::string& error) override {
    error = "no PDF here";
    return nullptr;
  }

 private:
  const QPaintDevice* surface_;
  std::unique_ptr<gui::ScreenDevice> screen_;
};

PersonNo Founder() {
  static const PersonNo p = FounderWithMostDescendants(Family().store).first;
  return p;
}

// One painted page: the preview's Paint on the image, as the surface's paint event does.
void Paint(PrintPreviewModel& preview, QImage& image) {
  image.fill(Qt::white);
  QPainter painter(&image);
  gui::ScreenDevice device(&image, PaperA4.Width, PaperA4.Height);
  device.SetPainter(&painter);
  preview.Paint(device);
  device.SetPainter(nullptr);
}

void Turns(benchmark::State& state, ReportKind kind) {
  Session& s = Family();
  s.CurrentPerson = Founder();
  QImage image(PaperA4.Width * 96 / 10, PaperA4.Height * 96 / 10, QImage::Format_RGB32);
  ScreenOnly targets(&image);
  platform::SilentPrompts prompts;
  ReportContext ctx;
  ctx.session = &s;
  ReportDialogModel dialog(ctx, prompts, targets);
  dialog.SetKind(kind);
  dialog.FormShow();
  dialog.controls.Output = OutputChoice::Preview;
  if (dialog.OKBtnClick() != ReportDialogModel::Outcome::ShowPreview) {
    state.SkipWithError("the dialog opened no preview");
    return;
  }
  // 11 points from the Font button: the story then has about 700 pages.
  ctx.ReportFont.Size = 11;
  PrintPreviewModel preview(ctx, prompts, targets);
  preview.FormShow();
  auto t0 = Clock::now();
  preview.Prepare();
  const double prepare = Seconds(t0);
  const int pages = preview.PageCount;
  if (pages < 2) {
    state.SkipWithError("the report has fewer than two pages");
    return;
  }
  // Once, the last page laid out from page 1.
  preview.LastPageClick();
  ctx.UsePageStarts = false;
  t0 = Clock::now();
  Paint(preview, image);
  const double fromPageOne = Seconds(t0);
  ctx.UsePageStarts = true;

  std::vector<double> first, last, full;
  auto turn = [&](std::vector<double>& times) {
    const auto start = Clock::now();
    Paint(preview, image);
    times.push_back(Seconds(start));
  };
  for (auto _ : state) {
    preview.FirstPageClick();
    turn(first);
    preview.LastPageClick();
    turn(last);
    preview.PreviousSpeedButtonClick();
    turn(full);
    state.SetIterationTime(first.back() + last.back());
  }
  state.counters["pages"] = pages;
  state.counters["first_ms"] = Median(first) * 1e3;
  state.counters["last_ms"] = Median(last) * 1e3;
  state.counters["last_per_first"] = Median(last) / Median(first);  // budget 1.5
  // The last page may be short: the full page before it, beside page 1.
  state.counters["before_last_per_first"] = Median(full) / Median(first);
  state.counters["from_page_1_ms"] = fromPageOne * 1e3;
  state.counters["prepare_ms"] = prepare * 1e3;
}

void BM_DescendantStory(benchmark::State& state) { Turns(state, ReportKind::DescendantStory); }
void BM_DescendantTree(benchmark::State& state) { Turns(state, ReportKind::DescendantTree); }
void BM_DateCheck(benchmark::State& state) { Turns(state, ReportKind::DateCheck); }

BENCHMARK(BM_DescendantStory)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescendantTree)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateCheck)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace norv::bench

#include "qt_bench_main.h"
