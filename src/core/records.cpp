#include "core/records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "core/codepage.h"
#include "core/extras.h"
#include "core/unicode.h"

namespace norv {

// The position in the table is the field number under which a text lies in a packed record, so
// inserting or moving a row changes the meaning of stored records. Width is the cut that SetField
// applies; it may not exceed 255, because Encode writes each text's length in one byte. A row left
// out at the end would get width 0, and its field would lose every text.
const std::array<FieldInfo, PersonFieldCount + 1> PersonFieldTable = {{
    {"", 0},
    {"Sex", 1},
    {"Date of Birth", 9},
    {"Last Name", 50},
    {"First Name", 70},
    {"Date of Death", 9},
    {"Date of Burial", 9},
    {"Place of Birth", 70},
    {"Place of Death", 70},
    {"Place of Burial", 70},
    {"Date of Christening", 9},
    {"Place of Christening", 70},
    {"Title", 8},
    {"Place of Address", 255},
    {"Phone", 20},
    {"Religion", 50},
    {"Occupation", 70},
    {"Source of Birth", 70},
    {"Source of Death", 70},
    {"Source of Burial", 70},
    {"Source of Christenin", 70},
    {"REFN", 12},
    {"Cause of Death", 50},
    {"Pers Change Date", 9},
    {"AFN", 12},
    {"Date of LDS Baptism", 9},
    {"Place of LDS Baptism", 70},
    {"Source of LDS Baptis", 70},
    {"Date of Endowment", 9},
    {"Place of Endowment", 70},
    {"Source of Endowment", 70},
    {"Date Seal to parents", 9},
    {"Place Seal to parent", 70},
    {"Source Seal to paren", 70},
}};

// Numbered like the person table: field 1 is the single character kept in the record header, and
// the rows from 2 on are the packed texts in their stored order.
const std::array<FieldInfo, RelationshipFieldCount + 1> RelationshipFieldTable = {{
    {"", 0},
    {"Divorced", 1},
    {"Date of Rel", 9},
    {"Place of Rel", 70},
    {"Source of Rel", 70},
    {"Rel Change Date", 9},
    {"Date of Divorce", 9},
    {"Place of Divorce", 70},
    {"Source of Divorce", 70},
    {"Date Seal to spouse", 9},
    {"Place Seal to spouse", 70},
    {"Source Seal to spous", 70},
    {"Married", 1},
}};

// ---------------------------------------------------------------------------------
// Link words

namespace {

std::uint16_t WordOf(const std::uint8_t* rec, std::size_t offset) {
  return rec ? GetWord(rec, offset) : 0;
}
// A link word changed in place; whoever watches the table hears of it first, and only
// when the word really changes (sorting children that are in order changes nothing).
void SetLink(RecordTable& table, unsigned n, std::size_t offset, std::uint16_t value) {
  std::uint8_t* rec = table.At(n);
  if (!rec || GetWord(rec, offset) == value) return;
  table.Touch(n);
  SetWord(rec, offset, value);
}

}  // namespace

RelNo ParentsRelOf(const RecordStore& s, PersonNo p) {
  return WordOf(s.PersonAt(p), person_offset::ParentsRel);
}
RelNo FirstSpouseRelOf(const RecordStore& s, PersonNo p) {
  return WordOf(s.PersonAt(p), person_offset::FirstSpouseRel);
}
PersonNo NextSiblingOf(const RecordStore& s, PersonNo p) {
  return WordOf(s.PersonAt(p), person_offset::NextSibling);
}
// A missing person gives a blank, which is neither 'M' nor 'F'.
char SexOf(const RecordStore& s, PersonNo p) {
  const auto* rec = s.PersonAt(p);
  return rec ? static_cast<char>(rec[person_offset::Sex]) : ' ';
}
PersonNo FirstChildOf(const RecordStore& s, RelNo r) {
  return WordOf(s.RelationshipAt(r), rel_offset::FirstChild);
}
PersonNo HusbandOf(const RecordStore& s, RelNo r) {
  return WordOf(s.RelationshipAt(r), rel_offset::Husband);
}
PersonNo WifeOf(const RecordStore& s, RelNo r) {
  return WordOf(s.RelationshipAt(r), rel_offset::Wife);
}
RelNo HusbandNextRelOf(const RecordStore& s, RelNo r) {
  return WordOf(s.RelationshipAt(r), rel_offset::HusbandNextRel);
}
RelNo WifeNextRelOf(const RecordStore& s, RelNo r) {
  return WordOf(s.RelationshipAt(r), rel_offset::WifeNextRel);
}
// The person's sex picks which of the two next words of r to follow. Everything but 'M' takes the
// wife's side, a blank included, and PartnerOf divides the cases the same way.
RelNo NextRelOf(const RecordStore& s, PersonNo p, RelNo r) {
  return SexOf(s, p) == 'M' ? HusbandNextRelOf(s, r) : WifeNextRelOf(s, r);
}
PersonNo PartnerOf(const RecordStore& s, PersonNo p, RelNo r) {
  return SexOf(s, p) == 'M' ? WifeOf(s, r) : HusbandOf(s, r);
}

namespace {

// The stored birth date as it lies in the record, trailing blanks removed.
std::string_view BirthDateIn(const std::uint8_t* rec) {
  // The result points into the record itself, so it holds only as long as those bytes stay where
  // they are. No record gives an empty date.
  if (!rec) return {};
  std::size_t size = GetWord(rec, person_offset::TotalLength);
  // The birth date is the first packed text, directly after the header. The length byte may be
  // read only if the record goes beyond its header, and the count, which is the number of the last
  // field written, must reach 2.
  if (size <= PersonHeaderSize || rec[person_offset::StringCount] < 2) return {};
  // The length byte is held to what the record contains: with a header of 13 bytes and a size of
  // 18, a length of 9 is cut to 18 - 13 - 1 = 4.
  std::size_t len = std::min<std::size_t>(rec[PersonHeaderSize], size - PersonHeaderSize - 1);
  std::string_view date(reinterpret_cast<const char*>(rec + PersonHeaderSize + 1), len);
  while (!date.empty() && date.back() == ' ') date.remove_suffix(1);
  return date;
}

}  // namespace

// Returns a copy, unlike BirthDateIn, so the text stays valid when the record is later replaced or
// erased.
std::string StoredBirthDate(const RecordStore& s, PersonNo p) {
  return std::string(BirthDateIn(s.PersonAt(p)));
}

void SetParentsRel(RecordStore& s, PersonNo p, RelNo r) {
  SetLink(s.persons, p, person_offset::ParentsRel, r);
}
void SetFirstSpouseRel(RecordStore& s, PersonNo p, RelNo r) {
  SetLink(s.persons, p, person_offset::FirstSpouseRel, r);
}
void SetNextSibling(RecordStore& s, PersonNo p, PersonNo next) {
  SetLink(s.persons, p, person_offset::NextSibling, next);
}
void SetFirstChild(RecordStore& s, RelNo r, PersonNo c) {
  SetLink(s.relationships, r, rel_offset::FirstChild, c);
}
void SetHusband(RecordStore& s, RelNo r, PersonNo p) {
  SetLink(s.relationships, r, rel_offset::Husband, p);
}
void SetWife(RecordStore& s, RelNo r, PersonNo p) {
  SetLink(s.relationships, r, rel_offset::Wife, p);
}
void SetHusbandNextRel(RecordStore& s, RelNo r, RelNo next) {
  SetLink(s.relationships, r, rel_offset::HusbandNextRel, next);
}
void SetWifeNextRel(RecordStore& s, RelNo r, RelNo next) {
  SetLink(s.relationships, r, rel_offset::WifeNextRel, next);
}

char PersonMark(const RecordStore& s, PersonNo p) {
  const auto* rec = s.PersonAt(p);
  return rec ? static_cast<char>(rec[person_offset::Mark]) : ' ';
}
char RelationshipMark(const RecordStore& s, RelNo r) {
  const auto* rec = s.RelationshipAt(r);
  return rec ? static_cast<char>(rec[rel_offset::Mark]) : ' ';
}
void SetPersonMark(RecordStore& s, PersonNo p, char mark) {
  if (auto* rec = s.PersonAt(p)) rec[person_offset::Mark] = static_cast<std::uint8_t>(mark);
}
void SetRelationshipMark(RecordStore& s, RelNo r, char mark) {
  if (auto* rec = s.RelationshipAt(r)) rec[rel_offset::Mark] = static_cast<std::uint8_t>(mark);
}

// ---------------------------------------------------------------------------------
// Working copies

namespace {

// Assigns text cut at capacity in place: a buffer that is cleared and filled for every
// record keeps the room its strings already have. Most texts are ASCII, whose bytes are
// their characters and their NFC.
inline void AssignBytes(std::string& to, std::string_view text) {
  if (text.empty()) {
    to.clear();
    return;
  }
  // One copy (a resize first would fill the new length with zeros). A cleared buffer, the
  // usual case, is appended to, the simplest path; assign allows text to be a piece of to.
  if (to.empty())
    to.append(text.data(), text.size());
  else
    to.assign(text.data(), text.size());
}

void AssignCut(std::string& to, std::string_view utf8, std::size_t capacity) {
  if (IsAscii(utf8)) {
    AssignBytes(to, utf8.substr(0, capacity));
    return;
  }
  if (IsNfc(utf8)) {
    AssignBytes(to, CutCharacters(utf8, capacity));
    return;
  }
  const std::string nfc = Nfc(utf8);
  AssignBytes(to, CutCharacters(nfc, capacity));
}

}  // namespace

// A number outside the table is ignored, so index 0 stays empty and a field number beyond the
// table cannot write past the array.
void PersonBuffer::SetField(int i, std::string_view text) {
  if (i < 1 || i > PersonFieldCount) return;
  const auto k = static_cast<std::size_t>(i);
  AssignCut(fields_[k], text, PersonFieldTable[k].Width);
}

// NotesLength is taken after the cut, so it gives the length kept, not the length passed in.
void PersonBuffer::SetNotes(std::string_view text) {
  AssignCut(Notes, text, PersonNotesCapacity);
  NotesLength = static_cast<std::uint16_t>(Notes.size());
}

void AssignWindows1252Slow(std::string& to, std::string_view bytes) {
  if (IsAscii(bytes))
    AssignBytes(to, bytes);
  else
    AssignFromWindows1252(to, bytes);
}

void PersonBuffer::SetNotesWindows1252(std::string_view bytes) {
  AssignWindows1252(Notes, bytes, PersonNotesCapacity);
  NotesLength = static_cast<std::uint16_t>(Notes.size());
}

void RelationshipBuffer::SetField(int i, std::string_view text) {
  if (i < 1 || i > RelationshipFieldCount) return;
  const auto k = static_cast<std::size_t>(i);
  AssignCut(fields_[k], text, RelationshipFieldTable[k].Width);
}

void RelationshipBuffer::SetNotes(std::string_view text) {
  AssignCut(Notes, text, RelationshipNotesCapacity);
  NotesLength = static_cast<std::uint16_t>(Notes.size());
}

void RelationshipBuffer::SetNotesWindows1252(std::string_view bytes) {
  AssignWindows1252(Notes, bytes, RelationshipNotesCapacity);
  NotesLength = static_cast<std::uint16_t>(Notes.size());
}

// A record fills only a few of its fields: the empty ones are passed over.
void ClearPerson(PersonBuffer& b) {
  // Reading through a pointer to element 0 relies on Field returning a reference into one
  // contiguous array. Writing still goes through SetField.
  const std::string* fields = &b.Field(0);  // one array
  for (int i = 1; i <= PersonFieldCount; ++i)
    if (!fields[i].empty()) b.SetField(i, {});
  b.SetNotes({});
  b.Mark = ' ';
  b.ParentsRel = b.FirstSpouseRel = b.NextSibling = 0;
}

void ClearRelationship(RelationshipBuffer& b) {
  const std::string* fields = &b.Field(0);
  for (int i = 2; i <= RelationshipFieldCount; ++i)
    if (!fields[i].empty()) b.SetField(i, {});
  // The divorced field is reset to a blank rather than to empty, which is why the loop above
  // starts at 2.
  b.SetField(rfDivorced, " ");
  b.SetNotes({});
  b.Mark = ' ';
  b.FirstChild = b.Husband = b.Wife = b.HusbandNextRel = b.WifeNextRel = 0;
}

namespace {

std::size_t RecordSize(const std::uint8_t* rec) { return GetWord(rec, 0); }

}  // namespace

namespace {

// A field from its record bytes, or its true text where that still counts.
template <class Buffer>
[[gnu::always_inline]] inline void SetFromRecord(Buffer& b, const RecordExtras* texts, int field,
                                                 int extrasField, std::string_view bytes) {
  if (texts)
    if (const std::string* t = TrueTextOf(texts, extrasField, bytes)) {
      b.SetField(field, *t);
      return;
    }
  b.SetFieldWindows1252(field, bytes);
}

template <class Buffer>
void NotesFromRecord(Buffer& b, const RecordExtras* texts, int extrasField, std::string_view bytes) {
  if (texts)
    if (const std::string* t = TrueTextOf(texts, extrasField, bytes)) {
      b.SetNotes(*t);
      return;
    }
  b.SetNotesWindows1252(bytes);
}

const RecordExtras* TextsOf(const RecordExtras* e) { return e && !e->Texts.empty() ? e : nullptr; }

}  // namespace

void LoadPerson(const RecordStore& s, const ExtrasStore& x, PersonBuffer& b, PersonNo n) {
  if (n == 0) return;
  const auto* rec = s.PersonAt(n);
  b.CurrentPersonRecord = rec;
  if (!rec) return;
  std::size_t size = RecordSize(rec);
  b.TotalLength = static_cast<std::uint16_t>(size);
  b.Mark = ' ';
  b.ParentsRel = GetWord(rec, person_offset::ParentsRel);
  b.FirstSpouseRel = GetWord(rec, person_offset::FirstSpouseRel);
  b.NextSibling = GetWord(rec, person_offset::NextSibling);
  const RecordExtras* texts = TextsOf(x.Person(n));
  const char sex = static_cast<char>(rec[person_offset::Sex]);
  SetFromRecord(b, texts, pfSex, pfSex, std::string_view(&sex, 1));
  auto notes = DecodePackedStrings(rec, size, PersonHeaderSize, rec[person_offset::StringCount],
                                   PersonFieldCount, GetWord(rec, person_offset::NotesLength),
                                   [&](int i, std::string_view t) { SetFromRecord(b, texts, i, i, t); });
  NotesFromRecord(b, texts, PersonNotesField, notes);
}

void LoadRelationship(const RecordStore& s, const ExtrasStore& x, RelationshipBuffer& b, RelNo n) {
  if (n == 0) return;
  const auto* rec = s.RelationshipAt(n);
  b.CurrentRelationshipRecord = rec;
  if (!rec) return;
  std::size_t size = RecordSize(rec);
  b.TotalLength = static_cast<std::uint16_t>(size);
  b.Mark = ' ';
  b.FirstChild = GetWord(rec, rel_offset::FirstChild);
  b.Husband = GetWord(rec, rel_offset::Husband);
  b.Wife = GetWord(rec, rel_offset::Wife);
  b.HusbandNextRel = GetWord(rec, rel_offset::HusbandNextRel);
  b.WifeNextRel = GetWord(rec, rel_offset::WifeNextRel);
  const RecordExtras* texts = TextsOf(x.Relationship(n));
  const char divorced = static_cast<char>(rec[rel_offset::Divorced]);
  SetFromRecord(b, texts, rfDivorced, RelationshipFieldBase + rfDivorced, std::string_view(&divorced, 1));
  auto notes = DecodePackedStrings(
      rec, size, RelationshipHeaderSize, rec[rel_offset::StringCount], RelationshipFieldCount,
      GetWord(rec, rel_offset::NotesLength),
      [&](int i, std::string_view t) { SetFromRecord(b, texts, i, RelationshipFieldBase + i, t); });
  NotesFromRecord(b, texts, RelationshipNotesField, notes);
}

std::string_view FieldText(std::string_view bytes, const RecordExtras* extras, int extrasField,
                           std::string& room) {
  if (extras && !extras->Texts.empty())
    if (const std::string* t = TrueTextOf(extras, extrasField, bytes)) return *t;
  if (IsAscii(bytes)) return bytes;
  room = FromWindows1252(bytes);
  return room;
}

namespace {

// FieldBytes appended to out.
void AppendFieldBytes(std::string& out, std::string_view text, std::size_t width, bool* standIn) {
  const std::size_t start = out.size();
  if (IsAscii(text)) {
    if (standIn) *standIn = false;
    out.append(text.substr(0, width));
    return;
  }
  AppendWindows1252(out, text, standIn);
  if (out.size() - start > width) out.resize(start + width);
}

}  // namespace

std::string FieldBytes(std::string_view text, std::size_t width, bool* standIn) {
  std::string bytes;
  AppendFieldBytes(bytes, text, width, standIn);
  return bytes;
}

namespace {

// The Windows-1252 bytes of a working copy's texts: views of the buffer's own strings
// where they are ASCII (nearly always), otherwise pieces of one buffer of converted
// bytes; and the true texts of those that needed a stand-in, under their extras field
// numbers. Neither copied nor moved, as the views point into the object.
template <std::size_t FieldCount>
struct EncodedTexts {
  std::array<std::string_view, FieldCount + 1> fields{};
  std::string_view notes;
  std::vector<TrueText> texts;

