// The report dialog's and the preview's models over a registry of small test reports
// and a fixed-metrics device: what the dialog shows per report and keeps, what OK runs,
// and the preview's page turning, printing and its rule that painting never asks.
#include "reports/report_dialog.h"

#include <gtest/gtest.h>

#include "platform/scripted_prompts.h"
#include "reports/engine.h"
#include "reports/print_preview.h"
#include "storage/session.h"
#include "support/fixed_canvas.h"
#include "support/records_fixture.h"
#include "support/test_support.h"

namespace norv::reports {
namespace {

// 48 lines fit a page of the fixed device, so 100 lines make three pages.
int gLines = 100;
// SetUp zeroes this before each test, since a global outlives the test that changed it.
int gQuestions = 0;
// SetUp does not reset this one: a test that reads it must zero it right before the run it wants
// to measure.
int gItemsPrinted = 0;
// Lines as the items of a long report's main loop, counted as they are printed.
void Items(ReportContext& ctx) {
  // Unlike Lines below, this report opens itself and marks its items, which is what lets a run
  // begin in the middle.
  OpenReport(ctx);
  // Starts at the index ResumeItem gives instead of 0, so a run for a late page can skip the items
  // before it. ctx.Stopped is looked at before each item, so the loop ends once the run has what
  // it needs.
  for (std::size_t i = ResumeItem(ctx); i < static_cast<std::size_t>(gLines) && !ctx.Stopped; ++i) {
    ItemStart(ctx, i);
    ++gItemsPrinted;
    Emit(ctx, 'L', 0, "line " + std::to_string(i + 1));
  }
}
void Lines(ReportContext& ctx) {
  for (int i = 1; i <= gLines && !ctx.Stopped; ++i) Emit(ctx, 'L', 0, "line " + std::to_string(i));
}
// Asks once, on its first run, as the selection reports and the box chart do.
void Asking(ReportContext& ctx) {
  // Either flag brings the question up, and both are cleared after it. Later runs over the same
  // context then stay silent until one of the flags is set again.
  if (ctx.FirstRun || ctx.BoxChartConfirmPending) {
    ++gQuestions;
    ctx.prompts->Message("Continue?", "Confirm", platform::Buttons::Ok, platform::Icon::Question);
    ctx.FirstRun = false;
    ctx.BoxChartConfirmPending = false;
  }
  Lines(ctx);
}

const ReportRegistry& TestReports() {
  // Built on the first call and kept until the program ends, so the models may hold on to the
  // reference.
  static const ReportRegistry r = [] {
    ReportRegistry reg;
    // All kinds get the plain report first. The two registrations after the loop count on a later
    // Register taking the place of the earlier one for the same kind.
    for (int k = 1; k <= ReportKindCount; ++k) reg.Register(static_cast<ReportKind>(k), &Lines);
    reg.Register(ReportKind::DescendantBoxChart, &Asking);
    reg.Register(ReportKind::DescendantStory, &Items);
    return reg;
  }();
  return r;
}

// Tests set paper, problem, pdfPaper and pdfDiskFull before pressing OK, and read printerJobs,
// pdfMadeOn and the devices' recorded calls afterwards.
struct FakeTargets : ReportTargets {
  PaperSize paper = PaperA4;
  std::string problem;
  test::FixedDevice printer, screen;
  int printerJobs = 0;
  PaperSize PrinterPaper() override { return paper; }
  std::string PrinterProblem() override { return problem; }
  ReportDevice& Printer() override {
    // Counts requests for the printer, not pages, so zero proves that a run was turned away before
    // it reached for the device.
    ++printerJobs;
    return printer;
  }
  ReportDevice& Screen(PaperSize) override { return screen; }
  PaperSize pdfPaper = PaperA4;
  bool pdfDiskFull = false;
  PaperSize pdfMadeOn{};
  PaperSize PdfPaper() override { return pdfPaper; }
  std::unique_ptr<FileReportDevice> Pdf(const std::string&, PaperSize p, std::string&) override {
    // Keeps the size the caller asked for, so a test can tell which of the two paper sizes was
    // used.
    pdfMadeOn = p;
    auto d = std::make_unique<test::FixedFileDevice>();
    // The flag is copied when the device is made; changing pdfDiskFull later does not affect a
    // device already handed out.
    d->device.failEnd = pdfDiskFull;
    return d;
  }
};

struct ReportDialogTest : ::testing::Test {
  Session s;
  ReportContext ctx;
  platform::ScriptedPrompts prompts;
  FakeTargets targets;
  // Declared last because members are built in order and the dialog is given the context, prompts
  // and targets above it. It is also destroyed before them.
  ReportDialogModel dialog{ctx, prompts, targets, TestReports()};

