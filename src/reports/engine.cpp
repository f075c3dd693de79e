#include "reports/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "core/dates.h"
#include "core/text.h"
#include "platform/hourglass.h"

namespace norv::reports {

namespace {

// Where a tree line's text starts with its generation's indent; deep generations stop
// moving right at the middle of the text area, so that their lines keep room on the paper.
std::int64_t TreeTextBase(const ReportMetrics& m) { return 3 * std::int64_t{m.charWidth}; }
std::int64_t TreeIndentLimit(const ReportMetrics& m) { return m.textWidth / 2; }
std::int64_t TreeTextX(const ReportMetrics& m, std::int64_t depth) {
  return std::min<std::int64_t>((depth - 2) * m.genIndentPx + TreeTextBase(m), TreeIndentLimit(m));
}

// Metric products are formed in 64 bits and brought back into the range of a pixel
// coordinate, so a huge font or resolution cannot overflow.
int ToPixels(std::int64_t v) {
  constexpr std::int64_t lo = -(std::int64_t{1} << 30), hi = std::int64_t{1} << 30;
  return static_cast<int>(std::clamp(v, lo, hi));
}
int RoundToPixels(double v) {
  if (!std::isfinite(v)) return 0;
  return ToPixels(static_cast<std::int64_t>(std::llround(std::clamp(v, -1e9, 1e9))));
}

bool IsUpper(char mode) { return mode == 'L' || mode == 'C' || mode == 'R'; }

void Fail(ReportContext& ctx, std::string message) {
  if (!ctx.Failed) ctx.FailureMessage = std::move(message);
  ctx.Failed = true;
  ctx.Stopped = true;
}

// Sends the collected file line to the file.
void FlushFileLine(ReportContext& ctx) {
  if (!ctx.FileLinePending) return;
  ctx.FileLinePending = false;
  if (ctx.fileSink && !ctx.Failed && !ctx.fileSink->WriteLine(ctx.FileLine))
    Fail(ctx, ctx.fileSink->Error());
  ctx.FileLine.clear();
}

// A page begins: the preparing run notes the item being printed then.
void PageBegins(ReportContext& ctx) {
  ctx.PageStartPending = true;
  ++ctx.PageNumber;
  ctx.y = ctx.m.topY;
  if (!ctx.RecordPageStarts || !ctx.ItemStateSet || ctx.PageNumber < 1) return;
  const auto n = static_cast<std::size_t>(ctx.PageNumber);
  if (ctx.PageStarts.size() < n) ctx.PageStarts.resize(n, ctx.ItemState);
  ctx.PageStarts[n - 1] = ctx.ItemState;
}

// One line further down; past the last line of a page the next page begins at its top.
// Before the first page the first line is the top of page 1.
void AdvanceLine(ReportContext& ctx) {
  if (ctx.BeforeFirstPage) {
    ctx.BeforeFirstPage = false;
  } else {
    ctx.y += ctx.m.lineHeight;
    if (ctx.y <= ctx.m.bottomY) return;
  }
  PageBegins(ctx);
}

// Whether drawing may go on at the current page: the page is inside the range and begun.
// Past the range the run is stopped.
bool ReadyToDraw(ReportContext& ctx) {
  if (ctx.BeforeFirstPage || ctx.PageNumber < ctx.FirstPage) return false;
  if (ctx.PageNumber > ctx.LastPage) {
    ctx.Stopped = true;
    ctx.LastPageReached = false;
    return false;
  }
  if (ctx.PageStartPending) StartPage(ctx);
  return !ctx.Stopped;
}

int ScreenX(const ReportContext& ctx, int x) {
  return ctx.Target == OutputTarget::Screen ? x - ctx.ScrollX : x;
}
int ScreenY(const ReportContext& ctx, int y) {
  return ctx.Target == OutputTarget::Screen ? y - ctx.ScrollY : y;
}

// The heading's and footer's rule: one text height down, a line across the text area at
// half that height, then down again.
void HeadingRule(ReportContext& ctx) {
  ReportCanvas& c = ctx.Canvas();
  int h = c.TextHeight("A");
  ctx.y += h;
  int ly = ScreenY(ctx, ctx.y + h / 2);
  c.DrawLine(ScreenX(ctx, ctx.m.leftX), ly, ScreenX(ctx, ctx.m.leftX + ctx.m.textWidth), ly);
  ctx.y += h;
}

std::string MonthAbbreviation(const Session& s, int month) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (month < 1 || month > 12) return "???";
  const std::string& name = s.dates.DisplayMonthNames[static_cast<std::size_t>(month)];
  return name.empty() ? kMonths[month - 1] : name;
}

}  // namespace

