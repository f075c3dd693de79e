#pragma once
// The Descendant Box Chart: one box per relationship of each descendant (or one for a
// person without any), children one row lower and centred under their parents. The
// chart is laid out once as a grid of half-box columns and generation rows, independent
// of the paper, then cut into pages band by band.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/store.h"
#include "core/types.h"
#include "reports/canvas.h"
#include "reports/context.h"

namespace norv::reports {

inline constexpr std::size_t MaxBoxes = 5000;
inline constexpr int MaxBoxLevels = 200;
// Settings read from the file are held to these, so that no size can be zero or absurd.
inline constexpr int MinBoxWidth = 10, MaxBoxWidth = 200;  // tenths of an inch at 10 point
inline constexpr int MinBoxFontFloor = 1, MinBoxFontCeiling = 72;
// Every box position carries this offset to the right and down, in device pixels.
inline constexpr int BoxOffset = 20;

struct Box {
  PersonNo Person = 0;
  RelNo Relationship = 0;  // 0 for a person without relationships
  int Level = 1;           // generation, 1 for the start person
  bool Continued = false;  // a later box of the same person: the name shows as "<<<<"
  bool HasChildren = false;
  int X = 0;               // column in half-box units; a box spans two
  char Link = ' ';         // among its sibling group: 'S' single, 'L', 'M', 'R'; blank at level 1
  bool Shifted = false;    // moved one unit right so as not to straddle a page edge
};

struct BoxList {
  std::vector<Box> Boxes;
  bool TooMany = false;  // more than MaxBoxes were made: the chart is refused
  int LargestLevel = 0;
  // Relationships shown in two boxes, once under each partner (both boxes get a stroke).
  std::vector<bool> Twice = std::vector<bool>(65536);

  bool ShownTwice(RelNo r) const { return Twice[r]; }
};

// BuildBoxes from the start person down to nrOfLevels generations (0 taken as 1, at most
// 99), then the leaves placed and the parents centred over their children. A
// relationship already drawn through the partner gets its second box and the person's
// further relationships follow as usual. Stops at once when there are too many boxes.
// Reads no record mark.
BoxList BuildBoxChart(const RecordStore& s, PersonNo start, int nrOfLevels);

// The settings that size a box, as read from the file; clamped here.
int ClampBoxWidth(int boxWidth);
int ClampMinBoxFontSize(int size);

struct BoxMetrics {
  int DpiX = 96;
  int FontSize = 10;  // points of the report font
  int LineHeight = 0;
  int BoxWidthSetting = 20;  // tenths of an inch at 10 point
  bool FullBirth = false;     // "Show Full Birth details"
  bool ParentsOfSpouse = false;
  int UsableWidth = 0;   // the area the boxes are cut into, device pixels
  int UsableHeight = 0;
};

struct BoxLayout {
  int BoxWidth = 0, Gap = 0, HalfStep = 0;
  int Rows = 0, BoxHeight = 0, VGap = 0, RowStep = 0;
  int Across = 0, RowsDown = 0;
  // Room above the top row for its sibling line, which runs half a vgap above the boxes.
  int TopPad = 0;
  int LargestX = 0;
  int PagesWide = 0, PagesHigh = 0;
  int Pages() const { return PagesWide * PagesHigh; }
};

// Sizes the boxes and the pages and moves boxes off the pages' right edges (undoing the
// moves of an earlier layout first). Nothing when not even one box fits across or down.
// With onePage the whole chart is one page, whatever the usable area (the poster).
std::optional<BoxLayout> LayoutBoxes(BoxList& boxes, const BoxMetrics& m, bool onePage = false);

// The size in device pixels of one page that holds the whole chart with these metrics.
struct PosterSize {
  int Width = 0;
  int Height = 0;
};
PosterSize PosterPageSize(const BoxList& boxes, const BoxMetrics& m);

// Which pages of a chart of `total` pages a page range draws: from..to (none when from
// > to); `more` when the chart goes on after `to`.
struct BoxPageSpan {
  int From = 1, To = 0;
  bool More = false;
};
BoxPageSpan BoxPagesOf(int firstPage, int lastPage, int total);

// Where a page's drawing goes on the device.
struct BoxPageGeometry {
  int PageWidth = 0;           // the width of the area the boxes are cut into: lines stop at it
  int OriginX = 0, OriginY = 0;  // the area's top-left corner (inside the margins)
  int ScrollX = 0, ScrollY = 0;  // the preview's scroll offsets
};

// What a page asks to have drawn: each box at its top-left corner, the sibling lines, and
// the marks where a line goes on to another page.
class BoxPageOutput {
 public:
  virtual ~BoxPageOutput() = default;
  virtual void DrawBox(const Box& box, int x, int y) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
  // The number of the page a line continues on, its text's top at y, starting at x or,
  // with endsAtX, ending there.
  virtual void DrawPageMark(int /*x*/, int /*y*/, int /*page*/, bool /*endsAtX*/) {}
};

// The text of such a mark.
std::string PageMarkText(int page);

// Draws the boxes of one page (1-based, row band by row band, left to right) and the
// parts of the sibling lines that cross it. A line cut at the page's left or right edge
// is marked there with the number of the page it goes on to; a parent in the bottom row
// whose children are on the page below, and the children's line on that page, are marked
// with each other's page.
void DrawBoxPage(const BoxList& boxes, const BoxLayout& layout, int page,
                 const BoxPageGeometry& g, BoxPageOutput& out);

// The outline of a box at (x, y), its corner stroke when shown twice, and its stems down
// to its children's line and up to its own.
void DrawBoxFrame(ReportCanvas& canvas, const BoxList& boxes, const Box& box,
                  const BoxLayout& layout, const BoxMetrics& m, int charWidth, int x, int y);

// The report routine. Its first run builds the boxes (and refuses a chart of too many);
// a run that is not painting asks the confirmation while it is pending; then the pages
// of the range are drawn, up to the chart's last page.
void BoxChart(ReportContext& ctx);

// The paper that holds the whole chart of the run's current person on one page, with the
// margins when the heading is printed: the poster's page. Measured with the run's
// device when it has one, else with the standard metrics at 96 pixels per inch.
PaperSize BoxChartPosterPaper(ReportContext& ctx);

// The texts of the refusals and the question.
inline constexpr const char* TooManyBoxesText = "Too many Boxes, limited to 5000";
inline constexpr const char* BoxesDoNotFitText =
    "The boxes do not fit on the page: make the box width, the font or the margins smaller";
std::string BoxChartQuestion(std::size_t boxes, int pagesWide, int pagesHigh);

}  // namespace norv::reports
