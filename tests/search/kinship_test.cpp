#include "search/kinship.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/records.h"
#include "support/records_fixture.h"

namespace norv {
namespace {

using test::PutFamily;
using test::PutPerson;

std::vector<RelNo> MarkedRelationships(const RecordStore& s) {
  std::vector<RelNo> out;
  for (unsigned n = 1; n <= MaxRelNo; ++n)
    if (s.RelationshipAt(n) && RelationshipMark(s, static_cast<RelNo>(n)) != ' ')
      out.push_back(static_cast<RelNo>(n));
  return out;
}

// Three generations around person 7 (the current person):
//   1 x 2 (rel 1) -> 3;  5 x 6 (rel 2) -> 4;  3 x 4 (rel 3) -> 7, 8
//   7 x 9 (rel 4) -> 10, 11;  10 x 12 (rel 5) -> 13;  8 x 16 (rel 7) -> 17
//   14 has no links at all; 15 is the husband of rel 6, which has nobody else.
class KinshipFamily : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* sex = "MFMFMFMFFMFFMMMMM";
    for (PersonNo n = 1; n <= 17; ++n) PutPerson(s, n, std::string(1, sex[n - 1]));
    PutPerson(s, 7, "M", "", "", "1950");
    PutPerson(s, 8, "F", "", "", "1952");
    PutPerson(s, 10, "M", "", "", "1975");
    PutPerson(s, 11, "F", "", "", "1977");
    PutFamily(s, 1, 1, 2, {3});
    PutFamily(s, 2, 5, 6, {4});
    PutFamily(s, 3, 3, 4, {7, 8});
    PutFamily(s, 4, 7, 9, {10, 11});
    PutFamily(s, 5, 10, 12, {13});
    PutFamily(s, 6, 15, 0);
    PutFamily(s, 7, 16, 8, {17});
  }
  RecordStore s;
};

