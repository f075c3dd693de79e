// The GEDCOM 7.0 checker of the tests, checked itself: the official test files pass it,
// and each kind of fault in a small valid file is found.
#include "gedcom7_checker/checker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave only the helper and the test would run on without its tables.
#define REQUIRE_TABLES() \
  if (!gedcom7::SharedTablesLoaded()) GTEST_SKIP() << "no GEDCOM 7 tables in the shared folder"

TEST(Gedcom7Checker, OfficialTestFilesPass) {
  REQUIRE_TABLES();
  const fs::path dir = test::SharedDataDir() / "gedcom7" / "testfiles";
  // The files are counted because the loop proves nothing about a folder that holds no .ged file:
  // it would pass without one check.
  int files = 0;
  // Without an error_code the iterator throws when the folder cannot be opened, so the test then
  // fails instead of being skipped.
  for (const auto& e : fs::directory_iterator(dir)) {
    // The extension is compared as written, so a file ending in .GED is passed over and not
    // counted.
    if (e.path().extension() != ".ged") continue;
    ++files;
    const auto v = gedcom7::Check(test::ReadFile(e.path()), gedcom7::SharedTables());
    EXPECT_TRUE(v.empty()) << e.path().filename() << "\n" << gedcom7::Describe(v);
  }
  EXPECT_GE(files, 8);
}

// A small file that uses most kinds of payload, valid as it stands.
const std::vector<std::string> Valid = {
    "0 HEAD",
    "1 GEDC",
    "2 VERS 7.0",
    "1 SCHMA",
    "2 TAG _SKYPE http://example.org/skype",
    "0 @I1@ INDI",
    "1 NAME John /Doe/",
    "1 SEX X",
    "1 BIRT",
    "2 DATE BET JULIAN 1 JAN 1700 AND 1710",
    "3 PHRASE early 1700s",
    "2 AGE < 1y 2m",
    "2 SOUR @S1@",
    "3 PAGE 12",
    "1 FAMC @VOID@",
    "1 NOTE @@home",
    "2 CONT",
    "2 CONT second line",
    "1 SNOTE @N1@",
    "1 _SKYPE john.doe",
    "2 _ANY @I1@",
    "1 FAMS @F1@",
    "0 @F1@ FAM",
    "1 HUSB @I1@",
    "1 MARR Y",
    "2 DATE 1 JAN 1720",
    "0 @S1@ SOUR",
    "1 TITL A register",
    "0 @N1@ SNOTE A shared note",
    "0 @O1@ OBJE",
    "1 FILE media/photo.jpg",
    "2 FORM image/jpeg",
    "0 TRLR",
};

