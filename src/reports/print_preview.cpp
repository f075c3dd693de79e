#include "reports/print_preview.h"

#include "reports/engine.h"
#include "reports/report_dialog.h"

namespace norv::reports {

using platform::Answer;
using platform::Buttons;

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
  ctx_.host = this;
}

PrintPreviewModel::~PrintPreviewModel() {
  CloseReport(ctx_);
  ctx_.host = outer_;
  ctx_.prompts = outerPrompts_;
  ctx_.Painting = false;
  ctx_.device = nullptr;
}

void PrintPreviewModel::FormShow() {
  ZoomEnabled = false;
  Caption = "Print Preview - " + ctx_.Title;
  FontEnabled = ctx_.Kind != ReportKind::PedigreeTree;
  PageLabel = "Page " + std::to_string(ctx_.FirstPage);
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
  ZoomEnabled = ctx_.EventsButtonEnabled;
  if (ZoomEnabled) ZoomInOut();
  if (ctx_.ClosePreview) CloseRequested = true;
}

void PrintPreviewModel::Prepare() {
  ctx_.Painting = false;
  ctx_.prompts = &prompts_;
  Run(targets_.Screen(ctx_.Paper));
  // Later repaints must not ask again, whether or not the report cleared it itself.
  ctx_.FirstRun = false;
  ctx_.BoxChartConfirmPending = false;
  prepared_ = true;
  if (ctx_.Failed && !ctx_.FailureMessage.empty()) {
    prompts_.Message(ctx_.FailureMessage, "Error", Buttons::Ok, platform::Icon::Error);
    CloseRequested = true;
  }
}

void PrintPreviewModel::Paint(ReportDevice& surface) {
  PageLabel = "Page " + std::to_string(ctx_.FirstPage);
  if (!prepared_ || CloseRequested) return;
  ctx_.Painting = true;
  ctx_.prompts = &guard_;
  Run(surface);
  ctx_.prompts = &prompts_;
  ctx_.Painting = false;
}

bool PrintPreviewModel::PreviousSpeedButtonClick() {
  if (ctx_.FirstPage <= 1) return false;
  --ctx_.FirstPage;
  --ctx_.LastPage;
  return true;
}

bool PrintPreviewModel::NextPageSpeedButtonClick() {
  if (ctx_.LastPageReached) return false;
  ++ctx_.FirstPage;
  ++ctx_.LastPage;
  return true;
}

void PrintPreviewModel::HScrollBarChange(int position) { HScrollPosition = position; }
void PrintPreviewModel::VScrollbarChange(int position) { VScrollPosition = position; }

void PrintPreviewModel::PrintSpeedButtonClick() {
  const std::string problem = targets_.PrinterProblem();
  if (!problem.empty()) {
    prompts_.Message(problem, "Error", Buttons::Ok, platform::Icon::Error);
    return;
  }
  CloseReport(ctx_);
  ctx_.Painting = false;
  ctx_.prompts = &prompts_;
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
}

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

void PrintPreviewModel::FindSelection(Session& s, std::string_view enabledKinds) {
  if (ctx_.Painting) {
    ++guard_.asked;
    return;
  }
  if (outer_) outer_->FindSelection(s, enabledKinds);
}

bool PrintPreviewModel::CancelRequested() { return !ctx_.Painting && outer_ && outer_->CancelRequested(); }

}  // namespace norv::reports
