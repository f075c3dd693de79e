/*
 * Checks how the extra lines kept for a record become GEDCOM text and how they become wording for
 * a user. GedcomLines walks a list of lines and their sub-lines and numbers the levels, while
 * GedcomLineOptions changes target names, leaves lines out and sets wrapping. DescribeFact turns
 * one line into a FactText, looking up shared records in the ExtrasStore and person names through
 * a callback, and FactSummary joins that into one line. Many expected texts depend on what
 * test::FillExtras stores.
 */
#include "core/extras_format.h"

#include <gtest/gtest.h>

#include "support/extras_fixture.h"

namespace norv {
namespace {

using test::Line;
using test::PointerTo;
using test::RecordPointer;

// The second argument is the level of the lines passed in, and each depth of sub-lines adds one.
// At level 0 a record's own key goes before the tag, as in 0 @S1@ SOUR; a pointer goes after it,
// as in 2 SOUR @S1@.
TEST(ExtrasGedcom, LinesWithLevelsPointersAndFileRecords) {
  ExtrasStore x;
  test::FillExtras(x);
  EXPECT_EQ(GedcomLines(x.Person(1)->Facts, 1),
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
            "2 RELA Godfather\n");
  EXPECT_EQ(GedcomLines(x.FileRecords(), 0),
            "0 @S1@ SOUR\n"
            "1 TITL Parish registers\n"
            "1 AUTH Church\n"
            "1 REPO @R1@\n"
            "0 @R1@ REPO\n"
            "1 NAME County archive\n"
            "0 @N1@ NOTE Shared note\n"
            "1 _FAM @F1@\n");
  ExtraLine v = Line("_LINK");
  v.Pointer = ExtraPointer::Void;
  EXPECT_EQ(GedcomLines({v}, 2), "2 _LINK @VOID@\n");
  // Only a record has a cross-reference of its own; a line without a tag is nothing.
  EXPECT_EQ(GedcomLines({test::FileRecord("N9", "NOTE", "inside")}, 1), "1 NOTE inside\n");
  // The sub-line goes with its parent: DATE has a tag of its own but is not written either.
  EXPECT_EQ(GedcomLines({Line("", "no tag", {Line("DATE", "1900")})}, 1), "");
}

TEST(ExtrasGedcom, OptionsNameTheTargetsAndLeaveLinesOut) {
  ExtrasStore x;
  test::FillExtras(x);
  GedcomLineOptions o;
  // The callbacks return bare names and the at signs are added around them: person 2 gives P20,
  // written as @P20@.
  o.Person = [](PersonNo p) { return "P" + std::to_string(p * 10); };
  o.Relationship = [](RelNo r) { return "FAM" + std::to_string(r); };
  o.Record = [](std::string_view key) { return "X" + std::string(key); };
  o.Skip = [](const ExtraLine& l) { return l.Tag == "NOTE"; };
  // 82 counts bytes up to the end of 1 CENS, with ó taking two. The skipped NOTE stood before
  // SOUR, so this also shows that the lines after it are still written.
  EXPECT_EQ(GedcomLines(x.Person(1)->Facts, 1, o).substr(0, 82),
            "1 RESI\n2 DATE ABT 1851\n2 PLAC Kraków, Polska\n2 SOUR @XS1@\n3 PAGE folio 12\n1 CENS\n");
  EXPECT_NE(GedcomLines(x.Person(1)->Facts, 1, o).find("1 ASSO @P20@\n"), std::string::npos);
  EXPECT_EQ(GedcomLines(x.Relationship(1)->Facts, 1, o), "1 _WITN @P20@\n1 ENGA\n2 DATE 1874\n");
}

// A break in the value starts a CONT line and a cut for length a CONC line, both one level deeper
// than the tag. The limit counts bytes of the value alone and starts again after a break. For "abc
// defgh" at 4, a cut after four would end on the blank and one after three would begin the next
// piece with it, so the first piece is "ab".
TEST(ExtrasGedcom, LineBreaksAtSignsAndLongValues) {
  struct Case {
    const char* name;
    std::string value;
    std::size_t wrap;
    const char* lines;
  } cases[] = {
      {"line breaks", "one\ntwo\n\nfour", 0, "1 NOTE one\n2 CONT two\n2 CONT\n2 CONT four\n"},
      {"leading at sign", "@home\n@work", 0, "1 NOTE @@home\n2 CONT @@work\n"},
      {"an escape is no text", "@#DJULIAN@ 1700", 0, "1 NOTE @#DJULIAN@ 1700\n"},
      {"empty", "", 0, "1 NOTE\n"},
      {"wrapped between letters", "abcdefghij", 4, "1 NOTE abcd\n2 CONC efgh\n2 CONC ij\n"},
      // Never beside a blank: the piece ends a letter early.
      {"not at a blank", "abc defgh", 4, "1 NOTE ab\n2 CONC c de\n2 CONC fgh\n"},
      // Never inside a character: "ł" is two bytes.
      {"not inside a character", "aaałb", 4, "1 NOTE aaa\n2 CONC łb\n"},
      {"a continued line wrapped", "x\nabcdef", 3, "1 NOTE x\n2 CONT abc\n2 CONC def\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GedcomLineOptions o;
    o.WrapAt = c.wrap;
    EXPECT_EQ(GedcomLines({Line("NOTE", c.value)}, 1, o), c.lines);
  }
}

TEST(ExtrasFacts, EventsSourcesMediaAndTheRestAsTheUserReadsThem) {
  ExtrasStore x;
  test::FillExtras(x);
  // The media link below carries only the key M1; title and file name come from this record, so it
  // must be in x before DescribeFact runs.
  x.EditFileRecords().push_back(test::FileRecord("M1", "OBJE", "", {Line("FILE", "scan.jpg", {Line("TITL", "Letter")})}));
  FactNames names;
  names.Person = [](PersonNo p) { return p == 2 ? "NOWAK Anna" : "?"; };

  const FactText resi = DescribeFact(x.Person(1)->Facts[0], x, names);
  EXPECT_EQ(resi.What, "Residence");
  EXPECT_EQ(resi.Date, "ABT 1851");
  EXPECT_EQ(resi.Place, "Kraków, Polska");
  EXPECT_EQ(resi.Details, (std::vector<std::string>{"Note: With his uncle's family",
                                                    "Source: Parish registers, folio 12"}));
  EXPECT_EQ(FactSummary(resi), "Residence: ABT 1851, Kraków, Polska");
  EXPECT_EQ(FactSummary(DescribeFact(x.Person(1)->Facts[2], x, names)),
            "Association: NOWAK Anna (Godfather)");

  // Sub-lines that get no wording stay in details as GEDCOM lines, with the fact itself counted as
  // level 1: MAP under PLAC is 3 and LATI under that is 4. TYPE supplies the name of an EVEN. A
  // date makes _DEG an event, while _MILT without one is given whole, its first line serving as
  // the summary.
  struct Case {
    const char* name;
    ExtraLine fact;
    const char* summary;
    std::vector<std::string> details;
  } cases[] = {
      {"custom event with its type",
       Line("EVEN", "", {Line("TYPE", "Military service"), Line("DATE", "1914"),
                         Line("PLAC", "Ypres", {Line("MAP", "", {Line("LATI", "N50.85")})})}),
       "Military service: 1914, Ypres", {"3 MAP", "4 LATI N50.85"}},
      {"calendar escapes in words", Line("CHR", "", {Line("DATE", "@#DJULIAN@ 1 MAR 1700")}),
       "Christening: 1 MAR 1700 (Julian)", {}},
      {"the Gregorian calendar goes unsaid",
       Line("CONF", "", {Line("DATE", "BET @#DGREGORIAN@ 1900 AND @#DGREGORIAN@ 1901")}),
       "Confirmation: BET 1900 AND 1901", {}},
      {"an attribute's value", Line("OCCU", "Carpenter", {Line("DATE", "1881")}),
       "Occupation: Carpenter, 1881", {}},
      {"a death known to have happened", Line("DEAT", "Y"), "Death: Y", {}},
      {"a source of the person", RecordPointer("SOUR", "S1", {Line("PAGE", "p. 3"), Line("QUAY", "2")}),
       "Source: Parish registers, p. 3", {"2 QUAY 2"}},
      {"a media link", RecordPointer("OBJE", "M1"), "Media: Letter (scan.jpg)", {}},
      {"a shared note", RecordPointer("NOTE", "N1"), "Note: Shared note", {}},
      {"a vendor tag with a date is an event", Line("_DEG", "BA", {Line("DATE", "1901")}),
       "_DEG: BA, 1901", {}},
      {"the rest as GEDCOM lines", Line("_MILT", "Royal Navy", {Line("_SHIP", "Hood")}),
       "1 _MILT Royal Navy", {"1 _MILT Royal Navy", "2 _SHIP Hood"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FactText t = DescribeFact(c.fact, x, names);
    EXPECT_EQ(FactSummary(t), c.summary);
    EXPECT_EQ(t.Details, c.details);
  }
}

}  // namespace
}  // namespace norv