// Adds no header or trailer: the lines given must hold their own HEAD and TRLR, which lets a case
// take the trailer away. An entry may itself contain \r\n and then becomes several lines of the
// file.
std::string Text(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// The ground for FindsEachKindOfFault: only while Valid gives no violation can a message found
// there be put down to the one line changed.
TEST(Gedcom7Checker, ASmallValidFilePasses) {
  REQUIRE_TABLES();
  const auto v = gedcom7::Check(Text(Valid), gedcom7::SharedTables());
  EXPECT_TRUE(v.empty()) << gedcom7::Describe(v);
  // With a byte-order mark and bare line feeds too.
  std::string lf = "\xEF\xBB\xBF";
  for (const auto& l : Valid) lf += l + "\n";
  EXPECT_TRUE(gedcom7::Check(lf, gedcom7::SharedTables()).empty());
}

// One change to Valid and the violation it must cause. The line is compared whole and its first
// match is changed, so "2 CONT" does not touch "2 CONT second line".
struct Fault {
  const char* what;
  const char* line;         // the line of Valid to replace ("" to insert replacement)
  // May hold several lines joined by \r\n, as in "1 SEX X\r\n1 SEX M", which makes one SEX into
  // two.
  const char* replacement;  // "" removes the line
  const char* message;      // a part of the violation expected
};

TEST(Gedcom7Checker, FindsEachKindOfFault) {
  REQUIRE_TABLES();
  // A hex escape runs on through every hex digit after it. In "r\xE9gister" the g ends it, so the
  // byte is E9 alone; a letter from a to f in that place would be taken into the escape.
  const Fault faults[] = {
      {"a 5.5.1 version", "2 VERS 7.0", "2 VERS 5.5.1", "not 7.0"},
      {"no GEDC", "1 GEDC", "", "lacks its GEDC"},
      {"a CHAR line", "1 SCHMA", "1 CHAR UTF-8", "CHAR not allowed"},
      {"CONC", "2 CONT second line", "2 CONC second line", "CONC not allowed"},
      {"an unknown tag", "1 SEX X", "1 SEXY X", "SEXY not allowed"},
      {"a tag in the wrong place", "3 PAGE 12", "3 TITL 12", "TITL not allowed in SOUR"},
      {"too often", "1 SEX X", "1 SEX X\r\n1 SEX M", "has 2 SEX"},
      {"a required one missing", "1 NAME John /Doe/", "1 NAME John /Doe/\r\n2 TRAN Jon",
       "lacks its LANG"},
      {"an enumeration", "1 SEX X", "1 SEX Male", "SEX payload 'Male'"},
      {"a 5.5.1 date", "2 DATE 1 JAN 1720", "2 DATE @#DJULIAN@ 1 JAN 1720", "is not a date"},
      {"an impossible day", "2 DATE 1 JAN 1720", "2 DATE 30 FEB 1720", "is not a date"},
      {"a date phrase in the value", "2 DATE 1 JAN 1720", "2 DATE (in the spring)", "is not a date"},
      {"an age without its blank", "2 AGE < 1y 2m", "2 AGE <1y", "is not an age"},
      {"an age in the wrong order", "2 AGE < 1y 2m", "2 AGE 2m 1y", "is not an age"},
      {"a pointer to nothing", "1 FAMS @F1@", "1 FAMS @F2@", "which no record has"},
      {"a pointer of the wrong kind", "1 FAMS @F1@", "1 FAMS @I1@", "not a record-FAM"},
      {"inline text where a pointer goes", "2 SOUR @S1@", "2 SOUR A register", "is not a pointer"},
      {"a 5.5.1 note pointer", "1 NOTE @@home", "1 NOTE @N1@", "is not text"},
      {"an undoubled @", "1 NOTE @@home", "1 NOTE @home", "one @"},
      {"a Y that is no Y", "1 MARR Y", "1 MARR N", "Y or empty"},
      {"a blank with no value", "2 CONT", "2 CONT ", "no value"},
      {"a level skipped", "2 DATE 1 JAN 1720", "3 DATE 1 JAN 1720", "level 3 after level 1"},
      {"a lower-case tag", "1 SEX X", "1 sex X", "bad tag"},
      {"an xref used twice", "0 @S1@ SOUR", "0 @I1@ SOUR", "used twice"},
      {"@VOID@ as a record's xref", "0 @O1@ OBJE", "0 @VOID@ OBJE", "bad cross-reference"},
      {"no trailer", "0 TRLR", "", "the last record is not TRLR"},
      {"a payload where none goes", "1 GEDC", "1 GEDC 7.0", "has no payload"},
      {"a line under CONT", "2 CONT second line", "2 CONT second line\r\n3 _X y", "under CONT"},
      {"not UTF-8", "1 TITL A register", "1 TITL A r\xE9gister", "not UTF-8"},
      {"a banned character", "1 TITL A register", "1 TITL A\x01 register", "banned"},
      {"an indented line", "1 SEX X", " 1 SEX X", "no level"},
      {"a media type", "2 FORM image/jpeg", "2 FORM jpeg", "media type"},
      {"a file path with a backslash", "1 FILE media/photo.jpg", "1 FILE media\\photo.jpg", "file path"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    // A fresh copy for each case, so that faults do not add up from one case to the next.
    std::vector<std::string> lines = Valid;
    bool found = false;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
      if (*it != f.line) continue;
      found = true;
      if (*f.replacement)
        *it = f.replacement;
      else
        lines.erase(it);
      // The loop must stop here: erase has made the iterator invalid, and stepping it on would be
      // undefined.
      break;
    }
    // A case whose line is no longer in Valid would check the unchanged file. ASSERT ends the
    // whole test there, so the cases after it do not run.
    ASSERT_TRUE(found) << f.line;
    const auto v = gedcom7::Check(Text(lines), gedcom7::SharedTables());
    bool reported = false;
    // Other violations may stand beside the expected one, since one change can break two rules:
    // without "1 GEDC" the line "2 VERS 7.0" also comes straight after level 0.
    for (const auto& x : v) reported |= x.Message.find(f.message) != std::string::npos;
    EXPECT_TRUE(reported) << "expected '" << f.message << "' among:\n" << gedcom7::Describe(v);
  }
}

}  // namespace
}  // namespace norv
