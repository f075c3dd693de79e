/*
 * Checks the bookmark table kept in the file header and the list model that presents it. The
 * removal test works on a bare GenHeader, while the list tests share one session in which five
 * people are bookmarked, and drive a BookmarkList through its show, paint and click calls. The
 * table stores the oldest entry first and the list shows the newest first, so a line index and a
 * table position count from opposite ends.
 */
#include "mainwindow/bookmarks.h"

#include <gtest/gtest.h>

#include "core/display.h"
#include "core/records.h"
#include "family_fixture.h"

namespace norv {
namespace {

// Copies only the counted part of the table, so slots past BookmarkCount never affect a
// comparison. The count must not exceed the table size here.
std::vector<PersonNo> Marks(const GenHeader& h) {
  return {h.Bookmarks.begin(), h.Bookmarks.begin() + h.BookmarkCount};
}

TEST(Bookmarks, RemoveMovesTheLaterEntriesDown) {
  GenHeader h;
  for (PersonNo p : {5, 6, 7, 8}) AddBookmark(h, p);
  // Positions count from 1: with 5, 6, 7, 8 stored, position 2 takes out the 6.
  RemoveBookmark(h, 2);
  EXPECT_EQ(Marks(h), (std::vector<PersonNo>{5, 7, 8}));
  EXPECT_EQ(h.Bookmarks[3], 0);
  // Outside the list: nothing.
  for (int i : {0, 4, -1}) RemoveBookmark(h, i);
  EXPECT_EQ(Marks(h), (std::vector<PersonNo>{5, 7, 8}));
  RemoveBookmark(h, 3);
  RemoveBookmark(h, 1);
  RemoveBookmark(h, 1);
  EXPECT_EQ(h.BookmarkCount, 0);
  RemoveBookmark(h, 1);
  EXPECT_EQ(h.BookmarkCount, 0);
}

class BookmarkListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::FamilyBuilder b(s);
    for (const char* name : {"Ann", "Bob", "Cid", "Dot", "Eve"})
      people.push_back(b.Person(name[0] == 'B' || name[0] == 'C' ? 'M' : 'F', "Lee", name));
    // Bob and Dot form the one couple, so choosing Dot must yield this relationship while choosing
    // Cid yields 0.
    rel = b.Couple(people[1], people[3]);
    for (PersonNo p : people) AddBookmark(s.header, p);
  }
  std::string LineOf(PersonNo p) {
    LoadPersonLine(s, p);
    return s.texts.DisplayLine;
  }

  Session s;
  std::vector<PersonNo> people;
  RelNo rel = 0;
  BookmarkList list{s};
};

TEST_F(BookmarkListTest, ShowsNewestFirstAndChoosingMakesTheChoiceNewest) {
  list.FormShow();
  list.FormPaint();
  ASSERT_EQ(list.Lines().size(), 5u);
  EXPECT_EQ(list.Lines()[0], LineOf(people[4]));
  EXPECT_EQ(list.Lines()[4], LineOf(people[0]));
  // The third line of five is the third-newest: Cid.
  ASSERT_TRUE(list.OKBtnClick(2));
  EXPECT_EQ(s.ViewPerson, people[2]);
  EXPECT_EQ(s.ViewRelationship, 0);
  EXPECT_TRUE(s.ReloadRequested);
  EXPECT_EQ(Marks(s.header), (std::vector<PersonNo>{people[0], people[1], people[3], people[4], people[2]}));
  // A married person comes with the first relationship.
  list.FormShow();
  list.FormPaint();
  // The first choice moved Cid to the end of the table, so the lines now read Cid, Eve, Dot, Bob,
  // Ann and index 2 is Dot.
  ASSERT_TRUE(list.OKBtnClick(2));
  EXPECT_EQ(s.ViewPerson, people[3]);
  EXPECT_EQ(s.ViewRelationship, rel);
}

TEST_F(BookmarkListTest, NoSelectionAndCancelChooseNothing) {
  list.FormShow();
  list.FormPaint();
  const auto before = Marks(s.header);
  // With five lines the valid indexes are 0 to 4, so 5 is the first one past the end.
  for (int line : {-1, 5, 99}) EXPECT_FALSE(list.OKBtnClick(line));
  list.Delete1Click(-1);
  list.Delete1Click(5);
  EXPECT_FALSE(s.ReloadRequested);
  EXPECT_EQ(Marks(s.header), before);
  s.ReloadRequested = true;  // left over from an earlier dialog
  list.FormShow();
  EXPECT_FALSE(s.ReloadRequested);
  list.CancelBtnClick();
  EXPECT_FALSE(s.ReloadRequested);
}

TEST_F(BookmarkListTest, DeleteRemovesTheLineAndKeepsTheWindowOpen) {
  list.FormPaint();
  list.Delete1Click(0);  // the newest, Eve
  EXPECT_EQ(Marks(s.header), (std::vector<PersonNo>{people[0], people[1], people[2], people[3]}));
  ASSERT_EQ(list.Lines().size(), 4u);
  EXPECT_EQ(list.Lines()[0], LineOf(people[3]));
  list.Delete1Click(3);  // the oldest, Ann
  EXPECT_EQ(Marks(s.header), (std::vector<PersonNo>{people[1], people[2], people[3]}));
}

TEST_F(BookmarkListTest, DeletedPersonsAndDamagedEntriesLeaveOnPaint) {
  DeletePersonRecord(s.store, people[2]);
  // Slots 5 and 6 follow the five real entries, and the count of 7 brings them into use. Painting
  // has to drop both and Cid, leaving four.
  s.header.Bookmarks[5] = 60000;  // beyond every record
  s.header.Bookmarks[6] = 0;
  s.header.BookmarkCount = 7;
  list.FormPaint();
  EXPECT_EQ(Marks(s.header), (std::vector<PersonNo>{people[0], people[1], people[3], people[4]}));
  EXPECT_EQ(list.Lines().size(), 4u);
  // A count beyond the table is read as the table.
  s.header.BookmarkCount = 500;
  list.FormPaint();
  EXPECT_LE(s.header.BookmarkCount, MaxBookmarks);
}

}  // namespace
}  // namespace norv
