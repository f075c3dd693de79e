#include "gedcom/import.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <new>
#include <ostream>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "core/codepage.h"
#include "core/dates.h"
#include "core/text.h"
#include "gedcom/gedcom_date.h"
#include "gedcom/gedcom_lines.h"
#include "platform/paths.h"
#include "storage/genfile.h"

namespace norv {

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------
// Cross-reference tables

constexpr std::size_t XrefBlockSize = 8176;
constexpr std::size_t XrefBlockFill = 8172;
constexpr std::size_t XrefRefsPerBlock = 8192;
// FAMS or CHIL pointers kept per record: with 20 characters each an entry still fits a
// block.
constexpr std::size_t MaxListed = 255;
constexpr unsigned XrefOffsetBits = 13;

// The entries of the stored records, packed one after the other (number, then each text
// as a length byte and its characters) in blocks of 8176 bytes, with a table of 32-bit
// references (block, offset) to them that is sorted by the record's own text.
// Byte order, a prefix first; inline, as the texts are short and compared often.
bool Less(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  return a.size() < b.size();
}

class XrefTable {
 public:
  explicit XrefTable(int texts) : texts_(texts) {}

  // False when the memory for the entry cannot be had. Each text but the own one comes with
  // the number of the line that gave it. list holds further texts already packed (a length
  // byte, the characters and the four bytes of the line each), count of them.
  bool Add(std::uint16_t number, std::string_view own, std::string_view a, std::uint32_t aLine,
           std::string_view b, std::uint32_t bLine, std::string_view list, std::size_t count) {
    const std::array<std::string_view, 3> parts = {own, a, b};
    const std::array<std::uint32_t, 3> lines = {0, aLine, bLine};
    std::size_t size = 2 + 1 + list.size();
    for (int i = 0; i < texts_; ++i) size += 1 + parts[static_cast<std::size_t>(i)].size() + (i > 0 ? 4 : 0);
    try {
      if (blocks_.empty() || used_ + size > XrefBlockFill) {
        blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(XrefBlockSize));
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
      std::memcpy(p, t.data(), t.size());
      p += t.size();
      if (i > 0) {
        std::memcpy(p, &lines[static_cast<std::size_t>(i)], 4);
        p += 4;
      }
    }
    *p++ = static_cast<std::uint8_t>(count);
    std::memcpy(p, list.data(), list.size());
    used_ += size;
    return true;
  }

  std::size_t size() const { return refs_.size(); }
  std::size_t MaxNumber() const { return maxNumber_; }
  std::uint16_t Number(std::size_t i) const { return GetWord(Entry(refs_[i]), 0); }
  std::string_view Text(std::size_t i, int k) const { return TextOf(refs_[i], k); }
  // The line that gave text k (1 or 2) of entry i.
  std::uint32_t LineOf(std::size_t i, int k) const {
    const std::string_view t = TextOf(refs_[i], k);
    std::uint32_t line;
    std::memcpy(&line, t.data() + t.size(), 4);
    return line;
  }
  bool HasListed(std::size_t i) const { return *ListOf(i) != 0; }
  // The further texts of entry i with their lines, in the order they were read.
  template <class Visit>
  void ForEachListed(std::size_t i, Visit visit) const {
    const std::uint8_t* p = ListOf(i);
    for (unsigned n = *p++; n > 0; --n, p += 1 + *p + 4) {
      std::uint32_t line;
      std::memcpy(&line, p + 1 + *p, 4);
      visit(std::string_view(reinterpret_cast<const char*>(p + 1), *p), line);
    }
  }

  // Sorted by the own text, compared byte by byte. Each reference carries the first eight
  // bytes of its text as a number, which orders nearly all of them by itself.
  // Distinct texts have one order however they are sorted; only where a text occurs twice
  // does the order of the shell sort that the import has always used decide which entry a
  // pointer finds, so then that sort is run.
  void Sort() {
    Load();
    RadixSort();
    for (std::size_t i = 1; i < sorted_.size(); ++i) {
      if (Before(sorted_[i - 1], sorted_[i])) continue;
      Load();
      ShellSort();
      break;
    }
    for (std::size_t i = 0; i < sorted_.size(); ++i) refs_[i] = sorted_[i].ref;
  }

  // Index of the first entry whose own text equals text, or -1 (after Sort).
  long Find(std::string_view text) const {
    const Keyed probe = KeyOf(text, 0);
    auto it = std::partition_point(sorted_.begin(), sorted_.end(), [&](const Keyed& k) {
      if (k.prefix != probe.prefix) return k.prefix < probe.prefix;
      if (k.size <= 8 && probe.size <= 8) return k.size < probe.size;
      return Less(TextOf(k.ref, 0), text);
    });
    if (it == sorted_.end()) return -1;
    const auto i = static_cast<std::size_t>(it - sorted_.begin());
    return Is(i, probe, text) ? static_cast<long>(i) : -1;
  }
  // Whether Find (text) gives entry i: its text is text and no entry before it has it.
  bool Finds(std::size_t i, std::string_view text) const {
    return Is(i, KeyOf(text, 0), text) && (i == 0 || Before(sorted_[i - 1], sorted_[i]));
  }

  std::size_t StorageBlocks() const { return blocks_.size(); }
  std::size_t ReferenceBlocks() const {
    return (refs_.size() + XrefRefsPerBlock - 1) / XrefRefsPerBlock;
  }
  void Release() {
    blocks_.clear();
    refs_.clear();
    refs_.shrink_to_fit();
    sorted_.clear();
    sorted_.shrink_to_fit();
    used_ = 0;
  }

