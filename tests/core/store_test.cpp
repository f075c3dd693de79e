#include "core/store.h"

#include <gtest/gtest.h>

#include "support/records_fixture.h"

namespace norv {
namespace {

using test::PutPerson;

// Grants n numbers, storing a person into each as the editor does, and returns them.
std::vector<unsigned> Grant(RecordStore& s, int n) {
  std::vector<unsigned> got;
  PersonBuffer b;
  ClearPerson(b);
  for (int i = 0; i < n; ++i) {
    s.NewPersonNo();
    got.push_back(s.LastPersonNo);
    if (s.LastPersonNo <= MaxPersonNo) StorePerson(s, b, s.LastPersonNo);
  }
  return got;
}

TEST(RecordStore, LookUpOfZeroAndUnallocatedNumbers) {
  RecordStore s;
  EXPECT_EQ(s.PersonAt(0), nullptr);
  EXPECT_EQ(s.PersonAt(1), nullptr);
  EXPECT_EQ(s.RelationshipAt(65535), nullptr);
  PutPerson(s, 1, "M");
  EXPECT_NE(s.PersonAt(1), nullptr);
  EXPECT_EQ(s.PersonAt(0), nullptr);      // slot 0 of an allocated block
  EXPECT_EQ(s.PersonAt(8192), nullptr);   // a block never allocated
  EXPECT_EQ(s.RelationshipAt(1), nullptr);  // the tables are separate

  // Slot 0 and numbers past the table take no record.
  s.persons.Put(0, RecordBytes(new std::uint8_t[14]{}));
  s.persons.Put(70000, RecordBytes(new std::uint8_t[14]{}));
  EXPECT_EQ(s.PersonAt(0), nullptr);
  EXPECT_EQ(s.persons.HighestBlock(), 0);
}

TEST(RecordStore, EmptyStoreHasScanLimitsZero) {
  RecordStore s;
  s.UpdateScanLimits();
  EXPECT_EQ(s.PersonScanLimit, 0);
  EXPECT_EQ(s.RelScanLimit, 0);
}

TEST(RecordStore, ScanLimitEndsAtTheHighestAllocatedBlock) {
  const struct {
    std::vector<PersonNo> persons;
    unsigned limit;
  } cases[] = {
      {{1}, 8191},
      {{8191}, 8191},
      {{8192}, 16383},
      {{5, 20000}, 24575},  // blocks 0 and 2, no person between 8192 and 16383
      {{65534}, 65534},     // the last block ends at 65535, which is never valid
  };
  for (const auto& c : cases) {
    RecordStore s;
    for (PersonNo p : c.persons) PutPerson(s, p, "F");
    s.UpdateScanLimits();
    EXPECT_EQ(s.PersonScanLimit, c.limit) << c.persons.back();
    EXPECT_EQ(s.RelScanLimit, 0);
    unsigned seen = 0;
    for (unsigned n = 1; n <= s.PersonScanLimit; ++n) seen += s.PersonAt(n) != nullptr;
    EXPECT_EQ(seen, c.persons.size());
  }
}

TEST(RecordStore, NewNumbersFillGapsAfterLoadThenOnlyMoveUp) {
  RecordStore s;
  for (PersonNo p = 1; p <= 10; ++p)
    if (p != 4 && p != 7) PutPerson(s, p, "M");
  EXPECT_EQ(Grant(s, 3), (std::vector<unsigned>{4, 7, 11}));
  EXPECT_EQ(s.PersonCount, 11);

  s.LastPersonNo = 20;
  s.persons.Erase(3);
  --s.PersonCount;
  EXPECT_EQ(Grant(s, 1), std::vector<unsigned>{21});
}

TEST(RecordStore, GrantingAllocatesTheNextBlock) {
  RecordStore s;
  s.LastPersonNo = 8191;
  s.NewPersonNo();
  EXPECT_EQ(s.LastPersonNo, 8192);
  EXPECT_TRUE(s.persons.BlockAllocated(8192));
  EXPECT_EQ(s.PersonCount, 1);
}

TEST(RecordStore, NoNumberLeftAfter65534) {
  RecordStore s;
  s.LastPersonNo = 65533;
  s.NewPersonNo();
  EXPECT_EQ(s.LastPersonNo, 65534);
  EXPECT_EQ(s.PersonCount, 1);
  s.NewPersonNo();
  EXPECT_EQ(s.LastPersonNo, 65535);
  EXPECT_EQ(s.PersonCount, 1);
  s.NewPersonNo();
  EXPECT_EQ(s.LastPersonNo, 65535);
  EXPECT_EQ(s.PersonCount, 1);

  // The same when the last free numbers are taken: the cursor steps over them.
  RecordStore r;
  test::PutRelationship(r, 65534);
  r.LastRelNo = 65533;
  r.NewRelNo();
  EXPECT_EQ(r.LastRelNo, 65535);
  EXPECT_EQ(r.RelCount, 1);
}

TEST(RecordStore, ClearReleasesEverything) {
  RecordStore s;
  PutPerson(s, 3, "M");
  PutPerson(s, 30000, "M");
  test::PutRelationship(s, 2);
  s.NewPersonNo();
  s.NewRelNo();
  s.UpdateScanLimits();
  s.Clear();
  EXPECT_EQ(s.PersonCount, 0);
  EXPECT_EQ(s.RelCount, 0);
  EXPECT_EQ(s.LastPersonNo, 0);
  EXPECT_EQ(s.LastRelNo, 0);
  EXPECT_EQ(s.PersonScanLimit, 0);
  EXPECT_EQ(s.RelScanLimit, 0);
  EXPECT_EQ(s.PersonAt(3), nullptr);
  EXPECT_EQ(s.persons.HighestBlock(), -1);
  EXPECT_EQ(s.relationships.HighestBlock(), -1);
}

// Records in shared space belong to the space: replacing or erasing them frees nothing
// (the sanitizer build catches a free of such a pointer), while records the table owns
// are freed when anything takes their slot (it catches the leak).
TEST(RecordStore, SharedRecordsAreNeverFreedByTheirSlot) {
  RecordStore s;
  auto space = std::make_unique<SharedRecordSpace>(64);
  std::uint8_t* a = space->Data();
  std::uint8_t* b = space->Data() + 32;
  s.KeepShared(std::move(space));

  s.persons.PutShared(1, a);
  s.persons.Put(1, RecordBytes(new std::uint8_t[14]{}));  // a shared one replaced by an owned one
  s.persons.PutShared(1, b);                              // and that one by a shared one
  EXPECT_EQ(s.PersonAt(1), b);
  s.persons.PutShared(2, a);
  s.persons.Erase(2);
  EXPECT_EQ(s.PersonAt(2), nullptr);
  s.persons.Put(2, RecordBytes(new std::uint8_t[14]{}));
  s.persons.PutShared(3, a);
  s.relationships.PutShared(8192 * 3, b);  // another table, another block
  s.persons.PutShared(0, a);               // no slot: ignored
  EXPECT_EQ(s.PersonAt(0), nullptr);
  EXPECT_EQ(s.RelationshipAt(8192 * 3), b);

  s.ReleaseAllRecords(true);
  EXPECT_EQ(s.PersonAt(1), nullptr);
  // After a release the store takes records of either kind again.
  s.persons.Put(1, RecordBytes(new std::uint8_t[14]{}));
  auto again = std::make_unique<SharedRecordSpace>(std::size_t{3} << 20);  // a huge-page size
  s.persons.PutShared(2, again->Data() + (std::size_t{3} << 20) - 14);
  s.KeepShared(std::move(again));
}

}  // namespace
}  // namespace norv
