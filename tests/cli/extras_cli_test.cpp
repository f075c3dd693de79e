// norv-cli extras and the other facts of dump, convert and change, on a family with extras.
#include <gtest/gtest.h>

#include <sstream>

#include "storage/genfile.h"
#include "support/cli_fixture.h"
#include "support/extras_fixture.h"
#include "support/records_fixture.h"

namespace norv::test {
namespace {

// Builds a three-person family with extra facts in memory, writes it as a GEN file and runs the
// extras, info, dump, convert and change commands on it. SetUp runs before each test, so each
// starts from a fresh file and keeps its exact bytes for comparison. The sample family serves as
// the contrast, a file without such facts. The tests that write send their result to a new file
// and read that one back.
class CliExtrasTest : public CliTest {
 protected:
  void SetUp() override {
    Session s;
    PutPerson(s.store, 1, "M", "LUKASZ", "JAN", "1850 0 0");
    PutPerson(s.store, 2, "F", "NOWAK", "ANNA");
    PutPerson(s.store, 3, "M", "LUKASZ", "PIOTR");
    PutFamily(s.store, 1, 1, 2, {3});
    FillExtras(s.extras);
    s.CurrentPerson = 1;
    std::ostringstream out;
    WriteGen(out, s);
    // One serialisation serves as both the input file and the expected result of the copy in the
    // convert test.
    bytes = out.str();
    file = Write("FAM.GEN", bytes);
  }
  std::string bytes, file;
};

TEST_F(CliExtrasTest, ExtrasPrintsEveryRecordsOtherFactsAsGedcomLines) {
  Result r = Run({"extras", file});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Persons come first, then relationships, then file records, with a blank line between blocks.
  // Person 3 has no facts and so gets no block, not even a heading.
  EXPECT_EQ(r.out,
            "person 1\n"
            "1 RESI\n"
            "2 DATE ABT 1851\n"
            "2 PLAC Kraków, Polska\n"
            "2 NOTE With his uncle's family\n"
            "2 SOUR @S1@\n"
            "3 PAGE folio 12\n"
            "1 CENS\n"
            "2 DATE 1861\n"
            "2 PLAC Leeds\n"
            "1 ASSO @I2@\n"
            "2 RELA Godfather\n"
            "original of Date of Birth '1850 0 0':\n"
            "1 DATE BET 1850 AND 1851\n"
            "true text of Last Name 'LUKASZ': ŁUKASZ\n"
            "\n"
            "person 2\n"
            "1 _MILT Royal Navy\n"
            "\n"
            "relationship 1\n"
            "1 _WITN @I2@\n"
            "1 ENGA\n"
            "2 DATE 1874\n"
            "\n"
            "file records\n"
            "0 @S1@ SOUR\n"
            "1 TITL Parish registers\n"
            "1 AUTH Church\n"
            "1 REPO @R1@\n"
            "0 @R1@ REPO\n"
            "1 NAME County archive\n"
            "0 @N1@ NOTE Shared note\n"
            "1 _FAM @F1@\n");

  r = Run({"extras", file, "--rel", "1"});
  EXPECT_EQ(r.code, 0);
  // With one record selected, only its block is printed, without the file records or a closing
  // blank line.
  EXPECT_EQ(r.out, "relationship 1\n1 _WITN @I2@\n1 ENGA\n2 DATE 1874\n");
  r = Run({"extras", file, "--person", "3"});
  // A person who exists but has no facts gives a warning and code 0. Person 9, who does not exist,
  // gives code 1 further down.
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "warning: person 3 has no other facts\n");
  r = Run({"extras", Sample()});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("has no other facts"), std::string::npos);
  r = Run({"extras", file, "--person", "9"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no person 9"), std::string::npos);
  // Three usage errors: no file, two selections at once, and person 0, as numbers start at 1.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"extras"}, {"extras", file, "--person", "1", "--rel", "1"},
        {"extras", file, "--person", "0"}}) {
    r = Run(bad);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find("usage: norv-cli extras FILE.GEN"), std::string::npos) << r.err;
  }
  r = Run({"--help"});
  EXPECT_NE(r.out.find("extras FILE.GEN [--person N | --rel N]"), std::string::npos);
}

TEST_F(CliExtrasTest, InfoCountsTheRecordsWithOtherFacts) {
  Result r = Run({"info", file});
  EXPECT_EQ(r.code, 0);
  // The three file records are S1, R1 and N1; the _FAM line has level 1 and belongs to N1. The
  // leading line break in the sought text ties the match to the start of a line.
  EXPECT_NE(r.out.find("\nother facts: 2 persons, 1 relationship, 3 file records\n"), std::string::npos) << r.out;
  // Without such facts the line is left out altogether, not printed with zeros.
  EXPECT_EQ(Run({"info", Sample()}).out.find("other facts"), std::string::npos);
}

TEST_F(CliExtrasTest, DumpShowsTheOtherFactsAfterTheFields) {
  Result r = Run({"dump", file, "--person", "1"});
  EXPECT_EQ(r.code, 0) << r.err;
  const std::size_t fields = r.out.find("First Name: JAN\n");
  // The dump puts labels in place of tags and follows the source pointer: @S1@ with page "folio
  // 12" becomes "Parish registers, folio 12".
  const std::size_t facts = r.out.find(
      "Other facts:\n"
      "  Residence: ABT 1851, Kraków, Polska\n"
      "    Note: With his uncle's family\n"
      "    Source: Parish registers, folio 12\n"
      "  Census: 1861, Leeds\n"
      "  Association: @I2@ (Godfather)\n"
      "Original of Date of Birth '1850 0 0': 1 DATE BET 1850 AND 1851\n"
      "True text of Last Name 'LUKASZ': ŁUKASZ\n");
  // Both positions must be found before they are compared: npos is the largest value, so a missing
  // facts block would otherwise pass as coming after the fields.
  ASSERT_NE(fields, std::string::npos) << r.out;
  ASSERT_NE(facts, std::string::npos) << r.out;
  EXPECT_LT(fields, facts);
  r = Run({"dump", file, "--person", "2"});
  // The _MILT fact gets no label and is shown as its GEDCOM line.
  EXPECT_NE(r.out.find("Other facts:\n  1 _MILT Royal Navy\n"), std::string::npos) << r.out;
}

TEST_F(CliExtrasTest, ConvertAndChangeKeepTheOtherFacts) {
  Result r = Run({"convert", file, (dir / "COPY.GEN").string()});
  EXPECT_EQ(r.code, 0) << r.err;
  // Equality of all bytes covers the extra facts together with everything else in the file.
  EXPECT_EQ(ReadFile(dir / "COPY.GEN"), bytes);
  r = Run({"change", "place", file, "Leeds", "York", "--out", (dir / "YORK.GEN").string()});
  EXPECT_EQ(r.code, 0) << r.err;
  // A place change also reaches PLAC lines within the extra facts. Only Leeds matches, so the
  // count is 1 and Kraków is not part of it.
  EXPECT_NE(r.out.find("person 1 Other facts (1 place): 'Leeds' -> 'York'\n"), std::string::npos) << r.out;
  r = Run({"extras", (dir / "YORK.GEN").string(), "--person", "1"});
  // Reading the written file shows that the change was stored and not just reported.
  EXPECT_NE(r.out.find("1 CENS\n2 DATE 1861\n2 PLAC York\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace norv::test
