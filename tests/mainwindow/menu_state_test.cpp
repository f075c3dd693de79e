/*
 * Checks which menu items are enabled for the person and relationship on display, and how the
 * recent-file items are labelled. At first moves the session and the view to a position, then
 * computes the state from both, so families must be built before it is called. A state is a
 * snapshot: after the store changes, At has to run again.
 */
#include "mainwindow/menu_state.h"

#include <gtest/gtest.h>

#include "family_fixture.h"

namespace norv {
namespace {

class MenuStateTest : public ::testing::Test {
 protected:
  MenuState At(PersonNo p, RelNo r) {
    EXPECT_TRUE(DisplayFirstPosition(s, v, p, r));
    return ComputeMenuState(s, v);
  }
  Session s;
  FamilyView v;
  // Declared after s because it is built from it.
  test::FamilyBuilder b{s};
};

TEST_F(MenuStateTest, NoCurrentPersonDisablesEveryEditingItem) {
  // A default MenuState has everything off, so it serves as the expected value.
  EXPECT_EQ(ComputeMenuState(s, v), MenuState{});
}

TEST_F(MenuStateTest, ParentItemsFollowTheParentsThere) {
  PersonNo f = b.Person('M', "F", "f"), m = b.Person('F', "M", "m");
  PersonNo both = b.Person('M', "C", "both"), onlyMum = b.Person('M', "C", "mum");
  b.Couple(f, m, {both});
  // Person 0 stands for nobody: this child has a mother and no father, so just AddFather is
  // offered.
  b.Couple(0, m, {onlyMum});
  MenuState st = At(both, 0);
  EXPECT_FALSE(st.AddFather);
  EXPECT_FALSE(st.AddMother);
  EXPECT_TRUE(st.DisconnectfromParents);
  st = At(onlyMum, 0);
  EXPECT_TRUE(st.AddFather);
  EXPECT_FALSE(st.AddMother);
  st = At(f, 0);
  EXPECT_TRUE(st.AddFather && st.AddMother);
  EXPECT_FALSE(st.DisconnectfromParents);
}

TEST_F(MenuStateTest, RelationshipItems) {
  PersonNo h = b.Person('M', "H", "h"), w = b.Person('F', "W", "w"), c = b.Person('M', "C", "c");
  PersonNo single = b.Person('F', "S", "s"), lone = b.Person('M', "L", "l");
  RelNo withChild = b.Couple(h, w, {c});
  RelNo alone = b.Couple(0, single);

  MenuState st = At(h, withChild);
  EXPECT_TRUE(st.DisconnectfromRelationship);
  // A relationship with a child cannot be deleted, and with both partners present there is no
  // place for a spouse.
  EXPECT_FALSE(st.DeleteRelationship);
  EXPECT_FALSE(st.ConnectSpouseExisting);

  // The child was the one obstacle, so deletion becomes possible once it is unlinked.
  UnlinkChild(s.store, withChild, c);
  st = At(h, withChild);
  EXPECT_TRUE(st.DeleteRelationship);

  st = At(single, alone);
  // The husband's place is empty, so an existing person can be connected there.
  EXPECT_TRUE(st.ConnectSpouseExisting);
  EXPECT_TRUE(st.DeleteRelationship);

  st = At(lone, 0);
  EXPECT_FALSE(st.ConnectSpouseExisting);
  EXPECT_FALSE(st.DeleteRelationship);
  EXPECT_FALSE(st.DisconnectfromRelationship);
  EXPECT_TRUE(st.AddSpouse && st.AddSibling && st.AddChild && st.Modify && st.Delete && st.Connect);
  // The relationship stays in the working copy for those who come after.
  At(single, alone);
  // At was run again because the lone person had no relationship; computing the state must leave
  // the loaded one in s.rel.
  EXPECT_EQ(s.rel.Wife, single);
}

TEST(RecentItemsTest, OnlyFilledEntriesShow) {
  auto items = RecentFileItems({"/a/one.GEN", "/b/two.GEN", "", ""});
  EXPECT_TRUE(items[0].Visible);
  // The ampersand makes the digit the item's shortcut key. Numbers start at 1, so items[0] is
  // entry 1.
  EXPECT_EQ(items[0].Caption, "&1 /a/one.GEN");
  EXPECT_EQ(items[1].Caption, "&2 /b/two.GEN");
  EXPECT_FALSE(items[2].Visible);
  EXPECT_FALSE(items[3].Visible);
}

}  // namespace
}  // namespace norv
