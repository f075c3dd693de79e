#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/records.h"
#include "reports/box_chart.h"
#include "support/records_fixture.h"

namespace norv::reports {
namespace {

using test::PutFamily;
using test::PutPerson;
using test::PutRelationship;

// The part of a Box that the tests compare. The expected values are brace lists, so the order of
// these fields must match them and the push_back in Shapes.
struct BoxShape {
  PersonNo person;
  RelNo rel;
  int level;
  char link;
  bool hasChildren;
  bool continued;
  int x;
  bool operator==(const BoxShape&) const = default;
};

std::vector<BoxShape> Shapes(const BoxList& list) {
  std::vector<BoxShape> out;
  for (const Box& b : list.Boxes)
    out.push_back({b.Person, b.Relationship, b.Level, b.Link, b.HasChildren, b.Continued, b.X});
  return out;
}

// GoogleTest finds PrintTo by the argument's namespace, so it has to stay in the same namespace as
// BoxShape; a failed comparison then shows readable boxes instead of raw bytes.
void PrintTo(const BoxShape& b, std::ostream* os) {
  *os << "{" << b.person << "/" << b.rel << " L" << b.level << " '" << b.link << "' "
      << (b.hasChildren ? "parent " : "") << (b.continued ? "cont " : "") << "x" << b.x << "}";
}

// 1 x 2 (rel 1) -> 3, 4, 5;  3 x 6 (rel 2) -> 7, 8;  4 x 9 (rel 3) has no children;
// 5 has no relationship.
class BoxFamily : public ::testing::Test {
 protected:
  void SetUp() override {
    // Person numbers start at 1 and the arrays at 0, hence n - 1. The sexes must agree with the
    // families below, where the husband is given before the wife.
    const char* sex = "MFMFMFMFM";
    const char* born[] = {"1900", "1901", "1930", "1932", "1934", "1931", "1960", "1962", "1929"};
    for (PersonNo n = 1; n <= 9; ++n) PutPerson(s, n, std::string(1, sex[n - 1]), "", "", born[n - 1]);
    PutFamily(s, 1, 1, 2, {3, 4, 5});
    PutFamily(s, 2, 3, 6, {7, 8});
    PutFamily(s, 3, 9, 4);
  }
  RecordStore s;
};

TEST_F(BoxFamily, BoxesAreGroupedAsSiblingsAndCentredOverTheirChildren) {
  const BoxList list = BuildBoxChart(s, 1, 99);
  EXPECT_FALSE(list.TooMany);
  EXPECT_EQ(list.LargestLevel, 3);
  // Boxes come parent first, then each child with its own descendants. 7 and 8 take units 0 and 2,
  // so 3 is centred at 1; 4 and 5 follow at 4 and 6. The root lies between its first and last
  // child: (1 + 6) / 2 = 3 in whole units. L, M and R mark the first, middle and last sibling.
  EXPECT_EQ(Shapes(list), (std::vector<BoxShape>{
                              {1, 1, 1, ' ', true, false, 3},
                              {3, 2, 2, 'L', true, false, 1},
                              {7, 0, 3, 'L', false, false, 0},
                              {8, 0, 3, 'R', false, false, 2},
                              {4, 3, 2, 'M', false, false, 4},
                              {5, 0, 2, 'R', false, false, 6},
                          }));
}

TEST_F(BoxFamily, TheNumberOfLevelsCutsTheChart) {
  // 0 levels gives the same chart as 1. The root's HasChildren is false here although it has
  // three, because the cut leaves none of them in the chart.
  for (int levels : {0, 1}) {
    SCOPED_TRACE(levels);
    EXPECT_EQ(Shapes(BuildBoxChart(s, 1, levels)),
              (std::vector<BoxShape>{{1, 1, 1, ' ', false, false, 0}}));
  }
  EXPECT_EQ(BuildBoxChart(s, 1, 2).Boxes.size(), 4u);
  EXPECT_EQ(Shapes(BuildBoxChart(s, 5, 3)), (std::vector<BoxShape>{{5, 0, 1, ' ', false, false, 0}}));
  // An unknown person gives an empty list.
  EXPECT_TRUE(BuildBoxChart(s, 99, 3).Boxes.empty());
}

// A person's relationships are listed newest first.
TEST(BoxChart, SecondRelationshipGivesASecondBoxAtTheSameLevel) {
  RecordStore s;
  for (PersonNo n = 1; n <= 5; ++n) PutPerson(s, n, n == 1 || n == 4 ? "M" : "F");
  PutFamily(s, 1, 1, 2, {4});
  PutFamily(s, 2, 1, 3, {5});
  const BoxList list = BuildBoxChart(s, 1, 3);
  // Relationship 2 comes first, and the box for relationship 1 is marked as continued. An only
  // child has link S and sits at its parent's unit.
  EXPECT_EQ(Shapes(list), (std::vector<BoxShape>{
                              {1, 2, 1, ' ', true, false, 0},
                              {5, 0, 2, 'S', false, false, 0},
                              {1, 1, 1, ' ', true, true, 2},
                              {4, 0, 2, 'S', false, false, 2},
                          }));
}

// Cousins who married: 5 (son of 3) and 6 (daughter of 4) are both grandchildren of 1,
// with a child 11 (rel 5). 6 was also married to 9, who married in, with a child 10
// (rel 4, after rel 5 in her list).
TEST(BoxChart, ACoupleOfDescendantsIsShownUnderBothAndTheLaterRelationshipsStillFollow) {
  RecordStore s;
  const char* sex = "MFMFMFFMMFM";
  for (PersonNo n = 1; n <= 11; ++n) PutPerson(s, n, std::string(1, sex[n - 1]));
  PutPerson(s, 3, "M", "", "", "1930");
  PutPerson(s, 4, "F", "", "", "1932");
  PutFamily(s, 1, 1, 2, {3, 4});
  PutFamily(s, 2, 3, 7, {5});
  PutFamily(s, 3, 8, 4, {6});
  PutFamily(s, 4, 9, 6, {10});
  PutFamily(s, 5, 5, 6, {11});  // first in 6's list
  const BoxList list = BuildBoxChart(s, 1, 99);
  std::vector<std::pair<PersonNo, RelNo>> order;
  for (const Box& b : list.Boxes) order.push_back({b.Person, b.Relationship});
  EXPECT_EQ(order, (std::vector<std::pair<PersonNo, RelNo>>{
                       {1, 1}, {3, 2}, {5, 5}, {11, 0}, {4, 3}, {6, 5}, {6, 4}, {10, 0}}));
  EXPECT_TRUE(list.ShownTwice(5));
  EXPECT_FALSE(list.ShownTwice(4));
  // Relationship 5 appears twice, but child 11 hangs only under the first box, that of 5. The
  // second box, that of 6, has no children, and the walk then goes on to 6's relationship 4 with
  // child 10.
  EXPECT_TRUE(list.Boxes[2].HasChildren);
  EXPECT_FALSE(list.Boxes[5].HasChildren);
  EXPECT_TRUE(list.Boxes[6].Continued);
  EXPECT_TRUE(list.Boxes[6].HasChildren);
}

TEST(BoxChart, AFamilyThatLoopsEnds) {
  RecordStore s;
  for (PersonNo n = 1; n <= 4; ++n) PutPerson(s, n, n % 2 ? "M" : "F");
  PutFamily(s, 1, 1, 2, {3});
  PutFamily(s, 2, 3, 4, {1});  // 1 is his own grandson
  const BoxList list = BuildBoxChart(s, 1, 99);
  // The walk goes 1, 3, 1 and stops, because relationship 1 is already in the list. The repeated
  // box is kept and marks the relationship as shown twice.
  ASSERT_EQ(list.Boxes.size(), 3u);
  EXPECT_EQ(list.Boxes[2].Person, 1);
  EXPECT_TRUE(list.ShownTwice(1));
}

TEST(BoxChart, MoreThanTheListHoldsIsRefusedWithoutWalkingOn) {
  RecordStore s;
  // A founder with 80 children, each with 80 children: 6481 boxes.
  PersonNo next = 1;
  RelNo rel = 1;
  PutPerson(s, next++, "M");
  std::vector<PersonNo> kids;
  for (int i = 0; i < 80; ++i) {
    PutPerson(s, next, "M");
    kids.push_back(next++);
  }
  // All 80 children are linked before any grandchild is created, so person numbers 2 to 81 are the
  // children and the grandchildren start at 82.
  PutRelationship(s, rel);
  LinkSpouse(s, 1, rel);
  for (PersonNo k : kids) LinkChild(s, k, rel);
  ++rel;
  for (PersonNo k : kids) {
    PutRelationship(s, rel);
    LinkSpouse(s, k, rel);
    for (int i = 0; i < 80; ++i) {
      PutPerson(s, next, "F");
      LinkChild(s, next++, rel);
    }
    ++rel;
  }
  BoxList list = BuildBoxChart(s, 1, 99);
  EXPECT_TRUE(list.TooMany);
  // The list stops growing exactly at the limit and still holds the boxes found so far, so TooMany
  // has to be checked and not the size. Two levels need just 1 + 80 = 81 boxes.
  EXPECT_EQ(list.Boxes.size(), MaxBoxes);
  EXPECT_LE(BuildBoxChart(s, 1, 2).Boxes.size(), 81u);
}

// At 100 dots per inch and 10 point, a width setting of 20 gives a box 200 wide, so the expected
// numbers can be worked out by hand.
BoxMetrics Metrics(int usableWidth, int usableHeight) {
  BoxMetrics m;
  m.DpiX = 100;
  m.FontSize = 10;
  m.LineHeight = 10;
  m.BoxWidthSetting = 20;
  m.UsableWidth = usableWidth;
  m.UsableHeight = usableHeight;
  return m;
}

TEST_F(BoxFamily, TheLayoutSizesBoxesAndMovesThemOffThePageEdges) {
  BoxList list = BuildBoxChart(s, 1, 99);
  // A box and its gap take 240, so 500 / 240 = 2 go across and a page holds 4 units. A row takes
  // 100, so 250 / 100 = 2 fit down. The root covers units 3 and 4 and moves to 4, the start of
  // page 2. The units run to 7, which makes two pages; three rows also need two.
  auto l = LayoutBoxes(list, Metrics(500, 250));
  ASSERT_TRUE(l);
  EXPECT_EQ(l->BoxWidth, 200);
  EXPECT_EQ(l->Gap, 40);
  EXPECT_EQ(l->HalfStep, 120);
  EXPECT_EQ(l->BoxHeight, 60);
  EXPECT_EQ(l->VGap, 40);
  EXPECT_EQ(l->RowStep, 100);
  EXPECT_EQ(l->Across, 2);
  EXPECT_EQ(l->RowsDown, 2);
  // The root at unit 3 would straddle the first page's right edge.
  EXPECT_EQ(list.Boxes[0].X, 4);
  EXPECT_TRUE(list.Boxes[0].Shifted);
  EXPECT_EQ(l->PagesWide, 2);
  EXPECT_EQ(l->PagesHigh, 2);
  // A later layout with room for the whole row moves it back.
  l = LayoutBoxes(list, Metrics(2000, 250));
  ASSERT_TRUE(l);
  EXPECT_EQ(list.Boxes[0].X, 3);
  EXPECT_EQ(l->PagesWide, 1);

  BoxMetrics full = Metrics(2000, 2000);
  full.FullBirth = true;
  full.ParentsOfSpouse = true;
  l = LayoutBoxes(list, full);
  ASSERT_TRUE(l);
  // Whole-number division: 200 / 7 is 28. The box grows from 6 to 16 lines of 10.
  EXPECT_EQ(l->Gap, 200 / 7);
  EXPECT_EQ(l->BoxHeight, 160);
}

TEST_F(BoxFamily, ALayoutWhoseBoxesDoNotFitIsRefused) {
  BoxList list = BuildBoxChart(s, 1, 99);
  EXPECT_FALSE(LayoutBoxes(list, Metrics(239, 250)));  // a box and its gap are 240 wide
  // One row with its gap needs 100, so 99 is one too few.
  EXPECT_FALSE(LayoutBoxes(list, Metrics(500, 99)));
  BoxMetrics noLines = Metrics(500, 250);
  noLines.LineHeight = 0;
  EXPECT_FALSE(LayoutBoxes(list, noLines));
  // Settings of 0 are taken as the smallest width, not as no width.
  BoxMetrics zero = Metrics(500, 250);
  zero.BoxWidthSetting = 0;
  ASSERT_TRUE(LayoutBoxes(list, zero));
  EXPECT_EQ(LayoutBoxes(list, zero)->BoxWidth, 100);
  EXPECT_EQ(ClampMinBoxFontSize(0), MinBoxFontFloor);
  EXPECT_EQ(ClampMinBoxFontSize(500), MinBoxFontCeiling);
  EXPECT_EQ(ClampBoxWidth(30000), MaxBoxWidth);
}

TEST(BoxChart, APageRangeEndsAtTheChartsLastPage) {
  struct Case {
    int first, last, total;
    int from, to;
    bool more;
  };
  // A span whose To is below From holds no page: 5 to 5 of 4 gives 5..4, and 0 to 0 of 1 gives
  // 1..0. More is true only where the range ends before the chart does.
  for (const Case& c : std::vector<Case>{
           {2, 9999, 4, 2, 4, false},
           {1, 1, 4, 1, 1, true},
           {4, 4, 4, 4, 4, false},
           {5, 5, 4, 5, 4, false},  // beyond the chart: nothing
           {0, 0, 1, 1, 0, false},
       }) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    const BoxPageSpan span = BoxPagesOf(c.first, c.last, c.total);
    EXPECT_EQ(span.From, c.from);
    EXPECT_EQ(span.To, c.to);
    EXPECT_EQ(span.More, c.more);
  }
}

struct Recorded : BoxPageOutput {
  struct Drawn {
    PersonNo person;
    int x, y;
    bool operator==(const Drawn&) const = default;
  };
  struct Line {
    int x1, y1, x2, y2;
    bool operator==(const Line&) const = default;
  };
  struct Mark {
    int x, y, page;
    bool endsAtX;
    bool operator==(const Mark&) const = default;
  };
  std::vector<Drawn> boxes;
  std::vector<Line> lines;
  std::vector<Mark> marks;
  void DrawBox(const Box& b, int x, int y) override { boxes.push_back({b.Person, x, y}); }
  void DrawLine(int x1, int y1, int x2, int y2) override { lines.push_back({x1, y1, x2, y2}); }
  void DrawPageMark(int x, int y, int page, bool endsAtX) override {
    marks.push_back({x, y, page, endsAtX});
  }
};

void PrintTo(const Recorded::Drawn& d, std::ostream* os) {
  *os << "box " << d.person << " at " << d.x << "," << d.y;
}
void PrintTo(const Recorded::Line& l, std::ostream* os) {
  *os << "line " << l.x1 << "," << l.y1 << " - " << l.x2 << "," << l.y2;
}
void PrintTo(const Recorded::Mark& m, std::ostream* os) {
  *os << "mark p. " << m.page << (m.endsAtX ? " ending at " : " at ") << m.x << "," << m.y;
}

TEST_F(BoxFamily, PagesRunRowBandByRowBandWithTheSiblingLinesThatCrossThem) {
  BoxList list = BuildBoxChart(s, 1, 99);
  const auto l = LayoutBoxes(list, Metrics(500, 250));
  ASSERT_TRUE(l);
  BoxPageGeometry g;
  g.PageWidth = 500;
  using D = Recorded::Drawn;
  using L = Recorded::Line;
  // Sibling lines run 20 - 40 / 2 = 0 above the row's top.
  Recorded p1, p2, p3, p4;
  DrawBoxPage(list, *l, 1, g, p1);
  EXPECT_EQ(p1.boxes, (std::vector<D>{{3, 140, 120}}));
  // 4's part of the children's line of 1 goes on to page 2: it ends at the edge with the
  // page's number; 3's children are on page 3, below.
  using M = Recorded::Mark;
  EXPECT_EQ(p1.lines, (std::vector<L>{{240, 100, 380, 100}, {260, 100, 500, 100}}));
  EXPECT_EQ(p1.marks, (std::vector<M>{{242, 182, 3, false}, {500, 102, 2, true}}));
  DrawBoxPage(list, *l, 2, g, p2);
  EXPECT_EQ(p2.boxes, (std::vector<D>{{1, 20, 20}, {4, 20, 120}, {5, 260, 120}}));
  // The group continued from the page to the left starts at the paper's edge; no line
  // above the top row.
  EXPECT_EQ(p2.lines, (std::vector<L>{{0, 100, 260, 100}, {140, 100, 361, 100}}));
  EXPECT_EQ(p2.marks, (std::vector<M>{{0, 102, 1, false}}));
  DrawBoxPage(list, *l, 3, g, p3);
  EXPECT_EQ(p3.boxes, (std::vector<D>{{7, 20, 20}, {8, 260, 20}}));
  EXPECT_EQ(p3.lines, (std::vector<L>{{120, 0, 260, 0}, {140, 0, 361, 0}}));
  // The children's line under their parent names the parent's page.
  EXPECT_EQ(p3.marks, (std::vector<M>{{242, 2, 1, false}}));
  DrawBoxPage(list, *l, 4, g, p4);
  EXPECT_TRUE(p4.boxes.empty());
  EXPECT_TRUE(p4.lines.empty());

  // With the heading the page's origin is the text area's; the preview's scroll moves it.
  g.OriginX = 100;
  g.OriginY = 150;
  g.ScrollY = 30;
  Recorded shifted;
  DrawBoxPage(list, *l, 3, g, shifted);
  EXPECT_EQ(shifted.boxes, (std::vector<D>{{7, 120, 140}, {8, 360, 140}}));
}

TEST(BoxChart, ASiblingLineCrossesAPageWithNoneOfItsBoxes) {
  RecordStore s;
  // 1 -> A (2), B (3); A -> five children.
  for (PersonNo n = 1; n <= 8; ++n) PutPerson(s, n, "M", "", "", std::to_string(1900 + n));
  PutFamily(s, 1, 1, 0, {2, 3});
  PutFamily(s, 2, 2, 0, {4, 5, 6, 7, 8});
  BoxList list = BuildBoxChart(s, 1, 99);
  const auto l = LayoutBoxes(list, Metrics(240, 1000));
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Across, 1);
  EXPECT_EQ(l->PagesWide, 6);
  BoxPageGeometry g;
  g.PageWidth = 240;
  Recorded page4;  // units 6 and 7: between A (4) and B (10)
  DrawBoxPage(list, *l, 4, g, page4);
  ASSERT_EQ(page4.boxes.size(), 1u);  // 6's box
  EXPECT_EQ(page4.boxes[0].person, 7);
  // B's part of the children's line of 1 runs across the whole page.
  EXPECT_NE(std::find(page4.lines.begin(), page4.lines.end(), Recorded::Line{0, 100, 240, 100}),
            page4.lines.end());
  // Both lines cut at both edges are marked with the pages on either side.
  EXPECT_EQ(page4.marks, (std::vector<Recorded::Mark>{
                             {0, 202, 3, false}, {240, 202, 5, true}, {0, 102, 3, false}, {240, 102, 5, true}}));
}

}  // namespace
}  // namespace norv::reports
