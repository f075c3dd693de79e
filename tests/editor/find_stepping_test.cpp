/*
 * Runs a real search over the fixture's family and steps through its result, first directly and
 * then by the editor's buttons. The cursor keeps a position in the session's list, but checks the
 * store as it steps, so persons deleted after the search are passed over.
 */
#include "editor/find_stepping.h"

#include <gtest/gtest.h>

#include "core/records.h"
#include "search/find.h"
#include "support/editing_fixture.h"

namespace norv {
namespace {

class FindStepping : public test::FamilyFixture {
 protected:
  void SetUp() override {
    FamilyFixture::SetUp();
    s.CurrentPerson = 1;
    ASSERT_TRUE(FindOk(s, prompts, hourglass, DefaultCriteria(s, FindKind::Person)));
  }
  platform::NoHourglass hourglass;
  SessionFindList list{s};
  PersonNo p = 0;
  RelNo r = 0;
};

TEST_F(FindStepping, StepsThroughTheEntriesAndPassesOverThePersonsGone) {
  // Family name order: ELLEN (6), MARY (2), ANNE (4), JOHN (1), PAUL (5), PETER (3).
  EXPECT_EQ(list.Count(), 6);
  EXPECT_EQ(list.Position(), 0);
  EXPECT_FALSE(list.Step(false, p, r));
  ASSERT_TRUE(list.Step(true, p, r));
  EXPECT_EQ(p, 6);
  DeletePersonRecord(s.store, 2);
  DeletePersonRecord(s.store, 4);
  // Entries 2 and 3 are gone, so this one step goes from position 1 to 4.
  ASSERT_TRUE(list.Step(true, p, r));
  EXPECT_EQ(p, 1);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(list.Position(), 4);
  ASSERT_TRUE(list.Step(false, p, r));
  EXPECT_EQ(p, 6);
  // Nobody left behind the last ones: nothing moves.
  DeletePersonRecord(s.store, 5);
  DeletePersonRecord(s.store, 3);
  ASSERT_TRUE(list.Step(true, p, r));
  EXPECT_EQ(p, 1);
  // Entries 5 and 6 are gone too, so the step fails and keeps both the position and p.
  EXPECT_FALSE(list.Step(true, p, r));
  EXPECT_EQ(list.Position(), 4);
  EXPECT_EQ(p, 1);
}

TEST_F(FindStepping, TheEditorStepsWithItInFindMode) {
  PersonEditor ed(s, prompts);
  ed.SetFindList(&list);
  ASSERT_TRUE(list.Step(true, p, r));
  s.EditAction = 2;
  s.ViewPerson = p;
  s.ViewRelationship = r;
  s.ReloadRequested = true;
  ed.BeginShowing();
  ed.FormShow();
  EXPECT_FALSE(ed.PreviousEnabled);
  EXPECT_TRUE(ed.NextEnabled);
  // Moves from ELLEN at position 1 to MARY at position 2.
  ASSERT_TRUE(ed.FindNextBtnClick(true));
  EXPECT_EQ(s.ViewPerson, 2);
  EXPECT_EQ(s.ViewRelationship, 1);
  EXPECT_TRUE(ed.PreviousEnabled);
}

}  // namespace
}  // namespace norv