  void SetUp() override {
    gLines = 100;
    gQuestions = 0;
    test::PutPerson(s.store, 1, "M", "SMITH", "JOHN", "1900 312");
    test::PutPerson(s.store, 2, "F", "JONES", "MARY");
    test::PutPerson(s.store, 3, "M", "SMITH", "PAUL");
    s.CurrentPerson = 1;
    // The page these tests count lines on (48 a page on A4), whatever the defaults.
    s.options.Left = 10;
    s.options.Right = 6;
    s.options.Top = 10;
    s.options.Bottom = 0;
    // The array is indexed by the kind's own number, from 1, so the number in a title tells which
    // report it belongs to: "Title 6" can only come from kind 6.
    for (int k = 1; k <= ReportKindCount; ++k) s.language.ReportTitles[static_cast<std::size_t>(k)] = "Title " + std::to_string(k);
    ctx.session = &s;
    ctx.prompts = &prompts;
  }
  void Show(ReportKind k) {
    // The kind has to be set before FormShow, which fills the controls according to it.
    dialog.SetKind(k);
    dialog.FormShow();
  }
  std::vector<std::string> Levels() const { return dialog.controls.Levels; }
  int Drawn(const test::FixedDevice& d) const { return static_cast<int>(d.canvas.Only("text").size()); }
};

TEST_F(ReportDialogTest, EachReportShowsItsOwnControlsAndDefaults) {
  Show(ReportKind::CurrentPerson);
  // A reference, not a copy: it shows the controls as they stand after each later Show.
  const auto& c = dialog.controls;
  EXPECT_TRUE(c.LevelListVisible);
  EXPECT_EQ(Levels(), (std::vector<std::string>{"1 - Brief", "2 - Medium", "3 - Full", "4 - Complete",
                                                 "5 - Address"}));
  // The index counts from 0, so 3 is the entry "4 - Complete".
  EXPECT_EQ(c.LevelIndex, 3);
  EXPECT_FALSE(c.NrOfLevelsVisible);
  EXPECT_EQ(c.Title, "Title 1 - SMITH JOHN");
  EXPECT_EQ(c.FirstPage, "1");
  EXPECT_EQ(c.LastPage, "9999");
  EXPECT_EQ(c.Output, OutputChoice::Preview);

  Show(ReportKind::SelectedMarriages);
  EXPECT_EQ(Levels(), std::vector<std::string>{"1 - Brief"});
  // The list now has a single entry, so the index 3 left by the report before must not survive.
  EXPECT_EQ(c.LevelIndex, 0);
  EXPECT_EQ(c.Title, "Title 6");

  Show(ReportKind::DescendantTree);
  EXPECT_TRUE(c.NrOfLevelsVisible);
  EXPECT_EQ(c.NrOfLevels, "99");
  EXPECT_FALSE(c.LevelListVisible);
  EXPECT_TRUE(c.Checks[0].Visible);
  EXPECT_EQ(c.Checks[0].Caption, "Find Start points");
  EXPECT_FALSE(c.Checks[0].Checked);
  EXPECT_FALSE(c.Checks[1].Visible);

  Show(ReportKind::DescendantStory);
  for (const auto& box : c.Checks) EXPECT_TRUE(box.Visible && box.Checked) << box.Caption;

  Show(ReportKind::DescendantBoxChart);
  EXPECT_FALSE(c.PrintToFileEnabled);
  EXPECT_EQ(c.NrOfLevels, "3");
  EXPECT_EQ(c.Checks[1].Caption, "Show Full Birth details");
  EXPECT_EQ(c.Checks[2].Caption, "Show Parents of Spouse");

  Show(ReportKind::FamilyGroup);
  // The box chart just before switched this off. Showing another kind has to switch it on again,
  // not merely leave it as it was.
  EXPECT_TRUE(c.PrintToFileEnabled);
  EXPECT_EQ(c.NrOfLevels, "4");
  EXPECT_EQ(c.LevelIndex, 3);
}

TEST_F(ReportDialogTest, TheSameReportAgainKeepsItsChoicesUntilReset) {
  Show(ReportKind::DescendantTree);
  dialog.controls.NrOfLevels = "5";
  dialog.controls.Checks[0].Checked = true;
  dialog.controls.FirstPage = "2";
  dialog.controls.Output = OutputChoice::Print;
  // The same kind a second time: FormShow must leave the edited controls alone. Only a change of
  // kind or Reset1Click brings the defaults back.
  Show(ReportKind::DescendantTree);
  EXPECT_EQ(dialog.controls.NrOfLevels, "5");
  EXPECT_TRUE(dialog.controls.Checks[0].Checked);
  EXPECT_EQ(dialog.controls.FirstPage, "2");
  EXPECT_EQ(dialog.controls.Output, OutputChoice::Print);
  dialog.Reset1Click();
  EXPECT_EQ(dialog.controls.NrOfLevels, "99");
  EXPECT_FALSE(dialog.controls.Checks[0].Checked);
  EXPECT_EQ(dialog.controls.FirstPage, "1");
  EXPECT_EQ(dialog.controls.Output, OutputChoice::Preview);
}

TEST_F(ReportDialogTest, ReportsWithoutALevelListRunAtTheLevelLastChosen) {
  Show(ReportKind::DescendantTree);
  ASSERT_EQ(dialog.OKBtnClick(), ReportDialogModel::Outcome::ShowPreview);
  EXPECT_EQ(ctx.LevelOfDetail, 0);  // nothing chosen yet since start-up
  Show(ReportKind::CurrentPerson);  // "4 - Complete"
  ASSERT_EQ(dialog.OKBtnClick(), ReportDialogModel::Outcome::ShowPreview);
  Show(ReportKind::DescendantTree);
  ASSERT_EQ(dialog.OKBtnClick(), ReportDialogModel::Outcome::ShowPreview);
  // The tree has no level list of its own, so it takes over the level of the run before: index 3
  // in that list became level 4.
  EXPECT_EQ(ctx.LevelOfDetail, 4);
  EXPECT_EQ(s.DisplayContext, 4);
}

TEST_F(ReportDialogTest, KinshipTakesTheTopTwoBookmarksAndTheLastOptions) {
  s.header.BookmarkCount = 2;
  s.header.Bookmarks[0] = 3;
  s.header.Bookmarks[1] = 2;
  ctx.Options.ShowLineage = true;
  Show(ReportKind::Kinship);
  // The top bookmark is the last one in the array. With a count of 2, Bookmarks[1] = 2 gives the
  // first person and Bookmarks[0] = 3 the second.
  EXPECT_EQ(ctx.KinshipPerson1, 2);
  EXPECT_EQ(ctx.KinshipPerson2, 3);
  EXPECT_TRUE(dialog.controls.FindButtonsVisible);
  // rfind with position 0 can only match at the start, so this checks how the caption begins and
  // leaves the rest of it open.
  EXPECT_EQ(dialog.controls.Label1Caption.rfind("Report on Kinship between top two bookmarks\nJONES MARY", 0), 0u)
      << dialog.controls.Label1Caption;
  EXPECT_FALSE(dialog.controls.Checks[0].Checked);
  // ShowLineage is the only option set above, and it comes up checked: this report starts from the
  // options in the context, not from fixed defaults.
  EXPECT_TRUE(dialog.controls.Checks[1].Checked);
  // A person picked with Find replaces the first; the label no longer speaks of bookmarks.
  dialog.FindPersonClick(1, [&] {
    // Plays the part of the find window: the person found is left in ViewPerson, and
    // ReloadRequested says that a choice was made.
    s.ViewPerson = 1;
    s.ReloadRequested = true;
  });
  EXPECT_EQ(ctx.KinshipPerson1, 1);
  EXPECT_EQ(dialog.controls.Label1Caption.rfind("Report on Kinship between\nSMITH JOHN", 0), 0u);
}

TEST_F(ReportDialogTest, KinshipWithoutTwoPersonsRunsNothingAndSaysNothing) {
  Show(ReportKind::Kinship);
  // Print is chosen because a run would then show up in printerJobs; a preview would leave no such
  // trace.
  dialog.controls.Output = OutputChoice::Print;
  EXPECT_EQ(dialog.OKBtnClick(), ReportDialogModel::Outcome::Close);
  EXPECT_EQ(targets.printerJobs, 0);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ReportDialogTest, PageRangeIsReadStrictly) {
  // A first page below 1 becomes 1, and a last page below the first is raised to it, so "3" to "1"
  // prints page 3 alone. Blanks around a number are accepted. Text, an empty field, a fraction and
  // a number too large for an int are refused.
  const struct {
    const char* first;
    const char* last;
    bool ok;
    int wantFirst, wantLast;
  } cases[] = {
      {"0", "0", true, 1, 1},       {"-4", "2", true, 1, 2},    {"3", "1", true, 3, 3},
      {" 2 ", "5", true, 2, 5},     {"x", "5", false, 0, 0},    {"1", "", false, 0, 0},
      {"1", "2.5", false, 0, 0},    {"1", "99999999999", false, 0, 0},
  };
  for (const auto& c : cases) {
    Show(ReportKind::CurrentPerson);
    dialog.controls.FirstPage = c.first;
    dialog.controls.LastPage = c.last;
    dialog.controls.Output = OutputChoice::Print;
    // Cleared for each case, because the same dialog serves them all and the counts below must
    // belong to this case only.
    prompts.messages.clear();
    targets.printerJobs = 0;
    const auto outcome = dialog.OKBtnClick();
    // Messages are not checked here, since a valid range that ends before the report does, such as
    // 1 to 2, brings up a notice of its own.
    if (c.ok) {
      EXPECT_EQ(outcome, ReportDialogModel::Outcome::Close) << c.first << "-" << c.last;
      EXPECT_EQ(ctx.FirstPage, c.wantFirst) << c.first << "-" << c.last;
      EXPECT_EQ(ctx.LastPage, c.wantLast) << c.first << "-" << c.last;
    } else {
      EXPECT_EQ(outcome, ReportDialogModel::Outcome::StayOpen) << c.first << "-" << c.last;
      ASSERT_EQ(prompts.messages.size(), 1u);
      EXPECT_NE(prompts.messages[0].Text.find("is not a valid integer value"), std::string::npos);
      EXPECT_EQ(targets.printerJobs, 0);
    }
  }
}

TEST_F(ReportDialogTest, PreviewNarrowsTheRangeToItsFirstPageAndKeepsTheRequestedLast) {
  Show(ReportKind::CurrentPerson);
  dialog.controls.FirstPage = "3";
  dialog.controls.LastPage = "5";
  ASSERT_EQ(dialog.OKBtnClick(), ReportDialogModel::Outcome::ShowPreview);
  EXPECT_EQ(ctx.Target, OutputTarget::Screen);
  EXPECT_EQ(ctx.FirstPage, 3);
  // The preview lays out one page at a time, so the range in the context shrinks to 3 to 3. The 5
  // the user typed lives on in RequestedLastPage, for printing from the preview.
  EXPECT_EQ(ctx.LastPage, 3);
  EXPECT_EQ(ctx.RequestedLastPage, 5);
  EXPECT_EQ(ctx.Kind, ReportKind::CurrentPerson);
  EXPECT_EQ(ctx.Title, "Title 1 - SMITH JOHN");
}

TEST_F(ReportDialogTest, PrintingSaysWhenThereIsNoPrinterOrNothingOrNotAllWasPrinted) {
  Show(ReportKind::CurrentPerson);
  dialog.controls.Output = OutputChoice::Print;
  targets.problem = "No printer installed";
  EXPECT_EQ(dialog.OKBtnClick(), ReportDialogModel::Outcome::StayOpen);
  EXPECT_EQ(prompts.LastText(), "No printer installed");
  // The problem is looked at before the printer is asked for, so no job is begun and then
  // abandoned.
  EXPECT_EQ(targets.printerJobs, 0);
  targets.problem.clear();

  const struct {
    const char* first;
    const char* last;
    const char* message;
    bool printed;
  } cases[] = {
      {"1", "9999", "", true},
      {"5", "9", "Nothing to print in pages 5 to 9", false},
      {"1", "2", "The report goes on after page 2: only pages 1 to 2 were printed", true},
  };
  for (const auto& c : cases) {
    dialog.controls.FirstPage = c.first;
    dialog.controls.LastPage = c.last;
    prompts.messages.clear();
    targets.printer.canvas.calls.clear();
    EXPECT_EQ(dialog.OKBtnClick(), ReportDialogModel::Outcome::Close);
    EXPECT_EQ(prompts.LastText(), c.message) << c.first << "-" << c.last;
    EXPECT_EQ(Drawn(targets.printer) > 0, c.printed) << c.first << "-" << c.last;
    // The context outlives the run, so it must not keep a pointer to the device that was used.
    EXPECT_EQ(ctx.device, nullptr);
  }
}

TEST_F(ReportDialogTest, TextFileAsksOnceBeforeReplacingAndCancelRunsNothing) {
  test::ScratchDir dir;
  const auto file = dir / "OUT.txt";
  test::WriteFile(file, "old");
  Show(ReportKind::CurrentPerson);
  dialog.controls.Output = OutputChoice::File;
  prompts.saveResults.push_back(std::nullopt);  // the save dialog cancelled
  // Cancelling the save dialog closes the report dialog, whereas answering No to the overwrite
  // question below keeps it open.
  EXPECT_EQ(dialog.OKBtnClick(), ReportDialogModel::Outcome::Close);
  ASSERT_EQ(prompts.saveDialogs.size(), 1u);
  EXPECT_EQ(prompts.saveDialogs[0].Title, "Print to File");
  EXPECT_EQ(prompts.saveDialogs[0].Filter, "TXT files|*.TXT|");
  EXPECT_TRUE(prompts.messages.empty());

  // "OUT" is written as OUT.txt, which the save dialog did not ask about: asked here.
  prompts.saveResults.push_back((dir / "OUT").string());
  prompts.answers.push_back(platform::Answer::No);
  EXPECT_EQ(dialog.OKBtnClick(), ReportDialogModel::Outcome::StayOpen);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Text, "File already exists, Overwrite?");
  EXPECT_EQ(prompts.messages[0].Caption, "Warning");
  EXPECT_EQ(prompts.messages[0].ButtonSet, platform::Buttons::YesNo);
  EXPECT_EQ(test::ReadFile(file), "old");

