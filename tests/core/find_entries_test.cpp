/*
 * Checks the list that a find fills: entries with a number, a type and three key texts, counted
 * from 1 and held in blocks. SetKeysAndAdd picks the keys from the person record and the current
 * entry according to the sort order, while Add takes them as given. Sort compares key 1, then key
 * 2, then key 3, names by collation and dates by their bytes. Entries equal in all three must end
 * where the quicksort in ReferenceSort puts them.
 */
#include "core/find_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/records.h"
#include "support/records_fixture.h"

namespace norv {
namespace {

using test::PutPerson;

std::vector<std::string> Key1s(const FindEntryList& list) {
  std::vector<std::string> out;
  for (std::uint32_t n = 1; n <= list.Count(); ++n) out.emplace_back(list.Key1(n));
  return out;
}

TEST(FindEntryList, EntriesReadBackAcrossBlocks) {
  FindEntryList list;
  // With 4096 entries to a block this makes 8197, so the last five land in a third block.
  for (std::uint32_t n = 1; n <= 2 * FindEntryList::EntriesPerBlock + 5; ++n)
    ASSERT_TRUE(list.Add(static_cast<std::uint16_t>(n), static_cast<std::uint8_t>(n % 9),
                         std::to_string(n), "k2-" + std::to_string(n), std::string(n % 300, 'z')));
  // The first entry, both sides of the edge between the first two blocks, the end of the second
  // block and the last entry.
  for (std::uint32_t n : {1u, 4095u, 4096u, 4097u, 8192u, 8197u}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(list.At(n).Number, n);
    EXPECT_EQ(list.At(n).Type, n % 9);
    EXPECT_EQ(list.Key1(n), std::to_string(n));
    EXPECT_EQ(list.Key2(n), "k2-" + std::to_string(n));
    EXPECT_EQ(list.Key3(n), std::string(std::min<std::size_t>(n % 300, 255), 'z'));  // cut at 255
  }
  // After Clear(false) the next entry is number 1 again; Clear(true) must also bring the memory in
  // use down to nothing.
  list.Clear(false);
  EXPECT_EQ(list.Count(), 0u);
  ASSERT_TRUE(list.Add(7, 0, "again", {}, {}));
  EXPECT_EQ(list.Key1(1), "again");
  list.Clear(true);
  EXPECT_EQ(list.MemoryBytes(), 0u);
}

// A place find over a full file can give far more entries than 65 blocks of 4096.
TEST(FindEntryList, HoldsMoreThanSixtyFiveBlocks) {
  FindEntryList list;
  // 300000 entries need 74 blocks. The 16-bit number wraps round on the way, so the checks below
  // go by the keys.
  const std::uint32_t n = 300000;
  for (std::uint32_t i = 0; i < n; ++i)
    ASSERT_TRUE(list.Add(static_cast<std::uint16_t>(i), ecBirth, i % 2 ? "B" : "A", std::to_string(n - i), {}));
  EXPECT_EQ(list.Count(), n);
  EXPECT_EQ(list.Key2(n), "1");
  // The digits are compared as text: 99999 comes after 299999 because 9 is greater than 2.
  list.Sort(n, soPlaceThenDate);
  EXPECT_EQ(list.Key1(1), "A");
  EXPECT_EQ(list.Key1(n), "B");
  EXPECT_EQ(list.Key2(n), "99999");  // the greatest text of the odd ones
}

// Keys are copies: a record replaced (and its bytes freed) after the find leaves them.
TEST(FindEntryList, KeysOutliveTheRecordTheyCameFrom) {
  RecordStore st;
  PutPerson(st, 1, "M", "SMITH", "JOHN", "1900");
  FindEntryList list;
  CurrentFindEntry e;
  e.Number = 1;
  ASSERT_TRUE(SetKeysAndAdd(list, soFamilyName, Options{}, e, st.PersonAt(1), nullptr));
  PutPerson(st, 1, "M", "JONES", "PAUL", "1950");
  DeletePersonRecord(st, 1);
  EXPECT_EQ(list.Key1(1), "SMITH");
  EXPECT_EQ(list.Key2(1), "JOHN");
  EXPECT_EQ(list.Key3(1), "1900");
}

TEST(FindEntryList, KeysOfEachOrder) {
  RecordStore st;
  PersonBuffer b;
  ClearPerson(b);
  b.SetField(pfLastName, "SMITH");
  b.SetField(pfFirstName, "ANN");
  // No birth or death is recorded, so a date in those orders can come only from the christening or
  // burial, and with ShowBapforBirth off that key is empty.
  b.SetField(pfDateOfChristening, "1901 2 3");
  b.SetField(pfDateOfBurial, "1970");
  StorePerson(st, b, 1);
  struct Case {
    int order;
    bool bapForBirth;
    std::string k1, k2, k3;
  };
  const Case cases[] = {
      {soFamilyName, true, "SMITH", "ANN", "1901 2 3"},
      {soFamilyName, false, "SMITH", "ANN", ""},
      {soFirstName, true, "ANN", "SMITH", "1901 2 3"},
      {soDateOfBirth, true, "1901 2 3", "SMITH", "ANN"},
      {soDateOfDeath, true, "1970", "SMITH", "ANN"},
      {soDateOfDeath, false, "", "SMITH", "ANN"},
      {soDateOfMarriage, true, "DATE", "SMITH", "ANN"},
      {soLastNameOnly, true, "SMITH", "", ""},
      {soPlaceThenDate, true, "PLACE", "DATE", "SMITH"},
      {soDateThenPlace, true, "DATE", "PLACE", "SMITH"},
      {soPlaceThenFamilyName, true, "PLACE", "SMITH", "DATE"},
      {soFamilyNameThenPlace, true, "SMITH", "PLACE", "DATE"},
      {soUnsorted, true, "own1", "own2", "own3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    Options o;
    o.ShowBapforBirth = c.bapForBirth;
    FindEntryList list;
    // Texts unlike those in the record show which source an order uses: DATE and PLACE come from
    // the entry, as do own1 to own3 for soUnsorted. The number 5 is the entry's too, although the
    // record is person 1.
    CurrentFindEntry e{5, ecBirth, "DATE", "PLACE", "own1", "own2", "own3"};
    ASSERT_TRUE(SetKeysAndAdd(list, c.order, o, e, st.PersonAt(1), nullptr));
    EXPECT_EQ(list.At(1).Number, 5);
    EXPECT_EQ(list.At(1).Type, ecBirth);
    EXPECT_EQ(list.Key1(1), c.k1);
    EXPECT_EQ(list.Key2(1), c.k2);
    EXPECT_EQ(list.Key3(1), c.k3);
  }
  // No record: empty fields.
  FindEntryList list;
  ASSERT_TRUE(SetKeysAndAdd(list, soFamilyName, Options{}, CurrentFindEntry{}, nullptr, nullptr));
  EXPECT_EQ(list.Key1(1), "");
}

TEST(FindEntryList, NamesSortByTheCollationDatesByTheirBytes) {
  // Names: capitals before small letters where only the case differs, a beginning
  // before the longer name, letters with marks with their base letter.
  FindEntryList list;
  // Ł counts as L here, so Łukasz comes before Lz because u precedes z.
  for (const char* k : {"Smithson", "Émile", "Smith", "SMITH", "Zoe", "a", "", "Smit", "Łukasz", "Lz"})
    list.Add(1, 0, k, {}, {});
  list.Sort(list.Count(), soFamilyName);
  EXPECT_EQ(Key1s(list), (std::vector<std::string>{"", "a", "Émile", "Łukasz", "Lz", "Smit", "SMITH",
                                                    "Smith", "Smithson", "Zoe"}));
  // Dates compare as their stored bytes: a year alone before the days of that year.
  FindEntryList dates;
  for (const char* k : {"1900 312", "1900", "1899 1 1", ""}) dates.Add(1, 0, k, "x", {});
  dates.Sort(dates.Count(), soDateOfBirth);
  EXPECT_EQ(Key1s(dates), (std::vector<std::string>{"", "1899 1 1", "1900", "1900 312"}));
  // Ties on key1 go to key2, then key3.
  FindEntryList ties;
  // Key 2 puts w ahead of x, so number 3 leads; 1 and 2 tie there, and key 3 puts 2 first.
  ties.Add(1, 0, "A", "x", "2");
  ties.Add(2, 0, "A", "x", "1");
  ties.Add(3, 0, "A", "w", "9");
  ties.Sort(3, soFamilyName);
  EXPECT_EQ(ties.At(1).Number, 3);
  EXPECT_EQ(ties.At(2).Number, 2);
  EXPECT_EQ(ties.At(3).Number, 1);
}

TEST(FindEntryList, BirthdayOrderComparesTheNumber) {
  FindEntryList list;
  // As text 12310 would come before 5050; as a number it comes last. The two entries with 5050
  // fall back on the text, A before B, which gives 4, 3, 2, 1.
  list.AddNumbered(1, 0, 12310, "A", {});
  list.AddNumbered(2, 0, 5050, "B", {});
  list.AddNumbered(3, 0, 5050, "A", {});
  list.AddNumbered(4, 0, 0, "Z", {});
  list.Sort(4, soBirthday);
  std::vector<int> numbers;
  for (std::uint32_t n = 1; n <= 4; ++n) numbers.push_back(list.At(n).Number);
  EXPECT_EQ(numbers, (std::vector<int>{4, 3, 2, 1}));
}

TEST(FindEntryList, SortsEveryShapeOfInputAndAlwaysTheSameWay) {
  const std::uint32_t n = 20000;
  struct Shape {
    const char* name;
    std::function<std::uint32_t(std::uint32_t)> key;
  };
  // The fixed seed gives the same noise on each run, and 500 possible values for 20000 entries
  // make repeats certain.
  std::mt19937 random(7);
  std::vector<std::uint32_t> noise(n);
  for (auto& v : noise) v = random() % 500;
  const Shape shapes[] = {
      {"sorted", [](std::uint32_t i) { return i; }},
      {"reversed", [&](std::uint32_t i) { return n - i; }},
      {"equal", [](std::uint32_t) { return 7u; }},
      {"organ pipe", [&](std::uint32_t i) { return i < n / 2 ? i : n - i; }},
      {"random with repeats", [&](std::uint32_t i) { return noise[i]; }},
  };
  // Eight digits with leading zeros make text order equal to number order; without them 10 would
  // come before 9.
  auto key = [](std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08u", v);
    return std::string(buf);
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    FindEntryList a, b;
    std::vector<std::string> expected;
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::string k = key(shape.key(i));
      a.Add(static_cast<std::uint16_t>(i), 0, k, {}, {});
      b.Add(static_cast<std::uint16_t>(i), 0, k, {}, {});
      expected.push_back(k);
    }
    std::sort(expected.begin(), expected.end());
    a.Sort(n, soFamilyName);
    b.Sort(n, soFamilyName);
    EXPECT_EQ(Key1s(a), expected);
    // Equal keys hide which entry is which, so the two lists are compared by number. One flag
    // spares 20000 separate expectations.
    bool same = true;
    for (std::uint32_t i = 1; i <= n; ++i) same = same && a.At(i).Number == b.At(i).Number;
    EXPECT_TRUE(same);
  }
}

// The quicksort as the find list's users know it, comparing the key texts themselves:
// the list must leave equal entries exactly where this leaves them.
struct Keys3 {
  std::string k1, k2, k3;
  // The position at which the entry was added, which tells entries with equal keys apart.
  int number;
};
// This sort is not stable, and the test depends on exactly how. With two equal entries 0 and 1,
// the pivot is the one at position 0, neither scan moves, the pair is swapped and the result is 1,
// 0. The choice of pivot, the strict comparison and the swapping of equals together settle where
// ties end, so a change to one of them changes what the list is held to.
void ReferenceSort(std::vector<Keys3>& v, int order) {
  auto compare = [order](int k, const std::string& a, const std::string& b) {
    // Whether a key is collated depends on the order and on the key's position, counted from 0, so
    // one entry can mix both comparisons.
    return IsCollatedKey(order, k) ? CollateKeyText(a, b) : CompareKeyText(a, b);
  };
  auto before = [&](const Keys3& a, const Keys3& b) {
    int c = compare(0, a.k1, b.k1);
    if (c == 0) c = compare(1, a.k2, b.k2);
    if (c == 0) c = compare(2, a.k3, b.k3);
    return c < 0;
  };
  // Ranges include both ends. Signed positions let j fall to -1, and an empty vector gives the
  // range 0 to -1, which the inner loop skips.
  std::vector<std::pair<long, long>> stack = {{0, static_cast<long>(v.size()) - 1}};
  auto at = [&](long i) -> Keys3& { return v[static_cast<std::size_t>(i)]; };
  while (!stack.empty()) {
    auto [lo, hi] = stack.back();
    stack.pop_back();
    while (lo < hi) {
      long i = lo, j = hi;
      // A copy, since the swaps below can move the element it was taken from.
      const Keys3 pivot = at((lo + hi) / 2);
      do {
        while (before(at(i), pivot)) ++i;
        while (before(pivot, at(j))) --j;
        // Elements equal to the pivot stop both scans and are swapped too. Stepping i and j past
        // the pair keeps the loop moving even where they meet.
        if (i <= j) std::swap(at(i++), at(j--));
      } while (i <= j);
      // The larger part waits on the stack while the smaller is sorted, which keeps the number of
      // waiting ranges to about log2 of the size. The two parts do not overlap, so which goes
      // first has no effect on the result.
      if (j - lo < hi - i) {
        if (i < hi) stack.push_back({i, hi});
        hi = j;
      } else {
        if (lo < j) stack.push_back({lo, j});
        lo = i;
      }
    }
  }
}

// Short keys, long ones, many distinct and few, in the mixes the sort packs differently.
TEST(FindEntryList, EqualKeysEndWhereTheQuicksortLeavesThem) {
  struct Shape {
    const char* name;
    std::function<std::string(std::uint32_t)> k1, k2, k3;
  };
  std::mt19937 random(11);
  auto pick = [&](int n) { return static_cast<std::uint32_t>(random() % static_cast<unsigned>(n)); };
  // A text of n letters out of the first `letters` after '0'.
  auto Random = [&](int n, int letters) {
    std::string t;
    // With 64 letters the range runs from '0' to 'o', so capitals and small letters both occur.
    for (int i = 0; i < n; ++i) t += static_cast<char>('0' + pick(letters));
    return t;
  };
  // Texts that share these 20 characters differ only after them, so their first bytes alone cannot
  // decide the order.
  const std::string longHead(20, 'p');
  const Shape shapes[] = {
      {"short keys", [&](std::uint32_t) { return "K" + std::to_string(pick(40)); },
       [](std::uint32_t) { return std::string(); }, [](std::uint32_t) { return std::string(); }},
      {"long keys, few distinct", [&](std::uint32_t) { return longHead + std::to_string(pick(30)); },
       [&](std::uint32_t) { return longHead + std::to_string(pick(3)); },
       [&](std::uint32_t) { return std::to_string(pick(5)); }},
      {"wide: many distinct long and short texts",
       [&](std::uint32_t i) { return longHead + std::to_string(i % 1500); },
       [&](std::uint32_t) { return std::string("1900 ") + std::to_string(pick(9)) + "  " + std::to_string(pick(9)); },
       [&](std::uint32_t i) { return "Z" + std::to_string(pick(3)) + std::string(i % 3, '\xE9'); }},
      // Many distinct short texts: their bytes in 64 bits and more, and past 128 ranks.
      {"over 64 bits", [&](std::uint32_t i) { return longHead + std::to_string(i % 1500); },
       [&](std::uint32_t) { return Random(10, 16); }, [&](std::uint32_t) { return Random(8, 16); }},
      {"over 128 bits", [&](std::uint32_t) { return Random(16, 64); },
       [&](std::uint32_t) { return Random(16, 64); }, [&](std::uint32_t) { return Random(3, 4); }},
      {"texts ending in zero bytes", [&](std::uint32_t) { return std::string("A") + std::string(pick(3), '\0'); },
       [&](std::uint32_t) { return std::string(pick(2), 'b'); }, [](std::uint32_t) { return std::string(); }},
  };
  // Names first (collated keys, then a date), and a date first (its bytes packed).
  for (const int order : {soFamilyName, soDateOfBirth})
    for (const auto& shape : shapes) {
      SCOPED_TRACE(std::string(shape.name) + " in order " + std::to_string(order));
      std::vector<Keys3> reference;
      FindEntryList list;
      for (std::uint32_t i = 0; i < 3000; ++i) {
        // Items in braces are evaluated from left to right, so the three generators draw from the
        // random source in a fixed order.
        Keys3 k{shape.k1(i), shape.k2(i), shape.k3(i), static_cast<int>(i)};
        // The list is filled first, because the next step moves the texts out of k.
        list.Add(static_cast<std::uint16_t>(i), 0, k.k1, k.k2, k.k3);
        reference.push_back(std::move(k));
      }
      ReferenceSort(reference, order);
      list.Sort(list.Count(), order);
      // Numbers are compared, not keys: the key texts would agree even if tied entries had changed
      // places.
      std::vector<int> expected, got;
      for (const auto& k : reference) expected.push_back(k.number);
      for (std::uint32_t n = 1; n <= list.Count(); ++n) got.push_back(list.At(n).Number);
      EXPECT_EQ(got, expected);
    }
}

TEST(FindEntryList, SortOfFewEntriesAndOfAPart) {
  FindEntryList list;
  list.Sort(0, soFamilyName);
  list.Add(1, 0, "B", {}, {});
  list.Sort(1, soFamilyName);
  EXPECT_EQ(list.Key1(1), "B");
  list.Add(2, 0, "A", {}, {});
  list.Add(3, 0, "0", {}, {});
  // The third entry would come first if it took part, so its staying last shows that the sort
  // keeps to the given count.
  list.Sort(2, soFamilyName);  // entries 1 and 2 only
  EXPECT_EQ(Key1s(list), (std::vector<std::string>{"A", "B", "0"}));
  list.Sort(99, soFamilyName);  // never past the count
  EXPECT_EQ(Key1s(list), (std::vector<std::string>{"0", "A", "B"}));
}

}  // namespace
}  // namespace norv
