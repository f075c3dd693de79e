// What the records have no field for comes back through an import and an export: each
// kind of fact on its own, the shared files as a whole, a partial export, an edit, a
// merge.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/records.h"
#include "gedcom/export.h"
#include "gedcom/import.h"
#include "gedcom/shared_gedcom_files.h"
#include "gedcom_facts/facts.h"
#include "storage/session.h"
#include "support/test_support.h"

namespace norv {
namespace {

namespace fs = std::filesystem;
using gedcom_facts::Compare;
using gedcom_facts::FactsOf;

std::string Text(const std::vector<std::string>& lines) {
  std::string out = "0 HEAD\r\n1 CHAR UTF-8\r\n";
  for (const auto& l : lines) out += l + "\r\n";
  return out + "0 TRLR\r\n";
}

GedcomImportCounts Import(Session& s, const std::string& text, std::string* log = nullptr) {
  std::istringstream in(text);
  std::ostringstream l;
  const GedcomImportCounts c = ReadGedcom(in, s, l);
  if (log) *log = l.str();
  return c;
}

std::string Export(Session& s, KinshipChoice choice = KinshipChoice::All, PersonNo current = 1,
                   GedcomExportResult* result = nullptr) {
  s.dates.TodayOverride = "2000 1 1";
  std::ostringstream out;
  const GedcomExportResult r = WriteGedcom(out, s, choice, current);
  if (result) *result = r;
  return out.str();
}

// The messages of a log, without its summary.
std::string Messages(const std::string& log) {
  const auto at = log.find("Messages\n");
  return log.rfind("Summary\n", 0) == 0 && at != std::string::npos ? log.substr(at + 9) : log;
}

// Each kind of fact the records have no field for comes back exactly, and a second round
// trip writes the same file.
TEST(ExtrasExchange, EveryKindOfFactComesBack) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  } cases[] = {
      {"events of their own",
       {"0 @I1@ INDI", "1 NAME Ann /Lee/", "1 RESI", "2 DATE 1881", "2 PLAC Leeds", "1 CENS",
        "2 DATE 1891", "1 EVEN Emigrated", "2 TYPE Emigration", "2 DATE 1900", "1 _MILT Navy"}},
      {"what is under a mapped event",
       {"0 @I1@ INDI", "1 BIRT", "2 DATE 1900", "2 PLAC Leeds", "2 AGE 0", "2 NOTE born at home",
        "2 SOUR @S1@", "3 PAGE folio 12", "3 QUAY 3", "3 DATA", "4 TEXT Baptised", "0 @S1@ SOUR",
        "1 TITL Parish register", "1 AUTH The vicar", "1 PUBL 1950", "1 REPO @R1@",
        "0 @R1@ REPO", "1 NAME County archive"}},
      {"events twice",
       {"0 @I1@ INDI", "1 SEX M", "1 BIRT", "2 DATE 1900", "1 BIRT", "2 DATE 1901", "2 SOUR Family bible",
        "1 DEAT", "2 DATE 1950", "1 DEAT", "2 DATE 1951", "0 @F1@ FAM", "1 HUSB @I1@",
        "1 MARR", "2 DATE 1920", "1 MARR", "2 DATE 1925"}},
      {"events that only happened",
       {"0 @I1@ INDI", "1 SEX M", "1 DEAT Y", "1 BURI", "0 @F1@ FAM", "1 HUSB @I1@", "1 MARR",
        "0 @F2@ FAM", "1 HUSB @I1@", "1 MARR Y", "1 DIV"}},
      {"places and sources under facts that are no events",
       {"0 @I1@ INDI", "1 RELI Quaker", "2 PLAC Leeds", "2 SOUR Meeting book", "1 OCCU Miller",
        "2 DATE 1920", "2 PLAC York"}},
      {"names, aliases and associations",
       {"0 @I1@ INDI", "1 NAME Jack /Lee/", "2 GIVN Jack", "2 SURN Lee", "2 SOUR @S1@",
        "3 PAGE 3", "1 NAME John /Lee/", "2 TYPE birth", "1 ALIA @I2@", "1 ASSO @I2@",
        "2 RELA Godfather", "0 @I2@ INDI", "1 NAME Bob /Ray/", "0 @S1@ SOUR", "1 TITL Census"}},
      {"map coordinates", {"0 @I1@ INDI", "1 BIRT", "2 PLAC Leeds", "3 MAP", "4 LATI N53.8",
                           "4 LONG W1.5"}},
      {"values a field holds in a form of its own",
       {"0 @I1@ INDI", "1 NAME Robert /Capet/ de Clermont", "1 TITL Prince of the Realm",
        "1 BIRT", "2 DATE BET 1900 AND 1910", "1 DEAT", "2 DATE 07 FEB 1950", "1 OCCU  Miller",
        "1 SEX m", "1 NOTE @@home first", "1 NOTE second note"}},
      {"the file's own records",
       {"0 @I1@ INDI", "1 OBJE @M1@", "0 @M1@ OBJE", "1 FILE photo.jpg", "2 FORM jpg",
        "0 @N1@ NOTE A note nobody points to", "0 @U1@ SUBM", "1 NAME Ann", "0 _EVDEF BIRT",
        "1 TYPE P", "0 @S2@ SOUR", "1 TITL Letters", "1 NOTE @N1@"}},
      {"a couple without members, with notes",
       {"0 @F1@ FAM", "1 NOTE Nobody is known", "1 _STAT Unknown"}},
      {"links with lines under them",
       {"0 @I1@ INDI", "1 SEX M", "1 FAMS @F1@", "2 NOTE his first", "0 @I2@ INDI", "1 FAMC @F1@",
        "2 PEDI adopted", "0 @F1@ FAM", "1 HUSB @I1@", "1 CHIL @I2@", "2 _FREL Adopted"}},
      {"shared notes", {"0 @I1@ INDI", "1 NOTE @N1@", "1 NOTE own words", "1 BIRT", "2 NOTE @N1@",
                        "0 @N1@ NOTE shared", "1 CONT text"}},
      {"tags in lower case", {"0 @I1@ INDI", "1 Birt", "2 date 1900", "1 occu Miller"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    std::string log;
    const std::string text = Text(c.lines);
    Import(s, text, &log);
    EXPECT_EQ(Messages(log), "");
    const std::string first = Export(s);
    const auto kept = Compare(FactsOf(text), FactsOf(first));
    EXPECT_EQ(kept.Kept, kept.Facts) << first;
    Session again;
    Import(again, first);
    EXPECT_EQ(Export(again), first);
  }
}

// Links the records cannot make are said in the log and still come back: both lines of a
// partner of the other sex, a second family of parents, a child listed by another family.
TEST(ExtrasExchange, LinksTheRecordsCannotMakeComeBack) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* logged;
  } cases[] = {
      {"a partner of the other sex",
       {"0 @I1@ INDI", "1 SEX M", "1 FAMS @F1@", "0 @I2@ INDI", "1 SEX M", "1 FAMS @F1@",
        "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@"},
       "FAM F1 WIFE I2 is not Female"},
      {"two families of parents",
       {"0 @I1@ INDI", "1 FAMC @F1@", "1 FAMC @F2@", "0 @I2@ INDI", "1 SEX M", "1 FAMS @F1@",
        "0 @I3@ INDI", "1 SEX M", "1 FAMS @F2@", "0 @F1@ FAM", "1 HUSB @I2@", "1 CHIL @I1@",
        "0 @F2@ FAM", "1 HUSB @I3@", "1 CHIL @I1@"},
       "second FAMC F2 not used"},
      {"a child listed by another family",
       {"0 @I1@ INDI", "1 FAMC @F1@", "0 @I2@ INDI", "1 SEX M", "1 FAMS @F1@", "0 @I3@ INDI",
        "1 SEX M", "1 FAMS @F2@", "0 @F1@ FAM", "1 HUSB @I2@", "1 CHIL @I1@", "0 @F2@ FAM",
        "1 HUSB @I3@", "1 CHIL @I1@"},
       "CHIL of F2 but FAMC F1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    std::string log;
    const std::string text = Text(c.lines);
    Import(s, text, &log);
    EXPECT_NE(Messages(log).find(c.logged), std::string::npos) << Messages(log);
    const std::string out = Export(s);
    const auto kept = Compare(FactsOf(text), FactsOf(out));
    EXPECT_EQ(kept.Kept, kept.Facts) << out;
  }
}

// A field the user changes is written as it is now: its original goes, and so does what
// belonged to the value it replaced; the rest of the structure stays.
TEST(ExtrasExchange, AnEditWinsOverTheOriginal) {
  Session s;
  Import(s, Text({"0 @I1@ INDI", "1 BIRT", "2 DATE BET 1900 AND 1910", "2 NOTE at home",
                  "2 SOUR @S1@", "3 PAGE 12", "1 TITL Prince of the Realm", "0 @S1@ SOUR",
                  "1 TITL Register"}));
  std::string before = Export(s);
  EXPECT_NE(before.find("2 DATE BET 1900 AND 1910"), std::string::npos);
  EXPECT_NE(before.find("2 SOUR @S1@\r\n3 PAGE 12"), std::string::npos);
  EXPECT_NE(before.find("1 TITL Prince of the Realm"), std::string::npos);
  PersonBuffer p;
  LoadPerson(s.store, s.extras, p, 1);
  p.SetField(pfDateOfBirth, "1905");
  p.SetField(pfSourceOfBirth, "Family bible");
  StorePerson(s.store, s.extras, p, 1);
  const std::string after = Export(s);
  EXPECT_EQ(after.find("BET 1900"), std::string::npos);
  EXPECT_NE(after.find("1 BIRT\r\n2 DATE 1905\r\n2 SOUR Family bible\r\n2 NOTE at home"),
            std::string::npos)
      << after;
  EXPECT_EQ(after.find("PAGE 12"), std::string::npos);
  // The title was left as it was: its original still counts.
  EXPECT_NE(after.find("1 TITL Prince of the Realm"), std::string::npos);
}

// A part of the family leaves out the lines that point to persons not exported, and the
// file's records no exported line points to; the whole family writes every record.
TEST(ExtrasExchange, APartialExportLeavesOutWhatOnlyTheOthersNeed) {
  Session s;
  Import(s, Text({"0 @I1@ INDI", "1 NAME Ann /Lee/", "1 ASSO @I2@", "2 RELA Friend",
                  "1 SOUR @S1@", "1 NOTE @N1@", "0 @I2@ INDI", "1 NAME Bob /Ray/", "1 OBJE @M1@",
                  "0 @S1@ SOUR", "1 REPO @R1@", "0 @R1@ REPO", "1 NAME Archive", "0 @M1@ OBJE",
                  "1 FILE bob.jpg", "0 @N1@ NOTE shared", "0 @N2@ NOTE nobody's"}));
  GedcomExportResult result;
  const std::string ann = Export(s, KinshipChoice::Current, 1, &result);
  EXPECT_EQ(ann.find("ASSO"), std::string::npos);
  EXPECT_NE(ann.find("1 SOUR @S1@"), std::string::npos);
  EXPECT_NE(ann.find("0 @S1@ SOUR\r\n1 REPO @R1@\r\n0 @R1@ REPO"), std::string::npos) << ann;
  EXPECT_NE(ann.find("0 @N1@ NOTE shared"), std::string::npos);
  EXPECT_EQ(ann.find("@M1@"), std::string::npos);
  EXPECT_EQ(ann.find("nobody's"), std::string::npos);
  EXPECT_EQ(result.FileRecords, 3u);
  EXPECT_EQ(result.FileRecordsLeftOut, 2u);
  EXPECT_EQ(FileRecordsLeftOutText(result),
            "2 of the family file's own records (sources, notes, media ...) left out: no exported "
            "person or relationship points to them");
  const std::string all = Export(s, KinshipChoice::All, 1, &result);
  EXPECT_NE(all.find("1 ASSO @I2@"), std::string::npos);
  EXPECT_NE(all.find("0 @N2@ NOTE nobody's"), std::string::npos);
  EXPECT_EQ(result.FileRecordsLeftOut, 0u);
  EXPECT_EQ(FileRecordsLeftOutText(result), "");
}

// The export's own keys (I and F with a number, S0 for the submitter) are kept for its
// persons, relationships and submitter: a file record that had one gets another, and the
// lines that point to it follow.
TEST(ExtrasExchange, KeysOfTheFilesRecordsNeverMeetTheExportsOwn) {
  Session s;
  s.options.SUBM = "Ann Author";
  const std::string text = Text({"0 @P7@ INDI", "1 NAME Ann /Lee/", "1 SUBM @I1@", "1 SOUR @S0@",
                                 "0 @I1@ SUBM", "1 NAME Ann", "0 @S0@ SOUR", "1 TITL Letters",
                                 "0 @I1_2@ NOTE taken already"});
  Import(s, text);
  const std::string out = Export(s);
  EXPECT_NE(out.find("0 @I1@ INDI"), std::string::npos);
  EXPECT_NE(out.find("1 SUBM @I1_3@"), std::string::npos) << out;
  EXPECT_NE(out.find("0 @I1_3@ SUBM"), std::string::npos);
  EXPECT_NE(out.find("0 @S0_2@ SOUR"), std::string::npos);
  EXPECT_NE(out.find("1 SOUR @S0_2@"), std::string::npos);
  EXPECT_NE(out.find("0 @I1_2@ NOTE"), std::string::npos);
  EXPECT_NE(out.find("0 @S0@ SUBM"), std::string::npos);
}

// A pointer to a record the file never had is written as it was read, but never with a key
// the export gives to a record of its own: it would point to that record.
TEST(ExtrasExchange, PointersToNothingNeverMeetTheExportsOwnKeys) {
  Session s;
  Import(s, Text({"0 @X@ INDI", "1 NAME Ann /Lee/", "1 ALIA @I2@", "1 FAMS @F1@", "1 ASSO @Q9@",
                  "0 @Y@ INDI", "1 NAME Bob /Lee/", "1 FAMS @F7@", "0 @F7@ FAM", "1 HUSB @Y@",
                  "0 @I2_2@ NOTE taken already"}));
  const std::string out = Export(s);
  EXPECT_NE(out.find("0 @I2@ INDI\r\n1 NAME Bob /Lee/"), std::string::npos) << out;
  EXPECT_NE(out.find("1 ALIA @I2_3@"), std::string::npos) << out;
  EXPECT_NE(out.find("1 FAMS @F1_2@"), std::string::npos) << out;
  EXPECT_NE(out.find("1 ASSO @Q9@"), std::string::npos) << out;
  EXPECT_NE(out.find("0 @I2_2@ NOTE"), std::string::npos) << out;
  // Read again, each still points to nothing.
  Session again;
  std::string log;
  Import(again, out, &log);
  ASSERT_EQ(again.store.PersonCount, 2);
  EXPECT_EQ(RelationshipsOf(again.store, 1), std::vector<RelNo>{});
}

// A file merged into a family: its pointers follow its records to the numbers they get,
// and a record of its own whose key the family has already gets another.
TEST(ExtrasExchange, AMergedFileKeepsItsPointersRight) {
  Session s;
  Import(s, Text({"0 @I1@ INDI", "1 NAME Old /One/", "1 SOUR @S1@", "0 @S1@ SOUR",
                  "1 TITL First file"}));
  Import(s, Text({"0 @I1@ INDI", "1 NAME New /Two/", "1 ASSO @I2@", "1 SOUR @S1@",
                  "0 @I2@ INDI", "1 NAME Friend /Three/", "0 @S1@ SOUR", "1 TITL Second file"}));
  ASSERT_EQ(s.store.PersonCount, 3);
  const RecordExtras* two = s.extras.Person(2);
  ASSERT_TRUE(two);
  ASSERT_EQ(two->Facts.size(), 2u);
  EXPECT_EQ(two->Facts[0].Pointer, ExtraPointer::Person);
  EXPECT_EQ(two->Facts[0].Number, 3);
  EXPECT_EQ(two->Facts[1].Key, "S1_2");
  ASSERT_EQ(s.extras.FileRecords().size(), 2u);
  EXPECT_EQ(s.extras.FileRecords()[1].Key, "S1_2");
  const std::string out = Export(s);
  EXPECT_NE(out.find("0 @I2@ INDI\r\n1 NAME New /Two/"), std::string::npos);
  EXPECT_NE(out.find("1 ASSO @I3@\r\n1 SOUR @S1_2@"), std::string::npos) << out;
}

// The shared real files come back nearly whole: what is lost is what the family file holds
// only as a stand-in (letters outside Windows-1252, until fields keep their true text) and
// links the file itself could not make (they are logged).
TEST(ExtrasExchange, TheSharedFilesComeBack) {
  const auto files = test::SharedGedcomFiles();
  if (files.empty()) GTEST_SKIP() << "no shared GEDCOM files";
  std::size_t facts = 0, kept = 0;
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    const std::string text = test::ReadFile(file);
    Session s;
    Import(s, text);
    const auto c = Compare(FactsOf(text), FactsOf(Export(s)));
    facts += c.Facts;
    kept += c.Kept;
    const bool otherScripts = name == "utf8-unicode.ged" || name == "ANSEL.GED";
    EXPECT_GE(c.Percent(), otherScripts ? 70.0 : 99.0) << name;
  }
  ASSERT_GT(facts, 100000u);
  EXPECT_GE(100.0 * static_cast<double>(kept) / static_cast<double>(facts), 99.0);
}

}  // namespace
}  // namespace norv
