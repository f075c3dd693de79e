/*
 * Verifies how a current person and relationship become the lists of the family display, and how
 * clicks on those lists move the position. DisplayFirstPosition and FamilyClick set the current
 * pair in the session and recompute the FamilyView, whose refresh marks name the groups that
 * changed. BuildFamilyLines then turns the view into text and refills just the marked groups, so
 * lines and view must be carried along together. Further tests cover circular chains, list limits
 * and the cutting of long lines.
 */
#include "mainwindow/family_view.h"

#include <gtest/gtest.h>

#include "family_fixture.h"

namespace norv {
namespace {

using test::FamilyBuilder;

std::vector<IndividualEntry> Entries(const FamilyView& v) { return v.IndividualEntries; }

class FamilyViewTest : public ::testing::Test {
 protected:
  // Labels 13 and 14 supply the wording for married and unmarried couples. Upper makes last names
  // appear in capitals, as in "HALE Tom".
  void SetUp() override {
    s.language.LanguageLabel[13] = "m.";
    s.language.LanguageLabel[14] = "u.";
    s.options.Upper = true;
  }
  // A failed ASSERT leaves only this helper, not the test that called it, so the test would run on
  // after the failure is recorded.
  void Show(PersonNo p, RelNo r) { ASSERT_TRUE(DisplayFirstPosition(s, v, p, r)); }

