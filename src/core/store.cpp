#include "core/store.h"

namespace norv {

void RecordTable::AllocateBlock(unsigned n) {
  if (n > 0xFFFF) return;  // no such number: a block index past the table
  auto& block = blocks_[n >> 13];
  if (!block) block = std::make_unique<Block>();
}

void RecordTable::Put(unsigned n, RecordBytes record) {
  // Slot 0 stays empty (0 means none) and numbers past 65535 have no slot.
  if (n == 0 || n > 0xFFFF) return;
  AllocateBlock(n);
  (*blocks_[n >> 13])[n & 0x1FFF] = std::move(record);
}

void RecordTable::Erase(unsigned n) {
  if (n == 0 || n > 0xFFFF) return;
  if (auto& block = blocks_[n >> 13]) (*block)[n & 0x1FFF].reset();
}

void RecordTable::ReleaseAll(bool /*free*/) {
  // Without free the blocks are known to be empty pointers already (program start);
  // releasing whatever is there anyway can never leak or double-free.
  for (auto& block : blocks_) block.reset();
}

int RecordTable::HighestBlock() const {
  for (int i = static_cast<int>(BlockPointers) - 1; i >= 0; --i)
    if (blocks_[static_cast<unsigned>(i)]) return i;
  return -1;
}

namespace {

// Steps the cursor to the next empty slot; counts the number when one was granted.
void Grant(RecordTable& table, std::uint16_t& last, std::uint16_t& count, unsigned max) {
  if (last > max) return;
  do {
    ++last;
    if (last <= max && !table.BlockAllocated(last)) table.AllocateBlock(last);
  } while (last <= max && table.At(last) != nullptr);
  if (last <= max) ++count;
}

std::uint16_t ScanLimit(const RecordTable& table, std::uint16_t count) {
  if (count == 0) return 0;
  int highest = table.HighestBlock();
  if (highest < 0) return 0;
  unsigned limit = (static_cast<unsigned>(highest) + 1) * SlotsPerBlock - 1;
  // The eighth block ends at 65535, which is never a valid number.
  return static_cast<std::uint16_t>(limit > MaxPersonNo ? MaxPersonNo : limit);
}

}  // namespace

void RecordStore::NewPersonNo() { Grant(persons, LastPersonNo, PersonCount, MaxPersonNo); }
void RecordStore::NewRelNo() { Grant(relationships, LastRelNo, RelCount, MaxRelNo); }

void RecordStore::UpdateScanLimits() {
  PersonScanLimit = ScanLimit(persons, PersonCount);
  RelScanLimit = ScanLimit(relationships, RelCount);
}

void RecordStore::ReleaseAllRecords(bool free) {
  persons.ReleaseAll(free);
  relationships.ReleaseAll(free);
}

void RecordStore::Clear() {
  ReleaseAllRecords(true);
  PersonCount = RelCount = 0;
  LastPersonNo = LastRelNo = 0;
  PersonScanLimit = RelScanLimit = 0;
}

}  // namespace norv
