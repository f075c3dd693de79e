// The engine's line flow, page range, heading and footer, primitives and refusals, on the
// fixed-metrics device (see support/report_fixture.h for the geometry).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reports/engine.h"
#include "reports/run.h"
#include "support/report_fixture.h"

namespace norv::reports {
namespace {

using test::ReportFixture;
using Calls = std::vector<std::string>;

TEST(ReportEngine, MetricsOfTheDefaultPage) {
  ReportFixture f;
  OpenReport(f.ctx);
  const ReportMetrics& m = f.ctx.m;
  EXPECT_EQ(m.lineHeight, 20);
  EXPECT_EQ(m.charWidth, 10);
  EXPECT_EQ(m.pageWidth, 820);
  EXPECT_EQ(m.pageHeight, 1160);
  EXPECT_EQ(m.headingY, 100);
  EXPECT_EQ(m.topY, 150);
  EXPECT_EQ(m.leftX, 100);
  EXPECT_EQ(m.rightX, 760);
  EXPECT_EQ(m.textWidth, 660);
  EXPECT_EQ(m.footerY, 1110);  // Bottom 0: half an inch above the paper's edge
  EXPECT_EQ(m.bottomY, 1090);
  EXPECT_EQ(m.genIndentPx, 80);  // GenIndent 8 at 10 points: 0.8 inch
  EXPECT_EQ(m.stemOffset, 40);
  EXPECT_EQ(m.armLength, 80 - 1 - 40 - 4);
  // The widest event label is "Sealed to Parents" (17 characters).
  EXPECT_EQ(m.LabelColumnWidth, 170);
  EXPECT_FALSE(f.ctx.Failed);
}

TEST(ReportEngine, FirstPageHasHeadingAndFooter) {
  ReportFixture f;
  Emit(f.ctx, 'L', 0, "a");
  Calls expected = {"font Arial 10",
                    "brush 128 128 128",
                    "line 820 0 820 1160",
                    "line 820 1160 0 1160",
                    "line 821 0 821 1161",
                    "line 821 1161 0 1161",
                    "brush 255 255 255",
                    "font Arial 13 B",
                    "text 100 100 |Title|",
                    "text 708 100 |Norv|",
                    "line 100 139 760 139",
                    "font Arial 9 B",
                    "line 100 1137 760 1137",
                    "text 100 1146 |05 Mar 1997|",
                    "text 430 1146 |1|",
                    "font Arial 10",
                    "text 100 150 |a|"};
  EXPECT_EQ(f.Take(), expected);
}

TEST(ReportEngine, ModesPlaceTextAndScrollShiftsIt) {
  ReportFixture f;
  f.ctx.PrintHeading = false;
  f.ctx.ScrollX = 30;
  f.ctx.ScrollY = 50;
  Emit(f.ctx, 'L', 20, "left");
  Emit(f.ctx, 'c', 0, "mid");    // starts at the centre, not centred on itself
  Emit(f.ctx, 'r', 600, "end");  // ends at the offset
  Emit(f.ctx, 'C', 0, "next");
  EXPECT_EQ(f.device.canvas.Only("text"),
            (Calls{"text 720 1090 |1|",  // page number: ends half a character left of the edge
                   "text 90 100 |left|", "text 400 100 |mid|", "text 640 100 |end|",
                   "text 400 120 |next|"}));
}

TEST(ReportEngine, PageNumberWithoutHeadingLeavesTheLineWhereItWas) {
  ReportFixture f;
  f.ctx.PrintHeading = false;
  EmitAtPosition(f.ctx, 'l', 1.0, 2.0, "placed");
  // The page begins with its number at the bottom right, ending at the right margin and
  // resting on the bottom one; the text stays at 2 inches below the top margin.
  EXPECT_EQ(f.device.canvas.Only("text"),
            (Calls{"text 750 1140 |1|", "text 200 300 |placed|"}));
}

// Lines numbered from 1; 48 fit on a page.
void EmitLines(ReportContext& ctx, int count) {
  for (int i = 1; i <= count && !ctx.Stopped; ++i) Emit(ctx, 'L', 0, "line " + std::to_string(i));
}

TEST(ReportEngine, PageBreakAfterTheLastLineThatFits) {
  ReportFixture f;
  f.ctx.PrintHeading = false;
  SetPageRange(f.ctx, 1, 2);
  EmitLines(f.ctx, 49);
  auto texts = f.device.canvas.Only("text");
  // page 1: its number and 48 lines, the 48th at 1090; page 2: its number and line 49.
  ASSERT_EQ(texts.size(), 51u);
  EXPECT_EQ(texts[48], "text 100 1090 |line 48|");
  EXPECT_EQ(texts[49], "text 750 1140 |2|");
  EXPECT_EQ(texts[50], "text 100 150 |line 49|");
  EXPECT_TRUE(f.ctx.LastPageReached);
  EXPECT_EQ(f.ctx.PagesStarted, 2);
}

TEST(ReportEngine, PageRangeDrawsOnlyItsPages) {
  ReportFixture f;
  SetPageRange(f.ctx, 2, 2);
  EmitLines(f.ctx, 48 * 3);
  auto texts = f.device.canvas.Texts();
  // Nothing of page 1; page 2 with its heading, footer and lines 49 to 96; page 3 not.
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], "Title");
  EXPECT_EQ(texts[3], "2");
  EXPECT_EQ(texts[4], "line 49");
  EXPECT_EQ(texts.back(), "line 96");
  EXPECT_EQ(f.ctx.PagesStarted, 1);
  EXPECT_TRUE(f.ctx.Stopped);
  EXPECT_FALSE(f.ctx.LastPageReached);  // the preview's ">" stays effective
}