  Session s;
  FamilyView v;
  // Declared after the session because the builder keeps a reference to it.
  FamilyBuilder b{s};
};

TEST_F(FamilyViewTest, PersonWithoutParentsStandsAloneWithEmptyParentLines) {
  PersonNo p = b.Person('M', "Hale", "Tom");
  Show(p, 0);
  // An entry holds its kind, the person and the relationship: 'P' is a person line, 'R' a
  // relationship line.
  EXPECT_EQ(Entries(v), (std::vector<IndividualEntry>{{'P', p, 0}}));
  // Line numbers count from 1. Without a relationship, the person's own line serves as the
  // relationship line too.
  EXPECT_EQ(v.CurrentPersonLine, 1);
  EXPECT_EQ(v.CurrentRelationshipLine, 1);
  FamilyLines lines;
  BuildFamilyLines(s, v, lines);
  // Missing parents still leave the indentation of their lines. In ListBoxA the second couple is
  // set in by four more blanks, so its middle line has 4 + 6 = 10.
  EXPECT_EQ(lines.ListBox1, (std::array<std::string, 3>{"", "      ", ""}));
  EXPECT_EQ(lines.ListBoxA[1], "      ");
  EXPECT_EQ(lines.ListBoxA[3], "    ");
  EXPECT_EQ(lines.ListBoxA[4], std::string(10, ' '));
  EXPECT_EQ(lines.ListBox3, (std::vector<std::string>{"HALE Tom  - "}));
}

TEST_F(FamilyViewTest, SiblingsEachMarriedTwiceFollowChainOrder) {
  PersonNo dad = b.Person('M', "Hale", "Tom"), mum = b.Person('F', "Ames", "Ann");
  std::vector<PersonNo> kids;
  for (const char* n : {"A", "B", "C", "D"}) kids.push_back(b.Person('M', "Hale", n));
  b.Couple(dad, mum, kids);
  std::vector<IndividualEntry> expected;
  for (PersonNo k : kids) {
    RelNo r1 = b.Couple(k, b.Person('F', "W", "one"));
    RelNo r2 = b.Couple(k, b.Person('F', "W", "two"));
    // A new relationship goes to the head of the husband's list.
    expected.push_back({'P', k, 0});
    expected.push_back({'R', k, r2});
    expected.push_back({'R', k, r1});
  }
  Show(kids[2], 0);
  EXPECT_EQ(Entries(v), expected);
  EXPECT_EQ(v.CurrentPersonLine, 7);
  EXPECT_EQ(v.CurrentRelationshipLine, 8);  // the first relationship became current
  EXPECT_EQ(v.Context.Father, dad);
  EXPECT_EQ(v.Context.Mother, mum);
}

TEST_F(FamilyViewTest, RelationshipLineShowsWordingDateAndOtherPartner) {
  // The empty first name lets a month number from 1 to 12 serve directly as the index.
  s.dates.DisplayMonthNames = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  PersonNo h = b.Person('M', "Hale", "Tom"), w = b.Person('F', "Ames", "Ann");
  RelNo r = b.Couple(h, w, {}, "1920", false);
  Show(w, r);
  FamilyLines lines;
  BuildFamilyLines(s, v, lines);
  ASSERT_EQ(lines.ListBox3.size(), 2u);
  // The wife is current, so the line names the husband, after the unmarried wording and the year.
  EXPECT_EQ(lines.ListBox3[1], "       u. 1920 HALE Tom  - ");
  // A woman's spouse is the husband: his parents' side is the spouse side.
  EXPECT_EQ(CurrentSpouse(s), h);
}

TEST_F(FamilyViewTest, SpouseSideFollowsTheCurrentPersonsSex) {
  PersonNo hf = b.Person('M', "Hale", "Sr"), hm = b.Person('F', "Hale", "Mrs");
  PersonNo wf = b.Person('M', "Ames", "Sr"), wm = b.Person('F', "Ames", "Mrs");
  PersonNo h = b.Person('M', "Hale", "Tom"), w = b.Person('F', "Ames", "Ann");
  b.Couple(hf, hm, {h});
  b.Couple(wf, wm, {w});
  RelNo r = b.Couple(h, w);
  // For the wife, the context's own parents are hers and the spouse side holds the husband's.
  // Showing the husband in the same relationship exchanges the two.
  Show(w, r);
  EXPECT_EQ(v.Context.Father, wf);
  EXPECT_EQ(v.Context.SpouseFather, hf);
  EXPECT_EQ(v.Context.SpouseMother, hm);
  Show(h, r);
  EXPECT_EQ(v.Context.SpouseFather, wf);
}

TEST_F(FamilyViewTest, WithoutRelationshipChildrenOfEveryRelationshipAreListed) {
  PersonNo h = b.Person('M', "Hale", "Tom");
  PersonNo c1 = b.Person('M', "Hale", "c1"), c2 = b.Person('M', "Hale", "c2"),
           c3 = b.Person('F', "Hale", "c3");
  RelNo r1 = b.Couple(h, b.Person('F', "X", "x"), {c1, c2});
  RelNo r2 = b.Couple(h, b.Person('F', "Y", "y"), {c3});
  // The fields are set directly because Show would replace relationship 0 with the person's first
  // one, and the case without a relationship would never be reached.
  s.CurrentPerson = h;
  s.CurrentRelationship = 0;
  ComputeFamily(s, v);
  EXPECT_EQ(v.ChildrenList, (std::vector<PersonNo>{c3, c1, c2}));  // r2 heads the list
  s.CurrentRelationship = r1;
  ComputeFamily(s, v);
  EXPECT_EQ(v.ChildrenList, (std::vector<PersonNo>{c1, c2}));
  (void)r2;
}

TEST_F(FamilyViewTest, DisplayFirstSkipsEmptySlotsAndWraps) {
  PersonNo a = b.Person('M', "A", "a");
  PersonNo gone = b.Person('M', "B", "b");
  PersonNo c = b.Person('F', "C", "c");
  RelNo r = b.Couple(a, c);
  DeletePersonRecord(s.store, gone);
  // The slot of the deleted person is empty, so the search goes on to the next occupied one,
  // person c.
  Show(gone, 0);
  EXPECT_EQ(s.CurrentPerson, c);
  EXPECT_EQ(s.CurrentRelationship, r);  // her first relationship
  Show(0, 0);
  EXPECT_EQ(s.CurrentPerson, a);
  Show(60000, 0);  // above the scan limit: wraps to the first person
  EXPECT_EQ(s.CurrentPerson, a);
  Show(a, 999);  // a relationship that does not exist gives the first one
  EXPECT_EQ(s.CurrentRelationship, r);
  // The text has one place for each of the four groups of lists, and a new position marks them
  // all.
  EXPECT_EQ(v.Refresh.Text(), "1234");
}

TEST_F(FamilyViewTest, EmptyFileChangesNothing) {
  EXPECT_FALSE(DisplayFirstPosition(s, v, 1, 0));
  EXPECT_FALSE(FamilyClick(s, v, '6', 0));
  EXPECT_EQ(s.CurrentPerson, 0);
}

TEST_F(FamilyViewTest, LongWalkGivesTheSameLinesAfterTheStorageGrew) {
  PersonNo dad = b.Person('M', "Hale", "Tom"), mum = b.Person('F', "Ames", "Ann");
  std::vector<PersonNo> kids;
  for (int i = 0; i < 40; ++i) kids.push_back(b.Person('M', "Hale", std::to_string(i)));
  b.Couple(dad, mum, kids);
  Show(kids[0], 0);
  EXPECT_EQ(v.IndividualEntries.size(), 40u);
  // The storage grows in whole steps, so its capacity is a multiple of the step size.
  EXPECT_EQ(v.IndividualEntries.capacity() % IndividualEntriesStep, 0u);
  const std::size_t grown = v.IndividualEntries.capacity();
  FamilyView fresh;
  // Storage reserved in advance avoids the growth that v went through. Equal entries then show
  // that growing in the middle of the walk lost or changed nothing.
  fresh.IndividualEntries.reserve(60);
  s.CurrentPerson = kids[0];
  ComputeFamily(s, fresh);
  EXPECT_EQ(fresh.IndividualEntries, v.IndividualEntries);
  // A smaller family later keeps the storage.
  Show(dad, 0);
  EXPECT_EQ(v.IndividualEntries.capacity(), grown);
}

// Damaged files: chains linked in a circle and families past the lists' limits.
TEST_F(FamilyViewTest, LoopingSiblingAndRelationshipChainsEnd) {
  PersonNo dad = b.Person('M', "Hale", "Tom"), mum = b.Person('F', "Ames", "Ann");
  PersonNo k1 = b.Person('M', "Hale", "a"), k2 = b.Person('M', "Hale", "b");
  RelNo parents = b.Couple(dad, mum, {k1, k2});
  RelNo r1 = b.Couple(k1, b.Person('F', "W", "w"));
  RelNo r2 = b.Couple(k1, b.Person('F', "V", "v"));
  // Both loops are closed by hand after the family has been built. The walks must end at the first
  // repeat, so each sibling and each relationship appears once.
  SetNextSibling(s.store, k2, k1);        // k1 -> k2 -> k1 ...
  SetHusbandNextRel(s.store, r1, r2);     // r2 -> r1 -> r2 ...
  Show(k1, 0);
  EXPECT_EQ(Entries(v), (std::vector<IndividualEntry>{
                            {'P', k1, 0}, {'R', k1, r2}, {'R', k1, r1}, {'P', k2, 0}}));
  // The same sibling loop is now walked from the father's side, as the children of the current
  // relationship.
  s.CurrentRelationship = parents;
  s.CurrentPerson = dad;
  ComputeFamily(s, v);
  EXPECT_EQ(v.ChildrenList, (std::vector<PersonNo>{k1, k2}));
  FamilyLines lines;
  BuildFamilyLines(s, v, lines);
  EXPECT_EQ(lines.ListBox4.size(), 2u);
}

TEST_F(FamilyViewTest, ListsStopAtTheirLimits) {
  PersonNo dad = b.Person('M', "Hale", "Tom"), mum = b.Person('F', "Ames", "Ann");
  std::vector<PersonNo> kids;
  for (int i = 0; i < 650; ++i) kids.push_back(b.Person('M', "K", ""));
  RelNo r = b.Couple(dad, mum, kids);
  Show(dad, r);
  EXPECT_EQ(v.ChildrenList.size(), MaxChildrenListed);
  // The limit keeps the first 600 children in chain order and drops the last 50.
  EXPECT_EQ(v.ChildrenList.back(), kids[599]);
  // 650 siblings with ten relationships each: 7150 entries would be needed.
  for (PersonNo k : kids)
    for (int j = 0; j < 10; ++j) b.Couple(k, 0);
  Show(kids[0], 0);
  EXPECT_EQ(v.IndividualEntries.size(), MaxIndividualEntries);
  // Each sibling needs one person line and ten relationship lines, 11 * 650 = 7150 in all. The
  // limit cuts in the middle of a sibling's block, so the final entry is a relationship line.
  EXPECT_EQ(v.IndividualEntries.back().Kind, 'R');
  FamilyLines lines;
  BuildFamilyLines(s, v, lines);
  EXPECT_EQ(lines.ListBox3.size(), MaxIndividualEntries);
  // A click on the last line shown still works.
  EXPECT_TRUE(FamilyClick(s, v, '3', static_cast<int>(MaxIndividualEntries) - 1));
}

// A family of three generations on both sides, for the clicks.
class FamilyClickTest : public FamilyViewTest {
 protected:
  void SetUp() override {
    FamilyViewTest::SetUp();
    // The people come first and the couples below tie them together: pgf and pgm become the
    // parents of father, mgf and mgm those of mother, and the four with an s in front do the same
    // for the wife's side.
    pgf = b.Person('M', "P", "gf"); pgm = b.Person('F', "P", "gm");
    mgf = b.Person('M', "M", "gf"); mgm = b.Person('F', "M", "gm");
    sfgf = b.Person('M', "SF", "gf"); sfgm = b.Person('F', "SF", "gm");
    smgf = b.Person('M', "SM", "gf"); smgm = b.Person('F', "SM", "gm");
    father = b.Person('M', "P", "father"); mother = b.Person('F', "M", "mother");
    sfather = b.Person('M', "SF", "father"); smother = b.Person('F', "SM", "mother");
    me = b.Person('M', "P", "me"); sister = b.Person('F', "P", "sister");
    wife = b.Person('F', "SF", "wife");
    child = b.Person('F', "P", "child");
    pRel = b.Couple(pgf, pgm, {father});
    mRel = b.Couple(mgf, mgm, {mother});
    sfRel = b.Couple(sfgf, sfgm, {sfather});
    smRel = b.Couple(smgf, smgm, {smother});
    parents = b.Couple(father, mother, {me, sister});
    sparents = b.Couple(sfather, smother, {wife});
    marriage = b.Couple(me, wife, {child});
    // The child gets a relationship without a partner. Clicking her must then select this
    // relationship, and the swap test uses it as a case with nobody on the other side.
    childRel = b.Couple(0, child);
    Show(me, marriage);
  }

