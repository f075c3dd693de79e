#include "gedcom/import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/records.h"
#include "core/unicode.h"
#include "core/text.h"
#include "gedcom/export.h"
#include "core/extras_format.h"
#include "gedcom/gedcom_lines.h"
#include "gedcom/import_xref.h"
#include "platform/scripted_prompts.h"
#include "storage/genfile.h"
#include "platform/paths.h"
#include "support/test_support.h"

namespace norv {
namespace {

namespace fs = std::filesystem;
using platform::Answer;
using platform::ScriptedPrompts;

std::string Join(const std::vector<std::string>& lines, const std::string& eol = "\r\n") {
  std::string out;
  for (const auto& l : lines) out += l + eol;
  return out;
}

// The log of a file whose one problem is a link not made from the FAMC line at line.
std::string LinkLog(int line) {
  return "Summary\nMessages that need a look:\n  1 links not made (FAMC, CHIL, HUSB, WIFE)\n"
         "Messages\nLine " + std::to_string(line) + " INDI I1 FAMC F9 not found\n";
}
const std::string LinkLog4 = LinkLog(4), LinkLog5 = LinkLog(5);

// The messages of a log, without its summary.
std::string MessagesOf(const std::string& log) {
  const auto at = log.find("Messages\n");
  return log.rfind("Summary\n", 0) == 0 && at != std::string::npos ? log.substr(at + 9) : log;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// One INDI record between a header and the trailer.
std::string Person(const std::vector<std::string>& body, const std::string& xref = "@I1@") {
  std::vector<std::string> lines = {"0 HEAD", "1 SOUR X", "0 " + xref + " INDI"};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("0 TRLR");
  return Join(lines);
}

std::string Family(const std::vector<std::string>& body) {
  std::vector<std::string> lines = {"0 HEAD", "0 @F1@ FAM"};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("0 TRLR");
  return Join(lines);
}

class ImportTest : public testing::Test {
 protected:
  GedcomImportCounts Import(const std::string& text) {
    std::istringstream in(text);
    log.str("");
    counts = ReadGedcom(in, s, log);
    return counts;
  }
  PersonBuffer P(PersonNo n) {
    PersonBuffer b;
    LoadPerson(s.store, s.extras, b, n);
    return b;
  }
  RelationshipBuffer R(RelNo n) {
    RelationshipBuffer b;
    LoadRelationship(s.store, s.extras, b, n);
    return b;
  }
  // The messages of the log, after its summary.
  std::vector<std::string> LogLines() const {
    auto lines = Lines(log.str());
    if (!lines.empty() && lines.front() == "Summary") {
      auto messages = std::find(lines.begin(), lines.end(), "Messages");
      lines.erase(lines.begin(), messages == lines.end() ? messages : messages + 1);
    }
    return lines;
  }
  // The summary at the head of the log, without its first and last line.
  std::vector<std::string> Summary() const {
    auto lines = Lines(log.str());
    if (lines.empty() || lines.front() != "Summary") return {};
    auto messages = std::find(lines.begin(), lines.end(), "Messages");
    return std::vector<std::string>(lines.begin() + 1, messages);
  }
  // The log lines without their "Line N " prefix.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& l : LogLines()) {
      auto blank = l.find(' ', 5);
      out.push_back(blank == std::string::npos ? l : l.substr(blank + 1));
    }
    return out;
  }
  bool Logged(const std::string& message) const {
    for (const auto& m : Messages())
      if (m == message) return true;
    return false;
  }
  // What the extras keep of a person (or relationship) as GEDCOM lines: each fact (the
  // rest of a structure that the fields hold headed "rest"), then each original
  // ("original", its sub-lines from level 2).
  std::vector<std::string> Kept(unsigned n, bool person = true) const {
    const RecordExtras* x = person ? s.extras.Person(static_cast<PersonNo>(n))
                                   : s.extras.Relationship(static_cast<RelNo>(n));
    std::vector<std::string> out;
    if (!x) return out;
    auto add = [&](std::string head, const ExtraLine& l, bool original) {
      for (auto& line : Lines(GedcomLines({l}, 1))) {
        // An original's own level is its field's: it is shown without one.
        out.push_back(head + (original && !head.empty() ? line.substr(2) : line));
        head.clear();
      }
    };
    for (const auto& f : x->Facts)
      add(f.Pointer == ExtraPointer::None && f.Number != 0 ? "rest " : "", f, false);
    for (const auto& o : x->Originals) add("original ", o.Line, true);
    return out;
  }

  Session s;
  std::ostringstream log;
  GedcomImportCounts counts;
};

TEST_F(ImportTest, ReadsOnePersonAndCountsLines) {
  Import(Person({"1 NAME John /Smith/", "1 SEX M", "1 BIRT", "2 DATE 12 JAN 1900",
                 "2 PLAC Boston"}));
  EXPECT_EQ(counts.LinesRead, 9u);
  EXPECT_EQ(counts.People, 1u);
  EXPECT_EQ(counts.Families, 0u);
  EXPECT_EQ(counts.Errors, 0u);
  EXPECT_EQ(log.str(), "");
  ASSERT_EQ(s.store.PersonCount, 1);
  auto p = P(1);
  EXPECT_EQ(p.Field(pfFirstName), "John");
  EXPECT_EQ(p.Field(pfLastName), "Smith");
  EXPECT_EQ(p.Field(pfSex), "M");
  EXPECT_EQ(p.Field(pfDateOfBirth), "1900 112");
  EXPECT_EQ(p.Field(pfPlaceOfBirth), "Boston");
}

TEST_F(ImportTest, SummaryText) {
  GedcomFileImport r;
  r.Counts = {9, 1, 0, 0};
  r.LogPlace = ImportLogPlace::Primary;
  EXPECT_EQ(ImportSummaryText(r),
            "Import Complete\r\n9 records read\r\n1 Person imported\r\n0 Families imported\r\n0 Errors");
  r.Counts = {1, 1, 1, 0, 0, 1};
  r.LogPath = "/home/u/.local/share/norv/generr.txt";
  EXPECT_EQ(ImportSummaryText(r),
            "Import Complete\r\n1 record read\r\n1 Person imported\r\n1 Family imported\r\n"
            "1 Error - see /home/u/.local/share/norv/generr.txt file");
  r.Counts = {9, 1, 0, 0, 0, 3};
  r.LogPath = "/usr/share/norv/generr.txt";
  EXPECT_EQ(ImportSummaryText(r).substr(ImportSummaryText(r).rfind("\r\n") + 2),
            "3 Errors - see /usr/share/norv/generr.txt file");
  r.LogPlace = ImportLogPlace::Fallback;
  r.LogPath = "/home/u/.config/norv/generr.txt";
  EXPECT_NE(ImportSummaryText(r).find("3 Errors - see /home/u/.config/norv/generr.txt file"),
            std::string::npos);
  r.LogPlace = ImportLogPlace::None;
  EXPECT_NE(ImportSummaryText(r).find("3 Errors - the error log could not be written"),
            std::string::npos);
}

TEST_F(ImportTest, RecordOpenAtTheEndIsStoredAndTheMissingTrailerLogged) {
  Import(Join({"0 HEAD", "0 @I1@ INDI", "1 NAME John /Smith/", "1 SEX M"}));
  ASSERT_EQ(s.store.PersonCount, 1);
  EXPECT_EQ(P(1).Field(pfFirstName), "John");
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "Line 2 0 @I1@ INDI",
                            "Line 4 0 TRLR missing at end of file, last record stored"}));
  EXPECT_EQ(counts.Errors, 1u);

  // The last one of several, with links made as usual.
  Import(Join({"0 @I7@ INDI", "1 SEX M", "1 FAMC @F7@", "0 @F7@ FAM", "1 WIFE @I9@"}));
  EXPECT_EQ(s.store.RelCount, 1);
  EXPECT_EQ(ParentsRelOf(s.store, 2), 1);
  EXPECT_TRUE(Logged("0 TRLR missing at end of file, last record stored"));
  EXPECT_TRUE(Logged("FAM F7 WIFE I9 not found"));

  Import(Join({"0 HEAD", "1 SOUR X"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"0 HEAD", "0 TRLR missing at end of file"}));
}

// A SEX line that the export would write otherwise is kept as it was; a second one whole.
TEST_F(ImportTest, Sex) {
  struct Case {
    std::vector<std::string> lines;
    std::string sex;
    std::vector<std::string> kept;
  } cases[] = {
      {{"1 SEX F"}, "F", {}},
      {{"1 SEX M"}, "M", {}},
      {{"1 SEX m"}, "M", {"original SEX m"}},
      {{"1 SEX Female"}, "F", {"original SEX Female"}},
      // Unknown stays unknown: a person must not turn male on every round trip.
      {{"1 SEX U"}, " ", {}},
      {{"1 SEX"}, " ", {"original SEX"}},
      {{"1 SEX  "}, " ", {"original SEX"}},
      {{"1 SEX X"}, " ", {"original SEX X"}},
      {{"1 SEX F", "1 SEX U"}, "F", {"1 SEX U"}},
      {{}, " ", {}},  // no sex known
  };
  for (const auto& c : cases) {
    s.store.Clear(), s.extras.Clear();
    Import(Person(c.lines));
    EXPECT_EQ(P(1).Field(pfSex), c.sex) << c.lines.size();
    EXPECT_EQ(Kept(1), c.kept) << (c.lines.empty() ? "" : c.lines[0]);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
  }
}

TEST_F(ImportTest, Names) {
  struct Case {
    std::string line, first, last;
    bool original;  // kept as the file gave it: the export would write it otherwise
  } cases[] = {
      {"1 NAME John /Smith/", "John", "Smith", false},
      {"1 NAME John", "John", "", true},
      {"1 NAME /Smith/", "", "Smith", true},
      {"1 NAME John Paul   /Smith", "John Paul", "Smith", true},
      // Text after the family name goes on after the given names.
      {"1 NAME   Anne /de la Mare/ Jr  ", "Anne Jr", "de la Mare", true},
      {"1 NAME Sidney /Willis/ Sr.", "Sidney Sr.", "Willis", true},
      {"1 NAME /Name/II", "II", "Name", true},
      {"1 NAME Robert /CAPET/ de CLERMONT", "Robert de CLERMONT", "CAPET", true},
  };
  for (const auto& c : cases) {
    s.store.Clear(), s.extras.Clear();
    Import(Person({c.line}));
    auto p = P(1);
    EXPECT_EQ(p.Field(pfFirstName), c.first) << c.line;
    EXPECT_EQ(p.Field(pfLastName), c.last) << c.line;
    EXPECT_EQ(Kept(1).size(), c.original ? 1u : 0u) << c.line;
    EXPECT_EQ(counts.Errors, 0u) << c.line;
  }
  // Given names with no room left for the text after the family name: the field holds the
  // given names, the original the whole name; the notes stay the person's own.
  s.store.Clear(), s.extras.Clear();
  const std::string given(68, 'g');
  Import(Person({"1 NAME " + given + " /Doe/ III", "1 NOTE own"}));
  EXPECT_EQ(P(1).Field(pfFirstName), given);
  EXPECT_EQ(P(1).Notes, "own");
  EXPECT_EQ(Kept(1), std::vector<std::string>{"original NAME " + given + " /Doe/ III"});
  // The first name stays, with what is under it; later ones (aliases) are kept whole.
  s.store.Clear(), s.extras.Clear();
  Import(Person({"1 NAME John /Smith/", "2 GIVN John", "1 NAME Jack", "2 GIVN Jack",
                 "1 NAME  Bill /Jones/ "}));
  EXPECT_EQ(P(1).Field(pfFirstName), "John");
  EXPECT_EQ(P(1).Field(pfLastName), "Smith");
  EXPECT_EQ(Kept(1), (std::vector<std::string>{"rest 1 NAME", "2 GIVN John", "1 NAME Jack",
                                               "2 GIVN Jack", "1 NAME  Bill /Jones/"}));
  EXPECT_EQ(counts.Errors, 0u);
  // A name line without a name takes nothing, so the next one is the first.
  s.store.Clear(), s.extras.Clear();
  Import(Person({"1 NAME", "1 NAME Ann /Lee/", "0 @I2@ INDI", "1 NAME Bob"}));
  EXPECT_EQ(P(1).Field(pfFirstName), "Ann");
  EXPECT_EQ(P(2).Field(pfFirstName), "Bob");  // each record starts afresh
  EXPECT_EQ(counts.Errors, 0u);
}

TEST_F(ImportTest, PersonFieldsOfLevelOneTags) {
  Import(Person({"1 reLi Quaker", "1 OCCU Miller", "1 PHON 555-1234", "1 ADDR 1 Main St",
                 "1 REFN R17", "1 TITL Dr.", "1 FAMS @F9@", "1 Death", "2 date 1950",
                 "1 _uid 123", "2 DATE 1960", "1 \xE9t\xE9 x"}));
  auto p = P(1);
  EXPECT_EQ(p.Field(pfReligion), "Quaker");
  EXPECT_EQ(p.Field(pfOccupation), "Miller");
  EXPECT_EQ(p.Field(pfPhone), "555-1234");
  EXPECT_EQ(p.Field(pfPlaceOfAddress), "1 Main St");
  EXPECT_EQ(p.Field(pfREFN), "R17");
  EXPECT_EQ(p.Field(pfTitle), "Dr.");
  EXPECT_EQ(p.Field(pfDateOfDeath), "1950");  // Death is read as DEAT
  // A tag as the file wrote it, an unknown tag whole with its lines, in the file's order.
  EXPECT_EQ(Kept(1), (std::vector<std::string>{"rest 1 reLi", "rest 1 Death", "1 _uid 123",
                                               "2 DATE 1960", "1 \xC3\xA9t\xC3\xA9 x",
                                               "1 FAMS @F9@", "original date 1950"}));
  // Only the FAMS that names no family is a problem.
  EXPECT_EQ(Messages(), std::vector<std::string>{"INDI I1 FAMS F9 not found"});
}

// Every event with the fields its DATE, PLAC and SOUR lines fill.
TEST_F(ImportTest, EventsFillTheirDatePlaceAndSource) {
  struct Case {
    std::string tag;
    bool family;
    int date, place, source;
  } cases[] = {
      {"BIRT", false, pfDateOfBirth, pfPlaceOfBirth, pfSourceOfBirth},
      {"DEAT", false, pfDateOfDeath, pfPlaceOfDeath, pfSourceOfDeath},
      {"BURI", false, pfDateOfBurial, pfPlaceOfBurial, pfSourceOfBurial},
      {"CHR", false, pfDateOfChristening, pfPlaceOfChristening, pfSourceOfChristening},
      {"BAPM", false, pfDateOfChristening, pfPlaceOfChristening, pfSourceOfChristening},
      {"BAPL", false, pfDateOfLdsBaptism, pfPlaceOfLdsBaptism, pfSourceOfLdsBaptism},
      {"ENDL", false, pfDateOfEndowment, pfPlaceOfEndowment, pfSourceOfEndowment},
      {"SLGC", false, pfDateSealToParents, pfPlaceSealToParents, pfSourceSealToParents},
      {"MARR", true, rfDateOfRel, rfPlaceOfRel, rfSourceOfRel},
      {"DIV", true, rfDateOfDivorce, rfPlaceOfDivorce, rfSourceOfDivorce},
      {"SLGS", true, rfDateSealToSpouse, rfPlaceSealToSpouse, rfSourceSealToSpouse},
  };
  s.options.ShowLDSDetails = true;
  for (const auto& c : cases) {
    s.store.Clear(), s.extras.Clear();
    std::vector<std::string> body = {"1 " + c.tag, "2 DATE ABT 3 MAR 1801", "2 PLAC Leeds",
                                     "2 SOUR Parish book"};
    Import(c.family ? Family(body) : Person(body));
    EXPECT_EQ(counts.Errors, 0u) << c.tag << log.str();
    if (c.family) {
      auto r = R(1);
      EXPECT_EQ(r.Field(c.date), "1801 3 31") << c.tag;
      EXPECT_EQ(r.Field(c.place), "Leeds") << c.tag;
      EXPECT_EQ(r.Field(c.source), "Parish book") << c.tag;
    } else {
      auto p = P(1);
      EXPECT_EQ(p.Field(c.date), "1801 3 31") << c.tag;
      EXPECT_EQ(p.Field(c.place), "Leeds") << c.tag;
      EXPECT_EQ(p.Field(c.source), "Parish book") << c.tag;
    }
  }
}