// Texts too wide for their line wrap on the pages before the range as on a drawn page:
// page 2 of a run of pages 2 to 2 is page 2 of a run from page 1.
TEST(ReportEngine, APageBeforeTheRangeWrapsAsADrawnPage) {
  auto run = [](int first) {
    ReportFixture f;
    SetPageRange(f.ctx, first, 2);
    for (int i = 1; i <= 60; ++i) {
      std::string text = "line " + std::to_string(i);
      if (i % 4 == 0) text += " and many words more that cannot stand on one line of the page";
      Emit(f.ctx, 'L', 200, text);
    }
    auto texts = f.device.canvas.Only("text");
    // From the heading of page 2 on.
    const auto title = std::find(texts.rbegin(), texts.rend(), "text 100 100 |Title|");
    return Calls(title.base() - 1, texts.end());
  };
  const Calls alone = run(2), fromPageOne = run(1);
  ASSERT_GT(alone.size(), 5u);
  EXPECT_EQ(alone, fromPageOne);
}

TEST(ReportEngine, RangeBeyondTheReportDrawsNothingAndSaysSo) {
  ReportFixture f(ReportKind::CurrentPerson, OutputTarget::Printer);
  SetPageRange(f.ctx, 5, 6);
  EmitLines(f.ctx, 60);
  CloseReport(f.ctx);
  EXPECT_TRUE(f.device.canvas.calls.size() == 1);  // only the font
  EXPECT_EQ(RangeMessage(f.ctx), "Nothing to print in pages 5 to 6");

  ReportFixture cut(ReportKind::CurrentPerson, OutputTarget::Printer);
  SetPageRange(cut.ctx, 1, 1);
  EmitLines(cut.ctx, 60);
  CloseReport(cut.ctx);
  EXPECT_EQ(RangeMessage(cut.ctx), "The report goes on after page 1: only pages 1 to 1 were printed");
}

TEST(ReportEngine, PageRangeIsMendedWhenSet) {
  struct Case { int first, last, wantFirst, wantLast; };
  for (Case c : {Case{0, 0, 1, 1}, Case{-3, 2, 1, 2}, Case{4, 2, 4, 4}, Case{2, 9999, 2, 9999}}) {
    ReportContext ctx;
    SetPageRange(ctx, c.first, c.last);
    EXPECT_EQ(ctx.FirstPage, c.wantFirst) << c.first << "-" << c.last;
    EXPECT_EQ(ctx.LastPage, c.wantLast) << c.first << "-" << c.last;
  }
}

