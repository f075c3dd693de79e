#include "search/find_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/find.h"
#include "search/find_fixture.h"

namespace norv {
namespace {

using test::FindFamily;

class FindListTest : public FindFamily {
 protected:
  // A place list of the given key1 values, sorted by place, as a find leaves it; every
  // entry is a birth of person 1.
  void PlaceList(const std::vector<std::string>& places, int order = soPlaceThenDate) {
    s.FindEntries.Clear(true);
    for (std::size_t i = 0; i < places.size(); ++i)
      s.FindEntries.Add(1, ecBirth, places[i], order == soDateThenPlace ? "" : "1900 3", "SMITH");
    Found(3, order);
  }
  // Person entries 1..count (numbers cycle through the family's twelve).
  void PersonList(std::uint32_t count) {
    s.FindEntries.Clear(true);
    for (std::uint32_t i = 0; i < count; ++i)
      s.FindEntries.Add(static_cast<std::uint16_t>(i % 12 + 1), ecPerson, {}, {}, {});
    Found(1, soUnsorted);
  }
  void Found(int kind, int order) {
    s.FindKind = kind;
    s.FindSortOrder = order;
    s.FindListCount = s.FindEntries.Count();
    s.FindListTop = 0;
    s.FindListCurrent = 0;
    s.FindScrollPos = 1;
  }
  FindListModel list{s};
};

TEST_F(FindListTest, PeopleMarriagesAndEventsLines) {
  RunFind(s, One(FindKind::Person, "First Name", ccStartsWith, "jo"));
  list.FormShow();
  EXPECT_EQ(list.Caption, "FindList - People - 3 records");
  EXPECT_FALSE(list.ZoomEnabled);
  EXPECT_EQ(list.Lines, (std::vector<std::string>{"BROWN José * 1 Jan 1905 -  (6)",
                                                  "SMITH JOHN Mar 1900 - * 1 Jan 1970 (1)",
                                                  "SMITH JOAN 5 May 1930 -  (4)"}));
  EXPECT_EQ(list.Selected, 0);  // nothing chosen yet: the first line is current

  RunFind(s, DefaultCriteria(s, FindKind::Marriage));
  list.FormShow();
  EXPECT_EQ(list.Lines[1], "GREEN TOM  ()  ");
  EXPECT_EQ(list.Lines[3], "JONES MARY  (1 Jun 1920)  SMITH JOHN");
  // A kind 2 entry: the wife first, and choosing it makes her the person.
  list.SelectLine(3);
  ASSERT_TRUE(list.Choose());
  EXPECT_EQ(s.ViewPerson, 2);
  EXPECT_EQ(s.ViewRelationship, 1);
  EXPECT_EQ(s.EditAction, 2);
  EXPECT_TRUE(s.ReloadRequested);

  FindCriteria k = DefaultCriteria(s, FindKind::Place);
  k.Rows[0] = {0, ccStartsWith, "bos", {}};
  RunFind(s, k);
  list.FormShow();
  EXPECT_EQ(list.Caption, "FindList - Places - 4 records");
  EXPECT_TRUE(list.SummaryMode);
  EXPECT_EQ(list.Lines, (std::vector<std::string>{"Boston"}));
  list.ZoomClick();
  EXPECT_EQ(list.ZoomCaption, "Summary");
  EXPECT_EQ(list.ZoomHint, "Show Summary");
  EXPECT_EQ(list.Lines, (std::vector<std::string>{
                            "Boston ** Birth **  Mar 1900     SMITH JOHN Mar 1900 - (1)",
                            "Boston ** Marriage **  1 Jun 1920     SMITH JOHN - JONES MARY",
                            "Boston ** Burial **  1 Jan 1970     SMITH JOHN Mar 1900 - (1)",
                            "Boston ** Death **  1980     JONES MARY 31 Dec 1900 - 1980(2)"}));
}

TEST_F(FindListTest, SummaryShowsEachValueOnceAndChoosesItsFirstEvent) {
  PlaceList({"A", "A", "B", "C", "C", "C", ""});
  // The empty place sorts first in a real find; here it is last, so it shows as the
  // value after C.
  list.FormShow();
  EXPECT_EQ(list.Lines, (std::vector<std::string>{"A", "B", "C", "unknown"}));
  list.SelectLine(1);
  list.ZoomClick();
  EXPECT_FALSE(list.SummaryMode);
  EXPECT_EQ(s.FindListTop, 3u);
  EXPECT_EQ(s.FindListCurrent, 3u);
  EXPECT_EQ(list.Selected, 0);
  EXPECT_EQ(list.Lines.size(), 5u);
  EXPECT_EQ(list.Lines[0].substr(0, 4), "B **");
  // Back to summary from the third event line: the page starts at that entry.
  list.SelectLine(2);
  list.ZoomClick();
  EXPECT_TRUE(list.SummaryMode);
  EXPECT_EQ(list.Lines, (std::vector<std::string>{"C", "unknown"}));

  // Choosing a summary line stands for the first event of its value.
  PlaceList({"A", "A", "B", "C", "C", "C"});
  list.FormShow();
  list.SelectLine(2);
  ASSERT_TRUE(list.Choose());
  EXPECT_EQ(s.FindListCurrent, 4u);
  EXPECT_EQ(s.FindListTop, 4u);
}

TEST_F(FindListTest, DateFirstSummaryShowsDates) {
  s.FindEntries.Clear(true);
  s.FindEntries.Add(1, ecBirth, "1900 3", "Boston", "SMITH");
  s.FindEntries.Add(2, ecDeath, "1980", "Boston", "JONES");
  Found(3, soDateThenPlace);
  list.FormShow();
  EXPECT_EQ(list.Lines, (std::vector<std::string>{" Mar 1900", " 1980"}));
}

TEST_F(FindListTest, SummaryMoveTopCountsChangesOfValue) {
  PlaceList({"A", "A", "B", "C", "C", "C", "D"});
  list.FormShow();
  list.MoveTop(2);
  EXPECT_EQ(s.FindListTop, 4u);  // the first C
  list.MoveTop(-1);
  EXPECT_EQ(s.FindListTop, 3u);  // the last entry of the group before: B
  list.MoveTop(-5);
  EXPECT_EQ(s.FindListTop, 1u);
  list.MoveTop(50);
  EXPECT_EQ(s.FindListTop, 7u);
}

TEST_F(FindListTest, ScrollBarPagesTheWholeList) {
  PersonList(5000);
  list.FormShow();
  EXPECT_EQ(list.Lines.size(), 15u);
  EXPECT_EQ(list.ScrollPosition, 1);
  list.ScrollBarChange(500);  // the thumb dragged to the middle
  EXPECT_EQ(s.FindListTop, 2500u);
  EXPECT_EQ(list.ScrollPosition, 500);
  EXPECT_EQ(list.EntryOfLine(0), 2500u);
  list.ScrollBarChange(502);  // the page below
  EXPECT_EQ(s.FindListTop, 2514u);
  list.ScrollBarChange(list.ScrollPosition - 1);  // the arrow up
  EXPECT_EQ(s.FindListTop, 2513u);
  // The start of the list is reached again: by the thumb, and by the arrow from the
  // lowest position a later entry gets.
  list.ScrollBarChange(1);
  EXPECT_EQ(s.FindListTop, 1u);
  EXPECT_EQ(list.ScrollPosition, 1);
  list.ScrollBarChange(2);
  EXPECT_EQ(s.FindListTop, 2u);
  EXPECT_EQ(list.ScrollPosition, 2);
  list.ScrollBarChange(1);
  EXPECT_EQ(s.FindListTop, 1u);
  list.ScrollBarChange(1000);
  EXPECT_EQ(s.FindListTop, 5000u);
  EXPECT_EQ(list.Lines.size(), 1u);
}

TEST_F(FindListTest, StepsAtTheEdgesAndAfterTheListShrank) {
  RunFind(s, One(FindKind::Person, "First Name", ccStartsWith, "jo"));  // 6, 1, 4
  Found(1, soFamilyName);
  EXPECT_FALSE(FindListStep(s, '<'));
  auto t = FindListStep(s, '>');
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Person, 6);
  EXPECT_EQ(FindListStep(s, '>')->Person, 1);
  EXPECT_EQ(FindListStep(s, '>')->Person, 4);
  EXPECT_EQ(FindListStep(s, '>'), std::nullopt);
  EXPECT_EQ(s.FindListCurrent, 3u);
  EXPECT_EQ(FindListStep(s, '<')->Person, 1);
  EXPECT_EQ(FindListStep(s, '<')->Person, 6);
  EXPECT_EQ(FindListStep(s, '<'), std::nullopt);
  EXPECT_EQ(s.FindListCurrent, 1u);

