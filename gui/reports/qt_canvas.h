#pragma once
// The report canvas on a QPainter and the Qt devices a report runs on: the preview
// surface (and the screen that measures text-file runs), the printer and PDF files.
// Text is measured with the metrics of the device it goes to, kerning off, so that the
// layout of a page does not depend on the machine's font hinting.
#include <QFont>
#include <QFontMetrics>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "reports/canvas.h"

class QPaintDevice;

namespace norv::gui {

// The report font as Qt draws it: the family by name (substituted where missing), the
// size in points, the style; kerning off.
QFont ReportQFont(const reports::FontSpec& font);

// Arial, Times New Roman and Courier New drawn as their metric twins of the Liberation
// family, so reports lay out the same wherever they run. Safe to call more than once.
void InstallFontSubstitutions();

class QtReportCanvas : public reports::ReportCanvas {
 public:
  // measure is the device whose metrics measure text (null: the screen).
  explicit QtReportCanvas(const QPaintDevice* measure);
  // Drawing goes to painter from now on; null: measure only, draw nothing.
  void SetPainter(QPainter* painter);
  QPainter* Painter() const { return painter_; }

  void SetFont(const reports::FontSpec& font) override;
  reports::FontSpec Font() const override { return font_; }
  int TextWidth(std::string_view text) override;
  int TextHeight(std::string_view text) override;
  void DrawText(int x, int y, std::string_view text) override;
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void SetPenWidth(int pixels) override;
  void SetBrush(reports::Rgb colour) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;

 private:
  void ApplyPen();
  const QPaintDevice* measure_;
  QPainter* painter_ = nullptr;
  reports::FontSpec font_;
  QFont qfont_;
  std::optional<QFontMetrics> metrics_;
  // Widths measured in each font: the reports measure the same words, names and labels
  // over and over (every wrapped line, every page), and shaping them is the cost.
  std::unordered_map<std::string, std::unordered_map<std::string, int>> widths_;
  std::unordered_map<std::string, int>* fontWidths_ = nullptr;
  int penWidth_ = 1;
  reports::Rgb brush_{255, 255, 255};
};

// The screen: the preview's surface while it paints, or nothing but the screen's
// metrics for a text-file run. One inch of paper is dpi pixels of it.
class ScreenDevice : public reports::ReportDevice {
 public:
  // surface measures and sets the resolution (null: the primary screen); paper in
  // tenths of an inch.
  ScreenDevice(const QPaintDevice* surface, int paperWidth, int paperHeight);
  void SetPainter(QPainter* painter) { canvas_.SetPainter(painter); }

  int DpiX() const override { return dpiX_; }
  int DpiY() const override { return dpiY_; }
  int PageWidthPixels() const override { return paperWidth_ * dpiX_ / 10; }
  int PageHeightPixels() const override { return paperHeight_ * dpiY_ / 10; }
  bool BeginDocument() override { return true; }
  bool NewPage() override { return true; }
  bool EndDocument() override { return true; }
  reports::ReportCanvas& Canvas() override { return canvas_; }

 private:
  int dpiX_, dpiY_;
  int paperWidth_, paperHeight_;
  QtReportCanvas canvas_;
};

// A print job on a QPrinter: the system printer chosen in Print Setup, or a PDF file.
// Its resolution and page are the printer's (the printable area); the job begins at
// the first page.
class PrinterDevice : public reports::ReportDevice {
 public:
  explicit PrinterDevice(QPrinter& printer);
  ~PrinterDevice() override;

  int DpiX() const override;
  int DpiY() const override;
  int PageWidthPixels() const override;
  int PageHeightPixels() const override;
  bool BeginDocument() override;
  bool NewPage() override;
  bool EndDocument() override;
  reports::ReportCanvas& Canvas() override { return canvas_; }
  int PagesBegun() const { return pages_; }

 protected:
  // Ends a job still open without judging it (a run that was abandoned).
  void EndIfActive();
  QPrinter& printer_;

 private:
  QPainter painter_;
  QtReportCanvas canvas_;
  int pages_ = 0;
};

// Why a print job cannot go to this printer ("No printer installed" when there is none,
// it has no resolution or it would print into nothing); empty when it can.
std::string PrinterProblem(const QPrinter& printer);

// The bytes of a PDF on their way to its temporary file: written a chunk at a time and
// every byte counted, so that a write that fails (a full disk) is known and the file can
// be checked against what was written.
class PdfFile : public QIODevice {
 public:
  PdfFile() = default;
  ~PdfFile() override;
  // Creates a fresh file beside target (its name hidden); false with Error() set when it
  // cannot be made.
  bool Create(const std::filesystem::path& target);
  const std::filesystem::path& Path() const { return path_; }
  // Writes what is left and closes the file; true when every byte is on the disk, the
  // file is as long as what was written and ends as a PDF ends.
  bool Finish();
  // After Finish: the file's bytes replaced by edit's answer; false (Error set) when edit
  // gives nothing or the new bytes are not all on the disk.
  bool Rewrite(const std::function<std::optional<std::string>(std::string)>& edit);
  const std::string& Error() const { return error_; }
  void close() override;
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  bool Flush();
  void Failed(const std::string& what);
  std::filesystem::path path_;
  int fd_ = -1;
  std::string buffer_;
  long long written_ = 0;
  std::string error_;
};

// PDF readers refuse a page side longer than this many units (200 inches).
inline constexpr int PdfLargestPageSide = 14400;

// The user unit (how many 1/72 inch one unit of the page stands for) that brings a page
// of this paper (tenths of an inch) within the readers' limit: 1 for any usual paper.
int PdfUserUnitFor(int paperWidth, int paperHeight);

// The PDF with every page's dictionary given /UserUnit unit, its cross-reference table
// and start moved to match (a PDF as Qt writes it: one classic table); nothing when the
// text is not such a PDF.
std::optional<std::string> WithPdfUserUnit(std::string pdf, int unit);

// A PDF file of the given paper (tenths of an inch; A4 and Letter by their names) without
// printer margins, at 1200 pixels per inch. A poster larger than the readers' limit is
// written smaller by a whole factor and its pages say so with the PDF user unit, so that
// it opens everywhere and keeps its size where the reader knows the unit. The pages go to
// a temporary file beside the target; Commit moves it into place once the document ended
// complete.
class PdfDevice : public reports::FileReportDevice {
 public:
  PdfDevice(const std::filesystem::path& target, int paperWidth, int paperHeight);
  ~PdfDevice() override;

  int DpiX() const override { return writer_.resolution(); }
  int DpiY() const override { return writer_.resolution(); }
  int PageWidthPixels() const override { return writer_.width() * unit_; }
  int PageHeightPixels() const override { return writer_.height() * unit_; }
  int UserUnit() const { return unit_; }
  bool BeginDocument() override;
  bool NewPage() override;
  bool EndDocument() override;
  reports::ReportCanvas& Canvas() override { return canvas_; }
  bool Commit() override;
  std::string Error() const override { return error_; }
  int PagesBegun() const { return pages_; }
  bool Committed() const { return committed_; }

 private:
  void Fail(const std::string& why);
  void ScalePainter();
  std::filesystem::path target_;
  int unit_ = 1;
  PdfFile file_;
  QPdfWriter writer_;
  QPainter painter_;
  QtReportCanvas canvas_;
  int pages_ = 0;
  bool ended_ = false, committed_ = false;
  std::string error_;
};

// The printer's paper in tenths of an inch (its printable size), or nothing when it has
// no usable resolution or size.
std::optional<std::pair<int, int>> PrinterPaper(const QPrinter& printer);

}  // namespace norv::gui
