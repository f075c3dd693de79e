/*
 * Drives a report through an on-screen preview, using one shared report context for measuring,
 * painting and printing. Prepare runs the whole report once to count its pages and record where
 * they begin; Paint then runs it again for the page shown. A change of font, page setup or detail
 * clears prepared_, and Paint draws nothing until Prepare has run again. While painting, questions
 * from the report go to a guard that answers them without showing anything. The model is also the
 * context's host during its lifetime and puts the previous host and prompts back at the end.
 */
#include "reports/print_preview.h"

#include <algorithm>
#include <iterator>

#include "reports/engine.h"
#include "reports/report_dialog.h"

namespace norv::reports {

using platform::Answer;
using platform::Buttons;

// Answers in place of the user during a repaint, choosing the refusing answer wherever there is a
// choice: No for YesNo, Cancel for other sets. The count in asked records that the report tried to
// ask.
Answer PrintPreviewModel::PaintGuard::Message(const std::string&, const std::string&, Buttons b,
                                              platform::Icon) {
  ++asked;
  switch (b) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    default: return Answer::Cancel;
  }
}

std::optional<std::string> PrintPreviewModel::PaintGuard::OpenFile(const platform::FileDialog&) {
  ++asked;
  return std::nullopt;
}

std::optional<std::string> PrintPreviewModel::PaintGuard::SaveFile(const platform::FileDialog&) {
  ++asked;
  return std::nullopt;
}

PrintPreviewModel::PrintPreviewModel(ReportContext& ctx, platform::Prompts& prompts,
                                     ReportTargets& targets, const ReportRegistry& reports)
    : ctx_(ctx),
      prompts_(prompts),
      targets_(targets),
      reports_(reports),
      outer_(ctx.host),
      outerPrompts_(ctx.prompts) {
  // From here the report's host calls reach this object, which passes them on to outer_ or holds
  // them back while painting.
  ctx_.host = this;
}

// The report is closed while this object is still its host. Afterwards host and prompts must be
// restored, or the context would keep pointers into a destroyed model.
PrintPreviewModel::~PrintPreviewModel() {
  CloseReport(ctx_);
  // Where the screen's pages begin means nothing to the printer or a file.
  ctx_.RecordPageStarts = ctx_.UsePageStarts = false;
  ctx_.PageStarts.clear();
  ctx_.host = outer_;
  ctx_.prompts = outerPrompts_;
  ctx_.Painting = false;
  ctx_.device = nullptr;
}

void PrintPreviewModel::FormShow() {
  ZoomEnabled = false;
  Caption = "Print Preview - " + ctx_.Title;
  FontEnabled = ctx_.Kind != ReportKind::PedigreeTree;
  Label();
}

void PrintPreviewModel::Label() {
  PageLabel = "Page " + std::to_string(ctx_.FirstPage);
  if (PageCount > 0) PageLabel += " of " + std::to_string(PageCount);
}

void PrintPreviewModel::Run(ReportDevice& device) {
  ctx_.device = &device;
  ctx_.Target = OutputTarget::Screen;
  ctx_.ScrollX = HScrollPosition;
  ctx_.ScrollY = VScrollPosition;
  ctx_.Opened = false;
  Output_Report(ctx_, reports_);
  ctx_.device = nullptr;
  AfterRun();
}

void PrintPreviewModel::AfterRun() {
  // The context tells after a run whether the detail button applies; only then are the level and
  // the button's texts brought in line with EventsToggle.
  ZoomEnabled = ctx_.EventsButtonEnabled;
  if (ZoomEnabled) ZoomInOut();
  if (ctx_.ClosePreview) CloseRequested = true;
}