 private:
  // A reference with the first eight bytes of its text as a big-endian number (zeros
  // after a shorter text) and the text's length: texts of up to eight bytes are ordered and
  // told apart without reading them.
  struct Keyed {
    std::uint64_t prefix;
    std::uint32_t ref;
    std::uint8_t size;  // 255 for any longer text
  };
  // The bytes are loaded a word at a time (two overlapping ones for four to seven bytes),
  // as every search and every sort key needs them.
  static Keyed KeyOf(std::string_view t, std::uint32_t ref) {
    const std::size_t n = t.size();
    std::uint64_t v = 0;
    if (n >= 8) {
      std::memcpy(&v, t.data(), 8);
      v = BigEndian64(v);
    } else if (n >= 4) {
      std::uint32_t a, b;
      std::memcpy(&a, t.data(), 4);
      std::memcpy(&b, t.data() + n - 4, 4);
      v = (std::uint64_t{BigEndian32(a)} << 32) | (std::uint64_t{BigEndian32(b)} << (64 - 8 * n));
    } else {
      for (std::size_t i = 0; i < n; ++i)
        v |= std::uint64_t{static_cast<unsigned char>(t[i])} << (56 - 8 * i);
    }
    return {v, ref, static_cast<std::uint8_t>(std::min<std::size_t>(n, 255))};
  }
  static std::uint64_t BigEndian64(std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(v);
    return v;
  }
  static std::uint32_t BigEndian32(std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap32(v);
    return v;
  }
  bool Before(const Keyed& a, const Keyed& b) const {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.size <= 8 && b.size <= 8) return a.size < b.size;
    return Less(TextOf(a.ref, 0), TextOf(b.ref, 0));
  }
  bool Is(std::size_t i, const Keyed& probe, std::string_view text) const {
    const Keyed& k = sorted_[i];
    if (k.prefix != probe.prefix || k.size != probe.size) return false;
    return k.size <= 8 || TextOf(k.ref, 0) == text;
  }
  // By the eight-byte numbers a byte at a time, from the last (a byte that every entry
  // has alike is passed over), then each run of equal numbers by the rest of its texts.
  void RadixSort() {
    const std::size_t n = sorted_.size();
    std::vector<Keyed> other(n);
    for (int shift = 0; shift < 64; shift += 8) {
      std::array<std::uint32_t, 257> start{};
      for (const Keyed& k : sorted_) ++start[((k.prefix >> shift) & 0xFF) + 1];
      if (n == 0 || start[((sorted_[0].prefix >> shift) & 0xFF) + 1] == n) continue;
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
  void Load() {
    sorted_.resize(refs_.size());
    for (std::size_t i = 0; i < refs_.size(); ++i) sorted_[i] = KeyOf(TextOf(refs_[i], 0), refs_[i]);
  }
  // The gap starts at the number of entries and shrinks by (gap * 5 - 1) div 11 before
  // each pass, gaps below 5 being 1.
  void ShellSort() {
    const long n = static_cast<long>(sorted_.size());
    long gap = n;
    do {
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

  const std::uint8_t* Entry(std::uint32_t ref) const {
    return blocks_[ref >> XrefOffsetBits].get() + (ref & ((1u << XrefOffsetBits) - 1));
  }
  std::string_view TextOf(std::uint32_t ref, int k) const {
    const std::uint8_t* p = Entry(ref) + 2;
    for (int i = 0; i < k; ++i) p += 1 + *p + (i > 0 ? 4 : 0);
    return {reinterpret_cast<const char*>(p + 1), *p};
  }
  const std::uint8_t* ListOf(std::size_t i) const {
    const std::uint8_t* p = Entry(refs_[i]) + 2;
    for (int k = 0; k < texts_; ++k) p += 1 + *p + (k > 0 ? 4 : 0);
    return p;
  }

  int texts_;
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::size_t used_ = 0;
  std::vector<std::uint32_t> refs_;
  std::vector<Keyed> sorted_;
  std::size_t maxNumber_ = 0;
};

// ---------------------------------------------------------------------------------
// Field numbers as the import addresses them: persons 1 to 33 and 34 for the notes,
// relationships 41 to 52 and 53 for the notes.

constexpr int RelBase = 40;
constexpr int PersonNotesField = 34;
constexpr int RelNotesField = 53;

struct EventFields {
  int event, place, source;
  const char* name;  // for the notes that keep a date the stored form cannot hold
};
// The events that a level-1 line opens, with the fields their PLAC and SOUR lines fill.
constexpr std::array<EventFields, 10> Events = {{
    {pfDateOfBirth, pfPlaceOfBirth, pfSourceOfBirth, "Birth"},
    {pfDateOfDeath, pfPlaceOfDeath, pfSourceOfDeath, "Death"},
    {pfDateOfBurial, pfPlaceOfBurial, pfSourceOfBurial, "Burial"},
    {pfDateOfChristening, pfPlaceOfChristening, pfSourceOfChristening, "Christening"},
    {pfDateOfLdsBaptism, pfPlaceOfLdsBaptism, pfSourceOfLdsBaptism, "LDS baptism"},
    {pfDateOfEndowment, pfPlaceOfEndowment, pfSourceOfEndowment, "Endowment"},
    {pfDateSealToParents, pfPlaceSealToParents, pfSourceSealToParents, "Sealing to parents"},
    {RelBase + rfDateOfRel, RelBase + rfPlaceOfRel, RelBase + rfSourceOfRel, "Marriage"},
    {RelBase + rfDateOfDivorce, RelBase + rfPlaceOfDivorce, RelBase + rfSourceOfDivorce, "Divorce"},
    {RelBase + rfDateSealToSpouse, RelBase + rfPlaceSealToSpouse, RelBase + rfSourceSealToSpouse,
     "Sealing to spouse"},
}};

// The event that a field opens, by field number (0 to the relationship's notes).
constexpr std::array<const EventFields*, RelNotesField + 1> EventByField = [] {
  std::array<const EventFields*, RelNotesField + 1> t{};
  for (const auto& e : Events) t[static_cast<std::size_t>(e.event)] = &e;
  return t;
}();

const EventFields* EventOf(int field) {
  return field >= 0 && field <= RelNotesField ? EventByField[static_cast<std::size_t>(field)]
                                              : nullptr;
}

// The first n characters of t (all of a shorter one), and t from position n on (empty past
// its end): the pieces of every line are cut with these, as substr is not inlined (it may
// throw), which keeps each view in memory and costs a call.
[[gnu::always_inline]] inline std::string_view Head(std::string_view t, std::size_t n) {
  return {t.data(), n < t.size() ? n : t.size()};
}
[[gnu::always_inline]] inline std::string_view From(std::string_view t, std::size_t n) {
  return n < t.size() ? std::string_view(t.data() + n, t.size() - n) : std::string_view{};
}

// Blanks are skipped and trimmed on every line: plain loops beat the general searches,
// and the few bytes they usually look at do not pay for a call (nor for the range checks
// of substr).
[[gnu::always_inline]] inline std::string_view SkipBlanks(std::string_view t) {
  std::size_t p = 0;
  while (p < t.size() && t[p] == ' ') ++p;
  return {t.data() + p, t.size() - p};
}

[[gnu::always_inline]] inline std::string_view TrimRightView(std::string_view t) {
  std::size_t n = t.size();
  while (n > 0 && t[n - 1] == ' ') --n;
  return {t.data(), n};
}

// The length of the word at the start of t: up to the first blank; eight bytes at a time,
// as tags and pointers are short.
[[gnu::always_inline]] inline std::size_t WordLength(std::string_view t) {
  std::size_t n = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t Ones = 0x0101010101010101ULL;
    for (std::uint64_t w; n + 8 <= t.size(); n += 8) {
      std::memcpy(&w, t.data() + n, 8);
      const std::uint64_t x = w ^ (Ones * ' ');
      // The lowest flagged byte is exactly the first blank.
      if (const std::uint64_t found = (x - Ones) & ~x & (Ones * 0x80))
        return n + static_cast<std::size_t>(std::countr_zero(found)) / 8;
    }
  }
  while (n < t.size() && t[n] != ' ') ++n;
  return n;
}

// The first c in t, or its size: for the few bytes of a value, a loop is quicker than a
// call of the library's search.
std::size_t FindIn(std::string_view t, char c) {
  std::size_t n = 0;
  while (n < t.size() && t[n] != c) ++n;
  return n;
}

// A field value: from the first non-blank to the end, trailing blanks removed.
[[gnu::always_inline]] inline std::string_view ValueOf(std::string_view rest) {
  return TrimRightView(SkipBlanks(rest));
}

// Notes text: everything after the tag and the one blank behind it.
std::string_view NotesOf(std::string_view rest) {
  return From(rest, 1);
}

// What goes between the notes and a further line: CONT starts a new line, CONC goes on
// in the same word, a further NOTE follows after a blank.
constexpr std::string_view LineBreak = "\r\n";
constexpr std::string_view Joined = "";
constexpr std::string_view NextNote = " ";

// A NOTE value that points at a note record ("@N1@"), rather than text that merely
// begins with "@".
bool IsPointerWord(std::string_view notes) {
  std::string_view v = SkipBlanks(notes);
  v = Head(v, WordLength(v));
  return v.size() >= 3 && v.front() == '@' && v.back() == '@' && v[1] != '@';
}

// A text that begins with "@@" stands for one beginning with "@" (so written that no
// reader takes it for a pointer).
std::string_view Unescaped(std::string_view text) {
  return text.size() >= 2 && text[0] == '@' && text[1] == '@' ? From(text, 1) : text;
}

// The cross-reference of a pointer word, without its "@" characters.
std::string_view PointerWord(std::string_view value) {
  std::string_view v = SkipBlanks(value);
  v = Head(v, WordLength(v));
  return {v.data() + 1, v.size() - 2};
}

// The tag: the first four characters of the word, upper case, padded with blanks. The
// letters a to z are raised four at a time, as every line has a tag.
using Tag = std::uint32_t;

[[gnu::always_inline]] inline Tag TagOf(std::string_view word) {
  std::uint32_t w = 0x20202020u;
  if (word.size() >= 4)
    std::memcpy(&w, word.data(), 4);
  else
    for (std::size_t i = 0; i < word.size(); ++i) reinterpret_cast<char*>(&w)[i] = word[i];
  const std::uint32_t low7 = w & 0x7F7F7F7Fu;
  const std::uint32_t atLeastA = low7 + 0x1F1F1F1Fu;  // high bit: byte >= 'a'
  const std::uint32_t aboveZ = low7 + 0x05050505u;    // high bit: byte > 'z'
  w ^= ((atLeastA & ~aboveZ & ~w & 0x80808080u) >> 2);
  return w;
}

// A tag name as the word TagOf gives, for the cases of a switch: tags are dispatched by
// one word compare, not by comparing texts.
constexpr Tag T(const char (&name)[5]) {
  return std::bit_cast<Tag>(std::array<char, 4>{name[0], name[1], name[2], name[3]});
}

std::string TagText(Tag tag) {
  const auto chars = std::bit_cast<std::array<char, 4>>(tag);
  return std::string(chars.data(), 4);
}

std::string TimeText(std::chrono::steady_clock::duration d) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%2lld:%2lld:%2lld.%03lld", static_cast<long long>(ms / 3600000),
                static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                static_cast<long long>(ms % 1000));
  return buf;
}

// Note and source records are read for the texts that persons and families point to.
enum class RecordKind { None, Person, Family, Note, Source };

// The kinds of message the log's summary counts, as those that need a look.
enum class Look { Other, Pointer, Date, Name, Character, Link, Cut, Count };
constexpr std::array<const char*, static_cast<std::size_t>(Look::Count)> LookTexts = {
    "other messages",
    "notes or sources not found or not used",
    "dates kept in the notes",
    "names: text after the family name, or a second name",
    "lines with characters replaced",
    "links not made (FAMC, CHIL, HUSB, WIFE)",
    "values cut to their field",
};

// A shared note record: its text, the line of its level-0 line, whether anyone used it.
struct NoteRecord {
  std::string Text;
  std::uint32_t Line = 0;
  bool Used = false;
};

// A source record: the text its pointers store (the title, else the abbreviation, else
// the record's own text).
struct SourceRecord {
  std::string Title, Abbreviation, Text;
  std::uint32_t Line = 0;
  const std::string& Best() const {
    return !Title.empty() ? Title : !Abbreviation.empty() ? Abbreviation : Text;
  }
};

// A pointer to a note or source record that had not been read yet when its line was:
// resolved once the whole file has been read.
struct PendingPointer {
  std::uint16_t Number = 0;  // the record that points, once stored
  bool Person = true;
  int Field = 0;              // source: the field to fill; note: unused
  std::uint32_t Offset = 0;   // note: where in the notes the text goes
  std::uint32_t Line = 0;
  std::string Xref;
};

class Importer {
 public:
  Importer(CoreState& s, std::ostream& log, std::ostream* trace)
      : s_(s), log_(log), trace_(s.options.Debug == '1' ? trace : nullptr), room_(s.store) {}

