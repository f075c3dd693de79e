// GEDCOM 7.0 both ways: the official test files import, 7.0 lines read into the records
// (@VOID@, "@@", SNOTE, the 7.0 dates), and every 7.0 export passes the checker and reads
// back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/records.h"
#include "gedcom/export.h"
#include "gedcom/gedzip.h"
#include "gedcom/import.h"
#include "gedcom/shared_gedcom_files.h"
#include "gedcom7_checker/checker.h"
#include "platform/scripted_prompts.h"
#include "search/kinship.h"
#include "storage/genfile.h"
#include "storage/session.h"
#include "support/test_support.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

// Ends each line with CR LF, the last one too, so a test can list a GEDCOM file line by line.
std::string Text(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Adds to whatever the session already holds, since nothing here clears it; the tests that want a
// clean result pass a new Session. The import's messages are always collected, but reach the
// caller only when log is given, and then replace what it held.
GedcomImportCounts Import(Session& s, const std::string& text, std::string* log = nullptr) {
  std::istringstream in(text);
  std::ostringstream out;
  const GedcomImportCounts c = ReadGedcom(in, s, out);
  if (log) *log = out.str();
  return c;
}

// Gives a copy made from both the store and the extras. It shows the person as of the call, so a
// test must load again after a change.
PersonBuffer P(const Session& s, PersonNo n) {
  PersonBuffer b;
  LoadPerson(s.store, s.extras, b, n);
  return b;
}
RelationshipBuffer R(const Session& s, RelNo n) {
  RelationshipBuffer b;
  LoadRelationship(s.store, s.extras, b, n);
  return b;
}

// Exports from person 1 with the kinship choice All, in 7.0. The fixed day, 15 March 2024 in the
// stored form of year, month and day in two places each, keeps the text the same whatever day the
// test runs. It stays set in the session after the call, which is why the session is not const.
std::string Export7(Session& s) {
  std::ostringstream out;
  s.dates.TodayOverride = "2024 315";
  WriteGedcom(out, s, KinshipChoice::All, 1, GedcomVersion::V70);
  return out.str();
}

// Every field and link of every record, for comparing two imports. A relationship that
// links nobody is no FAM record of an export, so the relationships are numbered by their
// order among those that link somebody. A tab in a name is a blank in 7.0, which allows no
// tab there.
std::string Dump(Session& s) {
  std::string out;
  // Both loops below run up to the scan limits, so these must be brought up to date first or
  // records could be left out of the dump.
  s.store.UpdateScanLimits();
  // Maps a relationship's number to its place among those that link somebody. With relationships
  // 1, 2 and 3 of which 2 links nobody, the ranks are 1 for 1 and 2 for 3.
  std::map<unsigned, unsigned> rank;
  for (unsigned n = 1; n <= s.store.RelScanLimit; ++n) {
    if (!s.store.RelationshipAt(n)) continue;
    const RelationshipBuffer b = R(s, static_cast<RelNo>(n));
    if (b.Husband || b.Wife || b.FirstChild) rank.emplace(n, static_cast<unsigned>(rank.size() + 1));
  }
  // A number without a rank gives 0, the same as no link. So a person whose link leads to a
  // relationship of nobody compares equal to one read back without that link.
  auto rel = [&](unsigned n) { return std::to_string(rank.count(n) ? rank[n] : 0); };
  for (unsigned n = 1; n <= s.store.PersonScanLimit; ++n) {
    if (!s.store.PersonAt(n)) continue;
    const PersonBuffer b = P(s, static_cast<PersonNo>(n));
    out += "person " + std::to_string(n) + " parents " + rel(b.ParentsRel) + " first " +
           rel(b.FirstSpouseRel) + " next " + std::to_string(b.NextSibling) + "\n";
    for (int f = 1; f <= PersonFieldCount; ++f) {
      // Works on a copy, so the clean-up of names below changes the dump and not the buffer.
      std::string v = b.Field(f);
      if (f == pfFirstName || f == pfLastName) {
        std::replace(v.begin(), v.end(), '\t', ' ');
        // For a name of blanks only, find_first_not_of gives npos and the erase empties the
        // string. The next line then finds nothing either, and npos + 1 wraps to 0, which is a
        // valid place to erase from in an empty string.
        v.erase(0, v.find_first_not_of(' '));
        v.erase(v.find_last_not_of(' ') + 1);
      }
      // Empty fields leave no line, and the field's number stands before the value, so a value
      // that moved to another field shows up as a difference.
      if (!v.empty()) out += "  " + std::to_string(f) + " " + v + "\n";
    }
    if (!b.Notes.empty()) out += "  notes " + b.Notes + "\n";
  }
  for (unsigned n = 1; n <= s.store.RelScanLimit; ++n) {
    // Passes over both unused numbers and relationships that link nobody, as neither got a rank
    // above.
    if (!rank.count(n)) continue;
    const RelationshipBuffer b = R(s, static_cast<RelNo>(n));
    out += "rel " + rel(n) + " h " + std::to_string(b.Husband) + " w " + std::to_string(b.Wife) +
           " c " + std::to_string(b.FirstChild) + " hn " + rel(b.HusbandNextRel) + " wn " +
           rel(b.WifeNextRel) + "\n";
    // A field holding one blank counts as empty, so a blank on one side and nothing on the other
    // are no difference between two dumps.
    for (int f = 1; f <= RelationshipFieldCount; ++f)
      if (!b.Field(f).empty() && b.Field(f) != " ") out += "  " + std::to_string(f) + " " + b.Field(f) + "\n";
    if (!b.Notes.empty()) out += "  notes " + b.Notes + "\n";
  }
  return out;
}

const fs::path TestFiles() { return test::SharedDataDir() / "gedcom7" / "testfiles"; }

// A file not in the table below is still imported and its log still checked; only the counts of
// people and families need an entry. A new file in the folder is thus taken up without a change
// here.
TEST(Gedcom7Import, EveryOfficialTestFileImports) {
  if (!fs::is_directory(TestFiles())) GTEST_SKIP() << "no official test files";
  // People and families of each file, as its records say.
  const std::map<std::string, std::pair<unsigned, unsigned>> expected = {
      {"age.ged", {1, 0}},       {"date.ged", {8, 0}},        {"escapes.ged", {1, 0}},
      {"lang.ged", {0, 0}},      {"minimal70.ged", {0, 0}},   {"notes-1.ged", {0, 0}},
      {"remarriage1.ged", {3, 2}}, {"same-sex-marriage.ged", {2, 1}},
  };
  for (const auto& e : fs::directory_iterator(TestFiles())) {
    if (e.path().extension() != ".ged") continue;
    SCOPED_TRACE(e.path().filename().string());
    Session s;
    std::string log;
    const GedcomImportCounts c = Import(s, test::ReadFile(e.path()), &log);
    if (auto it = expected.find(e.path().filename().string()); it != expected.end()) {
      EXPECT_EQ(c.People, it->second.first);
      EXPECT_EQ(c.Families, it->second.second);
    }
    // A 7.0 file names no character set, and needs none.
    EXPECT_EQ(log.find("No CHAR line"), std::string::npos) << log;
    // The line break is part of what is searched for, so only a message that ends in these words
    // counts.
    EXPECT_EQ(log.find(" not found\n"), std::string::npos) << log;
  }
}

TEST(Gedcom7Import, EscapesAndSharedNotes) {
  if (!fs::is_directory(TestFiles())) GTEST_SKIP();
  Session s;
  Import(s, test::ReadFile(TestFiles() / "escapes.ged"));
  // Only an @ at the start of a 7.0 line's value is doubled, so one is taken off there and those
  // further on stay as they are.
  EXPECT_EQ(P(s, 1).Notes,
            "me@example.com is an example email address.\r\n"
            "@me and @I are example social media handles.\r\n"
            "@@@@ has four @ characters where only the first is escaped.");
  Session t;
  // Both notes are pointed to before their records appear, so the import has to resolve them
  // later. The person's own note and the one of the birth end up in the same Notes, joined by a
  // blank, while CONT starts a new line. The @@ at the start of N1 becomes a single @.
  Import(t, Text({"0 HEAD", "1 GEDC", "2 VERS 7.0", "0 @I1@ INDI", "1 SNOTE @N1@", "1 BIRT",
                  "2 SNOTE @N2@", "0 @N1@ SNOTE @@ first", "1 CONT second", "0 @N2@ SNOTE Born at home",
                  "0 TRLR"}));
  EXPECT_EQ(P(t, 1).Notes, "@ first\r\nsecond Born at home");
}

TEST(Gedcom7Import, DatesAndTheRemarriage) {
  if (!fs::is_directory(TestFiles())) GTEST_SKIP();
  Session s;
  std::string log;
  Import(s, test::ReadFile(TestFiles() / "remarriage1.ged"), &log);
  // A stored date has the year in four places, then month and day in two each, padded with a
  // blank: 1 March 1914 is "1914 3 1".
  EXPECT_EQ(P(s, 3).Field(pfDateOfDeath), "1914 3 1");
  // The second MARR of F1 is the one its fields keep.
  const RelationshipBuffer f1 = R(s, 1), f2 = R(s, 2);
  // The divorce is stored with F1 and the later marriage with F2, both having person 1 as husband.
  // A mix-up of the two families would show here.
  EXPECT_EQ(f1.Field(rfDateOfDivorce), "1912 5 2");
  EXPECT_EQ(f2.Field(rfDateOfRel), "1913 6 3");
  EXPECT_EQ(f1.Husband, 1);
  EXPECT_EQ(f2.Husband, 1);
  EXPECT_EQ(f2.Wife, 3);
  Session d;
  // Three dates the fields cannot hold in full: a Julian one, a range and one before the common
  // era. The version 7.0.14 also has to be taken as 7.0.
  Import(d, Text({"0 HEAD", "1 GEDC", "2 VERS 7.0.14", "0 @I1@ INDI", "1 BIRT",
                  "2 DATE JULIAN 12 AUG 1401", "1 DEAT", "2 DATE BET 1450 AND 1460", "1 BURI",
                  "2 DATE 1460 BCE", "0 TRLR"}),
         &log);
  const PersonBuffer p = P(d, 1);
  // The field keeps the day, month and year as written, with no shift from Julian to Gregorian: 12
  // AUG 1401 is "1401 812". That it was Julian is left to the originals checked below.
  EXPECT_EQ(p.Field(pfDateOfBirth), "1401 812");
  // The range keeps its first year only, with blanks for month and day and a 2 in the ninth place.
  // AFT 1900 is stored in the same way in the test of the originals further down, so the field
  // alone cannot tell the two apart.
  EXPECT_EQ(p.Field(pfDateOfDeath), "1450    2");
  EXPECT_EQ(p.Field(pfDateOfBurial), "");
  // What the stored form cannot hold is kept as the file gave it, beside the field.
  ASSERT_NE(d.extras.Person(1), nullptr);
  // Compares the values joined in order, so a missing, extra or swapped original fails as well as
  // a changed one. The burial is among them although its field is empty.
  std::string kept;
  for (const auto& o : d.extras.Person(1)->Originals) kept += o.Line.Value + "\n";
  EXPECT_EQ(kept, "JULIAN 12 AUG 1401\nBET 1450 AND 1460\n1460 BCE\n");
}

TEST(Gedcom7Import, VoidPointersPointNowhere) {
  Session s;
  std::string log;
  // @VOID@ stands in each kind of pointer here: parents, partner, child, source and shared note.
  // The real FAMS @F1@ beside the void one shows that a void pointer does not stop the next from
  // being followed. SEX X must be accepted without a message.
  Import(s, Text({"0 HEAD", "1 GEDC", "2 VERS 7.0", "0 @I1@ INDI", "1 NAME A /B/", "1 SEX X",
                  "1 FAMC @VOID@", "1 FAMS @VOID@", "1 FAMS @F1@", "1 BIRT", "2 SOUR @VOID@",
                  "3 PAGE @@home register", "1 SNOTE @VOID@", "0 @F1@ FAM", "1 HUSB @VOID@",
                  "1 WIFE @I1@", "1 CHIL @VOID@", "0 TRLR"}),
         &log);
  // A void pointer is a valid way to point to nothing in 7.0, so it must not be reported as a
  // record that was not found.
  EXPECT_EQ(log.find("VOID"), std::string::npos) << log;
  EXPECT_EQ(log.find("Sex not valid"), std::string::npos) << log;
  const PersonBuffer p = P(s, 1);
  EXPECT_EQ(p.ParentsRel, 0);
  EXPECT_EQ(p.Sex(), 'F') << "a partner of no sex M or F takes the sex of the role";
  // The source has no record, so its PAGE text becomes the field, with the doubled @ at its start
  // read as one.
  EXPECT_EQ(p.Field(pfSourceOfBirth), "@home register");
  EXPECT_EQ(R(s, 1).Wife, 1);
  EXPECT_EQ(R(s, 1).Husband, 0);
}

// The 7.0 export of a family passes the checker and reads back into the same records.
// The dump without the notes of the records, for a file whose 5.5.1 import cut a line of
// notes longer than 5.5.1 allows: the 7.0 form has the note lines whole, so its notes are
// the whole text.
std::string WithoutNotes(const std::string& dump) {
  std::string out;
  std::istringstream in(dump);
  // Notes may run over several lines of the dump, so dropping goes on until a line begins as the
  // dump's own lines do. For "  notes a" followed by "b" and "rel 1 h 1", the first two are
  // dropped and the third is kept.
  bool notes = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("  notes ", 0) == 0) notes = true;
    else if (line.rfind("person ", 0) == 0 || line.rfind("rel ", 0) == 0 || line.rfind("  ", 0) == 0) notes = false;
    if (!notes) out += line + "\n";
  }
  return out;
}

