// The kinship report through the run: its heading lines, the names, the common ancestors
// and the two lines of descent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/kinship_report.h"
#include "reports/run.h"
#include "support/records_fixture.h"
#include "support/report_fixture.h"

namespace norv::reports {
namespace {

using Lines = std::vector<std::string>;
using test::PutFamily;
using test::PutPerson;

// 1 x 2 (rel 1) -> 3, 4;  3 x 5 (rel 2) -> 6;  7 x 4 (rel 3) -> 8: 6 and 8 are cousins.
struct KinRun : test::ReportFixture {
  // The tables have a filler at index 0, so the person number is the index itself, and person n is
  // born in 1900 + n. That makes the expected lines easy to trace: Ed is 6, born 1906.
  KinRun() : ReportFixture(ReportKind::Kinship, OutputTarget::File) {
    const char* names[] = {"", "Old", "Nan", "Bob", "Cara", "Dora", "Ed", "Fred", "Gail"};
    const char* sex = " MFMFFMMF";
    for (PersonNo n = 1; n <= 8; ++n)
      PutPerson(s.store, n, std::string(1, sex[n]), "Kin", names[n], std::to_string(1900 + n));
    PutFamily(s.store, 1, 1, 2, {3, 4});
    PutFamily(s.store, 2, 3, 5, {6});
    PutFamily(s.store, 3, 7, 4, {8});
    ctx.KinshipPerson1 = 6;
    ctx.KinshipPerson2 = 8;
    ctx.fileSink = &sink;
  }
  Lines Run() {
    // The sink outlives a run, so without this a second run on the same fixture would return the
    // lines of both.
    sink.lines.clear();
    EXPECT_TRUE(Output_Report(ctx)) << ctx.FailureMessage;
    return sink.lines;
  }
  test::MemorySink sink;
};

// The separator must match the printed one in length as well, since whole lines are compared.
const std::string RuleLine(64, '_');

TEST(KinshipReport, CommonAncestorsAndBothLinesOfDescent) {
  KinRun f;
  // With neither option set, the answer is the bare name of the relationship below the rule.
  EXPECT_EQ(f.Run(), (Lines{"Between KIN Ed        (M) 1906 - ", "and     KIN Gail        (F) 1908 - ",
                            RuleLine, " 1st cousin"}));
  f.ctx.Options.ShowCommonAncestors = true;
  f.ctx.Options.ShowLineage = true;
  // Each lineage runs from the shared couple down to the person asked about, numbered so that this
  // person is 1. Ed's goes Old and Nan 3, Bob and Dora 2, Ed 1. A spouse is printed at each step
  // above the last.
  EXPECT_EQ(f.Run(), (Lines{
                         "Between KIN Ed        (M) 1906 - ",
                         "and     KIN Gail        (F) 1908 - ",
                         RuleLine,
                         " KIN Ed        (M) 1906 - ",
                         " is 1st cousin of",
                         " KIN Gail        (F) 1908 - ",
                         "",
                         " Common Ancestors of",
                         " KIN Old        (M) 1901 - ",
                         " KIN Nan        (F) 1902 - ",
                         RuleLine,
                         " Lineage",
                         "3  KIN Old        (M) 1901 - ",
                         "    Married  ",
                         "    KIN Nan        (F) 1902 - ",
                         "2  KIN Bob        (M) 1903 - ",
                         "    Married  ",
                         "    KIN Dora        (F) 1905 - ",
                         "1 KIN Ed        (M) 1906 - ",
                         RuleLine,
                         " Lineage",
                         "3  KIN Old        (M) 1901 - ",
                         "    Married  ",
                         "    KIN Nan        (F) 1902 - ",
                         "2  KIN Fred        (M) 1907 - ",
                         "    Married  ",
                         "    KIN Cara        (F) 1904 - ",
                         "1 KIN Gail        (F) 1908 - ",
                         RuleLine,
                         RuleLine,
                     }));
}

TEST(KinshipReport, APersonLinkPrintsTheAncestorAloneAtTheTopOfTheLine) {
  KinRun f;
  f.ctx.KinshipPerson1 = 6;
  // Old is himself the grandfather of Ed, so the link is a person, and Nan must appear neither
  // among the ancestors nor beside him in the lineage.
  f.ctx.KinshipPerson2 = 1;
  f.ctx.Options.ShowCommonAncestors = true;
  f.ctx.Options.ShowLineage = true;
  const Lines l = f.Run();
  // Stops the test before the indexed reads below could run past the end.
  ASSERT_GE(l.size(), 16u);
  EXPECT_EQ(l[4], " is grand son of");
  EXPECT_EQ(l[7], " Common Ancestor of");
  EXPECT_EQ(l[8], " KIN Old        (M) 1901 - ");
  // A person printed alone has one blank after the number, a married one two, as on the next line.
  EXPECT_EQ(l[11], "3 KIN Old        (M) 1901 - ");
  EXPECT_EQ(l[12], "2  KIN Bob        (M) 1903 - ");
}

TEST(KinshipReport, SeveralLinksNoLinkAndMissingPersons) {
  KinRun f;
  // 6 and 8 become double cousins: 5 and 7 are children of 9 x 10 (rel 4).
  PutPerson(f.s.store, 9, "M", "Kin", "Ian", "1880");
  PutPerson(f.s.store, 10, "F", "Kin", "Jo", "1881");
  // Ed's mother 5 and Gail's father 7 become sister and brother, which adds a second couple of
  // grandparents to 1 x 2. With more than one link the heading gains a line with their count.
  PutFamily(f.s.store, 4, 9, 10, {5, 7});
  EXPECT_EQ(f.Run(), (Lines{"Between KIN Ed        (M) 1906 - ", "and     KIN Gail        (F) 1908 - ",
                            " There are 2 common links", RuleLine, " 1st cousin", " 1st cousin"}));
  // Nan and Ian both stand at the top of their families and have descendants in common but no
  // ancestors, which is not kinship by blood.
  f.ctx.KinshipPerson2 = 9;
  f.ctx.KinshipPerson1 = 2;
  EXPECT_EQ(f.Run(), (Lines{"Between KIN Nan        (F) 1902 - ", "and     KIN Ian        (M) 1880 - ",
                            " No blood relationship", RuleLine}));
  f.ctx.KinshipPerson2 = 0;
  // Called directly because Run expects success. A person number of 0 must make the report fail
  // with a message instead of printing an empty answer.
  EXPECT_FALSE(Output_Report(f.ctx));
  EXPECT_FALSE(f.ctx.FailureMessage.empty());
}

}  // namespace
}  // namespace norv::reports