  GedcomImportCounts Run(std::istream& in);

 private:
  void Line(std::string_view line);
  void Level0(std::string_view line, std::string_view rest);
  void PersonLevel1(Tag tag, std::string_view rest);
  void FamilyLevel1(Tag tag, std::string_view rest);
  void Level2(Tag tag, std::string_view rest);
  // CONT, CONC and NOTE at level 1, alike in both kinds of record.
  void NotesLine(Tag tag, std::string_view rest, int notesField);
  void EndRecord();
  // Stores the working copy as a new person or relationship and keeps its entry.
  void StoreRecord(bool person);
  void Link();
  // Second pass: the children that only their family's CHIL lines name.
  void LinkListedChildren();

  void Log(std::string_view text, Look look = Look::Other);
  // A line of a person or family that is not imported, counted by tag for the summary;
  // with a message when it is logged.
  void NotImported(int level, Tag tag, std::string_view message);
  void DeepLine(int depth, Tag tag, std::string_view rest);
  void WriteLog();
  void Trace(const std::string& text);
  void Timing(const char* label);
  void Progress();
  bool ReadPointer(std::string_view rest, std::string& out);
  bool PointerText(std::string_view rest, std::string_view& out);
  // A FAMS or CHIL pointer, kept in reading order for the order of the links.
  void AddListed(std::string_view rest);
  // Second pass: writes the chains of links_ (a family's children, a person's
  // relationships), each in the order of its owner's CHIL or FAMS lines.
  template <class Write>
  void WriteChains(const XrefTable& owners, const XrefTable& members, Write write);
  void ListedFirst(const XrefTable& owners, std::size_t i, const XrefTable& members,
                   std::vector<std::uint16_t>& chain);
  // A partner's unknown sex set from the role; false when the record could not be stored.
  bool SetSex(PersonNo p, char sex);
  // A field value into a field, cut to its width (and logged); an empty value changes
  // nothing.
  void SetValue(int field, std::string_view value);
  // The same, empty values included.
  void Assign(int field, std::string_view value);
  void AddNotes(std::string_view text, std::string_view separator);
  void ContinueAddress(std::string_view value);
  void ReadOrdinance(std::string_view rest, int dateField, int placeField);
  // A DATE line: what the stored form cannot hold goes to the notes as well.
  void ReadDateLine(const EventFields& event, std::string_view value);
  // A NOTE or SOUR value that points to a record: its text now, or later if unread.
  void NotePointer(std::string_view xref);
  void SourcePointer(int field, std::string_view xref);
  void NoteOrSourceLine(char level, Tag tag, std::string_view rest);
  void EndNoteOrSource();
  // Second pass: the pointers to records read after them, and notes nobody used.
  void ResolvePending();
  bool InsertNote(std::string& notes, bool person, std::size_t offset, std::string_view text,
                  std::string* refused);
  void LogAt(std::uint32_t line, std::string_view text, Look look = Look::Other);

  CoreState& s_;
  std::ostream& log_;
  std::ostream* trace_;
  // Where the records read are stored.
  RecordRoom room_;
  GedcomImportCounts counts_;
  // The log as it grows, the counts of its summary, and the unknown line whose deeper
  // lines are being passed over.
  std::string logText_;
  std::array<std::uint32_t, static_cast<std::size_t>(Look::Count)> looks_{};
  std::unordered_map<Tag, std::uint32_t> notImported_;
  Tag skipTag_ = 0;
  int skipLevel_ = 99;

  RecordKind kind_ = RecordKind::None;
  int currentField_ = 0;
  int eventContext_ = 0;
  std::string own_, famc_, husb_, wife_;
  std::uint32_t famcLine_ = 0, husbLine_ = 0, wifeLine_ = 0;
  // The FAMS (person) or CHIL (family) pointers of the open record, packed as the
  // entries hold them.
  std::string listed_;
  std::size_t listedCount_ = 0;
  bool nameTaken_ = false;
  std::string level0Line_;
  std::uint32_t level0No_ = 0;
  bool headerWritten_ = true;
  bool sawLevel0_ = false;
  bool trailer_ = false;

  // Note and source records by their cross-reference, and the record being read.
  std::unordered_map<std::string, NoteRecord> notes_;
  std::unordered_map<std::string, SourceRecord> sources_;
  NoteRecord note_;
  SourceRecord source_;
  int sourcePart_ = 0;  // 1 title, 2 abbreviation, 3 the record's text: what CONT goes on
  // Pointers of the open record to records not yet read, and those of stored records.
  std::vector<PendingPointer> openPending_, pending_;
  // Lines for the open record's notes: dates and names kept as the file gave them.
  std::string keptLines_;

  XrefTable persons_{2};
  XrefTable families_{3};
  // The sex of each person stored, by number, for the second pass.
  std::vector<char> sex_;
  // Work areas of the second pass: marks by record number, a chain and its new order, the
  // links to be made (a child in its family, a family in its partner's list).
  struct PendingLink {
    std::uint16_t owner, member;
  };
  std::vector<std::uint8_t> placed_;
  std::vector<std::uint16_t> chain_, order_;
  std::vector<std::uint32_t> memberEntry_;
  // Each person's parents' family as it is being linked, by number: the family's sorted
  // entry plus one (0: none yet), and whether a FAMC line gave it.
  std::vector<std::uint32_t> parentEntry_;
  std::vector<std::uint8_t> parentByFamc_;
  // The family entry plus one that each person entry's FAMC line found (0: none).
  std::vector<std::uint32_t> famcEntry_;
  std::vector<PendingLink> links_;

