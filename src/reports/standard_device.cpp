#include "reports/standard_device.h"

#include <cmath>

namespace norv::reports {

namespace {

// Advance widths of the characters 32 to 126 of the regular sans face, in thousandths of
// the font size; bold is a little wider. The other characters (of two or more bytes in
// UTF-8) are taken at an average width, the wide ones of East Asia at a full em.
constexpr short kRegular[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // ' '../
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0..?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @..O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P.._
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // `..o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};      // p..~
constexpr int kAverage = 556;
constexpr double kAscent = 0.905, kDescent = 0.212;

}  // namespace

int StandardMetricsCanvas::TextWidth(std::string_view text) {
  long long units = 0;
  for (unsigned char ch : text) {
    if ((ch & 0xC0) == 0x80) continue;  // the rest of a character already counted
    int w = (ch >= 32 && ch <= 126) ? kRegular[ch - 32] : ch < 32 ? 0 : ch >= 0xE3 && ch <= 0xED ? 1000 : kAverage;
    if (font_.Bold) w += w / 16;
    units += w;
  }
  const double pixelsPerEm = font_.Size * static_cast<double>(dpi_) / 72.0;
  return static_cast<int>(std::lround(static_cast<double>(units) * pixelsPerEm / 1000.0));
}

int StandardMetricsCanvas::TextHeight(std::string_view) {
  const double pixelsPerEm = font_.Size * static_cast<double>(dpi_) / 72.0;
  return static_cast<int>(std::lround(kAscent * pixelsPerEm) + std::lround(kDescent * pixelsPerEm));
}

}  // namespace norv::reports
