#pragma once
// A device without a window system for runs that only measure: text files from the
// command line. Its canvas measures the report fonts from a table of character widths of
// the metric-compatible sans font the program asks for (widths in thousandths of the
// font size), at the screen's 96 pixels per inch, and draws nothing.
#include <string_view>

#include "reports/canvas.h"
#include "reports/context.h"

namespace norv::reports {

class StandardMetricsCanvas : public ReportCanvas {
 public:
  explicit StandardMetricsCanvas(int dpi = 96) : dpi_(dpi) {}
  void SetFont(const FontSpec& font) override { font_ = font; }
  FontSpec Font() const override { return font_; }
  int TextWidth(std::string_view text) override;
  int TextHeight(std::string_view text) override;
  void DrawText(int, int, std::string_view) override {}
  void DrawLine(int, int, int, int) override {}
  void SetPenWidth(int) override {}
  void SetBrush(Rgb) override {}
  void Rectangle(int, int, int, int) override {}

 private:
  int dpi_;
  FontSpec font_;
};

class StandardMetricsDevice : public ReportDevice {
 public:
  explicit StandardMetricsDevice(PaperSize paper, int dpi = 96)
      : paper_(paper), dpi_(dpi), canvas_(dpi) {}
  int DpiX() const override { return dpi_; }
  int DpiY() const override { return dpi_; }
  int PageWidthPixels() const override { return paper_.Width * dpi_ / 10; }
  int PageHeightPixels() const override { return paper_.Height * dpi_ / 10; }
  bool BeginDocument() override { return true; }
  bool NewPage() override { return true; }
  bool EndDocument() override { return true; }
  ReportCanvas& Canvas() override { return canvas_; }

 private:
  PaperSize paper_;
  int dpi_;
  StandardMetricsCanvas canvas_;
};

}  // namespace norv::reports