TEST_F(KinshipFamily, EachChoiceSelectsItsGroupAndIsRepeatable) {
  struct Case {
    KinshipChoice choice;
    std::vector<PersonNo> persons;
    std::vector<RelNo> rels;
  };
  const std::vector<Case> cases = {
      {KinshipChoice::All,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
       {1, 2, 3, 4, 5, 6, 7}},
      {KinshipChoice::Current, {7}, {}},
      {KinshipChoice::Descendants, {7, 10, 11, 13}, {4, 5}},
      {KinshipChoice::DescendantsAndSpouses, {7, 9, 10, 11, 12, 13}, {4, 5}},
      {KinshipChoice::Ancestors, {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3}},
      {KinshipChoice::AncestorRoots, {1, 2, 5, 6}, {}},
      {KinshipChoice::Roots, {1, 2, 5, 6, 9, 12, 14, 15, 16}, {}},
      {KinshipChoice::Unrelated, {14}, {}},
      {KinshipChoice::SplitNoSpouse, {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 17}, {1, 2, 3, 4, 5, 7}},
      {KinshipChoice::Remaining, {9, 12, 14, 15, 16}, {6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(KinshipWord(c.choice));
    // Start from leftovers of another selection: every choice rewrites all marks.
    SetMarks(s, MarkRule::All, ' ', 'x');
    for (int run = 0; run < 2; ++run) {
      SelectByKinship(s, c.choice, 7);
      EXPECT_EQ(MarkedPersons(s), c.persons);
      EXPECT_EQ(MarkedRelationships(s), c.rels);
    }
  }
}

TEST_F(KinshipFamily, ChoicesAroundAPersonSelectNothingWithoutOne) {
  for (auto k :
       {KinshipChoice::Current, KinshipChoice::Descendants, KinshipChoice::DescendantsAndSpouses,
        KinshipChoice::Ancestors, KinshipChoice::AncestorRoots, KinshipChoice::SplitNoSpouse}) {
    for (PersonNo none : {PersonNo{0}, PersonNo{99}}) {
      SelectByKinship(s, k, none);
      EXPECT_TRUE(MarkedPersons(s).empty()) << KinshipWord(k);
      EXPECT_TRUE(MarkedRelationships(s).empty()) << KinshipWord(k);
    }
  }
}

TEST_F(KinshipFamily, SelectionsOfPersonsWithoutKin) {
  SelectByKinship(s, KinshipChoice::Descendants, 13);
  EXPECT_EQ(MarkedPersons(s), std::vector<PersonNo>{13});
  EXPECT_TRUE(MarkedRelationships(s).empty());
  SelectByKinship(s, KinshipChoice::AncestorRoots, 9);
  EXPECT_EQ(MarkedPersons(s), std::vector<PersonNo>{9});
}

TEST(Kinship, AncestorsOfAFamilyWithoutHusbandFollowOnlyTheMother) {
  RecordStore s;
  for (PersonNo n = 1; n <= 5; ++n) PutPerson(s, n, n % 2 ? "M" : "F");
  PutFamily(s, 1, 1, 2, {4});  // the grandparents on the mother's side
  PutFamily(s, 2, 0, 4, {5});  // 5's mother 4, no father entered
  PutFamily(s, 3, 3, 0);       // 3 is unrelated to 5
  SelectByKinship(s, KinshipChoice::Ancestors, 5);
  EXPECT_EQ(MarkedPersons(s), (std::vector<PersonNo>{1, 2, 4, 5}));
  EXPECT_EQ(MarkedRelationships(s), (std::vector<RelNo>{1, 2}));
}

// Two descendants X (3) and Y (4) of person 1 married to each other in M1 (rel 2); Y
// also has M2 (rel 3) with Z (5), who married in, and their child W (6). X is the elder,
// so X's branch is walked first and meets M1 before Y does.
class IntermarriedFamily : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    PutPerson(s, 1, "M");
    PutPerson(s, 2, "F");
    PutPerson(s, 3, "M", "", "X", "1900");
    PutPerson(s, 4, "F", "", "Y", "1902");
    PutPerson(s, 5, "M", "", "Z");
    PutPerson(s, 6, "F", "", "W");
    PutFamily(s, 1, 1, 2, {3, 4});
    // New relationships go to the front of a person's list: link the one to come last first.
    const bool m1First = GetParam();
    if (m1First) {
      PutFamily(s, 3, 5, 4, {6});
      PutFamily(s, 2, 3, 4);
    } else {
      PutFamily(s, 2, 3, 4);
      PutFamily(s, 3, 5, 4, {6});
    }
    ASSERT_EQ(FirstSpouseRelOf(s, 4), m1First ? 2 : 3);
  }
  RecordStore s;
};

TEST_P(IntermarriedFamily, EveryDescendantIsSelectedWhateverTheOrderOfTheLists) {
  SelectByKinship(s, KinshipChoice::Descendants, 1);
  EXPECT_EQ(MarkedPersons(s), (std::vector<PersonNo>{1, 3, 4, 6}));
  EXPECT_EQ(MarkedRelationships(s), (std::vector<RelNo>{1, 2, 3}));

  SelectByKinship(s, KinshipChoice::DescendantsAndSpouses, 1);
  EXPECT_EQ(MarkedPersons(s), (std::vector<PersonNo>{1, 2, 3, 4, 5, 6}));

  // X's root ancestors are 1 and 2 only; Z is not among them.
  SelectByKinship(s, KinshipChoice::SplitNoSpouse, 3);
  EXPECT_EQ(MarkedPersons(s), (std::vector<PersonNo>{1, 2, 3, 4, 6}));
  EXPECT_EQ(MarkedRelationships(s), (std::vector<RelNo>{1, 2, 3}));

  SelectByKinship(s, KinshipChoice::Remaining, 3);
  EXPECT_EQ(MarkedPersons(s), std::vector<PersonNo>{5});
  EXPECT_TRUE(MarkedRelationships(s).empty());
}

INSTANTIATE_TEST_SUITE_P(ListOrders, IntermarriedFamily, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "M1First" : "M2First"; });