// Exports the session, has the checker judge the text, reads it into a new session and compares
// the dumps of the two. Persons are dumped under their numbers, so they must come back in the same
// order, not just with the same content. With linesWereCut the notes are left out of the
// comparison, but the checker still sees them.
void RoundTrip(Session& original, const std::string& what, bool linesWereCut = false) {
  SCOPED_TRACE(what);
  const std::string text = Export7(original);
  const auto violations = gedcom7::Check(text, gedcom7::SharedTables());
  EXPECT_TRUE(violations.empty()) << gedcom7::Describe(violations);
  Session back;
  std::string log;
  // The log is shown with a failed comparison, as a message of the import often tells which line
  // was not taken.
  Import(back, text, &log);
  if (linesWereCut)
    EXPECT_EQ(WithoutNotes(Dump(back)), WithoutNotes(Dump(original))) << log;
  else
    EXPECT_EQ(Dump(back), Dump(original)) << log;
}

TEST(Gedcom7Export, TheSampleFamilyIsValidAndComesBack) {
  if (!gedcom7::SharedTablesLoaded()) GTEST_SKIP();
  Session s;
  // Opened in binary, so the bytes of the family file reach ReadGen without any change of line
  // ends.
  std::ifstream in(test::ShareDir() / "samples" / "SAMPLE.GEN", std::ios::binary);
  GenLoadReport report;
  ASSERT_EQ(ReadGen(in, s, report), GenReadResult::Loaded);
  RoundTrip(s, "SAMPLE.GEN");
}