TEST(ReportEngine, NewLineMovesWithoutDrawing) {
  ReportFixture f;
  f.ctx.PrintHeading = false;
  Emit(f.ctx, 'L', 0, "a");
  NewLine(f.ctx);
  Emit(f.ctx, 'L', 0, "b");
  EXPECT_EQ(f.device.canvas.Only("text").back(), "text 100 190 |b|");
}

TEST(ReportEngine, PrinterJobBeginsOnceAndEnds) {
  ReportFixture f(ReportKind::CurrentPerson, OutputTarget::Printer);
  f.ctx.PrintHeading = false;
  EmitLines(f.ctx, 49);
  EXPECT_TRUE(CloseReport(f.ctx));
  Calls jobs;
  for (const auto& c : f.device.canvas.calls)
    if (c == "begin" || c == "newpage" || c == "end") jobs.push_back(c);
  EXPECT_EQ(jobs, (Calls{"begin", "newpage", "end"}));
  // The printer gets no paper edge.
  EXPECT_TRUE(f.device.canvas.Only("brush").empty());
}

TEST(ReportEngine, PrinterFailuresEndTheRunWithAMessage) {
  struct Case { bool begin, newPage, end; const char* message; };
  for (Case c : {Case{true, false, false, "The printer could not begin page 1"},
                 Case{false, true, false, "The printer could not begin page 2"},
                 Case{false, false, true, "The printer could not finish the document"}}) {
    ReportFixture f(ReportKind::CurrentPerson, OutputTarget::Printer);
    f.device.failBegin = c.begin;
    f.device.failNewPage = c.newPage;
    f.device.failEnd = c.end;
    EmitLines(f.ctx, 100);
    EXPECT_FALSE(CloseReport(f.ctx));
    EXPECT_TRUE(f.ctx.Failed);
    EXPECT_EQ(f.ctx.FailureMessage, c.message);
    // Nothing is drawn after the failure.
    if (c.begin) {
      EXPECT_TRUE(f.device.canvas.Only("text").empty());
    }
  }
}

TEST(ReportEngine, PrinterWithoutResolution) {
  ReportFixture f(ReportKind::CurrentPerson, OutputTarget::Printer);
  f.device.dpiX = 0;
  EXPECT_EQ(PaperFromDevice(f.device, PaperLetter), PaperLetter);
  Emit(f.ctx, 'L', 0, "x");
  EXPECT_TRUE(f.ctx.Failed);
  EXPECT_EQ(f.ctx.FailureMessage, "No printer installed");
  EXPECT_TRUE(f.device.canvas.Only("text").empty());
}

TEST(ReportEngine, PageWithoutRoomIsRefused) {
  struct Case { int left, right, top, bottom, fontSize; bool refused; };
  for (Case c : {Case{40, 33, 10, 0, 10, true},     // 0.9 inch across
                 Case{40, 32, 10, 0, 10, false},    // exactly one inch
                 Case{10, 6, 60, 50, 10, true},     // no line between top and bottom
                 Case{10, 6, 10, 0, 600, true},     // a font taller than the page
                 Case{900, 900, 10, 0, 10, true}}) {  // margins clamped to the paper
    ReportFixture f;
    f.s.options.Left = c.left;
    f.s.options.Right = c.right;
    f.s.options.Top = c.top;
    f.s.options.Bottom = c.bottom;
    f.ctx.ReportFont.Size = c.fontSize;
    PrepareRun(f.ctx, PaperA4);
    EmitLines(f.ctx, 200);
    EXPECT_EQ(f.ctx.Failed, c.refused) << c.left << " " << c.right << " " << c.top;
    if (c.refused) {
      EXPECT_TRUE(f.device.canvas.Only("text").empty());
      EXPECT_NE(f.ctx.FailureMessage.find("no room"), std::string::npos);
    }
  }
}

