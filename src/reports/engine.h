#pragma once
// The report engine: the line flow with its page range, headings and footers, and the
// primitives every report draws with. Positions are device pixels; offsets are from the
// left edge of the text area (leftX).
#include <string>
#include <string_view>
#include <vector>

#include "reports/context.h"

namespace norv::reports {

// Prepares the run: connector template, position before page 1, the report font on the
// canvas, every metric, the preview's scroll ranges, an empty file line. Refuses the run
// (Failed, Stopped, with a message) when the margins and the font leave no room: a text
// width under one inch or not one line between the top and the bottom. Emit calls it
// when the run is not opened yet.
void OpenReport(ReportContext& ctx);
// Ends the run: writes the pending file line, ends a begun print job (checking it) and
// restores the cursor. Harmless when not opened. False when the device or file failed.
bool CloseReport(ReportContext& ctx);
// Begins a page inside the range: the print job or a new printer page, the preview's
// paper edge, the heading and footer (or only the page number). Called by Emit.
void StartPage(ReportContext& ctx);
// The bottom margin's line, in device pixels from the paper's top.
inline int BottomMarginY(const ReportContext& ctx) { return ctx.m.footerY + ctx.dpiY / 2; }

// True when the current page lies inside the page range.
bool PageInRange(const ReportContext& ctx);

// The one text primitive. Mode "L", "C", "R" starts a new line first; "l", "c", "r"
// writes on the current one. "L" at offset, "C" starting at the centre of the text area,
// "R" ending at offset.
void Emit(ReportContext& ctx, char mode, int offset, std::string_view text);
// Emit with the offset in inches.
void EmitAtInches(ReportContext& ctx, char mode, double inches, std::string_view text);
// Places the line at y inches below the heading line, then Emit at x inches.
void EmitAtPosition(ReportContext& ctx, char mode, double xInches, double yInches,
                    std::string_view text);
// The next line (a page break below the last line of a page); draws and writes nothing.
void NewLine(ReportContext& ctx);
// Forces a page break: the next output goes to the top of a new page.
void NewPage(ReportContext& ctx);
// A rule across the text area after a block (nothing for levels 0 and 1); a line of 64
// underscores in a text file.
void Rule(ReportContext& ctx, int level);
// A line between two points in inches from the top-left corner of the text area.
void DrawLineInches(ReportContext& ctx, double x1, double y1, double x2, double y2);
// Draws a + " " + b at the page position (x, y) within maxWidth: shrinking the font down
// to minFontSize when shrink is on, then cutting (1: the end of the text; 2: the end of a,
// then of b). Nothing within a width of 0 or less.
void FitText(ReportContext& ctx, bool shrink, int cutMode, int x, int y, std::string_view a,
             std::string_view b, int maxWidth, int minFontSize);

// The text as it fits width in the canvas's font: whole, or cut with "..." at its end
// (empty when not even the mark fits).
std::string CutToWidth(ReportCanvas& canvas, std::string_view text, int width);

// The width PrintWrapped wraps to, in device pixels.
int WrapWidth(const ReportContext& ctx);
// Breaks text into lines of at most width pixels in the canvas's current font: at its own
// line breaks, between words, and inside a word only when the word alone is too wide.
// Every line holds at least one character, so a narrow width can never loop.
std::vector<std::string> WrapText(ReportCanvas& canvas, std::string_view text, int width);
// Word-wraps text and prints each line that holds no "#" as TreeLine(indent + line); a
// "#" marks a private note line. Without privateLines every line is printed. A longer
// indent than the one blank narrows the wrap by what it adds.
void PrintWrapped(ReportContext& ctx, std::string_view text, bool privateLines = true,
                  std::string_view indent = " ");

// One report line: in the descendant and ancestor trees with the generation label
// column and the connectors, elsewhere Emit("L", 0, GenLabel + text).
void TreeLine(ReportContext& ctx, std::string_view text);
// True for the reports whose lines carry the generation column (descendant and ancestor
// tree).
bool HasTreeColumn(ReportKind k);

// Tree connectors, positions counted from 1. Setting a position beyond the end grows the
// list with blanks.
void SetConnector(ReportContext& ctx, std::size_t position, char code);
char ConnectorAt(const ReportContext& ctx, std::size_t position);
void SetConnectorsLength(ReportContext& ctx, std::size_t length);
// After a block's first line: every "Y" or "I" becomes "I", every other code a blank.
void ConvertConnectors(ReportContext& ctx);
// Blanks the first n characters of GenLabel.
void BlankGenLabel(ReportContext& ctx, std::size_t n);
// GenLabel = text cut to its capacity.
void SetGenLabel(ReportContext& ctx, std::string_view text);

// A long report's main loop: ResumeItem before it, once the run is opened, gives the item
// to begin at (0, or for a run of one page that the preparing run saw begin, the item
// being printed when the page began, with the engine's state as it was at that item's
// start); ItemStart at the start of every item, numbered from 0 in the order printed.
// The items must print the same whether the run began at the first or a later one; a
// report that counts across its items (a total at the end) passes its count before the
// item to ItemStart and gets it back from ResumeItem.
std::size_t ResumeItem(ReportContext& ctx, long* tally = nullptr);
void ItemStart(ReportContext& ctx, std::size_t item, long tally = 0);

// The items of a report that walks its data as it prints (a tree), numbered as they come:
// a run for a page laid out alone passes over the items before the page's first without
// printing them or touching the engine, and prints every item from there on. Made once
// the run is opened.
class ItemWalk {
 public:
  explicit ItemWalk(ReportContext& ctx) : ctx_(ctx), first_(ResumeItem(ctx)) {}
  // Whether the next item prints; ItemStart has then been called for it.
  bool Next() {
    const std::size_t item = next_++;
    if (item < first_) return false;
    ItemStart(ctx_, item);
    return true;
  }

 private:
  ReportContext& ctx_;
  std::size_t first_;
  std::size_t next_ = 0;
};

// Whether the report may ask the user something now (its find, a confirmation): on its
// first run only, and never while the preview paints a page.
bool MayAsk(const ReportContext& ctx);

// The footer's date of today, "dd mmm yyyy".
std::string FooterDate(const Session& s);

}  // namespace norv::reports
