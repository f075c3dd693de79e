#pragma once
// What a report draws on and where the pages go. A report is written once against these
// two interfaces; the preview, the printer and PDF implement them with Qt (gui/), the
// text file and the tests without it. Coordinates are device pixels of the page, the
// origin at the paper's top-left corner; text is UTF-8 as everywhere in memory.
#include <cstdint>
#include <string>
#include <string_view>

namespace norv::reports {

struct FontSpec {
  std::string Name = "Arial";
  int Size = 10;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;

  bool operator==(const FontSpec&) const = default;
};

struct Rgb {
  std::uint8_t R = 255, G = 255, B = 255;
  bool operator==(const Rgb&) const = default;
};

class ReportCanvas {
 public:
  virtual ~ReportCanvas() = default;

  virtual void SetFont(const FontSpec& font) = 0;
  virtual FontSpec Font() const = 0;
  // Measured in the current font with the device's own metrics.
  virtual int TextWidth(std::string_view text) = 0;
  virtual int TextHeight(std::string_view text) = 0;
  // The text's top-left corner at (x, y), in the current font.
  virtual void DrawText(int x, int y, std::string_view text) = 0;
  // A line of the current pen from (x1, y1) to (x2, y2).
  virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
  virtual void SetPenWidth(int pixels) = 0;
  // The brush fills rectangles and the background of text drawn after it.
  virtual void SetBrush(Rgb colour) = 0;
  // A rectangle outlined with the pen and filled with the brush, corners inclusive.
  virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
};

// The target of a run: its resolution, its paper and its pages.
class ReportDevice {
 public:
  virtual ~ReportDevice() = default;

  virtual int DpiX() const = 0;
  virtual int DpiY() const = 0;
  // The page in device pixels (for a printer its printable size).
  virtual int PageWidthPixels() const = 0;
  virtual int PageHeightPixels() const = 0;

  // A print job: begun before the first page, a new page before each further one, ended
  // after the last. Each answers false when the device failed (nothing more is drawn).
  virtual bool BeginDocument() = 0;
  virtual bool NewPage() = 0;
  virtual bool EndDocument() = 0;

  virtual ReportCanvas& Canvas() = 0;
};

// A device whose pages go to a file (a PDF): written to a temporary file beside it, which
// takes the file's place only on Commit, after a document that ended complete. Until
// then, and when anything failed, an old file of that name stays as it was.
class FileReportDevice : public ReportDevice {
 public:
  // Moves the finished document over the file; false (the file untouched) when the
  // document did not end complete or could not be moved.
  virtual bool Commit() = 0;
  // Why the file could not be written, empty while nothing failed.
  virtual std::string Error() const = 0;
};

}  // namespace norv::reports