TEST(ReportEngine, SettingsAreClampedWhenRead) {
  Options o;
  o.Left = -5;
  o.Right = 5000;
  o.GenIndent = 1000;
  o.BoxWidth = 3;
  o.MinBoxFontSize = 0;
  PageSettings p = PageSettingsFrom(o, PaperA4);
  EXPECT_EQ(p.Left, 0);
  EXPECT_EQ(p.Right, 82);
  EXPECT_EQ(p.GenIndent, 100);
  EXPECT_EQ(p.BoxWidth, 10);
  EXPECT_EQ(p.MinBoxFontSize, 1);
  o.BoxWidth = 900;
  o.MinBoxFontSize = 500;
  o.GenIndent = -2;
  p = PageSettingsFrom(o, PaperA4);
  EXPECT_EQ(p.BoxWidth, 200);
  EXPECT_EQ(p.MinBoxFontSize, 72);
  EXPECT_EQ(p.GenIndent, 0);
  // A huge font and indent do not overflow the indent's product.
  ReportFixture f;
  f.s.options.GenIndent = 100;
  PrepareRun(f.ctx, PaperA4);
  f.device.dpiX = f.device.dpiY = 100000;
  f.ctx.ReportFont.Size = 1000;
  OpenReport(f.ctx);
  EXPECT_GT(f.ctx.m.genIndentPx, 0);
}

TEST(ReportEngine, RuleAndLines) {
  ReportFixture f;
  f.ctx.PrintHeading = false;
  Rule(f.ctx, 1);  // nothing at levels 0 and 1, not even before the first page
  Emit(f.ctx, 'L', 0, "a");
  Rule(f.ctx, 1);
  Rule(f.ctx, 3);
  DrawLineInches(f.ctx, 0.5, 0.25, 1.004, 1.006);
  EXPECT_EQ(f.device.canvas.Only("line").size(), 6u);  // 4 of the paper edge
  EXPECT_EQ(f.device.canvas.Only("line")[4], "line 100 180 760 180");
  EXPECT_EQ(f.device.canvas.Only("line")[5], "line 150 175 200 251");
}

TEST(ReportEngine, RuleAfterAPageBreakLandsOnTheNewPage) {
  ReportFixture f;
  f.ctx.PrintHeading = false;
  SetPageRange(f.ctx, 2, 2);
  EmitLines(f.ctx, 48);  // page 1 full
  NewLine(f.ctx);        // page 2 pending
  f.Take();
  Rule(f.ctx, 3);
  DrawLineInches(f.ctx, 0, 0, 1, 0);
  Calls calls = f.Take();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0], "brush 128 128 128");  // page 2 began first
  ASSERT_EQ(calls.size(), 9u);
  EXPECT_EQ(calls[6], "text 750 1140 |2|");
  EXPECT_EQ(calls[7], "line 100 180 760 180");
  EXPECT_EQ(calls[8], "line 100 150 200 150");
}

TEST(ReportEngine, TextFileLinesAndRange) {
  ReportFixture f(ReportKind::CurrentPerson, OutputTarget::File);
  test::MemorySink sink;
  f.ctx.fileSink = &sink;
  SetPageRange(f.ctx, 2, 9999);
  EmitLines(f.ctx, 48);  // page 1: left out
  Emit(f.ctx, 'L', 0, "a");
  Emit(f.ctx, 'r', 500, "b");  // positions mean nothing in a file, but words stay apart
  Emit(f.ctx, 'l', 600, " c");
  NewLine(f.ctx);              // no empty line
  Emit(f.ctx, 'C', 0, "d");
  // A NewLine ends no line of a text file: texts placed after it in the same-line modes
  // join the line before (a story's child lines stay on the line that introduces them).
  NewLine(f.ctx);
  Emit(f.ctx, 'r', 100, "ii");
  NewLine(f.ctx);
  NewLine(f.ctx);
  Emit(f.ctx, 'l', 100, "iii");
  Rule(f.ctx, 2);
  // A line has no fixed capacity: pieces beyond 255 characters stay.
  for (int i = 0; i < 3; ++i) Emit(f.ctx, i == 0 ? 'L' : 'l', 0, std::string(200, 'x'));
  CloseReport(f.ctx);
  const std::string x(200, 'x');
  EXPECT_EQ(sink.lines, (Calls{"a b c", "d ii iii", std::string(64, '_'),
                               x + " " + x + " " + x}));
  EXPECT_TRUE(f.device.canvas.Only("text").empty());  // no heading, no page number
}