  // The name chosen in the save dialog was asked about there: not again.
  prompts.saveResults.push_back(file.string());
  EXPECT_EQ(dialog.OKBtnClick(), ReportDialogModel::Outcome::Close);
  // The messages have not been cleared since the question above, so a count still at 1 means that
  // no second question came.
  EXPECT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(test::ReadFile(file), "old");
  EXPECT_EQ(prompts.saveDialogs.back().DefaultExtension, "txt");
}

TEST_F(ReportDialogTest, ThePdfChoiceNamesItsFileAndIsAPrinterRun) {
  // The ending is added unless the name already has .pdf in upper, lower or mixed case. A dot in a
  // folder name does not count as an ending, and another ending such as .txt is kept in front of
  // it.
  EXPECT_EQ(PdfFileName("/tmp/a.b/report"), "/tmp/a.b/report.pdf");
  EXPECT_EQ(PdfFileName("/tmp/report.txt"), "/tmp/report.txt.pdf");
  EXPECT_EQ(PdfFileName("/tmp/report.Pdf"), "/tmp/report.Pdf");
  EXPECT_EQ(PdfFileName("/tmp/REPORT.PDF"), "/tmp/REPORT.PDF");
  test::ScratchDir dir;
  Show(ReportKind::CurrentPerson);
  dialog.controls.Output = OutputChoice::Pdf;
  prompts.saveResults.push_back((dir / "out").string());
  EXPECT_EQ(dialog.OKBtnClick(), ReportDialogModel::Outcome::Close);
  EXPECT_EQ(ctx.Target, OutputTarget::Printer);
  EXPECT_EQ(prompts.saveDialogs.at(0).Filter, "PDF files|*.PDF|");
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ReportDialogTest, APdfIsMadeOnPrintSetupsSheetAndAFullDiskIsAnError) {
  test::ScratchDir dir;
  targets.paper = PaperSize{78, 112};  // what the printer reaches of its A4 sheet
  Show(ReportKind::CurrentPerson);
  dialog.controls.Output = OutputChoice::Pdf;
  prompts.saveResults.push_back((dir / "a").string());
  dialog.OKBtnClick();
  // The printer reports 78 by 112 and PdfPaper reports A4. Getting A4 here, and in the context
  // below, proves that the PDF does not take its size from the printer.
  EXPECT_EQ(targets.pdfMadeOn, PaperA4);
  EXPECT_EQ(ctx.Paper, PaperA4);
  EXPECT_TRUE(prompts.messages.empty());

  targets.pdfDiskFull = true;
  prompts.saveResults.push_back((dir / "b").string());
  dialog.OKBtnClick();
  // The messages were still empty after the first PDF, so the one counted here comes from the
  // failed second one.
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Caption, "Error");
  EXPECT_EQ(prompts.messages[0].Text, "disk full");
}

