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
  for (std::uint32_t n = 1; n <= 2 * FindEntryList::EntriesPerBlock + 5; ++n)
    ASSERT_TRUE(list.Add(static_cast<std::uint16_t>(n), static_cast<std::uint8_t>(n % 9),
                         std::to_string(n), "k2-" + std::to_string(n), std::string(n % 300, 'z')));
  for (std::uint32_t n : {1u, 4095u, 4096u, 4097u, 8192u, 8197u}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(list.At(n).Number, n);
    EXPECT_EQ(list.At(n).Type, n % 9);
    EXPECT_EQ(list.Key1(n), std::to_string(n));
    EXPECT_EQ(list.Key2(n), "k2-" + std::to_string(n));
    EXPECT_EQ(list.Key3(n), std::string(std::min<std::size_t>(n % 300, 255), 'z'));  // cut at 255
  }
  list.Clear(false);
  EXPECT_EQ(list.Count(), 0u);
  ASSERT_TRUE(list.Add(7, 0, "again", {}, {}));
  EXPECT_EQ(list.Key1(1), "again");
  list.Clear(true);
  EXPECT_EQ(list.MemoryBytes(), 0u);
}

// Keys are copies: a record replaced (and its bytes freed) after the find leaves them.
TEST(FindEntryList, KeysOutliveTheRecordTheyCameFrom) {
  RecordStore st;
  PutPerson(st, 1, "M", "SMITH", "JOHN", "1900");
  FindEntryList list;
  CurrentFindEntry e;
  e.Number = 1;
  ASSERT_TRUE(SetKeysAndAdd(list, soFamilyName, Options{}, e, st.PersonAt(1)));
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
    CurrentFindEntry e{5, ecBirth, "DATE", "PLACE", "own1", "own2", "own3"};
    ASSERT_TRUE(SetKeysAndAdd(list, c.order, o, e, st.PersonAt(1)));
    EXPECT_EQ(list.At(1).Number, 5);
    EXPECT_EQ(list.At(1).Type, ecBirth);
    EXPECT_EQ(list.Key1(1), c.k1);
    EXPECT_EQ(list.Key2(1), c.k2);
    EXPECT_EQ(list.Key3(1), c.k3);
  }
  // No record: empty fields.
  FindEntryList list;
  ASSERT_TRUE(SetKeysAndAdd(list, soFamilyName, Options{}, CurrentFindEntry{}, nullptr));
  EXPECT_EQ(list.Key1(1), "");
}

TEST(FindEntryList, TextKeysCompareAsUnsignedBytesShorterFirst) {
  FindEntryList list;
  for (const char* k : {"Smithson", "\xC9mile", "Smith", "SMITH", "Zoe", "a", "", "Smit"})
    list.Add(1, 0, k, {}, {});
  list.Sort(list.Count(), soFamilyName);
  EXPECT_EQ(Key1s(list), (std::vector<std::string>{"", "SMITH", "Smit", "Smith", "Smithson", "Zoe",
                                                    "a", "\xC9mile"}));
  // Ties on key1 go to key2, then key3.
  FindEntryList ties;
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
    bool same = true;
    for (std::uint32_t i = 1; i <= n; ++i) same = same && a.At(i).Number == b.At(i).Number;
    EXPECT_TRUE(same);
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
  list.Sort(2, soFamilyName);  // entries 1 and 2 only
  EXPECT_EQ(Key1s(list), (std::vector<std::string>{"A", "B", "0"}));
  list.Sort(99, soFamilyName);  // never past the count
  EXPECT_EQ(Key1s(list), (std::vector<std::string>{"0", "A", "B"}));
}

}  // namespace
}  // namespace norv