std::string CutToWidth(ReportCanvas& canvas, std::string_view text, int width) {
  if (canvas.TextWidth(text) <= width) return std::string(text);
  static constexpr std::string_view mark = "...";
  std::string cut(text);
  while (!cut.empty() && canvas.TextWidth(cut) + canvas.TextWidth(mark) > width) cut.pop_back();
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  if (canvas.TextWidth(mark) > width) return {};
  return cut + std::string(mark);
}

bool MayAsk(const ReportContext& ctx) { return ctx.FirstRun && !ctx.Painting; }

void ItemStart(ReportContext& ctx, std::size_t item, long tally) {
  if (!ctx.RecordPageStarts) return;
  PageStart& st = ctx.ItemState;
  st.Item = item;
  st.Tally = tally;
  st.y = ctx.y;
  st.PageNumber = ctx.PageNumber;
  st.BeforeFirstPage = ctx.BeforeFirstPage;
  st.PageStartPending = ctx.PageStartPending;
  st.GenDepth = ctx.GenDepth;
  st.LevelOfDetail = ctx.LevelOfDetail;
  st.GenLabel = ctx.GenLabel;
  st.Connectors = ctx.Connectors;
  st.Font = ctx.Canvas().Font();
  ctx.ItemStateSet = true;
}

std::size_t ResumeItem(ReportContext& ctx, long* tally) {
  ctx.ItemStateSet = false;
  if (!ctx.UsePageStarts || ctx.RecordPageStarts || ctx.FirstPage < 1 || ctx.Failed) return 0;
  const auto n = static_cast<std::size_t>(ctx.FirstPage);
  if (n > ctx.PageStarts.size()) return 0;
  const PageStart& st = ctx.PageStarts[n - 1];
  ctx.y = st.y;
  ctx.PageNumber = st.PageNumber;
  ctx.BeforeFirstPage = st.BeforeFirstPage;
  ctx.PageStartPending = st.PageStartPending;
  ctx.GenDepth = st.GenDepth;
  ctx.LevelOfDetail = st.LevelOfDetail;
  ctx.GenLabel = st.GenLabel;
  ctx.Connectors = st.Connectors;
  if (!(ctx.Canvas().Font() == st.Font)) ctx.Canvas().SetFont(st.Font);
  if (tally) *tally = st.Tally;
  return st.Item;
}

bool HasTreeColumn(ReportKind k) {
  return k == ReportKind::DescendantTree || k == ReportKind::AncestorTree;
}

bool PageInRange(const ReportContext& ctx) {
  return !ctx.BeforeFirstPage && ctx.PageNumber >= ctx.FirstPage && ctx.PageNumber <= ctx.LastPage;
}

std::string FooterDate(const Session& s) {
  std::string stored = TodayStoredDate(s.dates);
  DateParts p = StoredDateToParts(stored);
  char day[8];
  std::snprintf(day, sizeof day, "%02d", std::clamp<int>(p.Day, 0, 99));
  return std::string(day) + " " + MonthAbbreviation(s, p.Month) + " " + std::to_string(p.Year);
}

