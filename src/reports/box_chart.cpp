#include "reports/box_chart.h"

#include <algorithm>
#include <array>

#include "core/records.h"

namespace norv::reports {

namespace {

constexpr int MaxChartLevels = 99;

class BoxBuilder {
 public:
  BoxBuilder(const RecordStore& s, BoxList& out, int nrOfLevels)
      : s_(s), out_(out), nrOfLevels_(std::clamp(nrOfLevels, 1, MaxChartLevels)),
        drawn_(65536) {
    lastAtLevel_.fill(-1);
  }

  // Depth first; the depth is bounded by the number of levels (at most 99), so the
  // recursion is too, and each relationship is expanded once, so a family that loops
  // ends the walk.
  void Build(PersonNo p, int depth) {
    if (depth == nrOfLevels_ || out_.TooMany) return;
    const int level = depth + 1;
    Box box;
    box.Person = p;
    box.Level = level;
    const std::vector<RelNo> rels = RelationshipsOf(s_, p);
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
    if (!out_.Boxes.empty() && previousLevel_ != 0 && previousLevel_ < level)
      out_.Boxes.back().HasChildren = true;
    // The start person's boxes have no sibling group, so their links stay blank.
    if (previousLevel_ >= level && level > 1 && lastAtLevel_[level] >= 0) {
      char& left = out_.Boxes[static_cast<std::size_t>(lastAtLevel_[level])].Link;
      left = left == 'S' ? 'L' : 'M';
    }
    box.Link = level == 1 ? ' ' : (previousLevel_ >= level ? 'R' : 'S');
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
      b.X = counter;
      counter += 2;
    }
}

void CentreParents(BoxList& list) {
  std::array<int, MaxBoxLevels + 2> leftmost{}, rightmost{};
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
  l.BoxWidth = ClampBoxWidth(m.BoxWidthSetting) * m.DpiX * std::max(m.FontSize, 1) / 100;
  const int k = m.FullBirth ? 7 : 5;
  l.Gap = l.BoxWidth / k;
  l.HalfStep = (l.BoxWidth + l.Gap) / 2;
  l.Rows = m.ParentsOfSpouse ? 2 * k + 2 : k + 1;
  l.BoxHeight = m.LineHeight * l.Rows;
  l.VGap = m.LineHeight * 8 / 2;
  if (l.VGap % 2) ++l.VGap;
  l.RowStep = l.BoxHeight + l.VGap;
  return l;
}

}  // namespace

std::optional<BoxLayout> LayoutBoxes(BoxList& boxes, const BoxMetrics& m) {
  BoxLayout l = BoxSizes(m);
  if (l.BoxWidth <= 0 || m.LineHeight <= 0) return std::nullopt;
  l.Across = std::max(m.UsableWidth, 0) / (l.BoxWidth + l.Gap);
  l.RowsDown = std::max(m.UsableHeight, 0) / l.RowStep;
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
  size.Height = std::max(boxes.LargestLevel, 1) * l.RowStep + 2 * BoxOffset;
  return size;
}

BoxPageSpan BoxPagesOf(int firstPage, int lastPage, int total) {
  BoxPageSpan span;
  span.From = std::max(firstPage, 1);
  span.To = std::min(lastPage, total);
  span.More = span.To >= span.From && span.To < total;
  return span;
}

void DrawBoxPage(const BoxList& boxes, const BoxLayout& l, int page, const BoxPageGeometry& g,
                 BoxPageOutput& out) {
  if (l.PagesWide <= 0 || l.RowsDown <= 0 || page < 1) return;
  const int firstLevel = ((page - 1) / l.PagesWide) * l.RowsDown + 1;
  const int r0 = firstLevel - 1;
  const int c0 = ((page - 1) % l.PagesWide) * l.Across * 2;
  const int c1 = c0 + 2 * l.Across - 1;
  std::array<int, MaxBoxLevels + 2> previous{};
  auto inside = [&](int x) { return x >= c0 && x <= c1; };

  auto siblingLine = [&](int a, int b, int level, char link) {
    int y = (level - r0 - 1) * l.RowStep + BoxOffset - l.VGap / 2;
    int x1 = (a - c0) * l.HalfStep + BoxOffset - (link == 'L' ? l.Gap / 2 : 0);
    int x2 = link == 'R' ? (b - c0) * l.HalfStep + BoxOffset + 1 - l.Gap / 2
                         : (b - c0) * l.HalfStep + BoxOffset;
    x1 = std::min(x1, g.PageWidth) + g.OriginX - g.ScrollX;
    x2 = std::min(x2, g.PageWidth) + g.OriginX - g.ScrollX;
    y = std::max(y + g.OriginY - g.ScrollY, 0);
    out.DrawLine(std::max(x1, 0), y, x2, y);
  };

  for (const Box& b : boxes.Boxes) {
    if (b.Level <= r0 || b.Level > r0 + l.RowsDown) continue;
    int& prev = previous[b.Level];
    // No sibling line above the chart's top row.
    const bool grouped = b.Level > 1 && b.Link != ' ';
    if (!inside(b.X)) {
      if (grouped && !inside(prev)) {
        if (prev < c0 && b.X > c1 && (b.Link == 'M' || b.Link == 'R'))
          siblingLine(c0 - 1, c0 + 2 * l.Across + 2, b.Level, b.Link);
      } else if (grouped) {
        if (b.Link == 'R') siblingLine(prev + 1, b.X + 1, b.Level, 'R');
        if (b.Link == 'M') siblingLine(prev + 1, b.X + 2, b.Level, 'M');
      }
    } else {
      const int x = (b.X - c0) * l.HalfStep + BoxOffset + g.OriginX - g.ScrollX;
      const int y = (b.Level - r0 - 1) * l.RowStep + BoxOffset + g.OriginY - g.ScrollY;
      out.DrawBox(b, x, y);
      if (grouped) {
        if (b.Link == 'L') siblingLine(b.X + 1, b.X + 2, b.Level, 'L');
        if (b.Link == 'M') siblingLine(prev + 1, b.X + 2, b.Level, 'M');
        if (b.Link == 'R') siblingLine(prev + 1, b.X + 1, b.Level, 'R');
      }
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
    if (box.Relationship) canvas.Rectangle(x, y + half, x + l.BoxWidth, y + l.BoxHeight);
  }
  if (box.Relationship && boxes.ShownTwice(box.Relationship)) {
    const int bottom = m.ParentsOfSpouse ? y + half : y + l.BoxHeight;
    canvas.DrawLine(x + l.BoxWidth - 2 * charWidth, bottom, x + l.BoxWidth, bottom - m.LineHeight);
  }
  const int middle = x + l.BoxWidth / 2;
  if (box.HasChildren) {
    const int from = m.ParentsOfSpouse && !box.Relationship ? y + half : y + l.BoxHeight;
    canvas.DrawLine(middle, from, middle, y + l.BoxHeight + l.VGap / 2 + 1);
  }
  if (box.Level > 1 && box.Link != ' ') canvas.DrawLine(middle, y, middle, y - l.VGap / 2);
}

}  // namespace norv::reports