// A date the stored form holds is stored; any other is stored as the nearest date the form
// can say, and kept as the file gave it (the notes stay the person's own). So is a date the
// export would write in another form.
TEST_F(ImportTest, DatesTheStoredFormCannotHoldAreKeptAsTheyWere) {
  struct Case {
    std::string text, stored;
    bool kept;
  } cases[] = {
      {"12 JAN 1900", "1900 112", false},
      {"07 FEB 1827", "1827 2 7", true},  // as a typed day
      {"abt 1 mar 1900", "1900 3 11", true},
      {"ABT 1 MAR 1900", "1900 3 11", false},
      {"Bef. Dec 1850", "185012  3", true},
      {"AFT 925", " 925    2", false},
      {"EST 1900", "1900    4", false},
      {"JAN 99", "  99 1", false},
      {"@#DGREGORIAN@ 3 MAY 1900", "1900 5 3", true},
      {"SUBMITTED", "        5", false},
      {"BET 925 AND 985", " 925    2", true},
      {"FROM 1820 TO 1830", "1820    2", true},
      {"FROM 1820", "1820    2", true},
      {"TO 1830", "1830    3", true},
      {"CAL 1900", "1900    4", true},
      {"INT 1900 (about the turn of the century)", "1900    4", true},
      {"@#DJULIAN@ 11 FEB 1731", "1731 211", true},
      {"11 FEB 1731/32", "1731 211", true},
      {"44 B.C.", "", true},
      {"@#DHEBREW@ 1 TSH 5700", "", true},
      {"@#DFRENCH R@ 1 VEND 3", "", true},
      {"08.01.1850", "", true},
      {"(in the war)", "", true},
      {"BET 1900", "", true},
      {"12 1900", "", true},
  };
  for (const auto& c : cases) {
    s.store.Clear(), s.extras.Clear();
    Import(Person({"1 NOTE own", "1 BIRT", "2 DATE " + c.text}));
    EXPECT_EQ(P(1).Field(pfDateOfBirth), c.stored) << c.text;
    EXPECT_EQ(P(1).Notes, "own") << c.text;
    std::vector<std::string> kept;
    if (c.stored.empty()) kept.push_back("rest 1 BIRT");  // the fields write no birth
    if (c.kept) kept.push_back("original DATE " + c.text);
    EXPECT_EQ(Kept(1), kept) << c.text;
    EXPECT_EQ(counts.Errors, 0u);
  }
  // A family's too, and what is under a date stays with it.
  s.store.Clear(), s.extras.Clear();
  Import(Join({"0 HEAD", "0 @F1@ FAM", "1 MARR", "2 DATE BET 1920 AND 1921", "3 TIME 12:00",
               "0 TRLR"}));
  EXPECT_EQ(R(1).Field(rfDateOfRel), "1920    2");
  EXPECT_EQ(R(1).Notes, "");
  EXPECT_EQ(Kept(1, false), (std::vector<std::string>{"original DATE BET 1920 AND 1921",
                                                      "2 TIME 12:00"}));
}

// A date belongs to its event wherever it stands among the event's lines; a date of a fact
// that has no date field stays with that fact.
TEST_F(ImportTest, DateOfTheEventAlsoAfterItsPlaceAndSource) {
  Import(Person({"1 BIRT", "2 PLAC Boston", "2 SOUR Bible", "2 DATE 1900", "1 OCCU Miller",
                 "2 DATE 1920"}));
  EXPECT_EQ(P(1).Field(pfPlaceOfBirth), "Boston");
  EXPECT_EQ(P(1).Field(pfDateOfBirth), "1900");
  EXPECT_EQ(counts.Errors, 0u);
  EXPECT_EQ(Kept(1), (std::vector<std::string>{"rest 1 OCCU", "2 DATE 1920"}));
  EXPECT_EQ(Summary(), (std::vector<std::string>{
                           "Kept beside the records, by tag (the family file has no field for "
                           "them; they are written back on export):",
                           "  INDI.OCCU.DATE 1"}));
}

TEST_F(ImportTest, CauseOfDeathOnlyUnderDeath) {
  Import(Person({"1 DEAT", "2 CAUS fever", "1 BURI", "2 CAUS fever"}));
  EXPECT_EQ(P(1).Field(pfCauseOfDeath), "fever");
  EXPECT_EQ(Kept(1), (std::vector<std::string>{"rest 1 BURI", "2 CAUS fever"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// Whatever no handler takes is kept whole, with everything under it, in the file's order;
// under a structure the fields hold, with that structure.
TEST_F(ImportTest, LinesNoHandlerTakesAreKeptWhole) {
  Import(Person({"1 FAMS @F1@", "2 DATE 1900", "2 XYZ a", "1 RESN locked", "2 DATE 1900",
                 "1 NAME A /B/", "2 GIVN A", "1 SOUR @S1@", "2 PAGE 4", "0 @F1@ FAM",
                 "1 WIFE @I1@", "0 @S1@ SOUR", "1 TITL The book"}));
  EXPECT_EQ(Kept(1), (std::vector<std::string>{"1 FAMS @F1@", "2 DATE 1900", "2 XYZ a",
                                               "1 RESN locked", "2 DATE 1900", "rest 1 NAME",
                                               "2 GIVN A", "1 SOUR @S1@", "2 PAGE 4"}));
  ASSERT_EQ(s.extras.FileRecords().size(), 1u);
  EXPECT_EQ(s.extras.FileRecords()[0].Key, "S1");
  EXPECT_EQ(Messages(), std::vector<std::string>{"INDI I1 has no sex: F from FAM F1 WIFE"});
}

TEST_F(ImportTest, LdsOrdinancesAreReadWhateverTheOptionSays) {
  s.options.ShowLDSDetails = true;
  Import(Person({"1 BAPL 12 JAN 1950 slake city", "1 ENDL 1960", "1 SLGC ABT 1970 X", "1 AFN 12AB"}));
  auto p = P(1);
  EXPECT_EQ(p.Field(pfDateOfLdsBaptism), "1950 112");
  EXPECT_EQ(p.Field(pfPlaceOfLdsBaptism), "SLAKE");
  EXPECT_EQ(p.Field(pfDateOfEndowment), "1960");
  EXPECT_EQ(p.Field(pfPlaceOfEndowment), "");
  EXPECT_EQ(p.Field(pfDateSealToParents), "1970    1");
  EXPECT_EQ(p.Field(pfPlaceSealToParents), "X");
  EXPECT_EQ(p.Field(pfAFN), "12AB");
  EXPECT_EQ(counts.Errors, 0u);
  // The ordinance's own line as the file gave it, as the export writes its date and temple
  // on lines of their own.
  EXPECT_EQ(Kept(1), (std::vector<std::string>{"rest 1 BAPL 12 JAN 1950 slake city",
                                               "rest 1 ENDL 1960", "rest 1 SLGC ABT 1970 X"}));

  s.store.Clear(), s.extras.Clear();
  Import(Family({"1 SLGS 5 MAY 1990 LOGAN"}));
  EXPECT_EQ(R(1).Field(rfDateSealToSpouse), "1990 5 5");
  EXPECT_EQ(R(1).Field(rfPlaceSealToSpouse), "LOGAN");

  // The option only shows or hides them: an export writes them, so an import with the
  // option off must not drop them.
  s.options.ShowLDSDetails = false;
  s.store.Clear(), s.extras.Clear();
  Import(Person({"1 BAPL 12 JAN 1950 SLAKE", "1 AFN 1"}));
  EXPECT_EQ(P(1).Field(pfDateOfLdsBaptism), "1950 112");
  EXPECT_EQ(P(1).Field(pfAFN), "1");
  EXPECT_EQ(counts.Errors, 0u) << log.str();
  s.store.Clear(), s.extras.Clear();
  Import(Family({"1 SLGS 1990"}));
  EXPECT_EQ(R(1).Field(rfDateSealToSpouse), "1990");
}

TEST_F(ImportTest, FamilyTags) {
  struct Case {
    std::vector<std::string> lines;
    std::string married, divorced;
    std::vector<std::string> kept;
    std::vector<std::string> messages;
  } cases[] = {
      {{"1 MARR Y"}, "", " ", {"rest 1 MARR Y"}, {}},
      {{"1 MARR N"}, "N", " ", {}, {}},
      // It happened: the export writes it back though nothing else is known.
      {{"1 MARR"}, "", " ", {"rest 1 MARR"}, {}},
      {{"1 MARR Not sure"}, "", " ", {"rest 1 MARR Not sure"}, {}},
      {{"1 DIV Y"}, "", "Y", {}, {}},
      {{"1 DIV Yes"}, "", "Y", {"original DIV Yes"}, {}},
      {{"1 DIV"}, "", " ", {"rest 1 DIV"}, {}},
      {{"1 DIVORCE Y"}, "", " ", {"1 DIVORCE Y"}, {}},
      // A second marriage is kept whole: the fields hold the first.
      {{"1 MARR", "2 DATE 1900", "1 MARR", "2 DATE 1910"}, "", " ", {"1 MARR", "2 DATE 1910"}, {}},
      {{"1 CHIL @I1@", "1 _MSTAT x"}, "", " ", {"1 _MSTAT x"}, {"FAM F1 CHIL I1 not found"}},
      {{"1 HUSB", "1 WIFE I2"}, "", " ", {"1 HUSB", "1 WIFE I2"}, {}},
  };
  for (const auto& c : cases) {
    s.store.Clear(), s.extras.Clear();
    Import(Family(c.lines));
    auto r = R(1);
    EXPECT_EQ(r.Field(rfMarried), c.married) << c.lines[0];
    EXPECT_EQ(r.Field(rfDivorced), c.divorced) << c.lines[0];
    EXPECT_EQ(Kept(1, false), c.kept) << c.lines[0];
    EXPECT_EQ(Messages(), c.messages) << c.lines[0];
  }
}

TEST_F(ImportTest, Notes) {
  // CONC goes on in the same word, CONT starts a line, a further NOTE follows after a
  // blank; the text after the tag's blank is taken as it stands.
  struct Case {
    std::vector<std::string> lines;
    std::string notes;
  } cases[] = {
      {{"1 NOTE first", "2 CONT second", "2 CONC third"}, "first\r\nsecondthird"},
      {{"1 NOTE Wash", "2 CONC ington"}, "Washington"},
      {{"1 NOTE wrapped at a ", "2 CONC blank"}, "wrapped at a blank"},
      {{"1 NOTE two", "2 CONC  blanks ", "2 CONC   kept  "}, "two blanks   kept  "},
      {{"1 NOTE a", "2 CONT", "2 CONT ", "2 CONT b"}, "a\r\n\r\n\r\nb"},  // empty lines stay
      {{"1 NOTE  lead", "1 NOTE trail ", "1 NOTE"}, " lead trail "},
      {{"1 NOTE", "2 CONT", "2 CONC x"}, "x"},  // nothing before the first text
      {{"1 NOTE @home", "1 NOTE a@b@", "1 NOTE @@N1@"}, "@home a@b@ @N1@"},
      {{"1 CONC a", "1 CONC b", "1 CONT c", "1 CONT"}, "ab\r\nc\r\n"},
  };
  for (const auto& c : cases) {
    s.store.Clear(), s.extras.Clear();
    Import(Person(c.lines));
    EXPECT_EQ(P(1).Notes, c.notes) << c.lines[0] << " " << c.lines[1];
    EXPECT_EQ(P(1).NotesLength, P(1).Notes.size());
    EXPECT_EQ(counts.Errors, 0u);
  }

  s.store.Clear(), s.extras.Clear();
  Import(Family({"1 NOTE a", "2 CONT b", "1 CONC c", "1 NOTE d"}));
  EXPECT_EQ(R(1).Notes, "a\r\nbc d");

  // Control characters other than CR and LF are text.
  s.store.Clear(), s.extras.Clear();
  Import(Person({"1 NOTE a\tb\x0B\x0C\x0E" "c\x01\x7F d\xE9"}));
  EXPECT_EQ(P(1).Notes, "a\tb\x0B\x0C\x0E" "c\x01\x7F dé");
}

// Shared notes go to the records that point to them, wherever in the file they are, and
// in the place of their pointer among the record's own notes; never to the record that
// happens to come before them.
TEST_F(ImportTest, NoteRecordsGoToTheRecordsThatPointToThem) {
  Import(Join({"0 HEAD",                                                           // 1
               "0 @N0@ NOTE early", "1 CONT note",                                 // 2
               "0 @I1@ INDI", "1 NOTE @N1@", "1 NOTE own", "1 NOTE @N0@",          // 4
               "1 BIRT", "2 NOTE @N2@", "1 NOTE @N9@",                             // 8
               "0 @N1@ NOTE text", "1 CONT more", "1 CONC still", "1 CHAN",        // 11
               "0 @F1@ FAM", "1 NOTE @N2@",                                        // 15
               "0 @N2@ NOTE", "1 CONT fam",                                        // 17
               "0 @N3@ NOTE nobody's", "0 NOTE x", "0 TRLR"}));                    // 19
  EXPECT_EQ(P(1).Notes, "text\r\nmorestill own early\r\nnote fam");
  EXPECT_EQ(R(1).Notes, "fam");
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Line 10 NOTE N9 not found"}));
  ASSERT_TRUE(s.extras.Person(1));
  // The note records stay as they were, those that nobody points to as well; the notes'
  // own lines while the notes are as the import made them.
  std::vector<std::string> keys;
  for (const auto& r : s.extras.FileRecords()) keys.push_back(r.Tag + " " + r.Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"NOTE N0", "NOTE N1", "NOTE N2", "NOTE N3", "NOTE "}));
  EXPECT_EQ(Kept(1), (std::vector<std::string>{"rest 1 BIRT", "2 NOTE @N2@", "original NOTE @N1@",
                                               "original NOTE own", "original NOTE @N0@",
                                               "original NOTE @N9@"}));
}

// A pointer to a source record stores the source's title, else its abbreviation, else its
// text; a record read after the pointer counts too.
TEST_F(ImportTest, SourceRecordsGiveTheirTitleToTheEvent) {
  const std::string longTitle(80, 't');
  Import(Join({"0 HEAD",                                                         // 1
               "0 @S1@ SOUR", "1 TITL Parish register", "2 CONC  of Hull",       // 2
               "0 @I1@ INDI", "1 BIRT", "2 SOUR @S1@", "3 PAGE 4",               // 5
               "1 DEAT", "2 DATE 1900", "2 SOUR @S2@",                           // 9
               "1 BURI", "2 PLAC X", "2 SOUR @S3@",                              // 12
               "1 CHR", "2 PLAC Y", "2 SOUR @S4@",                               // 15
               "1 BAPM", "2 SOUR @S9@",                                          // 18
               "0 @F1@ FAM", "1 HUSB @I1@", "1 MARR", "2 SOUR @S3@",             // 20
               "1 DIV Y", "2 SOUR @S2@", "2 SOUR inline after",                  // 24
               "0 @S2@ SOUR", "1 ABBR Census", "1 REPO @R1@",                    // 27
               "0 @S3@ SOUR Old letters", "1 CONT of the family",                // 30
               "0 @S4@ SOUR", "1 TITL " + longTitle, "0 TRLR"}));                // 32
  auto p = P(1);
  EXPECT_EQ(p.Field(pfSourceOfBirth), "Parish register of Hull");
  EXPECT_EQ(p.Field(pfSourceOfDeath), "Census");
  EXPECT_EQ(p.Field(pfSourceOfBurial), "Old letters of the family");
  EXPECT_EQ(p.Field(pfSourceOfChristening), std::string(70, 't'));  // cut to the field
  EXPECT_EQ(R(1).Field(rfSourceOfRel), "Old letters of the family");
  // The first source of an event is its field's; a further one stays with the event.
  EXPECT_EQ(R(1).Field(rfSourceOfDivorce), "Census");
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"Line 21 INDI I1 has no sex: M from FAM F1 HUSB",
                                      "Line 19 @S9@ points to no record of the file, kept as it is",
                                      "Line 29 @R1@ points to no record of the file, kept as it is"}));
  // Each pointer is kept as it was, with what is under it, for as long as its field holds the
  // title it gave; a second christening whole.
  EXPECT_EQ(Kept(1), (std::vector<std::string>{"1 BAPM", "2 SOUR @S9@", "original SOUR @S1@",
                                               "2 PAGE 4", "original SOUR @S2@",
                                               "original SOUR @S3@", "original SOUR @S4@"}));
  EXPECT_EQ(Kept(1, false), (std::vector<std::string>{"rest 1 DIV", "2 SOUR inline after",
                                                      "original SOUR @S3@", "original SOUR @S2@"}));
  const RecordExtras* x = s.extras.Person(1);
  ASSERT_TRUE(x);
  EXPECT_EQ(x->Originals[1].Fields, (std::vector<FieldValue>{{pfSourceOfDeath, "Census"}}));
  EXPECT_EQ(x->Originals[3].Fields,
            (std::vector<FieldValue>{{pfSourceOfChristening, std::string(70, 't')}}));
}

