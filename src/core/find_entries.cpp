#include "core/find_entries.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "core/dates.h"
#include "core/records.h"

namespace norv {

namespace {

constexpr std::size_t MaxKeyLength = 255;

std::uint32_t PrefixOf(std::string_view key) {
  std::uint32_t p = 0;
  for (std::size_t i = 0; i < 4; ++i)
    p = (p << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return p;
}

}  // namespace

int CompareKeyText(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  if (n != 0) {
    if (int c = std::memcmp(a.data(), b.data(), n)) return c;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

void FindEntryList::Clear(bool release) {
  count_ = 0;
  textUsed_ = 0;
  textBlock_ = 0;
  if (release) {
    entryBlocks_.clear();
    entryBlocks_.shrink_to_fit();
    textBlocks_.clear();
    textBlocks_.shrink_to_fit();
  }
}

std::string_view FindEntryList::KeyText(const FindEntry& e, int k) const {
  std::uint32_t at = e.Keys;
  std::size_t len = e.Length1;
  if (k >= 1) {
    at += e.Length1;
    len = e.Length2;
  }
  if (k >= 2) {
    at += e.Length2;
    len = e.Length3;
  }
  if (len == 0) return {};
  return std::string_view(textBlocks_[at / TextBlockBytes].get() + at % TextBlockBytes, len);
}

bool FindEntryList::Append(std::uint16_t number, std::uint8_t type, std::uint32_t prefix,
                           bool numeric, std::string_view key1, std::string_view key2,
                           std::string_view key3) {
  key1 = key1.substr(0, MaxKeyLength);
  key2 = key2.substr(0, MaxKeyLength);
  key3 = key3.substr(0, MaxKeyLength);
  if (count_ == UINT32_MAX) return false;
  // A new block of entries when the last one is full (or there is none yet).
  if (count_ / EntriesPerBlock >= entryBlocks_.size()) {
    EntryBlock block(new (std::nothrow) FindEntry[EntriesPerBlock]);
    if (!block) return false;
    entryBlocks_.push_back(std::move(block));
  }
  // The three texts lie together in one text block; one that does not fit starts the next.
  const std::size_t need = key1.size() + key2.size() + key3.size();
  if (need != 0) {
    if (textBlocks_.empty() || textUsed_ + need > TextBlockBytes) {
      if (!textBlocks_.empty()) ++textBlock_;
      textUsed_ = 0;
      if (textBlock_ >= textBlocks_.size()) {
        if (textBlock_ >= UINT32_MAX / TextBlockBytes) return false;
        TextBlock block(new (std::nothrow) char[TextBlockBytes]);
        if (!block) return false;
        textBlocks_.push_back(std::move(block));
      }
    }
  }
  FindEntry e;
  e.Keys = textBlock_ * TextBlockBytes + textUsed_;
  e.Prefix = numeric ? prefix : PrefixOf(key1);
  e.Number = number;
  e.Type = type;
  e.Length1 = static_cast<std::uint8_t>(key1.size());
  e.Length2 = static_cast<std::uint8_t>(key2.size());
  e.Length3 = static_cast<std::uint8_t>(key3.size());
  if (need != 0) {
    char* to = textBlocks_[textBlock_].get() + textUsed_;
    // An empty key may have no data at all, which memcpy must not be given.
    for (std::string_view key : {key1, key2, key3}) {
      if (!key.empty()) std::memcpy(to, key.data(), key.size());
      to += key.size();
    }
    textUsed_ += static_cast<std::uint32_t>(need);
  }
  ++count_;
  Slot(count_) = e;
  return true;
}

bool FindEntryList::Add(std::uint16_t number, std::uint8_t type, std::string_view key1,
                        std::string_view key2, std::string_view key3) {
  return Append(number, type, 0, false, key1, key2, key3);
}

bool FindEntryList::AddNumbered(std::uint16_t number, std::uint8_t type,
                                std::uint32_t numericKey1, std::string_view key2,
                                std::string_view key3) {
  return Append(number, type, numericKey1, true, {}, key2, key3);
}

int FindEntryList::Compare(const FindEntry& a, const FindEntry& b, int sortOrder) const {
  int c;
  if (sortOrder == soBirthday || a.Prefix != b.Prefix) {
    c = a.Prefix < b.Prefix ? -1 : (a.Prefix > b.Prefix ? 1 : 0);
  } else {
    c = CompareKeyText(KeyText(a, 0), KeyText(b, 0));
  }
  if (c == 0) c = CompareKeyText(KeyText(a, 1), KeyText(b, 1));
  if (c == 0) c = CompareKeyText(KeyText(a, 2), KeyText(b, 2));
  return c;
}

void FindEntryList::HeapSort(std::uint32_t lo, std::uint32_t hi, int sortOrder) {
  const std::uint32_t n = hi - lo + 1;
  auto at = [&](std::uint32_t i) -> FindEntry& { return Slot(lo + i); };
  auto sift = [&](std::uint32_t root, std::uint32_t size) {
    for (;;) {
      std::uint32_t child = 2 * root + 1;
      if (child >= size) return;
      if (child + 1 < size && Compare(at(child), at(child + 1), sortOrder) < 0) ++child;
      if (Compare(at(root), at(child), sortOrder) >= 0) return;
      std::swap(at(root), at(child));
      root = child;
    }
  };
  for (std::uint32_t i = n / 2; i-- > 0;) sift(i, n);
  for (std::uint32_t end = n; end-- > 1;) {
    std::swap(at(0), at(end));
    sift(0, end);
  }
}

// The quicksort of the list: a stack of ranges, the smaller part always first, the
// pivot the middle entry. Ranges that keep splitting badly (a pattern the middle pivot
// is poor on) are finished by a heap sort, so no input makes it quadratic.
void FindEntryList::Sort(std::uint32_t count, int sortOrder) {
  count = std::min(count, count_);
  if (count < 2) return;
  struct Range {
    std::uint32_t lo, hi;
    int budget;  // bad splits still allowed on the way to this range
  };
  int depth = 0;
  for (std::uint32_t n = count; n > 1; n >>= 1) ++depth;
  std::vector<Range> stack;
  stack.reserve(64);
  stack.push_back({1, count, 2 * depth});
  while (!stack.empty()) {
    auto [lo, hi, budget] = stack.back();
    stack.pop_back();
    while (lo < hi) {
      if (budget <= 0) {
        HeapSort(lo, hi, sortOrder);
        break;
      }
      std::uint32_t i = lo, j = hi;
      const FindEntry pivot = Slot(lo + (hi - lo) / 2);
      do {
        while (Compare(Slot(i), pivot, sortOrder) < 0) ++i;
        while (Compare(pivot, Slot(j), sortOrder) < 0) --j;
        if (i <= j) {
          Swap(i, j);
          ++i;
          --j;
        }
      } while (i <= j);
      // Positions start at 1, so j can end at lo - 1 (an empty left part) without wrapping.
      const std::uint64_t left = j >= lo ? std::uint64_t(j) - lo + 1 : 0;
      const std::uint64_t right = i <= hi ? std::uint64_t(hi) - i + 1 : 0;
      // A split that leaves the smaller part under an eighth of the range counts as bad.
      const std::uint64_t size = std::uint64_t(hi) - lo + 1;
      if (std::min(left, right) < size / 8) --budget;
      if (left < right) {
        if (i < hi) stack.push_back({i, hi, budget});
        if (left == 0) break;
        hi = j;
      } else {
        if (left > 0 && lo < j) stack.push_back({lo, j, budget});
        lo = i;
      }
    }
  }
}

std::size_t FindEntryList::MemoryBytes() const {
  return entryBlocks_.size() * EntriesPerBlock * sizeof(FindEntry) +
         textBlocks_.size() * TextBlockBytes;
}

// ---------------------------------------------------------------------------------
// Keys

namespace {

// The fields of a packed person record that the keys need, read in place.
struct KeyFields {
  std::string_view last, first, birth, death;
};

KeyFields ReadKeyFields(const std::uint8_t* rec, const Options& options) {
  std::array<std::string_view, pfDateOfChristening + 1> f{};
  if (rec) {
    const std::size_t size = GetWord(rec, person_offset::TotalLength);
    if (size >= PersonHeaderSize)
      DecodePackedStrings(rec, size, PersonHeaderSize, rec[person_offset::StringCount],
                          pfDateOfChristening, 0,
                          [&](int i, std::string_view t) { f[static_cast<std::size_t>(i)] = t; });
  }
  KeyFields k{f[pfLastName], f[pfFirstName], f[pfDateOfBirth], f[pfDateOfDeath]};
  if (options.ShowBapforBirth) {
    if (k.birth.empty()) k.birth = f[pfDateOfChristening];
    if (k.death.empty()) k.death = f[pfDateOfBurial];
  }
  return k;
}

}  // namespace

bool SetKeysAndAdd(FindEntryList& list, int sortOrder, const Options& options,
                   const CurrentFindEntry& e, const std::uint8_t* personRecord) {
  if (sortOrder < soFamilyName || sortOrder > soFamilyNameThenPlace)
    return list.Add(e.Number, e.Type, e.Key1, e.Key2, e.Key3);
  const KeyFields k = ReadKeyFields(personRecord, options);
  const std::string_view date = e.EventDate, place = e.PlaceOrSource;
  switch (sortOrder) {
    case soFamilyName: return list.Add(e.Number, e.Type, k.last, k.first, k.birth);
    case soFirstName: return list.Add(e.Number, e.Type, k.first, k.last, k.birth);
    case soDateOfBirth: return list.Add(e.Number, e.Type, k.birth, k.last, k.first);
    case soBirthday:
      return list.AddNumbered(e.Number, e.Type, static_cast<std::uint32_t>(BirthdayKey(k.birth)),
                              k.last, k.first);
    case soDateOfDeath: return list.Add(e.Number, e.Type, k.death, k.last, k.first);
    case soDateOfMarriage: return list.Add(e.Number, e.Type, date, k.last, k.first);
    case soLastNameOnly: return list.Add(e.Number, e.Type, k.last, {}, {});
    case soPlaceThenDate: return list.Add(e.Number, e.Type, place, date, k.last);
    case soDateThenPlace: return list.Add(e.Number, e.Type, date, place, k.last);
    case soPlaceThenFamilyName: return list.Add(e.Number, e.Type, place, k.last, date);
    default: return list.Add(e.Number, e.Type, k.last, place, date);
  }
}

}  // namespace norv