// --- The preview.

struct PreviewTest : ReportDialogTest {
  // Held by pointer so that a test can drop one preview and open another. As a member of the
  // derived fixture it goes before the context and targets it works on.
  std::unique_ptr<PrintPreviewModel> preview;
  // Goes the way a user does: OK in the dialog puts kind, title and page range into the context,
  // and the preview is then built over that same context. Prepare comes last and must come before
  // the first Paint, because it is the run that may ask questions.
  void Open(ReportKind k, const char* first = "1", const char* last = "9999") {
    Show(k);
    dialog.controls.FirstPage = first;
    dialog.controls.LastPage = last;
    ASSERT_EQ(dialog.OKBtnClick(), ReportDialogModel::Outcome::ShowPreview);
    preview = std::make_unique<PrintPreviewModel>(ctx, prompts, targets, TestReports());
    preview->FormShow();
    preview->Prepare();
  }
  // One repaint on a fresh surface; the texts drawn.
  std::vector<std::string> Paint() {
    // A new surface for each call, so the texts returned belong to this repaint alone.
    test::FixedDevice surface;
    preview->Paint(surface);
    return surface.canvas.Texts();
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  }
};

TEST_F(PreviewTest, PagesTurnWithinTheReport) {
  Open(ReportKind::CurrentPerson);
  EXPECT_EQ(preview->Caption, "Print Preview - Title 1 - SMITH JOHN");
  auto page = Paint();
  EXPECT_EQ(preview->PageLabel, "Page 1 of 3");
  EXPECT_TRUE(Has(page, "line 1"));
  // A refused turn returns false and leaves the page range in the context as it was.
  EXPECT_FALSE(preview->PreviousSpeedButtonClick());  // "<" stops at page 1
  EXPECT_EQ(ctx.FirstPage, 1);
  ASSERT_TRUE(preview->NextPageSpeedButtonClick());
  ASSERT_TRUE(preview->NextPageSpeedButtonClick());
  page = Paint();
  EXPECT_EQ(preview->PageLabel, "Page 3 of 3");
  EXPECT_TRUE(Has(page, "line 100"));
  EXPECT_FALSE(Has(page, "line 1"));
  EXPECT_FALSE(preview->NextPageSpeedButtonClick());  // the last page
  EXPECT_EQ(ctx.FirstPage, 3);
  EXPECT_TRUE(preview->PreviousSpeedButtonClick());
  EXPECT_EQ(ctx.FirstPage, 2);
  // First and last page move together, so the context still asks for exactly one page.
  EXPECT_EQ(ctx.LastPage, 2);
  EXPECT_EQ(preview->HScrollMax, 820);
  EXPECT_EQ(preview->VScrollMax, 1160);
}

