#include "reports/box_chart.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "core/display.h"
#include "core/text.h"
#include "core/records.h"
#include "platform/prompts.h"
#include "reports/engine.h"
#include "reports/report_units.h"
#include "reports/standard_device.h"

namespace norv::reports {

namespace {

// Levels index arrays of MaxBoxLevels + 2 entries, so raising this limit needs MaxBoxLevels to
// keep pace.
constexpr int MaxChartLevels = 99;

class BoxBuilder {
 public:
  // drawn_ has one flag for each relationship number from 0 to 65535. lastAtLevel_ starts at -1
  // because 0 is the index of a real box.
  BoxBuilder(const RecordStore& s, BoxList& out, int nrOfLevels)
      : s_(s), out_(out), nrOfLevels_(std::clamp(nrOfLevels, 1, MaxChartLevels)),
        drawn_(65536) {
    lastAtLevel_.fill(-1);
  }

  // Depth first; the depth is bounded by the number of levels (at most 99), so the
  // recursion is too, and each relationship is expanded once, so a family that loops
  // ends the walk.
  void Build(PersonNo p, int depth) {
    // Depth is one less than the level: with 3 levels the start person at depth 0 gets level 1,
    // and a call at depth 3 adds nothing.
    if (depth == nrOfLevels_ || out_.TooMany) return;
    const int level = depth + 1;
    Box box;
    box.Person = p;
    box.Level = level;
    const std::vector<RelNo> rels = RelationshipsOf(s_, p);
    // A person without relationships still gets one box. Otherwise there is one box per
    // relationship, and those after the first are marked Continued.
    if (rels.empty()) Add(box);
    for (RelNo r : rels) {
      if (out_.TooMany) return;
      box.Relationship = r;
      if (drawn_[r]) {
        // Drawn already through the partner, also a descendant: a second box, then on
        // with the person's next relationship.
        out_.Twice[r] = true;
        Add(box);
      } else {
        // Marked before going down to the children, so that a descendant who leads back to this
        // relationship finds it drawn and the walk ends.
        drawn_[r] = true;
        Add(box);
        for (PersonNo c : ChildrenOf(s_, r)) Build(c, level);
      }
      box.Continued = true;
    }
  }

 private:
  void Add(Box box) {
    const int level = box.Level;
    // The list is in depth-first order, so a box deeper than the one just before it is that box's
    // first child.
    if (!out_.Boxes.empty() && previousLevel_ != 0 && previousLevel_ < level)
      out_.Boxes.back().HasChildren = true;
    // The start person's boxes have no sibling group, so their links stay blank.
    if (previousLevel_ >= level && level > 1 && lastAtLevel_[level] >= 0) {
      char& left = out_.Boxes[static_cast<std::size_t>(lastAtLevel_[level])].Link;
      // Links grow as siblings arrive: one child is S, two are L R, three are L M R. The former
      // last box turns from S to L or from R to M, and the new one becomes R. A continued box
      // joins the row like a sibling.
      left = left == 'S' ? 'L' : 'M';
    }
    box.Link = level == 1 ? ' ' : (previousLevel_ >= level ? 'R' : 'S');
    // The list never exceeds MaxBoxes. Once TooMany is set, Build returns without adding more.
    if (out_.Boxes.size() >= MaxBoxes) {
      out_.TooMany = true;
      return;
    }
    out_.Boxes.push_back(box);
    previousLevel_ = level;
    out_.LargestLevel = std::max(out_.LargestLevel, level);
    lastAtLevel_[level] = static_cast<int>(out_.Boxes.size() - 1);
  }

