// The run: the Current Person report through Output_Report, its find entry list, and the
// text file target with its temporary file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "reports/run.h"
#include "reports/textfile.h"
#include "support/report_family.h"
#include "support/report_fixture.h"

namespace norv::reports {
namespace {

using Lines = std::vector<std::string>;

// Stores the shared family, makes person 1 current, sets the level of detail and only then calls
// PrepareRun. A test that changes the page margins afterwards has to call PrepareRun again, as the
// "no room" case further down does.
struct RunFixture : test::ReportFixture {
  explicit RunFixture(int level, OutputTarget target = OutputTarget::File)
      : ReportFixture(ReportKind::CurrentPerson, target) {
    test::PutReportFamily(s.store);
    s.CurrentPerson = 1;
    ctx.LevelOfDetail = level;
    PrepareRun(ctx, PaperA4);
  }
};

TEST(CurrentPerson, CompletePrintsPersonParentsRelationshipsAndChildren) {
  RunFixture f(4);
  test::MemorySink sink;
  f.ctx.fileSink = &sink;
  ASSERT_TRUE(Output_Report(f.ctx));
  Lines& l = sink.lines;
  // Fatal on purpose: the fixed indexes below go up to 17 and one counts back from the end, so a
  // shorter report must stop here and not read past the vector.
  ASSERT_GE(l.size(), 20u);
  EXPECT_EQ(l[0], "SMITH Dr John     (M) (1) <R7>");
  EXPECT_EQ(l[14], " Parent SMITH Adam        (M)  - ");
  EXPECT_EQ(l[15], " Parent JONES Eve        (F)  - ");
  EXPECT_EQ(l[16], " Married 16 Jun 1925 Leeds");
  EXPECT_EQ(l[17], "  BROWN Mary        (F)  - ");
  // Counted from the end, so the lines between the spouse and the last child can change in number
  // without breaking this check.
  EXPECT_EQ(l[l.size() - 2], "   Child SMITH Tom        (M) 19 Mar 1926 - ");
  EXPECT_EQ(l.back(), std::string(64, '_'));
  // The relationships print with the display of the family view (substitution on), and
  // the level is back afterwards.
  EXPECT_EQ(f.s.DisplayContext, 4);
}

TEST(CurrentPerson, RefillsTheFindEntryListWithThePersonAlone) {
  RunFixture f(1, OutputTarget::Screen);
  // Two stale entries and a different FindKind go in first, so the test can tell a refilled list
  // from one that was merely added to.
  f.s.FindEntries.Add(4, ecPerson, "", "", "");
  f.s.FindEntries.Add(5, ecPerson, "", "", "");
  f.s.FindKind = 3;
  // The second pass stands for a repaint of the preview: a run that appended without clearing
  // would leave 2 entries here.
  for (int repaint = 0; repaint < 2; ++repaint) {
    ASSERT_TRUE(Output_Report(f.ctx));
    // Must hold before At(1) is read; the list counts from 1, not 0.
    ASSERT_EQ(f.s.FindEntries.Count(), 1u);
    EXPECT_EQ(f.s.FindEntries.At(1).Number, 1);
    EXPECT_EQ(f.s.FindKind, 1);
  }
  // The Events/Summary button belongs to the place and source lists only.
  EXPECT_FALSE(f.ctx.EventsButtonEnabled);
  EXPECT_FALSE(f.ctx.ClosePreview);
  EXPECT_EQ(f.device.canvas.Texts()[0], "Title");
}

TEST(OutputReport, ClearsSelectedMarksAndRefusesAReportNotBuilt) {
  RunFixture f(1, OutputTarget::Screen);
  // Only the value 'S' is cleared, on persons and relationships alike. Person 3 carries 'D' to
  // show that other marks survive the run.
  SetPersonMark(f.s.store, 2, 'S');
  SetPersonMark(f.s.store, 3, 'D');
  SetRelationshipMark(f.s.store, 2, 'S');
  ASSERT_TRUE(Output_Report(f.ctx));
  EXPECT_EQ(PersonMark(f.s.store, 2), ' ');
  EXPECT_EQ(PersonMark(f.s.store, 3), 'D');
  EXPECT_EQ(RelationshipMark(f.s.store, 2), ' ');

  // A registry with nothing registered makes the run return false with a message naming the
  // report.
  ReportRegistry none;
  EXPECT_FALSE(Output_Report(f.ctx, none));
  EXPECT_EQ(f.ctx.FailureMessage, "The report \"Current Person\" is not available");
}

TEST(ReportKinds, ByNumberOrDashedCaption) {
  EXPECT_EQ(ParseReportKind("1"), ReportKind::CurrentPerson);
  EXPECT_EQ(ParseReportKind("16"), ReportKind::AncestorStory);
  EXPECT_EQ(ParseReportKind("current-person"), ReportKind::CurrentPerson);
  EXPECT_EQ(ParseReportKind("descendant-box-chart"), ReportKind::DescendantBoxChart);
  EXPECT_EQ(ParseReportKind("lds-ordinances"), ReportKind::LdsOrdinances);
  // 0 and 17 lie just outside the accepted numbers, "001" shows that leading zeros are refused,
  // and a caption must be whole and dashed.
  for (const char* bad : {"0", "17", "", "Current Person", "current", "-1", "001"})
    EXPECT_FALSE(ParseReportKind(bad).has_value()) << bad;
  EXPECT_FALSE(Reports().Info(ReportKind::DescendantBoxChart).hasTextFile);
  EXPECT_EQ(Reports().Info(ReportKind::CurrentPerson).defaultLevel, 4);
}

TEST(TextFileName, KeepsFoldersAndATypedTxt) {
  // 96 characters of folder, so a name cut to a short fixed length would show up in the last case.
  const std::string longFolder = "/tmp/" + std::string(90, 'f') + "/";
  struct Case { std::string chosen, name; };
  const Case cases[] = {
      {"report", "report.txt"},
      {"report.doc", "report.doc.txt"},
      {"report.txt", "report.txt"},
      {"Report.TxT", "Report.TxT"},
      {"REPORT.TXT", "REPORT.TXT"},
      {"/home/a.b/report", "/home/a.b/report.txt"},
      {"/home/a.b/report.old.txt", "/home/a.b/report.old.txt"},
      {"/home/a.b/", "/home/a.b/"},
      {longFolder + "name", longFolder + "name.txt"},
  };
  // An ending .txt in any mix of case is kept, another extension gets .txt added, a dot in a
  // folder name does not count as an extension, and a path ending in a slash stays as it is.
  for (const Case& c : cases) EXPECT_EQ(TextFileName(c.chosen), c.name) << c.chosen;
}

// Counts the direct entries of the folder without descending. The tests below expect 1, so a
// leftover temporary file would make it 2.
std::size_t FilesIn(const std::filesystem::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(TextFile, Utf8WithLfOrWindowsBytesWithCrLf) {
  struct Case {
    bool ansi;
    // The first name to store, and the entire content expected in the file, line end included.
    std::string first, line;
  } cases[] = {
      // By default every character in UTF-8, lines ended by LF.
      {false, "José", "SMITH Dr José        (M) 12 Mar 1900 - 14 Nov 1970\n"},
      {false, "Łukasz", "SMITH Dr Łukasz        (M) 12 Mar 1900 - 14 Nov 1970\n"},
      {false, "Александр", "SMITH Dr Александр        (M) 12 Mar 1900 - 14 Nov 1970\n"},
      // The form old programs read: Windows-1252 and CR LF, the stand-in where it lacks letters.
      {true, "José", "SMITH Dr Jos\xE9        (M) 12 Mar 1900 - 14 Nov 1970\r\n"},
      {true, "Łukasz", "SMITH Dr Lukasz        (M) 12 Mar 1900 - 14 Nov 1970\r\n"},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    RunFixture f(1);
    f.s.options.TxtAnsi = c.ansi;
    // The record is loaded, changed in one field and stored back, so the title and dates that the
    // expected line also shows stay as they were.
    PersonBuffer b;
    LoadPerson(f.s.store, f.s.extras, b, 1);
    b.SetField(pfFirstName, c.first);
    StorePerson(f.s.store, f.s.extras, b, 1);
    ASSERT_TRUE(RunToTextFile(f.ctx, dir / "out.TXT")) << f.ctx.FailureMessage;
    EXPECT_EQ(test::ReadFile(dir / "out.TXT"), c.line);
    EXPECT_EQ(FilesIn(dir.path()), 1u);  // no temporary file left
  }
}

TEST(TextFile, OldFileKeptWhenTheRunPrintsNothingFailsOrIsCancelled) {
  struct Cancelling : ReportHost {
    bool CancelRequested() override { return true; }
  };
  // Three ways for a run to end without output: 0 asks for pages past the end of the report, 1
  // leaves no room between the margins, 2 cancels through the host.
  for (int which = 0; which < 3; ++which) {
    test::ScratchDir dir;
    test::WriteFile(dir / "out.TXT", "old");
    RunFixture f(4);
    Cancelling host;
    if (which == 0) SetPageRange(f.ctx, 5, 9);
    if (which == 1) {
      // Margins are in tenths of an inch: 80 leaves at most 0.2 inch of a page 8.2 inches wide,
      // and the engine refuses less than one inch.
      f.s.options.Left = 80;  // no room
      PrepareRun(f.ctx, PaperA4);
    }
    if (which == 2) f.ctx.host = &host;
    EXPECT_FALSE(RunToTextFile(f.ctx, dir / "out.TXT"));
    EXPECT_EQ(test::ReadFile(dir / "out.TXT"), "old") << which;
    // The one file is the old one, so the temporary file has to go on failure too, not just after
    // a successful run.
    EXPECT_EQ(FilesIn(dir.path()), 1u) << which;
    if (which == 0) {
      EXPECT_EQ(f.ctx.FailureMessage, "Nothing to print in pages 5 to 9");
    }
  }
}

TEST(TextFile, ManyLinesArriveWholeAndInOrder) {
  // Far more than is collected before a write, in lines of every length up to 300.
  test::ScratchDir dir;
  std::string expected;
  {
    // The inner block destroys the sink before the file is read back.
    TextFileSink sink(dir / "out.TXT");
    for (int i = 0; i < 2000; ++i) {
      // The leading number makes a lost or swapped line visible. The count of x runs through 0 to
      // 299 in mixed order, as 7 and 300 share no factor: i = 42 gives 294, i = 43 gives 1.
      std::string line = std::to_string(i) + std::string(static_cast<std::size_t>(i * 7 % 300), 'x');
      ASSERT_TRUE(sink.WriteLine(line));
      expected += line + "\n";
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out.TXT"));  // nothing in place before the commit
    ASSERT_TRUE(sink.Commit()) << sink.Error();
  }
  EXPECT_EQ(test::ReadFile(dir / "out.TXT"), expected);
}

TEST(TextFile, UnwritableFolderIsReported) {
  test::ScratchDir dir;
  RunFixture f(1);
  // The subfolder "missing" is never created, so the file cannot be opened there and the run has
  // to return false.
  EXPECT_FALSE(RunToTextFile(f.ctx, dir / "missing" / "out.TXT"));
  // Only this part of the message is fixed; the text around it may vary.
  EXPECT_NE(f.ctx.FailureMessage.find("Cannot write the file"), std::string::npos);
}

}  // namespace
}  // namespace norv::reports