TEST_F(PreviewTest, PagesAreCountedAndNoTurnGoesPastTheLast) {
  gLines = 1000;  // 48 lines a page: 21 pages
  Open(ReportKind::CurrentPerson);
  EXPECT_EQ(preview->PageCount, 21);
  EXPECT_EQ(preview->PageLabel, "Page 1 of 21");
  // Page Down held: the repeats come faster than the paints.
  for (int i = 0; i < 40; ++i) preview->NextPageSpeedButtonClick();
  // From page 1, the first 20 of the 40 calls turn a page and the other 20 are refused. The stop
  // therefore relies on the page count, not on what a paint has found out.
  EXPECT_EQ(ctx.FirstPage, 21);
  EXPECT_EQ(ctx.LastPage, 21);
  EXPECT_FALSE(Paint().empty());
  EXPECT_FALSE(preview->LastPageClick());
  EXPECT_TRUE(preview->FirstPageClick());
  // The label changes with the click itself; no paint has happened in between.
  EXPECT_EQ(preview->PageLabel, "Page 1 of 21");
  EXPECT_FALSE(preview->FirstPageClick());
  EXPECT_TRUE(preview->LastPageClick());
  EXPECT_EQ(preview->PageShown(), 21);
  EXPECT_TRUE(Has(Paint(), "line 1000"));
}