  template <class Buffer, class Widths>
  EncodedTexts(const Buffer& b, const Widths& table, int extrasBase, int notesField,
               std::size_t notesCapacity) {
    const std::string* f = &b.Field(0);  // one array
    // Most fields are empty or ASCII: those cost no call.
    for (std::size_t i = 1; i <= FieldCount; ++i)
      if (IsAscii(f[i]))
        fields[i] = f[i];
      else
        Convert(f[i], table[i].Width, extrasBase + static_cast<int>(i), i);
    if (IsAscii(b.Notes))
      notes = b.Notes;
    else
      Convert(b.Notes, notesCapacity, notesField, Notes);
    // The buffer has its final size now: the converted texts become views of it.
    for (std::size_t k = 0; k < converted_; ++k) {
      const Piece& p = pieces_[k];
      (p.index == Notes ? notes : fields[p.index]) = std::string_view(bytes_).substr(p.at, p.size);
    }
  }
  EncodedTexts(const EncodedTexts&) = delete;
  EncodedTexts& operator=(const EncodedTexts&) = delete;

 private:
  static constexpr std::size_t Notes = FieldCount + 1;
  struct Piece {
    std::size_t index, at, size;
  };

  void Convert(const std::string& text, std::size_t width, int field, std::size_t index) {
    bool standIn = false;
    const std::size_t at = bytes_.size();
    AppendFieldBytes(bytes_, text, width, &standIn);
    const std::size_t size = bytes_.size() - at;
    pieces_[converted_++] = Piece{index, at, size};
    if (standIn) texts.push_back(TrueText{field, bytes_.substr(at, size), text});
  }