  const RecordStore& s_;
  BoxList& out_;
  int nrOfLevels_;
  std::vector<bool> drawn_;
  int previousLevel_ = 0;
  std::array<int, MaxBoxLevels + 2> lastAtLevel_{};
};

void PlaceLeaves(BoxList& list) {
  int counter = 0;
  for (Box& b : list.Boxes)
    if (!b.HasChildren) {
      // X counts half columns, so neighbouring leaves stand 2 apart and a parent can stand between
      // them. The list's order makes this run from left to right.
      b.X = counter;
      counter += 2;
    }
}

void CentreParents(BoxList& list) {
  std::array<int, MaxBoxLevels + 2> leftmost{}, rightmost{};
  // Going backwards, children get their X before their parent needs it. At that moment the entries
  // for the next level hold the outer boxes of just this parent's children: children at 0, 2 and 4
  // put the parent at 2, children at 0 and 2 put it at 1.
  for (auto it = list.Boxes.rbegin(); it != list.Boxes.rend(); ++it) {
    Box& b = *it;
    if (b.HasChildren) b.X = (leftmost[b.Level + 1] + rightmost[b.Level + 1]) / 2;
    if (b.Link == 'S' || b.Link == 'L') leftmost[b.Level] = b.X;
    if (b.Link == 'S' || b.Link == 'R') rightmost[b.Level] = b.X;
  }
}

}  // namespace

BoxList BuildBoxChart(const RecordStore& s, PersonNo start, int nrOfLevels) {
  BoxList list;
  if (!s.PersonAt(start)) return list;
  BoxBuilder(s, list, nrOfLevels).Build(start, 0);
  // An overfull list is returned without positions; callers must test TooMany before laying it
  // out.
  if (list.TooMany) return list;
  PlaceLeaves(list);
  CentreParents(list);
  return list;
}

int ClampBoxWidth(int boxWidth) { return std::clamp(boxWidth, MinBoxWidth, MaxBoxWidth); }
int ClampMinBoxFontSize(int size) { return std::clamp(size, MinBoxFontFloor, MinBoxFontCeiling); }

namespace {

// The sizes that do not depend on the usable area.
BoxLayout BoxSizes(const BoxMetrics& m) {
  BoxLayout l;
  // A clamped setting of 15 at 96 dpi and font size 10 gives 15 * 96 * 10 / 100 = 144 pixels.
  l.BoxWidth = ClampBoxWidth(m.BoxWidthSetting) * m.DpiX * std::max(m.FontSize, 1) / 100;
  // k is the number of text lines in a box: 2 for each partner and 1 for the relationship, or 3
  // each and 1 with full birth details. It must match what BoxText prints. One more row leaves
  // half a line free at top and bottom.
  const int k = m.FullBirth ? 7 : 5;
  l.Gap = l.BoxWidth / k;
  // X is multiplied by this. With a box of 144 and a gap of 28 it is 86, so two half steps make
  // one full column of 172.
  l.HalfStep = (l.BoxWidth + l.Gap) / 2;
  l.Rows = m.ParentsOfSpouse ? 2 * k + 2 : k + 1;
  l.BoxHeight = m.LineHeight * l.Rows;
  l.VGap = m.LineHeight * 8 / 2;
  if (l.VGap % 2) ++l.VGap;
  l.RowStep = l.BoxHeight + l.VGap;
  return l;
}

}  // namespace

std::optional<BoxLayout> LayoutBoxes(BoxList& boxes, const BoxMetrics& m, bool onePage) {
  BoxLayout l = BoxSizes(m);
  if (l.BoxWidth <= 0 || m.LineHeight <= 0) return std::nullopt;
  l.TopPad = std::max(0, l.VGap / 2 - BoxOffset);
  // As many as fit, the offset of the first box included: the last box of a page ends a
  // gap short of the next one's place, and the stems of the bottom row half a vgap below.
  const int width = std::max(m.UsableWidth, 0), height = std::max(m.UsableHeight - l.TopPad, 0);
  l.Across = std::min(width, width + l.Gap - BoxOffset) / (l.BoxWidth + l.Gap);
  l.RowsDown = std::min(height, height + l.VGap / 2 - BoxOffset - 1) / l.RowStep;
  if (onePage) {
    int largest = 0;
    for (const Box& b : boxes.Boxes) largest = std::max(largest, b.X - (b.Shifted ? 1 : 0));
    // Wide enough that no box lies on a page edge.
    l.Across = largest / 2 + 2;
    l.RowsDown = std::max(boxes.LargestLevel, 1);
  }
  if (l.Across == 0 || l.RowsDown == 0) return std::nullopt;
  l.LargestX = 0;
  for (Box& b : boxes.Boxes) {
    if (b.Shifted) {
      --b.X;
      b.Shifted = false;
    }
    if ((b.X + 1) % (2 * l.Across) == 0) {
      ++b.X;
      b.Shifted = true;
    }
    l.LargestX = std::max(l.LargestX, b.X);
  }
  l.PagesWide = ((2 * l.Across + l.LargestX) / l.Across) / 2;
  l.PagesHigh = (boxes.LargestLevel + l.RowsDown - 1) / l.RowsDown;
  return l;
}

PosterSize PosterPageSize(const BoxList& boxes, const BoxMetrics& m) {
  const BoxLayout l = BoxSizes(m);
  int largestX = 0;
  for (const Box& b : boxes.Boxes) largestX = std::max(largestX, b.X - (b.Shifted ? 1 : 0));
  // The last column's box ends a box width after its start; a margin of the box offset
  // on every side.
  PosterSize size;
  size.Width = largestX * l.HalfStep + l.BoxWidth + l.Gap + 2 * BoxOffset;
  size.Height = std::max(boxes.LargestLevel, 1) * l.RowStep + 2 * BoxOffset +
                std::max(0, l.VGap / 2 - BoxOffset);
  return size;
}

BoxPageSpan BoxPagesOf(int firstPage, int lastPage, int total) {
  BoxPageSpan span;
  span.From = std::max(firstPage, 1);
  span.To = std::min(lastPage, total);
  // Pages 2 to 3 of 5 leave more; 2 to 9 of 5 are cut to 5 and leave none. A first page past the
  // end gives an empty span with More false.
  span.More = span.To >= span.From && span.To < total;
  return span;
}

std::string PageMarkText(int page) { return "p. " + std::to_string(page); }

void DrawBoxPage(const BoxList& boxes, const BoxLayout& l, int page, const BoxPageGeometry& g,
                 BoxPageOutput& out) {
  if (l.PagesWide <= 0 || l.RowsDown <= 0 || page < 1) return;
  const int band = (page - 1) / l.PagesWide, column = (page - 1) % l.PagesWide;
  const int r0 = band * l.RowsDown;
  const int c0 = column * l.Across * 2;
  const int c1 = c0 + 2 * l.Across - 1;
  const int top = BoxOffset + l.TopPad;
  const int markGap = std::max(2, l.VGap / 16);
  std::array<int, MaxBoxLevels + 2> previous{};
  // The x of the last box met at each level, over the whole chart: a sibling group's
  // first box finds its parent there, the box list being in depth-first order.
  std::array<int, MaxBoxLevels + 2> lastX{};
  auto inside = [&](int x) { return x >= c0 && x <= c1; };
  auto toX = [&](int unit) { return (unit - c0) * l.HalfStep + BoxOffset; };
  auto lineY = [&](int level) {
    return std::max((level - r0 - 1) * l.RowStep + top - l.VGap / 2, 0) + g.OriginY - g.ScrollY;
  };

  // From unit a to unit b; a line that goes on to the page on the left starts at the
  // area's edge and one that goes on to the right ends at it, each with its mark.
  auto siblingLine = [&](int a, int b, int level, char link, bool fromLeft, bool toRight) {
    const int y = lineY(level);
    int x1 = toX(a) - (link == 'L' ? l.Gap / 2 : 0);
    int x2 = link == 'R' ? toX(b) + 1 - l.Gap / 2 : toX(b);
    if (fromLeft) x1 = 0;
    if (toRight) x2 = g.PageWidth;
    x1 = std::clamp(x1, 0, g.PageWidth) + g.OriginX - g.ScrollX;
    x2 = std::clamp(x2, 0, g.PageWidth) + g.OriginX - g.ScrollX;
    out.DrawLine(x1, y, x2, y);
    if (fromLeft) out.DrawPageMark(x1, y + markGap, page - 1, false);
    if (toRight) out.DrawPageMark(x2, y + markGap, page + 1, true);
  };

  for (const Box& b : boxes.Boxes) {
    const int parentX = lastX[b.Level - 1];
    lastX[b.Level] = b.X;
    if (b.Level <= r0 || b.Level > r0 + l.RowsDown) continue;
    int& prev = previous[b.Level];
    // No sibling line above the chart's top row.
    const bool grouped = b.Level > 1 && b.Link != ' ';
    // A group in the band's top row whose parent is in the band above, on this column.
    if (grouped && b.Level == r0 + 1 && (b.Link == 'S' || b.Link == 'L') && inside(parentX))
      out.DrawPageMark(toX(parentX) + l.BoxWidth / 2 + markGap + g.OriginX - g.ScrollX,
                       lineY(b.Level) + markGap, page - l.PagesWide, false);
    if (!inside(b.X)) {
      if (grouped && !inside(prev)) {
        if (prev < c0 && b.X > c1 && (b.Link == 'M' || b.Link == 'R'))
          siblingLine(c0 - 1, c1 + 3, b.Level, b.Link, true, true);
      } else if (grouped) {
        if (b.Link == 'R') siblingLine(prev + 1, b.X + 1, b.Level, 'R', false, true);
        if (b.Link == 'M') siblingLine(prev + 1, b.X + 2, b.Level, 'M', false, true);
      }
    } else {
      const int x = toX(b.X) + g.OriginX - g.ScrollX;
      const int y = (b.Level - r0 - 1) * l.RowStep + top + g.OriginY - g.ScrollY;
      out.DrawBox(b, x, y);
      if (grouped) {
        const bool fromLeft = b.Link != 'L' && prev < c0;
        if (b.Link == 'L') siblingLine(b.X + 1, b.X + 2, b.Level, 'L', false, false);
        if (b.Link == 'M') siblingLine(prev + 1, b.X + 2, b.Level, 'M', fromLeft, false);
        if (b.Link == 'R') siblingLine(prev + 1, b.X + 1, b.Level, 'R', fromLeft, false);
      }
      // Its children are in the band below.
      if (b.HasChildren && b.Level == r0 + l.RowsDown)
        out.DrawPageMark(x + l.BoxWidth / 2 + markGap, y + l.BoxHeight + markGap,
                         page + l.PagesWide, false);
    }
    prev = b.X;
  }
}

void DrawBoxFrame(ReportCanvas& canvas, const BoxList& boxes, const Box& box, const BoxLayout& l,
                  const BoxMetrics& m, int charWidth, int x, int y) {
  const int half = l.BoxHeight / 2;
  if (!m.ParentsOfSpouse) {
    canvas.Rectangle(x, y, x + l.BoxWidth, y + l.BoxHeight);
  } else {
    canvas.Rectangle(x, y, x + l.BoxWidth, y + half);
    // The lower half is for the partner's parents, so a box without a relationship has only the
    // upper one.
    if (box.Relationship) canvas.Rectangle(x, y + half, x + l.BoxWidth, y + l.BoxHeight);
  }
  if (box.Relationship && boxes.ShownTwice(box.Relationship)) {
    const int bottom = m.ParentsOfSpouse ? y + half : y + l.BoxHeight;
    // A stroke across the lower right corner of the person's part marks a relationship that
    // appears in two boxes.
    canvas.DrawLine(x + l.BoxWidth - 2 * charWidth, bottom, x + l.BoxWidth, bottom - m.LineHeight);
  }
  const int middle = x + l.BoxWidth / 2;
  if (box.HasChildren) {
    const int from = m.ParentsOfSpouse && !box.Relationship ? y + half : y + l.BoxHeight;
    // Ends at the height where the children's sibling line runs, half the gap below this row, plus
    // one pixel to meet it. The stroke upwards below does the same from the child's side.
    canvas.DrawLine(middle, from, middle, y + l.BoxHeight + l.VGap / 2 + 1);
  }
  if (box.Level > 1 && box.Link != ' ') canvas.DrawLine(middle, y, middle, y - l.VGap / 2);
}

std::string BoxChartQuestion(std::size_t boxes, int pagesWide, int pagesHigh) {
  return "Box Chart of " + CountText(static_cast<long long>(boxes), "box", "boxes") + "\nis " +
         CountText(pagesWide, "page", "pages") + " wide and " + CountText(pagesHigh, "page", "pages") +
         " high\nContinue?";
}

namespace {

struct BoxChartWork {
  BoxList list;
};

PersonNo StartPerson(const Session& s) {
  return s.store.PersonAt(s.CurrentPerson) ? s.CurrentPerson : PersonNo{0};
}

BoxMetrics MetricsOf(const ReportContext& ctx, int usableWidth, int usableHeight) {
  BoxMetrics m;
  m.DpiX = ctx.dpiX;
  m.FontSize = std::max(1, ctx.ReportFont.Size);
  m.LineHeight = ctx.m.lineHeight;
  m.BoxWidthSetting = ctx.Page.BoxWidth;
  m.FullBirth = ctx.Options.ShowFullBirthDetails;
  m.ParentsOfSpouse = ctx.Options.ShowParentsOfSpouse;
  m.UsableWidth = usableWidth;
  m.UsableHeight = usableHeight;
  return m;
}

// The run ends without a chart; the preview closes.
void Refuse(ReportContext& ctx, const char* text) {
  Session& s = ctx.S();
  s.ReloadRequested = false;
  ctx.Cancelled = true;
  ctx.FailureMessage = text;
  // No message box while painting; the reason is still in FailureMessage.
  if (ctx.prompts && !ctx.Painting)
    ctx.prompts->Message(text, "Error", platform::Buttons::Ok, platform::Icon::Error);
}

// Draws each box of a page on the run's canvas: outline, strokes, texts.
class BoxPainter : public BoxPageOutput {
 public:
  // Keeps references only, so the context, list, layout and metrics must outlive the painter, as
  // they do in BoxChart.
  BoxPainter(ReportContext& ctx, const BoxList& list, const BoxLayout& l, const BoxMetrics& m)
      : ctx_(ctx), list_(list), l_(l), m_(m) {}

