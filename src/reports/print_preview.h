#pragma once
// The print preview TPrintPreview: one page of a report at a time at its printed size.
// It holds no page images: every repaint runs the report again with a page range of
// exactly the page shown. The report's questions (its find, the box chart's
// confirmation) are asked once, in a preparing run after the window is shown; painting
// never asks anything.
#include <string>

#include "platform/prompts.h"
#include "reports/context.h"
#include "reports/run.h"

namespace norv::reports {

class ReportTargets;

class PrintPreviewModel : public ReportHost {
 public:
  // ctx holds the run the report dialog prepared (target Screen, the page shown as its
  // range). The preview stands between the run and ctx's host while it lives.
  PrintPreviewModel(ReportContext& ctx, platform::Prompts& prompts, ReportTargets& targets,
                    const ReportRegistry& reports = Reports());
  ~PrintPreviewModel() override;
  PrintPreviewModel(const PrintPreviewModel&) = delete;
  PrintPreviewModel& operator=(const PrintPreviewModel&) = delete;

  static constexpr int HelpContext = 9;
  // The page range of the preparing run: the whole report.
  static constexpr int WholeReport = 1 << 30;

  // What the window shows.
  std::string Caption;
  std::string PageLabel;  // Label1: "Page N of M" once the preparing run counted M
  // The report's pages, counted by the preparing run (0 before it).
  int PageCount = 0;
  bool FontEnabled = true;
  bool ZoomEnabled = false;
  std::string ZoomCaption = "Summary";
  std::string ZoomHint = "Show Summary";
  int HScrollMax = 0, VScrollMax = 0;
  int HScrollPosition = 0, VScrollPosition = 0;
  // The window is to close (Print, Cancel, or a report whose selection came to nothing).
  bool CloseRequested = false;

  void FormShow();
  // The preparing run, once the window is on the screen, and again after the font or
  // the page setup changed: the report may ask its questions here (the screen measures,
  // nothing is drawn). A run refused for want of room on the page is reported and
  // closes the preview.
  void Prepare();
  bool Prepared() const { return prepared_; }
  // One repaint: the report run for the page shown, drawn on surface. Nothing may ask
  // the user anything meanwhile: a question is not shown and counts in PaintPrompts().
  void Paint(ReportDevice& surface);
  int PaintPrompts() const { return guard_.asked; }

  // The page buttons and keys: true when the page changed (the window repaints). None
  // goes before page 1 or past the last page, however fast they come.
  bool PreviousSpeedButtonClick();
  bool NextPageSpeedButtonClick();
  bool FirstPageClick();
  bool LastPageClick();
  int PageShown() const { return ctx_.FirstPage; }
  void HScrollBarChange(int position);
  void VScrollbarChange(int position);
  // Prints pages 1 to the requested last page and closes the preview; says so instead
  // when there is no printer.
  void PrintSpeedButtonClick();
  void CancelSpeedButtonClick() { CloseRequested = true; }
  // After the font dialog: the report font (unchanged when it was cancelled). The
  // next repaint needs a preparing run first (the box chart asks again).
  void FontChanged(const FontSpec& font);
  FontSpec ReportFont() const { return ctx_.ReportFont; }
  // Before the page setup dialog opens, and after it closed (saved: OK was pressed).
  void BeforePageSetup();
  void AfterPageSetup(const Options& options, bool saved);
  // Events/Summary: the list changes, so the pages are counted again (Prepare).
  void ZoomClick();
  void ZoomInOut();

  // How large the page is shown: the whole page, the whole width, or a percentage.
  enum class ZoomMode { FitPage, FitWidth, Percent };
  static constexpr int MinZoomPercent = 50, MaxZoomPercent = 400;
  ZoomMode Zoom = ZoomMode::FitWidth;  // the preview starts showing the whole width
  int ZoomPercent = 100;
  // The scale a page of pageWidth x pageHeight pixels is drawn at on a view of that size.
  double Scale(int pageWidth, int pageHeight, int viewWidth, int viewHeight) const;
  // Ctrl++ and Ctrl+- (and the wheel with Ctrl) from the scale shown now: the next step of
  // 50, 75, 100, 125, 150, 200, 300, 400 %.
  void ZoomIn(double shownScale);
  void ZoomOut(double shownScale);
  void SetZoomPercent(int percent);
  std::string ZoomText() const;  // "Fit page", "Fit width", "150 %"

  // ReportHost.
  void SetScrollRanges(int pageWidth, int pageHeight) override;
  void FindSelection(Session& s, std::string_view enabledKinds) override;
  bool CancelRequested() override;

 private:
  // Answers every question the way that changes nothing, and counts it.
  class PaintGuard : public platform::Prompts {
   public:
    int asked = 0;
    platform::Answer Message(const std::string&, const std::string&, platform::Buttons b,
                             platform::Icon) override;
    std::optional<std::string> OpenFile(const platform::FileDialog&) override;
    std::optional<std::string> SaveFile(const platform::FileDialog&) override;
  };
  void Run(ReportDevice& device);
  void AfterRun();
  void ShowPage(int page);
  void Label();

  ReportContext& ctx_;
  platform::Prompts& prompts_;
  ReportTargets& targets_;
  const ReportRegistry& reports_;
  ReportHost* outer_;
  // What the run asked through before the preview: it asks through it again afterwards,
  // never through the preview's prompts, which close with the preview's window.
  platform::Prompts* outerPrompts_;
  PaintGuard guard_;
  bool prepared_ = false;
};

}  // namespace norv::reports