  std::chrono::steady_clock::time_point start_, last_;
};

// A message of the second pass about a line read long before: it names that line.
void Importer::LogAt(std::uint32_t line, std::string_view text, Look look) {
  logText_.append("Line ").append(std::to_string(line)).append(" ").append(text).append("\n");
  ++counts_.Errors;
  ++looks_[static_cast<std::size_t>(look)];
}

void Importer::Log(std::string_view text, Look look) {
  if (!headerWritten_) {
    headerWritten_ = true;
    logText_.append("Line ").append(std::to_string(level0No_)).append(" ").append(level0Line_).append("\n");
  }
  LogAt(counts_.LinesRead, text, look);
}

void Importer::NotImported(int level, Tag tag, std::string_view message) {
  ++notImported_[tag];
  skipTag_ = tag;
  skipLevel_ = level;
  if (!message.empty()) Log(message);
}

// The summary first: the lines not imported by tag, the messages that need a look by
// kind, the records over the limit; then every message in the order of the file.
void Importer::WriteLog() {
  std::string summary;
  if (!notImported_.empty()) {
    std::vector<std::pair<std::string, std::uint32_t>> tags;
    for (const auto& [tag, n] : notImported_) tags.emplace_back(TrimRight(TagText(tag)), n);
    std::sort(tags.begin(), tags.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    summary += "Lines not imported, by tag (the family file has no place for them):\n";
    for (const auto& [tag, n] : tags) summary += "  " + tag + " " + std::to_string(n) + "\n";
  }
  std::string looks;
  for (std::size_t k = 1; k < looks_.size(); ++k)
    if (looks_[k] != 0) looks += "  " + std::to_string(looks_[k]) + " " + LookTexts[k] + "\n";
  if (!looks.empty()) summary += "Messages that need a look:\n" + looks;
  for (int person = 1; person >= 0; --person) {
    const std::uint32_t over = person ? counts_.PeopleOverLimit : counts_.FamiliesOverLimit;
    if (over == 0) continue;
    summary += std::to_string(over) + (person ? " People" : " Families") +
               " not imported: the family file holds at most " +
               std::to_string(person ? MaxPersonNo : MaxRelNo) + "\n";
  }
  if (!summary.empty()) log_ << "Summary\n" << summary << "Messages\n";
  log_ << logText_;
  logText_ = {};
}

void Importer::Trace(const std::string& text) {
  if (trace_) *trace_ << text << '\n';
}

void Importer::Timing(const char* label) {
  if (!trace_) return;
  auto now = std::chrono::steady_clock::now();
  std::string l = label;
  Trace(std::string(l.size() < 20 ? 20 - l.size() : 0, ' ') + l + ' ' + TimeText(now - last_) +
        ' ' + TimeText(now - start_));
  last_ = now;
}

void Importer::Progress() {
  Trace(" Person " + std::to_string(persons_.size()) + "     Relationship " +
        std::to_string(families_.size()));
}

bool Importer::PointerText(std::string_view rest, std::string_view& out) {
  std::string_view v = SkipBlanks(rest);
  if (v.empty() || v[0] != '@') return false;
  v.remove_prefix(1);
  v = Head(v, FindIn(v, '@'));
  if (v.size() > MaxPointerText) {
    Log("Pointer too big, truncated to " + std::to_string(MaxPointerText), Look::Cut);
    v = Head(v, MaxPointerText);
  }
  out = v;
  return true;
}

bool Importer::ReadPointer(std::string_view rest, std::string& out) {
  std::string_view v;
  if (!PointerText(rest, v)) return false;
  out.assign(v);
  return true;
}

void Importer::AddListed(std::string_view rest) {
  std::string_view v;
  // The count is one byte; pointers past it keep the order the links give them.
  if (!PointerText(rest, v) || listedCount_ == MaxListed) return;
  listed_ += static_cast<char>(v.size());
  listed_.append(v);
  const std::uint32_t line = counts_.LinesRead;
  listed_.append(reinterpret_cast<const char*>(&line), 4);
  ++listedCount_;
}

void Importer::SetValue(int field, std::string_view value) {
  if (!value.empty()) Assign(field, value);
}

void Importer::Assign(int field, std::string_view value) {
  const FieldInfo& info =
      field > RelBase ? RelationshipFieldTable[static_cast<std::size_t>(field - RelBase)]
                      : PersonFieldTable[static_cast<std::size_t>(field)];
  if (value.size() > info.Width) {
    Log(std::string(info.Name) + " too long, truncated to " + std::to_string(info.Width), Look::Cut);
    // A value ends without blanks, also where it was cut, so that it reads back the same.
    value = Head(value, info.Width);
    if (info.Width != 9) value = TrimRightView(value);
  }
  if (field > RelBase)
    s_.rel.SetField(field - RelBase, value);
  else
    s_.person.SetField(field, value);
}

void Importer::AddNotes(std::string_view text, std::string_view separator) {
  const bool person = kind_ == RecordKind::Person;
  std::string& notes = person ? s_.person.Notes : s_.rel.Notes;
  // An empty CONT is an empty line of the notes; other empty texts add nothing.
  if (text.empty() && (separator != LineBreak || notes.empty())) return;
  const std::size_t limit = person ? PersonNotesCapacity : RelationshipNotesCapacity;
  std::string_view sep = notes.empty() ? "" : separator;
  // The separator counts too, so that nothing is cut unseen at the capacity.
  if (notes.size() + sep.size() + text.size() >= limit) {
    Log(std::string(person ? "Pers" : "Rel") + " Notes too long, truncated to " +
        std::to_string(limit));
    return;
  }
  notes.append(sep);
  notes.append(text);
  (person ? s_.person.NotesLength : s_.rel.NotesLength) = static_cast<std::uint16_t>(notes.size());
}

void Importer::ContinueAddress(std::string_view value) {
  const std::size_t width = PersonFieldTable[pfPlaceOfAddress].Width;
  if (value.size() > width) {
    Log(std::string(PersonFieldTable[pfPlaceOfAddress].Name) + " too long, truncated to " +
        std::to_string(width));
    value = value.substr(0, width);
  }
  const std::string& old = s_.person.Field(pfPlaceOfAddress);
  if (old.size() + value.size() >= width - 1) {
    Log(std::string(PersonFieldTable[pfPlaceOfAddress].Name) + " too long, truncated to " +
        std::to_string(width));
    return;
  }
  // An address that is still empty starts with the continuation itself.
  s_.person.SetField(pfPlaceOfAddress,
                     old.empty() ? std::string(value) : old + "\r\n" + std::string(value));
}

void Importer::ReadOrdinance(std::string_view rest, int dateField, int placeField) {
  std::string_view words = ValueOf(rest);
  std::string date = ParseTextDate(s_.dates, words);
  // The place is the word after the one that gave the year: find that word by parsing
  // ever longer beginnings of the text.
  std::string place;
  if (date.find_first_not_of(' ') < 4) {
    std::size_t at = 0;
    while (at < words.size()) {
      std::size_t begin = words.find_first_not_of(' ', at);
      if (begin == std::string_view::npos) break;
      std::size_t end = std::min(words.find(' ', begin), words.size());
      at = end;
      std::string upTo = ParseTextDate(s_.dates, words.substr(0, end));
      if (upTo.find_first_not_of(' ') < 4) {
        std::string_view next = SkipBlanks(words.substr(end));
        place = UpperAscii(CutTo(next.substr(0, next.find(' ')), 30));
        break;
      }
    }
  }
  Assign(dateField, date);
  Assign(placeField, place);
}

void Importer::NotesLine(Tag tag, std::string_view rest, int notesField) {
  if (tag != T("NOTE")) {
    AddNotes(NotesOf(rest), tag == T("CONT") ? LineBreak : Joined);
    return;
  }
  std::string_view n = NotesOf(rest);
  if (IsPointerWord(n))
    NotePointer(PointerWord(n));
  else
    AddNotes(Unescaped(n), NextNote);
  currentField_ = notesField;
}

void Importer::PersonLevel1(Tag tag, std::string_view rest) {
  const bool lds = s_.options.ShowLDSDetails;
  int& cf = currentField_;
  switch (tag) {
    case T("SEX "):
      // M and F, in either case; U, an unknown value or none leave the sex unknown.
      if (std::string_view v = ValueOf(rest); !v.empty()) {
        SetValue(pfSex, v);
        const char sex = static_cast<char>(s_.person.Sex() & ~0x20);
        if (sex != 'M' && sex != 'F' && sex != 'U') Log("Sex not valid");
        s_.person.SetField(pfSex, sex == 'M' ? "M" : sex == 'F' ? "F" : "");
      }
      cf = pfSex;
      return;
    case T("NAME"): {
      std::string_view v = ValueOf(rest);
      // The first name line names the person; later ones (aliases, married names) would
      // replace it, so they are only reported.
      if (nameTaken_) {
        if (!v.empty()) Log("Second NAME not imported: " + std::string(v), Look::Name);
        return;
      }
      nameTaken_ = !v.empty();
      const std::size_t slash = v.find('/');
      const std::string_view given = TrimRightView(Head(v, slash));
      std::string_view family, suffix;
      if (slash != std::string_view::npos) {
        const std::string_view after = From(v, slash + 1);
        const std::size_t close = after.find('/');
        family = Head(after, close);
        if (close != std::string_view::npos) suffix = ValueOf(From(after, close + 1));
      }
      // Text after the family name ("Sr.", "II", "de CLERMONT") goes on after the given
      // names; when they are full, or it holds further slashes, the name goes to the notes.
      std::string first(given);
      if (!suffix.empty()) {
        const bool fits = suffix.find('/') == std::string_view::npos &&
                          first.size() + 1 + suffix.size() <= PersonFieldTable[pfFirstName].Width;
        if (fits) {
          Log("Text after the family name kept in First Name: " + std::string(suffix), Look::Name);
          if (!first.empty()) first += ' ';
          first.append(suffix);
        } else {
          Log("Text after the family name kept in the notes: " + std::string(suffix), Look::Name);
          if (!keptLines_.empty()) keptLines_.append(LineBreak);
          keptLines_.append("Name as imported: ").append(v);
        }
      }
      if (!v.empty()) Assign(pfFirstName, first);
      if (slash != std::string_view::npos) {
        Assign(pfLastName, family);
        cf = pfLastName;
      } else {
        cf = pfFirstName;
      }
      return;
    }
    case T("FAMS"): AddListed(rest); return;
    case T("FAMC"):
      if (famc_.empty()) {
        if (ReadPointer(rest, famc_))
          famcLine_ = counts_.LinesRead;
        else
          Log("No FAMily Pointer");
      }
      return;
    case T("BIRT"): cf = pfDateOfBirth; return;
    case T("DEAT"): cf = pfDateOfDeath; return;
    case T("BURI"): cf = pfDateOfBurial; return;
    case T("CHR "):
    case T("BAPM"): cf = pfDateOfChristening; return;
    case T("CONT"):
    case T("CONC"):
    case T("NOTE"): NotesLine(tag, rest, PersonNotesField); return;
    case T("RELI"): SetValue(cf = pfReligion, ValueOf(rest)); return;
    case T("OCCU"): SetValue(cf = pfOccupation, ValueOf(rest)); return;
    case T("PHON"): SetValue(cf = pfPhone, ValueOf(rest)); return;
    case T("ADDR"): SetValue(cf = pfPlaceOfAddress, ValueOf(rest)); return;
    case T("REFN"): SetValue(cf = pfREFN, ValueOf(rest)); return;
    case T("TITL"): SetValue(cf = pfTitle, ValueOf(rest)); return;
    case T("AFN "):
      if (!lds) break;
      SetValue(cf = pfAFN, ValueOf(rest));
      return;
    case T("BAPL"):
      if (!lds) break;
      ReadOrdinance(rest, cf = pfDateOfLdsBaptism, pfPlaceOfLdsBaptism);
      return;
    case T("ENDL"):
      if (!lds) break;
      ReadOrdinance(rest, cf = pfDateOfEndowment, pfPlaceOfEndowment);
      return;
    case T("SLGC"):
      if (!lds) break;
      ReadOrdinance(rest, cf = pfDateSealToParents, pfPlaceSealToParents);
      return;
    default: break;
  }
  NotImported(1, tag, "Level 1 tag " + TagText(tag) + "  not known");
}

void Importer::FamilyLevel1(Tag tag, std::string_view rest) {
  int& cf = currentField_;
  switch (tag) {
    case T("MARR"):
      SetValue(RelBase + rfMarried, ValueOf(rest));
      if (s_.rel.Field(rfMarried) != "N") s_.rel.SetField(rfMarried, "");
      cf = RelBase + rfDateOfRel;
      return;
    case T("HUSB"):
    case T("WIFE"):
      if (std::string_view pointer; PointerText(rest, pointer)) {
        (tag == T("HUSB") ? husb_ : wife_).assign(pointer);
        (tag == T("HUSB") ? husbLine_ : wifeLine_) = counts_.LinesRead;
      } else
        Log("No INDIvidual pointer");
      return;
    case T("CHIL"): AddListed(rest); return;
    case T("CONT"):
    case T("CONC"):
    case T("NOTE"): NotesLine(tag, rest, RelNotesField); return;
    case T("DIV "):
      SetValue(RelBase + rfDivorced, ValueOf(rest));
      cf = RelBase + rfDateOfDivorce;
      return;
    case T("SLGS"):
      if (!s_.options.ShowLDSDetails) break;
      ReadOrdinance(rest, cf = RelBase + rfDateSealToSpouse, RelBase + rfPlaceSealToSpouse);
      return;
    default: break;
  }
  NotImported(1, tag, "Level 1 tag " + TagText(tag) + " not known");
}

void Importer::Level2(Tag tag, std::string_view rest) {
  int& cf = currentField_;
  const EventFields* context = EventOf(eventContext_);
  switch (tag) {
    case T("DATE"):
      // The date of the open event, also after its place or source; a date of anything
      // else has no field and is counted.
      if (context)
        ReadDateLine(*context, ValueOf(rest));
      else
        NotImported(2, tag, "");
      return;
    case T("PLAC"):
      if (context) SetValue(cf = context->place, ValueOf(rest));
      return;
    case T("SOUR"):
      if (!context) return;
      if (std::string_view v = ValueOf(rest); IsPointerWord(v))
        SourcePointer(cf = context->source, PointerWord(v));
      else
        SetValue(cf = context->source, Unescaped(v));
      return;
    case T("NOTE"):
      // A shared note of an event goes to the record's notes; inline text as before.
      if (std::string_view n = NotesOf(rest); IsPointerWord(n)) {
        NotePointer(PointerWord(n));
        return;
      }
      break;
    case T("CAUS"):
      if (eventContext_ != pfDateOfDeath || kind_ != RecordKind::Person) break;
      SetValue(cf = pfCauseOfDeath, ValueOf(rest));
      return;
    case T("CONT"):
    case T("CONC"):
      if (cf == pfPlaceOfAddress && kind_ == RecordKind::Person)
        ContinueAddress(ValueOf(rest));
      else
        AddNotes(NotesOf(rest), tag == T("CONT") ? LineBreak : Joined);
      return;
    default: break;
  }
  NotImported(2, tag, "Level 2 tag " + TagText(tag) + "  not known");
}

void Importer::StoreRecord(bool person) {
  RecordStore& st = s_.store;
  if (!keptLines_.empty()) {
    AddNotes(keptLines_, LineBreak);
    keptLines_.clear();
  }
  person ? st.NewPersonNo() : st.NewRelNo();
  ++(person ? counts_.People : counts_.Families);
  const unsigned n = person ? st.LastPersonNo : st.LastRelNo;
  if (n > (person ? MaxPersonNo : MaxRelNo)) {
    // The first is logged; the summary says how many there were.
    std::uint32_t& over = person ? counts_.PeopleOverLimit : counts_.FamiliesOverLimit;
    if (over++ == 0) Log(person ? "Too many People" : "Too many Families");
    --(person ? counts_.People : counts_.Families);
  } else {
    const auto number = static_cast<std::uint16_t>(n);
    if (person) {
      StorePerson(st, s_.person, number, room_);
      if (number >= sex_.size()) sex_.resize(std::size_t{number} + 1, ' ');
      sex_[number] = s_.person.Sex();
    }
    else
      StoreRelationship(st, s_.rel, number, room_);
    // Without its entry a stored record is kept but not linked.
    const bool kept = !st.OutOfMemoryFlag &&
                      (person ? persons_ : families_)
                          .Add(number, own_, person ? famc_ : husb_, person ? famcLine_ : husbLine_,
                               wife_, wifeLine_, listed_, listedCount_);
    st.OutOfMemoryFlag = false;
    if (!kept) Log("Out of Memory");
    for (PendingPointer& p : openPending_) {
      p.Number = number;
      p.Person = person;
      pending_.push_back(std::move(p));
    }
  }
  openPending_.clear();
  listed_.clear();
  listedCount_ = 0;
  nameTaken_ = false;
  if (person) {
    ClearPerson(s_.person);
    famc_.clear();
  } else {
    ClearRelationship(s_.rel);
    husb_.clear();
    wife_.clear();
  }
}

void Importer::EndRecord() {
  if (kind_ == RecordKind::Person || kind_ == RecordKind::Family)
    StoreRecord(kind_ == RecordKind::Person);
  else if (kind_ != RecordKind::None)
    EndNoteOrSource();
  kind_ = RecordKind::None;
}

void Importer::EndNoteOrSource() {
  if (own_.empty()) return;
  if (kind_ == RecordKind::Note) {
    if (!notes_.try_emplace(own_, std::move(note_)).second)
      Log("NOTE " + own_ + " read twice, the first one kept");
  } else if (!sources_.try_emplace(own_, std::move(source_)).second) {
    Log("SOUR " + own_ + " read twice, the first one kept");
  }
  note_ = {};
  source_ = {};
}

void Importer::ReadDateLine(const EventFields& event, std::string_view value) {
  const GedcomDate date = ReadGedcomDate(value);
  Assign(event.event, date.Stored());
  if (date.Whole) return;
  Log("Date kept in the notes: " + std::string(value), Look::Date);
  if (!keptLines_.empty()) keptLines_.append(LineBreak);
  keptLines_.append(event.name).append(" date as imported: ").append(value);
}

void Importer::NotePointer(std::string_view xref) {
  const bool person = kind_ == RecordKind::Person;
  if (auto it = notes_.find(std::string(xref)); it != notes_.end()) {
    it->second.Used = true;
    AddNotes(it->second.Text, NextNote);
    return;
  }
  const std::string& notes = person ? s_.person.Notes : s_.rel.Notes;
  openPending_.push_back({0, person, 0, static_cast<std::uint32_t>(notes.size()),
                          counts_.LinesRead, std::string(xref)});
}

void Importer::SourcePointer(int field, std::string_view xref) {
  if (auto it = sources_.find(std::string(xref)); it != sources_.end()) {
    Assign(field, it->second.Best());
    return;
  }
  // Filled when the record has been read, unless a later line of the event fills it.
  Assign(field, "");
  openPending_.push_back({0, kind_ == RecordKind::Person, field, 0, counts_.LinesRead,
                          std::string(xref)});
}

// The lines of a note record: its text goes on in CONT and CONC lines. The lines of a
// source record: its title, abbreviation and text.
void Importer::NoteOrSourceLine(char level, Tag tag, std::string_view rest) {
  constexpr std::size_t Room = PersonNotesCapacity;
  auto add = [&](std::string& to, std::string_view text, std::string_view sep) {
    if (to.size() + sep.size() + text.size() >= Room) {
      Log(std::string(kind_ == RecordKind::Note ? "NOTE " : "SOUR ") + own_ +
          " too long, truncated to " + std::to_string(Room));
      return;
    }
    if (!to.empty()) to.append(sep);
    to.append(text);
  };
  const bool more = tag == T("CONT") || tag == T("CONC");
  std::string_view sep = tag == T("CONT") ? LineBreak : Joined;
  if (kind_ == RecordKind::Note) {
    if (level == '1' && more) add(note_.Text, NotesOf(rest), sep);
    return;
  }
  if (level == '1') {
    sourcePart_ = 0;
    if (tag == T("TITL")) {
      sourcePart_ = 1;
      add(source_.Title, ValueOf(rest), "");
    } else if (tag == T("ABBR")) {
      sourcePart_ = 2;
      add(source_.Abbreviation, ValueOf(rest), "");
    } else if (more) {
      sourcePart_ = 3;
      add(source_.Text, NotesOf(rest), tag == T("CONT") ? NextNote : Joined);
    }
    return;
  }
  // A title or text of several lines is one line in the source field.
  if (level == '2' && more && sourcePart_ != 0) {
    std::string& to = sourcePart_ == 1 ? source_.Title : sourcePart_ == 2 ? source_.Abbreviation
                                                                          : source_.Text;
    add(to, NotesOf(rest), tag == T("CONT") ? NextNote : Joined);
  }
}

// Inserts a shared note's text where its pointer was, with the separator a NOTE line gets.
bool Importer::InsertNote(std::string& notes, bool person, std::size_t offset,
                          std::string_view text, std::string* refused) {
  if (text.empty()) return false;
  const std::size_t limit = person ? PersonNotesCapacity : RelationshipNotesCapacity;
  if (notes.size() + NextNote.size() + text.size() >= limit) {
    *refused = std::string(person ? "Pers" : "Rel") + " Notes too long, truncated to " +
               std::to_string(limit);
    return false;
  }
  offset = std::min(offset, notes.size());
  if (notes.empty())
    notes.assign(text);
  else if (offset == 0)
    notes.insert(0, std::string(text) + std::string(NextNote));
  else
    notes.insert(offset, std::string(NextNote) + std::string(text));
  return true;
}

void Importer::ResolvePending() {
  // The messages in the order of the lines they name.
  struct Message {
    std::uint32_t line;
    std::string text;
    Look look;
  };
  std::vector<Message> messages;
  auto later = [&](std::uint32_t line, std::string text, Look look = Look::Cut) {
    messages.push_back({line, std::move(text), look});
  };
  // By record, the later pointers first, so that each goes in where it was read.
  std::stable_sort(pending_.begin(), pending_.end(), [](const PendingPointer& a, const PendingPointer& b) {
    if (a.Person != b.Person) return a.Person;
    if (a.Number != b.Number) return a.Number < b.Number;
    return a.Line > b.Line;
  });
  for (std::size_t i = 0; i < pending_.size();) {
    std::size_t j = i;
    const bool person = pending_[i].Person;
    const std::uint16_t number = pending_[i].Number;
    while (j < pending_.size() && pending_[j].Person == person && pending_[j].Number == number) ++j;
    if (person)
      LoadPerson(s_.store, s_.person, number);
    else
      LoadRelationship(s_.store, s_.rel, number);
    bool changed = false;
    for (std::size_t k = i; k < j; ++k) {
      const PendingPointer& p = pending_[k];
      if (p.Field == 0) {
        auto it = notes_.find(p.Xref);
        if (it == notes_.end()) {
          later(p.Line, "NOTE " + p.Xref + " not found", Look::Pointer);
          continue;
        }
        it->second.Used = true;
        std::string& notes = person ? s_.person.Notes : s_.rel.Notes;
        std::string refused;
        if (!InsertNote(notes, person, p.Offset, it->second.Text, &refused)) {
          if (!refused.empty()) later(p.Line, refused);
        } else {
          (person ? s_.person.NotesLength : s_.rel.NotesLength) =
              static_cast<std::uint16_t>(notes.size());
          changed = true;
        }
        continue;
      }
      auto it = sources_.find(p.Xref);
      if (it == sources_.end()) {
        later(p.Line, "SOUR " + p.Xref + " not found", Look::Pointer);
        continue;
      }
      const bool empty = p.Field > RelBase ? s_.rel.Field(p.Field - RelBase).empty()
                                           : s_.person.Field(p.Field).empty();
      if (!empty) continue;
      const FieldInfo& info = p.Field > RelBase
                                  ? RelationshipFieldTable[static_cast<std::size_t>(p.Field - RelBase)]
                                  : PersonFieldTable[static_cast<std::size_t>(p.Field)];
      std::string_view text = it->second.Best();
      if (text.size() > info.Width) {
        later(p.Line, std::string(info.Name) + " too long, truncated to " + std::to_string(info.Width));
        text = TrimRightView(text.substr(0, info.Width));
      }
      if (p.Field > RelBase)
        s_.rel.SetField(p.Field - RelBase, text);
      else
        s_.person.SetField(p.Field, text);
      changed = !text.empty() || changed;
    }
    if (changed) {
      if (person)
        StorePerson(s_.store, s_.person, number);
      else
        StoreRelationship(s_.store, s_.rel, number);
      if (s_.store.OutOfMemoryFlag) later(pending_[i].Line, "Out of Memory");
      s_.store.OutOfMemoryFlag = false;
    }
    i = j;
  }
  ClearPerson(s_.person);
  ClearRelationship(s_.rel);
  pending_ = {};
  // Notes that nobody points to, in the order of the file.
  std::vector<std::pair<std::uint32_t, const std::string*>> unused;
  for (const auto& [xref, note] : notes_)
    if (!note.Used) unused.emplace_back(note.Line, &xref);
  std::sort(unused.begin(), unused.end());
  for (const auto& [line, xref] : unused) later(line, "NOTE " + *xref + " not used by any record", Look::Pointer);
  std::stable_sort(messages.begin(), messages.end(),
                   [](const Message& a, const Message& b) { return a.line < b.line; });
  for (const Message& m : messages) LogAt(m.line, m.text, m.look);
  notes_ = {};
  sources_ = {};
}

void Importer::Level0(std::string_view line, std::string_view rest) {
  EndRecord();
  level0Line_.assign(line);
  level0No_ = counts_.LinesRead;
  headerWritten_ = false;
  sawLevel0_ = true;
  trailer_ = false;
  currentField_ = 0;
  s_.rel.SetField(rfDivorced, " ");
  own_.clear();
  rest = SkipBlanks(rest);
  if (rest.empty()) {
    Log("No Tag at Level 0");
    return;
  }
  if (rest[0] != '@') {
    // Without a cross-reference no record is taken, whatever its tag.
    const std::string tag = UpperAscii(rest.substr(0, rest.find(' ')));
    trailer_ = tag == "TRLR";
    if (tag == "NOTE") Log("NOTE without cross-reference not imported");
    return;
  }
  ReadPointer(rest, own_);
  std::size_t close = rest.find('@', 1);
  if (close == std::string_view::npos) return;
  std::string_view word = SkipBlanks(From(rest, close + 1));
  if (word.empty()) return;
  auto tag = TagOf(Head(word, word.find(' ')));
  if (tag == T("INDI")) {
    kind_ = RecordKind::Person;
  } else if (tag == T("FAM ")) {
    kind_ = RecordKind::Family;
  } else if (tag == T("NOTE")) {
    kind_ = RecordKind::Note;
    note_ = {};
    note_.Line = counts_.LinesRead;
    note_.Text.assign(NotesOf(From(word, WordLength(word))));
  } else if (tag == T("SOUR")) {
    kind_ = RecordKind::Source;
    source_ = {};
    source_.Line = counts_.LinesRead;
    sourcePart_ = 3;
    source_.Text.assign(ValueOf(From(word, WordLength(word))));
  }
}

void Importer::Line(std::string_view line) {
  std::size_t p = 0;
  // Lines may be indented with blanks or tabs.
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  if (p == line.size()) return;
  const char level = line[p];
  if (level < '0' || level > '9') return;
  // Levels of more than one digit are deeper than any this import reads.
  std::size_t q = p + 1;
  int depth = level - '0';
  while (q < line.size() && line[q] >= '0' && line[q] <= '9') depth = std::min(depth * 10 + (line[q++] - '0'), 99);
  if (q < line.size() && line[q] != ' ') return;
  std::string_view rest = From(line, q);
  if (depth == 0 && q == p + 1) {
    skipLevel_ = 99;
    Level0(line, rest);
    return;
  }
  if (kind_ == RecordKind::None) return;
  if (kind_ >= RecordKind::Note) {
    if (depth > 2) return;
    rest = SkipBlanks(rest);
    const std::size_t end = WordLength(rest);
    NoteOrSourceLine(level, TagOf(Head(rest, end)), From(rest, end));
    return;
  }
  // The lines under one that was not imported count with it.
  if (depth > skipLevel_) {
    ++notImported_[skipTag_];
    return;
  }
  skipLevel_ = 99;
  rest = SkipBlanks(rest);
  const std::size_t end = WordLength(rest);
  auto tag = TagOf(Head(rest, end));
  rest = From(rest, end);
  if (depth > 2) {
    DeepLine(depth, tag, rest);
    return;
  }
  if (depth == 2 && currentField_ == 0) {
    NotImported(2, tag, "");
    return;
  }
  if (level == '1') {
    currentField_ = 0;
    if (kind_ == RecordKind::Person)
      PersonLevel1(tag, rest);
    else
      FamilyLevel1(tag, rest);
    eventContext_ = currentField_;
  } else {
    Level2(tag, rest);
  }
}

// Below level 2 only a shared note is taken (its text goes to the record's notes); text of
// a note is logged, every other line counted.
void Importer::DeepLine(int depth, Tag tag, std::string_view rest) {
  if (tag == T("NOTE") || tag == T("TEXT")) {
    const std::string_view n = NotesOf(rest);
    if (tag == T("NOTE") && IsPointerWord(n)) {
      NotePointer(PointerWord(n));
      return;
    }
    NotImported(depth, tag, "Level " + std::to_string(depth) + " tag " + TrimRight(TagText(tag)) +
                                " not imported: " + std::string(n));
    return;
  }
  NotImported(depth, tag, "");
}

void Importer::Link() {
  persons_.Sort();
  Timing("end sort - Pers XREF");
  families_.Sort();
  Timing("end sort - Rel XREF");
  RecordStore& st = s_.store;
  // The work areas go by record number, as far as this import's numbers go: a small file
  // merged into an empty store needs little.
  placed_.assign(std::max(persons_.MaxNumber(), families_.MaxNumber()) + std::size_t{1}, 0);
  // Each link is made as if in front of those before it, as LinkChild and LinkSpouse
  // would; the chains are then written once, in the order of the CHIL and FAMS lines.
  links_.clear();
  parentEntry_.assign(persons_.MaxNumber() + std::size_t{1}, 0);
  parentByFamc_.assign(parentEntry_.size(), 0);
  famcEntry_.assign(persons_.size(), 0);
  for (std::size_t i = 0; i < persons_.size(); ++i) {
    std::string_view famc = persons_.Text(i, 1);
    if (famc.empty()) continue;
    long f = families_.Find(famc);
    if (f < 0) {
      LogAt(persons_.LineOf(i, 1),
            "INDI " + std::string(persons_.Text(i, 0)) + " FAMC " + std::string(famc) + " not found",
            Look::Link);
      continue;
    }
    links_.push_back({families_.Number(static_cast<std::size_t>(f)), persons_.Number(i)});
    parentEntry_[persons_.Number(i)] = static_cast<std::uint32_t>(f) + 1;
    parentByFamc_[persons_.Number(i)] = 1;
    famcEntry_[i] = static_cast<std::uint32_t>(f) + 1;
  }
  LinkListedChildren();
  WriteChains(families_, persons_, [&](RelNo r, const std::vector<std::uint16_t>& children) {
    SetFirstChild(st, r, children.front());
    for (std::size_t k = 0; k < children.size(); ++k) {
      SetParentsRel(st, children[k], r);
      SetNextSibling(st, children[k], k + 1 < children.size() ? children[k + 1] : PersonNo{0});
    }
  });
  Timing("end connect rel");
  links_.clear();
  for (std::size_t i = 0; i < families_.size(); ++i) {
    const RelNo r = families_.Number(i);
    for (int k = 1; k <= 2; ++k) {
      std::string_view ptr = families_.Text(i, k);
      if (ptr.empty()) continue;
      const char* role = k == 1 ? " HUSB " : " WIFE ";
      long p = persons_.Find(ptr);
      if (p < 0) {
        LogAt(families_.LineOf(i, k),
              "FAM " + std::string(families_.Text(i, 0)) + role + std::string(ptr) + " not found",
              Look::Link);
        continue;
      }
      PersonNo person = persons_.Number(static_cast<std::size_t>(p));
      const char sex = sex_[person];
      const char roleSex = k == 1 ? 'M' : 'F';
      if (sex != roleSex && (sex == 'M' || sex == 'F')) {
        LogAt(families_.LineOf(i, k),
              (k == 1 ? "Family " : "FAM ") + std::string(families_.Text(i, 0)) + role +
                  std::string(ptr) + (k == 1 ? " is not Male" : " is not Female"),
              Look::Link);
        continue;
      }
      // A partner of unknown sex takes the sex of the role.
      if (sex != roleSex && !SetSex(person, roleSex)) continue;
      links_.push_back({person, r});
    }
  }
  WriteChains(persons_, families_, [&](PersonNo p, const std::vector<std::uint16_t>& rels) {
    const bool male = sex_[p] == 'M';
    SetFirstSpouseRel(st, p, rels.front());
    for (std::size_t k = 0; k < rels.size(); ++k) {
      const RelNo next = k + 1 < rels.size() ? rels[k + 1] : RelNo{0};
      if (male) {
        SetHusband(st, rels[k], p);
        SetHusbandNextRel(st, rels[k], next);
      } else {
        SetWife(st, rels[k], p);
        SetWifeNextRel(st, rels[k], next);
      }
    }
  });
  placed_ = {};
  parentEntry_ = {};
  parentByFamc_ = {};
  famcEntry_ = {};
  chain_ = {};
  order_ = {};
  memberEntry_ = {};
  links_ = {};
  Timing("end connect spouse");
}

// Some programs write a family's children only as its CHIL lines. A child named so who
// has no parents' relationship from a FAMC line is linked to the first family (in sorted
// order) that names it; one that already has parents keeps them, as a person has one
// parents' relationship, and the disagreement is logged.
void Importer::LinkListedChildren() {
  // The entries of the children that FAMC lines gave each family, by the family's entry:
  // most CHIL lines name one of those, which is then checked without a search.
  std::vector<std::uint32_t> start(families_.size() + 1, 0);
  for (std::uint32_t f : famcEntry_)
    if (f != 0) ++start[f];
  for (std::size_t f = 0; f < families_.size(); ++f) start[f + 1] += start[f];
  std::vector<std::uint32_t> children(start.back());
  {
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::size_t j = 0; j < famcEntry_.size(); ++j)
      if (famcEntry_[j] != 0) children[next[famcEntry_[j] - 1]++] = static_cast<std::uint32_t>(j);
  }
  for (std::size_t i = 0; i < families_.size(); ++i) {
    if (!families_.HasListed(i)) continue;
    const bool few = start[i + 1] - start[i] <= 16;
    families_.ForEachListed(i, [&](std::string_view chil, std::uint32_t line) {
      if (chil.empty()) return;
      if (few)
        for (std::uint32_t k = start[i]; k < start[i + 1]; ++k)
          if (persons_.Finds(children[k], chil)) return;  // its FAMC line agrees
      const long p = persons_.Find(chil);
      if (p < 0) {
        LogAt(line, "FAM " + std::string(families_.Text(i, 0)) + " CHIL " + std::string(chil) +
                        " not found",
              Look::Link);
        return;
      }
      const PersonNo child = persons_.Number(static_cast<std::size_t>(p));
      std::uint32_t& parents = parentEntry_[child];
      if (parents == i + 1) return;
      if (parents == 0) {
        parents = static_cast<std::uint32_t>(i + 1);
        links_.push_back({families_.Number(i), child});
        return;
      }
      const std::string kept(families_.Text(parents - 1, 0));
      if (kept == families_.Text(i, 0)) return;  // a second family of the same text
      LogAt(line, "INDI " + std::string(chil) + " CHIL of " + std::string(families_.Text(i, 0)) +
                      " but " + (parentByFamc_[child] ? "FAMC " : "CHIL of ") + kept + ", kept " + kept,
            Look::Link);
    });
  }
}

template <class Write>
void Importer::WriteChains(const XrefTable& owners, const XrefTable& members, Write write) {
  const std::size_t numbers = std::max(owners.MaxNumber(), members.MaxNumber()) + std::size_t{1};
  // The links by owner (a counting sort), the latest first as it would head the chain.
  std::vector<std::uint32_t> start(numbers + 1, 0);
  for (const PendingLink& l : links_) ++start[l.owner + 1u];
  for (std::size_t n = 0; n < numbers; ++n) start[n + 1] += start[n];
  std::vector<std::uint16_t> byOwner(links_.size());
  {
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (auto it = links_.rbegin(); it != links_.rend(); ++it) byOwner[next[it->owner]++] = it->member;
  }
  // The entry of each owner and of each member by number, plus one.
  std::vector<std::uint32_t> entry(numbers, 0);
  for (std::size_t i = 0; i < owners.size(); ++i) entry[owners.Number(i)] = static_cast<std::uint32_t>(i + 1);
  memberEntry_.assign(numbers, 0);
  for (std::size_t i = 0; i < members.size(); ++i)
    memberEntry_[members.Number(i)] = static_cast<std::uint32_t>(i + 1);
  for (std::size_t n = 1; n < numbers; ++n) {
    if (start[n] == start[n + 1]) continue;
    chain_.assign(byOwner.begin() + start[n], byOwner.begin() + start[n + 1]);
    if (chain_.size() >= 2 && entry[n] != 0 && owners.HasListed(entry[n] - 1))
      ListedFirst(owners, entry[n] - 1, members, chain_);
    write(static_cast<std::uint16_t>(n), chain_);
  }
}

bool Importer::SetSex(PersonNo p, char sex) {
  PersonBuffer& b = s_.person;
  LoadPerson(s_.store, b, p);
  b.SetField(pfSex, std::string_view(&sex, 1));
  StorePerson(s_.store, b, p);
  const bool stored = !s_.store.OutOfMemoryFlag;
  s_.store.OutOfMemoryFlag = false;
  ClearPerson(b);
  if (stored)
    sex_[p] = sex;
  else
    Log("Out of Memory");
  return stored;
}

// chain: the members of an owner's chain as linked. Those that the owner's FAMS or CHIL
// lines name come first, in the order of those lines, then the others in the order they
// had.
void Importer::ListedFirst(const XrefTable& owners, std::size_t i, const XrefTable& members,
                           std::vector<std::uint16_t>& chain) {
  for (std::uint16_t n : chain) placed_[n] = 1;
  order_.clear();
  // In a short chain the named member is sought among the chain's own, else in the table.
  const bool shortChain = chain.size() <= 16;
  owners.ForEachListed(i, [&](std::string_view text, std::uint32_t) {
    std::uint16_t n = 0;
    if (shortChain) {
      for (std::uint16_t m : chain)
        if (placed_[m] == 1 && members.Finds(memberEntry_[m] - 1, text)) {
          n = m;
          break;
        }
    } else if (const long at = members.Find(text); at >= 0) {
      n = members.Number(static_cast<std::size_t>(at));
    }
    if (n == 0 || placed_[n] != 1) return;  // not in this chain, or named twice
    placed_[n] = 2;
    order_.push_back(n);
  });
  for (std::uint16_t n : chain) {
    if (placed_[n] == 1) order_.push_back(n);
    placed_[n] = 0;
  }
  chain.swap(order_);
}

GedcomImportCounts Importer::Run(std::istream& in) {
  start_ = last_ = std::chrono::steady_clock::now();
  Timing(" Start");
  SetGedcomParseMonths(s_.dates);
  ClearPerson(s_.person);
  ClearRelationship(s_.rel);
  // The month words go back to the display ones however the import ends.
  struct MonthsBack {
    DateContext& d;
    ~MonthsBack() { SetParseMonthsFromDisplay(d); }
  } monthsBack{s_.dates};

  GedcomLineSource source(in, s_.options.GTranslate);
  if (source.Utf8ByItsBytes()) LogAt(1, "No CHAR line: the file is read as UTF-8, which its bytes are");
  GedcomLine gl;
  while (source.Next(gl)) {
    ++counts_.LinesRead;
    // The view's two words are read one by one: copied whole, they would be loaded in one
    // piece from the two separate stores that wrote them, which stalls every line.
    const std::size_t size = gl.View.size();
    const bool cut = gl.Overlong || size > MaxGedcomLine;
    Line({gl.View.data(), std::min(size, MaxGedcomLine)});
    if (cut) Log("Line too long, truncated to " + std::to_string(MaxGedcomLine));
    if (gl.Unmappable > 0)
      Log(std::to_string(gl.Unmappable) + " character(s) not held in Windows-1252, replaced by ?", Look::Character);
    if (gl.InvalidUtf8 > 0)
      Log(std::to_string(gl.InvalidUtf8) + " byte(s) of invalid UTF-8, read as Windows-1252", Look::Character);
    if (trace_ && counts_.LinesRead % 5000 == 0) Progress();
  }
  if (source.ReadFailed()) Log("Read error, the rest of the file was not read");
  if (sawLevel0_ && !trailer_)
    Log(kind_ == RecordKind::None ? "0 TRLR missing at end of file"
                                  : "0 TRLR missing at end of file, last record stored");
  EndRecord();
  if (trace_) {
    Progress();
    Trace(std::to_string(counts_.LinesRead) + " records");
  }
  Timing("end read");
  ResolvePending();
  Link();
  if (trace_) {
    Trace("released " + std::to_string(persons_.ReferenceBlocks() + families_.ReferenceBlocks()) +
          " * " + std::to_string(XrefRefsPerBlock * 4));
    Trace("release " + std::to_string(persons_.StorageBlocks() + families_.StorageBlocks()) +
          " * " + std::to_string(XrefBlockSize));
  }
  persons_.Release();
  families_.Release();
  Timing("end release memory");
  SortAllChildren(s_.store);
  Timing("end child reorder");
  Trace(std::to_string(counts_.Errors) + " Errors");
  WriteLog();
  return counts_;
}

}  // namespace