 public:
  // Public because the click table forms pointers such as &FamilyClickTest::pgf, which a derived
  // test class may not do for protected members.
  PersonNo pgf, pgm, mgf, mgm, sfgf, sfgm, smgf, smgm, father, mother, sfather, smother, me,
      sister, wife, child;
  RelNo pRel, mRel, sfRel, smRel, parents, sparents, marriage, childRel;
};

TEST_F(FamilyClickTest, EveryKindAndLineMovesAsTheTableSays) {
  struct Case {
    char kind;
    int index;
    PersonNo FamilyClickTest::*person;
    RelNo FamilyClickTest::*rel;
  };
  // The first two lines of a couple belong to the husband and the third to the wife; the
  // grandparent lists hold two couples, so their indexes run to 5. The relationship selected is
  // that of the clicked couple, except in list 4, where it is the child's own first one.
  const Case cases[] = {
      {'A', 0, &FamilyClickTest::pgf, &FamilyClickTest::pRel},
      {'A', 1, &FamilyClickTest::pgf, &FamilyClickTest::pRel},
      {'A', 2, &FamilyClickTest::pgm, &FamilyClickTest::pRel},
      {'A', 3, &FamilyClickTest::mgf, &FamilyClickTest::mRel},
      {'A', 4, &FamilyClickTest::mgf, &FamilyClickTest::mRel},
      {'A', 5, &FamilyClickTest::mgm, &FamilyClickTest::mRel},
      {'B', 1, &FamilyClickTest::sfgf, &FamilyClickTest::sfRel},
      {'B', 2, &FamilyClickTest::sfgm, &FamilyClickTest::sfRel},
      {'B', 4, &FamilyClickTest::smgf, &FamilyClickTest::smRel},
      {'B', 5, &FamilyClickTest::smgm, &FamilyClickTest::smRel},
      {'1', 0, &FamilyClickTest::father, &FamilyClickTest::parents},
      {'1', 1, &FamilyClickTest::father, &FamilyClickTest::parents},
      {'1', 2, &FamilyClickTest::mother, &FamilyClickTest::parents},
      {'2', 1, &FamilyClickTest::sfather, &FamilyClickTest::sparents},
      {'2', 2, &FamilyClickTest::smother, &FamilyClickTest::sparents},
      {'4', 0, &FamilyClickTest::child, &FamilyClickTest::childRel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + " line " + std::to_string(c.index + 1));
    // The previous click moved the position, so each case starts again from the same couple.
    // Clearing the marks afterwards makes sure that those checked below come from the click.
    Show(me, marriage);
    v.Refresh = {};
    EXPECT_TRUE(FamilyClick(s, v, c.kind, c.index));
    EXPECT_EQ(s.CurrentPerson, this->*c.person);
    EXPECT_EQ(s.CurrentRelationship, this->*c.rel);
    EXPECT_EQ(v.Refresh.Text(), "1234");
  }
}

TEST_F(FamilyClickTest, IndividualsListClicks) {
  // Lines: me, me+wife, sister.
  ASSERT_EQ(v.IndividualEntries.size(), 3u);
  EXPECT_TRUE(FamilyClick(s, v, '3', 2));  // the sister's person line
  EXPECT_EQ(s.CurrentPerson, sister);
  EXPECT_EQ(s.CurrentRelationship, 0);
  // A sister shares the parents and the list of individuals, so groups 1 and 3 stay as they are.
  // The spouse side and the children change.
  EXPECT_EQ(v.Refresh.Text(), " 2 4");
  // The sister has no relationship, so the mark falls on her person line, the third.
  EXPECT_EQ(v.CurrentRelationshipLine, 3);

  EXPECT_TRUE(FamilyClick(s, v, '3', 1));  // my marriage line, not yet current
  EXPECT_EQ(s.CurrentPerson, me);
  EXPECT_EQ(s.CurrentRelationship, marriage);
  EXPECT_EQ(v.CurrentRelationshipLine, 2);

  // The highlighted relationship line again: the spouse, children kept.
  EXPECT_TRUE(FamilyClick(s, v, '3', 1));
  // The clicked line was already current, so this second click moves to the partner in the same
  // marriage. The children stay the same, which leaves group 4 unmarked.
  EXPECT_EQ(s.CurrentPerson, wife);
  EXPECT_EQ(s.CurrentRelationship, marriage);
  EXPECT_EQ(v.Refresh.Text(), "123 ");
  EXPECT_EQ(v.Context.Father, sfather);
}

TEST_F(FamilyClickTest, ClicksOnNobodyChangeNothing) {
  PersonNo lone = b.Person('M', "Lone", "x");
  Show(lone, 0);
  v.Refresh = {};
  // The pairs mix empty places in the lists, indexes below or beyond a list, a swap without a
  // partner and an unknown kind. None may move the position or mark a group.
  const std::pair<char, int> nothing[] = {{'A', 0}, {'A', 5}, {'B', 2}, {'1', 0}, {'2', 2},
                                          {'4', 0}, {'3', 7}, {'3', -1}, {'5', 0}, {'1', -1},
                                          {'A', 6}, {'x', 0}};
  for (auto [kind, index] : nothing) {
    SCOPED_TRACE(std::string(1, kind) + std::to_string(index));
    EXPECT_FALSE(FamilyClick(s, v, kind, index));
    EXPECT_EQ(s.CurrentPerson, lone);
    EXPECT_EQ(v.Refresh.Text(), "    ");
  }
  // Kind '6' marks all four groups for redrawing without needing a person under the click.
  EXPECT_TRUE(FamilyClick(s, v, '6', 0));
  EXPECT_EQ(v.Refresh.Text(), "1234");
}

TEST_F(FamilyClickTest, SwapChangesPersonButNotChildren) {
  EXPECT_TRUE(FamilyClick(s, v, '5', 0));
  EXPECT_EQ(s.CurrentPerson, wife);
  EXPECT_EQ(s.CurrentRelationship, marriage);
  EXPECT_EQ(v.Refresh.Text(), "123 ");
  EXPECT_TRUE(FamilyClick(s, v, '5', 0));
  EXPECT_EQ(s.CurrentPerson, me);
  // A relationship with only the current person in it: nobody to swap with.
  Show(child, childRel);
  // The child is alone in childRel, so the swap is refused and she stays current.
  EXPECT_FALSE(FamilyClick(s, v, '5', 0));
  EXPECT_EQ(s.CurrentPerson, child);
}

TEST_F(FamilyClickTest, BuildRefillsOnlyTheSwitchedGroups) {
  FamilyLines lines;
  BuildFamilyLines(s, v, lines);
  const auto children = lines.ListBox4;
  // This text stands in for lines already on screen. A swap does not mark group 4, so the text
  // must survive the next build, whereas the parent lists are refilled with the wife's side.
  lines.ListBox4 = {"stale"};
  FamilyClick(s, v, '5', 0);
  BuildFamilyLines(s, v, lines);
  EXPECT_EQ(lines.ListBox4, (std::vector<std::string>{"stale"}));
  EXPECT_EQ(lines.ListBox1[0], "SF father  - ");
  EXPECT_EQ(lines.ListBoxA[0], "SF gf  - ");
  EXPECT_EQ(lines.ListBoxA[3], "    SM gf  - ");
}

TEST(FamilyLinesTest, IndividualLinesAreCutTo200) {
  Session s;
  FamilyView v;
  FamilyBuilder b(s);
  s.dates.DisplayMonthNames = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  s.language.LanguageLabel[13] = std::string(30, 'm');
  // "ABT 12 Mar 1900": the longest dates, with the longest names.
  const std::string about = "190003121";
  // Names of 50 and 70 characters with two dates for each partner make the full line far longer
  // than the limit.
  PersonNo h = b.Person('M', std::string(50, 'H'), std::string(70, 'h'), about, about);
  PersonNo w = b.Person('F', std::string(50, 'W'), std::string(70, 'w'), about, about);
  RelNo r = b.Couple(h, w, {}, about);
  ASSERT_TRUE(DisplayFirstPosition(s, v, h, r));
  FamilyLines lines;
  BuildFamilyLines(s, v, lines);
  EXPECT_EQ(lines.ListBox3[1].size(), IndividualLineLength);
  // The relationship line is cut to its 40 characters before the partner follows.
  EXPECT_EQ(lines.ListBox3[1].substr(0, 50), "       " + std::string(30, 'm') + " ABT 12 M WWW");
}

}  // namespace
}  // namespace norv
