#pragma once
// The record store: every person and relationship of the open family file, each a
// packed record owned by a slot of a two-level table (9 block pointers of 8192 slots).
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/types.h"
#include "core/watch.h"

namespace norv {

inline constexpr unsigned SlotsPerBlock = 8192;
inline constexpr unsigned BlockPointers = 9;

// A packed record: its first word is its own total length.
using RecordBytes = std::unique_ptr<std::uint8_t[]>;

// One allocation that the records of a whole file live in (see RecordTable::PutShared):
// a load of tens of thousands of records then costs no malloc and no free for each.
class SharedRecordSpace {
 public:
  // Room for size bytes, not cleared; throws std::bad_alloc when there is none.
  explicit SharedRecordSpace(std::size_t size);
  ~SharedRecordSpace();
  SharedRecordSpace(const SharedRecordSpace&) = delete;
  SharedRecordSpace& operator=(const SharedRecordSpace&) = delete;

  std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }

 private:
  std::uint8_t* data_;
  std::size_t size_;
};

class RecordTable {
 public:
  RecordTable() = default;
  RecordTable(const RecordTable&) = delete;
  RecordTable& operator=(const RecordTable&) = delete;

  // The record in slot n, or nullptr for 0, an unallocated block or an empty slot.
  std::uint8_t* At(unsigned n) const {
    const auto& block = blocks_[(n >> 13) % BlockPointers];
    if (n == 0 || n > 0xFFFF || !block) return nullptr;
    return block->Records[n & 0x1FFF];
  }
  bool BlockAllocated(unsigned n) const { return n <= 0xFFFF && blocks_[n >> 13] != nullptr; }
  void AllocateBlock(unsigned n);
  // Puts a record into slot n (allocating its block) and releases what was there.
  void Put(unsigned n, RecordBytes record);
  // The same for a record that lives in a SharedRecordSpace: the slot does not own it,
  // and whoever holds the space keeps it for as long as the slot holds the record.
  void PutShared(unsigned n, std::uint8_t* record);
  // Releases the record of slot n; the slot becomes empty.
  void Erase(unsigned n);
  // With free: release every record and block; without: only forget the block pointers
  // (they own nothing then, at program start).
  void ReleaseAll(bool free);
  // Index of the highest allocated block, -1 when none.
  int HighestBlock() const;
  // Takes the record out of slot n (a copy of a shared one); the slot becomes empty.
  // Nobody is told: this is how the undo journal itself moves records.
  RecordBytes Take(unsigned n);

  // Who is told before a record of this table changes (nullptr: nobody).
  void Watch(ChangeWatcher* watcher, RecordKind kind) {
    watcher_ = watcher;
    kind_ = kind;
  }
  // Tells the watcher that record n is about to change in place.
  void Touch(unsigned n) const {
    if (watcher_) watcher_->BeforeRecordChange(kind_, n);
  }

 private:
  struct Block {
    Block() = default;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block();
    // Frees the record of slot i unless it is shared, and empties the slot.
    void Release(unsigned i);

    std::array<std::uint8_t*, SlotsPerBlock> Records{};
    std::bitset<SlotsPerBlock> Shared;  // records another owner frees
  };
  std::array<std::unique_ptr<Block>, BlockPointers> blocks_{};
  ChangeWatcher* watcher_ = nullptr;
  RecordKind kind_ = RecordKind::Person;
};

class RecordStore {
  // Before the tables: the records in it outlive the slots that point at them.
  std::vector<std::unique_ptr<SharedRecordSpace>> shared_;

 public:
  RecordTable persons;
  RecordTable relationships;

  std::uint16_t PersonCount = 0;
  std::uint16_t RelCount = 0;
  // Allocation cursors: the number granted or stepped over last; above the maximum
  // (65535) when nothing is left.
  std::uint16_t LastPersonNo = 0;
  std::uint16_t LastRelNo = 0;
  std::uint16_t PersonScanLimit = 0;
  std::uint16_t RelScanLimit = 0;
  // Set when a record could not be allocated; the caller tests and clears it.
  bool OutOfMemoryFlag = false;

  std::uint8_t* PersonAt(unsigned n) const { return persons.At(n); }
  std::uint8_t* RelationshipAt(unsigned n) const { return relationships.At(n); }

  void NewPersonNo();
  void NewRelNo();
  void UpdateScanLimits();
  void ReleaseAllRecords(bool free);
  // Keeps space whose records the tables hold through PutShared, until the records are
  // released.
  void KeepShared(std::unique_ptr<SharedRecordSpace> space);
  // Releases everything and zeroes every counter and cursor.
  void Clear();
};

}  // namespace norv
