// The descendant, ancestor and pedigree trees through the run, mostly as text files,
// whose lines show the walk (indentation, order, the "....." of a family met twice).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/records.h"
#include "reports/run.h"
#include "reports/trees.h"
#include "search/kinship.h"
#include "support/records_fixture.h"
#include "support/report_fixture.h"

namespace norv::reports {
namespace {

using Lines = std::vector<std::string>;
using test::PutFamily;
using test::PutPerson;

// 1 ADAM x 2 EVE (rel 1) -> 3 BOB, 4 CARA;  3 x 7 DORA (rel 2) -> 5 ED;
// 8 FRED x 4 (rel 3) -> 6 GAIL;  the cousins 5 x 6 (rel 4) -> 9 HAL; 10 IVY is ED's
// younger sister.
struct Cousins : test::ReportFixture {
  explicit Cousins(ReportKind kind, OutputTarget target = OutputTarget::File)
      : ReportFixture(kind, target) {
    struct P {
      PersonNo n;
      const char *sex, *first, *born;
    };
    for (const P& p : {P{1, "M", "Adam", "1900"}, P{2, "F", "Eve", "1901"}, P{3, "M", "Bob", "1930"},
                       P{4, "F", "Cara", "1932"}, P{5, "M", "Ed", "1955"}, P{6, "F", "Gail", "1957"},
                       P{7, "F", "Dora", "1931"}, P{8, "M", "Fred", "1929"}, P{9, "M", "Hal", "1980"}})
      PutPerson(s.store, p.n, p.sex, "Kin", p.first, p.born);
    PutFamily(s.store, 1, 1, 2, {3, 4});
    PutFamily(s.store, 2, 3, 7, {5});
    PutFamily(s.store, 3, 8, 4, {6});
    PutFamily(s.store, 4, 5, 6, {9});
    PutPerson(s.store, 10, "F", "Kin", "Ivy", "1958");
    LinkChild(s.store, 10, 2);
    SortChildren(s.store, 2);
    s.CurrentPerson = 1;
    ctx.LevelOfDetail = 1;
    PrepareRun(ctx, PaperA4);
    ctx.Page.GenIndent = 2;  // two blanks a generation in the text file
    ctx.fileSink = &sink;
  }
  Lines Run() {
    sink.lines.clear();
    EXPECT_TRUE(Output_Report(ctx)) << ctx.FailureMessage;
    return sink.lines;
  }
  test::MemorySink sink;
};

TEST(DescendantTree, ACoupleOfDescendantsIsListedTwiceWithItsChildrenOnce) {
  Cousins f(ReportKind::DescendantTree);
  // Two blanks of the generation column, then two a generation.
  EXPECT_EQ(f.Run(), (Lines{
                         "    KIN Adam        (M) 1900 - ",
                         "     Married  ",
                         "    KIN Eve        (F) 1901 - ",
                         "      KIN Bob        (M) 1930 - ",
                         "       Married  ",
                         "      KIN Dora        (F) 1931 - ",
                         "        KIN Ed        (M) 1955 - ",
                         "         Married  ",
                         "        KIN Gail        (F) 1957 - ",
                         "          KIN Hal        (M) 1980 - ",
                         "        KIN Ivy        (F) 1958 - ",
                         "      KIN Cara        (F) 1932 - ",
                         "       Married  ",
                         "      KIN Fred        (M) 1929 - ",
                         "        KIN Gail        (F) 1957 - ",
                         "         Married  ",
                         "        KIN Ed        (M) 1955 - ",
                         "        ..... ..... .....",
                     }));
}

TEST(DescendantTree, LevelsAndPersonsWithoutFamilies) {
  struct Case {
    PersonNo start;
    int levels;
    std::size_t lines;
  };
  for (const Case& c : std::vector<Case>{
           {1, 1, 3},   // Adam, the relationship and Eve: no children
           {1, 0, 3},   // the current person is always printed
           {1, 2, 9},   // the children with their partners, no grandchildren
           {9, 99, 1},  // a person without relationships: one line
       }) {
    SCOPED_TRACE(std::to_string(c.start) + " at " + std::to_string(c.levels));
    Cousins f(ReportKind::DescendantTree);
    f.s.CurrentPerson = c.start;
    f.ctx.NrOfLevels = c.levels;
    const Lines lines = f.Run();
    EXPECT_EQ(lines.size(), c.lines);
    for (const auto& l : lines) EXPECT_EQ(l.find("Hal") != std::string::npos, c.levels > 3 || c.start == 9);
  }
}

TEST(DescendantTree, ConnectorsTeeForAnElderChildAndTurnForTheLast) {
  Cousins f(ReportKind::DescendantTree, OutputTarget::Screen);
  f.ctx.Page.GenIndent = 8;
  f.ctx.NrOfLevels = 2;
  ASSERT_TRUE(Output_Report(f.ctx));
  // Generation 2's stem is at 100 + 31 + 40; Bob's line (the fourth) gets a tee, the
  // lines of his partner go on straight down, Cara's line turns.
  Lines stem;
  for (const auto& c : f.device.canvas.Only("line 171 ")) stem.push_back(c);
  EXPECT_EQ(stem, (Lines{"line 171 210 171 230", "line 171 220 206 220", "line 171 230 171 250",
                         "line 171 250 171 270", "line 171 270 171 280", "line 171 280 206 280"}));
}

// The find of the start points: the entries found, with the marks a find leaves behind.
struct StartPointHost : ReportHost {
  std::vector<PersonNo> found;
  int asked = 0;
  void FindSelection(Session& s, std::string_view kinds) override {
    ++asked;
    EXPECT_EQ(kinds, "1   ");
    s.FindEntries.Clear(false);
    for (PersonNo p : found) s.FindEntries.Add(p, ecPerson, "", "", "");
    SetMarks(s.store, MarkRule::All, ' ', 'S');
    s.ReloadRequested = !found.empty();
  }
};

TEST(DescendantTree, FindStartPointsPrintsEachStartPersonsTreeOnTheFirstRunToo) {
  Cousins f(ReportKind::DescendantTree);
  StartPointHost host;
  host.found = {3, 5, 4, 7};  // 5's family is printed in 3's tree; 7's first one too
  f.ctx.host = &host;
  f.ctx.Options.FindStartPoints = true;
  for (int run = 0; run < 2; ++run) {
    const Lines lines = f.Run();
    ASSERT_EQ(lines.size(), 15u) << run;
    EXPECT_EQ(lines[0], "    KIN Bob        (M) 1930 - ");
    EXPECT_EQ(lines[8], "    KIN Cara        (F) 1932 - ");
    EXPECT_EQ(lines.back(), "      ..... ..... .....");
  }
  EXPECT_EQ(host.asked, 1);  // only on the first run

  // Cancelled or nothing found: nothing, and the preview closes.
  Cousins none(ReportKind::DescendantTree, OutputTarget::Screen);
  StartPointHost nobody;
  none.ctx.host = &nobody;
  none.ctx.Options.FindStartPoints = true;
  ASSERT_TRUE(Output_Report(none.ctx));
  EXPECT_TRUE(none.ctx.Cancelled);
  EXPECT_TRUE(none.device.canvas.Texts().empty());
}

TEST(AncestorTree, FathersWithTheirRelationshipThenMothersAndTheirLines) {
  Cousins f(ReportKind::AncestorTree);
  f.s.CurrentPerson = 9;
  EXPECT_EQ(f.Run(), (Lines{
                         "    KIN Hal        (M) 1980 - ",
                         "      KIN Ed        (M) 1955 - ",
                         "       Married  ",
                         "        KIN Bob        (M) 1930 - ",
                         "         Married  ",
                         "          KIN Adam        (M) 1900 - ",
                         "           Married  ",
                         "          KIN Eve        (F) 1901 - ",
                         "        KIN Dora        (F) 1931 - ",
                         "      KIN Gail        (F) 1957 - ",
                         "        KIN Fred        (M) 1929 - ",
                         "         Married  ",
                         "        KIN Cara        (F) 1932 - ",
                         // Adam and Eve again, through their daughter.
                         "        ..... ..... .....",
                     }));
  f.ctx.NrOfLevels = 1;
  EXPECT_EQ(f.Run(), Lines{"    KIN Hal        (M) 1980 - "});
}

TEST(AncestorTree, SiblingsOfAncestorsOnlyInGenerationsPrinted) {
  Cousins f(ReportKind::AncestorTree);
  f.s.CurrentPerson = 9;
  f.ctx.Options.ShowSiblingsOfParents = true;
  Lines all = f.Run();
  ASSERT_EQ(all.size(), 17u);
  EXPECT_EQ(all[8], "        KIN Cara        (F) 1932 - ");  // Bob's sister, after him
  EXPECT_EQ(all[10], "      KIN Ivy        (F) 1958 - ");    // Ed's sister
  EXPECT_EQ(all[14], "        KIN Bob        (M) 1930 - ");  // Cara's brother, before her
  f.ctx.NrOfLevels = 2;
  EXPECT_EQ(f.Run(), (Lines{
                         "    KIN Hal        (M) 1980 - ",
                         "      KIN Ed        (M) 1955 - ",
                         "       Married  ",
                         "      KIN Ivy        (F) 1958 - ",
                         "      KIN Gail        (F) 1957 - ",
                     }));
}

// Person n's parents are 2n and 2n + 1 in relationship n, for seven generations.
void PutFullPedigree(RecordStore& s) {
  for (PersonNo n = 1; n < 128; ++n)
    PutPerson(s, n, n % 2 ? "F" : "M", "Line" + std::to_string(n), "P", std::to_string(2000 - n));
  PutPerson(s, 1, "M", "Line1", "P", "2000");
  for (PersonNo n = 1; n < 64; ++n)
    PutFamily(s, n, static_cast<PersonNo>(2 * n), static_cast<PersonNo>(2 * n + 1), {n});
}

TEST(PedigreeTree, SixGenerationsFillTheirSlotsFathersWithTheirRelationship) {
  RecordStore s;
  PutFullPedigree(s);
  const PedigreeSlots slots = FillPedigree(s, 1);
  for (std::size_t n = 1; n <= 63; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(slots[n].Person, n);
    const RelNo rel = n % 2 == 0 && n < 32 ? static_cast<RelNo>(n / 2) : 0;
    EXPECT_EQ(slots[n].Relationship, rel);
  }
  // A mother's father whose record says female still takes the father's slot.
  PutPerson(s, 6, "F", "Line6", "P", "1994");
  EXPECT_EQ(FillPedigree(s, 1)[6].Person, 6);
  EXPECT_EQ(FillPedigree(s, 1)[7].Person, 7);
  EXPECT_EQ(FillPedigree(s, 200)[1].Person, 0);
}

TEST(PedigreeTree, AChartOfOnePersonIsTheWholeEmptyChart) {
  for (bool blank : {false, true}) {
    SCOPED_TRACE(blank);
    test::ReportFixture f(ReportKind::PedigreeTree, OutputTarget::Printer);
    PutPerson(f.s.store, 1, "M", "Alone", "Al", "1900");
    f.s.CurrentPerson = 1;
    f.ctx.Options.ShowBlankChart = blank;
    f.ctx.Page.Right = 4;  // room for the chart's 6.725 inches
    ASSERT_TRUE(Output_Report(f.ctx));
    // 63 slot lines, 34 connectors, the heading's and the footer's rule.
    EXPECT_EQ(f.device.canvas.Only("line").size(), 99u);
    EXPECT_EQ(f.device.canvas.Only("newpage").size(), 0u);
    // The slot line of the person, from x 0 to 1.5 inches at 4.375 inches.
    EXPECT_EQ(f.device.canvas.Only("line 100 588 250 588").size(), 1u);
    // Between margins 0.5 inch narrower the chart is squeezed to end at the right one.
    f.device.canvas.calls.clear();
    f.ctx.Page.Right = 9;
    ASSERT_TRUE(Output_Report(f.ctx));
    EXPECT_EQ(f.device.canvas.Only("line 589 200 730 200").size(), 1u);
    Lines texts = f.device.canvas.Texts();
    const bool named = std::find(texts.begin(), texts.end(), " Al ALONE") != texts.end();
    EXPECT_EQ(named, !blank);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), " (1900 - )") != texts.end(), !blank);
  }
}