void PrintPreviewModel::Prepare() {
  ctx_.Painting = false;
  ctx_.prompts = &prompts_;
  // The whole report, measured and not drawn: it counts the pages and notes where each
  // begins, so that every repaint lays out its page alone.
  const int shown = ctx_.FirstPage;
  ctx_.PageStarts.clear();
  ctx_.UsePageStarts = false;
  ctx_.RecordPageStarts = true;
  ctx_.FirstPage = 1;
  ctx_.LastPage = WholeReport;
  Run(targets_.Screen(ctx_.Paper));
  ctx_.RecordPageStarts = false;
  // A failed or cancelled run leaves only a partial count, so the total becomes 0, meaning
  // unknown: the label drops its "of" part and LastPageClick does nothing.
  PageCount = ctx_.Failed || ctx_.Cancelled ? 0 : std::max(ctx_.PagesStarted, 0);
  ctx_.UsePageStarts = true;
  // Narrows the range from the whole report back to one page. If page 7 was shown and the new
  // layout has 5 pages, page 5 is shown.
  ShowPage(PageCount > 0 ? std::min(shown, PageCount) : shown);
  // Later repaints must not ask again, whether or not the report cleared it itself.
  ctx_.FirstRun = false;
  ctx_.BoxChartConfirmPending = false;
  prepared_ = true;
  if (ctx_.Failed && !ctx_.FailureMessage.empty()) {
    prompts_.Message(ctx_.FailureMessage, "Error", Buttons::Ok, platform::Icon::Error);
    CloseRequested = true;
  }
}

// Only the label is refreshed before Prepare has run or once closing is requested. The guard
// replaces the prompts just for the run, so that a repaint opens no dialog.
void PrintPreviewModel::Paint(ReportDevice& surface) {
  Label();
  if (!prepared_ || CloseRequested) return;
  ctx_.Painting = true;
  ctx_.prompts = &guard_;
  Run(surface);
  ctx_.prompts = &prompts_;
  ctx_.Painting = false;
}

void PrintPreviewModel::ShowPage(int page) {
  ctx_.FirstPage = ctx_.LastPage = std::max(page, 1);
  Label();
}

bool PrintPreviewModel::PreviousSpeedButtonClick() {
  if (ctx_.FirstPage <= 1) return false;
  ShowPage(ctx_.FirstPage - 1);
  return true;
}

bool PrintPreviewModel::NextPageSpeedButtonClick() {
  // Once the pages are counted the count decides, not the last paint: key repeats come
  // faster than the paints that would say the end was reached.
  if (PageCount > 0 ? ctx_.FirstPage >= PageCount : ctx_.LastPageReached) return false;
  ShowPage(ctx_.FirstPage + 1);
  return true;
}

bool PrintPreviewModel::FirstPageClick() {
  if (ctx_.FirstPage == 1) return false;
  ShowPage(1);
  return true;
}

bool PrintPreviewModel::LastPageClick() {
  if (PageCount <= 0 || ctx_.FirstPage == PageCount) return false;
  ShowPage(PageCount);
  return true;
}

// For a page of 800 x 1000 in a view of 400 x 400, FitWidth gives 0.5 and FitPage the smaller
// ratio, 0.4. Sizes of zero or less fall back to the percentage, which also avoids dividing by
// zero.
double PrintPreviewModel::Scale(int pageWidth, int pageHeight, int viewWidth, int viewHeight) const {
  if (Zoom == ZoomMode::Percent || pageWidth <= 0 || pageHeight <= 0 || viewWidth <= 0 || viewHeight <= 0)
    return ZoomPercent / 100.0;
  const double width = static_cast<double>(viewWidth) / pageWidth;
  if (Zoom == ZoomMode::FitWidth) return width;
  return std::min(width, static_cast<double>(viewHeight) / pageHeight);
}

namespace {
constexpr int kZoomSteps[] = {50, 75, 100, 125, 150, 200, 300, 400};
}

void PrintPreviewModel::SetZoomPercent(int percent) {
  Zoom = ZoomMode::Percent;
  ZoomPercent = std::clamp(percent, MinZoomPercent, MaxZoomPercent);
}

void PrintPreviewModel::ZoomIn(double shownScale) {
  // The half percent makes a fitted scale count as the step it nearly equals: 0.997 gives 100.2,
  // so the next step is 125 and not a barely visible move to 100.
  const double shown = shownScale * 100 + 0.5;
  for (int step : kZoomSteps)
    if (step > shown) return SetZoomPercent(step);
  SetZoomPercent(MaxZoomPercent);
}