TEST_F(PreviewTest, APageIsLaidOutFromWhereItBeganNotFromPageOne) {
  gLines = 2000;
  Open(ReportKind::DescendantStory);
  ASSERT_EQ(preview->PageCount, 42);
  ASSERT_TRUE(preview->LastPageClick());
  // Zeroed after the preview has counted its pages and turned to the last one, so that only the
  // items of the paint below are counted.
  gItemsPrinted = 0;
  const auto last = Paint();
  EXPECT_TRUE(Has(last, "line 2000"));
  EXPECT_FALSE(Has(last, "line 1968"));
  EXPECT_LE(gItemsPrinted, 48);  // the last page's lines, not the 2000 before
  // Page 2 as a whole run from page 1 draws it.
  preview->FirstPageClick();
  preview->NextPageSpeedButtonClick();
  const auto second = Paint();
  EXPECT_TRUE(Has(second, "line 49"));
  EXPECT_TRUE(Has(second, "line 96"));
  EXPECT_FALSE(Has(second, "line 48"));
  EXPECT_FALSE(Has(second, "line 97"));
}

TEST_F(PreviewTest, ZoomFitsThePageOrTheWidthOrStepsThroughThePercentages) {
  Open(ReportKind::CurrentPerson);
  EXPECT_EQ(preview->Zoom, PrintPreviewModel::ZoomMode::FitWidth);
  EXPECT_EQ(preview->ZoomText(), "Fit width");
  // The page size comes first, then the window. Fitting the width gives 400 / 800 = 0.5 and
  // ignores that the page is then taller than the window.
  EXPECT_DOUBLE_EQ(preview->Scale(800, 1100, 400, 300), 0.5);
  preview->Zoom = PrintPreviewModel::ZoomMode::FitPage;
  // Fitting the page takes the smaller ratio: 400 / 800 = 0.5 across, 275 / 1100 = 0.25 down, so
  // 0.25.
  EXPECT_DOUBLE_EQ(preview->Scale(800, 1100, 400, 275), 0.25);
  // The argument is the scale now on screen, and the zoom moves to the next step above it: 0.25
  // leads to 50 %, 0.5 to 75 % and 0.75 to 100 %.
  preview->ZoomIn(0.25);
  EXPECT_EQ(preview->ZoomText(), "50 %");
  preview->ZoomIn(0.5);
  preview->ZoomIn(0.75);
  EXPECT_EQ(preview->ZoomPercent, 100);
  // More calls than there are steps, to show that zooming in stops at 400 %. The loop further down
  // does the same for the lower end, 50 %.
  for (int i = 0; i < 10; ++i) preview->ZoomIn(preview->ZoomPercent / 100.0);
  EXPECT_EQ(preview->ZoomPercent, 400);
  preview->ZoomOut(4.0);
  EXPECT_EQ(preview->ZoomPercent, 300);
  preview->ZoomOut(1.1);  // from a fitted scale between the steps
  EXPECT_EQ(preview->ZoomPercent, 100);
  for (int i = 0; i < 10; ++i) preview->ZoomOut(preview->ZoomPercent / 100.0);
  EXPECT_EQ(preview->ZoomPercent, 50);
  // Zooming has left the fitting modes, so the window no longer matters: 50 % gives 0.5, where
  // fitting the page would give 0.25.
  EXPECT_DOUBLE_EQ(preview->Scale(800, 1100, 400, 275), 0.5);
}

