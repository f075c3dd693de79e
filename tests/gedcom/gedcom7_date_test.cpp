/*
 * Checks how GEDCOM 7.0 dates and ages are read, recognised and written, mostly with tables of a
 * text and its expected result. One direction turns 7.0 text into the fixed-column stored form;
 * the other writes 7.0 text from that form or from 5.5.1 values. The tests lean on each other's
 * functions: what is written must pass the grammar check, and stored dates must survive being read
 * back. Each table loop traces its text, so a failure names its row. The official date file is
 * read where it is present, and the last test holds the 5.5.1 and 7.0 readers to the same rule.
 */
#include "gedcom/gedcom7_date.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "gedcom/gedcom_date.h"
#include "support/test_support.h"

namespace norv {
namespace {

struct ReadCase {
  const char* text;
  // Columns: four for the year, two for the month, two for the day, one for a mark, each number
  // set to the right and blanks at the end dropped. "1900 1 34" is thus year 1900, month 1, day 3,
  // mark 4 (EST), and "1900    1" is a year with mark 1 (ABT).
  const char* stored;
  // False when the stored form lost something, even if it holds a date: "JULIAN 12 AUG 1401" keeps
  // its numbers but not its calendar, and "BET 1900 AND 1910" keeps only 1900 with mark 2. Empty
  // text loses nothing, so it is whole.
  bool whole;
};

TEST(Gedcom7Date, ReadsEveryFormIntoTheStoredForm) {
  const ReadCase cases[] = {
      {"12 AUG 1401", "1401 812", true},
      {"AUG 1401", "1401 8", true},
      {"1401", "1401", true},
      {"ABT 1900", "1900    1", true},
      {"EST 3 JAN 1900", "1900 1 34", true},
      {"GREGORIAN 12 AUG 1601", "1601 812", true},
      // What the stored form cannot hold: its nearest form, the text kept by the caller.
      {"CAL 1900", "1900    4", false},
      {"BET 1900 AND 1910", "1900    2", false},
      {"FROM 2 MAR 1900 TO 1910", "1900 3 22", false},
      {"FROM 1900", "1900    2", false},
      {"TO 1910", "1910    3", false},
      {"JULIAN 12 AUG 1401", "1401 812", false},
      {"ABT JULIAN 1401", "1401    1", false},
      {"1401 BCE", "", false},
      {"JULIAN OCT 1401 BCE", "", false},
      {"FRENCH_R 27 THER 77", "", false},
      {"HEBREW CSH 46", "", false},
      {"_UNKNOWN 13 _MONTH 17", "", false},
      {"", "", true},
      // Written loosely by a file that says 7.0, or a 5.5.1 form in such a file.
      {"abt  1900", "1900    1", true},
      {"@#DJULIAN@ 1 JAN 1700", "1700 1 1", false},
      {"12345", "", false},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    const GedcomDate d = ReadGedcom7Date(c.text);
    EXPECT_EQ(d.Stored(), c.stored);
    EXPECT_EQ(d.Whole, c.whole);
  }
}

// The grammar is stricter than the reader: "abt  1900" is read as a whole date above, while lower
// case and double blanks are refused here.
TEST(Gedcom7Date, TheGrammarOfTheThreeDateTypes) {
  struct Case {
    const char* text;
    // An exact date or a period is also a date value, so a row with either of them true needs
    // value true as well. Empty text is a value and a period but not an exact date.
    bool value, exact, period;
  };
  const Case cases[] = {
      {"", true, false, true},
      {"1 JAN 2000", true, true, false},
      {"FROM 1900 TO 1910", true, false, true},
      {"TO JULIAN 1910 BCE", true, false, true},
      {"BET 1900 AND 1910", true, false, false},
      {"HEBREW 26 TVT 27", true, false, false},
      {"_CAL _MON 5", true, false, false},
      {"31 FEB 1900", false, false, false},
      {"0 JAN 1900", false, false, false},
      {"1 jan 2000", false, false, false},  // the words are upper case
      {"1  JAN 2000", false, false, false},
      {"BET 1900", false, false, false},
      {"1900 BC", false, false, false},
      {"FRENCH_R 1 JAN 5", false, false, false},
      {"HEBREW 1 CSH 46 BCE", false, false, false},
      {"@#DJULIAN@ 1700", false, false, false},
      {"INT 1900 (a guess)", false, false, false},
      {"ABT", false, false, false},
      {"25111111111 JAN 1900", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsGedcom7Date(c.text), c.value);
    EXPECT_EQ(IsGedcom7Date(c.text, Gedcom7DateKind::Exact), c.exact);
    EXPECT_EQ(IsGedcom7Date(c.text, Gedcom7DateKind::Period), c.period);
  }
}

TEST(Gedcom7Date, WritesTheStoredFormIn70Syntax) {
  // Without a year nothing is written: "     212" has a month and a day only, and "        5" only
  // a mark, which StoredDateStatus turns into a word below.
  const std::pair<const char*, const char*> cases[] = {
      {"1900 212", "12 FEB 1900"}, {"1900 2 7", "7 FEB 1900"}, {"1900    1", "ABT 1900"},
      {"1900 2  3", "BEF FEB 1900"}, {" 850", "850"},         {"     212", ""},
      {"        5", ""},           {"", ""},
  };
  for (const auto& [stored, text] : cases) {
    SCOPED_TRACE(stored);
    EXPECT_EQ(StoredDateToGedcom7(stored), text);
    if (*text) {
      EXPECT_TRUE(IsGedcom7Date(text));
      // The stored text is cut after its last character that is not blank, because the reader's
      // result has no blanks at the end. Blanks in front do count: 850 must come back as " 850".
      EXPECT_EQ(ReadGedcom7Date(text).Stored(), std::string_view(stored).substr(0, std::string_view(stored).find_last_not_of(' ') + 1));
    }
  }
  EXPECT_EQ(StoredDateStatus("        5"), "SUBMITTED");
  EXPECT_EQ(StoredDateStatus("        6"), "CLEARED");
  EXPECT_EQ(StoredDateStatus("1900    1"), "");
}

TEST(Gedcom7Date, Writes551DateValuesThe70Way) {
  // The phrase keeps the words the value cannot say. In a dual year the later year is the value,
  // with a carry where needed: 1648/49 gives 1649 and 1699/00 gives 1700. Text that is no date
  // leaves the value empty and goes into the phrase, without its brackets if it had them.
  const std::pair<const char*, Gedcom7Text> cases[] = {
      {"@#DJULIAN@ 1 JAN 1700", {"JULIAN 1 JAN 1700", ""}},
      {"ABT @#DJULIAN@ 1700", {"ABT JULIAN 1700", ""}},
      {"@#DFRENCH R@ 1 VEND 12", {"FRENCH_R 1 VEND 12", ""}},
      {"@#DHEBREW@ CSH 5600", {"HEBREW CSH 5600", ""}},
      {"@#DGREGORIAN@ 1 JAN 1900", {"GREGORIAN 1 JAN 1900", ""}},
      {"1 JAN 100 B.C.", {"1 JAN 100 BCE", ""}},
      {"bet 1900 and 1910", {"BET 1900 AND 1910", ""}},
      {"INT 1900 (about the time of the war)", {"1900", "INT 1900 (about the time of the war)"}},
      {"(Spring of the great flood)", {"", "Spring of the great flood"}},
      {"30 JAN 1648/49", {"30 JAN 1649", "30 JAN 1648/49"}},
      {"1699/00", {"1700", "1699/00"}},
      {"9999/00", {"10000", "9999/00"}},
      // No dual year: the digits after the slash are not fewer than the year's (a fuzzer's).
      {"649/492 AB", {"", "649/492 AB"}},
      {"@#DROMAN@ 12 AUC 753", {"", "@#DROMAN@ 12 AUC 753"}},
      {"1850?", {"", "1850?"}},
      {"12 AUG 1401", {"12 AUG 1401", ""}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    const Gedcom7Text t = GedcomDateTo7(text);
    EXPECT_EQ(t.Value, expected.Value);
    EXPECT_EQ(t.Phrase, expected.Phrase);
    // Holds for the rows with an empty value too, since the grammar takes empty text as a date
    // value.
    EXPECT_TRUE(IsGedcom7Date(t.Value));
  }
}

TEST(Gedcom7Date, Ages) {
  for (const char* age : {"", "0y", "< 0y 0m 0w 0d", "> 99y", "8w 6d", "1m"}) EXPECT_TRUE(IsGedcom7Age(age)) << age;
  // Refused here are a sign without a blank after it, units out of order, a number without a unit
  // and a double blank. GedcomAgeTo7 below mends some of these, such as "72" to "72y".
  for (const char* age : {"<0y", "0m 0y", "y", "12", "1y  2m", "CHILD", "< ", "1x"})
    EXPECT_FALSE(IsGedcom7Age(age)) << age;
  const std::pair<const char*, Gedcom7Text> cases[] = {
      {"72", {"72y", ""}},         {"<10y 2m", {"< 10y 2m", ""}}, {">1Y", {"> 1y", ""}},
      {"10y2m", {"10y 2m", ""}},   {"CHILD", {"< 8y", "Child"}},  {"infant", {"< 1y", "Infant"}},
      {"STILLBORN", {"0y", "Stillborn"}}, {"about ten", {"", "about ten"}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(GedcomAgeTo7(text), expected);
  }
}

// Every date of the official date test file is a 7.0 date and reads without a fault.
TEST(Gedcom7Date, TheOfficialDateFile) {
  const auto file = test::SharedDataDir() / "gedcom7" / "testfiles" / "date.ged";
  std::ifstream in(file);
  if (!in) GTEST_SKIP() << "no " << file;
  int dates = 0;
  for (std::string line; std::getline(in, line);) {
    // getline cuts at the line feed only, so a carriage return would stay in the value and break
    // the grammar check.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("2 DATE", 0) != 0) continue;
    // "2 DATE " is seven characters long; a line with no more than that has an empty value, which
    // is a valid date.
    const std::string value = line.size() > 7 ? line.substr(7) : "";
    EXPECT_TRUE(IsGedcom7Date(value)) << value;
    (void)ReadGedcom7Date(value);
    ++dates;
  }
  // Guards against a pass in which hardly any line matched the prefix.
  EXPECT_GT(dates, 100);
}

// A day of many digits was summed into an int before its length was checked.
TEST(GedcomDate, LongDigitRunsAreNoDay) {
  for (const char* text : {"25111111111 JAN 1900", "BET 25111111111 JAN 1900 AND 1901",
                           "@#DJULIAN@ 25111111111 JAN 1900", "INT 25111111111 JAN 1900 (x)",
                           "ABT 99999999999999999999 FEB 1900"}) {
    SCOPED_TRACE(text);
    // The whole date is given up, not just its day: no "1900 1" is left, and the range does not
    // fall back on its second date, 1901.
    EXPECT_EQ(ReadGedcomDate(text).Stored(), "");
    EXPECT_EQ(ReadGedcom7Date(text).Stored(), "");
  }
}

}  // namespace
}  // namespace norv
