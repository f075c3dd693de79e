// The box chart through the run: the question before it is drawn, its refusals, its
// pages within the range and what a box shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/scripted_prompts.h"
#include "reports/box_chart.h"
#include "reports/report_dialog.h"
#include "reports/run.h"
#include "support/records_fixture.h"
#include "support/report_fixture.h"

namespace norv::reports {
namespace {

using Lines = std::vector<std::string>;
using platform::Answer;
using test::PutFamily;
using test::PutPerson;

bool Has(const Lines& lines, const std::string& s) {
  return std::find(lines.begin(), lines.end(), s) != lines.end();
}

// 1 x 2 (rel 1) -> 3, 4, 5;  3 x 6 (rel 2) -> 7, 8;  9 x 4 (rel 3);  5 single. On the
// fixed device a box is 200 wide and 120 high; between margins of 0.2 inch at the sides
// three go across and five rows down: the chart is two pages wide and one high.
struct ChartRun : test::ReportFixture {
  ChartRun() : ReportFixture(ReportKind::DescendantBoxChart, OutputTarget::Screen) {
    const char* sex = "MFMFMFMFM";
    const char* first[] = {"Adam", "Eve", "Bob", "Cara", "Dan", "Dora", "Ed", "Flo", "Gus"};
    for (PersonNo n = 1; n <= 9; ++n)
      PutPerson(s.store, n, std::string(1, sex[n - 1]), "Box", first[n - 1], std::to_string(1900 + n));
    PutFamily(s.store, 1, 1, 2, {3, 4, 5});
    PutFamily(s.store, 2, 3, 6, {7, 8});
    PutFamily(s.store, 3, 9, 4);
    s.CurrentPerson = 1;
    ctx.NrOfLevels = 3;
    ctx.Page.Left = ctx.Page.Right = 2;
    ctx.prompts = &prompts;
  }
  bool Run(int first = 1, int last = 9999) {
    device.canvas.calls.clear();
    SetPageRange(ctx, first, last);
    return Output_Report(ctx);
  }
  platform::ScriptedPrompts prompts;
};

TEST(BoxChartRun, AChartOnOnePageAsksNothing) {
  ChartRun f;
  f.ctx.NrOfLevels = 2;  // Adam and Eve with their three children: one row across
  ASSERT_TRUE(f.Run());   // an unscripted question would throw
  EXPECT_TRUE(f.prompts.messages.empty());
  EXPECT_FALSE(f.device.canvas.Only("rect").empty());
}

TEST(BoxChartRun, AsksOnceBeforeDrawingAndNoEndsIt) {
  ChartRun f;
  f.prompts.answers = {Answer::No};
  ASSERT_TRUE(f.Run());
  ASSERT_EQ(f.prompts.messages.size(), 1u);
  EXPECT_EQ(f.prompts.messages[0].Text, "Box Chart of 6 boxes\nis 2 pages wide and 1 page high\nContinue?");
  EXPECT_EQ(f.prompts.messages[0].Caption, "");
  EXPECT_EQ(f.prompts.messages[0].ButtonSet, platform::Buttons::YesNo);
  EXPECT_EQ(f.prompts.messages[0].IconKind, platform::Icon::Question);
  EXPECT_TRUE(f.device.canvas.Only("rect").empty());
  EXPECT_TRUE(f.ctx.ClosePreview);

  ChartRun yes;
  yes.prompts.answers = {Answer::Yes};
  ASSERT_TRUE(yes.Run(1, 1));
  EXPECT_FALSE(yes.ctx.ClosePreview);
  EXPECT_EQ(yes.device.canvas.Only("rect").size(), 5u);  // all but Dan's lie on page 1
  EXPECT_FALSE(yes.ctx.LastPageReached);
  // Repaints do not ask again; the boxes of the first run are kept.
  ASSERT_TRUE(yes.Run(2, 2));
  EXPECT_EQ(yes.prompts.messages.size(), 1u);
  EXPECT_EQ(yes.device.canvas.Only("rect").size(), 1u);
  EXPECT_TRUE(yes.ctx.LastPageReached);
  // A change of font asks again.
  yes.ctx.BoxChartConfirmPending = true;
  yes.prompts.answers = {Answer::Yes};
  ASSERT_TRUE(yes.Run(1, 1));
  EXPECT_EQ(yes.prompts.messages.size(), 2u);
}

TEST(BoxChartRun, PaintingNeverAsks) {
  ChartRun f;
  f.ctx.Painting = true;
  ASSERT_TRUE(f.Run(1, 1));
  EXPECT_TRUE(f.prompts.messages.empty());
  EXPECT_EQ(f.device.canvas.Only("rect").size(), 5u);
}

TEST(BoxChartRun, ThePagesOfTheRangeStopAtTheChartsLastPage) {
  struct Case {
    int first, last;
    int started;
    bool lastReached;
  };
  for (const Case& c : std::vector<Case>{{2, 9999, 1, true}, {1, 9999, 2, true}, {1, 1, 1, false},
                                         {5, 9999, 0, true}, {3, 3, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    ChartRun f;
    f.ctx.Target = OutputTarget::Printer;
    f.ctx.BoxChartConfirmPending = false;
    ASSERT_TRUE(f.Run(c.first, c.last));
    EXPECT_EQ(f.ctx.PagesStarted, c.started);
    EXPECT_EQ(f.ctx.LastPageReached, c.lastReached);
  }
}

TEST(BoxChartRun, ALineCutByThePagesEdgeStopsAtTheMarginWithTheNextPagesNumber) {
  ChartRun f;
  f.ctx.Target = OutputTarget::Printer;
  f.ctx.BoxChartConfirmPending = false;
  ASSERT_TRUE(f.Run());
  ASSERT_EQ(f.ctx.PagesStarted, 2);
  for (const std::string& line : f.device.canvas.Only("line ")) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "line %d %d %d %d", &x1, &y1, &x2, &y2), 4);
    EXPECT_GE(std::min(x1, x2), f.ctx.m.leftX) << line;
    EXPECT_LE(std::max(x1, x2), f.ctx.m.rightX) << line;
  }
  // The children's line of Adam and Eve runs on from page 1 to page 2.
  const Lines texts = f.device.canvas.Texts();
  EXPECT_TRUE(Has(texts, "p. 2"));
  EXPECT_TRUE(Has(texts, "p. 1"));
}

TEST(BoxChartRun, RefusesTooManyBoxesAndBoxesThatDoNotFit) {
  ChartRun f;
  // 5001 children of Dan.
  PutFamily(f.s.store, 4, 5, 0);
  for (PersonNo n = 10; n < 10 + 5001; ++n) {
    PutPerson(f.s.store, n, "F");
    LinkChild(f.s.store, n, 4);
  }
  ASSERT_TRUE(f.Run());
  ASSERT_EQ(f.prompts.messages.size(), 1u);
  EXPECT_EQ(f.prompts.messages[0].Text, "Too many Boxes, limited to 5000");
  EXPECT_EQ(f.prompts.messages[0].Caption, "Error");
  EXPECT_TRUE(f.ctx.ClosePreview);
  EXPECT_TRUE(f.device.canvas.Only("rect").empty());

  ChartRun wide;
  wide.ctx.Page.BoxWidth = 150;  // 15 inches at 10 point
  ASSERT_TRUE(wide.Run());
  ASSERT_EQ(wide.prompts.messages.size(), 1u);
  EXPECT_EQ(wide.prompts.messages[0].Text, BoxesDoNotFitText);
  EXPECT_TRUE(wide.ctx.ClosePreview);
}

TEST(BoxChartRun, BoxesShowPersonRelationshipAndPartner) {
  ChartRun f;
  f.ctx.BoxChartConfirmPending = false;
  ASSERT_TRUE(f.Run(1, 1));
  const Lines texts = f.device.canvas.Texts();
  // Adam's box: name, dates, the relationship line, Eve.
  for (const char* t : {"BOX Adam", "1901 -  ", " Married  ", "BOX Eve", "1902 -  "})
    EXPECT_TRUE(Has(texts, t)) << t;
  EXPECT_FALSE(Has(texts, "BOX Dan"));  // on page 2
  // Adam's box at units 3 and 4, inside the margins (0.2 inch at the left, 1 inch at the
  // top) below the room for a line above the top row: the frame and the stem down to the
  // children's line.
  EXPECT_TRUE(Has(f.device.canvas.calls, "rect 400 140 600 260"));
  EXPECT_TRUE(Has(f.device.canvas.calls, "line 500 260 500 301"));
}

TEST(BoxChartRun, ASecondRelationshipShowsThePersonAsContinued) {
  ChartRun f;
  f.ctx.BoxChartConfirmPending = false;
  PutPerson(f.s.store, 10, "F", "Box", "Hana", "1904");
  PutFamily(f.s.store, 4, 1, 10);
  f.ctx.NrOfLevels = 1;
  ASSERT_TRUE(f.Run());
  const Lines texts = f.device.canvas.Texts();
  EXPECT_TRUE(Has(texts, "<<<< <<<<"));
  EXPECT_TRUE(Has(texts, "BOX Hana"));
  EXPECT_EQ(f.device.canvas.Only("rect").size(), 2u);
}

TEST(BoxChartRun, ACoupleOfDescendantsIsStrokedInBothBoxes) {
  ChartRun f;
  f.ctx.BoxChartConfirmPending = false;
  // Ed (7) marries his cousin's ... Dan (5) marries his niece Flo (8).
  PutFamily(f.s.store, 4, 5, 8);
  f.ctx.NrOfLevels = 4;
  ASSERT_TRUE(f.Run());
  // The stroke runs from two characters left of a box's lower right corner up one line.
  int strokes = 0;
  for (const auto& c : f.device.canvas.Only("line ")) {
    int x1, y1, x2, y2;
    if (std::sscanf(c.c_str(), "line %d %d %d %d", &x1, &y1, &x2, &y2) == 4 && x2 - x1 == 20 &&
        y1 - y2 == 20)
      ++strokes;
  }
  EXPECT_EQ(strokes, 2);
}

TEST(BoxChartRun, APosterIsOnePageAsLargeAsTheChart) {
  ChartRun f;
  f.ctx.BoxChartConfirmPending = false;
  f.ctx.Options.Poster = true;
  ASSERT_TRUE(f.Run());
  EXPECT_EQ(f.ctx.PagesStarted, 1);
  EXPECT_EQ(f.device.canvas.Only("rect").size(), 6u);
  const PaperSize poster = f.ctx.Paper;
  EXPECT_EQ(poster, BoxChartPosterPaper(f.ctx));
  // Four box widths and their gaps across, three rows down, with room to spare.
  EXPECT_GE(poster.Width * 10, 4 * 240 * 10 / 100 + 4);
  EXPECT_GE(poster.Height * 10, 3 * 200 * 10 / 100);

  // On a printer's paper the chart keeps its pages.
  ChartRun printer;
  printer.ctx.BoxChartConfirmPending = false;
  printer.ctx.Options.Poster = true;
  printer.ctx.Target = OutputTarget::Printer;
  ASSERT_TRUE(printer.Run());
  EXPECT_EQ(printer.ctx.PagesStarted, 2);
  // A device of the poster's paper gets the one page.
  ChartRun pdf;
  pdf.ctx.BoxChartConfirmPending = false;
  pdf.ctx.Options.Poster = true;
  pdf.ctx.Target = OutputTarget::Printer;
  pdf.ctx.Paper = poster;
  pdf.device.pageWidth = poster.Width * 10;
  pdf.device.pageHeight = poster.Height * 10;
  ASSERT_TRUE(pdf.Run());
  EXPECT_EQ(pdf.ctx.PagesStarted, 1);
  EXPECT_EQ(pdf.device.canvas.Only("rect").size(), 6u);
}

// The dialog's PDF choice with the poster checked: a PDF of the poster's paper.
struct PosterTargets : ReportTargets {
  test::FixedDevice printer, screen;
  PaperSize pdfPaper{};
  PaperSize PrinterPaper() override { return PaperA4; }
  std::string PrinterProblem() override { return {}; }
  ReportDevice& Printer() override { return printer; }
  ReportDevice& Screen(PaperSize) override { return screen; }
  PaperSize PdfPaper() override { return PaperA4; }
  // The file device reports its rectangles when the dialog commits it.
  struct Pdf : test::FixedFileDevice {
    std::size_t* rects = nullptr;
    bool Commit() override {
      *rects = device.canvas.Only("rect").size();
      return FixedFileDevice::Commit();
    }
  };
  std::unique_ptr<FileReportDevice> Pdf(const std::string&, PaperSize paper, std::string&) override {
    pdfPaper = paper;
    auto d = std::make_unique<struct Pdf>();
    d->device.pageWidth = paper.Width * 10;
    d->device.pageHeight = paper.Height * 10;
    d->rects = &rects;
    return d;
  }
  std::size_t rects = 0;
};

TEST(BoxChartRun, TheDialogsPdfOfAPosterHasThePostersPaper) {
  ChartRun f;
  PosterTargets targets;
  ReportDialogModel dialog(f.ctx, f.prompts, targets, Reports());
  dialog.SetKind(ReportKind::DescendantBoxChart);
  dialog.FormShow();
  dialog.controls.Checks[0].Checked = true;  // "Poster"
  dialog.controls.Output = OutputChoice::Pdf;
  test::ScratchDir dir;
  f.prompts.saveResults.push_back((dir / "chart").string());
  f.prompts.answers = {Answer::Yes};
  EXPECT_EQ(dialog.OKBtnClick(), ReportDialogModel::Outcome::Close);
  EXPECT_GT(targets.pdfPaper.Width, PaperA4.Width);
  EXPECT_EQ(targets.rects, 6u);
  EXPECT_EQ(f.ctx.PagesStarted, 1);
}

}  // namespace
}  // namespace norv::reports