// Notes past their capacity lose whole lines, which the record's note lines keep.
TEST_F(ImportTest, NotesLimits) {
  const std::string chunk(200, 'x');
  std::vector<std::string> body = {"1 NOTE " + chunk};
  for (int i = 0; i < 160; ++i) body.push_back("2 CONC " + chunk);
  Import(Person(body));
  const auto notes = P(1).Notes;
  EXPECT_LT(notes.size(), PersonNotesCapacity);
  EXPECT_EQ(notes.size(), 200u + 148u * 200u);  // whole lines only
  ASSERT_TRUE(s.extras.Person(1));
  ASSERT_EQ(s.extras.Person(1)->Originals.size(), 1u);
  EXPECT_EQ(s.extras.Person(1)->Originals[0].Line.Value.size(), 161u * 200u);
  EXPECT_EQ(counts.Errors, 0u);

  s.store.Clear(), s.extras.Clear();
  std::vector<std::string> fam = {"1 NOTE " + chunk};
  for (int i = 0; i < 25; ++i) fam.push_back("2 CONT " + chunk);
  Import(Family(fam));
  EXPECT_EQ(R(1).Notes.size(), 200u + 19u * 202u);
  ASSERT_TRUE(s.extras.Relationship(1));
  EXPECT_EQ(s.extras.Relationship(1)->Originals[0].Line.Value.size(), 26u * 201u - 1u);
}

TEST_F(ImportTest, AddressContinues) {
  Import(Person({"1 ADDR 1 Main St", "2 CONT Springfield  ", "2 CONC  IL", "2 CITY X"}));
  EXPECT_EQ(P(1).Field(pfPlaceOfAddress), "1 Main St\r\nSpringfield\r\nIL");
  EXPECT_EQ(Kept(1), (std::vector<std::string>{"rest 1 ADDR", "2 CITY X", "original ADDR 1 Main St",
                                               "2 CONT Springfield   IL"}));

  s.store.Clear(), s.extras.Clear();
  Import(Person({"1 ADDR", "2 CONT 2 High St"}));
  EXPECT_EQ(P(1).Field(pfPlaceOfAddress), "2 High St");

  // A continuation that does not fit stays out of the field, and the original keeps it.
  s.store.Clear(), s.extras.Clear();
  const std::string part(120, 'a');
  Import(Person({"1 ADDR " + part, "2 CONT " + part, "2 CONT " + part}));
  EXPECT_EQ(P(1).Field(pfPlaceOfAddress), part + "\r\n" + part);
  ASSERT_TRUE(s.extras.Person(1));
  EXPECT_EQ(s.extras.Person(1)->Originals[0].Line.Value, part + "\n" + part + "\n" + part);
  EXPECT_EQ(counts.Errors, 0u);
}

// A value cut to its field is kept whole beside it; nothing is lost, so nothing is logged.
TEST_F(ImportTest, LongValuesAreCutAndKeptWhole) {
  const std::string place(80, 'p');
  const std::string name = "1 NAME " + std::string(75, 'f') + " /" + std::string(55, 'l') + "/";
  Import(Person({name, "1 BIRT", "2 PLAC " + place, "1 TITL Professor"}));
  auto p = P(1);
  EXPECT_EQ(p.Field(pfFirstName), std::string(70, 'f'));
  EXPECT_EQ(p.Field(pfLastName), std::string(50, 'l'));
  EXPECT_EQ(p.Field(pfPlaceOfBirth), place.substr(0, 70));
  EXPECT_EQ(p.Field(pfTitle), "Professo");
  EXPECT_EQ(Kept(1), (std::vector<std::string>{"original " + name.substr(2), "original PLAC " + place,
                                               "original TITL Professor"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// Cross-references of other programs are often longer than 20 characters and alike at the
// start: each names its own record.
TEST_F(ImportTest, LongPointersNameTheirOwnRecords) {
  const std::string p = "PERSON_WITH_A_LONG_KEY_", f = "FAMILY_WITH_A_LONG_KEY_",
                    src = "SOURCE_WITH_A_VERY_LONG_KEY_";
  Import(Join({"0 @" + p + "1@ INDI", "1 SEX M", "1 FAMS @" + f + "1@", "1 RESI",
               "2 SOUR @" + src + "A@", "2 SOUR @" + src + "B@", "0 @" + p + "2@ INDI", "1 SEX F",
               "1 FAMS @" + f + "1@", "0 @" + p + "3@ INDI", "1 FAMC @" + f + "1@",
               "0 @" + f + "1@ FAM", "1 HUSB @" + p + "1@", "1 WIFE @" + p + "2@",
               "1 CHIL @" + p + "3@", "0 @" + f + "2@ FAM", "1 HUSB @" + p + "1@",
               "0 @" + src + "A@ SOUR", "1 TITL A", "0 @" + src + "B@ SOUR", "1 TITL B",
               "0 TRLR"}));
  EXPECT_EQ(HusbandOf(s.store, 1), 1);
  EXPECT_EQ(WifeOf(s.store, 1), 2);
  EXPECT_EQ(ParentsRelOf(s.store, 3), 1);
  EXPECT_EQ(HusbandOf(s.store, 2), 1);
  EXPECT_EQ(Kept(1), (std::vector<std::string>{"1 RESI", "2 SOUR @" + src + "A@",
                                               "2 SOUR @" + src + "B@"}));
  ASSERT_EQ(s.extras.FileRecords().size(), 2u);
  EXPECT_EQ(s.extras.FileRecords()[0].Key, src + "A");
  EXPECT_EQ(s.extras.FileRecords()[1].Key, src + "B");
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// A family listing as many children as it may, each with a cross-reference as long as it
// may be: larger than a block of the import's table, and every child linked.
TEST_F(ImportTest, AFamilyOfManyLongPointersLinksThemAll) {
  auto key = [](std::size_t i) { return std::string(MaxPointerText - 4, 'c') + std::to_string(1000 + i); };
  std::vector<std::string> lines = {"0 @F1@ FAM"};
  std::vector<PersonNo> children;
  for (std::size_t i = 0; i < gedcom_import::MaxListed; ++i) lines.push_back("1 CHIL @" + key(i) + "@");
  for (std::size_t i = 0; i < gedcom_import::MaxListed; ++i) {
    lines.push_back("0 @" + key(i) + "@ INDI");
    children.push_back(static_cast<PersonNo>(i + 1));
  }
  lines.push_back("0 TRLR");
  Import(Join(lines));
  EXPECT_EQ(ChildrenOf(s.store, 1), children);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// Only a cross-reference longer than the import's tables hold is cut, and logged.
TEST_F(ImportTest, OverlongPointersAreCut) {
  const std::string longRef(MaxPointerText + 5, 'F');
  Import(Join({"0 @I1@ INDI", "1 SEX M", "1 FAMC @" + longRef + "@", "0 @" + longRef + "X@ FAM",
               "0 TRLR"}));
  EXPECT_EQ(ParentsRelOf(s.store, 1), 1);
  const std::string cut = "Pointer too big, truncated to " + std::to_string(MaxPointerText);
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"0 @I1@ INDI", cut, "0 @" + longRef + "X@ FAM", cut}));
}

// Lines longer than GEDCOM allows are read whole up to the line source's limit; only what
// lies past that is lost, and logged.
TEST_F(ImportTest, LongLinesAreReadWhole) {
  for (std::string eol : {"\r\n", "\n", "\r"}) {
    s.store.Clear(), s.extras.Clear();
    Import(Join({"0 @I1@ INDI", "1 NOTE " + std::string(300, 'n'), "1 SEX F",
                 "1 NOTE " + std::string(MaxRawLine + 1000, 'm'), "0 TRLR"},
                eol));
    EXPECT_EQ(counts.LinesRead, 5u);
    EXPECT_EQ(P(1).Field(pfSex), "F");
    // The second note is longer than the notes hold: the note lines keep it.
    EXPECT_EQ(P(1).Notes, std::string(300, 'n'));
    ASSERT_TRUE(s.extras.Person(1));
    ASSERT_EQ(s.extras.Person(1)->Originals.size(), 2u);
    EXPECT_EQ(s.extras.Person(1)->Originals[1].Line.Value, std::string(MaxRawLine - 7, 'm'));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "Line 1 0 @I1@ INDI",
                              "Line 4 Line too long, truncated to " + std::to_string(MaxRawLine)}));
  }
}

TEST_F(ImportTest, AllLineEndsReadTheSame) {
  const std::vector<std::string> lines = {"0 HEAD", "0 @I1@ INDI", "1 NAME A /B/", "1 SEX M",
                                          "1 NOTE n", "2 CONT m", "1 FAMS @F1@", "0 @F1@ FAM",
                                          "1 HUSB @I1@", "0 TRLR"};
  std::string reference;
  for (std::string eol : {"\r\n", "\n", "\r", "\n\r"}) {
    Session fresh;
    std::istringstream in(Join(lines, eol));
    std::ostringstream l;
    auto c = ReadGedcom(in, fresh, l);
    EXPECT_EQ(c.People, 1u);
    EXPECT_EQ(c.Errors, 0u);
    EXPECT_EQ(c.LinesRead, eol == "\n\r" ? 20u : 10u);  // LF CR is two line ends
    PersonBuffer b;
    LoadPerson(fresh.store, fresh.extras, b, 1);
    EXPECT_EQ(b.Notes, "n\r\nm");
    EXPECT_EQ(HusbandOf(fresh.store, 1), 1);
  }
  // A last line without a line end is read too.
  Import("0 @I1@ INDI\r\n1 SEX F\r\n0 TRLR");
  EXPECT_EQ(counts.Errors, 0u);
  EXPECT_EQ(P(1).Field(pfSex), "F");
}

TEST_F(ImportTest, LevelZeroWithoutCrossReferenceOrTag) {
  Import(Join({"0 HEAD", "0 INDI", "1 NAME John /Smith/", "1 SEX M", "0 FAM", "1 HUSB @I1@", "0",
               "1 NAME X", "0 @X1@", "1 NAME Y", "0 @I1@ SUBM", "1 NAME Z", "2 CONT y",
               "0 @R1@ REPO", "1 NAME R", "2 XYZ q", "0 @S1@ SOUR", "1 TITL T", "2 CONC t",
               "0 TRLR"}));
  EXPECT_EQ(s.store.PersonCount, 0);
  EXPECT_EQ(s.store.RelCount, 0);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Line 7 0", "Line 7 No Tag at Level 0",
                                                  "Line 9 0 @X1@", "Line 9 No Tag at Level 0"}));
  // The records without a person's or family's cross-reference are kept as they are.
  std::vector<std::string> records;
  for (const auto& r : s.extras.FileRecords()) {
    records.push_back(GedcomLines({r}, 0));
  }
  EXPECT_EQ(records, (std::vector<std::string>{
                         "0 INDI\n1 NAME John /Smith/\n1 SEX M\n", "0 FAM\n1 HUSB @I1@\n",
                         "0 @I1@ SUBM\n1 NAME Z\n2 CONT y\n",
                         "0 @R1@ REPO\n1 NAME R\n2 XYZ q\n", "0 @S1@ SOUR\n1 TITL Tt\n"}));
}

TEST_F(ImportTest, ASubLineWithoutATagIsLoggedAndNotKept) {
  // A line with a level and nothing more cannot be written back: it is logged as a
  // level-0 line without a tag is, and neither it nor the lines below it are kept, in a
  // person, a family or a record kept as the file gave it.
  Import(Join({"0 HEAD", "0 @I1@ INDI", "1", "2 DATE 1900", "1 NAME Ann /Smith/", "1 SEX F",
               "1 BIRT", "2 ", "3 NOTE x", "2 DATE 1850", "1 _MINE", "2", "0 @F1@ FAM",
               "1 WIFE @I1@", "1  ", "0 @R1@ REPO", "1 NAME R", "2", "0 TRLR"}));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "Line 2 0 @I1@ INDI", "Line 3 No Tag at Level 1",
                            "Line 8 No Tag at Level 2", "Line 12 No Tag at Level 2",
                            "Line 13 0 @F1@ FAM", "Line 15 No Tag at Level 1",
                            "Line 16 0 @R1@ REPO", "Line 18 No Tag at Level 2"}));
  EXPECT_EQ(counts.Errors, 5u);
  // The lines below a line without a tag belong to nothing else.
  EXPECT_EQ(P(1).Field(pfDateOfBirth), "1850");
  EXPECT_EQ(Kept(1), (std::vector<std::string>{"1 _MINE"}));
  EXPECT_TRUE(Kept(1, false).empty());
  std::vector<std::string> records;
  for (const auto& r : s.extras.FileRecords()) records.push_back(GedcomLines({r}, 0));
  EXPECT_EQ(records, (std::vector<std::string>{"0 @R1@ REPO\n1 NAME R\n"}));
  for (const auto& line : Summary()) EXPECT_EQ(line.find(". "), std::string::npos) << line;
}