TEST(Gedcom7Export, EveryFieldAndItsEdges) {
  if (!gedcom7::SharedTablesLoaded()) GTEST_SKIP();
  Session s;
  // These options are set in this session only. RoundTrip reads the export into a session with its
  // defaults, so the records must compare equal without them.
  s.options.ShowLDSDetails = true;
  s.options.SUBM = "Ann Example";
  s.options.GEDAdd1 = "1 High St";
  s.options.GEDEmail = "ann@example.org";
  // Values that start with @ (name, place, a line of the note) must be doubled in 7.0 and come
  // back single. Other edges are a date without a year, an address that ends in an empty line, an
  // empty line in a note, and a CONC whose text starts with a blank. MARR N and DIV N say that
  // something did not happen, and F2 has a wife but no husband.
  Import(s, Text({"0 HEAD", "1 CHAR ANSEL", "0 @I1@ INDI", "1 NAME @Odd /Name/", "1 TITL Sir",
                  "1 SEX M", "1 REFN 17", "1 FAMS @F1@", "1 BIRT", "2 DATE ABT FEB 1900",
                  "2 PLAC @home", "2 SOUR Parish register", "1 DEAT", "2 DATE 12 FEB",
                  "2 CAUS fever", "1 RELI Quaker", "1 OCCU Miller", "1 ADDR 1 Mill Lane",
                  "2 CONT Greyhaven", "2 CONT ", "1 PHON 555", "1 AFN 12AB-3", "1 BAPL SUBMITTED",
                  "1 ENDL 1 JAN 1950 LOGAN", "1 SLGC CLEARED", "1 NOTE first line", "2 CONT",
                  "2 CONT @third", "2 CONC  goes on", "0 @I2@ INDI", "1 NAME Jane", "1 SEX F",
                  "1 FAMS @F1@", "0 @I3@ INDI", "1 NAME Kid /Odd/", "1 FAMC @F1@", "0 @F1@ FAM",
                  "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 MARR N", "2 DATE 1920",
                  "1 DIV Y", "1 SLGS 1 JAN 1960 SLAKE", "1 NOTE couple", "0 @F2@ FAM",
                  "1 WIFE @I2@", "1 DIV N", "0 TRLR"}));
  // Stops the test if the import took in less than the text holds; otherwise two equally poor
  // dumps could compare equal.
  ASSERT_EQ(s.store.PersonCount, 3);
  RoundTrip(s, "every field");
}

