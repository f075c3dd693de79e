#pragma once
// The records of a GEDCOM export: the header, the submitter, an INDI record for every
// marked person and a FAM record for every marked relationship that links somebody, each
// read in place from its packed record.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/extras.h"
#include "core/extras_format.h"
#include "core/records.h"
#include "gedcom/export.h"
#include "gedcom/export_lines.h"
#include "gedcom/gedcom7_form.h"
#include "gedcom/gedcom_lines.h"
#include "storage/session.h"

namespace norv::gedcom_export {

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

// The texts of one packed record, read in place: what a working copy would hold (each
// field cut at its width, the notes at their capacity, converted to the OEM code page
// when asked), without copying the 33 or 12 fields, most of them empty, into strings of
// their own. The views point into the record, into the record's extras (a true text) or,
// when converted, into this object.
template <std::size_t Count>
class RecordTexts {
 public:
  static constexpr std::size_t Fields = Count;
  // When converting, the fields from firstConverted on and the notes are converted.
  // The extras number the fields from extrasBase + 1 and the notes as notesField.
  RecordTexts(const std::array<FieldInfo, Count + 1>& table, std::size_t header,
              std::size_t notesOffset, std::size_t notesCapacity, int firstConverted,
              int extrasBase, int notesField)
      : header_(header),
        notesOffset_(notesOffset),
        notesCapacity_(notesCapacity),
        firstConverted_(firstConverted),
        extrasBase_(extrasBase),
        notesField_(notesField) {
    for (std::size_t i = 0; i <= Count; ++i) width_[i] = table[i].Width;
  }

  // oem: the ANSI to OEM table, or nullptr for no conversion; utf8: the UTF-8 table for
  // the fields, or nullptr (the notes are encoded piece by piece as they are written).
  // With the UTF-8 table a field that has a true text in extras is that text; without,
  // the field keeps its stand-in, counted in StandIns(), as are the fields with a
  // character that the OEM code page has only the nearest character for (oemExact).
  void Decode(const std::uint8_t* rec, const std::uint8_t* oem, const Utf8Table* utf8 = nullptr,
              const RecordExtras* extras = nullptr, const std::array<bool, 256>* oemExact = nullptr) {
    // The one-character first field is the last byte of the header.
    field_[1] = Text(rec + header_ - 1, 1);
    const std::string_view notes = DecodePackedStrings(
        rec, GetWord(rec, 0), header_, rec[3], static_cast<int>(Count), GetWord(rec, notesOffset_),
        [&](int i, std::string_view t) {
          const auto k = static_cast<std::size_t>(i);
          field_[k] = t.substr(0, width_[k]);
        });
    notes_ = notes.substr(0, notesCapacity_);
    standIns_ = 0;
    unicode_.fill(false);
    notesUnicode_ = false;
    const bool texts = extras && !extras->Texts.empty();
    if (texts) TakeTrueTexts(*extras, utf8 != nullptr);
    if (oem) Convert(oem, oemExact);
    // Most records are ASCII throughout: one look at all their bytes spares a look at each
    // field and each piece of the notes.
    const std::size_t total = GetWord(rec, 0);
    ascii_ = !(texts && utf8) && (total <= header_ ||
             AllAscii({reinterpret_cast<const char*>(rec) + header_, total - header_}));
    if (utf8 && !ascii_) Encode(*utf8);
  }
  // Whether the record's texts are all ASCII (as Decode found them).
  bool Ascii() const { return ascii_; }
  // Whether the notes are a true text (UTF-8 already) rather than the record's bytes.
  bool NotesUnicode() const { return notesUnicode_; }
  // The texts written as stand-ins for want of a character set that holds them.
  std::size_t StandIns() const { return standIns_; }
  // Bytes the true texts of extras may add to a record's lines.
  static std::size_t TrueTextBytes(const RecordExtras* extras) {
    std::size_t n = 0;
    if (extras)
      for (const TrueText& t : extras->Texts) n += t.Text.size();
    return n;
  }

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
  // A true text counts while its field still holds the stand-in it was made with.
  void TakeTrueTexts(const RecordExtras& extras, bool write) {
    for (const TrueText& t : extras.Texts) {
      const int k = t.Field - extrasBase_;
      if (t.Field == notesField_) {
        if (notes_ != t.StandIn) continue;
        if (!write) {
          ++standIns_;
          continue;
        }
        notes_ = t.Text;
        notesUnicode_ = true;
      } else if (k >= 1 && k <= static_cast<int>(Count)) {
        const auto i = static_cast<std::size_t>(k);
        if (field_[i] != t.StandIn) continue;
        if (!write) {
          ++standIns_;
          continue;
        }
        field_[i] = t.Text;
        unicode_[i] = true;
      }
    }
  }
  void Encode(const Utf8Table& utf8) {
    char* to = converted_.data();
    for (std::size_t i = static_cast<std::size_t>(firstConverted_); i <= Count; ++i) {
      const std::string_view f = field_[i];
      if (unicode_[i] || AllAscii(f)) continue;
      char* const start = to;
      to = EncodeUtf8(utf8, f, to);
      field_[i] = {start, static_cast<std::size_t>(to - start)};
    }
  }
  void Convert(const std::uint8_t* oem, const std::array<bool, 256>* exact) {
    auto inexact = [&](std::string_view f) {
      return exact && std::any_of(f.begin(), f.end(), [&](char c) {
               return !(*exact)[static_cast<unsigned char>(c)];
             });
    };
    char* to = converted_.data();
    for (std::size_t i = static_cast<std::size_t>(firstConverted_); i <= Count; ++i) {
      const std::string_view f = field_[i];
      if (inexact(f)) ++standIns_;
      Translate(oem, f, to);
      field_[i] = {to, f.size()};
      to += f.size();
    }
    if (inexact(notes_)) ++standIns_;
    convertedNotes_.resize(notes_.size());
    Translate(oem, notes_, convertedNotes_.data());
    notes_ = convertedNotes_;
  }

