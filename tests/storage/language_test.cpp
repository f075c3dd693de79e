/*
 * Tests the reading of a language file: a positional text whose months and labels sit at fixed
 * lines, followed by sections found by their marker lines. Helpers build the file as a vector of
 * lines, the tests patch or extend it, and Join turns it into text. Load then parses that text
 * from memory into the fixture's tables, so the same tables can be loaded twice or filled
 * beforehand to see what a reading overwrites. The plain tests at the end work on real files
 * instead, for the path lookup and the shipped English file.
 */
#include "storage/language.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> Months = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};

// A language file up to and including its labels, with numbered label texts.
std::vector<std::string> Head() {
  // Tests patch these lines by position: 0 is the heading, 1 to 12 are the months, 13 is the label
  // heading and label i sits at 13 + i. Label 23 is therefore at 36, and 37 is the first position
  // after the labels.
  std::vector<std::string> lines = {"Heading"};
  lines.insert(lines.end(), Months.begin(), Months.end());
  lines.push_back("Labels");
  for (int i = 1; i <= 23; ++i) lines.push_back("Label " + std::to_string(i));
  return lines;
}

void AddNumbered(std::vector<std::string>& lines, const std::string& prefix, int count) {
  for (int i = 1; i <= count; ++i) lines.push_back(prefix + " " + std::to_string(i));
}

// Head, the title section with that many titles, "[Rep13]" and 16 date check texts.
std::vector<std::string> WithTitles(int titles, const std::string& text = "Text") {
  auto lines = Head();
  lines.push_back("[RepTitle]");
  AddNumbered(lines, "Title", titles);
  lines.push_back("[Rep13]");
  AddNumbered(lines, text, 16);
  return lines;
}

// The ending also follows the last line, so a test that needs an unterminated last line has to
// pass its text to Load directly.
std::string Join(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string out;
  for (const auto& l : lines) out += l + end;
  return out;
}

class LanguageTest : public ::testing::Test {
 protected:
  // Uses the fixture's options as they stand at the call and keeps whatever the tables already
  // hold, so a test can set either one first.
  void Load(const std::string& text) {
    std::istringstream in(text);
    ReadLanguageFile(in, tables, dates, options);
  }

  LanguageTables tables;
  DateContext dates;
  Options options;
};

TEST_F(LanguageTest, CompleteFileFillsEveryTable) {
  auto lines = WithTitles(16, "Text &");
  // Position 37 lies between label 23 and "[RepTitle]"; lines there are passed over until the
  // marker is found.
  lines.insert(lines.begin() + 37, "ignored before the titles");
  // One line between the 16 texts and the words is skipped whatever it says. Without it "Word 1"
  // would be taken as that line and the words would shift by one.
  lines.push_back("separator");
  AddNumbered(lines, "Word", 20);
  Load(Join(lines));

  EXPECT_EQ(dates.DisplayMonthNames[1], "Jan");
  EXPECT_EQ(dates.DisplayMonthNames[12], "Dec");
  // The parse names are the three-letter display names in upper case; the tables count from 1, and
  // slot 13 stays empty.
  EXPECT_EQ(dates.ParseMonthNames[1], "JAN");
  EXPECT_EQ(dates.ParseMonthNames[12], "DEC");
  EXPECT_EQ(dates.ParseMonthNames[13], "");
  EXPECT_EQ(tables.LanguageLabel[1], "Label 1");
  EXPECT_EQ(tables.LanguageLabel[23], "Label 23");
  EXPECT_EQ(tables.ReportTitles[1], "Title 1");
  EXPECT_EQ(tables.ReportTitles[16], "Title 16");
  EXPECT_EQ(tables.ReportText[1], "Text & 1");
  EXPECT_EQ(tables.ReportText[16], "Text & 16");
  EXPECT_EQ(tables.ReportLabel[1], "Word 1");
  EXPECT_EQ(tables.ReportLabel[20], "Word 20");
}