TEST(Gedcom7Export, EverySharedFileIsValidAndComesBackAsItsImport) {
  if (!gedcom7::SharedTablesLoaded()) GTEST_SKIP();
  const auto files = test::SharedGedcomFiles();
  if (files.empty()) GTEST_SKIP();
  for (const fs::path& file : files) {
    Session s;
    const std::string bytes = test::ReadFile(file);
    Import(s, bytes);
    // A line longer than the 253 characters of 5.5.1 is cut by its import.
    bool longLines = false;
    // Measures the lines of the raw bytes, level and tag included. At a last line without a line
    // break find_first_of gives npos, which the min turns into the size of the file. A CR LF pair
    // gives an extra line of length 0, which does no harm. A line of exactly 253 is not long; one
    // of 254 is.
    for (std::size_t start = 0, end; start < bytes.size(); start = end + 1) {
      end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
      longLines |= end - start > 253;
    }
    RoundTrip(s, file.filename().string(), longLines);
  }
}

// The media records a 7.0 export makes from kept OBJE lines are named within their record,
// so that the file is the same whichever of a large export's writers wrote the record.
TEST(Gedcom7Export, TheSameFamilyGivesTheSameFileWithAnyNumberOfWriters) {
  const auto files = test::SharedGedcomFiles();
  if (files.empty()) GTEST_SKIP();
  for (const fs::path& file : files) {
    Session s;
    Import(s, test::ReadFile(file));
    // WriteMarkedGedcom is called directly here, not through Export7, so the day has to be fixed
    // in this test too; otherwise a run over midnight could give two different files.
    s.dates.TodayOverride = "2024 315";
    // WriteMarkedGedcom writes the records marked beforehand, so the choice has to come first. One
    // marking serves the four exports of each file.
    SelectByKinship(s.store, KinshipChoice::All, 1);
    // The text of a single writer is the measure for the others.
    std::ostringstream one;
    WriteMarkedGedcom(one, s, 1, GedcomVersion::V70);
    for (unsigned writers : {2u, 3u, 7u}) {
      std::ostringstream many;
      WriteMarkedGedcom(many, s, writers, GedcomVersion::V70);
      // Compares with == inside EXPECT_TRUE so that a failure prints the file's name and the
      // number of writers, not two whole exports.
      EXPECT_TRUE(many.str() == one.str()) << file.filename() << " " << writers;
    }
  }
}

