#include "core/find_entries.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "core/dates.h"
#include "core/extras.h"
#include "core/records.h"
#include "core/unicode.h"

namespace norv {

namespace {

constexpr std::size_t MaxKeyLength = 255;

// At most 255 bytes, cut before a character that does not fit whole.
std::string_view CutKey(std::string_view key) {
  if (key.size() <= MaxKeyLength) return key;
  std::size_t n = MaxKeyLength;
  while (n > 0 && (static_cast<unsigned char>(key[n]) & 0xC0) == 0x80) --n;
  return key.substr(0, n);
}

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

int CollateKeyText(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  if (int c = CompareKeyText(CollationKey(a), CollationKey(b))) return c;
  return CompareKeyText(a, b);
}

bool IsCollatedKey(int sortOrder, int k) {
  switch (sortOrder) {
    case soFamilyName:
    case soFirstName:
    case soPlaceThenFamilyName:
    case soFamilyNameThenPlace: return k <= 1;
    case soDateOfBirth:
    case soBirthday:
    case soDateOfDeath:
    case soDateOfMarriage:
    case soDateThenPlace: return k >= 1;
    case soLastNameOnly: return k == 0;
    case soPlaceThenDate: return k != 1;
    default: return false;
  }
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
  key1 = CutKey(key1);
  key2 = CutKey(key2);
  key3 = CutKey(key3);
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
  auto compare = [&](int k) {
    return IsCollatedKey(sortOrder, k) ? CollateKeyText(KeyText(a, k), KeyText(b, k))
                                       : CompareKeyText(KeyText(a, k), KeyText(b, k));
  };
  int c;
  if (sortOrder == soBirthday || (a.Prefix != b.Prefix && !IsCollatedKey(sortOrder, 0))) {
    c = a.Prefix < b.Prefix ? -1 : (a.Prefix > b.Prefix ? 1 : 0);
  } else {
    c = compare(0);
  }
  if (c == 0) c = compare(1);
  if (c == 0) c = compare(2);
  return c;
}

namespace {

// The first eight bytes of a text, big-endian, zeros after its end.
std::uint64_t Head(std::string_view t) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < 8; ++i) v = (v << 8) | (i < t.size() ? static_cast<unsigned char>(t[i]) : 0u);
  return v;
}

// Numbers for texts: equal texts get the same number, and the numbers follow the text
// order, so that comparing numbers is comparing texts.
class TextRanks {
  struct Distinct {
    std::uint64_t head = 0;    // eight bytes from the offset being sorted on
    std::uint32_t length = 0;  // what is left from there, 9 for more than eight
    std::uint32_t id = 0;
  };

 public:
  // The table starts small and doubles as texts come: keys with few distinct texts
  // (places, family names) then stay in the cache.
  explicit TextRanks(std::size_t expected) {
    std::size_t capacity = 1024;
    while (capacity < 2 * std::min<std::size_t>(expected, 4096)) capacity <<= 1;
    slots_.assign(capacity, 0);
    mask_ = capacity - 1;
  }

  // The text's number in order of first sight (ranks come with Finish).
  std::uint32_t Id(std::string_view t) {
    const std::uint64_t h = Hash(t);
    // A slot keeps the upper half of its text's hash beside the id, so that the texts of
    // other hashes are never read.
    const std::uint64_t tag = h & 0xFFFFFFFF00000000ull;
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const std::uint64_t slot = slots_[i];
      if (slot == 0) {
        texts_.push_back(t);
        slots_[i] = tag | texts_.size();
        if (2 * texts_.size() > slots_.size()) Grow();
        return static_cast<std::uint32_t>(texts_.size() - 1);
      }
      const auto id = static_cast<std::uint32_t>(slot) - 1;
      if ((slot & 0xFFFFFFFF00000000ull) == tag && texts_[id] == t) return id;
    }
  }

  // rank[id]: the position of the text among the distinct texts in key order. They are
  // sorted eight bytes at a time: by their first eight bytes and length, then each run
  // of longer texts that begin alike by their next eight, and so on.
  std::vector<std::uint32_t> Finish(bool collate) const {
    if (collate) return FinishCollated();
    std::vector<Distinct> d(texts_.size());
    for (std::uint32_t i = 0; i < d.size(); ++i) d[i].id = i;
    SortFrom(d.data(), d.data() + d.size(), 0);
    std::vector<std::uint32_t> rank(d.size());
    for (std::uint32_t pos = 0; pos < d.size(); ++pos) rank[d[pos].id] = pos;
    return rank;
  }

