/*
 * Keeps one packed entry for each stored record and finds entries by their own text. Add appends
 * the bytes to the last block and a reference to refs_. Sort keys the references into sorted_,
 * orders them there and copies the order back to refs_. From then on an index means the same entry
 * in both tables, so what Find returns can be passed to Number, Text or LineOf. An entry added
 * after Sort is not found until Sort runs again.
 */
#include "gedcom/import_xref.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>

namespace norv::gedcom_import {

namespace {

// Byte order, a prefix first.
bool Less(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  return a.size() < b.size();
}

std::uint64_t BigEndian64(std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(v);
  return v;
}
std::uint32_t BigEndian32(std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap32(v);
  return v;
}

}  // namespace

// Each length, and count, is written as one byte, so none may exceed 255. A family with own text
// F1, pointers I1 and I2 and an empty list takes 3 + 3 + 7 + 7 = 20 bytes: the two pointers carry
// four bytes of line number each.
bool XrefTable::Add(std::uint16_t number, std::string_view own, std::string_view a,
                    std::uint32_t aLine, std::string_view b, std::uint32_t bLine,
                    std::string_view list, std::size_t count) {
  const std::array<std::string_view, 3> parts = {own, a, b};
  const std::array<std::uint32_t, 3> lines = {0, aLine, bLine};
  std::size_t size = 2 + 1 + list.size();
  for (int i = 0; i < texts_; ++i)
    size += 1 + parts[static_cast<std::size_t>(i)].size() + (i > 0 ? 4 : 0);
  try {
    // An entry never crosses blocks. One that would pass the fill limit opens the next block,
    // which keeps every offset small enough for the 13 low bits of a reference.
    if (blocks_.empty() || used_ + size > XrefBlockFill) {
      blocks_.push_back(
          std::make_unique_for_overwrite<std::uint8_t[]>(std::max(size, XrefBlockSize)));
      used_ = 0;
    }
    refs_.push_back(static_cast<std::uint32_t>(((blocks_.size() - 1) << XrefOffsetBits) | used_));
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::uint8_t* p = blocks_.back().get() + used_;
  maxNumber_ = std::max<std::size_t>(maxNumber_, number);
  SetWord(p, 0, number);
  p += 2;
  for (int i = 0; i < texts_; ++i) {
    std::string_view t = parts[static_cast<std::size_t>(i)];
    *p++ = static_cast<std::uint8_t>(t.size());
    // An empty view may have no data pointer, which memcpy must not be given.
    if (!t.empty()) std::memcpy(p, t.data(), t.size());
    p += t.size();
    if (i > 0) {
      std::memcpy(p, &lines[static_cast<std::size_t>(i)], 4);
      p += 4;
    }
  }
  *p++ = static_cast<std::uint8_t>(count);
  // The list is copied as packed by the caller, so its layout must be the one ForEachListed walks.
  if (!list.empty()) std::memcpy(p, list.data(), list.size());
  // Nothing else goes into a block of its own.
  used_ = size > XrefBlockFill ? XrefBlockFill : used_ + size;
  return true;
}

void XrefTable::Sort() {
  Load();
  RadixSort();
  // Neighbours not strictly in order have the same text. The shell sort must then start from
  // storing order, which Load can restore because refs_ has not been rewritten yet.
  for (std::size_t i = 1; i < sorted_.size(); ++i) {
    if (Before(sorted_[i - 1], sorted_[i])) continue;
    Load();
    ShellSort();
    break;
  }
  for (std::size_t i = 0; i < sorted_.size(); ++i) refs_[i] = sorted_[i].ref;
}

long XrefTable::Find(std::string_view text) const {
  const Keyed probe = KeyOf(text, 0);
  // This test must order texts exactly as Before does, or the binary search would miss entries.
  auto it = std::partition_point(sorted_.begin(), sorted_.end(), [&](const Keyed& k) {
    if (k.prefix != probe.prefix) return k.prefix < probe.prefix;
    if (k.size <= 8 && probe.size <= 8) return k.size < probe.size;
    return Less(TextOf(k.ref, 0), text);
  });
  if (it == sorted_.end()) return -1;
  const auto i = static_cast<std::size_t>(it - sorted_.begin());
  return Is(i, probe, text) ? static_cast<long>(i) : -1;
}

bool XrefTable::Finds(std::size_t i, std::string_view text) const {
  // As equal texts stand side by side, looking at the one entry before i is enough to know that i
  // is the first.
  return Is(i, KeyOf(text, 0), text) && (i == 0 || Before(sorted_[i - 1], sorted_[i]));
}

void XrefTable::Release() {
  blocks_.clear();
  refs_.clear();
  refs_.shrink_to_fit();
  sorted_.clear();
  sorted_.shrink_to_fit();
  used_ = 0;
}

// The bytes are loaded a word at a time (two overlapping ones for four to seven bytes),
// as every search and every sort key needs them.
XrefTable::Keyed XrefTable::KeyOf(std::string_view t, std::uint32_t ref) {
  const std::size_t n = t.size();
  std::uint64_t v = 0;
  if (n >= 8) {
    std::memcpy(&v, t.data(), 8);
    v = BigEndian64(v);
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, t.data(), 4);
    std::memcpy(&b, t.data() + n - 4, 4);
    // For I1234 the two words are I123 and 1234. The second is shifted by 24 bits, so that its 123
    // falls on the same bytes of the first and its 4 becomes the fifth byte.
    v = (std::uint64_t{BigEndian32(a)} << 32) | (std::uint64_t{BigEndian32(b)} << (64 - 8 * n));
  } else {
    for (std::size_t i = 0; i < n; ++i)
      v |= std::uint64_t{static_cast<unsigned char>(t[i])} << (56 - 8 * i);
  }
  return {v, ref, static_cast<std::uint8_t>(std::min<std::size_t>(n, 255))};
}

bool XrefTable::Before(const Keyed& a, const Keyed& b) const {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  // Longer texts must be read, since I1234567 and I12345678 give the same number.
  if (a.size <= 8 && b.size <= 8) return a.size < b.size;
  return Less(TextOf(a.ref, 0), TextOf(b.ref, 0));
}

bool XrefTable::Is(std::size_t i, const Keyed& probe, std::string_view text) const {
  const Keyed& k = sorted_[i];
  if (k.prefix != probe.prefix || k.size != probe.size) return false;
  return k.size <= 8 || TextOf(k.ref, 0) == text;
}

// By the eight-byte numbers a byte at a time, from the last (a byte that every entry
// has alike is passed over), then each run of equal numbers by the rest of its texts.
void XrefTable::RadixSort() {
  const std::size_t n = sorted_.size();
  std::vector<Keyed> other(n);
  for (int shift = 0; shift < 64; shift += 8) {
    std::array<std::uint32_t, 257> start{};
    for (const Keyed& k : sorted_) ++start[((k.prefix >> shift) & 0xFF) + 1];
    if (n == 0 || start[((sorted_[0].prefix >> shift) & 0xFF) + 1] == n) continue;
    // Turns counts into first positions: for the bytes 1, 0, 1 the zero goes to place 0 and the
    // ones from place 1. Equal bytes keep their order, which preserves the work of the earlier
    // passes.
    for (std::size_t b = 0; b < 256; ++b) start[b + 1] += start[b];
    for (const Keyed& k : sorted_) other[start[(k.prefix >> shift) & 0xFF]++] = k;
    sorted_.swap(other);
  }
  auto before = [this](const Keyed& a, const Keyed& b) { return Before(a, b); };
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && sorted_[j].prefix == sorted_[i].prefix) ++j;
    if (j - i > 1)
      std::sort(sorted_.begin() + static_cast<std::ptrdiff_t>(i),
                sorted_.begin() + static_cast<std::ptrdiff_t>(j), before);
    i = j;
  }
}

// The references in storing order, keyed.
void XrefTable::Load() {
  sorted_.resize(refs_.size());
  for (std::size_t i = 0; i < refs_.size(); ++i) sorted_[i] = KeyOf(TextOf(refs_[i], 0), refs_[i]);
}

// The gap starts at the number of entries and shrinks by (gap * 5 - 1) div 11 before
// each pass, gaps below 5 being 1.
void XrefTable::ShellSort() {
  const long n = static_cast<long>(sorted_.size());
  long gap = n;
  do {
    // With 100 entries the gaps are 45, 20, 9 and 1. Other gaps could leave equal texts in another
    // order, and Find would then return a different record.
    gap = (gap * 5 - 1) / 11;
    if (gap < 5) gap = 1;
    for (long i = gap; i < n; ++i) {
      const Keyed moving = sorted_[static_cast<std::size_t>(i)];
      long j = i;
      while (j >= gap && Before(moving, sorted_[static_cast<std::size_t>(j - gap)])) {
        sorted_[static_cast<std::size_t>(j)] = sorted_[static_cast<std::size_t>(j - gap)];
        j -= gap;
      }
      sorted_[static_cast<std::size_t>(j)] = moving;
    }
  } while (gap > 1);
}

}  // namespace norv::gedcom_import