TEST_F(PreviewTest, ScrollingShiftsThePage) {
  Open(ReportKind::CurrentPerson);
  test::FixedDevice plain, scrolled;
  preview->Paint(plain);
  preview->HScrollBarChange(100);
  preview->VScrollbarChange(250);
  preview->Paint(scrolled);
  const auto a = plain.canvas.Only("text"), b = scrolled.canvas.Only("text");
  ASSERT_FALSE(a.empty());
  // Both paints must draw the same number of texts, otherwise the last entries compared below
  // might not be the same text.
  ASSERT_EQ(a.size(), b.size());
  int x1, y1, x2, y2;
  ASSERT_EQ(std::sscanf(a.back().c_str(), "text %d %d", &x1, &y1), 2);
  ASSERT_EQ(std::sscanf(b.back().c_str(), "text %d %d", &x2, &y2), 2);
  // Scrolling right and down moves the drawing left and up, so the scrolled position is the
  // smaller one.
  EXPECT_EQ(x1 - x2, 100);
  EXPECT_EQ(y1 - y2, 250);
}

TEST_F(PreviewTest, PrintFromThePreviewPrintsFromPageOneToTheRequestedLast) {
  Open(ReportKind::CurrentPerson, "3", "5");
  EXPECT_EQ(preview->PageLabel, "Page 3 of 3");
  preview->PrintSpeedButtonClick();
  EXPECT_TRUE(preview->CloseRequested);
  // Printing starts at page 1 although the preview was opened at 3, and the last page is the 5
  // first asked for, not the page on show. The report ends on page 3, so all of it is printed.
  EXPECT_EQ(ctx.FirstPage, 1);
  EXPECT_EQ(ctx.LastPage, 5);
  const auto texts = targets.printer.canvas.Texts();
  EXPECT_TRUE(Has(texts, "line 1"));
  EXPECT_TRUE(Has(texts, "line 100"));
}

