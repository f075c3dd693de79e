/*
 * Sets up a report context before a run and works out the paper it is laid out on. PrepareRun
 * resets the per-run state and, given a session, copies its options through PageSettingsFrom,
 * which holds them to the paper's size. The page range is set apart from this by SetPageRange, and
 * PrepareRun leaves it as it is.
 */
#include "reports/context.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace norv::reports {

PageSettings ClampPageSettings(PageSettings p, PaperSize paper) {
  // A negative paper size becomes 0 here, because std::clamp is undefined when its upper bound
  // lies below the lower one.
  const int w = std::max(0, paper.Width), h = std::max(0, paper.Height);
  p.Left = std::clamp(p.Left, 0, w);
  p.Right = std::clamp(p.Right, 0, w);
  p.Top = std::clamp(p.Top, 0, h);
  p.Bottom = std::clamp(p.Bottom, 0, h);
  p.GenIndent = std::clamp(p.GenIndent, 0, 100);
  p.MinBoxFontSize = std::clamp(p.MinBoxFontSize, 1, 72);
  p.BoxWidth = std::clamp(p.BoxWidth, 10, 200);
  p.SelDatesOffset = std::clamp(p.SelDatesOffset, 0, w);
  p.SelNumberOffset = std::clamp(p.SelNumberOffset, 0, w);
  return p;
}

PageSettings PageSettingsFrom(const Options& o, PaperSize paper) {
  PageSettings p;
  p.Left = o.Left;
  p.Right = o.Right;
  p.Top = o.Top;
  p.Bottom = o.Bottom;
  p.GenIndent = o.GenIndent;
  p.PrintGen = o.PrintGen;
  p.PrintBoxHeading = o.PrintBoxHeading;
  p.ShrinkFonttoFit = o.ShrinkFonttoFit;
  p.MinBoxFontSize = o.MinBoxFontSize;
  p.BoxWidth = o.BoxWidth;
  p.PrintBoxBlankPages = o.PrintBoxBlankPages;
  p.SelDatesOffset = o.SelDatesOffset;
  p.SelNumberOffset = o.SelNumberOffset;
  p.SelPrintPersonNumber = o.SelPrintPersonNumber;
  return ClampPageSettings(p, paper);
}

PaperSize PaperFromDevice(const ReportDevice& d, PaperSize fallback) {
  const long long dx = d.DpiX(), dy = d.DpiY(), w = d.PageWidthPixels(), h = d.PageHeightPixels();
  if (dx <= 0 || dy <= 0 || w <= 0 || h <= 0) return fallback;
  // Pixels times ten over dpi gives tenths of an inch, rounded down: 816 pixels at 96 dpi give 85.
  // The cap keeps the cast within int.
  PaperSize p{static_cast<int>(std::min(w * 10 / dx, 100000LL)),
              static_cast<int>(std::min(h * 10 / dy, 100000LL))};
  if (p.Width <= 0 || p.Height <= 0) return fallback;
  return p;
}

PaperSize DefaultPaper() {
  for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* v = std::getenv(name);
    // The first variable that is set and not empty decides alone, so LC_ALL=de_DE gives A4 even
    // when LANG is en_US.
    if (!v || !*v) continue;
    std::string locale(v);
    bool us = locale.find("_US") != std::string::npos || locale.find("_CA") != std::string::npos;
    return us ? PaperLetter : PaperA4;
  }
  return PaperA4;
}

void SetPageRange(ReportContext& ctx, int first, int last) {
  ctx.FirstPage = std::max(1, first);
  // Measured against the already raised FirstPage, so the range is never empty: 5 to 2 becomes 5
  // to 5.
  ctx.LastPage = std::max(ctx.FirstPage, last);
  ctx.RequestedLastPage = ctx.LastPage;
}

void PrepareRun(ReportContext& ctx, PaperSize paper) {
  ctx.FirstRun = true;
  ctx.PrintHeading = true;
  ctx.BoxChartConfirmPending = true;
  ctx.LevelOfDetail = std::clamp(ctx.LevelOfDetail, 0, 6);
  ctx.NrOfLevels = std::clamp(ctx.NrOfLevels, 0, 99);
  if (ctx.Title.size() > TitleCapacity) ctx.Title.resize(TitleCapacity);
  if (ctx.session) {
    // Taken after the clamp above, so the session sees only 0 to 6.
    ctx.session->DisplayContext = ctx.LevelOfDetail;
    ctx.Page = PageSettingsFrom(ctx.session->options, paper);
  }
  ctx.Paper = paper;
  // Page starts belong to the preview that recorded them.
  ctx.RecordPageStarts = ctx.UsePageStarts = false;
  ctx.PageStarts.clear();
  ctx.Opened = false;
  ctx.Stopped = false;
  ctx.PageStartPending = false;
  ctx.DocumentPending = true;
}

}  // namespace norv::reports