void OpenReport(ReportContext& ctx) {
  ctx.Opened = true;
  if (ctx.hourglass) ctx.hourglass->Show();
  ctx.ConnectorTemplate = "- ILY";
  ctx.PageNumber = 0;
  ctx.BeforeFirstPage = true;
  ctx.y = 0;
  ReportDevice& d = *ctx.device;
  ctx.dpiX = d.DpiX();
  ctx.dpiY = d.DpiY();
  if (ctx.dpiX <= 0 || ctx.dpiY <= 0) {
    if (ctx.Target == OutputTarget::Printer) {
      Fail(ctx, "No printer installed");
      return;
    }
    ctx.dpiX = ctx.dpiY = 96;
  }
  ReportCanvas& c = ctx.Canvas();
  c.SetFont(ctx.ReportFont);
  ctx.Page = ClampPageSettings(ctx.Page, ctx.Paper);

  using I = std::int64_t;
  const PageSettings& p = ctx.Page;
  const I dx = ctx.dpiX, dy = ctx.dpiY, pw = ctx.Paper.Width, ph = ctx.Paper.Height;
  ReportMetrics& m = ctx.m;
  m.lineHeight = std::max(1, c.TextHeight("A"));
  m.charWidth = std::max(0, c.TextWidth("A"));
  m.pageWidth = ToPixels(pw * dx / 10);
  m.pageHeight = ToPixels(ph * dy / 10);
  m.headingY = ToPixels(p.Top * dy / 10);
  m.topY = ToPixels(m.headingY + dy / 2);
  m.leftX = ToPixels(p.Left * dx / 10);
  m.rightX = ToPixels((pw - p.Right) * dx / 10);
  m.textWidth = m.rightX - m.leftX;
  m.footerY = ToPixels((ph - p.Bottom) * dy / 10 - dy / 2);
  m.bottomY = m.footerY - m.lineHeight;
  const I fontSize = std::max(1, ctx.ReportFont.Size);
  m.genIndentPx = ToPixels(I{p.GenIndent} * dx * fontSize / 100);
  m.stemOffset = m.genIndentPx * 5 / 10;
  m.armLength = m.genIndentPx - static_cast<int>(fontSize / 9) - m.stemOffset - m.genIndentPx / 20;
  m.LabelColumnWidth = 0;
  if (ctx.session)
    for (int i : {1, 2, 4, 5, 6, 16, 17, 18, 19})
      m.LabelColumnWidth = std::max(
          m.LabelColumnWidth, c.TextWidth(ctx.S().language.LanguageLabel[static_cast<std::size_t>(i)]));

  if (ctx.Target == OutputTarget::Screen && ctx.host)
    ctx.host->SetScrollRanges(m.pageWidth, m.pageHeight);
  if (ctx.Target == OutputTarget::File) {
    ctx.FileLine.clear();
    ctx.FileLinePending = false;
  }
  // Margins or a font that leave no room would give a page per line or a wrap without end.
  if (m.textWidth < ctx.dpiX || m.bottomY < m.topY)
    Fail(ctx, "The margins and the font leave no room for the report: the text needs at "
              "least one inch across and one line between the top and the bottom");
}

bool CloseReport(ReportContext& ctx) {
  if (!ctx.Opened) return !ctx.Failed;
  ctx.Opened = false;
  if (ctx.Target == OutputTarget::File) FlushFileLine(ctx);
  if (ctx.Target == OutputTarget::Printer && !ctx.DocumentPending) {
    ctx.DocumentPending = true;
    if (!ctx.device->EndDocument()) Fail(ctx, "The printer could not finish the document");
  }
  if (ctx.hourglass) ctx.hourglass->Restore();
  return !ctx.Failed;
}

