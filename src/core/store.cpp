#include "core/store.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace norv {

namespace {

// Large spaces are placed on huge-page boundaries and offered huge pages: the kernel then
// fills a whole file's records with a few faults instead of one per 4 KB page.
constexpr std::size_t HugePage = std::size_t{2} << 20;

}  // namespace

SharedRecordSpace::SharedRecordSpace(std::size_t size) : size_(size) {
  if (size >= HugePage) {
    const std::size_t rounded = (size + HugePage - 1) / HugePage * HugePage;
    data_ = static_cast<std::uint8_t*>(std::aligned_alloc(HugePage, rounded));
    if (data_) ::madvise(data_, rounded, MADV_HUGEPAGE);
  } else {
    data_ = static_cast<std::uint8_t*>(std::malloc(size > 0 ? size : 1));
  }
  if (!data_) throw std::bad_alloc();
}

SharedRecordSpace::~SharedRecordSpace() { std::free(data_); }

RecordTable::Block::~Block() {
  for (unsigned i = 0; i < SlotsPerBlock; ++i)
    if (!Shared[i]) delete[] Records[i];
}

void RecordTable::Block::Release(unsigned i) {
  if (!Shared[i]) delete[] Records[i];
  Records[i] = nullptr;
  Shared[i] = false;
}

void RecordTable::AllocateBlock(unsigned n) {
  if (n > 0xFFFF) return;  // no such number: a block index past the table
  auto& block = blocks_[n >> 13];
  if (!block) block = std::make_unique<Block>();
}

void RecordTable::Put(unsigned n, RecordBytes record) {
  // Slot 0 stays empty (0 means none) and numbers past 65535 have no slot.
  if (n == 0 || n > 0xFFFF) return;
  Touch(n);
  AllocateBlock(n);
  Block& block = *blocks_[n >> 13];
  const unsigned i = n & 0x1FFF;
  block.Release(i);
  block.Records[i] = record.release();
}

void RecordTable::PutShared(unsigned n, std::uint8_t* record) {
  if (n == 0 || n > 0xFFFF) return;
  Touch(n);
  AllocateBlock(n);
  Block& block = *blocks_[n >> 13];
  const unsigned i = n & 0x1FFF;
  block.Release(i);
  block.Records[i] = record;
  block.Shared[i] = record != nullptr;
}

void RecordTable::Erase(unsigned n) {
  if (n == 0 || n > 0xFFFF) return;
  if (auto& block = blocks_[n >> 13]) {
    if (block->Records[n & 0x1FFF]) Touch(n);
    block->Release(n & 0x1FFF);
  }
}

RecordBytes RecordTable::Take(unsigned n) {
  std::uint8_t* rec = At(n);
  if (!rec) return nullptr;
  Block& block = *blocks_[n >> 13];
  const unsigned i = n & 0x1FFF;
  RecordBytes out;
  if (block.Shared[i]) {
    const std::size_t size = static_cast<std::size_t>(rec[0] | rec[1] << 8);
    out.reset(new std::uint8_t[size]);
    std::memcpy(out.get(), rec, size);
    block.Release(i);
  } else {
    out.reset(rec);
    block.Records[i] = nullptr;
  }
  return out;
}

void RecordTable::ReleaseAll(bool /*free*/) {
  // Without free the blocks are known to be empty pointers already (program start);
  // releasing whatever is there anyway can never leak or double-free.
  if (watcher_) watcher_->AllReplaced();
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
  shared_.clear();
}

void RecordStore::KeepShared(std::unique_ptr<SharedRecordSpace> space) {
  if (space) shared_.push_back(std::move(space));
}

void RecordStore::Clear() {
  ReleaseAllRecords(true);
  PersonCount = RelCount = 0;
  LastPersonNo = LastRelNo = 0;
  PersonScanLimit = RelScanLimit = 0;
}

}  // namespace norv