// An extra line with a plain value and no pointer, with its sub-lines given in place, so that a
// whole fact can be written as one expression.
ExtraLine X(std::string tag, std::string value, std::vector<ExtraLine> sub = {}) {
  ExtraLine l;
  l.Tag = std::move(tag);
  l.Value = std::move(value);
  l.Sub = std::move(sub);
  return l;
}
// The kind decides what counts: Record points to a file record by key, Person to a person by
// number with the key left empty. With None the line is no pointer, and the key is the name of the
// record itself.
ExtraLine Ptr(std::string tag, ExtraPointer kind, std::string key, std::uint16_t number = 0) {
  ExtraLine l;
  l.Tag = std::move(tag);
  l.Pointer = kind;
  l.Key = std::move(key);
  l.Number = number;
  return l;
}

// What the records cannot hold, kept in the extras as a 5.5.1 file gave it, goes out in
// 7.0 form: the export stays valid and holds each fact.
TEST(Gedcom7Export, TheExtrasGoOutIn70Form) {
  if (!gedcom7::SharedTablesLoaded()) GTEST_SKIP();
  Session s;
  // The extras below are edited by number, so this small family fixes the numbers: Ann is person
  // 1, Bob person 2 and the couple relationship 1.
  Import(s, Text({"0 HEAD", "0 @I1@ INDI", "1 NAME Ann /Lee/", "1 SEX F", "1 FAMS @F1@", "0 @I2@ INDI",
                  "1 NAME Bob /Lee/", "1 SEX M", "1 FAMS @F1@", "0 @F1@ FAM", "1 HUSB @I2@",
                  "1 WIFE @I1@", "0 TRLR"}));
  RecordExtras& ann = s.extras.EditPerson(1);
  // One fact for each way out into 7.0: lines that stay as they are, a calendar escape, a note
  // pointer that becomes SNOTE, media by pointer and embedded, an ASSO without a role, an
  // extension tag, and RIN, which goes out as _RIN.
  ann.Facts = {X("RESI", "", {X("DATE", "BET 1900 AND 1910"), X("PLAC", "Leeds"), X("SOUR", "Census 1901")}),
               X("EVEN", "", {X("TYPE", "Emigration"), X("DATE", "@#DJULIAN@ 1 MAR 1911")}),
               Ptr("NOTE", ExtraPointer::Record, "N1"), Ptr("OBJE", ExtraPointer::Record, "M1"),
               Ptr("OBJE", ExtraPointer::Record, "M2"),
               X("OBJE", "", {X("FILE", "photos\\ann.jpg"), X("FORM", "jpg")}),
               Ptr("ASSO", ExtraPointer::Person, "", 2), X("_MILT", "Navy"), X("RIN", "17")};
  s.extras.EditRelationship(1).Facts = {X("MARR", "", {X("DATE", "ABT 1899"), X("TYPE", "Religious")}),
                                       Ptr("SOUR", ExtraPointer::Record, "S1")};
  // The records these facts point to, known by the same keys. Their content is set below by index,
  // so the order of this list matters.
  s.extras.EditFileRecords() = {Ptr("SOUR", ExtraPointer::None, "S1"), Ptr("NOTE", ExtraPointer::None, "N1"),
                          Ptr("OBJE", ExtraPointer::None, "M1"), Ptr("OBJE", ExtraPointer::None, "M2"),
                          Ptr("_PLAC", ExtraPointer::None, "P1")};
  // A repository given as text has no record to point to, so it goes out as REPO @VOID@ with the
  // text in a NOTE below it.
  s.extras.EditFileRecords()[0].Sub = {X("TITL", "Parish register"), X("REPO", "St Mary's")};
  s.extras.EditFileRecords()[1].Value = "A shared note";
  s.extras.EditFileRecords()[2].Sub = {X("FILE", "media/bob.png"), X("TITL", "Bob")};
  s.extras.EditFileRecords()[3].Sub = {X("BLOB", "...")};  // bytes only: 7.0 has no such media record
  const std::string text = Export7(s);
  const auto violations = gedcom7::Check(text, gedcom7::SharedTables());
  EXPECT_TRUE(violations.empty()) << gedcom7::Describe(violations) << text;
  // Each text is searched for in one piece, so its lines must follow each other directly and in
  // this order. A kept record's key gets an R in front: S1 is written as @RS1@, both at the record
  // and where it is pointed to. M2 becomes an extension record _OBJE, and the pointer to it has to
  // change its tag with it.
  for (const char* line : {"1 RESI\r\n2 DATE BET 1900 AND 1910\r\n2 PLAC Leeds\r\n2 SOUR @VOID@\r\n3 PAGE Census 1901",
                           "2 DATE JULIAN 1 MAR 1911", "1 SNOTE @RN1@", "1 OBJE @RM1@", "1 _OBJE @RM2@",
                           "1 ASSO @I2@\r\n2 ROLE OTHER", "1 _MILT Navy", "1 _RIN 17",
                           "0 @RS1@ SOUR\r\n1 TITL Parish register\r\n1 REPO @VOID@\r\n2 NOTE St Mary's",
                           "0 @RN1@ SNOTE A shared note",
                           "0 @RM1@ OBJE\r\n1 FILE media/bob.png\r\n2 TITL Bob\r\n2 FORM image/png",
                           "0 @RM2@ _OBJE",
                           "0 @RP1@ _PLAC", "2 FORM image/jpeg", "1 FILE photos/ann.jpg", "1 SOUR @RS1@"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// A field's value as the file gave it (a date the stored form cannot hold, 7.0's SEX X) goes
// out as the file gave it while the field still holds what it became; a stale one does not.
TEST(Gedcom7Export, TheOriginalsOfFieldsGoOutWhileTheyCount) {
  if (!gedcom7::SharedTablesLoaded()) GTEST_SKIP();
  Session s;
  // Ann has no SEX line and gets F from her role as wife, and AFT 1900 is stored as "1900    2".
  // The originals below count only because their stored values are the same as these.
  Import(s, Text({"0 HEAD", "0 @I1@ INDI", "1 NAME Ann /Lee/", "1 FAMS @F1@", "1 BIRT", "2 DATE 12 AUG 1401",
                  "1 DEAT", "2 DATE 1450", "0 @I2@ INDI", "1 NAME Bob /Lee/", "1 SEX M", "1 FAMS @F1@",
                  "0 @F1@ FAM", "1 HUSB @I2@", "1 WIFE @I1@", "1 MARR", "2 DATE AFT 1900", "0 TRLR"}));
  // Ties a line as a file gave it to one field and the value that field had then. The export
  // compares that value with the field's present one to decide which of the two goes out.
  auto original = [](int field, std::string stored, ExtraLine line) {
    FieldOriginal o;
    o.Fields = {{field, std::move(stored)}};
    o.Line = std::move(line);
    return o;
  };
  RecordExtras& ann = s.extras.EditPerson(1);
  // The burial shows that an empty field can match too: its stored value is empty, so the original
  // goes out and brings a BURI with it. The death does not match, 1449 against 1450, so the field
  // is written.
  ann.Originals = {original(pfSex, "F", X("SEX", "X")),
                   original(pfDateOfBirth, "1401 812", X("DATE", "@#DJULIAN@ 12 AUG 1401")),
                   original(pfDateOfDeath, "1449", X("DATE", "1449/50")),  // stale: the field says 1450
                   original(pfDateOfBurial, "", X("DATE", "1460 B.C."))};
  // A relationship's field is named by its number plus RelationshipFieldBase, where a person's is
  // named by its number alone.
  s.extras.EditRelationship(1).Originals = {
      original(RelationshipFieldBase + rfDateOfRel, "1900    2", X("DATE", "BET 1900 AND 1910"))};
  const std::string text = Export7(s);
  const auto violations = gedcom7::Check(text, gedcom7::SharedTables());
  EXPECT_TRUE(violations.empty()) << gedcom7::Describe(violations) << text;
  for (const char* line : {"1 SEX X\r\n", "1 BIRT\r\n2 DATE JULIAN 12 AUG 1401\r\n", "1 DEAT\r\n2 DATE 1450\r\n",
                           "1 BURI\r\n2 DATE 1460 BCE\r\n", "1 MARR\r\n2 DATE BET 1900 AND 1910\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // The original takes the place of the field's own line; it is not written beside it.
  EXPECT_EQ(text.find("1 SEX F"), std::string::npos) << text;
}

// Damaged files and the fuzzer's finds: whatever they gave, the 7.0 export of it is valid.
TEST(Gedcom7Export, WhatDamagedFilesGaveIsWrittenValid) {
  // The import's own counts and messages are not judged here, only that the export passes the
  // checker.
  if (!gedcom7::SharedTablesLoaded()) GTEST_SKIP();
  for (const auto& e : fs::directory_iterator(test::TestDataDir() / "gedcom")) {
    SCOPED_TRACE(e.path().filename().string());
    Session s;
    Import(s, test::ReadFile(e.path()));
    // A file that gave no people is passed over, as there is no family to export.
    if (s.store.PersonCount == 0) continue;
    const auto violations = gedcom7::Check(Export7(s), gedcom7::SharedTables());
    EXPECT_TRUE(violations.empty()) << gedcom7::Describe(violations);
  }
}

TEST(Gedcom7Gedzip, TheOfficialArchiveImports) {
  const fs::path gdz = TestFiles() / "minimal70.gdz";
  if (!fs::exists(gdz)) GTEST_SKIP();
  test::ScratchDir dir;
  Session s;
  // The archive's media would go to OUT.media and the import's messages to generr.txt, both in the
  // scratch folder, so the shared folder stays as it was.
  const GedzipFileImport r = ReadGedzipFile(gdz, dir / "OUT.media", s, dir / "generr.txt", {});
  ASSERT_TRUE(r.Import.Opened) << r.Error;
  // The four lines are HEAD, GEDC, VERS and TRLR.
  EXPECT_EQ(r.Import.Counts.LinesRead, 4u);
  EXPECT_EQ(r.Import.Counts.Errors, 0u);
}

TEST(Gedcom7Gedzip, AnArchiveGoesOutAndComesBackWithItsMedia) {
  if (!gedcom7::SharedTablesLoaded()) GTEST_SKIP();
  test::ScratchDir dir;
  // An archive as another program writes it: a media record and its file.
  const std::string gedcom = Text({"0 HEAD", "1 GEDC", "2 VERS 7.0", "0 @I1@ INDI",
                                   "1 NAME Ann /Lee/", "1 OBJE @O1@", "0 @O1@ OBJE",
                                   "1 FILE media/ann.jpg", "2 FORM image/jpeg", "0 TRLR"});
  test::WriteFile(dir / "ann.jpg", "JPEG");
  std::string error;
  // Each pair is a file on disk and the name it gets in the archive, which is the name the FILE
  // line uses.
  ASSERT_TRUE(WriteGedzip(dir / "in.gdz", gedcom, {{dir / "ann.jpg", "media/ann.jpg"}}, &error)) << error;
  Session s;
  const GedzipFileImport r = ReadGedzipFile(dir / "in.gdz", dir / "OUT.media", s, dir / "generr.txt", {});
  ASSERT_TRUE(r.Import.Opened) << r.Error;
  EXPECT_EQ(r.Import.Counts.People, 1u);
  // Media lists the names inside the archive, not the paths on disk. The file itself is found
  // under the media folder with that name added, hence OUT.media/media/ann.jpg below.
  EXPECT_EQ(r.Media, std::vector<std::string>{"media/ann.jpg"});
  EXPECT_EQ(test::ReadFile(dir / "OUT.media" / "media" / "ann.jpg"), "JPEG");
  // The family goes out again as an archive whose gedcom.ged is valid 7.0, with the media
  // its FILE lines name: one beside the family file, one by an absolute path, one missing.
  s.CurrentFileName = (dir / "OUT.GEN").string();
  // Starts from no file records, so that the export's media come only from the three made here.
  s.extras.EditFileRecords().clear();
  // Three cases in turn: a path relative to the family file, which keeps its name in the archive;
  // an absolute path, which becomes media/ and the file's name; and a file that does not exist.
  for (const auto& [key, file] : std::vector<std::pair<std::string, std::string>>{
           {"M1", "OUT.media/media/ann.jpg"}, {"M2", (dir / "ann.jpg").string()}, {"M3", "gone.jpg"}}) {
    ExtraLine obje;
    obje.Tag = "OBJE";
    obje.Key = key;
    ExtraLine f;
    f.Tag = "FILE";
    f.Value = file;
    obje.Sub.push_back(f);
    s.extras.EditFileRecords().push_back(obje);
  }
  // A missing media file does not make the export fail.
  ASSERT_TRUE(WriteGedzipFile((dir / "out.gdz").string(), s, KinshipChoice::All, 1, &error)) << error;
  const GedzipContents back = ReadGedzip(dir / "out.gdz", dir / "back");
  ASSERT_TRUE(back.Opened) << back.Error;
  const auto violations = gedcom7::Check(back.Gedcom, gedcom7::SharedTables());
  EXPECT_TRUE(violations.empty()) << gedcom7::Describe(violations);
  // Two names for three records: gone.jpg has no bytes to store. The FILE lines checked below must
  // carry these same archive names, or a reader could not find the media.
  EXPECT_EQ(back.Media, (std::vector<std::string>{"OUT.media/media/ann.jpg", "media/ann.jpg"}));
  EXPECT_NE(back.Gedcom.find("1 FILE OUT.media/media/ann.jpg\r\n"), std::string::npos) << back.Gedcom;
  EXPECT_NE(back.Gedcom.find("1 FILE media/ann.jpg\r\n"), std::string::npos) << back.Gedcom;
  EXPECT_NE(back.Gedcom.find("1 FILE gone.jpg\r\n"), std::string::npos) << "a missing file keeps its line";
  EXPECT_EQ(test::ReadFile(dir / "back" / "media" / "ann.jpg"), "JPEG");
}

// File > Import of an archive: its media go beside the open family file.
TEST(Gedcom7Gedzip, TheImportCommandCopiesTheMediaBesideTheFamilyFile) {
  // The command works out the media folder itself from the open family file: FAM.GEN gives
  // FAM.media in the same folder. The tests above passed that folder in.
  test::ScratchDir dir;
  test::WriteFile(dir / "a.jpg", "JPEG");
  std::string error;
  ASSERT_TRUE(WriteGedzip(dir / "in.gdz",
                          Text({"0 HEAD", "1 GEDC", "2 VERS 7.0", "0 @I1@ INDI", "1 NAME Ann /Lee/",
                                "0 @O1@ OBJE", "1 FILE media/a.jpg", "2 FORM image/jpeg", "0 TRLR"}),
                          {{dir / "a.jpg", "media/a.jpg"}}, &error))
      << error;
  Session s;
  s.CurrentFileName = (dir / "FAM.GEN").string();
  // The prompts keep the messages shown and give the answers queued in them, so the command runs
  // without a user. The first import goes into an empty session with no answer queued.
  platform::ScriptedPrompts prompts;
  platform::NoHourglass hourglass;
  ImportCommandOptions options;
  options.File = (dir / "in.gdz").string();
  options.PrimaryLog = dir / "generr.txt";
  ASSERT_TRUE(ImportGedcomCommand(s, prompts, hourglass, options));
  EXPECT_EQ(s.store.PersonCount, 1);
  EXPECT_EQ(test::ReadFile(dir / "FAM.media" / "media" / "a.jpg"), "JPEG");
  // Stops here if nothing was shown, before LastText is asked for a message.
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_NE(prompts.LastText().find("1 media files copied to "), std::string::npos) << prompts.LastText();
  // Not an archive: said so, nothing read.
  test::WriteFile(dir / "bad.gdz", "not a zip");
  options.File = (dir / "bad.gdz").string();
  prompts.answers.push_back(platform::Answer::Yes);  // merge into the family read
  // The command reports failure by its result and also tells the user why; both are checked.
  EXPECT_FALSE(ImportGedcomCommand(s, prompts, hourglass, options));
  EXPECT_NE(prompts.LastText().find("not a GEDZIP archive"), std::string::npos) << prompts.LastText();
}

}  // namespace
}  // namespace norv