  void DrawBox(const Box& box, int x, int y) override {
    ReportCanvas& c = ctx_.Canvas();
    // The frame goes through the canvas itself, shifted by the preview's scroll; the
    // texts through FitText, which shifts them itself.
    const int sx = Scroll(true), sy = Scroll(false);
    c.SetBrush(Rgb{255, 255, 255});
    DrawBoxFrame(c, list_, box, l_, m_, ctx_.m.charWidth, x - sx, y - sy);
    BoxText(x, y, box.Person, box.Relationship, box.Continued);
    if (m_.ParentsOfSpouse && box.Relationship) {
      // Read from the store, because BoxText has just loaded other people into the working copy.
      // The husband is passed as the person, and BoxText adds his wife as the partner.
      const PersonNo partner = PartnerOf(ctx_.S().store, box.Person, box.Relationship);
      const RelNo q = ParentsRelOf(ctx_.S().store, partner);
      if (partner && q && ctx_.S().store.RelationshipAt(q))
        BoxText(x, y + l_.BoxHeight / 2, HusbandOf(ctx_.S().store, q), q, false);
    }
  }

  void DrawLine(int x1, int y1, int x2, int y2) override {
    const int sx = Scroll(true), sy = Scroll(false);
    ctx_.Canvas().DrawLine(std::max(x1 - sx, 0), y1 - sy, x2 - sx, y2 - sy);
  }