// Indented lines are read; what the fields cannot hold is counted by tag path at the head of
// the log (whole structures, and values kept as the file gave them), and only what is a
// problem is a message.
TEST_F(ImportTest, IndentedAndDeeperLinesAndTheLogSummary) {
  Import(Join({"0 HEAD",                                                      // 1
               "0 @I1@ INDI", "\t1 NAME Tab /Indent/", "  1 SEX F",           // 2
               "1 BIRT", "\t2 SOUR Register", "3 PAGE 12",                     // 5
               "3 NOTE seen by the vicar", "4 CONT too", "3 NOTE @N1@",        // 8
               "1 NAME Second", "2 GIVN x",                                    // 11
               "1 CHAN", "2 DATE 1 JAN 2000", "3 TIME 12:00", "1 _UID abc",    // 13
               "1 FAMC @F1@", "2 PEDI birth", "10 DEEP x",  // 17: under PEDI
               "0 @N1@ NOTE the vicar's note", "0 TRLR"}));                    // 20
  auto p = P(1);
  EXPECT_EQ(p.Field(pfFirstName), "Tab");
  EXPECT_EQ(p.Field(pfLastName), "Indent");
  EXPECT_EQ(p.Field(pfSex), "F");
  EXPECT_EQ(p.Field(pfSourceOfBirth), "Register");
  // The source's page and notes stay with it, its shared note too.
  EXPECT_EQ(p.Notes, "");
  EXPECT_EQ(Summary(), (std::vector<std::string>{
                           "Kept beside the records, by tag (the family file has no field for "
                           "them; they are written back on export):",
                           "  INDI.CHAN 1", "  INDI.FAMC 1", "  INDI.NAME 1", "  INDI._UID 1",
                           "  NOTE 1",
                           "Kept as the file gave them, beside the field that holds them in its "
                           "own form:",
                           "  INDI.BIRT.SOUR 1", "Messages that need a look:",
                           "  1 links not made (FAMC, CHIL, HUSB, WIFE)"}));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Line 17 INDI I1 FAMC F1 not found"}));
}

TEST_F(ImportTest, OtherLevelsAreIgnored) {
  Import(Person({"1 NAME A /B/", "2 SURN B", "3 XYZ deep", "10 CONT no", "9 X", "  1 SEX F",
                 "", "    ", "x garbage", "1 BIRT", "3 DATE 1900"}));
  EXPECT_EQ(P(1).Field(pfSex), "F");
  // A level more than one deeper is a sub-line all the same.
  EXPECT_EQ(P(1).Field(pfDateOfBirth), "1900");
  EXPECT_EQ(P(1).Notes, "");
  EXPECT_EQ(Kept(1), (std::vector<std::string>{"rest 1 NAME", "2 SURN B", "3 XYZ deep",
                                               "4 CONT no", "4 X"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_EQ(counts.LinesRead, 15u);
}

TEST_F(ImportTest, LinksChildrenHusbandsAndWives) {
  Import(Join({"0 HEAD",
               "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@",
               "0 @I1@ INDI", "1 NAME Dad /A/", "1 SEX M", "1 FAMS @F1@",
               "0 @I2@ INDI", "1 NAME Mum /B/", "1 SEX F",
               "0 @I3@ INDI", "1 NAME Young /A/", "1 SEX M", "1 FAMC @F1@", "1 BIRT", "2 DATE 1930",
               "0 @I4@ INDI", "1 NAME Old /A/", "1 SEX F", "1 FAMC @F1@", "1 FAMC @F9@", "1 BIRT", "2 DATE 1920",
               "0 TRLR"}));
  // I4's second FAMC names no family: the first is kept, the other said, and kept as it is.
  EXPECT_EQ(Messages(), std::vector<std::string>{"INDI I4 second FAMC F9 not used, FAMC F1 kept"});
  EXPECT_EQ(Kept(4), std::vector<std::string>{"1 FAMC @F9@"});
  EXPECT_EQ(HusbandOf(s.store, 1), 1);
  EXPECT_EQ(WifeOf(s.store, 1), 2);
  EXPECT_EQ(ChildrenOf(s.store, 1), (std::vector<PersonNo>{4, 3}));  // by birth date
  EXPECT_EQ(RelationshipsOf(s.store, 1), std::vector<RelNo>{1});
  EXPECT_EQ(RelationshipsOf(s.store, 2), std::vector<RelNo>{1});
  EXPECT_EQ(ParentsRelOf(s.store, 3), 1);
}

// Pointers of every length up to and past the eight bytes that order them, many sharing
// their first bytes, each find their own record; and where two families name one child,
// the one first in byte order keeps it, whichever the file gives first.
TEST_F(ImportTest, CrossReferencesOfEveryLengthFindTheirOwnRecordsInByteOrder) {
  const std::vector<std::string> xrefs = {"A",       "AB",       "ABC",       "ABCD",      "ABCE",
                                          "ABCDE",   "ABCDF",    "ABCDEF",    "ABCDEFG",   "ABCDEFH",
                                          "ABCDEFGH", "ABCDEFGI", "ABCDEFGHI", "ABCDEFGHIJ", "BCD",
                                          "B",       "ABCDEFGHJ", "AAAAAAAA",  "AAAAAAAAA", "AAAAAAA"};
  std::vector<std::string> lines = {"0 HEAD"};
  for (const auto& x : xrefs) lines.insert(lines.end(), {"0 @" + x + "@ FAM", "1 HUSB @" + x + "@"});
  for (const auto& x : xrefs)
    lines.insert(lines.end(), {"0 @" + x + "@ INDI", "1 NAME " + x + " /X/", "1 SEX M", "1 FAMC @" + x + "@"});
  lines.push_back("0 TRLR");
  Import(Join(lines));
  EXPECT_EQ(counts.Errors, 0u) << log.str();
  for (std::size_t i = 0; i < xrefs.size(); ++i) {
    const auto n = static_cast<std::uint16_t>(i + 1);
    EXPECT_EQ(ParentsRelOf(s.store, n), n) << xrefs[i];
    EXPECT_EQ(HusbandOf(s.store, n), n) << xrefs[i];
  }

  // {later in byte order, earlier}: the file gives the later family first.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"B", "A"},           {"AC", "AB"},           {"ABCE", "ABCD"},         {"ABCDE", "ABCD"},
      {"ABCDG", "ABCDF"},   {"ABCDEG", "ABCDEF"},   {"ABCDEFH", "ABCDEFG"},   {"B", "AZZZZ"},
      {"F1000", "F0999"},   {"X2", "X12345"},       {"Q124", "Q1234567"},     {"ABCDEFGI", "ABCDEFGH"},
      {"ABCDEFGHJ", "ABCDEFGHI"}, {"ZZZZZZZ", "ZZZZZZY"}, {"a", "Z"},       {"\xE9", "z"}};
  for (const auto& [later, earlier] : pairs) {
    s.store.Clear(), s.extras.Clear();
    Import(Join({"0 HEAD", "0 @" + later + "@ FAM", "1 CHIL @C@", "0 @" + earlier + "@ FAM",
                 "1 CHIL @C@", "0 @C@ INDI", "0 TRLR"}));
    EXPECT_EQ(ParentsRelOf(s.store, 1), 2) << later << " " << earlier;
    EXPECT_EQ(Messages(), (std::vector<std::string>{"INDI C CHIL of " + FromWindows1252OrUtf8(later) +
                                                    " but CHIL of " + earlier + ", kept " + earlier}))
        << later << " " << earlier;
  }
}

// The second pass names the line of each pointer it could not follow.
TEST_F(ImportTest, LinkProblemsNameTheLinesOfTheirPointers) {
  Import(Join({"0 @I1@ INDI", "1 SEX F", "1 FAMC @F9@", "0 @I2@ INDI", "1 SEX M", "1 FAMC",
               "1 FAMC I7", "0 @I3@ INDI", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@",
               "0 @F2@ FAM", "1 HUSB @I8@", "1 WIFE @I9@", "0 @F3@ FAM", "1 WIFE @I3@",
               "1 HUSB @I1@", "1 HUSB @I2@", "0 TRLR"}));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "Line 3 INDI I1 FAMC F9 not found",
                            "Line 10 Family F1 HUSB I1 is not Male",
                            "Line 11 FAM F1 WIFE I2 is not Female",
                            "Line 13 FAM F2 HUSB I8 not found",
                            "Line 14 FAM F2 WIFE I9 not found",
                            "Line 17 Family F3 HUSB I1 is not Male",
                            "Line 16 INDI I3 has no sex: F from FAM F3 WIFE",
                        }));
  EXPECT_EQ(counts.Errors, 7u);
  EXPECT_EQ(HusbandOf(s.store, 1), 0);
  // The first HUSB line names the husband; the later one is kept as it is, as are the
  // FAMC lines without a pointer, and the partners the links could not make.
  EXPECT_EQ(HusbandOf(s.store, 3), 0);
  EXPECT_EQ(Kept(2), (std::vector<std::string>{"1 FAMC", "1 FAMC I7"}));
  EXPECT_EQ(Kept(1, false), (std::vector<std::string>{"1 HUSB @I1@", "1 WIFE @I2@"}));
  EXPECT_EQ(Kept(3, false), (std::vector<std::string>{"1 HUSB @I2@", "1 HUSB @I1@"}));
  // I3 has no SEX line: as a wife she is female, and linked.
  EXPECT_EQ(WifeOf(s.store, 3), 3);
  EXPECT_EQ(SexOf(s.store, 3), 'F');
}

TEST_F(ImportTest, PartnersOfUnknownSexTakeTheSexOfTheirRole) {
  Import(Join({"0 @I1@ INDI", "1 NAME Pat /A/", "1 SEX U", "1 NOTE kept", "0 @I2@ INDI",
               "1 SEX", "0 @I3@ INDI", "1 SEX F", "0 @I4@ INDI", "0 @F1@ FAM", "1 HUSB @I1@",
               "1 WIFE @I2@", "0 @F2@ FAM", "1 HUSB @I3@", "1 WIFE @I4@", "0 @F3@ FAM",
               "1 WIFE @I1@", "0 TRLR"}));
  EXPECT_EQ(HusbandOf(s.store, 1), 1);
  EXPECT_EQ(WifeOf(s.store, 1), 2);
  EXPECT_EQ(P(1).Field(pfSex), "M");
  EXPECT_EQ(P(1).Field(pfFirstName), "Pat");
  EXPECT_EQ(P(1).Notes, "kept");
  EXPECT_EQ(P(2).Field(pfSex), "F");
  EXPECT_EQ(HusbandOf(s.store, 2), 0);  // a woman is no husband
  EXPECT_EQ(WifeOf(s.store, 2), 4);
  EXPECT_EQ(WifeOf(s.store, 3), 0);     // I1 became male as F1's husband
  // Each sex taken from a role is said, and counted in the summary.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"INDI I1 has no sex: M from FAM F1 HUSB",
                                                  "INDI I2 has no sex: F from FAM F1 WIFE",
                                                  "Family F2 HUSB I3 is not Male",
                                                  "INDI I4 has no sex: F from FAM F2 WIFE",
                                                  "FAM F3 WIFE I1 is not Female"}));
  const auto summary = Summary();
  EXPECT_NE(std::find(summary.begin(), summary.end(),
                      "  3 sexes taken from the partner's role in a family"),
            summary.end());
}

// A person's relationships follow the FAMS lines; those that no FAMS line names come
// after them, in the reverse of the sorted cross-references (F1, F10, F2 are linked in that

// A FAMS that names no FAM record: when both partners name it, the couple is made from
// their FAMS lines; a FAMS of one person alone is logged.
TEST_F(ImportTest, ACoupleWhoseFamilyRecordIsMissing) {
  Import(Join({"0 HEAD", "0 @I1@ INDI", "1 NAME Tom /A/", "1 SEX M", "1 FAMS @F1@", "1 FAMS @F7@",
               "0 @I2@ INDI", "1 NAME Ann /B/", "1 SEX F", "1 FAMS @F7@", "0 @I3@ INDI",
               "1 NAME Pat /C/", "1 FAMS @F8@", "0 @F1@ FAM", "1 HUSB @I1@", "0 TRLR"}));
  ASSERT_EQ(s.store.RelCount, 2);
  EXPECT_EQ(counts.Families, 2u);
  EXPECT_EQ(HusbandOf(s.store, 2), 1);
  EXPECT_EQ(WifeOf(s.store, 2), 2);
  EXPECT_EQ(RelationshipsOf(s.store, 1), (std::vector<RelNo>{1, 2}));
  EXPECT_EQ(RelationshipsOf(s.store, 2), std::vector<RelNo>{2});
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "FAMS F7 names no FAM record: the relationship is made from the FAMS of I1 and I2",
                            "INDI I3 FAMS F8 not found"}));
  // The lone FAMS stays with its person, for the export to write back.
  EXPECT_EQ(Kept(3), std::vector<std::string>{"1 FAMS @F8@"});
}

// A person with two FAMC lines keeps the family that lists the person as a child and has
// parents, whichever line comes first; the other is logged, and kept as it is.
TEST_F(ImportTest, TwoFamcLinesKeepTheFamilyThatListsTheChild) {
  Import(Join({"0 HEAD", "0 @I1@ INDI", "1 NAME Kid /A/", "1 FAMC @F1@", "1 FAMC @F2@",
               "0 @I2@ INDI", "1 NAME Dad /A/", "1 SEX M", "0 @F1@ FAM", "0 @F2@ FAM",
               "1 HUSB @I2@", "1 CHIL @I1@", "0 TRLR"}));
  EXPECT_EQ(ChildrenOf(s.store, 2), std::vector<PersonNo>{1});
  EXPECT_EQ(P(1).ParentsRel, 2);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "INDI I1 FAMC F2 kept: it lists the person as a child, FAMC F1 does not"}));
  EXPECT_EQ(Kept(1), (std::vector<std::string>{"1 FAMC @F2@", "1 FAMC @F1@"}));
}

// Continuation lines of a note record that carry the record's cross-reference, as one
// widely used program wrote them, are read as the continuations they are; logged once.
TEST_F(ImportTest, ContinuationLinesWithTheRecordsOwnCrossReference) {
  Import(Join({"0 HEAD", "0 @I1@ INDI", "1 NOTE @N60@", "0 @N60@ NOTE First", "1 @N60@ CONT second",
               "1 @N60@ CONC  and more", "1 @N61@ CONT not this record's", "0 @N62@ NOTE",
               "1 @N62@ CONT Whole note", "0 @I2@ INDI", "1 NOTE @N62@", "0 TRLR"}));
  EXPECT_EQ(P(1).Notes, "First\r\nsecond and more");
  EXPECT_EQ(P(2).Notes, "Whole note");
  std::size_t told = 0;
  for (const auto& m : Messages()) told += m.find("carry their record's cross-reference") != std::string::npos;
  EXPECT_EQ(told, 1u) << log.str();
}