  std::array<std::uint16_t, Count + 1> width_{};
  std::size_t header_, notesOffset_, notesCapacity_;
  int firstConverted_, extrasBase_, notesField_;
  std::array<std::string_view, Count + 1> field_{};
  std::array<bool, Count + 1> unicode_{};
  std::string_view notes_;
  bool notesUnicode_ = false;
  bool ascii_ = true;
  std::size_t standIns_ = 0;
  // Room for every field at the widest a length byte allows, three bytes a character.
  std::array<char, (Count + 1) * 255 * 3> converted_{};
  std::string convertedNotes_;
};

using PersonTexts = RecordTexts<PersonFieldCount>;
using RelationshipTexts = RecordTexts<RelationshipFieldCount>;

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
  explicit ExportTables(const Options& options, GedcomVersion version = GedcomVersion::V551,
                        std::string today = {});

  // A relationship gets a FAM record when it is marked and links somebody; only such
  // records are pointed at, so the file never refers to a record it lacks. A person gets
  // an INDI record when marked.
  void ReadLinks(const RecordStore& st);

  // The family's extras, and what the file records need: the key each is written with
  // (another where its own would be one the export gives its persons, relationships or
  // submitter), and whether an exported line points to it (marked by the writers as they
  // write, from any thread).
  void ReadExtras(const ExtrasStore& extras, bool submitter);
  void Reference(std::size_t record) const;
  // Whether the export writes a record of its own under the key.
  bool OwnKey(std::string_view key) const;
  // How the extras' lines are written: pointers to what is not exported left out, file
  // records by the keys they get.
  GedcomLineOptions LineOptions() const;
  // UTF-8 text in the export's character set.
  std::string Encode(std::string_view utf8) const;