TEST_F(LanguageTest, LinefeedOnlyLinesAndLongLinesAreCutToCapacity) {
  auto lines = Head();
  lines[14] = std::string(40, 'L');  // label 1
  lines.push_back("[RepTitle]");
  lines.push_back(std::string(40, 'T'));
  AddNumbered(lines, "Title", 15);
  lines.push_back("[Rep13]");
  lines.push_back(std::string(70, 'X'));
  Load(Join(lines, "\n"));
  EXPECT_EQ(dates.DisplayMonthNames[5], "May");
  EXPECT_EQ(tables.LanguageLabel[1], std::string(30, 'L'));
  EXPECT_EQ(tables.LanguageLabel[2], "Label 2");
  EXPECT_EQ(tables.ReportTitles[1], std::string(30, 'T'));
  EXPECT_EQ(tables.ReportText[1], std::string(60, 'X'));
  EXPECT_EQ(tables.ReportText[2], "");  // past the end
}

TEST_F(LanguageTest, ShowBaptismSwitchesLabel7AndBaptismWord) {
  auto lines = Head();
  // Labels 5 and 6 are the two wordings that label 7 can take; the file's own text for label 7 is
  // replaced in either case.
  lines[13 + 5] = "Christening";
  lines[13 + 6] = "Baptism";
  lines[13 + 7] = "from the file";
  lines.push_back("[RepTitle]");
  // With no titles in between, this marker is itself read as title 1 and ends the titles, so the
  // texts still start on the next line.
  lines.push_back("[Rep13]");
  AddNumbered(lines, "Text", 16);
  lines.push_back("");
  // Words 3 and 4 are the two baptism wordings: word 4 applies while ShowBaptism is off, word 3
  // once it is on.
  lines.insert(lines.end(), {"was born", "in", "was baptised", "was christened"});
  Load(Join(lines));
  EXPECT_EQ(tables.LanguageLabel[7], "Christening");
  EXPECT_EQ(tables.BaptismWord, "was christened");

  options.ShowBaptism = true;
  // Switches the wording from the tables already loaded, without reading the file again.
  UpdateBaptismWording(tables, options);
  EXPECT_EQ(tables.LanguageLabel[7], "Baptism");
  EXPECT_EQ(tables.BaptismWord, "was baptised");
}

TEST_F(LanguageTest, FileWithoutTitleSectionLeavesReportTablesEmpty) {
  auto lines = Head();
  lines.push_back("Title 1");
  // Without a "[RepTitle]" line before it this marker does not count, so the text after it is not
  // stored either.
  lines.push_back("[Rep13]");
  lines.push_back("Text 1");
  Load(Join(lines));
  EXPECT_EQ(dates.DisplayMonthNames[3], "Mar");
  EXPECT_EQ(tables.LanguageLabel[23], "Label 23");
  for (int i = 1; i <= 16; ++i) {
    EXPECT_EQ(tables.ReportTitles[i], "") << i;
    EXPECT_EQ(tables.ReportText[i], "") << i;
  }
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(tables.ReportLabel[i], "") << i;
}

TEST_F(LanguageTest, ShortFileLeavesUnreachedEntriesEmpty) {
  // Old values show that months and labels the file does not reach are cleared rather than kept.
  tables.LanguageLabel[10] = "old";
  dates.DisplayMonthNames[12] = "old";
  // The last line has no line ending and must still be read as month 2.
  Load("Heading\r\nJanuary\r\nFebruary");
  EXPECT_EQ(dates.DisplayMonthNames[2], "Feb");
  EXPECT_EQ(dates.DisplayMonthNames[12], "");
  EXPECT_EQ(tables.LanguageLabel[10], "");
}

TEST_F(LanguageTest, EighteenTitlesUseTheFirstSixteen) {
  // Titles 17 and 18 are passed over up to "[Rep13]"; otherwise they would end up in the first
  // report texts.
  Load(Join(WithTitles(18)));
  EXPECT_EQ(tables.ReportTitles[16], "Title 16");
  EXPECT_EQ(tables.ReportText[1], "Text 1");
}

TEST_F(LanguageTest, EarlyRep13BecomesTheTitleAndLaterTitlesKeepTheirValues) {
  // Unlike labels, title slots after an early "[Rep13]" are not cleared, which these preset values
  // make visible.
  tables.ReportTitles[15] = "kept 15";
  tables.ReportTitles[16] = "kept 16";
  // With 13 titles the marker falls in slot 14, where it is stored as a title and also ends the
  // titles.
  auto lines = WithTitles(13);
  lines.insert(lines.begin() + 37, "[reptitle]");  // not the section: case counts
  Load(Join(lines));
  EXPECT_EQ(tables.ReportTitles[1], "Title 1");
  EXPECT_EQ(tables.ReportTitles[14], "[Rep13]");
  EXPECT_EQ(tables.ReportTitles[15], "kept 15");
  EXPECT_EQ(tables.ReportTitles[16], "kept 16");
  EXPECT_EQ(tables.ReportText[1], "Text 1");
}