  void DrawPageMark(int x, int y, int page, bool endsAtX) override {
    ReportCanvas& c = ctx_.Canvas();
    const std::string text = PageMarkText(page);
    if (endsAtX) x -= c.TextWidth(text);
    c.DrawText(x - Scroll(true), y - Scroll(false), text);
  }

 private:
  int Scroll(bool horizontal) const {
    if (ctx_.Target != OutputTarget::Screen) return 0;
    return horizontal ? ctx_.ScrollX : ctx_.ScrollY;
  }

  void Fit(int x, int& y, int mode, const std::string& a, const std::string& b) {
    // The width is one character less than the box; BoxText starts half a character in, which
    // leaves the other half on the right.
    FitText(ctx_, ctx_.Page.ShrinkFonttoFit, mode, x, y, a, b, l_.BoxWidth - ctx_.m.charWidth,
            ClampMinBoxFontSize(ctx_.Page.MinBoxFontSize));
    y += ctx_.m.lineHeight;
  }

  // The name and the dates of the person loaded last (or "<<<<" for a continued box).
  void PersonLines(int x, int& y, bool continued) {
    // Uses as many lines for a continued box as for a full one, so the relationship and the
    // partner below stay on the same rows.
    Session& s = ctx_.S();
    std::string first = continued ? "<<<<" : s.person.Field(pfFirstName);
    std::string family = continued ? "<<<<" : s.texts.FamilyNameText;
    if (s.options.First) Fit(x, y, 2, first, family);
    else Fit(x, y, 1, family, first);
    const std::string birth = continued ? "" : CollapseBlanks(s.texts.BirthText);
    const std::string death = continued ? "" : CollapseBlanks(s.texts.DeathText);
    if (m_.FullBirth) {
      Fit(x, y, 1, "b. " + birth, continued ? "" : s.person.Field(pfPlaceOfBirth));
      Fit(x, y, 1, "d. " + death, continued ? "" : s.person.Field(pfPlaceOfDeath));
    } else {
      Fit(x, y, 1, birth + " - " + death, "");
    }
  }