TEST(PedigreeTree, TextFileHoldsTheTextsSlotBySlot) {
  test::ReportFixture f(ReportKind::PedigreeTree, OutputTarget::File);
  PutPerson(f.s.store, 1, "M", "Son", "Sam", "1950");
  PutPerson(f.s.store, 2, "M", "Son", "John William Henry", "1920");
  PutPerson(f.s.store, 3, "F", "Abcdefghijklmnopqrstuvwxyz", "Ann", "1922");
  PutFamily(f.s.store, 1, 2, 3, {1});
  RelationshipBuffer r;
  LoadRelationship(f.s.store, f.s.extras, r, 1);
  r.SetField(rfDateOfRel, "1945 5 8");
  StoreRelationship(f.s.store, f.s.extras, r, 1);
  f.s.CurrentPerson = 1;
  test::MemorySink sink;
  f.ctx.fileSink = &sink;
  ASSERT_TRUE(Output_Report(f.ctx));
  // 1.4 inches hold 20 characters of the 7 point font: the last given name goes, and a
  // family name too wide alone is cut.
  EXPECT_EQ(sink.lines, (Lines{" ", " Sam SON", " (1950 - )", " John William SON", " (1920 - )",
                               "  Married 8 May 1945", " Ann ABCDEFGHIJKLMNO", " (1922 - )"}));
}

}  // namespace
}  // namespace norv::reports