TEST(LanguageFile, MissingFileIsReportedAndChangesNothing) {
  test::ScratchDir dir;
  LanguageTables tables;
  tables.ReportTitles[1] = "old";
  DateContext dates;
  EXPECT_FALSE(ReadLanguageFile(dir / "NONE.LNG", tables, dates, Options{}));
  EXPECT_EQ(tables.ReportTitles[1], "old");
}

TEST(LanguageFile, PathIgnoresLetterCaseOfTheName) {
  test::ScratchDir dir;
  test::WriteFile(dir / "ENGLISH.LNG", "x");
  EXPECT_EQ(LanguageFilePath(dir.path(), "ENGLISH"), dir / "ENGLISH.LNG");
  EXPECT_EQ(LanguageFilePath(dir.path(), "english"), dir / "ENGLISH.LNG");
  // With no matching file in the folder, the path is built from the name as given.
  EXPECT_EQ(LanguageFilePath(dir.path(), "FRANCAIS"), dir / "FRANCAIS.LNG");
}

TEST_F(LanguageTest, KinshipWordsByKeyWithEnglishDefaults) {
  auto lines = WithTitles(16);
  lines.push_back("[Story]");
  AddNumbered(lines, "Word", 20);
  // Taken before the kinship section is added, so the second load differs from the first only by
  // that section.
  const std::string story = Join(lines);
  // Keys in any order, unknown keys and lines without "=" passed over, values cut at the
  // capacity of a label.
  lines.push_back("[Kinship]");
  lines.push_back("Sibling=Geschwister");
  lines.push_back("Unknown=x");
  lines.push_back("no key here");
  // The space after "=" belongs to the value and is kept.
  lines.push_back("Child= Kind");
  lines.push_back("UncleOrAunt=" + std::string(40, 'o'));
  Load(Join(lines));
  EXPECT_EQ(tables.Kinship.Sibling, "Geschwister");
  EXPECT_EQ(tables.Kinship.Child, " Kind");
  EXPECT_EQ(tables.Kinship.UncleOrAunt, std::string(30, 'o'));
  // A key absent from the section falls back to its English word.
  EXPECT_EQ(tables.Kinship.Parent, "parent");
  EXPECT_EQ(tables.ReportLabel[20], "Word 20");
  // A file without the section gives the English words again.
  Load(story);
  EXPECT_EQ(tables.Kinship.Sibling, "sibling");
  EXPECT_EQ(tables.Kinship.Child, "child");
}

TEST(LanguageFile, EnglishFileIsComplete) {
  const fs::path file = test::ShareDir() / "ENGLISH.LNG";
  const std::string bytes = test::ReadFile(file);
  // A bare linefeed would still load, so the CR LF endings have to be checked on the raw bytes.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "line end at " << i;
    }
  }

  LanguageTables tables;
  DateContext dates;
  ASSERT_TRUE(ReadLanguageFile(file, tables, dates, Options{}));
  const char* abbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(dates.DisplayMonthNames[m], abbreviations[m - 1]);
  for (int i = 1; i <= 23; ++i) EXPECT_FALSE(tables.LanguageLabel[i].empty()) << "label " << i;
  for (int i = 1; i <= 16; ++i) {
    EXPECT_FALSE(tables.ReportTitles[i].empty()) << "title " << i;
    // A title equal to the marker would mean that the file has fewer than 16 titles.
    EXPECT_NE(tables.ReportTitles[i], "[Rep13]") << "title " << i;
    EXPECT_NE(tables.ReportText[i].find('&'), std::string::npos) << "text " << i;
  }
  for (int i = 1; i <= 20; ++i) EXPECT_FALSE(tables.ReportLabel[i].empty()) << "word " << i;
  EXPECT_EQ(tables.ReportTitles[13], "Date Check");
  const KinshipWords english;
  EXPECT_EQ(tables.Kinship.Child, english.Child);
  EXPECT_EQ(tables.Kinship.NieceOrNephew, english.NieceOrNephew);
  // Default options leave ShowBaptism off, so label 7 takes the wording of label 5.
  EXPECT_EQ(tables.LanguageLabel[7], tables.LanguageLabel[5]);
}

}  // namespace
}  // namespace norv