  GedcomExportCharset Charset;
  bool Version7 = false;
  // What the records cannot hold, written with them; nullptr for none.
  const ExtrasStore* Extras = nullptr;
  // For a 7.0 export: the form of the file's records prepared, and their keys as written.
  std::unique_ptr<Gedcom7Form> Form7;
  std::map<std::string, std::string> RecordKeys7;
  std::string Today;  // the day of the export as a 7.0 date, for the states of ordinances
  // For a 5.5.1 export: whether every person is exported, and the file's records by key,
  // the keys they are written with and whether an exported line points to them.
  bool Whole = true;
  std::unordered_map<std::string_view, std::size_t> RecordByKey;
  std::vector<std::string> KeyOut;
  std::unordered_set<std::string> KeysUsed;  // the file records' keys, and those they go out as
  bool Submitter = false;                   // the export writes its submitter as S0
  mutable std::mutex ReferenceMutex;
  mutable std::vector<char> Referenced;
  std::array<std::uint8_t, 256> Oem{};
  std::array<bool, 256> OemExact{};  // the Windows-1252 bytes that the OEM page holds
  Utf8Table Utf8{};
  // The texts every writer had to write as stand-ins, added up across the threads.
  mutable std::atomic<std::size_t> StandIns{0};
  std::vector<Links> Person = std::vector<Links>(65536);
  std::vector<Links> Rel = std::vector<Links>(65536);
};

// The lines of an export, or of a range of its records, written to one sink.
class GedcomWriter {
 public:
  GedcomWriter(TextSink& sink, const ExportTables& tables)
      : own_(sink), charset_(tables.Charset), v7_(tables.Version7), today_(tables.Today),
        tables_(tables), oem_(tables.Oem), utf8_(tables.Utf8), person_(tables.Person),
        rel_(tables.Rel) {}

  // The header names the GEDCOM version and form that readers check, and the character
  // set the bytes are really in.
  void WriteHeader(const Session& s);

  // The settings' texts, in the file's character set except for the IBM PC form, which
  // writes them as stored. A settings text holds no line break; were one there, it would
  // end its line early, so it is written as a blank.
  void WriteSubmitter(const Options& o);

  // The file's records the extras keep, after the relationships: those the exported lines
  // point to (every one nobody points to as well, when everyone is exported).
  GedcomExportResult WriteFileRecords() {
    if (!v7_) return WriteFileRecords5();
    WriteFileRecords7();
    return {};
  }

  // The INDI records of the marked persons numbered from first to last.
  void WritePersons(const RecordStore& st, unsigned first, unsigned last);
  // The FAM records of the relationships numbered from first to last that get one.
  void WriteRelationships(const RecordStore& st, unsigned first, unsigned last);

  template <class... Parts>
  void Line(const Parts&... parts) {
    out_->Line(parts...);
  }
  void Flush() { out_->Flush(); }
  // The lines from now on go to lines instead.
  void Into(LineBuffer& lines) { out_ = &lines; }

 private:
  void WritePerson(PersonNo n, const std::uint8_t* rec);
  void WriteRelationship(RelNo r, const std::uint8_t* rec);
  // The same records in GEDCOM 7.0 (export_gedcom7.cpp).
  void WriteHeader7(const Session& s);
  void WriteSubmitter7(const Options& o);
  void WritePerson7(PersonNo n, const std::uint8_t* rec);
  void WriteRelationship7(RelNo r, const std::uint8_t* rec);
  // A record's extras in 7.0 form after its own lines: its facts, and the media records
  // they made. owner: "I12" or "F3", for the keys of those records.
  void Extras7(const RecordExtras& extras, const char* type, const std::string& owner);
  std::string PointerText7(const ExtraLine& line) const;
  // Writes at level, in 7.0 form under a structure of type super, the line the file gave for
  // a field (base + field in the extras' numbering) while its fields hold what it gave them;
  // false when there is none.
  template <class Texts>
  bool Original7(const Texts& t, int base, int field, const char* super, int level);
  template <class Texts>
  const FieldOriginal* FindOriginal7(const Texts& t, int base, int field) const;
  // The originals of one event's fields, for its sub-lines.
  template <class Texts>
  struct Originals7;
  // The fact that holds the rest of the structure the field key opens (the import keeps a
  // structure's lines that no field holds so), or -1; and its lines written under it.
  long FindRest7(int key) const;
  void Rest7(int key, const char* type, int level);
  // Lines of the extras in 7.0 form under a structure of the type, at a level.
  void WriteLines7(const std::vector<ExtraLine>& lines, const char* type, int level);
  // A link line the extras keep with its sub-lines (FAMC with PEDI), written in its place.
  bool Link7(const char* tag, ExtraPointer kind, unsigned number, const char* super);
  // The notes as their note lines (originals) while the notes hold what they gave.
  template <class Texts>
  bool NoteOriginals7(const Texts& t, int base, int notesField, const char* super);
  // The file's records of the extras, after the relationships.
  void WriteFileRecords7();
  template <class Texts, std::size_t N>
  void Ordinance7(const Texts& t, const char (&head)[N], int date, int place, int source,
                  RelNo sealedTo, bool toParents);
  // The same for a record with extras (export_extras.cpp): each structure from its fields
  // and what the extras keep of it, then the rest of the extras.
  void WritePersonExtras(PersonNo n, const std::uint8_t* rec, const RecordExtras& extras);
  void WriteRelationshipExtras(RelNo r, const std::uint8_t* rec, const RecordExtras& extras);
  GedcomExportResult WriteFileRecords5();