GedcomImportCounts ReadGedcom(std::istream& in, CoreState& s, std::ostream& log,
                              std::ostream* trace) {
  Importer importer(s, log, trace);
  return importer.Run(in);
}

GedcomFileImport ReadGedcomFile(const fs::path& gedcom, CoreState& s, const fs::path& primaryLog,
                                const fs::path& fallbackLog, std::ostream* trace) {
  GedcomFileImport result;
  std::ifstream in(gedcom, std::ios::binary);
  if (!in) return result;
  result.Opened = true;

  std::ofstream log;
  auto open = [&log](const fs::path& path, bool makeFolder) {
    if (path.empty()) return false;
    std::error_code ec;
    if (makeFolder && path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    log.open(path, std::ios::binary | std::ios::trunc);
    return log.is_open();
  };
  if (open(primaryLog, false)) {
    result.LogPlace = ImportLogPlace::Primary;
    result.LogPath = primaryLog;
  } else if (open(fallbackLog, true)) {
    result.LogPlace = ImportLogPlace::Fallback;
    result.LogPath = fallbackLog;
  }
  std::ostream none(nullptr);
  result.Counts = ReadGedcom(in, s, log.is_open() ? static_cast<std::ostream&>(log) : none, trace);
  if (log.is_open()) {
    log.close();
    if (!log) result.LogPlace = ImportLogPlace::None;  // the disk filled up, say
  }
  return result;
}

std::string ImportSummaryText(const GedcomFileImport& r) {
  const GedcomImportCounts& c = r.Counts;
  std::string text = "Import Complete\r\n" + std::to_string(c.LinesRead) + " records read\r\n" +
                     std::to_string(c.People) + " People imported\r\n" +
                     std::to_string(c.Families) + " Families imported\r\n" +
                     std::to_string(c.Errors) + " Errors";
  if (c.Errors != 0) {
    switch (r.LogPlace) {
      case ImportLogPlace::Primary:
      case ImportLogPlace::Fallback: {
        // The full path: the log may be in the program's folder or the user's data folder.
        std::error_code ec;
        const fs::path full = fs::absolute(r.LogPath, ec);
        text += " - see " + Utf8ToCp1252((ec ? r.LogPath : full).string()) + " file";
        break;
      }
      case ImportLogPlace::None: text += " - the error log could not be written"; break;
    }
  }
  // At the limit of the family file: how many were left out, and why.
  if (c.PeopleOverLimit != 0)
    text += "\r\n" + std::to_string(c.PeopleOverLimit) +
            " People not imported: the family file holds at most " + std::to_string(MaxPersonNo);
  if (c.FamiliesOverLimit != 0)
    text += "\r\n" + std::to_string(c.FamiliesOverLimit) +
            " Families not imported: the family file holds at most " + std::to_string(MaxRelNo);
  return text;
}

fs::path PrimaryImportLog() { return platform::ProgramDataFolder() / ImportLogName; }
fs::path FallbackImportLog() { return platform::UserDataFolder() / ImportLogName; }

std::string ImportFileName(const std::string& chosen) {
  std::error_code ec;
  if (fs::is_regular_file(chosen, ec)) return chosen;
  std::string upper = ChangeExtension(chosen, ".GED");
  if (!fs::exists(upper, ec)) {
    std::string lower = ChangeExtension(chosen, ".ged");
    if (fs::exists(lower, ec)) return lower;
  }
  return upper;
}

bool ImportGedcomCommand(Session& s, platform::Prompts& prompts, platform::Hourglass& hourglass,
                         const ImportCommandOptions& options) {
  using platform::Answer;
  using platform::Buttons;
  using platform::Icon;
  if (s.store.PersonCount > 0 &&
      prompts.Message("Import will merge input with loaded file, Continue?", "", Buttons::YesNo,
                      Icon::Error) != Answer::Yes)
    return false;
  if (options.CheckFileChanged && !options.CheckFileChanged()) return false;
  platform::FileDialog dialog;
  dialog.Title = "Import";
  dialog.Filter = "GEDCOM files|*.GED";
  dialog.InitialName = s.LastGedcomFile;
  dialog.DefaultExtension = "GED";
  std::optional<std::string> chosen =
      options.File.empty() ? prompts.OpenFile(dialog) : std::optional<std::string>(options.File);
  if (!chosen) return false;
  const std::string file = ImportFileName(*chosen);
  s.LastGedcomFile = file;
  s.DataChanged = true;
  GedcomFileImport result;
  {
    platform::HourglassScope busy(hourglass);
    result = ReadGedcomFile(file, s, options.PrimaryLog, options.FallbackLog, options.Trace);
  }
  if (!result.Opened) {
    prompts.Message("Cannot open file " + file, "Error", Buttons::Ok, Icon::Error);
    return false;
  }
  prompts.Message(ImportSummaryText(result), "GEDCOM Import", Buttons::Ok, Icon::Information);
  return true;
}

}  // namespace norv