  std::size_t DistinctCount() const { return texts_.size(); }

 private:
  // The distinct texts in the order of the collation, each key made once.
  std::vector<std::uint32_t> FinishCollated() const {
    std::vector<std::pair<std::string, std::uint32_t>> keyed(texts_.size());
    for (std::uint32_t i = 0; i < keyed.size(); ++i) keyed[i] = {CollationKey(texts_[i]), i};
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
      if (int c = CompareKeyText(a.first, b.first)) return c < 0;
      return CompareKeyText(texts_[a.second], texts_[b.second]) < 0;
    });
    std::vector<std::uint32_t> rank(keyed.size());
    for (std::uint32_t pos = 0; pos < keyed.size(); ++pos) rank[keyed[pos].second] = pos;
    return rank;
  }

  static std::uint64_t Hash(std::string_view t) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ t.size();
    std::size_t i = 0;
    for (; i + 8 <= t.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, t.data() + i, 8);
      h = (h ^ w) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 29;
    }
    std::uint64_t w = 0;
    if (i < t.size()) std::memcpy(&w, t.data() + i, t.size() - i);  // an empty text may have no data
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 32);
  }

  // Sorts distinct texts that agree on their first `offset` bytes.
  void SortFrom(Distinct* first, Distinct* last, std::size_t offset) const {
    for (Distinct* p = first; p != last; ++p) {
      const std::string_view t = texts_[p->id];
      const std::string_view rest = t.size() > offset ? t.substr(offset) : std::string_view{};
      p->head = Head(rest);
      p->length = static_cast<std::uint32_t>(std::min<std::size_t>(rest.size(), 9));
    }
    std::sort(first, last, [](const Distinct& a, const Distinct& b) {
      return a.head != b.head ? a.head < b.head : a.length < b.length;
    });
    // Texts are distinct, so only runs of longer texts can agree here.
    for (Distinct* run = first; run != last;) {
      Distinct* end = run + 1;
      while (end != last && end->head == run->head && end->length == run->length) ++end;
      if (end - run > 1) SortFrom(run, end, offset + 8);
      run = end;
    }
  }

  void Grow() {
    slots_.assign(2 * slots_.size(), 0);
    mask_ = slots_.size() - 1;
    for (std::size_t id = 0; id < texts_.size(); ++id) {
      const std::uint64_t h = Hash(texts_[id]);
      std::size_t i = h & mask_;
      while (slots_[i] != 0) i = (i + 1) & mask_;
      slots_[i] = (h & 0xFFFFFFFF00000000ull) | (id + 1);
    }
  }

  std::vector<std::uint64_t> slots_;  // hash tag and id + 1, 0 for an empty slot
  std::vector<std::string_view> texts_;
  std::size_t mask_ = 0;
};

__extension__ typedef unsigned __int128 Key128;

// What the sort moves around: the entry's keys packed into one number that orders as
// the keys do, and the entry's position.
template <class Key>
struct Packed {
  Key Value;
  std::uint32_t Index;
  bool operator<(const Packed& b) const { return Value < b.Value; }
};

template <class T>
void HeapSort(std::vector<T>& v, std::uint32_t lo, std::uint32_t hi) {
  T* base = v.data() + (lo - 1);
  const std::uint32_t n = hi - lo + 1;
  auto sift = [&](std::uint32_t root, std::uint32_t size) {
    for (;;) {
      std::uint32_t child = 2 * root + 1;
      if (child >= size) return;
      if (child + 1 < size && base[child] < base[child + 1]) ++child;
      if (!(base[root] < base[child])) return;
      std::swap(base[root], base[child]);
      root = child;
    }
  };
  for (std::uint32_t i = n / 2; i-- > 0;) sift(i, n);
  for (std::uint32_t end = n; end-- > 1;) {
    std::swap(base[0], base[end]);
    sift(0, end);
  }
}