// order, each to the front).
TEST_F(ImportTest, RelationshipsInTheOrderOfTheFamsLines) {
  struct Case {
    std::vector<std::string> fams;
    std::vector<RelNo> order;  // F2 is 1, F10 is 2, F1 is 3
  } cases[] = {
      {{}, {1, 2, 3}},
      {{"1 FAMS @F1@", "1 FAMS @F2@", "1 FAMS @F10@"}, {3, 1, 2}},
      {{"1 FAMS @F10@", "1 FAMS @F1@", "1 FAMS @F2@"}, {2, 3, 1}},
      {{"1 FAMS @F10@"}, {2, 1, 3}},
      {{"1 FAMS @F1@", "1 FAMS @F9@", "1 FAMS @F1@", "1 FAMS", "1 FAMS @F5@"}, {3, 1, 2}},
  };
  for (const auto& c : cases) {
    for (const char* sex : {"M", "F"}) {
      s.store.Clear(), s.extras.Clear();
      std::vector<std::string> lines = {"0 @I1@ INDI", std::string("1 SEX ") + sex};
      lines.insert(lines.end(), c.fams.begin(), c.fams.end());
      const std::string role = sex[0] == 'M' ? "1 HUSB @I1@" : "1 WIFE @I1@";
      for (const char* f : {"F2", "F10", "F1"}) {
        lines.push_back(std::string("0 @") + f + "@ FAM");
        lines.push_back(role);
      }
      // F5 names someone else: its FAMS line does not make it I1's.
      for (const char* l : {"0 @I2@ INDI", "1 SEX M", "1 SEX F", "0 @F5@ FAM", "1 HUSB @I2@",
                                   "1 WIFE @I2@", "0 TRLR"})
        lines.push_back(l);
      Import(Join(lines));
      EXPECT_EQ(RelationshipsOf(s.store, 1), c.order) << c.fams.size() << sex;
      EXPECT_EQ(RelationshipsOf(s.store, 2), std::vector<RelNo>{4});
      // F5's partner of the wrong sex, and F9, which no FAM record has.
      const bool f9 = std::find(c.fams.begin(), c.fams.end(), "1 FAMS @F9@") != c.fams.end();
      EXPECT_EQ(counts.Errors, f9 ? 2u : 1u) << log.str();
    }
  }
}

// Children follow the CHIL lines before the sort by birth date, so that children with the
// same date (or none) keep the file's order; children that no CHIL line names come after.
TEST_F(ImportTest, ChildrenOfEqualBirthDatesInTheOrderOfTheChilLines) {
  Import(Join({"0 @F1@ FAM", "1 CHIL @I2@", "1 CHIL @I6@", "1 CHIL @I9@", "1 CHIL @I3@",
               "1 CHIL @I6@", "1 CHIL @I5@", "1 CHIL @I1@", "1 CHIL @I7@",
               "0 @I1@ INDI", "1 FAMC @F1@", "1 BIRT", "2 DATE 1900",
               "0 @I2@ INDI", "1 FAMC @F1@",
               "0 @I3@ INDI", "1 FAMC @F1@", "1 BIRT", "2 DATE 1900",
               "0 @I4@ INDI", "1 FAMC @F1@", "1 BIRT", "2 DATE 1950",
               "0 @I5@ INDI", "1 FAMC @F2@",
               "0 @I6@ INDI", "1 FAMC @F1@", "1 BIRT", "2 DATE 1890",
               "0 @I7@ INDI", "1 FAMC @F1@", "1 BIRT", "2 DATE 1890",
               "0 @F2@ FAM", "0 TRLR"}));
  // I4 is named by no CHIL line, I5 is F2's, I9 does not exist.
  EXPECT_EQ(ChildrenOf(s.store, 1), (std::vector<PersonNo>{2, 6, 7, 3, 1, 4}));
  EXPECT_EQ(ChildrenOf(s.store, 2), std::vector<PersonNo>{5});
  EXPECT_EQ(Messages(), (std::vector<std::string>{"FAM F1 CHIL I9 not found",
                                                  "INDI I5 CHIL of F1 but FAMC F2, kept F2"}));
}

// Some programs name a family's children only by its CHIL lines; a child keeps the parents
// its FAMC line gives.
TEST_F(ImportTest, ChildrenLinkedFromChilWhereFamcIsMissing) {
  const std::vector<std::string> people = {"0 @I1@ INDI", "0 @I2@ INDI", "0 @F1@ FAM",
                                           "0 @F2@ FAM"};
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // inserted after the record header they follow
    std::vector<std::vector<PersonNo>> children;  // of F1 and F2
    std::vector<std::string> messages;
  } cases[] = {
      {"CHIL only", {"F1:1 CHIL @I2@", "F1:1 CHIL @I1@"}, {{2, 1}, {}}, {}},
      // Without CHIL lines or dates the later cross-reference comes first, as it always has.
      {"FAMC only", {"I1:1 FAMC @F2@", "I2:1 FAMC @F2@"}, {{}, {2, 1}}, {}},
      {"both agree", {"I1:1 FAMC @F1@", "F1:1 CHIL @I1@", "F1:1 CHIL @I1@"}, {{1}, {}}, {}},
      {"both disagree",
       {"I1:1 FAMC @F2@", "F1:1 CHIL @I1@", "F1:1 CHIL @I2@"},
       {{2}, {1}},
       {"INDI I1 CHIL of F1 but FAMC F2, kept F2"}},
      {"FAMC not found, CHIL links",
       {"I1:1 FAMC @F7@", "F2:1 CHIL @I1@"},
       {{}, {1}},
       {"INDI I1 FAMC F7 not found"}},
      {"two families name one child",
       {"F2:1 CHIL @I1@", "F1:1 CHIL @I1@"},
       {{1}, {}},
       {"INDI I1 CHIL of F2 but CHIL of F1, kept F1"}},
      {"CHIL of a missing person", {"F1:1 CHIL @I9@", "F1:1 CHIL @@"}, {{}, {}},
       {"FAM F1 CHIL I9 not found"}},
  };
  for (const auto& c : cases) {
    s.store.Clear(), s.extras.Clear();
    std::vector<std::string> lines;
    for (const auto& header : people) {
      lines.push_back(header);
      const std::string owner = header.substr(3, 2);
      for (const auto& l : c.lines)
        if (l.substr(0, 3) == owner + ":") lines.push_back(l.substr(3));
    }
    lines.push_back("0 TRLR");
    Import(Join(lines));
    EXPECT_EQ(ChildrenOf(s.store, 1), c.children[0]) << c.what;
    EXPECT_EQ(ChildrenOf(s.store, 2), c.children[1]) << c.what;
    for (PersonNo p : {1, 2}) {
      const RelNo parents = ParentsRelOf(s.store, static_cast<PersonNo>(p));
      const auto& of = parents ? c.children[parents - 1u] : std::vector<PersonNo>{};
      EXPECT_TRUE(parents == 0 || std::count(of.begin(), of.end(), p) == 1) << c.what;
    }
    EXPECT_EQ(Messages(), c.messages) << c.what;
  }
}

TEST_F(ImportTest, MergesIntoWhatTheStoreHolds) {
  Import(Person({"1 NAME Old /One/", "1 SEX M"}));
  ASSERT_EQ(s.store.PersonCount, 1);
  Import(Join({"0 @I1@ INDI", "1 NAME New /Two/", "1 SEX F", "1 FAMC @F1@", "0 @F1@ FAM",
               "1 HUSB @I1@", "0 TRLR"}));
  EXPECT_EQ(s.store.PersonCount, 2);
  EXPECT_EQ(P(1).Field(pfFirstName), "Old");
  EXPECT_EQ(P(2).Field(pfFirstName), "New");
  EXPECT_EQ(ParentsRelOf(s.store, 1), 0);
  EXPECT_EQ(ParentsRelOf(s.store, 2), 1);
  EXPECT_TRUE(Logged("Family F1 HUSB I1 is not Male"));  // only this import's I1 is known
}

// At the limit the counts are of what was stored; the first record over it is logged, and
// the summary says how many were not imported.
TEST_F(ImportTest, TooManyPeopleAndFamilies) {
  s.store.LastPersonNo = 65533;
  s.store.LastRelNo = 65535;
  Import(Join({"0 @I1@ INDI", "1 SEX M", "0 @I2@ INDI", "0 @I3@ INDI", "0 @F1@ FAM",
               "1 HUSB @I1@", "0 TRLR"}));
  EXPECT_EQ(counts.People, 1u);
  EXPECT_EQ(counts.Families, 0u);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"0 @I2@ INDI", "Too many People", "0 @F1@ FAM",
                                                  "Too many Families"}));
  GedcomFileImport result;
  result.Counts = counts;
  result.LogPlace = ImportLogPlace::None;
  EXPECT_EQ(ImportSummaryText(result),
            "Import Complete\r\n7 records read\r\n1 Person imported\r\n0 Families imported\r\n"
            "2 Errors - the error log could not be written\r\n"
            "2 People not imported: the family file holds at most 65534\r\n"
            "1 Families not imported: the family file holds at most 65534");
  EXPECT_EQ(Summary(), (std::vector<std::string>{
                           "2 People not imported: the family file holds at most 65534",
                           "1 Families not imported: the family file holds at most 65534"}));
}

// Every count of the summary is of what the log lists below it and the extras hold: a
// record that is not stored counts none of its lines, a line whose characters were
// replaced in two ways is one line with one message.
TEST_F(ImportTest, SummaryCountsWhatTheLogListsAndTheExtrasHold) {
  s.store.LastPersonNo = 65533;
  Import(Join({"0 HEAD", "1 CHAR UTF-8", "0 @I1@ INDI", "1 NAME A /B/", "2 GIVN A", "1 _UID u1",
               "0 @I2@ INDI", "1 NAME C /D/", "2 GIVN C", "1 _UID u2", "1 OCCU \xC3",
               "0 @I3@ INDI", "1 NAME E /F/", "2 GIVN E", "1 BIRT", "2 DATE ABT 1900 or so",
               "0 TRLR"}));
  EXPECT_EQ(counts.People, 1u);
  EXPECT_EQ(Summary(), (std::vector<std::string>{
                           "Kept beside the records, by tag (the family file has no field for "
                           "them; they are written back on export):",
                           "  INDI.NAME.GIVN 1", "  INDI._UID 1", "Messages that need a look:",
                           "  1 lines with characters replaced",
                           "2 People not imported: the family file holds at most 65534"}));

  s.store.Clear(), s.extras.Clear();
  Import(Join({"0 HEAD", "1 CHAR UTF-8", "0 @I1@ INDI", "1 NAME \xEF\xBF\xBD \xC3 /x/", "0 TRLR"}));
  EXPECT_EQ(Summary(), (std::vector<std::string>{"Messages that need a look:",
                                                 "  1 lines with characters replaced"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "0 @I1@ INDI",
                            "1 character not defined in the file's character set, replaced by "
                            "U+FFFD; 1 byte of invalid UTF-8, read as Windows-1252"}));
  EXPECT_EQ(counts.Errors, 1u);
}

TEST_F(ImportTest, SelfReferencesAndLoopsImportAndWalksEnd) {
  Import(Join({"0 @I1@ INDI", "1 SEX M", "1 FAMC @F1@", "0 @F1@ FAM", "1 HUSB @I1@",
               "1 CHIL @I1@", "0 @I2@ INDI", "1 SEX F", "1 FAMC @F2@", "0 @F2@ FAM",
               "1 WIFE @I2@", "0 @I3@ INDI", "1 SEX M", "1 FAMC @F3@", "0 @F3@ FAM",
               "1 HUSB @I4@", "0 @I4@ INDI", "1 SEX M", "1 FAMC @F3@", "0 TRLR"}));
  EXPECT_EQ(counts.Errors, 0u);
  EXPECT_EQ(ParentsRelOf(s.store, 1), 1);
  EXPECT_EQ(HusbandOf(s.store, 1), 1);
  EXPECT_EQ(ChildrenOf(s.store, 1), std::vector<PersonNo>{1});
  EXPECT_EQ(RelationshipsOf(s.store, 1), std::vector<RelNo>{1});
  EXPECT_EQ(ChildrenOf(s.store, 2), std::vector<PersonNo>{2});
  EXPECT_EQ(ChildrenOf(s.store, 3).size(), 2u);
  // Walking up from a self-parent stays bounded.
  PersonNo p = 1;
  for (int i = 0; i < 10; ++i) p = HusbandOf(s.store, ParentsRelOf(s.store, p));
  EXPECT_EQ(p, 1);
}

TEST_F(ImportTest, DuplicateCrossReferencesLinkOnce) {
  Import(Join({"0 @I1@ INDI", "1 SEX M", "0 @I1@ INDI", "1 SEX M", "0 @F1@ FAM", "1 HUSB @I1@",
               "0 @F1@ FAM", "1 HUSB @I1@", "0 TRLR"}));
  EXPECT_EQ(s.store.PersonCount, 2);
  EXPECT_EQ(s.store.RelCount, 2);
  std::size_t links = RelationshipsOf(s.store, 1).size() + RelationshipsOf(s.store, 2).size();
  EXPECT_EQ(links, 2u);
}

TEST_F(ImportTest, ParseMonthsAreEnglishOnlyDuringTheImport) {
  const char* dutch[] = {"jan", "feb", "mrt", "apr", "mei", "jun",
                         "jul", "aug", "sep", "okt", "nov", "dec"};
  for (int i = 0; i < 12; ++i) s.dates.DisplayMonthNames[static_cast<std::size_t>(i + 1)] = dutch[i];
  SetParseMonthsFromDisplay(s.dates);
  Import(Person({"1 BIRT", "2 DATE 3 MAR 1900", "1 DEAT", "2 DATE 3 MRT 1950"}));
  EXPECT_EQ(P(1).Field(pfDateOfBirth), "1900 3 3");
  EXPECT_EQ(P(1).Field(pfDateOfDeath), "");  // no GEDCOM date: kept as it is
  EXPECT_EQ(Kept(1), (std::vector<std::string>{"rest 1 DEAT", "original DATE 3 MRT 1950"}));
  EXPECT_EQ(s.dates.ParseMonthNames[3], "MRT");
}

TEST_F(ImportTest, WorkingCopiesStartClear) {
  s.person.SetField(pfFirstName, "Stale");
  s.person.SetNotes("stale");
  s.rel.SetField(rfPlaceOfRel, "Stale");
  Import(Join({"0 @I1@ INDI", "0 @F1@ FAM", "0 TRLR"}));
  EXPECT_EQ(P(1).Field(pfFirstName), "");
  EXPECT_EQ(P(1).Notes, "");
  EXPECT_EQ(R(1).Field(rfPlaceOfRel), "");
  EXPECT_EQ(R(1).Field(rfDivorced), " ");
}

TEST_F(ImportTest, TraceLinesWithDebug) {
  std::vector<std::string> lines = {"0 HEAD"};
  for (int i = 0; i < 2600; ++i) {
    lines.push_back("0 @I" + std::to_string(i) + "@ INDI");
    lines.push_back("1 SEX M");
  }
  lines.push_back("0 TRLR");
  std::istringstream in(Join(lines));
  std::ostringstream trace;
  ReadGedcom(in, s, log, &trace);
  EXPECT_EQ(trace.str(), "");  // only with DEBUG = 1
  s.options.Debug = '1';
  s.store.Clear(), s.extras.Clear();
  std::istringstream again(Join(lines));
  ReadGedcom(again, s, log, &trace);
  auto t = Lines(trace.str());
  ASSERT_EQ(t.size(), 14u) << trace.str();
  EXPECT_EQ(t[0].substr(0, 27), std::string(15, ' ') + "Start  0: 0:");
  EXPECT_EQ(t[1], " Person 2499     Relationship 0");
  EXPECT_EQ(t[2], " Person 2600     Relationship 0");
  EXPECT_EQ(t[3], "5202 records");
  EXPECT_EQ(t[4].substr(0, 21), "            end read ");
  EXPECT_EQ(t[5].substr(0, 21), "end sort - Pers XREF ");
  EXPECT_EQ(t[6].substr(0, 21), " end sort - Rel XREF ");
  EXPECT_EQ(t[7].substr(0, 21), "     end connect rel ");
  EXPECT_EQ(t[8].substr(0, 21), "  end connect spouse ");
  EXPECT_EQ(t[9], "released 1 * 32768");
  EXPECT_EQ(t[10], "release 5 * 8176");  // entries carry the lines of their pointers
  EXPECT_EQ(t[11].substr(0, 21), "  end release memory ");
  EXPECT_EQ(t[12].substr(0, 21), "   end child reorder ");
  EXPECT_EQ(t[13], "0 Errors");
}