void StartPage(ReportContext& ctx) {
  ctx.PageStartPending = false;
  ++ctx.PagesStarted;
  if (ctx.Target == OutputTarget::File) return;
  ReportCanvas& c = ctx.Canvas();
  const ReportMetrics& m = ctx.m;
  if (ctx.Target == OutputTarget::Printer) {
    bool ok;
    if (ctx.DocumentPending) {
      ctx.DocumentPending = false;
      ok = ctx.device->BeginDocument();
      if (!ok) ctx.DocumentPending = true;  // nothing to end
    } else {
      ok = ctx.device->NewPage();
    }
    if (!ok) {
      Fail(ctx, "The printer could not begin page " + std::to_string(ctx.PageNumber));
      return;
    }
  } else {
    // The paper's edge, twice, on the grey around the page; text then goes on white.
    c.SetBrush(Rgb{128, 128, 128});
    int ex = m.pageWidth - ctx.ScrollX, ey = m.pageHeight - ctx.ScrollY;
    for (int k = 0; k < 2; ++k) {
      c.DrawLine(ex + k, 0, ex + k, ey + k);
      c.DrawLine(ex + k, ey + k, 0, ey + k);
    }
    c.SetBrush(Rgb{255, 255, 255});
  }
  if (ctx.PrintHeading) {
    FontSpec saved = c.Font();
    // The line stays where the flow put it (below a blank line at the top of the page,
    // say): a page must lay out the same whether it is drawn or only counted.
    const int line = ctx.y;
    c.SetFont(FontSpec{"Arial", 13, true, false, false});
    ctx.y = m.headingY;
    // A long title stops short of the program's name.
    const int room = m.textWidth - c.TextWidth("Norv") - m.charWidth;
    Emit(ctx, 'l', 0, CutToWidth(c, ctx.Title, room));
    Emit(ctx, 'r', m.textWidth, "Norv");
    HeadingRule(ctx);
    FontSpec small = c.Font();
    small.Size = 9;
    c.SetFont(small);
    ctx.y = m.footerY;
    HeadingRule(ctx);
    Emit(ctx, 'l', 0, ctx.session ? FooterDate(ctx.S()) : std::string());
    Emit(ctx, 'c', 0, std::to_string(ctx.PageNumber));
    ctx.y = line;
    c.SetFont(saved);
  } else {
    // Only the page number, at the bottom right inside the margins; the line position
    // stays where it was, so text placed before the page began lands where it was placed.
    std::string number = std::to_string(ctx.PageNumber);
    int x = m.rightX - c.TextWidth(number);
    int y = BottomMarginY(ctx) - m.lineHeight;
    c.DrawText(ScreenX(ctx, x), ScreenY(ctx, y), number);
  }
}

