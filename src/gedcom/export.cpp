#include "gedcom/export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/dates.h"
#include "core/records.h"
#include "gedcom/gedcom_lines.h"

namespace norv {

namespace {

constexpr std::size_t NoteWidth = 72;

constexpr std::array<const char*, 13> EnglishMonths = {
    "", "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Three characters each.
constexpr char MonthTexts[] = "   JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// Where the text of an export goes, a large piece at a time.
class TextSink {
 public:
  virtual void Write(const char* data, std::size_t size) = 0;

 protected:
  ~TextSink() = default;
};

class StreamSink final : public TextSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void Write(const char* data, std::size_t size) override {
    out_.write(data, static_cast<std::streamsize>(size));
  }

 private:
  std::ostream& out_;
};

// Writes straight to a file; the first error ends all further writing and is kept.
class FileSink final : public TextSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  void Write(const char* data, std::size_t size) override {
    while (size > 0 && error_ == 0) {
      const ssize_t n = ::write(fd_, data, size);
      if (n < 0) {
        if (errno != EINTR) error_ = errno;
      } else if (n == 0) {
        error_ = EIO;  // no progress: never spin on a file that takes nothing
      } else {
        data += n;
        size -= static_cast<std::size_t>(n);
      }
    }
  }
  int Error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

// The parts a line is built from. Texts from the records and the settings have their
// line breaks turned into blanks: a break inside a value would end the line early and let
// the rest of the text pass for GEDCOM lines of its own. Tags (string literals) and
// numbers have none.
struct Number {
  unsigned Value;
};

template <std::size_t N>
constexpr std::size_t MaxSize(const char (&)[N]) {
  return N - 1;
}
inline std::size_t MaxSize(std::string_view text) { return text.size(); }
constexpr std::size_t MaxSize(Number) { return 5; }

template <std::size_t N>
char* Put(char* p, const char (&tag)[N]) {
  std::memcpy(p, tag, N - 1);
  return p + N - 1;
}
// Non-zero exactly when a byte of v is below 14, so may be a CR or an LF (bytes from 0x80
// up count as plain text). Other bytes below 14 are rare in texts, and a false alarm only
// costs an exact look.
template <class Word>
Word MayBreak(Word v) {
  constexpr Word ones = static_cast<Word>(~Word{0}) / 0xFF;
  return static_cast<Word>((v - ones * ('\r' + 1)) & ~v & (ones * 0x80));
}
template <class Word>
Word Load(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
template <class Word>
void Store(char* p, Word w) {
  std::memcpy(p, &w, sizeof w);
}
// Sixteen bytes at a time; the compiler makes this plain SSE2 where there is some.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

// Texts are short and seldom hold a break: they are copied a word at a time (the last
// word overlapping the one before), looking for breaks in the words on the way, and mended
// only when there is one.
inline char* Put(char* p, std::string_view text) {
  const char* from = text.data();
  const std::size_t n = text.size();
  bool breaks;
  if (n >= 16) {
    Bytes16 low{};  // bytes below 14 seen
    for (std::size_t k = 0; k + 16 < n; k += 16) {
      const auto v = Load<Bytes16>(from + k);
      Store(p + k, v);
      low |= v < '\r' + 1;
    }
    const auto v = Load<Bytes16>(from + n - 16);
    Store(p + n - 16, v);
    low |= v < '\r' + 1;
    breaks = (Load<std::uint64_t>(reinterpret_cast<const char*>(&low)) |
              Load<std::uint64_t>(reinterpret_cast<const char*>(&low) + 8)) != 0;
  } else if (n >= 8) {
    const auto a = Load<std::uint64_t>(from), b = Load<std::uint64_t>(from + n - 8);
    Store(p, a);
    Store(p + n - 8, b);
    breaks = (MayBreak(a) | MayBreak(b)) != 0;
  } else if (n >= 4) {
    const auto a = Load<std::uint32_t>(from), b = Load<std::uint32_t>(from + n - 4);
    Store(p, a);
    Store(p + n - 4, b);
    breaks = (MayBreak(a) | MayBreak(b)) != 0;
  } else {
    breaks = false;
    for (std::size_t k = 0; k < n; ++k) {
      p[k] = from[k];
      breaks |= IsBreak(from[k]);
    }
  }
  if (breaks) std::replace_if(p, p + n, IsBreak, ' ');
  return p + n;
}

// The UTF-8 form of each Windows-1252 byte: up to three bytes, and their count.
struct Utf8Byte {
  std::array<char, 3> Bytes;
  std::uint8_t Size;
};
using Utf8Table = std::array<Utf8Byte, 256>;

Utf8Table MakeUtf8Table() {
  Utf8Table t{};
  for (unsigned b = 0; b < 256; ++b) {
    std::string u;
    AppendUtf8(u, Cp1252ToUnicode(static_cast<unsigned char>(b)));
    std::copy(u.begin(), u.end(), t[b].Bytes.begin());
    t[b].Size = static_cast<std::uint8_t>(u.size());
  }
  return t;
}

// Windows-1252 text as UTF-8 at out, which has room for three bytes a character; returns
// the end. Runs of ASCII, the most of any text, go eight bytes at a time.
char* EncodeUtf8(const Utf8Table& table, std::string_view text, char* out) {
  const char* p = text.data();
  const char* const e = p + text.size();
  while (p < e) {
    if (e - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if (!(w & 0x8080808080808080ULL)) {
        std::memcpy(out, p, 8);
        out += 8;
        p += 8;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(*p++);
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
      continue;
    }
    const Utf8Byte& u = table[c];
    std::memcpy(out, u.Bytes.data(), 3);
    out += u.Size;
  }
  return out;
}

// Windows-1252 text written in UTF-8 when a table is given. The text holds no line break
// (the pieces of notes and the settings' texts never do).
struct Encoded {
  std::string_view Text;
  const Utf8Table* Table;
};
inline std::size_t MaxSize(const Encoded& e) { return 3 * e.Text.size(); }

constexpr std::array<char, 200> DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();
inline char* Put(char* p, const Encoded& e) {
  return e.Table ? EncodeUtf8(*e.Table, e.Text, p) : Put(p, e.Text);
}

inline char* Put(char* p, Number n) {
  unsigned v = n.Value;
  const int digits = v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : v < 10000 ? 4 : 5;
  char* q = p + digits;
  while (v >= 100) {
    q -= 2;
    std::memcpy(q, &DigitPairs[2 * (v % 100)], 2);
    v /= 100;
  }
  if (v >= 10)
    std::memcpy(p, &DigitPairs[2 * v], 2);
  else
    *p = static_cast<char>('0' + v);
  return p + digits;
}

// Lines built one after the other in room reserved for all of them at once, so that the
// many short lines of a record need no check for room each.
class LineCursor {
 public:
  explicit LineCursor(char* p) : next_(p) {}
  template <class... Parts>
  void Line(const Parts&... parts) {
    char* p = next_;
    ((p = Put(p, parts)), ...);
    EndLine(p);
  }
  // A line built in place: it starts at Reserve() and ends at p.
  char* Reserve(std::size_t) const { return next_; }
  void EndLine(char* p) {
    p[0] = '\r';
    p[1] = '\n';
    next_ = p + 2;
  }
  char* End() const { return next_; }

 private:
  char* next_;
};

// GEDCOM lines, built in place in one buffer and handed to the sink in large pieces.
class LineBuffer {
 public:
  explicit LineBuffer(TextSink& sink) : sink_(sink) { Allocate(Chunk + (1 << 14)); }
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  template <class... Parts>
  void Line(const Parts&... parts) {
    char* p = Reserve((MaxSize(parts) + ... + 2));
    ((p = Put(p, parts)), ...);
    EndLine(p);
  }
  // Room for a line of up to n bytes, its CR LF included, to be built in place and ended
  // at p by EndLine.
  char* Reserve(std::size_t n) {
    if (static_cast<std::size_t>(end_ - next_) < n) {
      Flush();
      // A settings text or the lines of a record with long notes can need more.
      if (static_cast<std::size_t>(end_ - next_) < n) Allocate(n);
    }
    return next_;
  }
  void EndLine(char* p) {
    p[0] = '\r';
    p[1] = '\n';
    next_ = p + 2;
    if (next_ >= full_) Flush();
  }
  // Room for n bytes of lines.
  LineCursor Run(std::size_t n) { return LineCursor(Reserve(n)); }
  void EndRun(const LineCursor& run) {
    next_ = run.End();
    if (next_ >= full_) Flush();
  }
  void Flush() { FlushTo(sink_); }
  // What is gathered goes to sink instead of its own.
  void FlushTo(TextSink& sink) {
    if (next_ > buf_.get()) sink.Write(buf_.get(), static_cast<std::size_t>(next_ - buf_.get()));
    next_ = buf_.get();
  }

 private:
  // A chunk stays in the processor's cache while it is filled and written out.
  static constexpr std::size_t Chunk = 1 << 18;

  void Allocate(std::size_t capacity) {
    buf_.reset(new char[capacity]);
    next_ = buf_.get();
    end_ = next_ + capacity;
    full_ = next_ + std::min(Chunk, capacity);
  }

  TextSink& sink_;
  std::unique_ptr<char[]> buf_;
  char* next_ = nullptr;  // where the next line goes
  char* full_ = nullptr;  // a line ending past this hands the chunk on
  char* end_ = nullptr;
};

// The length of the line break at text[pos]: CR LF, a lone CR or a lone LF.
std::size_t BreakLength(std::string_view text, std::size_t pos) {
  return text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

// Today as a GEDCOM date ("5 MAR 1997"), for the header.
std::string HeaderDate(const DateContext& dates) {
  const DateParts today = StoredDateToParts(TodayStoredDate(dates));
  const char* month = today.Month >= 1 && today.Month <= 12 ? EnglishMonths[today.Month] : "???";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d %s %d", today.Day, month, today.Year);
  return buf;
}

// Ends a walk along a link chain at its first repeat, as the core's family walks do, so a
// chain that a damaged file closed into a circle gives each member once. Short chains,
// the usual ones, are checked against their own few members.
class RepeatGuard {
 public:
  void Start() { count_ = 0; }
  bool Repeat(std::uint16_t n) {
    if (count_ < recent_.size()) {
      for (std::size_t k = 0; k < count_; ++k)
        if (recent_[k] == n) return true;
      recent_[count_++] = n;
      return false;
    }
    if (count_ == recent_.size()) {
      if (seen_.empty()) seen_.assign(65536, 0);
      if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
      }
      for (std::uint16_t x : recent_) seen_[x] = stamp_;
      ++count_;
    }
    if (seen_[n] == stamp_) return true;
    seen_[n] = stamp_;
    return false;
  }

 private:
  std::array<std::uint16_t, 32> recent_{};
  std::size_t count_ = 0;
  std::vector<std::uint32_t> seen_;
  std::uint32_t stamp_ = 0;
};

// The texts of one packed record, read in place: what LoadPersonOem and
// LoadRelationshipOem would leave in a working copy (each field cut at its width, the
// notes at their capacity, converted to the OEM code page when asked), without copying
// the 33 or 12 fields, most of them empty, into strings of their own. The views point
// into the record or, when converted, into this object.
template <std::size_t Count>
class RecordTexts {
 public:
  // When converting, the fields from firstConverted on and the notes are converted.
  RecordTexts(const std::array<FieldInfo, Count + 1>& table, std::size_t header,
              std::size_t notesOffset, std::size_t notesCapacity, int firstConverted)
      : header_(header),
        notesOffset_(notesOffset),
        notesCapacity_(notesCapacity),
        firstConverted_(firstConverted) {
    for (std::size_t i = 0; i <= Count; ++i) width_[i] = table[i].Width;
  }

  // oem: the ANSI to OEM table, or nullptr for no conversion; utf8: the UTF-8 table for
  // the fields, or nullptr (the notes are encoded piece by piece as they are written).
  void Decode(const std::uint8_t* rec, const std::uint8_t* oem, const Utf8Table* utf8 = nullptr) {
    // The one-character first field is the last byte of the header.
    field_[1] = Text(rec + header_ - 1, 1);
    const std::string_view notes = DecodePackedStrings(
        rec, GetWord(rec, 0), header_, rec[3], static_cast<int>(Count), GetWord(rec, notesOffset_),
        [&](int i, std::string_view t) {
          const auto k = static_cast<std::size_t>(i);
          field_[k] = t.substr(0, width_[k]);
        });
    notes_ = notes.substr(0, notesCapacity_);
    if (oem) Convert(oem);
    // Most records are ASCII throughout: one look at all their bytes spares a look at each
    // field and each piece of the notes.
    const std::size_t total = GetWord(rec, 0);
    ascii_ = total <= header_ ||
             AllAscii({reinterpret_cast<const char*>(rec) + header_, total - header_});
    if (utf8 && !ascii_) Encode(*utf8);
  }
  // Whether the record's texts are all ASCII (as Decode found them).
  bool Ascii() const { return ascii_; }

  std::string_view operator[](int i) const { return field_[static_cast<std::size_t>(i)]; }
  std::string_view Notes() const { return notes_; }

 private:
  static std::string_view Text(const std::uint8_t* p, std::size_t n) {
    return {reinterpret_cast<const char*>(p), n};
  }
  static void Translate(const std::uint8_t* oem, std::string_view from, char* to) {
    for (std::size_t k = 0; k < from.size(); ++k)
      to[k] = static_cast<char>(oem[static_cast<unsigned char>(from[k])]);
  }
  void Encode(const Utf8Table& utf8) {
    char* to = converted_.data();
    for (std::size_t i = static_cast<std::size_t>(firstConverted_); i <= Count; ++i) {
      const std::string_view f = field_[i];
      if (AllAscii(f)) continue;
      char* const start = to;
      to = EncodeUtf8(utf8, f, to);
      field_[i] = {start, static_cast<std::size_t>(to - start)};
    }
  }
  void Convert(const std::uint8_t* oem) {
    char* to = converted_.data();
    for (std::size_t i = static_cast<std::size_t>(firstConverted_); i <= Count; ++i) {
      const std::string_view f = field_[i];
      Translate(oem, f, to);
      field_[i] = {to, f.size()};
      to += f.size();
    }
    convertedNotes_.resize(notes_.size());
    Translate(oem, notes_, convertedNotes_.data());
    notes_ = convertedNotes_;
  }

  std::array<std::uint16_t, Count + 1> width_{};
  std::size_t header_, notesOffset_, notesCapacity_;
  int firstConverted_;
  std::array<std::string_view, Count + 1> field_{};
  std::string_view notes_;
  bool ascii_ = true;
  // Room for every field at the widest a length byte allows, three bytes a character.
  std::array<char, (Count + 1) * 255 * 3> converted_{};
  std::string convertedNotes_;
};

using PersonTexts = RecordTexts<PersonFieldCount>;
using RelationshipTexts = RecordTexts<RelationshipFieldCount>;

// Field numbers of an event's sub-lines; 0 where the event has no such line (field 0 is
// always empty).
struct EventFields {
  int Date = 0;
  int Place = 0;
  int Cause = 0;
  int Source = 0;
};

// Records lie wherever the heap put them; asking for the ones a few numbers ahead hides
// the wait for memory behind the work on the current one.
constexpr unsigned PrefetchDistance = 24;
void Prefetch(const std::uint8_t* rec) {
  if (!rec) return;
  for (std::size_t line = 0; line < 256; line += 64) __builtin_prefetch(rec + line);
}

// What the walks need of every record, gathered in one pass over the records in number
// order: the walks then read small tables instead of records spread over the heap.
enum class Linked : std::uint8_t { Missing, Present, Written };
struct Links {
  Linked State = Linked::Missing;
  std::uint16_t Next = 0;  // a person's NextSibling; a relationship's HusbandNextRel
  std::uint16_t WifeNext = 0;
};

// What every writer of one export reads and none changes: the code tables and the links
// of every record, by number (0 to 65535: every link word is a valid index).
struct ExportTables {
  explicit ExportTables(const Options& options) : Charset(ExportCharset(options)) {
    if (Charset == GedcomExportCharset::Utf8) Utf8 = MakeUtf8Table();
    if (Charset == GedcomExportCharset::IbmPc) {
      std::string table(256, '\0');
      for (std::size_t b = 0; b < table.size(); ++b) table[b] = static_cast<char>(b);
      AnsiToOem(table);
      for (std::size_t b = 0; b < table.size(); ++b) Oem[b] = static_cast<std::uint8_t>(table[b]);
    }
  }

  // A relationship gets a FAM record when it is marked and links somebody; only such
  // records are pointed at, so the file never refers to a record it lacks. A person gets
  // an INDI record when marked.
  void ReadLinks(const RecordStore& st) {
    for (unsigned n = 1; n <= st.RelScanLimit; ++n) {
      if (const std::uint8_t* ahead = st.RelationshipAt(n + PrefetchDistance))
        __builtin_prefetch(ahead);
      const std::uint8_t* rel = st.RelationshipAt(n);
      if (!rel) continue;
      const bool written =
          rel[rel_offset::Mark] != BlankMark &&
          (GetWord(rel, rel_offset::Husband) != 0 || GetWord(rel, rel_offset::Wife) != 0 ||
           GetWord(rel, rel_offset::FirstChild) != 0);
      Rel[n] = {written ? Linked::Written : Linked::Present,
                GetWord(rel, rel_offset::HusbandNextRel), GetWord(rel, rel_offset::WifeNextRel)};
    }
    for (unsigned n = 1; n <= st.PersonScanLimit; ++n) {
      if (const std::uint8_t* ahead = st.PersonAt(n + PrefetchDistance)) __builtin_prefetch(ahead);
      const std::uint8_t* rec = st.PersonAt(n);
      if (!rec) continue;
      const bool marked = rec[person_offset::Mark] != BlankMark;
      Person[n] = {marked ? Linked::Written : Linked::Present,
                   GetWord(rec, person_offset::NextSibling), 0};
    }
  }

  GedcomExportCharset Charset;
  std::array<std::uint8_t, 256> Oem{};
  Utf8Table Utf8{};
  std::vector<Links> Person = std::vector<Links>(65536);
  std::vector<Links> Rel = std::vector<Links>(65536);
};

// The lines of an export, or of a range of its records, written to one sink.
class GedcomWriter {
 public:
  GedcomWriter(TextSink& sink, const ExportTables& tables)
      : own_(sink), charset_(tables.Charset), oem_(tables.Oem), utf8_(tables.Utf8),
        person_(tables.Person), rel_(tables.Rel) {}

  // The header names the GEDCOM version and form that readers check, and the character
  // set the bytes are really in.
  void WriteHeader(const Session& s) {
    Line("0 HEAD");
    Line("1 SOUR NORV");
    if (!s.options.SUBM.empty()) Line("1 SUBM @S0@");
    Line("1 GEDC");
    Line("2 VERS 5.5.1");
    Line("2 FORM LINEAGE-LINKED");
    switch (charset_) {
      case GedcomExportCharset::Utf8: Line("1 CHAR UTF-8"); break;
      case GedcomExportCharset::Ansi: Line("1 CHAR ANSI"); break;
      case GedcomExportCharset::IbmPc: Line("1 CHAR IBMPC"); break;
    }
    Line("1 DATE ", std::string_view(HeaderDate(s.dates)));
  }

  // The settings' texts, in the file's character set except for the IBM PC form, which
  // writes them as stored. A settings text holds no line break; were one there, it would
  // end its line early, so it is written as a blank.
  void WriteSubmitter(const Options& o) {
    if (o.SUBM.empty()) return;
    std::string text;
    auto line = [&](std::string_view tag, const std::string& value) {
      text = value;
      std::replace_if(text.begin(), text.end(), IsBreak, ' ');
      char* p = out_->Reserve(tag.size() + 3 * text.size() + 2);
      p = Put(p, tag);
      p = Put(p, Encoded{text, Utf8()});
      out_->EndLine(p);
    };
    Line("0 @S0@ SUBM");
    line("1 NAME ", o.SUBM);
    line("1 ADDR ", o.GEDAdd1);
    line("2 CONT ", o.GEDAdd2);
    line("2 CONT ", o.GEDAdd3);
    line("2 CONT ", o.GEDEmail);
    line("1 PHON ", o.GEDPhone);
  }

  // The INDI records of the marked persons numbered from first to last.
  void WritePersons(const RecordStore& st, unsigned first, unsigned last) {
    for (unsigned n = first; n <= last; ++n) {
      Prefetch(st.PersonAt(n + PrefetchDistance));
      if (person_[n].State == Linked::Written) WritePerson(static_cast<PersonNo>(n), st.PersonAt(n));
    }
  }
  // The FAM records of the relationships numbered from first to last that get one.
  void WriteRelationships(const RecordStore& st, unsigned first, unsigned last) {
    for (unsigned n = first; n <= last; ++n) {
      Prefetch(st.RelationshipAt(n + PrefetchDistance));
      if (rel_[n].State == Linked::Written)
        WriteRelationship(static_cast<RelNo>(n), st.RelationshipAt(n));
    }
  }

  template <class... Parts>
  void Line(const Parts&... parts) {
    out_->Line(parts...);
  }
  void Flush() { out_->Flush(); }
  // The lines from now on go to lines instead.
  void Into(LineBuffer& lines) { out_ = &lines; }

 private:
  template <class Out, std::size_t N>
  static void LineIf(Out& out, const char (&tag)[N], std::string_view value) {
    if (!value.empty()) out.Line(tag, value);
  }

  // The most a record's own lines can take: every byte of the record gives at most nine
  // (a lone CR in the notes is a whole "2 CONT " line), and the tags and dates of the
  // lines that the record's fields open stay well within the rest.
  static std::size_t RunRoom(const std::uint8_t* rec) {
    return 4096 + 9 * std::size_t{GetWord(rec, 0)};
  }
  // The lines before a record's list of relationships or children: a few fields of
  // fixed widths.
  static constexpr std::size_t HeadRoom = 1024;

  // "2 DATE " and the stored date as a GEDCOM date: single blanks, no padding, English
  // month words in upper case ("ABT 1900", "7 FEB 1827"). Built here in place: a large
  // export writes hundreds of thousands of them. A date with nothing in it writes no line.
  template <class Out>
  static void DateLine(Out& out, std::string_view stored) {
    // The stored date, cut or padded with blanks to its nine characters.
    char s[9];
    const std::size_t n = stored.size();
    if (n >= 8) {
      std::memcpy(s, stored.data(), 8);
      s[8] = n > 8 ? stored[8] : ' ';
    } else {
      std::memset(s, ' ', sizeof s);
      if (n >= 4) {
        std::memcpy(s, stored.data(), 4);
        std::memcpy(s + n - 4, stored.data() + n - 4, 4);
      } else {
        std::memcpy(s, stored.data(), n);
      }
    }
    if (s[8] == '5') return out.Line("2 DATE SUBMITTED");
    if (s[8] == '6') return out.Line("2 DATE CLEARED");
    char* const line = out.Reserve(32);
    char* p = Put(line, "2 DATE ");
    char* const date = p;
    if (s[8] >= '1' && s[8] <= '4') {
      std::memcpy(p, QualifierWords[static_cast<std::size_t>(s[8] - '1')], 3);
      p[3] = ' ';
      p += 4;
    }
    char* const value = p;
    // The day without its leading zero or blank.
    if (s[6] != ' ' && s[6] != '0') *p++ = s[6];
    if (s[7] != ' ') *p++ = s[7];
    if (p != value) *p++ = ' ';
    const int month = (s[4] == '1' ? 10 : 0) + (s[5] >= '0' && s[5] <= '9' ? s[5] - '0' : 0);
    if (month >= 1 && month <= 12) {
      std::memcpy(p, &MonthTexts[3 * static_cast<std::size_t>(month)], 3);
      p[3] = ' ';
      p += 4;
    }
    for (int i = 0; i < 4; ++i)
      if (s[i] != ' ') *p++ = s[i];
    if (p == value) return;  // nothing but a qualifier, or nothing at all
    if (p[-1] == ' ') --p;
    if (MayBreak(Load<std::uint64_t>(s))) std::replace_if(date, p, IsBreak, ' ');
    out.EndLine(p);
  }

  // An event opens when any of its date, place, cause and source is given, so that a
  // source recorded without a date or place is not lost.
  template <class Texts>
  static bool Opens(const Texts& t, EventFields f) {
    return !t[f.Date].empty() || !t[f.Place].empty() || !t[f.Cause].empty() ||
           !t[f.Source].empty();
  }
  template <class Out, class Texts>
  static void SubLines(Out& out, const Texts& t, EventFields f) {
    if (!t[f.Date].empty()) DateLine(out, t[f.Date]);
    LineIf(out, "2 PLAC ", t[f.Place]);
    LineIf(out, "2 CAUS ", t[f.Cause]);
    // Inline source text; one that begins with "@" has it doubled, so that no reader takes
    // it for a pointer to a record.
    if (std::string_view source = t[f.Source]; !source.empty())
      out.Line(source[0] == '@' ? "2 SOUR @" : "2 SOUR ", source);
  }
  template <class Out, class Texts, std::size_t N>
  static void Event(Out& out, const Texts& t, const char (&head)[N], EventFields f) {
    if (!Opens(t, f)) return;
    out.Line(head);
    SubLines(out, t, f);
  }

  // Notes as a "1 NOTE " line and further lines of at most 72 characters each: a line of
  // the notes is cut after its last blank within the first 72 characters, or at 72 when
  // it has no blank there; a wrapped piece keeps its trailing blank. A piece after a line
  // break goes on "2 CONT " (a new line), one after a wrap on "2 CONC " (the same line
  // goes on), so that every reader joins the pieces back as they were.
  static void WriteNoteLines(LineCursor& out, std::string_view notes, const Utf8Table* utf8) {
    const std::size_t length = notes.size();
    enum { First, NewLine, SameLine } joint = First;
    std::size_t start = 0;
    while (start < length) {
      // The piece ends at the first break within 72 characters, else after the last blank
      // of the 72 (one at index 0 does not count), else after the 72.
      const char* from = notes.data() + start;
      const std::size_t limit = std::min(NoteWidth, length - start);
      const void* cr = std::memchr(from, '\r', limit);
      const std::size_t crAt = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - from) : limit;
      const void* lf = std::memchr(from, '\n', crAt);
      const std::size_t i = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : crAt;
      const std::size_t pos = start + i;
      std::size_t piece = i;
      std::size_t next = start + i;
      const bool lineBreak = pos < length && IsBreak(notes[pos]);
      if (lineBreak) {
        next = pos + BreakLength(notes, pos);
      } else if (pos < length && i > 1) {
        if (const void* blank = ::memrchr(from + 1, ' ', i - 1)) {
          piece = static_cast<std::size_t>(static_cast<const char*>(blank) - from) + 1;
          next = start + piece;
        }
      }
      // A first piece that begins with "@" has it doubled: no pointer to a note record.
      const bool at = joint == First && notes[start] == '@';
      out.Line(at ? "1 NOTE @" : joint == First ? "1 NOTE " : joint == NewLine ? "2 CONT " : "2 CONC ",
               Encoded{notes.substr(start, piece), utf8});
      joint = lineBreak ? NewLine : SameLine;
      start = next;
    }
    // A break at the very end leaves an empty last line.
    if (joint == NewLine) out.Line("2 CONT ");
  }

  // The address as the editor's address box holds it: one line per line break, so a break
  // at the very end gives an empty last line.
  static void WriteAddress(LineCursor& out, std::string_view text) {
    bool first = true;
    std::size_t start = 0;
    while (true) {
      std::size_t pos = start;
      while (pos < text.size() && !IsBreak(text[pos])) ++pos;
      out.Line(first ? "1 ADDR " : "2 CONT ", text.substr(start, pos - start));
      first = false;
      if (pos >= text.size()) break;
      start = pos + BreakLength(text, pos);
    }
  }

  void WritePerson(PersonNo n, const std::uint8_t* rec) {
    PersonTexts& t = personTexts_;
    t.Decode(rec, Oem(), Utf8());
    LineCursor head = out_->Run(HeadRoom);
    head.Line("0 @I", Number{n}, "@ INDI");
    head.Line("1 NAME ", t[pfFirstName], " /", t[pfLastName], "/");
    LineIf(head, "1 TITL ", t[pfTitle]);
    // M or F; an unknown sex is said so, never a value of blanks.
    if (t[pfSex] == "M" || t[pfSex] == "F")
      head.Line("1 SEX ", t[pfSex]);
    else
      head.Line("1 SEX U");
    LineIf(head, "1 REFN ", t[pfREFN]);
    out_->EndRun(head);
    // The person's relationships in list order: the husband's next-links for a man, the
    // wife's otherwise. A list can be as long as there are relationships.
    const bool male = rec[person_offset::Sex] == 'M';
    guard_.Start();
    for (RelNo r = GetWord(rec, person_offset::FirstSpouseRel); r != 0;) {
      const Links& rel = rel_[r];
      if (rel.State == Linked::Missing || guard_.Repeat(r)) break;
      if (rel.State == Linked::Written) Line("1 FAMS @F", Number{r}, "@");
      r = male ? rel.Next : rel.WifeNext;
    }

    LineCursor out = out_->Run(RunRoom(rec));
    if (RelNo p = GetWord(rec, person_offset::ParentsRel); rel_[p].State == Linked::Written)
      out.Line("1 FAMC @F", Number{p}, "@");
    Event(out, t, "1 BIRT", {pfDateOfBirth, pfPlaceOfBirth, 0, pfSourceOfBirth});
    Event(out, t, "1 DEAT", {pfDateOfDeath, pfPlaceOfDeath, pfCauseOfDeath, pfSourceOfDeath});
    Event(out, t, "1 CHR", {pfDateOfChristening, pfPlaceOfChristening, 0, pfSourceOfChristening});
    Event(out, t, "1 BURI", {pfDateOfBurial, pfPlaceOfBurial, 0, pfSourceOfBurial});
    LineIf(out, "1 RELI ", t[pfReligion]);
    LineIf(out, "1 OCCU ", t[pfOccupation]);
    if (!t[pfPlaceOfAddress].empty()) WriteAddress(out, t[pfPlaceOfAddress]);
    LineIf(out, "1 PHON ", t[pfPhone]);
    LineIf(out, "1 AFN ", t[pfAFN]);
    Event(out, t, "1 BAPL", {pfDateOfLdsBaptism, pfPlaceOfLdsBaptism, 0, pfSourceOfLdsBaptism});
    Event(out, t, "1 ENDL", {pfDateOfEndowment, pfPlaceOfEndowment, 0, pfSourceOfEndowment});
    Event(out, t, "1 SLGC", {pfDateSealToParents, pfPlaceSealToParents, 0, pfSourceSealToParents});
    WriteNoteLines(out, t.Notes(), t.Ascii() ? nullptr : Utf8());
    out_->EndRun(out);
  }

  void WriteRelationship(RelNo r, const std::uint8_t* rec) {
    RelationshipTexts& t = relTexts_;
    t.Decode(rec, Oem(), Utf8());
    LineCursor head = out_->Run(HeadRoom);
    head.Line("0 @F", Number{r}, "@ FAM");
    // Every person is known by now: the persons were written first.
    if (PersonNo h = GetWord(rec, rel_offset::Husband); person_[h].State == Linked::Written)
      head.Line("1 HUSB @I", Number{h}, "@");
    if (PersonNo w = GetWord(rec, rel_offset::Wife); person_[w].State == Linked::Written)
      head.Line("1 WIFE @I", Number{w}, "@");
    out_->EndRun(head);
    guard_.Start();
    for (PersonNo c = GetWord(rec, rel_offset::FirstChild); c != 0;) {
      const Links& child = person_[c];
      if (child.State == Linked::Missing || guard_.Repeat(c)) break;
      if (child.State == Linked::Written) Line("1 CHIL @I", Number{c}, "@");
      c = child.Next;
    }

    LineCursor out = out_->Run(RunRoom(rec));
    const EventFields marriage{rfDateOfRel, rfPlaceOfRel, 0, rfSourceOfRel};
    if (const bool married = !t[rfMarried].empty(); married || Opens(t, marriage)) {
      if (married)
        out.Line("1 MARR N");
      else
        out.Line("1 MARR");
      SubLines(out, t, marriage);
    }
    // Divorced is one character, written as stored.
    const EventFields divorce{rfDateOfDivorce, rfPlaceOfDivorce, 0, rfSourceOfDivorce};
    if (t[rfDivorced] != " " || Opens(t, divorce)) {
      // A divorce known by its date or place alone has no value.
      if (std::string_view d = t[rfDivorced]; d.empty() || d == " ")
        out.Line("1 DIV");
      else
        out.Line("1 DIV ", d);
      SubLines(out, t, divorce);
    }
    Event(out, t, "1 SLGS", {rfDateSealToSpouse, rfPlaceSealToSpouse, 0, rfSourceSealToSpouse});
    WriteNoteLines(out, t.Notes(), t.Ascii() ? nullptr : Utf8());
    out_->EndRun(out);
  }

  const std::uint8_t* Oem() const {
    return charset_ == GedcomExportCharset::IbmPc ? oem_.data() : nullptr;
  }
  const Utf8Table* Utf8() const { return charset_ == GedcomExportCharset::Utf8 ? &utf8_ : nullptr; }

  LineBuffer own_;
  LineBuffer* out_ = &own_;
  const GedcomExportCharset charset_;
  const std::array<std::uint8_t, 256>& oem_;
  const Utf8Table& utf8_;
  const std::vector<Links>& person_;
  const std::vector<Links>& rel_;
  RepeatGuard guard_;
  // Own working space: an export leaves the program's shared working copies as they were.
  PersonTexts personTexts_{PersonFieldTable, PersonHeaderSize, person_offset::NotesLength,
                      PersonNotesCapacity, 3};
  RelationshipTexts relTexts_{RelationshipFieldTable, RelationshipHeaderSize, rel_offset::NotesLength,
                         RelationshipNotesCapacity, 2};
};

// The text of one piece of the export: built in place in its lines, and only what does
// not fit them (a piece of records with long notes) gathered beside them.
struct PieceText final : TextSink {
  void Write(const char* data, std::size_t size) override { Overflow.append(data, size); }
  // Hands the text to sink and empties the piece.
  void MoveTo(TextSink& sink) {
    if (!Overflow.empty()) sink.Write(Overflow.data(), Overflow.size());
    Overflow.clear();
    Lines.FlushTo(sink);
  }

  std::string Overflow;
  LineBuffer Lines{*this};
};

// The records in pieces of a range of numbers each, written by several threads at once,
// each piece into a buffer of its own; the buffers go to the sink in number order, so
// the file is the same as from one writer. A few buffers go round, so that the writing
// threads stay only a few pieces ahead of the sink.
class ParallelRecords {
 public:
  ParallelRecords(TextSink& sink, const ExportTables& tables, const RecordStore& st)
      : sink_(sink), tables_(tables), st_(st) {
    for (unsigned first = 1; first <= st.PersonScanLimit; first += PersonsAPiece)
      pieces_.push_back({false, first, std::min(first + PersonsAPiece - 1, unsigned{st.PersonScanLimit})});
    for (unsigned first = 1; first <= st.RelScanLimit; first += RelationshipsAPiece)
      pieces_.push_back({true, first, std::min(first + RelationshipsAPiece - 1, unsigned{st.RelScanLimit})});
  }
  ParallelRecords(const ParallelRecords&) = delete;
  ParallelRecords& operator=(const ParallelRecords&) = delete;
  ~ParallelRecords() { Stop(); }

  // Writes every piece with up to helpers other threads, the calling thread handing the
  // buffers to the sink; false (with nothing written) when no other thread could be
  // started. The sink is the bottleneck: the calling thread writes a piece itself only
  // when the next one it is to hand on has not been taken up by a helper yet.
  bool Write(unsigned helpers) {
    for (unsigned k = 0; k < 2 * (helpers + 1); ++k) buffers_.push_back(std::make_unique<PieceText>());
    complete_.assign(pieces_.size(), false);
    for (unsigned k = 0; k < helpers; ++k) {
      try {
        helpers_.emplace_back([this] { Help(); });
      } catch (const std::system_error&) {
        break;  // as many as the system gives
      }
    }
    if (helpers_.empty()) return false;
    GedcomWriter writer(sink_, tables_);
    std::unique_lock lock(mutex_);
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      while (!failure_ && done_ <= i) {
        if (next_ == i && BufferFree(i)) {
          const std::size_t k = next_++;
          lock.unlock();
          WritePiece(writer, k);
          lock.lock();
          Complete(k);
        } else {
          changed_.wait(lock);
        }
      }
      if (failure_) break;
      PieceText& piece = *buffers_[i % buffers_.size()];
      lock.unlock();
      piece.MoveTo(sink_);
      lock.lock();
      written_ = i + 1;
      changed_.notify_all();
    }
    lock.unlock();
    Stop();
    if (failure_) std::rethrow_exception(failure_);
    return true;
  }

 private:
  // Pieces of some hundred kilobytes: few enough to cost nothing to hand round, many
  // enough to share out evenly.
  static constexpr unsigned PersonsAPiece = 512;
  static constexpr unsigned RelationshipsAPiece = 2048;

  struct Piece {
    bool Relationships;
    unsigned First, Last;
  };

  // The buffer of piece i is free once the piece before it in that buffer is written.
  bool BufferFree(std::size_t i) const { return written_ + buffers_.size() > i; }

  void WritePiece(GedcomWriter& writer, std::size_t i) {
    writer.Into(buffers_[i % buffers_.size()]->Lines);
    const Piece& p = pieces_[i];
    if (p.Relationships)
      writer.WriteRelationships(st_, p.First, p.Last);
    else
      writer.WritePersons(st_, p.First, p.Last);
  }

  // With the lock held.
  void Complete(std::size_t i) {
    complete_[i] = true;
    while (done_ < pieces_.size() && complete_[done_]) ++done_;
    changed_.notify_all();
  }

  void Help() {
    try {
      GedcomWriter writer(sink_, tables_);  // its own lines stay unused
      for (;;) {
        std::size_t i;
        {
          std::unique_lock lock(mutex_);
          if (next_ >= pieces_.size() || stop_) return;
          i = next_++;
          changed_.wait(lock, [&] { return stop_ || BufferFree(i); });
          if (stop_) return;
        }
        WritePiece(writer, i);
        std::lock_guard lock(mutex_);
        Complete(i);
      }
    } catch (...) {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
      stop_ = true;
      changed_.notify_all();
    }
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      changed_.notify_all();
    }
    for (auto& t : helpers_) t.join();
    helpers_.clear();
  }