// ---------------------------------------------------------------------------------
// Character sets

// A file that names no character set and is ASCII far into it: the first byte above 0x7F
// decides, however late it comes (the first 64 KiB of ASCII once made it Windows-1252).
TEST_F(ImportTest, TheFirstByteAboveAsciiDecidesTheCharacterSet) {
  std::vector<std::string> ascii = {"0 HEAD"};
  for (int i = 1; i <= 3000; ++i) {
    ascii.push_back("0 @I" + std::to_string(i) + "@ INDI");
    ascii.push_back("1 NAME Plain /Ascii name number " + std::to_string(i) + "/");
  }
  const std::size_t before = Join(ascii).size();
  ASSERT_GT(before, 70u * 1024);
  const std::uint32_t line = static_cast<std::uint32_t>(ascii.size()) + 2;
  struct Case {
    std::string name, first;
    bool utf8;
  } cases[] = {{"Fran\xC3\xA7ois", "François", true}, {"Fran\xE7ois", "François", false}};
  for (const Case& c : cases) {
    s.store.Clear();
    std::vector<std::string> lines = ascii;
    lines.insert(lines.end(), {"0 @X@ INDI", "1 NAME " + c.name, "0 TRLR"});
    Import(Join(lines));
    EXPECT_EQ(P(3001).Field(pfFirstName), c.first) << c.utf8;
    EXPECT_EQ(log.str().find("Line " + std::to_string(line) +
                             " No CHAR line: the file is read as UTF-8") != std::string::npos,
              c.utf8)
        << log.str().substr(0, 300);
  }
}

TEST_F(ImportTest, Utf8DeclaredOrMarked) {
  const std::string body = Join({"0 @I1@ INDI", "1 NAME Fran\xC3\xA7ois /M\xC3\xBCller/",
                                 "1 BIRT", "2 PLAC \xE2\x82\xAC \xC5\x81\xC3\xB3" "d\xC5\xBA", "0 TRLR"});
  for (std::string head : {Join({"0 HEAD", "1 CHAR UTF-8"}), "\xEF\xBB\xBF" + Join({"0 HEAD"}),
                           Join({"0 HEAD", "1 SOUR X", "1 char utf8"})}) {
    s.store.Clear(), s.extras.Clear();
    Import(head + body);
    auto p = P(1);
    // Every character is kept, nothing to report.
    EXPECT_EQ(p.Field(pfFirstName), "François");
    EXPECT_EQ(p.Field(pfLastName), "Müller");
    EXPECT_EQ(p.Field(pfPlaceOfBirth), "€ Łódź");
    EXPECT_EQ(Messages(), std::vector<std::string>{});
  }
}

// Latin letters before, inside and after runs of ASCII, a long converted line and then
// shorter ones: each value is exactly its own line's text.
TEST_F(ImportTest, Utf8LettersAmongAsciiRuns) {
  Import(Join({"0 HEAD", "1 CHAR UTF-8", "0 @I1@ INDI",
               "1 NAME \xC3\x85sa Kristoffersdotter-\xC3\x96lander /Bj\xC3\xB6rklund-Ekstr\xC3\xB6m/",
               "1 OCCU \xC3\xA9", "1 RELI Lutheran church of S\xC3\xA4" "by", "1 BIRT", "2 PLAC \xC3\xA5 b",
               "0 TRLR"}));
  EXPECT_EQ(counts.Errors, 0u) << log.str();
  const auto p = P(1);
  EXPECT_EQ(p.Field(pfFirstName), "Åsa Kristoffersdotter-Ölander");
  EXPECT_EQ(p.Field(pfLastName), "Björklund-Ekström");
  EXPECT_EQ(p.Field(pfOccupation), "é");
  EXPECT_EQ(p.Field(pfReligion), "Lutheran church of Säby");
  EXPECT_EQ(p.Field(pfPlaceOfBirth), "å b");
}

TEST_F(ImportTest, Utf8DecomposedLettersAndBadBytes) {
  // e + combining acute; u + diaeresis + dot below; a stray mark; a lone continuation byte.
  Import(Join({"0 HEAD", "1 CHAR UTF-8", "0 @I1@ INDI",
               "1 NAME Jose\xCC\x81 /Mu\xCC\x88\xCC\xA3ller\xCC\x81/", "1 OCCU a\x80z\xC3", "0 TRLR"}));
  // Composed (NFC): the marks of one letter in their canonical order, the letter and its
  // marks one character where Unicode has one.
  EXPECT_EQ(P(1).Field(pfFirstName), "José");
  EXPECT_EQ(P(1).Field(pfLastName), "M\u1EE5\u0308lle\u0155");
  // Bytes that are no UTF-8 are the Windows-1252 characters they would be.
  EXPECT_EQ(P(1).Field(pfOccupation), "a€zÃ");
  EXPECT_TRUE(Logged("2 bytes of invalid UTF-8, read as Windows-1252"));
}

// The character set from the CHAR line, or from the bytes where there is none.
TEST_F(ImportTest, CharacterSetsByNameOrByTheBytes) {
  struct Case {
    std::string head, name;
    bool translate;
    std::string first;
    std::vector<std::string> messages;
  } cases[] = {
      {"0 HEAD", "Fran\xC3\xA7ois", false, "François",
       {"No CHAR line: the file is read as UTF-8, which its bytes are"}},
      {"0 HEAD", "Fran\xE7ois", false, "François", {}},
      {"0 HEAD", "Fran\x87ois", true, "François", {}},  // code page 437 by the option
      {"0 HEAD\r\n1 CHAR UTF-8", "M\xFCller \xC3\xBC", false, "Müller ü",
       {"0 @I1@ INDI", "1 byte of invalid UTF-8, read as Windows-1252"}},
      {"0 HEAD\r\n1 CHAR MACINTOSH", "Ren\x8E \xD2\xD3", false, "René \u201C\u201D", {}},
      {"0 HEAD\r\n1 CHAR ANSI", "Ren\xE9 \x8C", true, "René Œ", {}},
      {"0 HEAD\r\n1 CHAR WINDOWS-1252", "Ren\xE9", true, "René", {}},
  };
  for (const auto& c : cases) {
    s.store.Clear(), s.extras.Clear();
    s.options.GTranslate = c.translate;
    Import(c.head + "\r\n" + Join({"0 @I1@ INDI", "1 NAME " + c.name, "0 TRLR"}));
    EXPECT_EQ(P(1).Field(pfFirstName), c.first) << c.head << " " << c.name;
    EXPECT_EQ(Messages(), c.messages) << c.head << " " << c.name;
  }
}

std::string Utf16(const std::u16string& text, bool le, bool mark = true) {
  std::string out = mark ? (le ? "\xFF\xFE" : "\xFE\xFF") : "";
  for (char16_t u : text) {
    char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out += le ? lo : hi;
    out += le ? hi : lo;
  }
  return out;
}

TEST_F(ImportTest, Utf16BothByteOrders) {
  // U+00E9, and a character outside the basic plane as a surrogate pair.
  const std::u16string text =
      u"0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME Ren\u00E9 /X\U0001F600/\r\n1 SEX F\n0 TRLR\r\n";
  for (bool le : {true, false}) {
    for (bool mark : {true, false}) {
      s.store.Clear(), s.extras.Clear();
      Import(Utf16(text, le, mark));
      EXPECT_EQ(P(1).Field(pfFirstName), "René") << le;
      EXPECT_EQ(P(1).Field(pfLastName), "X\U0001F600") << le;
      EXPECT_EQ(P(1).Field(pfSex), "F") << le;
      EXPECT_EQ(Messages(), std::vector<std::string>{}) << le;
    }
  }
  // A lone surrogate and a dangling odd byte at the end are bad characters, not a crash.
  s.store.Clear(), s.extras.Clear();
  Import(Utf16(u"0 HEAD\r\n0 @I1@ INDI\r\n1 NAME \xD800x\r\n0 TRLR", true) + "x");
  EXPECT_EQ(P(1).Field(pfFirstName), "\uFFFDx");
  EXPECT_TRUE(Logged("1 character not defined in the file's character set, replaced by U+FFFD"));
  EXPECT_EQ(counts.LinesRead, 4u);
}

TEST_F(ImportTest, AnselComposesLetters) {
  Import(Join({"0 HEAD", "1 CHAR ANSEL", "0 @I1@ INDI",
               "1 NAME \xE2" "Ecole \xE8u\xF0" "c /M\xE8uller \xE1" "a\xE1/",
               "1 BIRT", "2 PLAC \xA2\xB2\xA5\xB5\xA6\xB6\xB9\xC3\xAA\xAB\xC7\xCF\xA4\xB4\xBA\xA1\xE5" "a",
               "1 DEAT", "2 PLAC \xE9S\xE9z\xEA" "A\xE4n\xE3o\xE2y\xE8y\xF2" "a\xE2\xE8" "e", "0 TRLR"}));
  auto p = P(1);
  // The marks ANSEL writes before their letter, composed with it (NFC); a mark before a
  // character that is no letter (here the slash) is dropped.
  EXPECT_EQ(p.Field(pfFirstName), "École üç");
  EXPECT_EQ(p.Field(pfLastName), "Müller à");
  EXPECT_EQ(p.Field(pfPlaceOfBirth), "ØøÆæŒœ£©®±ßßÞþðŁā");
  EXPECT_EQ(p.Field(pfPlaceOfDeath), "ŠžÅñôýÿ\u1EA1\u00E9\u0308");
  EXPECT_FALSE(Logged("1 character not defined in the file's character set, replaced by U+FFFD"));
}

TEST_F(ImportTest, OemCodePageForIbmpcAndTranslate) {
  const std::string body = Join({"0 @I1@ INDI", "1 NAME Ren\x82 /M\x81ller/", "0 TRLR"});
  Import(Join({"0 HEAD", "1 CHAR IBMPC"}) + body);
  EXPECT_EQ(P(1).Field(pfFirstName), "René");
  EXPECT_EQ(P(1).Field(pfLastName), "Müller");

  s.store.Clear(), s.extras.Clear();
  Import(Join({"0 HEAD", "1 CHAR ANSI"}) + body);
  EXPECT_EQ(P(1).Field(pfFirstName), "Ren‚");  // Windows-1252 as it is

  s.store.Clear(), s.extras.Clear();
  s.options.GTranslate = true;
  Import(Join({"0 HEAD", "1 CHAR ASCII"}) + body);
  EXPECT_EQ(P(1).Field(pfFirstName), "René");

  // The option does not turn a UTF-8 file into code page 437.
  s.store.Clear(), s.extras.Clear();
  Import(Join({"0 HEAD", "1 CHAR UTF-8", "0 @I1@ INDI", "1 NAME Ren\xC3\xA9", "0 TRLR"}));
  EXPECT_EQ(P(1).Field(pfFirstName), "René");
}

// Lines of every length, whose ends fall on every place of the read blocks and chunks
// (a CR LF split between two chunks included), come out as a plain split gives them.
TEST(GedcomLineSourceTest, LinesAcrossBlocksAndChunks) {
  for (std::string eol : {"\r\n", "\n", "\r"}) {
    std::vector<std::string> lines;
    std::string text;
    for (std::size_t i = 0; text.size() < 300000; ++i) {
      // Now and then a line longer than the line ends marked ahead of the usual one.
      std::string line(i % 50 == 49 ? 250 + i % 700 : i % 131, static_cast<char>('a' + i % 26));
      if (i % 7 == 0) line.clear();
      lines.push_back(line);
      text += line + eol;
    }
    std::istringstream in(text);
    GedcomLineSource src(in, false);
    GedcomLine got;
    std::vector<std::string> read;
    while (src.Next(got)) read.emplace_back(got.View);
    EXPECT_EQ(read, lines) << eol.size();
  }
}

// A UTF-8 file: letters of two bytes anywhere in lines of every length, lines of ASCII
// between them, all across the words of marks and the chunks read.
TEST(GedcomLineSourceTest, Utf8LettersAcrossBlocksAndChunks) {
  std::vector<std::string> lines;
  std::string text;
  for (std::size_t i = 0; text.size() < 300000; ++i) {
    std::string line(i % 50 == 49 ? 250 + i % 700 : i % 131, static_cast<char>('a' + i % 26));
    if (i % 3 != 0 && !line.empty()) line.replace((i * 7) % line.size(), 1, "é");
    lines.push_back(line);
    text += line + "\r\n";
  }
  std::istringstream in(text);
  GedcomLineSource src(in, false);
  ASSERT_EQ(src.Charset(), GedcomCharset::Utf8);
  GedcomLine got;
  std::vector<std::string> read;
  while (src.Next(got)) read.emplace_back(got.View);
  EXPECT_EQ(read, lines);
}

TEST(GedcomCharsetTest, CharLineFoundOnlyInTheHeader) {
  auto detect = [](const std::string& text) {
    std::istringstream in(text);
    GedcomLineSource src(in, false);
    return src.Charset();
  };
  EXPECT_EQ(detect(Join({"0 HEAD", "1 CHAR ANSEL"})), GedcomCharset::Ansel);
  EXPECT_EQ(detect(Join({"0 HEAD", "0 @I1@ INDI", "1 CHAR UTF-8"})), GedcomCharset::Windows1252);
  EXPECT_EQ(detect(Join({"0 HEAD", "1 CHARACTER UTF-8"})), GedcomCharset::Windows1252);
  EXPECT_EQ(detect(Join({"0 HEAD", "1 CHAR"})), GedcomCharset::Windows1252);
  EXPECT_EQ(detect(Join({"0 HEAD", "1      "})), GedcomCharset::Windows1252);
  // Far down a long header, across read chunks.
  std::vector<std::string> lines = {"0 HEAD"};
  for (int i = 0; i < 5000; ++i) lines.push_back("1 NOTE " + std::string(40, 'x'));
  lines.push_back("1 CHAR UTF-8");
  EXPECT_EQ(detect(Join(lines, "\r")), GedcomCharset::Utf8);
  EXPECT_EQ(detect(std::string("0\0 \0H\0", 6)), GedcomCharset::Utf16LE);
  EXPECT_EQ(detect(std::string("\0" "0\0 ", 4)), GedcomCharset::Utf16BE);
  EXPECT_EQ(detect(""), GedcomCharset::Windows1252);
}

// ---------------------------------------------------------------------------------
// Damaged input

