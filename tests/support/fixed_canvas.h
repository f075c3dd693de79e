#pragma once
// A report canvas and device with fixed metrics that record every call, so that the
// expected pages of a report are exact: every character is as wide as the font's size in
// points (10 pixels at 10 points), a text is twice the size high, and the device has 100
// pixels per inch. Each call is kept as one line of text:
//   "text X Y |the text|", "line X1 Y1 X2 Y2", "font NAME SIZE [B][I][U]", "pen W",
//   "brush R G B", "rect X1 Y1 X2 Y2", "begin", "newpage", "end".
#include <string>
#include <string_view>
#include <vector>

#include "reports/canvas.h"

namespace norv::test {

class FixedCanvas : public reports::ReportCanvas {
 public:
  std::vector<std::string> calls;
  bool recordFonts = true;

  void SetFont(const reports::FontSpec& f) override {
    font_ = f;
    if (recordFonts)
      calls.push_back("font " + f.Name + " " + std::to_string(f.Size) + (f.Bold ? " B" : "") +
                      (f.Italic ? " I" : "") + (f.Underline ? " U" : ""));
  }
  reports::FontSpec Font() const override { return font_; }
  int TextWidth(std::string_view text) override {
    int characters = 0;  // of UTF-8
    for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters * font_.Size;
  }
  int TextHeight(std::string_view) override { return 2 * font_.Size; }
  void DrawText(int x, int y, std::string_view text) override {
    calls.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " |" +
                    std::string(text) + "|");
  }
  void DrawLine(int x1, int y1, int x2, int y2) override {
    calls.push_back("line " + std::to_string(x1) + " " + std::to_string(y1) + " " +
                    std::to_string(x2) + " " + std::to_string(y2));
  }
  void SetPenWidth(int w) override { calls.push_back("pen " + std::to_string(w)); }
  void SetBrush(reports::Rgb c) override {
    calls.push_back("brush " + std::to_string(c.R) + " " + std::to_string(c.G) + " " +
                    std::to_string(c.B));
  }
  void Rectangle(int x1, int y1, int x2, int y2) override {
    calls.push_back("rect " + std::to_string(x1) + " " + std::to_string(y1) + " " +
                    std::to_string(x2) + " " + std::to_string(y2));
  }

  // Only the calls that start with the prefix ("text", "line" ...).
  std::vector<std::string> Only(std::string_view prefix) const {
    std::vector<std::string> r;
    for (const auto& c : calls)
      if (c.starts_with(prefix)) r.push_back(c);
    return r;
  }
  // The texts drawn, without their positions.
  std::vector<std::string> Texts() const {
    std::vector<std::string> r;
    for (const auto& c : calls)
      if (c.starts_with("text ")) {
        auto bar = c.find('|');
        r.push_back(c.substr(bar + 1, c.size() - bar - 2));
      }
    return r;
  }

 private:
  reports::FontSpec font_;
};

class FixedDevice : public reports::ReportDevice {
 public:
  FixedCanvas canvas;
  int dpiX = 100, dpiY = 100;
  // A4 at 100 pixels per inch, as whole tenths: 8.2 x 11.6 inches.
  int pageWidth = 820, pageHeight = 1160;
  // Set to make the device's begin, new page or end answer false (a failing printer).
  bool failBegin = false, failNewPage = false, failEnd = false;

  int DpiX() const override { return dpiX; }
  int DpiY() const override { return dpiY; }
  int PageWidthPixels() const override { return pageWidth; }
  int PageHeightPixels() const override { return pageHeight; }
  bool BeginDocument() override {
    canvas.calls.push_back("begin");
    return !failBegin;
  }
  bool NewPage() override {
    canvas.calls.push_back("newpage");
    return !failNewPage;
  }
  bool EndDocument() override {
    canvas.calls.push_back("end");
    return !failEnd;
  }
  reports::ReportCanvas& Canvas() override { return canvas; }
};

// A FixedDevice that stands for a file: Commit succeeds after a document that ended,
// unless failCommit is set.
class FixedFileDevice : public reports::FileReportDevice {
 public:
  FixedDevice device;
  bool failCommit = false;
  bool ended = false, committed = false;
  std::string error;

  int DpiX() const override { return device.DpiX(); }
  int DpiY() const override { return device.DpiY(); }
  int PageWidthPixels() const override { return device.PageWidthPixels(); }
  int PageHeightPixels() const override { return device.PageHeightPixels(); }
  bool BeginDocument() override { return device.BeginDocument(); }
  bool NewPage() override { return device.NewPage(); }
  bool EndDocument() override {
    ended = device.EndDocument();
    if (!ended) error = "disk full";
    return ended;
  }
  reports::ReportCanvas& Canvas() override { return device.Canvas(); }
  bool Commit() override {
    if (!ended || failCommit) {
      if (error.empty()) error = "disk full";
      return false;
    }
    return committed = true;
  }
  std::string Error() const override { return error; }
};

}  // namespace norv::test
