// The person and relationship blocks at every level of detail, to a text file (the lines
// exactly) and on the page (the columns).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/text.h"
#include "reports/blocks.h"
#include "reports/engine.h"
#include "support/extras_fixture.h"
#include "support/report_family.h"
#include "support/report_fixture.h"

namespace norv::reports {
namespace {

using Lines = std::vector<std::string>;

// Runs single report blocks against a small stored family and compares the output line by line.
// The fixture fills the store, prepares a run at one level of detail and points ctx at its own
// in-memory sink. A test changes records or options first, then calls a block on ctx. For a text
// file it ends with Finish, which closes the report and returns the lines; for the page it reads
// the text calls recorded by the device's canvas. Output gathers in the fixture, so separate cases
// use separate fixtures.
struct BlockFixture : test::ReportFixture {
  // ctx is given the address of this member, so it has to stay in place for as long as a block or
  // CloseReport may write through ctx.
  test::MemorySink sink;
  explicit BlockFixture(int level, OutputTarget target = OutputTarget::File)
      : ReportFixture(ReportKind::CurrentPerson, target) {
    test::PutReportFamily(s.store);
    ctx.LevelOfDetail = level;
    PrepareRun(ctx, PaperA4);
    // With the heading off, a file holds just the block's own lines. A page still gets its page
    // number, which comes first among the recorded texts.
    ctx.PrintHeading = false;
    ctx.fileSink = &sink;
  }
  Lines Finish() {
    CloseReport(ctx);
    return sink.lines;
  }
};

// Birth and death have to stay the first two entries: levels 0, 2 and 6 take them by index, while
// level 3 takes the whole array in this order.
const std::string kEvents3[] = {
    " Birth 12 Mar 1900 Leeds",  " Death 14 Nov 1970 York",
    " Cause of Death Flu",      " Christening 15 Apr 1900 Leeds Chapel",
    " Burial 20 Nov 1970 York Yard"};
const std::string kLds[] = {" AFN AF1", " LDS Baptism 10 Jan 1950 Temple A",
                            " Endowment 11 Jan 1951 Temple B",
                            " Sealed to Parents 12 Jan 1952 Temple C"};

TEST(PersonBlock, EveryLevelToATextFile) {
  const std::string name = "SMITH Dr John     (M) (1) <R7>";
  Lines level3 = {name};
  level3.insert(level3.end(), std::begin(kEvents3), std::end(kEvents3));
  level3.insert(level3.end(), std::begin(kLds), std::end(kLds));
  level3.insert(level3.end(), {" Religion Methodist", " Occupation Baker", " Line one", " Line two"});
  Lines level4 = level3;
  // Parents are printed in the one-line form of level 1. With no dates, the blank after the sex
  // and the " - " between two empty dates remain, which gives "(M)  - ".
  level4.insert(level4.end(), {" Parent SMITH Adam        (M)  - ", " Parent JONES Eve        (F)  - "});
  // Level 6 is not level 4 with more added: it keeps birth, death and the LDS lines but drops
  // cause of death, christening, burial, religion, occupation, notes and parents.
  Lines level6 = {name, kEvents3[0], kEvents3[1]};
  level6.insert(level6.end(), std::begin(kLds), std::end(kLds));

  struct Case { int level; Lines lines; };
  // The levels are not a rising scale: 0 prints the same as 2, 1 is a single line without the
  // number, and 5 replaces everything, even the name, with the address filled up to five lines.
  const Case cases[] = {
      {0, {name, kEvents3[0], kEvents3[1]}},
      {1, {"SMITH Dr John        (M) 12 Mar 1900 - 14 Nov 1970"}},
      {2, {name, kEvents3[0], kEvents3[1]}},
      {3, level3},
      {4, level4},
      {5, {"1 High St", "Leeds", "", "", ""}},
      {6, level6},
  };
  for (const Case& c : cases) {
    BlockFixture f(c.level);
    PersonBlock(f.ctx, 1, c.level);
    EXPECT_EQ(f.Finish(), c.lines) << "level " << c.level;
    // Level 4 also prints the parents through the same run, and GenLabel has to be empty once they
    // are done.
    if (c.level == 4) {
      EXPECT_EQ(f.ctx.GenLabel, "");
    }
  }
}

// Person 6 has a christening and a burial but no birth or death. Below level 3 these fill the
// birth and death positions, with a star before each borrowed date and place. Level 3 gives them
// lines under their own labels, so no star and no Birth or Death line appears.
TEST(PersonBlock, ChristeningAndBurialStandInBelowLevelThree) {
  BlockFixture brief(1);
  PersonBlock(brief.ctx, 6, 1);
  EXPECT_EQ(brief.Finish(), (Lines{"GREY Ann        (F) *15 Apr 1900 - *20 Nov 1970"}));

  BlockFixture medium(2);
  PersonBlock(medium.ctx, 6, 2);
  EXPECT_EQ(medium.Finish(), (Lines{"GREY Ann     (F) (6)", " Birth *15 Apr 1900 *Chapel",
                                    " Death *20 Nov 1970 *Yard"}));

  BlockFixture full(3);
  PersonBlock(full.ctx, 6, 3);
  EXPECT_EQ(full.Finish(), (Lines{"GREY Ann     (F) (6)", " Christening 15 Apr 1900 Chapel",
                                  " Burial 20 Nov 1970 Yard"}));

  BlockFixture off(1);
  off.s.options.ShowBapforBirth = false;
  PersonBlock(off.ctx, 6, 1);
  EXPECT_EQ(off.Finish(), (Lines{"GREY Ann        (F)  - "}));
}

TEST(PersonBlock, LevelOneColumnsOnThePage) {
  struct Case { bool number; Lines texts; };
  // The fixed metrics' wide letters take the dates past the right margin (760): they wrap
  // there, the rest indented on the next line, where the number follows.
  for (Case c : {Case{false, {"text 100 150 |SMITH Dr John|", "text 490 150 |(M) 12 Mar 1900 - 14 Nov|",
                              "text 510 170 |1970|"}},
                 Case{true, {"text 100 150 |SMITH Dr John|", "text 490 150 |(M) 12 Mar 1900 - 14 Nov|",
                             "text 510 170 |1970|", "text 700 170 |(1)|"}}}) {
    BlockFixture f(1, OutputTarget::Screen);
    f.ctx.Page.SelPrintPersonNumber = c.number;
    PersonBlock(f.ctx, 1, 1);
    Lines texts = f.device.canvas.Only("text");
    texts.erase(texts.begin());  // the page number
    EXPECT_EQ(texts, c.texts);
  }
  // Other reports, and text files, put the number after the dates on the one line.
  BlockFixture file(1);
  file.ctx.Page.SelPrintPersonNumber = true;
  PersonBlock(file.ctx, 1, 1);
  EXPECT_EQ(file.Finish(), (Lines{"SMITH Dr John        (M) 12 Mar 1900 - 14 Nov 1970(1)"}));
}

TEST(PersonBlock, LevelOneDatesShowNoGapsOfAbsentParts) {
  // A qualified year, a month and year, a christening stand-in without a day.
  struct Case { const char* birth; const char* death; const char* christening; std::string dates; };
  // Dates are stored by position: four characters of year, two of month, two of day, then a
  // qualifier, with blanks for absent parts. "1853    1" is a year with qualifier 1, shown as ABT
  // 1853; "1853 3" is month 3 without a day, shown as Mar 1853. The blank left by a missing day
  // survives only after the star, as "* Mar 1853".
  const Case cases[] = {
      {"1853    1", "1950    3", "", "(F) ABT 1853 - BEF 1950"},
      {"1853 3", "", "", "(F) Mar 1853 - "},
      {"", "", "1853 3", "(F) * Mar 1853 - "},
  };
  for (const Case& c : cases) {
    for (OutputTarget target : {OutputTarget::File, OutputTarget::Screen}) {
      BlockFixture f(1, target);
      PersonBuffer b;
      LoadPerson(f.s.store, f.s.extras, b, 4);
      b.SetField(pfDateOfBirth, c.birth);
      b.SetField(pfDateOfDeath, c.death);
      b.SetField(pfDateOfChristening, c.christening);
      // The block is given a person number, not this buffer, so the edited fields must be stored
      // before it is called.
      StorePerson(f.s.store, f.s.extras, b, 4);
      PersonBlock(f.ctx, 4, 1);
      if (target == OutputTarget::File) {
        EXPECT_EQ(f.Finish(), (Lines{"BROWN Mary        " + c.dates})) << c.birth;
      } else {
        Lines texts = f.device.canvas.Only("text");
        // The three texts are the page number, the name and the dates in one piece. The assertion
        // stops the test before texts[2] is read from a shorter list.
        ASSERT_EQ(texts.size(), 3u) << c.birth;
        EXPECT_EQ(texts[2], "text 490 150 |" + c.dates + "|") << c.birth;
      }
    }
  }
}

TEST(PersonBlock, LevelOneLineReadFromTheRecordAsTheLoadedPersonShowsIt) {
  // The one-line block is made from the packed record; it must say what the working copy
  // and its display texts say, under every option that changes the line.
  struct Record { const char *sex, *title, *last, *first, *birth, *death, *christening, *burial; };
  // The records cover missing names, missing years and a non-ASCII letter for the upper-case
  // option. A \x escape takes in all hex digits that follow it, so \xE9 works here because an "s"
  // or the end of the string comes next; a letter from a to f there would change the character.
  const Record records[] = {
      {"M", "Dr", "Smith", "John", "1900 312", "19701114", "", ""},
      {"F", "Reverend", "d\xE9sir\xE9", "Ann", "1853    1", "", "1853 3", "1950"},  // a full title
      {"M", "", "", "Tom", "", "", "", ""},                                        // no family name
      {"F", "", "Grey", "", "", "", "    4 5", "1970  20"},
      {"", "Sir", "Longfamilynameofthepast", "Given names that go on and on", "     312", "", "", ""},
  };
  for (const Record& r : records) {
    // Each of the five bits of the counter switches one setting, so 32 rounds cover all
    // combinations. For example 21 = 16 + 4 + 1 turns on the person number, ShowBapforBirth and
    // First, and leaves Upper off and DisplayContext at 1.
    for (int options = 0; options < 32; ++options) {
      BlockFixture f(1);
      PersonBuffer b;
      ClearPerson(b);
      b.SetField(pfSex, r.sex);
      b.SetField(pfTitle, r.title);
      b.SetField(pfLastName, r.last);
      b.SetField(pfFirstName, r.first);
      b.SetField(pfDateOfBirth, r.birth);
      b.SetField(pfDateOfDeath, r.death);
      b.SetField(pfDateOfChristening, r.christening);
      b.SetField(pfDateOfBurial, r.burial);
      StorePerson(f.s.store, f.s.extras, b, 9);
      f.s.options.First = options & 1;
      f.s.options.Upper = options & 2;
      f.s.options.ShowBapforBirth = options & 4;
      f.s.DisplayContext = options & 8 ? 3 : 1;
      f.ctx.Page.SelPrintPersonNumber = options & 16;

      // The expected line is put together from the loaded person and the display texts, under the
      // same options the block will see, so no expected strings need to be kept by hand.
      LoadPersonLineSubst(f.s, 9);
      std::string expected = NameWithTitle(f.s) + std::string(8, ' ') + "(" +
                             f.s.person.Field(pfSex) + ") " + CollapseBlanks(f.s.texts.BirthText) +
                             " - " + CollapseBlanks(f.s.texts.DeathText) +
                             (options & 16 ? "(9)" : "");
      // The working copy still holds person 9 from building the expectation. Clearing it keeps the
      // block from matching merely by reading what was left there.
      ClearPerson(f.s.person);
      PersonBlock(f.ctx, 9, 1);
      EXPECT_EQ(f.Finish(), Lines{expected}) << r.last << " options " << options;
    }
  }
}

TEST(EventLine, TwoColumnsOnThePageAndNothingWhenEmpty) {
  BlockFixture f(3, OutputTarget::Screen);
  // The doubled blank in the date is there on purpose: the page must show it as one.
  EventLine(f.ctx, "Birth", "12  Mar 1900", "Leeds");
  // An event with neither date nor place takes up no row: Religion follows at 170, directly below
  // Birth at 150.
  EventLine(f.ctx, "Death", "", "");
  EventLine(f.ctx, "Religion", "", "Methodist");
  // The leading blank stands for a missing day and month; it must be dropped, or the year would
  // not start in the column at 300.
  EventLine(f.ctx, "Burial", " 1900", "");
  Lines texts = f.device.canvas.Only("text");
  // The label at two characters, the date and place after the widest label; a value
  // without a date starts in the same column as a date would.
  EXPECT_EQ(texts, (Lines{"text 750 1140 |1|", "text 120 150 |Birth|", "text 300 150 |12 Mar 1900 Leeds|",
                          "text 120 170 |Religion|", "text 300 170 |Methodist|",
                          "text 120 190 |Burial|", "text 300 190 |1900|"}));
}

TEST(PersonBlock, AddressPrintsFiveLines) {
  struct Case { const char* address; Lines lines; };
  // Line breaks split the address. Seven lines are cut to the first five, and two or none are
  // filled up with empty ones, so the block has the same height for any of these addresses.
  const Case cases[] = {
      {"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng", {"a", "b", "c", "d", "e"}},
      {"a\r\nb", {"a", "b", "", "", ""}},
      {"", {"", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    BlockFixture f(5);
    PersonBuffer b;
    LoadPerson(f.s.store, f.s.extras, b, 4);
    b.SetField(pfPlaceOfAddress, c.address);
    StorePerson(f.s.store, f.s.extras, b, 4);
    PersonBlock(f.ctx, 4, 5);
    EXPECT_EQ(f.Finish(), c.lines) << c.address;
  }
  // AddressLines also divides a long address that has no line breaks, and it returns just the two
  // lines; the filling up to five is not in its result.
  EXPECT_EQ(AddressLines("12 Long Road Name That Goes On, Little Village By The Sea").size(), 2u);
}

TEST(RelationshipBlock, Levels) {
  const std::string line = " Married 16 Jun 1925 Leeds";
  const std::string wife = "  BROWN Mary        (F)  - ";
  struct Case { int level; Lines lines; };
  // Level 3 has the notes but not the sealing, level 6 the sealing but neither notes nor children,
  // and level 4 has them all, with the children last. The partner's line is the level 1 form,
  // indented by one more blank than the marriage.
  const Case cases[] = {
      {0, {line}},
      {1, {line, wife}},
      {3, {line, wife, "   Divorced Y", "   Divorced 17 Jan 1930 Court", "   Rel note"}},
      {4, {line, wife, "   Divorced Y", "   Divorced 17 Jan 1930 Court",
           "   Sealed to Spouse 18 Jan 1926 Temple D", "   Rel note",
           "   Child SMITH Tom        (M) 19 Mar 1926 - "}},
      {6, {line, wife, "   Divorced Y", "   Divorced 17 Jan 1930 Court",
           "   Sealed to Spouse 18 Jan 1926 Temple D"}},
  };
  for (const Case& c : cases) {
    BlockFixture f(c.level);
    // The last argument is the sex of the person the relationship is seen from: 'M' prints the
    // wife as partner.
    RelationshipBlock(f.ctx, 2, c.level, 'M');
    EXPECT_EQ(f.Finish(), c.lines) << "level " << c.level;
  }
  // Seen from the wife, the partner is the husband.
  BlockFixture fromWife(1);
  RelationshipBlock(fromWife.ctx, 2, 1, 'F');
  EXPECT_EQ(fromWife.Finish()[1], "  SMITH Dr John        (M) 12 Mar 1900 - 14 Nov 1970");
  // At "5 - Address" no relationship prints, whatever level is passed.
  BlockFixture address(5);
  RelationshipBlock(address.ctx, 2, 4, 'M');
  EXPECT_TRUE(address.Finish().empty());
}

// At "4 - Complete" the other facts follow the notes: events under their labels, their
// notes and sources below, what has no words as GEDCOM lines; below level 4 none.
TEST(Blocks, OtherFactsAtLevelFourOnly) {
  using test::Line;
  for (const int level : {3, 4}) {
    BlockFixture f(level);
    RecordExtras& e = f.s.extras.EditPerson(1);
    // Date and place join the label's line and notes go below it. The note containing "#" has no
    // line in the expected output, while the "#12 Hood" further down, printed as a GEDCOM line,
    // does.
    e.Facts.push_back(Line("RESI", "", {Line("DATE", "1881"), Line("PLAC", "Leeds"),
                                        Line("NOTE", "With # his aunt"), Line("NOTE", "Lodger")}));
    e.Facts.push_back(Line("OCCU", "Weaver"));
    // A fact with no value, date or place still prints its label, unlike EventLine, which prints
    // nothing for an empty event.
    e.Facts.push_back(Line("BURI"));
    // A pointer is printed as the name of the person it refers to, here person 3, JONES Eve.
    e.Facts.push_back(test::PointerTo("ASSO", ExtraPointer::Person, 3));
    // A tag without a label of its own keeps its GEDCOM form, numbered by depth: 1 for the fact
    // and 2 for the line inside it.
    e.Facts.push_back(Line("_MILT", "Navy", {Line("_SHIP", "#12 Hood")}));
    f.s.extras.EditRelationship(2).Facts.push_back(Line("ENGA", "", {Line("DATE", "1924")}));
    PersonBlock(f.ctx, 1, level);
    RelationshipBlock(f.ctx, 2, level, 'M');
    const Lines lines = f.Finish();
    const Lines facts = {" Residence 1881 Leeds", "   Note: Lodger", " Occupation Weaver",
                         " Burial", " Association JONES Eve", " 1 _MILT Navy", " 2 _SHIP #12 Hood"};
    // The search wants the facts as one unbroken run, so a changed order or an extra line between
    // them fails at level 4 as well as a missing one.
    const auto at = std::search(lines.begin(), lines.end(), facts.begin(), facts.end());
    const auto engagement = std::find(lines.begin(), lines.end(), "   Engagement 1924");
    if (level == 3) {
      EXPECT_EQ(at, lines.end());
      EXPECT_EQ(engagement, lines.end());
      continue;
    }
    // The lines around the match are read through this iterator next, so the test has to stop here
    // if nothing was found.
    ASSERT_NE(at, lines.end()) << ::testing::PrintToString(lines);
    // After the notes, before the parents.
    EXPECT_EQ(*(at - 1), " Line two");
    EXPECT_EQ(*(at + static_cast<std::ptrdiff_t>(facts.size())), " Parent SMITH Adam        (M)  - ");
    ASSERT_NE(engagement, lines.end()) << ::testing::PrintToString(lines);
    EXPECT_EQ(*(engagement + 1), "   Child SMITH Tom        (M) 19 Mar 1926 - ");
  }
}

// On the page a fact's notes and sources stand in the text column under its date and
// place, its GEDCOM lines where the labels are.
TEST(Blocks, OtherFactsOnThePage) {
  BlockFixture f(4, OutputTarget::Screen);
  using test::Line;
  // The second fact has no label, so it shows the other placement: its GEDCOM line starts at 120
  // like a label, while the note of the first starts at 300 on a row of its own.
  f.s.extras.EditPerson(5).Facts = {Line("RESI", "", {Line("DATE", "1881"), Line("NOTE", "Lodger")}),
                                    Line("_MILT", "Navy")};
  PersonBlock(f.ctx, 5, 4);
  Lines texts = f.device.canvas.Only("text");
  const Lines facts = {"text 120 190 |Residence|", "text 300 190 |1881|", "text 300 210 |Note: Lodger|",
                       "text 120 230 |1 _MILT Navy|"};
  EXPECT_NE(std::search(texts.begin(), texts.end(), facts.begin(), facts.end()), texts.end())
      << ::testing::PrintToString(texts);
}

TEST(RelationshipBlock, DivorcedWithoutDateAndWithoutChildren) {
  BlockFixture f(4);
  RelationshipBuffer r;
  LoadRelationship(f.s.store, f.s.extras, r, 1);
  // The flag is set without a divorce date, so "Divorced Y" stands alone and no dated line follows
  // it. The marriage line is printed even when empty: label, blank, no date, blank, no place.
  r.SetField(rfDivorced, "Y");
  StoreRelationship(f.s.store, f.s.extras, r, 1);
  UnlinkChild(f.s.store, 1, 1);
  RelationshipBlock(f.ctx, 1, 4, 'M');
  EXPECT_EQ(f.Finish(), (Lines{" Married  ", "  JONES Eve        (F)  - ", "   Divorced Y"}));
}

TEST(Blocks, ChildrenLinkedInACircleArePrintedOnce) {
  BlockFixture f(4);
  test::PutPerson(f.s.store, 7, "F", "Smith", "Sue", "1927 319");
  LinkChild(f.s.store, 7, 2);
  // Linking 7 as a child comes first; these two calls then overwrite the sibling links so that the
  // chain has no end. The block has to notice that it is back at a child already printed, giving
  // two Child lines, one each for 5 and 7.
  SetNextSibling(f.s.store, 7, 5);  // 5 -> 7 -> 5 -> ...
  SetNextSibling(f.s.store, 5, 7);
  RelationshipBlock(f.ctx, 2, 4, 'M');
  Lines lines = f.Finish();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("Child") != std::string::npos; }),
            2);
}

TEST(Blocks, PersonWithGenAndSpouseLineSetTheDepth) {
  BlockFixture f(1);
  // The depth is printed in front of the name, as in "3SMITH Tom", and Connectors grows to depth
  // plus one, 3 + 1 = 4 entries.
  f.ctx.GenDepth = 3;
  PersonWithGen(f.ctx, 5);
  EXPECT_EQ(f.ctx.Connectors.size(), 4u);
  SpouseLine(f.ctx, 2, 'M');
  // Reached this way, the marriage and partner lines stand one blank further in than when
  // RelationshipBlock is called directly: two and three blanks instead of one and two.
  PersonRelationships(f.ctx, 1);
  EXPECT_EQ(f.Finish(), (Lines{"3SMITH Tom        (M) 19 Mar 1926 - ",
                               " BROWN Mary        (F)  - ",
                               "  Married 16 Jun 1925 Leeds",
                               "   BROWN Mary        (F)  - "}));
}

}  // namespace
}  // namespace norv::reports