// The quicksort of the list over positions 1..count: a stack of ranges, the smaller part
// always first, the pivot the middle entry. Ranges that keep splitting badly (a pattern
// the middle pivot is poor on) are finished by a heap sort, so no input makes it
// quadratic.
template <class T>
void QuickSort(std::vector<T>& v) {
  const auto count = static_cast<std::uint32_t>(v.size());
  auto at = [&](std::uint32_t i) -> T& { return v[i - 1]; };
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
        HeapSort(v, lo, hi);
        break;
      }
      std::uint32_t i = lo, j = hi;
      const T pivot = at(lo + (hi - lo) / 2);
      do {
        while (at(i) < pivot) ++i;
        while (pivot < at(j)) --j;
        if (i <= j) {
          std::swap(at(i), at(j));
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

int BitsFor(std::uint64_t maxValue) {
  int bits = 0;
  while (maxValue >> bits) ++bits;
  return bits;
}

}  // namespace

void FindEntryList::Permute(const std::vector<std::uint32_t>& order) {
  // Copied into fresh blocks in the new order: the reads go anywhere, but none waits for
  // another, and the writes are in order.
  const auto n = static_cast<std::uint32_t>(order.size());
  std::vector<EntryBlock> sorted;
  sorted.reserve(entryBlocks_.size());
  for (std::size_t b = 0; b < entryBlocks_.size(); ++b) {
    EntryBlock block(new (std::nothrow) FindEntry[EntriesPerBlock]);
    if (!block) {
      // No room for the copy: the entries go into place cycle by cycle instead.
      PermuteInPlace(order);
      return;
    }
    sorted.push_back(std::move(block));
  }
  for (std::uint32_t k = 0; k < n; ++k)
    sorted[k / EntriesPerBlock][k % EntriesPerBlock] = Slot(order[k] + 1);
  for (std::uint32_t k = n; k < count_; ++k) sorted[k / EntriesPerBlock][k % EntriesPerBlock] = Slot(k + 1);
  entryBlocks_.swap(sorted);
}

void FindEntryList::PermuteInPlace(const std::vector<std::uint32_t>& order) {
  const auto n = static_cast<std::uint32_t>(order.size());
  std::vector<bool> done(n, false);
  // Each cycle of the permutation is walked once, with one entry held aside.
  for (std::uint32_t k = 0; k < n; ++k) {
    if (done[k]) continue;
    const FindEntry held = Slot(k + 1);
    std::uint32_t j = k;
    for (;;) {
      const std::uint32_t from = order[j];
      done[j] = true;
      if (from == k) {
        Slot(j + 1) = held;
        break;
      }
      Slot(j + 1) = Slot(from + 1);
      j = from;
    }
  }
}

// The comparisons of the sort are made on one number per entry that orders as its keys
// do. Each key becomes a field of that number: a key of short texts (dates, short names)
// its bytes, each position coded densely by the byte values that occur there; any other
// key the text's rank among the distinct texts of the key; the birthday order's key1 is
// a number already. The quicksort thus takes the same steps, and leaves equal entries in
// the same order, as it would comparing the texts, without reading a text.
void FindEntryList::Sort(std::uint32_t count, int sortOrder) {
  count = std::min(count, count_);
  if (count < 2) return;
  constexpr std::size_t MaxSpelled = 16;
  struct KeyField {
    bool spelled = false;             // coded byte by byte
    int bits = 0;
    std::vector<std::uint32_t> rank;  // by entry, when not spelled
    std::size_t length = 0;           // bytes of a spelled key (shorter texts padded with 0)
    std::array<std::array<std::uint8_t, 256>, MaxSpelled> code{};
    std::array<int, MaxSpelled> codeBits{};
  };
  KeyField keys[3];
  // Ranks the key; with a limit, gives up (false, nothing changed) once more texts than
  // that are distinct.
  auto rankAll = [&](int k, std::size_t limit, bool collate) {
    KeyField& f = keys[k];
    std::vector<std::uint32_t> rank(count);
    TextRanks ranks(std::min<std::size_t>(count, limit + 1));
    std::string_view last;
    for (std::uint32_t n = 1; n <= count; ++n) {
      // The events of one person follow each other and share the family name.
      const std::string_view t = KeyText(Slot(n), k);
      if (n > 1 && t == last) {
        rank[n - 1] = rank[n - 2];
        continue;
      }
      last = t;
      rank[n - 1] = ranks.Id(t);
      if (ranks.DistinctCount() > limit) return false;
    }
    const std::vector<std::uint32_t> byId = ranks.Finish(collate);
    for (auto& id : rank) id = byId[id];
    f.rank.swap(rank);
    f.spelled = false;
    f.bits = BitsFor(ranks.DistinctCount() - 1);
    return true;
  };
  for (int k = 0; k < 3; ++k) {
    KeyField& f = keys[k];
    if (k == 0 && sortOrder == soBirthday) {
      f.rank.resize(count);
      std::uint32_t most = 0;
      for (std::uint32_t n = 1; n <= count; ++n) most = std::max(most, f.rank[n - 1] = Slot(n).Prefix);
      f.bits = BitsFor(most);
      continue;
    }
    // Names, places and sources go by the collation, which no byte code follows.
    if (IsCollatedKey(sortOrder, k)) {
      rankAll(k, count, true);
      continue;
    }
    // Zero-padded bytes cannot tell a text that ends in a zero byte from a shorter one:
    // such a key is ranked.
    // One pass notes the byte values at each position (a position past a text's end
    // holds 0) and stops at the first text too long to spell.
    std::size_t longest = 0;
    bool zeroEnd = false;
    std::array<std::array<bool, 256>, MaxSpelled> used{};
    for (std::uint32_t n = 1; n <= count && longest <= MaxSpelled && !zeroEnd; ++n) {
      const std::string_view t = KeyText(Slot(n), k);
      if (t.size() > longest) {
        // Every earlier text is shorter than the new positions.
        for (std::size_t b = longest; b < std::min(t.size(), MaxSpelled); ++b) used[b][0] = n > 1;
        longest = t.size();
      }
      zeroEnd = !t.empty() && t.back() == '\0';
      for (std::size_t b = 0; b < std::min(longest, MaxSpelled); ++b)
        used[b][b < t.size() ? static_cast<unsigned char>(t[b]) : 0u] = true;
    }
    if (longest > MaxSpelled || zeroEnd) {
      rankAll(k, count, false);
      continue;
    }
    f.spelled = true;
    f.length = longest;
    for (std::size_t b = 0; b < longest; ++b) {
      unsigned next = 0;
      for (unsigned v = 0; v < 256; ++v)
        if (used[b][v]) f.code[b][v] = static_cast<std::uint8_t>(next++);
      f.codeBits[b] = BitsFor(next - 1);
      f.bits += f.codeBits[b];
    }
  }
  // Too wide for one 64-bit number: a spelled key with few distinct texts (family
  // names) is narrower as ranks; past 128 bits every key is ranked.
  auto width = [&] { return keys[0].bits + keys[1].bits + keys[2].bits; };
  std::array<int, 3> widest = {0, 1, 2};
  std::sort(widest.begin(), widest.end(), [&](int a, int b) { return keys[a].bits > keys[b].bits; });
  for (int k : widest)
    if (width() > 64 && keys[k].spelled)
      rankAll(k, std::min<std::size_t>(count / 8, (std::size_t{1} << std::min(keys[k].bits, 31)) - 1),
              false);
  for (int k = 0; k < 3 && width() > 128; ++k)
    if (keys[k].spelled) rankAll(k, count, false);
  auto field = [&](Key128 v, int k, std::uint32_t i) -> Key128 {
    const KeyField& f = keys[k];
    if (!f.spelled) return (v << f.bits) | f.rank[i];
    const std::string_view t = KeyText(Slot(i + 1), k);
    for (std::size_t b = 0; b < f.length; ++b)
      v = (v << f.codeBits[b]) | f.code[b][b < t.size() ? static_cast<unsigned char>(t[b]) : 0u];
    return v;
  };
  auto packed = [&](std::uint32_t i) { return field(field(field(0, 0, i), 1, i), 2, i); };
  std::vector<std::uint32_t> order(count);
  if (width() <= 64) {
    std::vector<Packed<std::uint64_t>> v(count);
    for (std::uint32_t i = 0; i < count; ++i) v[i] = {static_cast<std::uint64_t>(packed(i)), i};
    for (auto& f : keys) std::vector<std::uint32_t>().swap(f.rank);
    QuickSort(v);
    for (std::uint32_t i = 0; i < count; ++i) order[i] = v[i].Index;
  } else {
    std::vector<Packed<Key128>> v(count);
    for (std::uint32_t i = 0; i < count; ++i) v[i] = {packed(i), i};
    for (auto& f : keys) std::vector<std::uint32_t>().swap(f.rank);
    QuickSort(v);
    for (std::uint32_t i = 0; i < count; ++i) order[i] = v[i].Index;
  }
  Permute(order);
}

std::size_t FindEntryList::MemoryBytes() const {
  return entryBlocks_.size() * EntriesPerBlock * sizeof(FindEntry) +
         textBlocks_.size() * TextBlockBytes;
}

// ---------------------------------------------------------------------------------
// Keys

PersonKeys KeysOfRecord(const std::uint8_t* rec, const RecordExtras* extras,
                        const Options& options, PersonKeyRoom& room) {
  std::array<std::string_view, pfDateOfChristening + 1> f{};
  if (rec) {
    const std::size_t size = GetWord(rec, person_offset::TotalLength);
    if (size >= PersonHeaderSize)
      DecodePackedStrings(rec, size, PersonHeaderSize, rec[person_offset::StringCount],
                          pfDateOfChristening, 0,
                          [&](int i, std::string_view t) { f[static_cast<std::size_t>(i)] = t; });
  }
  PersonKeys k{FieldText(f[pfLastName], extras, pfLastName, room.LastName),
               FieldText(f[pfFirstName], extras, pfFirstName, room.FirstName), f[pfDateOfBirth],
               f[pfDateOfDeath]};
  if (options.ShowBapforBirth) {
    if (k.BirthDate.empty()) k.BirthDate = f[pfDateOfChristening];
    if (k.DeathDate.empty()) k.DeathDate = f[pfDateOfBurial];
  }
  return k;
}

bool SetKeysAndAdd(FindEntryList& list, int sortOrder, const CurrentFindEntry& e,
                   const PersonKeys& k) {
  const std::string_view date = e.EventDate, place = e.PlaceOrSource;
  switch (sortOrder) {
    case soFamilyName: return list.Add(e.Number, e.Type, k.LastName, k.FirstName, k.BirthDate);
    case soFirstName: return list.Add(e.Number, e.Type, k.FirstName, k.LastName, k.BirthDate);
    case soDateOfBirth: return list.Add(e.Number, e.Type, k.BirthDate, k.LastName, k.FirstName);
    case soBirthday:
      return list.AddNumbered(e.Number, e.Type, static_cast<std::uint32_t>(BirthdayKey(k.BirthDate)),
                              k.LastName, k.FirstName);
    case soDateOfDeath: return list.Add(e.Number, e.Type, k.DeathDate, k.LastName, k.FirstName);
    case soDateOfMarriage: return list.Add(e.Number, e.Type, date, k.LastName, k.FirstName);
    case soLastNameOnly: return list.Add(e.Number, e.Type, k.LastName, {}, {});
    case soPlaceThenDate: return list.Add(e.Number, e.Type, place, date, k.LastName);
    case soDateThenPlace: return list.Add(e.Number, e.Type, date, place, k.LastName);
    case soPlaceThenFamilyName: return list.Add(e.Number, e.Type, place, k.LastName, date);
    case soFamilyNameThenPlace: return list.Add(e.Number, e.Type, k.LastName, place, date);
    default: return list.Add(e.Number, e.Type, e.Key1, e.Key2, e.Key3);
  }
}

bool SetKeysAndAdd(FindEntryList& list, int sortOrder, const Options& options,
                   const CurrentFindEntry& e, const std::uint8_t* personRecord,
                   const RecordExtras* extras) {
  if (sortOrder < soFamilyName || sortOrder > soFamilyNameThenPlace)
    return list.Add(e.Number, e.Type, e.Key1, e.Key2, e.Key3);
  PersonKeyRoom room;
  return SetKeysAndAdd(list, sortOrder, e, KeysOfRecord(personRecord, extras, options, room));
}

}  // namespace norv
