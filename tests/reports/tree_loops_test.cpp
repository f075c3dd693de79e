// Every report of the tree family ends on files whose links loop or run deeper than any
// report goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/run.h"
#include "support/records_fixture.h"
#include "support/report_fixture.h"

namespace norv::reports {
namespace {

using test::PutFamily;
using test::PutPerson;

constexpr ReportKind TreeKinds[] = {ReportKind::DescendantTree, ReportKind::AncestorTree,
                                    ReportKind::PedigreeTree, ReportKind::Kinship,
                                    ReportKind::DescendantBoxChart};

// Prints each kind in turn on the same fixture and returns the number of texts drawn by all of
// them together. Coming back at all is the main check, since a walk without an end would hang the
// test here.
std::size_t RunAll(test::ReportFixture& f, PersonNo current, PersonNo other) {
  std::size_t drawn = 0;
  for (ReportKind k : TreeKinds) {
    SCOPED_TRACE(static_cast<int>(k));
    f.ctx.Kind = k;
    // The loop file has only four persons, so 99 levels lead a walk round its circle many times;
    // the chain of 65534 goes far deeper than 99.
    f.ctx.NrOfLevels = 99;
    f.ctx.KinshipPerson1 = current;
    f.ctx.KinshipPerson2 = other;
    f.s.CurrentPerson = current;
    f.ctx.Options.ShowSiblingsOfParents = true;
    f.ctx.Options.ShowLineage = true;
    f.ctx.Options.ShowCommonAncestors = true;
    PrepareRun(f.ctx, PaperA4);
    f.ctx.BoxChartConfirmPending = false;
    // Texts() is added to the sum after each kind, so calls left from the kind before would be
    // counted twice.
    f.device.canvas.calls.clear();
    EXPECT_TRUE(Output_Report(f.ctx)) << f.ctx.FailureMessage;
    drawn += f.device.canvas.Texts().size();
  }
  return drawn;
}

TEST(TreeReports, APersonWhoIsHisOwnAncestorEndsEveryReport) {
  test::ReportFixture f;
  for (PersonNo n = 1; n <= 4; ++n) PutPerson(f.s.store, n, n % 2 ? "M" : "F", "Loop", "X");
  PutFamily(f.s.store, 1, 1, 2, {3});
  PutFamily(f.s.store, 2, 3, 4, {1});  // 1 is the son of his own son
  // A sibling chain closed into a circle as well.
  SetNextSibling(f.s.store, 3, 3);
  EXPECT_GT(RunAll(f, 1, 3), 0u);
}

TEST(TreeReports, AChainOfTheLargestFileEndsEveryReport) {
  test::ReportFixture f;
  f.device.canvas.recordFonts = false;
  const PersonNo count = 65534;
  for (unsigned n = 1; n <= count; ++n) PutPerson(f.s.store, static_cast<PersonNo>(n), "M", "Chain");
  for (unsigned n = 1; n < count; ++n)
    PutFamily(f.s.store, static_cast<RelNo>(n), static_cast<PersonNo>(n), 0,
              {static_cast<PersonNo>(n + 1)});
  // Person 1 has the whole chain below him and the last person has it above him, so the two starts
  // cover both directions.
  EXPECT_GT(RunAll(f, 1, count), 0u);
  EXPECT_GT(RunAll(f, count, 1), 0u);
}

}  // namespace
}  // namespace norv::reports