  // A report refilled the list with one entry under the kept positions.
  s.FindEntries.Clear(true);
  s.FindEntries.Add(2, ecPerson, {}, {}, {});
  s.FindListCount = 1;
  EXPECT_EQ(FindListStep(s, '>'), std::nullopt);
  EXPECT_EQ(s.FindListCurrent, 1u);
  EXPECT_EQ(s.FindListTop, 1u);
  list.FormShow();
  EXPECT_EQ(list.Lines.size(), 1u);
  EXPECT_EQ(list.Selected, 0);

  // The find list shown count can be below the entries (a command emptied the list).
  s.FindListCount = 0;
  EXPECT_EQ(FindListStep(s, '<'), std::nullopt);
  EXPECT_EQ(FindListStep(s, '>'), std::nullopt);
}

// After a find the first line looks current, and OK takes it.
TEST_F(FindListTest, AFreshFindChoosesItsFirstLineWithOk) {
  RunFind(s, One(FindKind::Person, "First Name", ccStartsWith, "jo"));
  list.FormShow();
  ASSERT_TRUE(list.Choose());
  EXPECT_EQ(s.FindListCurrent, 1u);
  EXPECT_EQ(s.ViewPerson, 6);
}

TEST_F(FindListTest, ChoosingNeedsASelectedLine) {
  RunFind(s, DefaultCriteria(s, FindKind::Person));
  s.ReloadRequested = false;
  s.ViewPerson = 9;
  list.FormShow();
  list.SelectLine(-1);  // the user took the selection away
  EXPECT_FALSE(list.Choose());
  EXPECT_FALSE(s.ReloadRequested);
  EXPECT_EQ(s.ViewPerson, 9);
  list.SelectLine(40);  // not a line of the page
  EXPECT_EQ(list.Selected, -1);
  EXPECT_FALSE(list.Choose());
  list.SelectLine(1);
  EXPECT_TRUE(list.Choose());
  EXPECT_EQ(s.ViewPerson, 10);
  EXPECT_EQ(s.FindListCurrent, 2u);
  list.CancelBtnClick();
  EXPECT_FALSE(s.ReloadRequested);
}

TEST_F(FindListTest, CurrentLineIsSelectedOnlyOnItsPage) {
  PersonList(40);
  s.FindListCurrent = 20;
  list.FormShow();
  EXPECT_EQ(list.Selected, -1);  // entry 20 is not on the page 1..15
  list.ScrollBarChange(list.ScrollPosition + 2);  // page down: 15..29
  EXPECT_EQ(s.FindListTop, 15u);
  EXPECT_EQ(list.Selected, 5);
}

TEST_F(FindListTest, ZoomWithoutASelectedLineTakesTheFirst) {
  PlaceList({"A", "B", "B", "C"});
  list.FormShow();
  list.SelectLine(-1);
  list.ZoomClick();
  EXPECT_FALSE(list.SummaryMode);
  EXPECT_EQ(s.FindListTop, 1u);
  EXPECT_EQ(s.FindListCurrent, 1u);
}

TEST_F(FindListTest, EntriesWithoutAWifeGivePersonZero) {
  s.FindEntries.Clear(true);
  s.FindEntries.Add(2, ecMarriageWife, {}, {}, {});
  s.FindEntries.Add(2, ecDivorce, {}, {}, {});
  s.FindEntries.Add(2, ecMarriageHusband, {}, {}, {});
  s.FindEntries.Add(6, ecChristening, {}, {}, {});
  EXPECT_EQ(EntryTarget(s, 1), (FindTarget{0, 2}));
  EXPECT_EQ(EntryTarget(s, 2), (FindTarget{0, 2}));
  EXPECT_EQ(EntryTarget(s, 3), (FindTarget{7, 2}));
  EXPECT_EQ(EntryTarget(s, 4), (FindTarget{6, 0}));
  EXPECT_EQ(EntryTarget(s, 5), (FindTarget{}));
}

}  // namespace
}  // namespace norv