TEST_F(ImportTest, DamagedInputNeverCrashes) {
  std::string bytes;
  std::uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245u + 12345u;
    const char alphabet[] = "0123 @\r\n\x00\xFF\xE2" "INDIFAMCHUSBWIFENOTECONTCONCDATEPLAC";
    bytes += alphabet[(x >> 16) % (sizeof alphabet - 1)];
  }
  for (const std::string& head : {std::string(), std::string("0 HEAD\r\n1 CHAR ANSEL\r\n"),
                                  std::string("\xEF\xBB\xBF"), std::string("\xFF\xFE")}) {
    Session fresh;
    std::istringstream in(head + bytes);
    std::ostringstream l;
    auto c = ReadGedcom(in, fresh, l);
    EXPECT_GT(c.LinesRead, 0u);
    for (unsigned r = 1; r <= fresh.store.RelCount; ++r) ChildrenOf(fresh.store, static_cast<RelNo>(r));
  }
  Import("");
  EXPECT_EQ(counts.LinesRead, 0u);
  EXPECT_EQ(log.str(), "");
  Import(std::string("0 @\0@ INDI\r\n1 NAME \0/\0/\r\n0 TRLR", 31));
  EXPECT_EQ(s.store.PersonCount, 1);
}

// Damaged files, and whatever the fuzzer finds: each imports into records that a GEN file
// holds without a complaint, and every family walk ends.
TEST_F(ImportTest, DamagedFilesImportIntoSoundRecords) {
  const fs::path dir = test::TestDataDir() / "gedcom";
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    Session fresh;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream l;
    const auto c = ReadGedcom(in, fresh, l);
    EXPECT_GT(c.LinesRead, 0u) << entry.path();
    for (unsigned p = 1; p <= fresh.store.PersonCount; ++p) RelationshipsOf(fresh.store, static_cast<PersonNo>(p));
    for (unsigned r = 1; r <= fresh.store.RelCount; ++r) ChildrenOf(fresh.store, static_cast<RelNo>(r));
    std::stringstream gen;
    WriteGen(gen, fresh);
    Session back;
    GenLoadReport report;
    EXPECT_EQ(ReadGen(gen, back, report), GenReadResult::Loaded) << entry.path();
    EXPECT_TRUE(report.Problems.empty()) << entry.path() << ": " << report.Problems.front();
    EXPECT_EQ(back.store.PersonCount, fresh.store.PersonCount) << entry.path();
    ++files;
  }
  EXPECT_GE(files, 4u);
}

// ---------------------------------------------------------------------------------
// Real files written by other programs

struct SampleFile {
  const char* name;
  unsigned persons, families;
};
// Persons and relationships: a relationship for each FAM record, and one for each couple
// whose FAMS lines name a family that has no FAM record (5 in Queen.ged).
const SampleFile Samples[] = {
    {"TGC55C.ged", 15, 7},        {"TGC55CLF.ged", 15, 7},         {"allged.ged", 8, 4},
    {"ansi-cp1252-ftm17.ged", 178, 113}, {"royal92.ged", 3010, 1422}, {"pres2020.ged", 2322, 1115},
    {"washington.ged", 538, 278}, {"Queen.ged", 4683, 2868},       {"ANSEL.GED", 35, 1},
    {"utf16le.ged", 3, 2},        {"utf16be.ged", 3, 2},           {"utf8-unicode.ged", 10, 0},
};

fs::path SamplePath(const char* name) { return test::SharedDataDir() / "gedcom" / name; }

class SampleTest : public ImportTest {
 protected:
  void SetUp() override {
    // The files live beside the checkout, not in it: a clone made elsewhere has none.
    if (!fs::is_directory(test::SharedDataDir() / "gedcom"))
      GTEST_SKIP() << "no shared GEDCOM files in " << (test::SharedDataDir() / "gedcom");
  }
  void ImportSample(const char* name) {
    std::ifstream in(SamplePath(name), std::ios::binary);
    ASSERT_TRUE(in) << name;
    log.str("");
    counts = ReadGedcom(in, s, log);
  }
  // Every person's first and last name, and every place of birth and death.
  std::set<std::string> Texts() {
    std::set<std::string> out;
    for (unsigned n = 1; n <= s.store.PersonCount; ++n) {
      auto p = P(static_cast<PersonNo>(n));
      out.insert(p.Field(pfFirstName) + " /" + p.Field(pfLastName) + "/");
      out.insert(p.Field(pfPlaceOfBirth));
      out.insert(p.Field(pfPlaceOfDeath));
    }
    return out;
  }
};

TEST_F(SampleTest, EachFileStoresItsIndividualsAndFamilies) {
  for (const auto& f : Samples) {
    s.store.Clear(), s.extras.Clear();
    ImportSample(f.name);
    EXPECT_EQ(s.store.PersonCount, f.persons) << f.name;
    EXPECT_EQ(s.store.RelCount, f.families) << f.name;
    EXPECT_EQ(counts.People, f.persons) << f.name;
    EXPECT_EQ(counts.Families, f.families) << f.name;
    EXPECT_FALSE(Logged("0 TRLR missing at end of file")) << f.name;
  }
}

// Queen.ged has 124 FAMS lines that name no FAM record: every couple among them is a
// relationship of its two partners, every lone one is said and stays with its person.
TEST_F(SampleTest, FamsLinesWithoutTheirFamRecordKeepTheCouples) {
  // The file's own pointers, read as plain text: persons numbered in the order of the file.
  std::ifstream in(SamplePath("Queen.ged"), std::ios::binary);
  std::map<std::string, PersonNo> numbers;
  std::set<std::string> families;
  std::map<std::string, std::vector<std::string>> partners;  // by the FAMS' family
  std::string own;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.rfind("0 @", 0) == 0) {
      own = l.substr(3, l.find('@', 3) - 3);
      if (l.ends_with(" INDI")) numbers.emplace(own, static_cast<PersonNo>(numbers.size() + 1));
      if (l.ends_with(" FAM")) families.insert(own);
    } else if (l.rfind("1 FAMS @", 0) == 0) {
      partners[l.substr(8, l.size() - 9)].push_back(own);
    }
  }
  std::size_t pointers = 0, couples = 0;
  for (auto it = partners.begin(); it != partners.end();)
    if (families.count(it->first) != 0) {
      it = partners.erase(it);
    } else {
      pointers += it->second.size();
      couples += it->second.size() == 2;
      ++it;
    }
  ASSERT_EQ(pointers, 124u);
  ASSERT_EQ(couples, 5u);

  ImportSample("Queen.ged");
  for (const auto& [family, names] : partners) {
    if (names.size() == 2) {
      const PersonNo a = numbers.at(names[0]), b = numbers.at(names[1]);
      bool couple = false;
      for (RelNo r : RelationshipsOf(s.store, a))
        couple = couple || (HusbandOf(s.store, r) == a && WifeOf(s.store, r) == b) ||
                 (HusbandOf(s.store, r) == b && WifeOf(s.store, r) == a);
      EXPECT_TRUE(couple) << family;
      EXPECT_TRUE(Logged("FAMS " + family + " names no FAM record: the relationship is made from "
                         "the FAMS of " + names[0] + " and " + names[1]))
          << family;
    } else {
      EXPECT_TRUE(Logged("INDI " + names[0] + " FAMS " + family + " not found")) << family;
      const auto kept = Kept(numbers.at(names[0]));
      EXPECT_NE(std::find(kept.begin(), kept.end(), "1 FAMS @" + family + "@"), kept.end())
          << family;
    }
  }
}

TEST_F(SampleTest, CarriageReturnOnlyFileReadsLikeItsLineFeedTwin) {
  ImportSample("TGC55C.ged");
  const auto lines = counts.LinesRead;
  const auto texts = Texts();
  std::ostringstream first;
  WriteGen(first, s);
  s.store.Clear(), s.extras.Clear();
  ImportSample("TGC55CLF.ged");
  EXPECT_EQ(counts.LinesRead, lines);
  EXPECT_GT(lines, 1000u);
  std::ostringstream second;
  WriteGen(second, s);
  EXPECT_EQ(first.str(), second.str());
  EXPECT_TRUE(texts.count("Charlie Accented /ANSEL/"));
  // The first NAME line names the person, not the alias after it.
  EXPECT_TRUE(texts.count("Joseph Tag /Torture/"));
  EXPECT_FALSE(texts.count("William John /Smith/"));
}

TEST_F(SampleTest, AnselLettersComeOutWhole) {
  ImportSample("ANSEL.GED");
  const auto texts = Texts();
  // Every letter of the alphabet with the mark, composed where Unicode has the letter.
  auto marked = [](char first, char32_t mark) {
    std::string t;
    for (char c = first; c < first + 26; ++c) {
      t += c;
      AppendUtf8(t, mark);
    }
    return Nfc(t);
  };
  EXPECT_TRUE(texts.count(marked('A', 0x0300)));  // grave
  EXPECT_TRUE(texts.count(marked('a', 0x0301)));  // acute
  EXPECT_TRUE(texts.count(marked('A', 0x0308)));  // diaeresis
  EXPECT_TRUE(texts.count(marked('a', 0x030A)));  // ring
  EXPECT_TRUE(texts.count(marked('A', 0x0309)));  // hook above, of few letters a character
  bool specials = false;
  for (const auto& t : texts)
    if (t.find("slash l - uppercase (Ł), slash o - uppercase (Ø)") != std::string::npos)
      specials = true;
  EXPECT_TRUE(specials);
  bool pound = false;
  for (const auto& t : texts)
    if (t.find("dotless i - lowercase (ı), british pound (£), eth (ð)") != std::string::npos) pound = true;
  EXPECT_TRUE(pound);
}

TEST_F(SampleTest, Utf8NamesComeOutWhole) {
  ImportSample("pres2020.ged");
  EXPECT_TRUE(Texts().count("Ivana /Zelníčková/"));
  s.store.Clear(), s.extras.Clear();
  ImportSample("Queen.ged");
  EXPECT_TRUE(Texts().count("Lodve TORFINNSON /Hlöðvir Þorfinnsson, I, Earl of Orkney/"));
  s.store.Clear(), s.extras.Clear();
  ImportSample("utf8-unicode.ged");
  const auto texts = Texts();
  for (const char* name : {"François /Müller/", "Søren /Nielsen/", "Łukasz /Kowalski/",
                           "Алексей /Иванов/", "田中 /太郎/", "محمد /أحمد/", "Ελένη /Παπαδόπουλος/"})
    EXPECT_TRUE(texts.count(name)) << name;
  EXPECT_EQ(log.str().find("character(s)"), std::string::npos) << log.str();
}

TEST_F(SampleTest, Utf16FilesReadLikeEachOther) {
  ImportSample("utf16le.ged");
  const auto le = Texts();
  std::ostringstream first;
  WriteGen(first, s);
  s.store.Clear(), s.extras.Clear();
  ImportSample("utf16be.ged");
  EXPECT_EQ(Texts(), le);
  std::ostringstream second;
  WriteGen(second, s);
  EXPECT_EQ(first.str(), second.str());
  EXPECT_GE(le.size(), 3u);
}

// Import, export, import again: the second import holds what the first one did, field
// for field, link for link and in the same list orders. What the formats force:
// - a family that links nobody is not exported, so the second import numbers the others
//   1, 2, ... (washington.ged has two such families);
// - a date is exported in its display form, and a stored date that this form cannot tell
//   from another comes back as that other one: a day stored as "05" is shown as " 5", and
//   a year that the first import stored left-aligned because the file's text had more
//   after its digits ("935/950", "497?", "abt. 56 (or 171?)" in Queen.ged) is shown
//   without its blanks and read back right-aligned;
// - a child whose birth date came back so may then sort to another place among its
//   siblings.
class RoundTripTest : public SampleTest {
 protected:
  // The exported families of the first import (those with a husband, wife or child, or
  // holding anything at all), in number order.
  static std::map<RelNo, RelNo> ExportedFamilies(const Session& s) {
    const RecordStore& st = s.store;
    std::map<RelNo, RelNo> map;
    RelNo next = 0;
    for (unsigned r = 1; r <= MaxRelNo; ++r) {
      const auto n = static_cast<RelNo>(r);
      if (!st.RelationshipAt(r)) continue;
      RelationshipBuffer b;
      LoadRelationship(st, s.extras, b, n);
      bool holds = !b.Notes.empty() || s.extras.Relationship(n) || b.Field(rfDivorced) != " ";
      for (int f = 2; f <= RelationshipFieldCount; ++f) holds = holds || !b.Field(f).empty();
      if (HusbandOf(st, n) || WifeOf(st, n) || FirstChildOf(st, n) || holds) map[n] = ++next;
    }
    return map;
  }
  // What a stored date comes back as: the export writes it in its display form, which
  // shows a day "05" as " 5", and the import reads a year word that has something after
  // its digits ("935/950") from the display form right-aligned.
  static std::string Date(std::string d) {
    if (d.size() >= 8 && d[6] == '0') d[6] = ' ';
    if (d.size() < 4) d.resize(4, ' ');
    std::string year = TrimRight(d.substr(0, 4));
    d.replace(0, 4, std::string(4 - year.size(), ' ') + year);
    return TrimRight(d);
  }
  // Returns the number of dates that came back in another form.
  template <class Buffer, std::size_t N>
  static int ExpectFieldsBack(const Buffer& a, const Buffer& b,
                              const std::array<FieldInfo, N>& table, const std::string& where) {
    int dates = 0;
    for (std::size_t i = 1; i < N; ++i) {
      const std::string& va = a.Field(static_cast<int>(i));
      const std::string& vb = b.Field(static_cast<int>(i));
      if (table[i].Width == 9 && va != vb) {
        ++dates;
        EXPECT_EQ(TrimRight(vb), Date(va)) << where << " " << table[i].Name;
        continue;
      }
      EXPECT_EQ(vb, va) << where << " " << table[i].Name;
    }
    EXPECT_EQ(b.Notes, a.Notes) << where;
    return dates;
  }
};

// Small files through import, export and import again: both imports are one GEN file.
TEST_F(ImportTest, SnippetsComeBackThroughTheExport) {
  const std::string words = "The quick brown fox jumps over the lazy dog and runs on to the "
                            "river bank where it waits.";
  const std::string word(90, 'w');
  const std::vector<std::vector<std::string>> cases = {
      // Notes: wraps, words split by CONC, blanks at the ends, empty lines.
      {"0 @I1@ INDI", "1 NOTE " + words, "2 CONC " + words, "2 CONT", "2 CONT  indented ",
       "2 CONC " + word, "2 CONT", "1 NOTE next"},
      {"0 @I1@ INDI", "1 NOTE Wash", "2 CONC ington ", "2 CONC  D.C.", "2 CONT"},
      // The address with an empty line inside and at its end.
      {"0 @I1@ INDI", "1 ADDR 1 Main St", "2 CONT", "2 CONT Springfield", "2 CONT"},
      // Sources and a cause without a date or place.
      {"0 @I1@ INDI", "1 BIRT", "2 SOUR Family bible", "1 DEAT", "2 CAUS Fever", "1 CHR",
       "2 SOUR Register", "0 @F1@ FAM", "1 HUSB @I1@", "1 MARR", "2 SOUR Banns", "1 DIV",
       "2 SOUR Court"},
      // Unknown sex, also of a partner; a second name.
      {"0 @I1@ INDI", "1 NAME Pat /Doe/", "1 NAME Patricia /Doe/", "1 SEX U", "0 @I2@ INDI",
       "0 @I3@ INDI", "1 SEX M", "0 @F1@ FAM", "1 HUSB @I2@", "1 WIFE @I1@"},
      // A person's marriages and a family's children (equal birth dates) in file order.
      {"0 @I1@ INDI", "1 SEX F", "1 FAMS @F3@", "1 FAMS @F10@", "1 FAMS @F2@", "0 @F2@ FAM",
       "1 WIFE @I1@", "1 CHIL @I7@", "1 CHIL @I5@", "1 CHIL @I6@", "0 @F10@ FAM", "1 WIFE @I1@",
       "0 @F3@ FAM", "1 WIFE @I1@", "0 @I5@ INDI", "1 FAMC @F2@", "1 BIRT", "2 DATE 1900",
       "0 @I6@ INDI", "1 FAMC @F2@", "1 BIRT", "2 DATE 1900", "0 @I7@ INDI", "1 FAMC @F2@"},
      // Shared notes and source records, dates kept in the notes, a name's suffix.
      {"0 @I1@ INDI", "1 NAME Sidney /Willis/ Sr.", "1 NOTE @N1@", "1 NOTE own", "1 BIRT",
       "2 DATE BET 925 AND 985", "2 SOUR @S1@", "1 DEAT", "2 DATE 07 FEB 1827", "1 BURI",
       "2 DATE @#DHEBREW@ 1 TSH 5700", "2 PLAC Here", "0 @F1@ FAM", "1 HUSB @I1@", "1 MARR",
       "2 DATE INT 1900 (about then)", "2 NOTE @N1@", "0 @N1@ NOTE shared", "1 CONT note",
       "0 @S1@ SOUR", "1 TITL Parish register"},
      // Texts that begin with "@" or hold characters beyond ASCII.
      {"0 @I1@ INDI", "1 NAME Fran\xE7ois /\x8Cuvre/", "1 NOTE @@N1@ in the text",
       "1 BIRT", "2 PLAC \x93Quoted\x94", "2 SOUR @@S1@"},
  };
  for (const auto& c : cases) {
    s.store.Clear(), s.extras.Clear();
    Import(Join({"0 HEAD"}) + Join(c) + Join({"0 TRLR"}));
    std::ostringstream gedcom, first, second;
    WriteGedcom(gedcom, s, KinshipChoice::All, 1);
    WriteGen(first, s);
    Session again;
    std::istringstream in(gedcom.str());
    std::ostringstream againLog;
    ReadGedcom(in, again, againLog);
    WriteGen(second, again);
    EXPECT_TRUE(first.str() == second.str()) << c[1] << "\n" << gedcom.str();
    EXPECT_EQ(MessagesOf(againLog.str()), "") << c[1];
  }
}