  const std::uint8_t* Oem() const {
    return charset_ == GedcomExportCharset::IbmPc ? oem_.data() : nullptr;
  }
  const RecordExtras* PersonExtras(PersonNo n) const {
    return tables_.Extras ? tables_.Extras->Person(n) : nullptr;
  }
  const RecordExtras* RelationshipExtras(RelNo r) const {
    return tables_.Extras ? tables_.Extras->Relationship(r) : nullptr;
  }
  // Decodes a record's texts for writing, its true texts in place where the file's
  // character set holds them; what had to stay a stand-in is counted.
  template <class Texts>
  void DecodeTexts(Texts& t, const std::uint8_t* rec, const RecordExtras* extras) {
    t.Decode(rec, Oem(), Utf8(), extras, &tables_.OemExact);
    if (t.StandIns() != 0) tables_.StandIns.fetch_add(t.StandIns(), std::memory_order_relaxed);
  }
  const Utf8Table* Utf8() const { return charset_ == GedcomExportCharset::Utf8 ? &utf8_ : nullptr; }

  LineBuffer own_;
  LineBuffer* out_ = &own_;
  const RecordStore* store_ = nullptr;
  const GedcomExportCharset charset_;
  const bool v7_;
  const std::string& today_;
  const ExportTables& tables_;
  // The extras of the record being written in 7.0, and its cross-reference ("I12").
  const RecordExtras* x7_ = nullptr;
  std::string owner7_;
  std::vector<bool> used7_;  // the facts of x7_ written already
  unsigned made7_ = 0;       // for the keys of media records made
  std::vector<ExtraLine> made7Records_;  // written after the record that made them
  void WriteMadeRecords7();
  const std::array<std::uint8_t, 256>& oem_;
  const Utf8Table& utf8_;
  const std::vector<Links>& person_;
  const std::vector<Links>& rel_;
  RepeatGuard guard_;
  // Own working space: an export leaves the program's shared working copies as they were.
  PersonTexts personTexts_{PersonFieldTable, PersonHeaderSize, person_offset::NotesLength,
                           PersonNotesCapacity, 3, 0, PersonNotesField};
  RelationshipTexts relTexts_{RelationshipFieldTable, RelationshipHeaderSize,
                              rel_offset::NotesLength, RelationshipNotesCapacity, 2,
                              RelationshipFieldBase, RelationshipNotesField};
};
// The whole export: header, submitter, the records of the marked persons and the
// relationships between them, trailer. threads: how many threads write the records, 1
// for the calling thread alone, 0 for as many as the machine has to spare.
GedcomExportResult WriteExport(TextSink& sink, Session& s, unsigned threads,
                               GedcomVersion version = GedcomVersion::V551);
// The extras of a 7.0 export: the store, its file records prepared and their keys.
void PrepareExtras7(ExportTables& tables, const ExtrasStore& extras);
// Today as a 7.0 date ("5 MAR 1997").
std::string Gedcom7Today(const DateContext& dates);

}  // namespace norv::gedcom_export
