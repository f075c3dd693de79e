#pragma once
// The record store: every person and relationship of the open family file, each a
// packed record owned by a slot of a two-level table (9 block pointers of 8192 slots).
#include <array>
#include <cstdint>
#include <memory>

#include "core/types.h"

namespace norv {

inline constexpr unsigned SlotsPerBlock = 8192;
inline constexpr unsigned BlockPointers = 9;

// A packed record: its first word is its own total length.
using RecordBytes = std::unique_ptr<std::uint8_t[]>;

class RecordTable {
 public:
  RecordTable() = default;
  RecordTable(const RecordTable&) = delete;
  RecordTable& operator=(const RecordTable&) = delete;

  // The record in slot n, or nullptr for 0, an unallocated block or an empty slot.
  std::uint8_t* At(unsigned n) const {
    const auto& block = blocks_[(n >> 13) % BlockPointers];
    if (n == 0 || n > 0xFFFF || !block) return nullptr;
    return (*block)[n & 0x1FFF].get();
  }
  bool BlockAllocated(unsigned n) const { return n <= 0xFFFF && blocks_[n >> 13] != nullptr; }
  void AllocateBlock(unsigned n);
  // Puts a record into slot n (allocating its block) and releases what was there.
  void Put(unsigned n, RecordBytes record);
  // Releases the record of slot n; the slot becomes empty.
  void Erase(unsigned n);
  // With free: release every record and block; without: only forget the block pointers
  // (they own nothing then, at program start).
  void ReleaseAll(bool free);
  // Index of the highest allocated block, -1 when none.
  int HighestBlock() const;

 private:
  using Block = std::array<RecordBytes, SlotsPerBlock>;
  std::array<std::unique_ptr<Block>, BlockPointers> blocks_{};
};

class RecordStore {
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
  // Releases everything and zeroes every counter and cursor.
  void Clear();
};

}  // namespace norv