TEST_F(RoundTripTest, EachSampleComesBackThroughTheExport) {
  for (const auto& f : Samples) {
    s.store.Clear(), s.extras.Clear();
    s.options.ShowLDSDetails = true;
    ImportSample(f.name);
    std::ostringstream gedcom;
    WriteGedcom(gedcom, s, KinshipChoice::All, 1);
    Session again;
    again.options.ShowLDSDetails = true;
    std::istringstream in(gedcom.str());
    std::ostringstream againLog;
    ReadGedcom(in, again, againLog);
    // Only the links the file itself could not make come back: a child whom a second family
    // names, a partner of the other sex, a second FAMC, a FAMS of a family the file lacks
    // (the records keep every such line).
    for (const auto& m : Lines(MessagesOf(againLog.str())))
      EXPECT_TRUE(m.find(" CHIL of ") != std::string::npos || m.find(" is not ") != std::string::npos ||
                  m.find(" FAMC ") != std::string::npos ||
                  (m.find(" FAMS ") != std::string::npos && m.ends_with(" not found")))
          << f.name << ": " << m;
    const RecordStore& a = s.store;
    const RecordStore& b = again.store;
    const auto families = ExportedFamilies(s);
    ASSERT_EQ(b.PersonCount, a.PersonCount) << f.name;
    ASSERT_EQ(b.RelCount, families.size()) << f.name;
    auto fam = [&](RelNo r) { return r ? families.at(r) : RelNo{0}; };
    int dates = 0;
    std::set<PersonNo> birthChanged;
    for (unsigned n = 1; n <= a.PersonCount; ++n) {
      const auto p = static_cast<PersonNo>(n);
      PersonBuffer pa, pb;
      LoadPerson(a, s.extras, pa, p);
      LoadPerson(b, again.extras, pb, p);
      const std::string where = std::string(f.name) + " person " + std::to_string(n);
      dates += ExpectFieldsBack(pa, pb, PersonFieldTable, where);
      if (pa.Field(pfDateOfBirth) != pb.Field(pfDateOfBirth)) birthChanged.insert(p);
      EXPECT_EQ(ParentsRelOf(b, p), fam(ParentsRelOf(a, p))) << where;
      std::vector<RelNo> ra;
      for (RelNo r : RelationshipsOf(a, p)) ra.push_back(fam(r));
      EXPECT_EQ(RelationshipsOf(b, p), ra) << where;
    }
    for (const auto& [ra, rb] : families) {
      RelationshipBuffer x, y;
      LoadRelationship(a, s.extras, x, ra);
      LoadRelationship(b, again.extras, y, rb);
      const std::string where = std::string(f.name) + " family " + std::to_string(ra);
      dates += ExpectFieldsBack(x, y, RelationshipFieldTable, where);
      EXPECT_EQ(HusbandOf(b, rb), HusbandOf(a, ra)) << where;
      EXPECT_EQ(WifeOf(b, rb), WifeOf(a, ra)) << where;
      const auto ca = ChildrenOf(a, ra), cb = ChildrenOf(b, rb);
      if (std::none_of(ca.begin(), ca.end(), [&](PersonNo c) { return birthChanged.count(c); })) {
        EXPECT_EQ(cb, ca) << where;
      } else {
        EXPECT_EQ(std::set<PersonNo>(cb.begin(), cb.end()), std::set<PersonNo>(ca.begin(), ca.end()))
            << where;
        for (std::size_t k = 1; k < cb.size(); ++k)
          EXPECT_LE(StoredBirthDate(b, cb[k - 1]), StoredBirthDate(b, cb[k])) << where;
      }
    }
    // Every date is read back as it was stored: the export writes what the import holds.
    EXPECT_EQ(dates, 0) << f.name;
    // Where every family was exported, the two hold the same records; their extras hold the
    // same structures, in the order the export wrote them, so the second export is the
    // first one again.
    if (dates == 0 && families.size() == a.RelCount) {
      std::ostringstream genA, genB;
      ExtrasStore extrasA = std::move(s.extras), extrasB = std::move(again.extras);
      s.extras.Clear();
      again.extras.Clear();
      WriteGen(genA, s);
      WriteGen(genB, again);
      EXPECT_TRUE(genA.str() == genB.str()) << f.name;
      s.extras = std::move(extrasA);
      again.extras = std::move(extrasB);
    }
    std::ostringstream back;
    s.dates.TodayOverride = again.dates.TodayOverride = "2000 1 1";
    std::ostringstream first;
    WriteGedcom(first, s, KinshipChoice::All, 1);
    WriteGedcom(back, again, KinshipChoice::All, 1);
    EXPECT_TRUE(first.str() == back.str()) << f.name;
  }
}

// ---------------------------------------------------------------------------------
// File form and the File > Import command

class ImportCommandTest : public testing::Test {
 protected:
  void SetUp() override {
    options.PrimaryLog = dir / "data" / "generr.txt";
    options.FallbackLog = dir / "config" / "generr.txt";
    fs::create_directories(dir / "data");
  }
  test::ScratchDir dir;
  Session s;
  ScriptedPrompts prompts;
  platform::NoHourglass hourglass;
  ImportCommandOptions options;
};

TEST_F(ImportCommandTest, ImportsAndShowsTheSummary) {
  test::WriteFile(dir / "tree.ged", Person({"1 FAMC @F9@"}));
  prompts.openResults.push_back((dir / "tree.ged").string());
  bool checked = false;
  options.CheckFileChanged = [&] { return checked = true; };
  EXPECT_TRUE(ImportGedcomCommand(s, prompts, hourglass, options));
  EXPECT_TRUE(checked);
  ASSERT_EQ(prompts.openDialogs.size(), 1u);
  EXPECT_EQ(prompts.openDialogs[0].Title, "Import");
  EXPECT_EQ(prompts.openDialogs[0].Filter, "GEDCOM files|*.GED|GEDZIP archives|*.gdz");
  EXPECT_EQ(prompts.openDialogs[0].InitialName, "");
  ASSERT_EQ(prompts.messages.size(), 1u);  // no merge question for an empty file
  EXPECT_EQ(prompts.messages[0].Caption, "GEDCOM Import");
  EXPECT_EQ(prompts.messages[0].Text,
            "Import Complete\r\n5 records read\r\n1 Person imported\r\n0 Families imported\r\n"
            "1 Error - see " + options.PrimaryLog.string() + " file");
  EXPECT_EQ(test::ReadFile(options.PrimaryLog), LinkLog4);
  EXPECT_TRUE(s.DataChanged);
  EXPECT_EQ(s.LastGedcomFile, (dir / "tree.ged").string());
  EXPECT_EQ(s.store.PersonCount, 1);

  // The second time: the merge question, the dialog preset with the last file.
  prompts.answers.push_back(Answer::No);
  EXPECT_FALSE(ImportGedcomCommand(s, prompts, hourglass, options));
  EXPECT_EQ(prompts.messages.back().Text, "Import will merge input with loaded file, Continue?");
  EXPECT_EQ(prompts.messages.back().Caption, "");
  EXPECT_EQ(prompts.messages.back().ButtonSet, platform::Buttons::YesNo);
  EXPECT_EQ(prompts.messages.back().IconKind, platform::Icon::Question);
  prompts.answers.push_back(Answer::Yes);
  prompts.openResults.push_back(std::nullopt);
  EXPECT_FALSE(ImportGedcomCommand(s, prompts, hourglass, options));
  EXPECT_EQ(prompts.openDialogs.back().InitialName, (dir / "tree.ged").string());
  EXPECT_EQ(s.store.PersonCount, 1);
}

TEST_F(ImportCommandTest, CancelInTheChangedFileCheckEndsTheCommand) {
  options.CheckFileChanged = [] { return false; };
  EXPECT_FALSE(ImportGedcomCommand(s, prompts, hourglass, options));
  EXPECT_TRUE(prompts.openDialogs.empty());
  EXPECT_FALSE(s.DataChanged);
}

TEST_F(ImportCommandTest, ExtensionAndMissingFile) {
  test::WriteFile(dir / "upper.GED", Person({}));
  test::WriteFile(dir / "lower.ged", Person({}));
  EXPECT_EQ(ImportFileName((dir / "upper").string()), (dir / "upper.GED").string());
  EXPECT_EQ(ImportFileName((dir / "upper.txt").string()), (dir / "upper.GED").string());
  EXPECT_EQ(ImportFileName((dir / "lower.ged").string()), (dir / "lower.ged").string());
  EXPECT_EQ(ImportFileName((dir / "lower").string()), (dir / "lower.ged").string());
  EXPECT_EQ(ImportFileName((dir / "none.x").string()), (dir / "none.GED").string());

  prompts.openResults.push_back((dir / "none").string());
  EXPECT_FALSE(ImportGedcomCommand(s, prompts, hourglass, options));
  EXPECT_EQ(prompts.LastText(), "Cannot open file " + (dir / "none.GED").string());
  EXPECT_EQ(prompts.messages.back().Caption, "Error");
}

TEST(ImportLogTest, GoesToTheUsersFoldersNeverTheProgramsDataFolder) {
  test::ScratchDir dir;
  test::ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
  test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").c_str());
  EXPECT_EQ(PrimaryImportLog(), dir / "data" / "norv" / "generr.txt");
  EXPECT_EQ(FallbackImportLog(), dir / "config" / "norv" / "generr.txt");
  // The data folder need not exist yet: the import makes it.
  test::WriteFile(dir / "t.ged", "0 HEAD\r\n0 @I1@ INDI\r\n1 SEX X\r\n0 TRLR\r\n");
  Session s;
  auto r = ReadGedcomFile(dir / "t.ged", s, PrimaryImportLog(), FallbackImportLog());
  EXPECT_EQ(r.LogPlace, ImportLogPlace::Primary);
  EXPECT_TRUE(fs::exists(dir / "data" / "norv" / "generr.txt"));
  EXPECT_FALSE(fs::exists(platform::ProgramDataFolder() / "generr.txt"));
}

TEST_F(ImportCommandTest, LogFallsBackWhenTheDataFolderIsNotWritable) {
  test::WriteFile(dir / "t.ged", Person({"1 FAMC @F9@"}));
  test::WriteFile(dir / "afile", "");  // no folder can be made below a file
  auto r = ReadGedcomFile(dir / "t.ged", s, dir / "afile" / "generr.txt", options.FallbackLog);
  EXPECT_TRUE(r.Opened);
  EXPECT_EQ(r.LogPlace, ImportLogPlace::Fallback);
  EXPECT_EQ(r.LogPath, options.FallbackLog);
  EXPECT_EQ(test::ReadFile(options.FallbackLog), LinkLog4);
  EXPECT_NE(ImportSummaryText(r).find("1 Error - see " + options.FallbackLog.string() + " file"),
            std::string::npos);

  // Nowhere to write: the import still runs.
  auto none = ReadGedcomFile(dir / "t.ged", s, dir / "afile" / "generr.txt", "");
  EXPECT_EQ(none.LogPlace, ImportLogPlace::None);
  EXPECT_EQ(none.Counts.People, 1u);
  EXPECT_EQ(s.store.PersonCount, 2);

  auto missing = ReadGedcomFile(dir / "nothing.ged", s, options.PrimaryLog, options.FallbackLog);
  EXPECT_FALSE(missing.Opened);
}

TEST(ImportCliTest, ConvertImportsOrMergesAndWritesTheLog) {
  test::ScratchDir dir;
  const std::string cli = test::CliPath().string();
  test::WriteFile(dir / "a.ged", Person({"1 NAME Ann /Lee/", "1 SEX F"}));
  test::WriteFile(dir / "b.ged", Person({"1 NAME Bob /Lee/", "1 FAMC @F9@"}));
  std::string out, err;
  const std::string settings = " --settings " + (dir / "none.ini").string();
  test::WriteFile(dir / "none.ini", "");
  ASSERT_EQ(test::RunCommand(cli + " convert " + (dir / "a.ged").string() + " " +
                                 (dir / "a.GEN").string() + settings,
                             &out, &err),
            0)
      << err;
  EXPECT_EQ(out, "Import Complete\n6 records read\n1 Person imported\n0 Families imported\n0 Errors\n");
  EXPECT_EQ(test::ReadFile(dir / "generr.txt"), "");

  ASSERT_EQ(test::RunCommand(cli + " convert " + (dir / "b.ged").string() + " " +
                                 (dir / "ab.GEN").string() + " --into " + (dir / "a.GEN").string() +
                                 " --log " + (dir / "logs" / "b.txt").string() + settings,
                             &out, &err),
            0)
      << err;
  EXPECT_NE(out.find("1 Error - see " + (dir / "logs" / "b.txt").string() + " file"), std::string::npos)
      << out;
  EXPECT_EQ(test::ReadFile(dir / "logs" / "b.txt"), LinkLog5);
  Session s;
  std::ifstream in(dir / "ab.GEN", std::ios::binary);
  GenLoadReport report;
  ASSERT_EQ(ReadGen(in, s, report), GenReadResult::Loaded);
  EXPECT_EQ(s.store.PersonCount, 2);

  EXPECT_EQ(test::RunCommand(cli + " convert " + (dir / "a.GEN").string() + " x.GEN --log y" + settings,
                             &out, &err),
            2);
  EXPECT_EQ(test::RunCommand(cli + " convert " + (dir / "missing.ged").string() + " " +
                                 (dir / "x.GEN").string() + settings,
                             &out, &err),
            1);
}

}  // namespace
}  // namespace norv