namespace {

// Emit of prefix + text, without joining the two first: the report lines of the lists
// are their label and their text, and a text file gets them with no copy in between.
void EmitJoined(ReportContext& ctx, char mode, int offset, std::string_view prefix,
                std::string_view text) {
  if (!ctx.Opened) OpenReport(ctx);
  if (ctx.Failed) return;
  if (IsUpper(mode)) {
    if (ctx.host && ctx.host->CancelRequested()) {
      ctx.Cancelled = true;
      ctx.Stopped = true;
      return;
    }
    AdvanceLine(ctx);
    if (ctx.Target == OutputTarget::File) FlushFileLine(ctx);
  }
  // A page before the range is laid out as it is drawn, its wrapped lines and all, so that
  // every page begins where it begins when the report is drawn from page 1.
  const bool draw = ReadyToDraw(ctx);
  if (!draw && (ctx.Stopped || ctx.BeforeFirstPage || ctx.Target == OutputTarget::File)) return;
  const ReportMetrics& m = ctx.m;
  if (ctx.Target == OutputTarget::File) {
    // Positions and alignment mean nothing in a text file: the texts of a line are joined,
    // with a blank between two that would otherwise run together ("ii" and a name).
    const std::string_view head = prefix.empty() ? text : prefix;
    if (!ctx.FileLine.empty() && ctx.FileLine.back() != ' ' && !head.empty() &&
        head.front() != ' ')
      ctx.FileLine.push_back(' ');
    ctx.FileLine.append(prefix).append(text);
    ctx.FileLinePending = true;
    return;
  }
  std::string joined;
  if (!prefix.empty()) {
    joined.reserve(prefix.size() + text.size());
    joined.append(prefix).append(text);
    text = joined;
  }
  ReportCanvas& c = ctx.Canvas();
  int x = m.leftX;
  switch (mode) {
    case 'L': case 'l': x = m.leftX + offset; break;
    case 'C': case 'c': x = m.leftX + m.textWidth / 2; break;
    case 'R': case 'r': x = m.leftX + offset - c.TextWidth(text); break;
    default: break;
  }
  // Nothing goes outside the margins: a text that starts left of them starts at them, one
  // that would run past the right margin wraps there, its continuation indented, or is
  // cut with a mark where too little room is left for words.
  x = std::max(x, m.leftX);
  if (x + c.TextWidth(text) <= m.rightX) {
    if (draw) c.DrawText(ScreenX(ctx, x), ScreenY(ctx, ctx.y), text);
    return;
  }
  const int indent = 2 * m.charWidth;
  const int room = m.rightX - x - indent;
  if (room < 12 * m.charWidth) {
    if (!draw) return;
    const std::string cut = CutToWidth(c, text, m.rightX - x);
    if (!cut.empty()) c.DrawText(ScreenX(ctx, x), ScreenY(ctx, ctx.y), cut);
    return;
  }
  const std::vector<std::string> lines = WrapText(c, text, room);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      AdvanceLine(ctx);
      if (!ReadyToDraw(ctx)) {
        if (ctx.Stopped) return;
        continue;  // a page before the range: laid out, not drawn
      }
    } else if (!draw) {
      continue;
    }
    c.DrawText(ScreenX(ctx, i ? x + indent : x), ScreenY(ctx, ctx.y), lines[i]);
  }
}

}  // namespace

void Emit(ReportContext& ctx, char mode, int offset, std::string_view text) {
  EmitJoined(ctx, mode, offset, {}, text);
}

void EmitAtInches(ReportContext& ctx, char mode, double inches, std::string_view text) {
  if (!ctx.Opened) OpenReport(ctx);
  Emit(ctx, mode, RoundToPixels(inches * ctx.dpiX), text);
}

void EmitAtPosition(ReportContext& ctx, char mode, double xInches, double yInches,
                    std::string_view text) {
  if (!ctx.Opened) OpenReport(ctx);
  if (ctx.Failed) return;
  if (ctx.BeforeFirstPage) {
    // A placed text before any line is on page 1.
    ctx.BeforeFirstPage = false;
    ctx.PageNumber = 1;
    ctx.PageStartPending = true;
  }
  ctx.y = ToPixels(std::int64_t{ctx.m.headingY} + RoundToPixels(yInches * ctx.dpiY));
  Emit(ctx, mode, RoundToPixels(xInches * ctx.dpiX), text);
}

void NewLine(ReportContext& ctx) {
  if (!ctx.Opened) OpenReport(ctx);
  AdvanceLine(ctx);
}

void NewPage(ReportContext& ctx) {
  if (!ctx.Opened) OpenReport(ctx);
  if (ctx.BeforeFirstPage) {
    AdvanceLine(ctx);
    return;
  }
  PageBegins(ctx);
}

void Rule(ReportContext& ctx, int level) {
  if (level <= 1) return;
  if (ctx.Target == OutputTarget::File) {
    Emit(ctx, 'L', 0, std::string(64, '_'));
    return;
  }
  if (!ctx.Opened) OpenReport(ctx);
  if (ctx.Failed || ctx.BeforeFirstPage) return;
  // A rule right after a page break belongs to the new page: it begins first.
  bool draw = ReadyToDraw(ctx);
  ctx.y += ctx.m.lineHeight;
  if (!draw) return;
  int ly = ScreenY(ctx, ctx.y + ctx.m.lineHeight / 2);
  ctx.Canvas().DrawLine(ScreenX(ctx, ctx.m.leftX), ly,
                        ScreenX(ctx, ctx.m.leftX + ctx.m.textWidth), ly);
}

