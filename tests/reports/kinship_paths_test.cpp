// Kinship checked against a path search of its own: every relationship named needs a pair
// of separate lines (a common ancestor, a line down to each person, no person shared but
// the ancestor) of exactly its lengths, and the two directions name the same
// relationships, each from its side. On small families that show the faults, on generated
// families that married within themselves, and on the shared GEDCOM files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/records.h"
#include "gedcom/import.h"
#include "reports/kinship_report.h"
#include "storage/session.h"
#include "support/kinship_names.h"
#include "support/records_fixture.h"
#include "support/test_support.h"

namespace norv::reports {
namespace {

using test::PutFamily;
using test::PutPerson;
using test::KinshipNames;

// The parents of p, when its parents' relationship exists.
std::vector<PersonNo> ParentsOf(const RecordStore& s, PersonNo p) {
  std::vector<PersonNo> out;
  const RelNo r = ParentsRelOf(s, p);
  if (r == 0 || !s.RelationshipAt(r)) return out;
  for (PersonNo q : {HusbandOf(s, r), WifeOf(s, r)})
    if (q && s.PersonAt(q)) out.push_back(q);
  return out;
}

// The reference: a search of the lines themselves, with nothing of the report's walks.
class PathSearch {
 public:
  PathSearch(const RecordStore& s, const KinshipLink& link) : s_(s), link_(link) {}

  // Whether x is the end of a line of k more generations up to the link: for a person
  // link x is the person after k steps; for a couple the last person's parents are the
  // couple.
  bool Ends(PersonNo x, int k, const std::set<PersonNo>& avoid) {
    return Ends(x, k, avoid, avoid.empty() ? reach_ : memo_);
  }
  bool Ends(PersonNo x, int k, const std::set<PersonNo>& avoid,
            std::map<std::tuple<PersonNo, int>, bool>& memo) {
    if (avoid.count(x)) return false;
    const auto key = std::make_tuple(x, k);
    if (auto it = memo.find(key); it != memo.end()) return it->second;
    bool ok = false;
    if (link_.IsPerson()) {
      if (k == 0) ok = x == link_.Person;
      else
        for (PersonNo q : ParentsOf(s_, x))
          if (q == link_.Person ? k == 1 : Ends(q, k - 1, avoid, memo)) ok = true;
    } else if (k >= 1) {
      const RelNo r = ParentsRelOf(s_, x);
      if (k == 1) ok = r && s_.RelationshipAt(r) && HusbandOf(s_, r) == link_.Husband &&
                       WifeOf(s_, r) == link_.Wife;
      else
        for (PersonNo q : ParentsOf(s_, x)) ok = ok || Ends(q, k - 1, avoid, memo);
    }
    return memo[key] = ok;
  }

  // A pair of separate lines of exactly a and b generations from p1 and p2.
  bool SeparateLines(PersonNo p1, int a, PersonNo p2, int b) {
    std::vector<PersonNo> line{p1};
    budget_ = 200000;
    const bool found = Down(line, a, p2, b);
    EXPECT_GE(budget_, 0) << "the search gave up";
    return found;
  }

 private:
  // Every line from p1 (line holds it so far, `left` generations to go); for each one
  // complete, whether p2 has a line that avoids it.
  bool Down(std::vector<PersonNo>& line, int left, PersonNo p2, int b) {
    if (--budget_ < 0) return false;
    const PersonNo x = line.back();
    const bool atLink = link_.IsPerson() ? left == 0 && x == link_.Person
                                         : left == 1 && [&] {
                                             const RelNo r = ParentsRelOf(s_, x);
                                             return r && HusbandOf(s_, r) == link_.Husband &&
                                                    WifeOf(s_, r) == link_.Wife;
                                           }();
    if (atLink) {
      std::set<PersonNo> avoid(line.begin(), line.end());
      if (link_.IsPerson()) avoid.erase(link_.Person);
      memo_.clear();
      const bool ok = Ends(p2, b, avoid);
      memo_.clear();
      return ok;
    }
    if (left <= (link_.IsPerson() ? 0 : 1)) return false;
    for (PersonNo q : ParentsOf(s_, x)) {
      // Only towards the link: a line that cannot reach it in time is not followed.
      if (!(link_.IsPerson() && q == link_.Person && left == 1) && !Ends(q, left - 1, {})) continue;
      line.push_back(q);
      const bool ok = Down(line, left - 1, p2, b);
      line.pop_back();
      if (ok) return true;
    }
    return false;
  }