  void BoxText(int boxX, int boxY, PersonNo p, RelNo r, bool continued) {
    Session& s = ctx_.S();
    const int x = boxX + ctx_.m.charWidth / 2;
    int y = boxY + ctx_.m.lineHeight / 2;
    // The order matters: person, relationship and partner share the session's texts, so each is
    // printed before the next is loaded.
    if (!continued) LoadPersonLineSubst(s, p);
    PersonLines(x, y, continued);
    if (r == 0) return;
    LoadRelationshipLine(s, r);
    Fit(x, y, 1, s.texts.RelationshipLine, "");
    const PersonNo partner = HusbandOf(s.store, r) == p ? WifeOf(s.store, r) : HusbandOf(s.store, r);
    LoadPersonLine(s, partner);
    if (partner) PersonLines(x, y, false);
  }

  ReportContext& ctx_;
  const BoxList& list_;
  const BoxLayout& l_;
  const BoxMetrics& m_;
};

// With the heading and footer the text area; without them the margins, less the page
// number's line at the bottom.
struct UsableArea {
  int x = 0, y = 0, width = 0, height = 0;
};
UsableArea UsableAreaOf(const ReportContext& ctx) {
  const ReportMetrics& m = ctx.m;
  if (ctx.PrintHeading) return {m.leftX, m.topY, m.textWidth, m.bottomY - m.topY};
  return {m.leftX, m.headingY, m.textWidth, BottomMarginY(ctx) - m.lineHeight * 3 / 2 - m.headingY};
}

}  // namespace

PaperSize BoxChartPosterPaper(ReportContext& ctx) {
  Session& s = ctx.S();
  const BoxList list = BuildBoxChart(s.store, StartPerson(s), ctx.NrOfLevels);
  const int dpi = ctx.device && ctx.device->DpiX() > 0 ? ctx.device->DpiX() : 96;
  BoxMetrics m;
  m.DpiX = dpi;
  m.FontSize = std::max(1, ctx.ReportFont.Size);
  StandardMetricsCanvas standard(dpi);
  ReportCanvas& canvas = ctx.device ? ctx.device->Canvas() : standard;
  const FontSpec saved = canvas.Font();
  canvas.SetFont(ctx.ReportFont);
  m.LineHeight = std::max(1, canvas.TextHeight("A"));
  canvas.SetFont(saved);
  m.BoxWidthSetting = ctx.Page.BoxWidth;
  m.FullBirth = ctx.Options.ShowFullBirthDetails;
  m.ParentsOfSpouse = ctx.Options.ShowParentsOfSpouse;
  const PosterSize px = PosterPageSize(list, m);
  // In tenths of an inch, rounded up, with a tenth to spare for a device whose font
  // measures a little larger than the one measured here.
  auto tenths = [&](int pixels) { return (pixels * 11 + dpi - 1) / dpi + 1; };
  PaperSize paper{tenths(px.Width), tenths(px.Height)};
  paper.Width += ctx.Page.Left + ctx.Page.Right;
  paper.Height += ctx.Page.Top + ctx.Page.Bottom;
  if (ctx.Page.PrintBoxHeading) paper.Height += 10 + 2;  // heading and footer
  else paper.Height += (m.LineHeight * 15 + dpi - 1) / dpi + 1;  // the page number
  return paper;
}

void BoxChart(ReportContext& ctx) {
  Session& s = ctx.S();
  ctx.PrintHeading = ctx.Page.PrintBoxHeading;
  s.ReloadRequested = true;
  auto work = std::static_pointer_cast<BoxChartWork>(ctx.ReportWork);
  if (ctx.FirstRun || !work) {
    ctx.FirstRun = false;
    work = std::make_shared<BoxChartWork>();
    work->list = BuildBoxChart(s.store, StartPerson(s), ctx.NrOfLevels);
    ctx.ReportWork = work;
  }
  BoxList& list = work->list;
  if (list.TooMany) {
    Refuse(ctx, TooManyBoxesText);
    return;
  }
  // The poster is one page as large as the chart: the preview shows it so, a device made
  // for it (a PDF of the poster's paper) gets it; a printer's paper gets the pages.
  bool poster = ctx.Options.Poster;
  if (poster) {
    const PaperSize need = BoxChartPosterPaper(ctx);
    if (ctx.Target == OutputTarget::Screen) ctx.Paper = need;
    else poster = ctx.Paper.Width * 10 >= need.Width * 9 && ctx.Paper.Height * 10 >= need.Height * 9;
  }
  OpenReport(ctx);
  if (ctx.Failed) return;
  const UsableArea area = UsableAreaOf(ctx);
  const BoxMetrics m = MetricsOf(ctx, area.width, area.height);
  const std::optional<BoxLayout> layout = LayoutBoxes(list, m, poster);
  if (!layout) {
    Refuse(ctx, BoxesDoNotFitText);
    return;
  }
  // A chart on one page has nothing to confirm.
  if (ctx.BoxChartConfirmPending && !ctx.Painting && ctx.prompts && layout->Pages() > 1) {
    ctx.BoxChartConfirmPending = false;
    const platform::Answer a =
        ctx.prompts->Message(BoxChartQuestion(list.Boxes.size(), layout->PagesWide, layout->PagesHigh),
                             "", platform::Buttons::YesNo, platform::Icon::Question);
    if (a != platform::Answer::Yes) {
      s.ReloadRequested = false;
      ctx.Cancelled = true;
      return;
    }
  }
  const BoxPageSpan span = BoxPagesOf(ctx.FirstPage, ctx.LastPage, layout->Pages());
  BoxPageGeometry g;
  g.PageWidth = area.width;
  g.OriginX = area.x;
  g.OriginY = area.y;
  BoxPainter painter(ctx, list, *layout, m);
  for (int page = span.From; page <= span.To && !ctx.Failed; ++page) {
    if (ctx.host && ctx.host->CancelRequested()) {
      ctx.Cancelled = true;
      break;
    }
    ctx.BeforeFirstPage = false;
    ctx.PageNumber = page;
    ctx.PageStartPending = true;
    StartPage(ctx);
    if (ctx.Failed) break;
    DrawBoxPage(list, *layout, page, g, painter);
  }
  if (span.More) {
    ctx.Stopped = true;
    ctx.LastPageReached = false;
  }
}

void RegisterBoxChartReport(ReportRegistry& r) {
  r.Register(ReportKind::DescendantBoxChart, BoxChart);
}

}  // namespace norv::reports