void DrawLineInches(ReportContext& ctx, double x1, double y1, double x2, double y2) {
  if (ctx.Target == OutputTarget::File) return;
  if (!ctx.Opened) OpenReport(ctx);
  if (!ReadyToDraw(ctx)) return;
  const ReportMetrics& m = ctx.m;
  auto px = [&](double x) { return ScreenX(ctx, ToPixels(std::int64_t{m.leftX} + RoundToPixels(x * ctx.dpiX))); };
  auto py = [&](double y) { return ScreenY(ctx, ToPixels(std::int64_t{m.topY} + RoundToPixels(y * ctx.dpiY))); };
  ctx.Canvas().DrawLine(px(x1), py(y1), px(x2), py(y2));
}

void FitText(ReportContext& ctx, bool shrink, int cutMode, int x, int y, std::string_view a,
             std::string_view b, int maxWidth, int minFontSize) {
  if (ctx.Target == OutputTarget::File || maxWidth <= 0) return;
  if (!ctx.Opened) OpenReport(ctx);
  if (!ReadyToDraw(ctx)) return;
  minFontSize = std::max(1, minFontSize);
  ReportCanvas& c = ctx.Canvas();
  std::string first(a), second(b);
  std::string t = first + " " + second;
  const FontSpec original = c.Font();
  if (c.TextWidth(t) > maxWidth) {
    if (shrink) {
      FontSpec f = original;
      while (c.TextWidth(t) > maxWidth && f.Size > minFontSize) {
        --f.Size;
        c.SetFont(f);
      }
    }
    if (cutMode == 1) {
      while (!t.empty() && c.TextWidth(t) > maxWidth) t.pop_back();
    } else if (cutMode == 2) {
      while (c.TextWidth(t) > maxWidth) {
        if (first.size() >= 2) first.pop_back();
        else if (!second.empty()) second.pop_back();
        else break;  // nothing left to cut
        t = first + " " + second;
      }
    }
  }
  c.DrawText(ScreenX(ctx, x), ScreenY(ctx, y), t);
  if (c.Font().Size != original.Size) c.SetFont(original);
}

int WrapWidth(const ReportContext& ctx) {
  std::int64_t tenths = std::int64_t{ctx.Paper.Width} - ctx.Page.Left - 2;
  const std::int64_t paperRoom = std::max<std::int64_t>(0, tenths * ctx.dpiX / 10);
  // Wrapped lines end at the right margin, not 0.2 inch from the paper's edge, where a
  // printer may cut them; in the trees a line starts where its generation's indent puts
  // it, so deep generations would otherwise run off the paper.
  const ReportMetrics& m = ctx.m;
  std::int64_t start = 0;
  if (HasTreeColumn(ctx.Kind)) {
    const std::int64_t depth = static_cast<std::int64_t>(ctx.Connectors.size());
    start = TreeTextX(m, depth);
  } else {
    start = static_cast<std::int64_t>(ctx.GenLabel.size()) * m.charWidth;  // a label's blanks
  }
  start += m.charWidth;  // the blank PrintWrapped puts in front of each line
  const std::int64_t room =
      std::max<std::int64_t>(std::int64_t{m.textWidth} - start, 20 * std::int64_t{m.charWidth});
  return ToPixels(std::min(paperRoom, room));
}