TEST(Kinship, SixtyThousandGenerationsInOneLine) {
  constexpr PersonNo Generations = 60000;
  RecordStore s;
  for (PersonNo n = 1; n <= Generations; ++n) PutPerson(s, n, "M");
  for (PersonNo n = 1; n < Generations; ++n) PutFamily(s, n, n, 0, {static_cast<PersonNo>(n + 1)});

  SelectByKinship(s, KinshipChoice::Descendants, 1);
  EXPECT_EQ(MarkedPersons(s).size(), Generations);
  SelectByKinship(s, KinshipChoice::Ancestors, Generations);
  EXPECT_EQ(MarkedPersons(s).size(), Generations);
  EXPECT_EQ(MarkedRelationships(s).size(), Generations - 1u);
  SelectByKinship(s, KinshipChoice::AncestorRoots, Generations);
  EXPECT_EQ(MarkedPersons(s), std::vector<PersonNo>{1});
  SelectByKinship(s, KinshipChoice::SplitNoSpouse, Generations);
  EXPECT_EQ(MarkedPersons(s).size(), Generations);
  SelectByKinship(s, KinshipChoice::Remaining, Generations);
  EXPECT_TRUE(MarkedPersons(s).empty());
}

// A damaged file: each of 1 and 2 is the child of a family headed by the other, 3 and 4
// are siblings whose sibling links point at each other, and 1's two relationships name
// each other as the next one.
TEST(Kinship, CircularLinksOfADamagedFileEnd) {
  RecordStore s;
  for (PersonNo n = 1; n <= 4; ++n) PutPerson(s, n, n == 4 ? "F" : "M");
  PutFamily(s, 1, 1, 0, {2});
  PutFamily(s, 2, 2, 0, {1});
  PutFamily(s, 3, 0, 0);
  SetFirstChild(s, 3, 3);
  SetParentsRel(s, 3, 3);
  SetParentsRel(s, 4, 3);
  SetNextSibling(s, 3, 4);
  SetNextSibling(s, 4, 3);
  SetHusband(s, 3, 1);
  SetHusbandNextRel(s, 1, 3);
  SetHusbandNextRel(s, 3, 1);

  // Everybody has parents, so there are no roots to descend from.
  const std::vector<std::pair<KinshipChoice, std::vector<PersonNo>>> cases = {
      {KinshipChoice::Descendants, {1, 2, 3, 4}},
      {KinshipChoice::DescendantsAndSpouses, {1, 2, 3, 4}},
      {KinshipChoice::Ancestors, {1, 2}},
      {KinshipChoice::AncestorRoots, {}},
      {KinshipChoice::SplitNoSpouse, {}},
      {KinshipChoice::Remaining, {1, 2, 3, 4}},
  };
  for (const auto& [k, persons] : cases) {
    SelectByKinship(s, k, 1);
    EXPECT_EQ(MarkedPersons(s), persons) << KinshipWord(k);
  }
}

TEST(Kinship, SetMarksRules) {
  RecordStore s;
  for (PersonNo n = 1; n <= 3; ++n) PutPerson(s, n, "M");
  test::PutRelationship(s, 1);
  SetPersonMark(s, 1, 'S');
  SetPersonMark(s, 2, 'F');
  SetMarks(s, MarkRule::Equal, 'F', ' ');
  EXPECT_EQ(std::string({PersonMark(s, 1), PersonMark(s, 2), PersonMark(s, 3)}), "S  ");
  SetMarks(s, MarkRule::Invert, 'S', ' ');
  EXPECT_EQ(std::string({PersonMark(s, 1), PersonMark(s, 2), PersonMark(s, 3)}), " SS");
  EXPECT_EQ(RelationshipMark(s, 1), 'S');
}

TEST(Kinship, CommandLineWordsNameEveryChoice) {
  std::set<std::string> words;
  for (int k = 1; k <= 10; ++k) {
    auto choice = static_cast<KinshipChoice>(k);
    words.insert(KinshipWord(choice));
    EXPECT_EQ(ParseKinshipWord(KinshipWord(choice)), choice);
  }
  EXPECT_EQ(words.size(), 10u);
  EXPECT_EQ(ParseKinshipWord("descendants-and-spouses"), KinshipChoice::DescendantsAndSpouses);
  EXPECT_EQ(ParseKinshipWord("split-no-spouse"), KinshipChoice::SplitNoSpouse);
  EXPECT_FALSE(ParseKinshipWord("Descendants"));
  EXPECT_FALSE(ParseKinshipWord(""));
  EXPECT_STREQ(KinshipExportCaption(KinshipChoice::Unrelated), "UnRelated");
}

}  // namespace
}  // namespace norv