void PrintPreviewModel::ZoomOut(double shownScale) {
  const double shown = shownScale * 100 - 0.5;
  // Walks the ascending steps backwards, so the first one below the shown scale is the nearest:
  // from 1.0 that is 75.
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
    if (*it < shown) return SetZoomPercent(*it);
  SetZoomPercent(MinZoomPercent);
}

std::string PrintPreviewModel::ZoomText() const {
  switch (Zoom) {
    case ZoomMode::FitPage: return "Fit page";
    case ZoomMode::FitWidth: return "Fit width";
    case ZoomMode::Percent: break;
  }
  return std::to_string(ZoomPercent) + " %";
}

void PrintPreviewModel::HScrollBarChange(int position) { HScrollPosition = position; }
void PrintPreviewModel::VScrollbarChange(int position) { VScrollPosition = position; }

// Asks about the printer before touching anything, so a problem leaves the preview as it was.
// After that the screen's state is undone: real prompts, no recorded page starts, no scroll
// offset, and the range from page 1 to the last page requested instead of the single page shown.
void PrintPreviewModel::PrintSpeedButtonClick() {
  const std::string problem = targets_.PrinterProblem();
  if (!problem.empty()) {
    prompts_.Message(problem, "Error", Buttons::Ok, platform::Icon::Error);
    return;
  }
  CloseReport(ctx_);
  ctx_.Painting = false;
  ctx_.prompts = &prompts_;
  ctx_.UsePageStarts = false;
  ctx_.Target = OutputTarget::Printer;
  ctx_.FirstPage = 1;
  ctx_.LastPage = ctx_.RequestedLastPage;
  ctx_.Opened = false;
  ctx_.DocumentPending = true;
  ctx_.ScrollX = ctx_.ScrollY = 0;
  ctx_.device = &targets_.Printer();
  Output_Report(ctx_, reports_);
  ctx_.device = nullptr;
  TellRunOutcome(ctx_, prompts_);
  CloseRequested = true;
}

void PrintPreviewModel::FontChanged(const FontSpec& font) {
  ctx_.ReportFont = font;
  CloseReport(ctx_);
  ctx_.BoxChartConfirmPending = true;
  // The page count and page starts belong to the old font, so Prepare must measure again before
  // the next paint.
  prepared_ = false;
}

void PrintPreviewModel::BeforePageSetup() { CloseReport(ctx_); }

void PrintPreviewModel::AfterPageSetup(const Options& options, bool saved) {
  ctx_.Page = PageSettingsFrom(options, ctx_.Paper);
  if (saved) ctx_.BoxChartConfirmPending = true;
  prepared_ = false;
}

void PrintPreviewModel::ZoomClick() {
  ctx_.EventsToggle = !ctx_.EventsToggle;
  ZoomInOut();
  prepared_ = false;
}

// The caption names what a click would switch to, not what is shown: at level 1 the button offers
// "Events", at level 2 "Summary".
void PrintPreviewModel::ZoomInOut() {
  if (ctx_.EventsToggle) {
    ctx_.LevelOfDetail = 1;
    ZoomCaption = "Events";
    ZoomHint = "Show events";
  } else {
    ctx_.LevelOfDetail = 2;
    ZoomCaption = "Summary";
    ZoomHint = "Show Summary";
  }
}

void PrintPreviewModel::SetScrollRanges(int pageWidth, int pageHeight) {
  HScrollMax = pageWidth;
  VScrollMax = pageHeight;
}

// During a repaint the request is only counted and the session is left alone; otherwise it goes to
// the outer host, if there is one.
void PrintPreviewModel::FindSelection(Session& s, std::string_view enabledKinds) {
  if (ctx_.Painting) {
    ++guard_.asked;
    return;
  }
  if (outer_) outer_->FindSelection(s, enabledKinds);
}

// A repaint never reports a cancel, so it is not broken off halfway through the page by the outer
// host.
bool PrintPreviewModel::CancelRequested() { return !ctx_.Painting && outer_ && outer_->CancelRequested(); }

}  // namespace norv::reports