  std::string bytes_;
  std::array<Piece, FieldCount + 1> pieces_;
  std::size_t converted_ = 0;
};

using PersonTexts = EncodedTexts<PersonFieldCount>;
using RelationshipTexts = EncodedTexts<RelationshipFieldCount>;

PersonTexts TextsOf(const PersonBuffer& b) {
  return PersonTexts(b, PersonFieldTable, 0, PersonNotesField, PersonNotesCapacity);
}
RelationshipTexts TextsOf(const RelationshipBuffer& b) {
  return RelationshipTexts(b, RelationshipFieldTable, RelationshipFieldBase,
                           RelationshipNotesField, RelationshipNotesCapacity);
}

// Layout shared by both kinds: length, mark, string count, the link words, the notes
// length, the one-character first field, fields 2..N, the notes.
// The bytes come from take (size), which gives nullptr when there is no memory; so does
// Encode then.
template <class Texts, std::size_t LinkCount, class Take>
std::uint8_t* Encode(const Texts& t, int fieldCount,
                     const std::array<std::uint16_t, LinkCount>& links, std::uint16_t* totalOut,
                     Take take) {
  constexpr std::size_t header = 4 + 2 * LinkCount + 3;
  const auto& fields = t.fields;
  int n = 2;  // the last field written: the birth date always, then up to the last filled
  for (int i = fieldCount; i >= 3; --i)
    if (!fields[static_cast<std::size_t>(i)].empty()) {
      n = i;
      break;
    }
  std::size_t total = header + static_cast<std::size_t>(n - 1) + t.notes.size();
  for (int i = 2; i <= n; ++i) total += fields[static_cast<std::size_t>(i)].size();
  std::uint8_t* const rec = take(total);
  if (!rec) return rec;
  SetWord(rec, 0, static_cast<std::uint16_t>(total));
  rec[2] = ' ';
  rec[3] = static_cast<std::uint8_t>(n);
  for (std::size_t k = 0; k < LinkCount; ++k) SetWord(rec, 4 + 2 * k, links[k]);
  SetWord(rec, header - 3, static_cast<std::uint16_t>(t.notes.size()));
  const std::string_view first = fields[1];
  rec[header - 1] = static_cast<std::uint8_t>(first.empty() ? ' ' : first[0]);
  // memcpy, not a copy from char to unsigned char: that one goes a byte at a time. Most
  // fields are empty and cost no call.
  std::uint8_t* pos = rec + header;
  for (int i = 2; i <= n; ++i) {
    const std::string_view f = fields[static_cast<std::size_t>(i)];
    *pos++ = static_cast<std::uint8_t>(f.size());
    if (f.empty()) continue;
    std::memcpy(pos, f.data(), f.size());
    pos += f.size();
  }
  if (!t.notes.empty()) std::memcpy(pos, t.notes.data(), t.notes.size());
  if (totalOut) *totalOut = static_cast<std::uint16_t>(total);
  return rec;
}

// Gives nullptr instead of throwing, which is the failure Encode expects from take.
std::uint8_t* NewBytes(std::size_t size) { return new (std::nothrow) std::uint8_t[size]; }

// The order here is the order in the record: link k is written at offset 4 + 2 * k, so it must
// match the offsets by which the getters read.
std::array<std::uint16_t, 3> PersonLinks(const PersonBuffer& b) {
  return {b.ParentsRel, b.FirstSpouseRel, b.NextSibling};
}
std::array<std::uint16_t, 5> RelationshipLinks(const RelationshipBuffer& b) {
  return {b.FirstChild, b.Husband, b.Wife, b.HusbandNextRel, b.WifeNextRel};
}

// Links belong to the record and change only through the link operations: a record stored
// again keeps those it has.
void KeepLinks(const RecordStore& s, PersonBuffer& b, PersonNo n) {
  // Overwrites the links in the caller's buffer with the stored ones. When the slot is still
  // empty, the links in the buffer stand and go into the new record.
  if (const auto* old = s.PersonAt(n)) {
    b.ParentsRel = GetWord(old, person_offset::ParentsRel);
    b.FirstSpouseRel = GetWord(old, person_offset::FirstSpouseRel);
    b.NextSibling = GetWord(old, person_offset::NextSibling);
  }
}
void KeepLinks(const RecordStore& s, RelationshipBuffer& b, RelNo n) {
  if (const auto* old = s.RelationshipAt(n)) {
    b.FirstChild = GetWord(old, rel_offset::FirstChild);
    b.Husband = GetWord(old, rel_offset::Husband);
    b.Wife = GetWord(old, rel_offset::Wife);
    b.HusbandNextRel = GetWord(old, rel_offset::HusbandNextRel);
    b.WifeNextRel = GetWord(old, rel_offset::WifeNextRel);
  }
}

// The first space is small, so that a small import takes little; the others are large
// enough for huge pages.
constexpr std::size_t FirstRoom = std::size_t{256} << 10;
constexpr std::size_t LaterRoom = std::size_t{2} << 20;

}  // namespace

RecordBytes EncodePerson(const PersonBuffer& b, std::uint16_t* totalLength) {
  return RecordBytes(Encode(TextsOf(b), PersonFieldCount, PersonLinks(b), totalLength, NewBytes));
}

RecordBytes EncodeRelationship(const RelationshipBuffer& b, std::uint16_t* totalLength) {
  return RecordBytes(
      Encode(TextsOf(b), RelationshipFieldCount, RelationshipLinks(b), totalLength, NewBytes));
}

// Hands out pieces of a larger space one after the other. The pieces have no owner of their own
// and are not given back singly, because the store keeps the whole space.
std::uint8_t* RecordRoom::Take(std::size_t size) {
  if (size > left_) {
    try {
      // A record larger than the usual space gets one of its own size. What was left of the
      // previous space is given up: with 100 bytes left, a record of 300 starts a new space and
      // the 100 stay unused.
      auto space = std::make_unique<SharedRecordSpace>(std::max(size, first_ ? FirstRoom : LaterRoom));
      std::uint8_t* data = space->Data();
      const std::size_t room = space->Size();
      // Address and size are read before this call because the move empties the pointer. The
      // room's members change only afterwards, so when memory runs out here they still describe
      // the old space, which can serve smaller records.
      store_.KeepShared(std::move(space));
      next_ = data;
      left_ = room;
      first_ = false;
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  std::uint8_t* p = next_;
  next_ += size;
  left_ -= size;
  return p;
}

namespace {

// The true texts of record n become texts; its extras are made only when it needs them.
void PutTrueTexts(const RecordExtras* had, RecordExtras& (ExtrasStore::*edit)(std::uint16_t),
                  void (ExtrasStore::*set)(std::uint16_t, RecordExtras), ExtrasStore& x,
                  std::uint16_t n, std::vector<TrueText>&& texts) {
  if (texts.empty() && (!had || had->Texts.empty())) return;
  RecordExtras& e = (x.*edit)(n);
  e.Texts = std::move(texts);
  if (e.Empty()) (x.*set)(n, RecordExtras{});
}

// Encodes the working copy, with the links its record already has, into slot n of table:
// as a record of its own, or with room in the room's space. False when there was no
// memory for it.
template <class Buffer, class Texts, std::size_t LinkCount>
bool Store(RecordStore& s, RecordTable& table, Buffer& b, const Texts& t, std::uint16_t n,
           int fieldCount, std::array<std::uint16_t, LinkCount> (*links)(const Buffer&),
           RecordRoom* room) {
  KeepLinks(s, b, n);
  if (room) {
    if (std::uint8_t* rec = Encode(t, fieldCount, links(b), nullptr,
                                   [room](std::size_t size) { return room->Take(size); })) {
      table.PutShared(n, rec);
      return true;
    }
  } else if (RecordBytes rec{Encode(t, fieldCount, links(b), nullptr, NewBytes)}) {
    table.Put(n, std::move(rec));
    return true;
  }
  s.OutOfMemoryFlag = true;
  return false;
}

void StorePersonIn(RecordStore& s, ExtrasStore& x, PersonBuffer& b, PersonNo n, RecordRoom* room) {
  if (n == 0) return;
  PersonTexts t = TextsOf(b);
  if (!Store(s, s.persons, b, t, n, PersonFieldCount, PersonLinks, room)) return;
  PutTrueTexts(x.Person(n), &ExtrasStore::EditPerson, &ExtrasStore::SetPerson, x, n, std::move(t.texts));
}

void StoreRelationshipIn(RecordStore& s, ExtrasStore& x, RelationshipBuffer& b, RelNo n,
                         RecordRoom* room) {
  if (n == 0) return;
  RelationshipTexts t = TextsOf(b);
  if (!Store(s, s.relationships, b, t, n, RelationshipFieldCount, RelationshipLinks, room)) return;
  PutTrueTexts(x.Relationship(n), &ExtrasStore::EditRelationship, &ExtrasStore::SetRelationship, x, n,
               std::move(t.texts));
}

}  // namespace

void StorePerson(RecordStore& s, ExtrasStore& x, PersonBuffer& b, PersonNo n) {
  StorePersonIn(s, x, b, n, nullptr);
}

void StoreRelationship(RecordStore& s, ExtrasStore& x, RelationshipBuffer& b, RelNo n) {
  StoreRelationshipIn(s, x, b, n, nullptr);
}

void StorePerson(RecordStore& s, ExtrasStore& x, PersonBuffer& b, PersonNo n, RecordRoom& room) {
  StorePersonIn(s, x, b, n, &room);
}

void StoreRelationship(RecordStore& s, ExtrasStore& x, RelationshipBuffer& b, RelNo n,
                       RecordRoom& room) {
  StoreRelationshipIn(s, x, b, n, &room);
}

namespace {

// Returns the first fault found as a text, or an empty string when the layout holds together. The
// order of the tests matters: each one makes certain that the bytes read by the next lie within
// size. Link words are not examined.
std::string CheckRecord(const std::uint8_t* rec, std::size_t size, std::size_t header,
                        std::size_t notesOffset, int maxCount) {
  if (size < header) return "record shorter than its header";
  if (GetWord(rec, 0) != size) return "length word does not match the record";
  int count = rec[3];
  // The birth date (field 2) is always present; no kind has more fields than its table.
  if (count < 2 || count > maxCount) return "field count out of range";
  std::size_t pos = header;
  for (int i = 2; i <= count; ++i) {
    // The position is tested before the length byte there is read. With size 20 and a length byte
    // of 9 at position 13, the text would end at 23, and the record is refused.
    if (pos >= size || pos + 1 + rec[pos] > size) return "field text runs past the end of the record";
    pos += 1 + rec[pos];
  }
  if (pos + GetWord(rec, notesOffset) > size) return "notes run past the end of the record";
  return {};
}

}  // namespace

std::string CheckPersonRecord(const std::uint8_t* rec, std::size_t size) {
  return CheckRecord(rec, size, PersonHeaderSize, person_offset::NotesLength, PersonFieldCount);
}

std::string CheckRelationshipRecord(const std::uint8_t* rec, std::size_t size) {
  return CheckRecord(rec, size, RelationshipHeaderSize, rel_offset::NotesLength,
                     RelationshipFieldCount);
}

// ---------------------------------------------------------------------------------
// Links

Parents GetParents(const RecordStore& s, PersonNo p) {
  // A parents' relationship that has no record still appears in Rel, with 0 for father and mother
  // from the getters.
  Parents result;
  if (p == 0) return result;
  result.Rel = ParentsRelOf(s, p);
  if (result.Rel != 0) {
    result.Father = HusbandOf(s, result.Rel);
    result.Mother = WifeOf(s, result.Rel);
  }
  return result;
}

void LinkChild(RecordStore& s, PersonNo p, RelNo r) {
  // A child already linked to r is left alone: putting it in front again could make it its own
  // next sibling. A child of another family must first be taken out with UnlinkChild, because its
  // next-sibling word is overwritten here.
  if (r == 0 || !s.PersonAt(p) || !s.RelationshipAt(r) || ParentsRelOf(s, p) == r) return;
  SetParentsRel(s, p, r);
  // The new child goes to the front, so its next sibling must be set while the relationship still
  // names the old first child. Linking 3 to the chain 5, 8 gives 3, 5, 8.
  SetNextSibling(s, p, FirstChildOf(s, r));
  SetFirstChild(s, r, p);
}

void LinkSpouse(RecordStore& s, PersonNo p, RelNo r) {
  // The sex decides which side of r is filled; with neither 'M' nor 'F' nothing is linked. The
  // side should be free beforehand, since its next word is part of the former partner's chain and
  // is overwritten.
  if (!s.PersonAt(p) || !s.RelationshipAt(r)) return;
  char sex = SexOf(s, p);
  if (sex == 'M' && HusbandOf(s, r) != p) {
    // The relationship goes to the front of the person's chain, so its next word takes the old
    // head before the head is replaced. The test against p keeps a second call from making r
    // follow itself.
    SetHusbandNextRel(s, r, FirstSpouseRelOf(s, p));
    SetFirstSpouseRel(s, p, r);
    SetHusband(s, r, p);
  } else if (sex == 'F' && WifeOf(s, r) != p) {
    SetWifeNextRel(s, r, FirstSpouseRelOf(s, p));
    SetFirstSpouseRel(s, p, r);
    SetWife(s, r, p);
  }
}

void UnlinkChild(RecordStore& s, RelNo r, PersonNo p) {
  // Walks the chain to find the child before p, as the links run one way only. If p is not met
  // within MaxChainSteps, nothing is changed.
  if (p == 0 || !s.RelationshipAt(r)) return;
  PersonNo prev = 0;
  PersonNo c = FirstChildOf(s, r);
  for (unsigned steps = 0; c != 0 && steps < MaxChainSteps; ++steps) {
    if (c == p) {
      // Read before p's own word is zeroed below. Taking 5 out of 3, 5, 8 makes 8 the next sibling
      // of 3; with prev 0, p was the head and the relationship's first child moves on instead.
      PersonNo next = NextSiblingOf(s, p);
      if (prev == 0)
        SetFirstChild(s, r, next);
      else
        SetNextSibling(s, prev, next);
      SetNextSibling(s, p, 0);
      SetParentsRel(s, p, 0);
      return;
    }
    prev = c;
    c = NextSiblingOf(s, c);
  }
}

// Here sex names the side to empty and is not looked up from the person; everything but 'M' means
// the wife's side.
void UnlinkSpouse(RecordStore& s, RelNo r, char sex) {
  if (!s.RelationshipAt(r)) return;
  bool husband = sex == 'M';
  PersonNo q = husband ? HusbandOf(s, r) : WifeOf(s, r);
  if (q == 0) return;
  auto nextOf = [&](RelNo x) { return husband ? HusbandNextRelOf(s, x) : WifeNextRelOf(s, x); };
  auto setNext = [&](RelNo x, RelNo v) {
    if (husband)
      SetHusbandNextRel(s, x, v);
    else
      SetWifeNextRel(s, x, v);
  };
  // Kept first because r's next word is cleared at the end, and whichever entry precedes r must
  // take it over.
  RelNo after = nextOf(r);
  RelNo cur = FirstSpouseRelOf(s, q);
  if (cur == r) {
    SetFirstSpouseRel(s, q, after);
  } else {
    for (unsigned steps = 0; cur != 0 && steps < MaxChainSteps; ++steps) {
      RelNo next = nextOf(cur);
      if (next == r) {
        setNext(cur, after);
        break;
      }
      cur = next;
    }
  }
  // The side is emptied even if the person's chain did not contain r, so the relationship no
  // longer names that partner in either case.
  if (husband)
    SetHusband(s, r, 0);
  else
    SetWife(s, r, 0);
  setNext(r, 0);
}

// Only the person's relationships are unlinked here. The parents' chain of children is not
// touched, so UnlinkChild has to run first, while the record still holds the next sibling;
// ChildrenOf stops at a missing record and would not reach the siblings behind it.
void DeletePersonRecord(RecordStore& s, PersonNo p) {
  if (!s.PersonAt(p)) return;
  char sex = SexOf(s, p);
  for (unsigned steps = 0; steps < MaxChainSteps; ++steps) {
    RelNo r = FirstSpouseRelOf(s, p);
    if (r == 0) break;
    // Read before UnlinkSpouse, which sets this word to 0. The loop takes the head anew each time,
    // as every pass moves it forward.
    RelNo next = NextRelOf(s, p, r);
    if ((sex == 'M' ? HusbandOf(s, r) : WifeOf(s, r)) == p) UnlinkSpouse(s, r, sex);
    // A damaged file may list a relationship that does not name p: step past it so
    // that the loop always ends.
    if (FirstSpouseRelOf(s, p) == r) SetFirstSpouseRel(s, p, next);
  }
  s.persons.Erase(p);
  if (s.PersonCount > 0) --s.PersonCount;
}

// Erases the record and lowers the count, nothing more. Partners and children that still name r
// must be unlinked beforehand, because the words needed for that lie in this record.
void DeleteRelationshipRecord(RecordStore& s, RelNo r) {
  if (!s.RelationshipAt(r)) return;
  s.relationships.Erase(r);
  if (s.RelCount > 0) --s.RelCount;
}

namespace {

// Collects a chain from first through next(); stops at 0, at a missing record and at
// the first repeat. Chains are short, so repeats are looked up in the list itself until
// it grows long enough for a visited table to pay.
template <class Exists, class Next>
std::vector<std::uint16_t> Chain(std::uint16_t first, Exists exists, Next next) {
  std::vector<std::uint16_t> a;
  std::vector<bool> seen;
  for (std::uint16_t c = first; c != 0 && exists(c); c = next(c)) {
    // At 64 entries the search of the list gives way to a table with one flag for every 16-bit
    // number, first filled with the entries already collected. Its being non-empty is what marks
    // the change.
    if (a.size() == 64 && seen.empty()) {
      seen.assign(65536, false);
      for (auto x : a) seen[x] = true;
    }
    // A repeat ends the walk before it is added, so the chain 4, 7, 9, 7 gives 4, 7, 9.
    if (!seen.empty()) {
      if (seen[c]) break;
      seen[c] = true;
    } else if (std::find(a.begin(), a.end(), c) != a.end()) {
      break;
    }
    a.push_back(c);
  }
  return a;
}

}  // namespace

std::vector<PersonNo> ChildrenOf(const RecordStore& s, RelNo r) {
  return Chain(
      FirstChildOf(s, r), [&](PersonNo c) { return s.PersonAt(c) != nullptr; },
      [&](PersonNo c) { return NextSiblingOf(s, c); });
}

// The next word is chosen by p's sex, so the result depends on the sex that was in force when the
// relationships were linked.
std::vector<RelNo> RelationshipsOf(const RecordStore& s, PersonNo p) {
  return Chain(
      FirstSpouseRelOf(s, p), [&](RelNo r) { return s.RelationshipAt(r) != nullptr; },
      [&](RelNo r) { return NextRelOf(s, p, r); });
}

namespace {

// Shell sort of a[0..k) by key: the order it gives children with equal birth dates is the
// one users know. Then relinks the children in that order.
void RelinkSorted(RecordStore& s, RelNo r, PersonNo* a, std::string_view* key, std::size_t k) {
  // Signed numbers are needed because j runs below 0. The gaps halve, 2 and 1 for five children;
  // other gaps or another sort could change the order of equal dates. The keys point into the
  // records, which is harmless here because relinking writes only link words.
  const auto n = static_cast<long>(k);
  for (long gap = n / 2; gap > 0; gap /= 2)
    for (long i = gap; i < n; ++i)
      for (long j = i - gap; j >= 0; j -= gap) {
        auto lo = static_cast<std::size_t>(j), hi = static_cast<std::size_t>(j + gap);
        // Keys compare as plain text, so children without a birth date come first. Equal keys are
        // not swapped, and each swap moves child and key together to keep the two arrays matched.
        if (key[lo] <= key[hi]) break;
        std::swap(a[lo], a[hi]);
        std::swap(key[lo], key[hi]);
      }
  // Needs at least one child. Every next word is rewritten and the last set to 0, so nothing of
  // the old chain remains.
  SetFirstChild(s, r, a[0]);
  for (std::size_t i = 0; i + 1 < k; ++i) SetNextSibling(s, a[i], a[i + 1]);
  SetNextSibling(s, a[k - 1], 0);
}

}  // namespace

bool SortChildren(RecordStore& s, RelNo r) {
  if (!s.RelationshipAt(r)) return false;
  // Relinking the collected list also mends a sibling chain that a damaged file linked
  // in a circle. Most families have few children: those are collected on the stack, the
  // chain walked as ChildrenOf walks it.
  constexpr std::size_t Few = 16;
  // Not initialised: only the first k entries count, and the search for repeats is limited to
  // them.
  std::array<PersonNo, Few> few;
  std::array<std::string_view, Few> fewKeys;
  std::size_t k = 0;
  bool more = false;
  for (PersonNo c = FirstChildOf(s, r); c != 0;) {
    const std::uint8_t* rec = s.PersonAt(c);
    if (!rec || std::find(few.begin(), few.begin() + static_cast<long>(k), c) !=
                    few.begin() + static_cast<long>(k))
      break;
    // Tested after the checks for a missing record and a repeat, so sixteen children whose chain
    // runs in a circle still fit here; only a true seventeenth child leads to the longer way.
    if (k == Few) {
      more = true;
      break;
    }
    fewKeys[k] = BirthDateIn(rec);
    few[k++] = c;
    c = GetWord(rec, person_offset::NextSibling);
  }
  if (!more) {
    // A single child may still point to itself or to a missing record, so its next word is cleared
    // even though there is nothing to sort.
    if (k == 1) SetNextSibling(s, few[0], 0);
    if (k >= 2) RelinkSorted(s, r, few.data(), fewKeys.data(), k);
    return true;
  }
  // Starts again from the first child; what was gathered on the stack is not used.
  std::vector<PersonNo> a = ChildrenOf(s, r);
  std::vector<std::string_view> key(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) key[i] = BirthDateIn(s.PersonAt(a[i]));
  RelinkSorted(s, r, a.data(), key.data(), a.size());
  return true;
}

void SortAllChildren(RecordStore& s) {
  // Brings the scan limits up to date before RelScanLimit bounds the loop. The counter is wider
  // than a RelNo, so it can pass a limit of 65535 instead of wrapping to 0.
  s.UpdateScanLimits();
  for (unsigned r = 1; r <= s.RelScanLimit; ++r)
    if (s.RelationshipAt(r)) SortChildren(s, static_cast<RelNo>(r));
}

}  // namespace norv