TEST_F(PreviewTest, PrintWithoutAPrinterSaysSoAndKeepsThePreview) {
  Open(ReportKind::CurrentPerson);
  targets.problem = "No printer installed";
  preview->PrintSpeedButtonClick();
  EXPECT_EQ(prompts.LastText(), "No printer installed");
  // The preview asks to be closed only after a print that went ahead, so the user can try again
  // once the printer is there.
  EXPECT_FALSE(preview->CloseRequested);
  EXPECT_EQ(targets.printerJobs, 0);
}

TEST_F(PreviewTest, QuestionsAreAskedInThePreparingRunAndNeverWhilePainting) {
  s.ReloadRequested = true;  // the chart was confirmed (refused, it closes the preview)
  Open(ReportKind::DescendantBoxChart);
  EXPECT_FALSE(preview->CloseRequested);
  EXPECT_EQ(gQuestions, 1);
  EXPECT_EQ(prompts.messages.size(), 1u);
  // The preparing run cleared the flags that make this report ask, so repainting has nothing to
  // ask about.
  for (int i = 0; i < 3; ++i) Paint();
  // A font change makes the box chart ask again: in a preparing run, not in the paint.
  preview->FontChanged(FontSpec{"Arial", 12});
  EXPECT_TRUE(Paint().empty());  // nothing is painted before that run
  preview->Prepare();
  Paint();
  EXPECT_EQ(gQuestions, 2);
  EXPECT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(preview->PaintPrompts(), 0);

  // Even a report that insists on asking on every run is not heard while painting.
  ctx.FirstRun = true;
  Paint();
  // The report did ask again, but the preview counted the question instead of passing it on: the
  // messages the user has seen stay at 2.
  EXPECT_EQ(preview->PaintPrompts(), 1);
  EXPECT_EQ(prompts.messages.size(), 2u);
}

TEST_F(PreviewTest, EventsAndSummaryOnlyForThePlaceAndSourceLists) {
  s.FindKind = 3;  // an earlier find of places must not matter to other reports
  Open(ReportKind::CurrentPerson);
  Paint();
  EXPECT_FALSE(preview->ZoomEnabled);
  // The old preview goes before the dialog runs again, since both work on the same context.
  preview.reset();
  Open(ReportKind::SelectedPlaces);
  Paint();
  EXPECT_TRUE(preview->ZoomEnabled);
  EXPECT_EQ(preview->ZoomCaption, "Events");
  EXPECT_EQ(preview->ZoomHint, "Show events");
  preview->ZoomClick();
  // The caption names what the next click brings, not what is on show: at level 2 the events are
  // listed, so the button now offers the summary.
  EXPECT_EQ(preview->ZoomCaption, "Summary");
  EXPECT_EQ(ctx.LevelOfDetail, 2);
  Paint();
  // A repaint must not put back the level that the dialog set when the preview was opened.
  EXPECT_EQ(ctx.LevelOfDetail, 2);
  EXPECT_EQ(preview->ZoomCaption, "Summary");
}

TEST_F(PreviewTest, FontButtonIsOffForThePedigreeTree) {
  Open(ReportKind::PedigreeTree);
  EXPECT_FALSE(preview->FontEnabled);
  // Dropped first so that the next check reads a newly built preview, not a button state left over
  // from the tree.
  preview.reset();
  Open(ReportKind::AncestorTree);
  EXPECT_TRUE(preview->FontEnabled);
}

TEST_F(PreviewTest, ARunWithoutRoomOnThePageIsRefusedOnceAndClosesThePreview) {
  s.options.Left = 40;
  s.options.Right = 40;  // under one inch of text width on A4
  Open(ReportKind::CurrentPerson);
  // The preparing run inside Open is the one that gets refused. The paint below then draws nothing
  // and does not repeat the message.
  EXPECT_TRUE(preview->CloseRequested);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Caption, "Error");
  EXPECT_TRUE(Paint().empty());
  EXPECT_EQ(prompts.messages.size(), 1u);
}

}  // namespace
}  // namespace norv::reports