TEST(ReportEngine, TextFileWriteFailureStopsTheRun) {
  ReportFixture f(ReportKind::CurrentPerson, OutputTarget::File);
  test::MemorySink sink;
  sink.failAfter = 2;
  f.ctx.fileSink = &sink;
  EmitLines(f.ctx, 10);
  EXPECT_FALSE(CloseReport(f.ctx));
  EXPECT_TRUE(f.ctx.Failed);
  EXPECT_EQ(f.ctx.FailureMessage, "disk full");
  EXPECT_EQ(sink.lines.size(), 2u);
}

TEST(ReportEngine, EmitAtInchesRounds) {
  ReportFixture f;
  f.ctx.PrintHeading = false;
  EmitAtInches(f.ctx, 'L', 3.9, "a");
  EmitAtInches(f.ctx, 'l', 0.006, "b");
  EmitAtPosition(f.ctx, 'L', 0.5, 1.0, "c");  // one line below the position
  auto t = f.device.canvas.Only("text");
  EXPECT_EQ(t[1], "text 490 150 |a|");
  EXPECT_EQ(t[2], "text 101 150 |b|");
  EXPECT_EQ(t[3], "text 150 220 |c|");
}

TEST(ReportEngine, FitText) {
  struct Case {
    bool shrink;
    int cut, width, minSize;
    const char* a;
    const char* b;
    const char* drawn;   // nullptr: nothing
    const char* font;    // the font while drawing, nullptr when unchanged
  };
  const Case cases[] = {
      {false, 1, 100, 6, "ab", "cd", "ab cd", nullptr},        // fits
      {false, 1, 30, 6, "ab", "cd", "ab ", nullptr},           // end cut
      {false, 2, 40, 6, "abcd", "ef", "a ef", nullptr},         // a cut first, to one letter
      {false, 2, 20, 6, "abcd", "ef", "a ", nullptr},           // then b; nothing more to cut
      {true, 0, 40, 6, "ab", "cd", "ab cd", "font Arial 8"},    // shrunk until it fits
      {true, 1, 25, 6, "ab", "cd", "ab c", "font Arial 6"},     // shrunk to the minimum, then cut
      {true, 1, 4, 0, "ab", "cd", "ab c", "font Arial 1"},      // a minimum below 1 is 1
      {false, 1, 0, 6, "ab", "cd", nullptr, nullptr},           // no width: nothing
      {false, 1, -5, 6, "ab", "cd", nullptr, nullptr},
      {false, 1, 5, 6, "ab", "cd", "", nullptr},                // cut to nothing, then stops
  };
  for (const Case& c : cases) {
    ReportFixture f;
    f.ctx.PrintHeading = false;
    Emit(f.ctx, 'L', 0, "");
    f.Take();
    FitText(f.ctx, c.shrink, c.cut, 7, 9, c.a, c.b, c.width, c.minSize);
    Calls calls = f.Take();
    Calls texts;
    for (const auto& s : calls)
      if (s.starts_with("text")) texts.push_back(s);
    if (!c.drawn) {
      EXPECT_TRUE(texts.empty()) << c.width;
      continue;
    }
    ASSERT_EQ(texts.size(), 1u) << c.width;
    EXPECT_EQ(texts[0], "text 7 9 |" + std::string(c.drawn) + "|") << c.width;
    if (c.font) {
      // The last font set before the text is the shrunk one; the size is restored after.
      auto text = std::find(calls.begin(), calls.end(), texts[0]);
      EXPECT_EQ(*(text - 1), c.font);
      EXPECT_EQ(calls.back(), "font Arial 10");
    }
  }
}

TEST(ReportEngine, CancelEndsTheRun) {
  struct Cancelling : ReportHost {
    int lines = 0;
    bool CancelRequested() override { return ++lines > 3; }
  } host;
  ReportFixture f;
  f.ctx.host = &host;
  EmitLines(f.ctx, 10);
  EXPECT_TRUE(f.ctx.Cancelled);
  EXPECT_TRUE(f.ctx.Stopped);
}

}  // namespace
}  // namespace norv::reports