std::vector<std::string> WrapText(ReportCanvas& canvas, std::string_view text, int width) {
  std::vector<std::string> lines;
  auto wrapParagraph = [&](std::string_view para) {
    if (para.empty()) {
      lines.emplace_back();
      return;
    }
    std::string line;
    // The line's width, measured or summed from its pieces; summing is off by less than
    // a pixel a piece (widths are measured without kerning), so only a line within that
    // much of the width is measured whole. That keeps a long note linear.
    long long lineWidth = 0;
    int pieces = 0;
    std::size_t i = 0;
    const std::size_t n = para.size();
    while (i < n) {
      std::size_t j = i;
      while (j < n && para[j] == ' ') ++j;
      // Blanks where a line broke are the break; only the paragraph's own indent stays.
      if (line.empty() && i > 0) i = j;
      if (i >= n) break;
      std::size_t k = j;
      while (k < n && para[k] != ' ') ++k;
      const std::string_view piece = para.substr(i, k - i);
      const long long sum = lineWidth + canvas.TextWidth(piece);
      const int slack = line.empty() ? 0 : pieces + 1;
      bool fits;
      if (sum + slack <= width) {
        fits = true;
        lineWidth = sum;
        pieces += line.empty() ? 0 : 1;
      } else if (sum - slack > width) {
        fits = false;
      } else {
        std::string candidate = line;
        candidate.append(piece);
        const int whole = canvas.TextWidth(candidate);
        fits = whole <= width;
        if (fits) lineWidth = whole, pieces = 0;
      }
      if (fits) {
        line.append(piece);
        i = k;
        continue;
      }
      if (line.find_first_not_of(' ') != std::string::npos) {
        // The word goes to the next line; the blanks before it are where the line breaks.
        lines.push_back(TrimRight(line));
        line.clear();
        lineWidth = 0;
        pieces = 0;
        i = j;
        continue;
      }
      // The word alone is too wide: as many of its characters as fit, at least one.
      std::size_t take = 1;
      while (i + take < k) {
        std::string longer = line;
        longer.append(para.substr(i, take + 1));
        if (canvas.TextWidth(longer) > width) break;
        ++take;
      }
      line.append(para.substr(i, take));
      lines.push_back(std::move(line));
      line.clear();
      lineWidth = 0;
      pieces = 0;
      i += take;
    }
    if (!line.empty()) lines.push_back(TrimRight(line));
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    wrapParagraph(text.substr(start, i - start));
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return lines;
}

void PrintWrapped(ReportContext& ctx, std::string_view text, bool privateLines,
                  std::string_view indent) {
  if (text.empty()) return;
  if (!ctx.Opened) OpenReport(ctx);
  if (ctx.Failed) return;
  ReportCanvas& c = ctx.Canvas();
  const FontSpec current = c.Font();
  if (!(current == ctx.ReportFont)) c.SetFont(ctx.ReportFont);
  const int width = WrapWidth(ctx) - (indent.size() > 1 ? c.TextWidth(indent.substr(1)) : 0);
  // A "#" marks a private note line: the whole line stays out, not only the wrapped
  // piece of it that happens to hold the "#".
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size() && !ctx.Stopped; ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    std::string_view para = text.substr(start, i - start);
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
    if (privateLines && para.find('#') != std::string_view::npos) continue;
    for (const std::string& line : WrapText(c, para, width)) {
      TreeLine(ctx, std::string(indent) + line);
      if (ctx.Stopped) break;
    }
  }
  if (!(current == ctx.ReportFont)) c.SetFont(current);
}

void SetConnector(ReportContext& ctx, std::size_t position, char code) {
  if (position == 0) return;
  if (ctx.Connectors.size() < position) ctx.Connectors.resize(position, ' ');
  ctx.Connectors[position - 1] = code;
}

char ConnectorAt(const ReportContext& ctx, std::size_t position) {
  if (position == 0 || position > ctx.Connectors.size()) return ' ';
  return ctx.Connectors[position - 1];
}

void SetConnectorsLength(ReportContext& ctx, std::size_t length) {
  ctx.Connectors.resize(length, ' ');
}

void ConvertConnectors(ReportContext& ctx) {
  for (char& code : ctx.Connectors) code = (code == 'Y' || code == 'I') ? 'I' : ' ';
}