  const RecordStore& s_;
  const KinshipLink& link_;
  std::map<std::tuple<PersonNo, int>, bool> memo_, reach_;
  long budget_ = 0;
};

// Where the kinship of p1 and p2 departs from the path search, or is not the mirror of
// that of p2 and p1; empty when it agrees.
std::string Disagreement(const RecordStore& s, PersonNo p1, PersonNo p2) {
  const KinshipFinding one = FindKinship(s, p1, p2), other = FindKinship(s, p2, p1);
  std::ostringstream out;
  using Key = std::tuple<PersonNo, PersonNo, PersonNo, int, int>;
  std::multiset<Key> forward, mirrored;
  for (const KinshipLink& l : one.Links) {
    PathSearch search(s, l);
    if (!search.SeparateLines(p1, l.A, p2, l.B))
      out << "no separate lines of " << l.A << " and " << l.B << " to link " << l.Person << "/"
          << l.Husband << "x" << l.Wife << "; ";
    if (static_cast<int>(l.Line1.size()) != l.A || static_cast<int>(l.Line2.size()) != l.B)
      out << "lines of the wrong length; ";
    forward.insert({l.Person, l.Husband, l.Wife, l.A, l.B});
  }
  for (const KinshipLink& l : other.Links) mirrored.insert({l.Person, l.Husband, l.Wife, l.B, l.A});
  if (forward != mirrored) out << "the two directions differ; ";
  if (!out.str().empty()) out << "between " << p1 << " and " << p2;
  return out.str();
}

TEST(KinshipPaths, ALineThroughANearerCommonAncestorIsNotTheSecondPersonsLine) {
  // The couple 1 x 2 (rel 1) -> 3, 4. The first person 7: 3 x 10 -> 5; 5 x 11 -> 7. The
  // second person 20 has a father's line 20 <- 12 <- 9 <- 8 <- 4 and a mother 13, a child
  // of 5 by 14: the shortest line from 20 to the couple runs through 5, an ancestor of
  // both, so only the father's line is separate from 7's.
  RecordStore s;
  for (PersonNo n : {1, 3, 5, 8, 9, 12}) PutPerson(s, n, "M");
  for (PersonNo n : {2, 4, 10, 11, 13, 14, 7, 20}) PutPerson(s, n, "F");
  PutFamily(s, 1, 1, 2, {3, 4});
  PutFamily(s, 2, 3, 10, {5});
  PutFamily(s, 3, 5, 11, {7});
  PutFamily(s, 4, 5, 14, {13});
  PutFamily(s, 5, 8, 0, {9});
  PutFamily(s, 6, 9, 0, {12});
  PutFamily(s, 7, 12, 13, {20});
  PutFamily(s, 8, 0, 4, {8});
  EXPECT_EQ(KinshipNames(s, 7, 20), (std::vector<std::string>{"2nd cousin 2 times removed", "aunt"}));
  EXPECT_EQ(Disagreement(s, 7, 20), "");
  const KinshipFinding f = FindKinship(s, 7, 20);
  ASSERT_EQ(f.Links.size(), 2u);
  EXPECT_EQ(f.Links[0].Line2, (std::vector<RelNo>{7, 6, 5, 8, 1}));
}

TEST(KinshipPaths, BothDirectionsNameTheSameRelationships) {
  // 1 x 2 -> 3, 4;  3 x 5 -> 6 (the father);  4 x 7 -> 8 (his wife, his first cousin);
  // 6 x 8 -> 9 (the son).
  RecordStore s;
  const char* sex = "MFMFFMMFM";
  for (PersonNo n = 1; n <= 9; ++n) PutPerson(s, n, std::string(1, sex[n - 1]));
  PutFamily(s, 1, 1, 2, {3, 4});
  PutFamily(s, 2, 3, 5, {6});
  PutFamily(s, 3, 7, 4, {8});
  PutFamily(s, 4, 6, 8, {9});
  EXPECT_EQ(KinshipNames(s, 6, 9), (std::vector<std::string>{"father", "1st cousin 1 times removed"}));
  EXPECT_EQ(KinshipNames(s, 9, 6), (std::vector<std::string>{"son", "1st cousin 1 times removed"}));
  EXPECT_EQ(Disagreement(s, 9, 6), "");
  // The wife's line gives the lineage from the son's side too.
  const KinshipFinding f = FindKinship(s, 9, 6);
  ASSERT_EQ(f.Links.size(), 2u);
  EXPECT_EQ(f.Links[1].Line1, (std::vector<RelNo>{4, 3, 1}));
  EXPECT_EQ(f.Links[1].Line2, (std::vector<RelNo>{2, 1}));
}

TEST(KinshipPaths, UnknownSexGetsNeutralWordsAndNoLineStartsWithABlank) {
  struct Case {
    int a, b;
    bool half;
    const char *male, *female, *neutral;
  };
  const Case cases[] = {
      {1, 0, true, "son", "daughter", "child"},
      {2, 0, true, "grand son", "grand daughter", "grand child"},
      {4, 0, true, "gg grand son", "gg grand daughter", "gg grand child"},
      {0, 1, true, "father", "mother", "parent"},
      {0, 2, true, "grand father", "grand mother", "grand parent"},
      {1, 1, false, "brother", "sister", "sibling"},
      {1, 1, true, "half brother", "half sister", "half sibling"},
      {2, 1, false, "nephew", "niece", "niece or nephew"},
      {3, 1, false, "grand nephew", "grand niece", "grand niece or nephew"},
      {1, 2, false, "uncle", "aunt", "uncle or aunt"},
      {1, 3, false, "great uncle", "great aunt", "great uncle or aunt"},
      {1, 4, false, "g great uncle", "g great aunt", "g great uncle or aunt"},
      {2, 3, false, "1st cousin 1 times removed", "1st cousin 1 times removed",
       "1st cousin 1 times removed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.male);
    EXPECT_EQ(RelationName(c.a, c.b, 'M', c.half), c.male);
    EXPECT_EQ(RelationName(c.a, c.b, 'F', c.half), c.female);
    EXPECT_EQ(RelationName(c.a, c.b, ' ', c.half), c.neutral);
    EXPECT_EQ(RelationName(c.a, c.b, '?', c.half), c.neutral);
  }
  // The neutral words come from the language file's tables.
  KinshipWords words;
  words.Child = "Kind";
  words.Sibling = "Geschwister";
  EXPECT_EQ(RelationName(1, 0, ' ', true, words), "Kind");
  EXPECT_EQ(RelationName(1, 1, ' ', false, words), "Geschwister");
}

// A family that marries within itself: each generation's couples are drawn from the
// generation before (and now and then two before), siblings and cousins among them, some
// persons in two relationships, a few of unknown sex.
void MarryWithin(RecordStore& s, std::uint32_t seed, int generations, int perGeneration) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  PersonNo next = 1;
  RelNo rel = 1;
  std::vector<std::vector<PersonNo>> gen(1);
  auto newPerson = [&](int g) {
    const int roll = pick(20);
    PutPerson(s, next, roll == 0 ? " " : roll % 2 ? "M" : "F");
    gen[static_cast<std::size_t>(g)].push_back(next);
    return next++;
  };
  for (int i = 0; i < perGeneration; ++i) newPerson(0);
  for (int g = 1; g < generations; ++g) {
    gen.emplace_back();
    const auto& pool = gen[static_cast<std::size_t>(g - 1)];
    for (int c = 0; c < perGeneration / 2; ++c) {
      const auto& other = g >= 2 && pick(5) == 0 ? gen[static_cast<std::size_t>(g - 2)] : pool;
      if (pool.empty() || other.empty()) break;
      PersonNo h = pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
      PersonNo w = other[static_cast<std::size_t>(pick(static_cast<int>(other.size())))];
      if (SexOf(s, h) != 'M') std::swap(h, w);
      if (SexOf(s, h) != 'M' || SexOf(s, w) == 'M') continue;  // a husband and a wife
      test::PutRelationship(s, rel);
      LinkSpouse(s, h, rel);
      LinkSpouse(s, w, rel);
      const int children = 1 + pick(3);
      for (int k = 0; k < children; ++k) LinkChild(s, newPerson(g), rel);
      ++rel;
    }
  }
}

// Related pairs: from a person up a few random steps, then down again.
std::vector<std::pair<PersonNo, PersonNo>> RelatedPairs(const RecordStore& s, std::uint32_t seed,
                                                        int count) {
  std::mt19937 rng(seed);
  std::vector<PersonNo> persons;
  for (unsigned n = 1; n <= MaxPersonNo; ++n)
    if (s.PersonAt(n)) persons.push_back(static_cast<PersonNo>(n));
  std::vector<std::pair<PersonNo, PersonNo>> pairs;
  if (persons.empty()) return pairs;
  for (int tries = 0; tries < count * 20 && static_cast<int>(pairs.size()) < count; ++tries) {
    const PersonNo start = persons[rng() % persons.size()];
    PersonNo top = start;
    for (int up = static_cast<int>(rng() % 7); up > 0; --up) {
      const auto parents = ParentsOf(s, top);
      if (parents.empty()) break;
      top = parents[rng() % parents.size()];
    }
    PersonNo end = top;
    for (int down = static_cast<int>(rng() % 7); down > 0; --down) {
      std::vector<PersonNo> children;
      for (RelNo r : RelationshipsOf(s, end))
        for (PersonNo c : ChildrenOf(s, r)) children.push_back(c);
      if (children.empty()) break;
      end = children[rng() % children.size()];
    }
    pairs.push_back({start, end});
  }
  return pairs;
}

TEST(KinshipPaths, GeneratedFamiliesThatMarriedWithinThemselvesAgreeWithThePathSearch) {
  int links = 0;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    RecordStore s;
    MarryWithin(s, seed, 9, 14);
    for (auto [p1, p2] : RelatedPairs(s, seed, 150)) {
      ASSERT_EQ(Disagreement(s, p1, p2), "") << "seed " << seed;
      links += static_cast<int>(FindKinship(s, p1, p2).Links.size());
    }
  }
  EXPECT_GT(links, 900);  // the families are related many times over
}

TEST(KinshipPaths, SharedGedcomFilesAgreeWithThePathSearch) {
  const std::filesystem::path folder = test::SharedDataDir() / "gedcom";
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".ged") files.push_back(e.path());
  if (files.empty()) GTEST_SKIP() << "no shared GEDCOM files in " << folder;
  std::sort(files.begin(), files.end());
  int links = 0;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    SCOPED_TRACE(file.filename().string());
    Session s;
    std::ostringstream log;
    ReadGedcom(in, s, log);
    for (auto [p1, p2] : RelatedPairs(s.store, 7, 250)) {
      ASSERT_EQ(Disagreement(s.store, p1, p2), "");
      links += static_cast<int>(FindKinship(s.store, p1, p2).Links.size());
    }
  }
  EXPECT_GT(links, 1000);
}

}  // namespace
}  // namespace norv::reports