  TextSink& sink_;
  const ExportTables& tables_;
  const RecordStore& st_;
  std::vector<Piece> pieces_;
  std::vector<std::unique_ptr<PieceText>> buffers_;
  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;     // the next piece to write
  std::size_t done_ = 0;     // the pieces before this one are complete
  std::size_t written_ = 0;  // the pieces before this one are with the sink
  std::vector<bool> complete_;
  bool stop_ = false;
  std::exception_ptr failure_;
};

// Below this many records one writer is as quick as handing pieces round.
constexpr unsigned ParallelFrom = 8192;
constexpr unsigned MostThreads = 6;

// The whole export: header, submitter, the records of the marked persons and the
// relationships between them, trailer. threads: how many threads write the records, 1
// for the calling thread alone, 0 for as many as the machine has to spare.
void WriteExport(TextSink& sink, Session& s, unsigned threads) {
  const RecordStore& st = s.store;
  s.store.UpdateScanLimits();
  auto tables = std::make_unique<ExportTables>(s.options);
  tables->ReadLinks(st);
  GedcomWriter writer(sink, *tables);
  writer.WriteHeader(s);
  writer.WriteSubmitter(s.options);
  // Beyond six the sink, which takes every piece from the calling thread, is the
  // bottleneck.
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, MostThreads);
  bool done = false;
  if (threads > 1 && unsigned{st.PersonScanLimit} + st.RelScanLimit >= ParallelFrom) {
    writer.Flush();
    done = ParallelRecords(sink, *tables, st).Write(threads - 1);
  }
  if (!done) {
    writer.WritePersons(st, 1, st.PersonScanLimit);
    writer.WriteRelationships(st, 1, st.RelScanLimit);
  }
  writer.Line("0 TRLR");
  writer.Flush();
}

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The permissions of the file being replaced, else those of a new file.
mode_t ModeFor(const std::string& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

GedcomExportCharset ExportCharset(const Options& options) {
  if (options.GTranslate) return GedcomExportCharset::IbmPc;
  std::string name = options.GCharset;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name == "ANSI" ? GedcomExportCharset::Ansi : GedcomExportCharset::Utf8;
}

std::string GedcomExportName(std::string_view path) {
  const auto nameStart = path.find_last_of("/\\:");
  const auto dot = path.find_last_of('.');
  const bool hasDot =
      dot != std::string_view::npos && (nameStart == std::string_view::npos || dot > nameStart);
  std::string out(path.substr(0, hasDot ? dot : path.size()));
  out += ".GED";
  return out;
}

void WriteMarkedGedcom(std::ostream& out, Session& s, unsigned threads) {
  StreamSink sink(out);
  WriteExport(sink, s, threads);
}

void WriteGedcom(std::ostream& out, Session& s, KinshipChoice choice, PersonNo current) {
  SelectByKinship(s.store, choice, current);
  WriteMarkedGedcom(out, s);
}

bool WriteGedcomFile(const std::string& path, Session& s, KinshipChoice choice, PersonNo current,
                     std::string* error) {
  struct stat st;
  const bool existed = ::stat(path.c_str(), &st) == 0;
  auto fail = [&](int err) {
    if (error) {
      *error = "Could not export to \"" + path + "\": " + std::strerror(err) + ".";
      if (existed) *error += " The existing file has not been changed.";
    }
    return false;
  };
  if (path.empty()) return fail(ENOENT);
  if (existed && S_ISDIR(st.st_mode)) return fail(EISDIR);

  const std::string folder = FolderOf(path);
  const std::string name = path.substr(path.find_last_of('/') + 1);
  std::string temp = (folder == "/" ? std::string() : folder) + "/." + name + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail(errno);
  int err = ::fchmod(fd, ModeFor(path)) == 0 ? 0 : errno;
  if (err == 0) {
    SelectByKinship(s.store, choice, current);
    FileSink sink(fd);
    WriteExport(sink, s, 0);
    err = sink.Error();
  }
  // On disk before it replaces an existing file, so that a crash cannot swap a good file
  // for an empty one. A new file replaces nothing: the export can simply be run again.
  if (err == 0 && existed && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return fail(err);
  }
  return true;
}

ExportResult ExportGedcom(Session& s, platform::Prompts& prompts, KinshipChoice choice,
                          PersonNo current, platform::Hourglass* hourglass) {
  ExportResult result;
  if (current == 0) return result;
  result.Status = ExportStatus::Cancelled;

  platform::FileDialog dialog;
  dialog.Title = "Export";
  dialog.Filter = "GEDCOM files|*.GED";
  dialog.DefaultExtension = "GED";
  if (!s.CurrentFileName.empty()) dialog.InitialName = GedcomExportName(s.CurrentFileName);
  const auto chosen = prompts.SaveFile(dialog);
  if (!chosen || chosen->empty()) return result;

  result.File = GedcomExportName(*chosen);
  // The save dialog has asked about the name it was given; a file that the extension
  // rule names instead has not been asked about yet.
  struct stat st;
  if (result.File != *chosen && ::stat(result.File.c_str(), &st) == 0 &&
      prompts.Message("File already exists, Overwrite?", "Warning", platform::Buttons::YesNo,
                      platform::Icon::Warning) != platform::Answer::Yes)
    return result;

  std::string error;
  bool written;
  {
    platform::NoHourglass none;
    platform::HourglassScope busy(hourglass ? *hourglass : none);
    written = WriteGedcomFile(result.File, s, choice, current, &error);
  }
  if (!written) {
    prompts.Message(error, "Error", platform::Buttons::Ok, platform::Icon::Error);
    result.Status = ExportStatus::Failed;
    return result;
  }
  result.Status = ExportStatus::Written;
  return result;
}

}  // namespace norv