void BlankGenLabel(ReportContext& ctx, std::size_t n) {
  for (std::size_t i = 0; i < n && i < ctx.GenLabel.size(); ++i) ctx.GenLabel[i] = ' ';
}

void SetGenLabel(ReportContext& ctx, std::string_view text) {
  ctx.GenLabel = CutTo(text, GenLabelCapacity);
}

namespace {

void DrawConnectors(ReportContext& ctx, int g) {
  if (!ReadyToDraw(ctx)) return;
  const std::int64_t depth = static_cast<std::int64_t>(ctx.Connectors.size());
  if (ctx.Target == OutputTarget::File) {
    std::int64_t blanks = std::clamp<std::int64_t>((depth - 2) * ctx.Page.GenIndent + 2, 0, 100);
    ctx.FileLine.append(static_cast<std::size_t>(blanks), ' ');
    ctx.FileLinePending = true;
    return;
  }
  const ReportMetrics& m = ctx.m;
  if (m.genIndentPx == 0) return;
  ReportCanvas& c = ctx.Canvas();
  const int y = ScreenY(ctx, ctx.y);
  const int half = m.lineHeight / 2;
  // The text of lines past the indent's limit starts at the limit: the connectors of those
  // generations share one stem, standing to that text as a generation's stem stands to its
  // children's, so that a deep person is still joined to the line above.
  const std::int64_t sharedAt = TreeIndentLimit(m) - TreeTextBase(m) + g - m.genIndentPx + m.stemOffset;
  struct Stem { bool up = false, down = false, arm = false; };
  auto draw = [&](std::int64_t at, Stem s) {
    const int cx = ScreenX(ctx, ToPixels(std::int64_t{m.leftX} + at));
    if (s.up) c.DrawLine(cx, y, cx, y + (s.down ? m.lineHeight : half));
    if (s.arm) c.DrawLine(cx, y + half, cx + m.armLength, y + half);
  };
  Stem shared;
  for (std::int64_t i = 1; i <= depth; ++i) {
    const char code = ctx.Connectors[static_cast<std::size_t>(i - 1)];
    if (code != 'I' && code != 'L' && code != 'Y') continue;
    const Stem own{true, code != 'L', code != 'I'};
    const std::int64_t at = g + (i - 2) * m.genIndentPx + m.stemOffset;
    if (at < sharedAt) {
      draw(at, own);
    } else {
      shared.up = true;
      shared.down = shared.down || own.down;
      shared.arm = shared.arm || own.arm;
    }
  }
  if (shared.up) draw(sharedAt, shared);
}

}  // namespace

void TreeLine(ReportContext& ctx, std::string_view text) {
  if (!HasTreeColumn(ctx.Kind)) {
    EmitJoined(ctx, 'L', 0, ctx.GenLabel, text);
    return;
  }
  if (!ctx.Opened) OpenReport(ctx);
  if (ctx.Failed) return;
  const ReportMetrics& m = ctx.m;
  const int x0 = 2 * m.charWidth;
  if (!ctx.Page.PrintGen) ctx.GenLabel = "  ";
  Emit(ctx, 'R', x0, ctx.GenLabel);
  DrawConnectors(ctx, x0 + m.charWidth + std::max(1, ctx.ReportFont.Size) / 9);
  std::int64_t depth = static_cast<std::int64_t>(ctx.Connectors.size());
  std::int64_t x = TreeTextX(m, depth);
  std::string_view rest = text;
  if (rest.starts_with("  ")) {
    // At most six leading blanks go, never a character of the text itself.
    std::size_t cut = 0;
    while (cut < 6 && cut < rest.size() && rest[cut] == ' ') ++cut;
    rest.remove_prefix(cut);
    x += m.stemOffset;
  }
  Emit(ctx, 'l', ToPixels(x), rest);
}

}  // namespace norv::reports
