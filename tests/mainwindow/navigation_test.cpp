#include "mainwindow/navigation.h"

#include <gtest/gtest.h>

#include "core/records.h"
#include "mainwindow/editing.h"
#include "search/find.h"
#include "search/find_list.h"
#include "support/editing_fixture.h"

namespace norv {
namespace {

using test::PutFamily;
using test::PutPerson;

class Navigation : public test::FamilyFixture {
 protected:
  // A find of the given kind with no criteria, sorted by family name, as OK leaves it.
  void Find(FindKind kind) {
    FindCriteria k = DefaultCriteria(s, kind);
    ASSERT_TRUE(FindOk(s, prompts, hourglass, k));
  }
  platform::NoHourglass hourglass;
};

TEST_F(Navigation, FindStartsFromTheCurrentPersonAndMovesOnlyOnAChoice) {
  Session empty;
  EXPECT_FALSE(PrepareFind(empty));
  Show(3, 0);
  s.ReloadRequested = true;  // left by an earlier dialog
  s.EnabledKinds = "1   ";
  ASSERT_TRUE(PrepareFind(s));
  EXPECT_EQ(s.ViewPerson, 3);
  EXPECT_EQ(s.EditAction, eaFindEdit);
  EXPECT_EQ(s.EnabledKinds, "1111");
  EXPECT_FALSE(s.ReloadRequested);
  // Cancelled: the view stays.
  s.ViewPerson = 6;
  EXPECT_FALSE(FinishChoice(s, v));
  EXPECT_EQ(s.CurrentPerson, 3);
  // Chosen: it moves, through DisplayFirst.
  s.ReloadRequested = true;
  ASSERT_TRUE(FinishChoice(s, v));
  EXPECT_EQ(s.CurrentPerson, 6);
  EXPECT_FALSE(s.ReloadRequested);
  // A person deleted since the find: the next existing one, never an empty view.
  DeletePersonRecord(s.store, 4);
  s.ViewPerson = 4;
  s.ViewRelationship = 0;
  s.ReloadRequested = true;
  ASSERT_TRUE(FinishChoice(s, v));
  EXPECT_EQ(s.CurrentPerson, 5);
}

TEST_F(Navigation, FindListWithNothingFoundSaysSo) {
  EXPECT_FALSE(PrepareFindList(s, prompts));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Text, "No Records Selected");
  EXPECT_EQ(prompts.messages[0].Caption, "Message");
  EXPECT_EQ(prompts.messages[0].ButtonSet, platform::Buttons::Ok);
  Find(FindKind::Person);
  s.ReloadRequested = true;
  EXPECT_TRUE(PrepareFindList(s, prompts));
  EXPECT_FALSE(s.ReloadRequested);
  EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(Navigation, NextAndPreviousStepThroughTheFindListAndStopAtItsEnds) {
  Show(1, 1);
  EXPECT_FALSE(FindNextBtnClick(s, v, true));  // no find yet
  Find(FindKind::Person);
  // Family name order: BROWN ELLEN (6), JONES MARY (2), SMITH ANNE (4), JOHN, PAUL, PETER.
  EXPECT_FALSE(FindNextBtnClick(s, v, false));  // before any entry was chosen
  ASSERT_TRUE(FindNextBtnClick(s, v, true));
  EXPECT_EQ(s.CurrentPerson, 6);
  ASSERT_TRUE(FindNextBtnClick(s, v, true));
  EXPECT_EQ(s.CurrentPerson, 2);
  EXPECT_EQ(s.CurrentRelationship, 1);
  ASSERT_TRUE(FindNextBtnClick(s, v, false));
  EXPECT_EQ(s.CurrentPerson, 6);
  EXPECT_FALSE(FindNextBtnClick(s, v, false));  // on the first entry
  EXPECT_EQ(s.CurrentPerson, 6);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(FindNextBtnClick(s, v, true));
  EXPECT_EQ(s.CurrentPerson, 3);
  EXPECT_FALSE(FindNextBtnClick(s, v, true));  // after the last
  EXPECT_EQ(s.CurrentPerson, 3);
  EXPECT_EQ(s.FindListCurrent, 6u);
}

TEST_F(Navigation, AMarriageEntryWithoutItsPartnerNeverShowsAnEmptyView) {
  PutPerson(s.store, 6, "M", "BROWN", "ED", "1910 1 1");
  PutFamily(s.store, 2, 6, 0);  // Ed's relationship, he is its only partner
  Show(3, 0);
  FindCriteria k = DefaultCriteria(s, FindKind::Marriage);
  ASSERT_TRUE(FindOk(s, prompts, hourglass, k));
  // Entries: BROWN ED under rel 2, JONES MARY and SMITH JOHN under rel 1.
  ASSERT_TRUE(FindNextBtnClick(s, v, true));
  EXPECT_EQ(s.CurrentPerson, 6);
  EXPECT_EQ(s.CurrentRelationship, 2);
  // Rel 2 loses its husband: its entry now names nobody; the view shows a person, and
  // the find list's Edit Person has nobody to open the editor on.
  UnlinkSpouse(s.store, 2, 'M');
  s.ViewPerson = EntryTarget(s, 1).Person;
  EXPECT_FALSE(ChosenPersonExists(s));
  s.FindListCurrent = 0;
  ASSERT_TRUE(FindNextBtnClick(s, v, true));
  EXPECT_NE(s.CurrentPerson, 0);
  EXPECT_NE(s.store.PersonAt(s.CurrentPerson), nullptr);
}

TEST_F(Navigation, ConnectLinksOnlyAfterADialogChose) {
  Show(6, 0);
  // The find list's Edit Person (or the editor's stepping) left a person in ViewPerson,
  // then the user cancelled.
  ConnectOrigin origin = BeginConnect(s);
  EXPECT_EQ(s.EnabledKinds, "1   ");
  s.ViewPerson = 1;
  s.ReloadRequested = false;
  EndConnectChoice(s);
  EXPECT_EQ(s.ViewPerson, 0);
  EXPECT_FALSE(ConnectPerson(s, v, prompts, origin, eaConnectFather));
  EXPECT_EQ(ParentsRelOf(s.store, 6), 0);
  // Chosen: linked.
  origin = BeginConnect(s);
  s.ViewPerson = 5;
  s.ReloadRequested = true;
  EndConnectChoice(s);
  EXPECT_FALSE(s.ReloadRequested);
  ASSERT_TRUE(ConnectPerson(s, v, prompts, origin, eaConnectFather));
  EXPECT_EQ(GetParents(s.store, 6).Father, 5);
}

TEST_F(Navigation, MarkBookmarksTheCurrentPerson) {
  Show(4, 0);
  MarkBtnClick(s);
  Show(2, 1);
  MarkBtnClick(s);
  MarkBtnClick(s);
  ASSERT_EQ(s.header.BookmarkCount, 2);
  EXPECT_EQ(s.header.Bookmarks[0], 4);
  EXPECT_EQ(s.header.Bookmarks[1], 2);
}

}  // namespace
}  // namespace norv
