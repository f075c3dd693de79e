/*
 * Small family trees are written into a RecordStore, and the tests check which common links
 * FindKinship finds for two persons and what words RelationName gives them. Most cases pass
 * through Names, which yields one phrase per link; others read the links themselves, with the
 * relationship numbers climbed on each side. The trees cover half and double kin, cousins who
 * marry, a loop, and the ceilings on generations and links. The table test also copies its records
 * into a report fixture and runs Output_Report, so that the printed notice is checked with the
 * search.
 */
#include "reports/kinship_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "reports/run.h"
#include "support/kinship_names.h"
#include "support/records_fixture.h"
#include "support/report_fixture.h"

namespace norv::reports {
namespace {

using test::PutFamily;
using test::PutPerson;

// The order of the arguments matters: the phrases say what p1 is to p2, so swapping them turns
// "uncle" into "nephew".
std::vector<std::string> Names(const RecordStore& s, PersonNo p1, PersonNo p2) {
  return test::KinshipNames(s, p1, p2);
}

// Four generations below the couple 1 x 2 (rel 1):
//   3 x 5 (rel 2) -> 6, 7;  3 x 5 again (rel 8) -> 18;  3 x 16 (rel 7) -> 17
//   4 x 8 (rel 3) -> 9;  6 x 10 (rel 4) -> 11;  9 x 12 (rel 5) -> 13;  11 x 14 (rel 6) -> 15
// 5, 8, 10, 12, 14 and 16 married in.
class KinshipNames : public ::testing::Test {
 protected:
  void SetUp() override {
    // Person n takes entry n - 1 of both tables, so each needs one entry for each of the 18
    // persons.
    const char* sex = "MFMFFMFMMFMFFFMFFM";
    const char* born[] = {"1870", "1872", "1900", "1902", "1901", "1925", "1927", "1899", "1926",
                          "1928", "1950", "1929", "1951", "1952", "1975", "1905", "1930", "1935"};
    for (PersonNo n = 1; n <= 18; ++n)
      PutPerson(s, n, std::string(1, sex[n - 1]), "", "", born[n - 1]);
    PutFamily(s, 1, 1, 2, {3, 4});
    PutFamily(s, 2, 3, 5, {6, 7});
    PutFamily(s, 3, 8, 4, {9});
    PutFamily(s, 4, 6, 10, {11});
    PutFamily(s, 5, 9, 12, {13});
    PutFamily(s, 6, 11, 14, {15});
    PutFamily(s, 7, 3, 16, {17});
    // Same couple as relationship 2 under another number: 6 and 18 share both parents but no
    // relationship record, which a comparison of record numbers alone would take for half
    // brothers.
    PutFamily(s, 8, 3, 5, {18});
  }
  RecordStore s;
};

TEST_F(KinshipNames, TheNameSaysWhatTheFirstPersonIsToTheSecond) {
  struct Case {
    PersonNo p1, p2;
    std::vector<std::string> names;
  };
  // The words follow from the steps up to the shared couple. For 15 and 13 they are 4 (by 11, 6,
  // 3) and 3 (by 9, 4): the smaller less one gives "2nd cousin", the difference "1 times removed".
  // In a direct line the g's are the steps less two, so 15 to 1, four steps, is "gg grand son".
  const std::vector<Case> cases = {
      {6, 6, {"self"}},
      {6, 7, {"brother"}},
      {7, 6, {"sister"}},
      {6, 17, {"half brother"}},
      {17, 6, {"half sister"}},
      // Children of two relationship records of the same couple.
      {6, 18, {"brother"}},
      {18, 7, {"brother"}},
      {6, 3, {"son"}},
      {3, 6, {"father"}},
      {11, 3, {"grand son"}},
      {13, 4, {"grand daughter"}},
      {15, 1, {"gg grand son"}},
      {1, 15, {"gg grand father"}},
      {2, 9, {"grand mother"}},
      {3, 9, {"uncle"}},
      {4, 6, {"aunt"}},
      {9, 3, {"nephew"}},
      {13, 3, {"grand niece"}},
      {3, 13, {"great uncle"}},
      {3, 15, {"g grand father"}},
      {4, 15, {"g great aunt"}},
      {6, 9, {"1st cousin"}},
      {11, 9, {"1st cousin 1 times removed"}},
      {9, 11, {"1st cousin 1 times removed"}},
      {11, 13, {"2nd cousin"}},
      {15, 13, {"2nd cousin 1 times removed"}},
      {15, 9, {"1st cousin 2 times removed"}},
      // 17 descends from 3 only, 9 from the couple 1 x 2 through 4.
      {17, 9, {"1st cousin"}},
      {5, 8, {}},
      {12, 14, {}},
      {5, 6, {"mother"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.p1) + " to " + std::to_string(c.p2));
    EXPECT_EQ(Names(s, c.p1, c.p2), c.names);
  }
}

TEST_F(KinshipNames, EachLineIsTheOneOfItsOwnPerson) {
  // 11 is a child of relationship 4, his father 6 of 2, and 3 of 1, hence 4, 2, 1. A line starts
  // at the person's own parents and ends at the shared couple.
  KinshipFinding f = FindKinship(s, 11, 13);
  ASSERT_EQ(f.Links.size(), 1u);
  // Refers into f.Links, so it must not be read once f is assigned again below.
  const KinshipLink& cousins = f.Links[0];
  EXPECT_FALSE(cousins.IsPerson());
  EXPECT_EQ(cousins.Rel, 1);
  EXPECT_EQ(cousins.Line1, (std::vector<RelNo>{4, 2, 1}));
  EXPECT_EQ(cousins.Line2, (std::vector<RelNo>{5, 3, 1}));

  // The couple's two records: each line goes through its own.
  f = FindKinship(s, 6, 18);
  ASSERT_EQ(f.Links.size(), 1u);
  EXPECT_EQ(f.Links[0].Husband, 3);
  EXPECT_EQ(f.Links[0].Wife, 5);
  EXPECT_EQ(f.Links[0].Line1, std::vector<RelNo>{2});
  EXPECT_EQ(f.Links[0].Line2, std::vector<RelNo>{8});

  // 6 and 17 share the father 3 but have different mothers, so the link is a person instead of a
  // couple, and each line ends at the record through which 3 is the parent.
  f = FindKinship(s, 6, 17);
  ASSERT_EQ(f.Links.size(), 1u);
  EXPECT_EQ(f.Links[0].Person, 3);
  EXPECT_EQ(f.Links[0].Line1, std::vector<RelNo>{2});
  EXPECT_EQ(f.Links[0].Line2, std::vector<RelNo>{7});

  // A person compared with himself is a link to that person with no step to climb.
  f = FindKinship(s, 6, 6);
  ASSERT_EQ(f.Links.size(), 1u);
  EXPECT_EQ(f.Links[0].Person, 6);
  EXPECT_TRUE(f.Links[0].Line1.empty());
}

// 3 and 4 are brothers who married the sisters 7 and 8, so their children 9 and 10 share two
// separate couples and get a link for each.
TEST(KinshipLinks, DoubleCousinsMeetAtBothCouplesOfGrandparents) {
  RecordStore s;
  const char* sex = "MFMMMFFFMF";
  for (PersonNo n = 1; n <= 10; ++n) PutPerson(s, n, std::string(1, sex[n - 1]));
  PutFamily(s, 1, 1, 2, {3, 4});
  PutFamily(s, 2, 5, 6, {7, 8});
  PutFamily(s, 3, 3, 7, {9});
  PutFamily(s, 4, 4, 8, {10});
  EXPECT_EQ(Names(s, 9, 10), (std::vector<std::string>{"1st cousin", "1st cousin"}));
  KinshipFinding f = FindKinship(s, 9, 10);
  EXPECT_EQ(f.Links[0].Rel, 1);  // the father's side first
  EXPECT_EQ(f.Links[1].Rel, 2);
}

// 9 reaches the couple 1 x 2 through 7 and 3 and again through 8 and 4, both times in three steps.
// The two paths must merge, or 10 would be named "great uncle" twice.
TEST(KinshipLinks, ACoupleReachedTwiceThroughCousinsWhoMarriedIsOneLink) {
  RecordStore s;
  const char* sex = "MFMFFMMFMM";
  for (PersonNo n = 1; n <= 10; ++n) PutPerson(s, n, std::string(1, sex[n - 1]));
  PutFamily(s, 1, 1, 2, {3, 4, 10});
  PutFamily(s, 2, 3, 5, {7});
  PutFamily(s, 3, 6, 4, {8});
  PutFamily(s, 4, 7, 8, {9});
  EXPECT_EQ(Names(s, 10, 9), std::vector<std::string>{"great uncle"});
  EXPECT_EQ(Names(s, 9, 10), std::vector<std::string>{"grand nephew"});
}

// 1 is the father of 3 and 3 the father of 1, so a walk up the parents that did not stop itself
// would circle for good.
TEST(KinshipLinks, ALoopInTheFileEndsTheWalks) {
  RecordStore s;
  for (PersonNo n = 1; n <= 4; ++n) PutPerson(s, n, n % 2 ? "M" : "F");
  PutFamily(s, 1, 1, 2, {3});
  PutFamily(s, 2, 3, 4, {1});  // 1 is his own grandfather
  // Each is the other's ancestor here: a link on each side.
  EXPECT_EQ(Names(s, 3, 1), (std::vector<std::string>{"son", "father"}));
  EXPECT_EQ(Names(s, 3, 4), std::vector<std::string>{"grand son"});
  EXPECT_TRUE(Names(s, 2, 4).empty());
  EXPECT_EQ(Names(s, 2, 2), std::vector<std::string>{"self"});
}

TEST(KinshipLinks, NoWalkGoesAboveAHundredGenerations) {
  // 1 ... 300: person n + 1 is the son of person n.
  RecordStore s;
  constexpr PersonNo Count = 300;
  for (PersonNo n = 1; n <= Count; ++n) PutPerson(s, n, "M");
  // Person n is the father in relationship n, and 0 leaves the mother out. Person 101 is thus
  // exactly 100 generations below 1 and still found, while 102 is one too many, whichever of the
  // two is asked about first.
  for (PersonNo n = 1; n < Count; ++n) PutFamily(s, n, n, 0, {static_cast<PersonNo>(n + 1)});
  const auto found = FindKinship(s, 101, 1);
  ASSERT_EQ(found.Links.size(), 1u);
  EXPECT_EQ(found.Links[0].A, 100);
  EXPECT_EQ(found.Links[0].Line1.size(), 100u);
  EXPECT_EQ(RelationName(100, 0, 'M', true), std::string(98, 'g') + " grand son");
  EXPECT_TRUE(FindKinship(s, 102, 1).Links.empty());
  EXPECT_TRUE(FindKinship(s, 1, 102).Links.empty());
  EXPECT_TRUE(FindKinship(s, Count, 1).Links.empty());
}

// Below each couple of tops one child, the children paired into couples again, until one
// person is left; returns that person.
PersonNo BuildDown(RecordStore& s, std::vector<std::pair<PersonNo, PersonNo>> couples,
                   PersonNo& next, RelNo& rel) {
  // Each round halves the couples: 64 give 64 children, then 32, down to 1, which makes seven
  // generations below the tops. At least one couple must be passed in, as an empty list would
  // never come down to a single child.
  while (true) {
    std::vector<PersonNo> children;
    for (std::size_t i = 0; i < couples.size(); ++i) {
      PersonNo c = next++;
      // Sons and daughters alternate, so each neighbouring pair below is a man and a woman, in the
      // order husband, wife.
      PutPerson(s, c, i % 2 ? "F" : "M");
      PutFamily(s, rel++, couples[i].first, couples[i].second, {c});
      children.push_back(c);
    }
    if (children.size() == 1) return children[0];
    couples.clear();
    for (std::size_t i = 0; i + 1 < children.size(); i += 2)
      couples.push_back({children[i], children[i + 1]});
  }
}

TEST(KinshipLinks, NoMoreLinksThanTheTableHolds) {
  // 64 men and 64 women are the ancestors of both, paired one way above the first person
  // and another way above the second: 128 person links.
  RecordStore s;
  std::vector<std::pair<PersonNo, PersonNo>> one, other;
  for (PersonNo i = 0; i < 64; ++i) {
    PutPerson(s, 1000 + i, "M");
    PutPerson(s, 2000 + i, "F");
  }
  for (PersonNo i = 0; i < 64; ++i) {
    // The second pairing shifts the wives by one: man 1000 has wife 2000 in the first and 2001 in
    // the second, and man 1063 wraps round to 2000. No couple occurs in both, so the shared
    // ancestors can only be linked one by one.
    one.push_back({static_cast<PersonNo>(1000 + i), static_cast<PersonNo>(2000 + i)});
    other.push_back({static_cast<PersonNo>(1000 + i), static_cast<PersonNo>(2000 + (i + 1) % 64)});
  }
  PersonNo next = 1;
  RelNo rel = 1;
  // next and rel run on from the first call into the second, so the two trees get separate
  // numbers. Each takes 127 persons, which stays well below the tops at 1000.
  const PersonNo p1 = BuildDown(s, one, next, rel);
  const PersonNo p2 = BuildDown(s, other, next, rel);
  const auto found = FindKinship(s, p1, p2);
  EXPECT_TRUE(found.TooManyLinks);
  ASSERT_EQ(found.Links.size(), static_cast<std::size_t>(MaxKinshipLinks));
  EXPECT_TRUE(found.Links[0].IsPerson());
  // Both persons stand seven steps below each top, and seven less one gives the 6th cousin.
  EXPECT_EQ(RelationName(found.Links[0].A, found.Links[0].B, 'M', true), "6th cousin");

  // The report says that there are more than it shows.
  test::ReportFixture f(ReportKind::Kinship, OutputTarget::File);
  // The fixture has a store of its own, so each record is copied across under its old number and
  // the loop raises the counts itself.
  for (unsigned n = 1; n <= MaxPersonNo; ++n)
    if (s.PersonAt(n)) {
      PersonBuffer b;
      LoadPerson(s, b, static_cast<PersonNo>(n));
      ++f.s.store.PersonCount;
      StorePerson(f.s.store, f.s.extras, b, static_cast<PersonNo>(n));
    }
  // rel is the first number not used, hence the strict comparison.
  for (unsigned r = 1; r < rel; ++r) {
    RelationshipBuffer b;
    LoadRelationship(s, b, static_cast<RelNo>(r));
    ++f.s.store.RelCount;
    StoreRelationship(f.s.store, f.s.extras, b, static_cast<RelNo>(r));
  }
  f.ctx.KinshipPerson1 = p1;
  f.ctx.KinshipPerson2 = p2;
  test::MemorySink sink;
  f.ctx.fileSink = &sink;
  ASSERT_TRUE(Output_Report(f.ctx));
  ASSERT_GE(sink.lines.size(), 3u);
  EXPECT_EQ(sink.lines[2], " There are more than 100 common links; the first 100 follow");
  // Two heading lines, the notice and the rule come before the hundred names.
  EXPECT_EQ(sink.lines.size(), 4u + 100u);
}

TEST(KinshipLinks, PersonsThatDoNotExistHaveNoKin) {
  RecordStore s;
  PutPerson(s, 1, "M");
  EXPECT_TRUE(FindKinship(s, 1, 9).Links.empty());
  EXPECT_TRUE(FindKinship(s, 0, 1).Links.empty());
}

// 11 and 12 take "th" although they end in 1 and 2, while 21 takes "st". Steps of 22 and 25 give
// degree 21, removed 3 times.
TEST(KinshipLinks, CousinDegreesTakeTheirOrdinals) {
  EXPECT_EQ(RelationName(13, 13, 'F', false), "12th cousin");
  EXPECT_EQ(RelationName(12, 12, 'F', false), "11th cousin");
  EXPECT_EQ(RelationName(4, 4, 'F', false), "3rd cousin");
  EXPECT_EQ(RelationName(22, 25, 'M', false), "21st cousin 3 times removed");
  EXPECT_EQ(RelationName(1, 1, 'F', false), "sister");
}

}  // namespace
}  // namespace norv::reports
