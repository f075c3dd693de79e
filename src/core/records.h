#pragma once
// Packed person and relationship records, the working copies they are decoded into and
// the link operations that change the family structure in place.
//
// A record's fields hold Windows-1252 bytes, as old readers of the family file expect; a
// working copy holds UTF-8 (NFC). Loading takes a field's true text from the extras store
// where it still counts; storing writes each field's Windows-1252 form, and where a text
// does not fit, a stand-in in the field and the true text in the extras.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/store.h"
#include "core/types.h"

namespace norv {

class ExtrasStore;
struct RecordExtras;

struct FieldInfo {
  const char* Name;
  std::uint16_t Width;
};

inline constexpr int PersonFieldCount = 33;
inline constexpr int RelationshipFieldCount = 12;
inline constexpr std::size_t PersonNotesCapacity = 30000;
inline constexpr std::size_t RelationshipNotesCapacity = 4096;
inline constexpr std::size_t PersonHeaderSize = 13;
inline constexpr std::size_t RelationshipHeaderSize = 17;

// 1-based: entry 0 is unused.
extern const std::array<FieldInfo, PersonFieldCount + 1> PersonFieldTable;
extern const std::array<FieldInfo, RelationshipFieldCount + 1> RelationshipFieldTable;

// Person field numbers.
enum PersonField : int {
  pfSex = 1, pfDateOfBirth, pfLastName, pfFirstName, pfDateOfDeath, pfDateOfBurial,
  pfPlaceOfBirth, pfPlaceOfDeath, pfPlaceOfBurial, pfDateOfChristening,
  pfPlaceOfChristening, pfTitle, pfPlaceOfAddress, pfPhone, pfReligion, pfOccupation,
  pfSourceOfBirth, pfSourceOfDeath, pfSourceOfBurial, pfSourceOfChristening, pfREFN,
  pfCauseOfDeath, pfPersChangeDate, pfAFN, pfDateOfLdsBaptism, pfPlaceOfLdsBaptism,
  pfSourceOfLdsBaptism, pfDateOfEndowment, pfPlaceOfEndowment, pfSourceOfEndowment,
  pfDateSealToParents, pfPlaceSealToParents, pfSourceSealToParents
};

// Relationship field numbers.
enum RelationshipField : int {
  rfDivorced = 1, rfDateOfRel, rfPlaceOfRel, rfSourceOfRel, rfRelChangeDate,
  rfDateOfDivorce, rfPlaceOfDivorce, rfSourceOfDivorce, rfDateSealToSpouse,
  rfPlaceSealToSpouse, rfSourceSealToSpouse, rfMarried
};

// Little-endian words inside packed records.
inline std::uint16_t GetWord(const std::uint8_t* p, std::size_t offset) {
  return static_cast<std::uint16_t>(p[offset] | (p[offset + 1] << 8));
}
inline void SetWord(std::uint8_t* p, std::size_t offset, std::uint16_t value) {
  p[offset] = static_cast<std::uint8_t>(value & 0xFF);
  p[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Reads the packed strings of a record of `size` bytes whose first string starts at
// `start`: fields 2..count go to set(i, text) for i <= maxField (those a short record
// lacks as empty texts; strings past maxField are skipped), and the notes are returned.
// Every length is bounded by the record's size, so a damaged record can never be read
// past its end.
template <class SetFieldFn>
std::string_view DecodePackedStrings(const std::uint8_t* rec, std::size_t size, std::size_t start,
                                     int count, int maxField, std::size_t notesLength,
                                     SetFieldFn set) {
  std::size_t pos = start;
  for (int i = 2; i <= count; ++i) {
    if (pos >= size) {
      if (i <= maxField) set(i, std::string_view{});
      continue;
    }
    std::size_t len = std::min<std::size_t>(rec[pos], size - pos - 1);
    if (i <= maxField) set(i, std::string_view(reinterpret_cast<const char*>(rec + pos + 1), len));
    pos += 1 + len;
  }
  for (int i = std::max(count + 1, 2); i <= maxField; ++i) set(i, std::string_view{});
  std::size_t notes = pos < size ? std::min(notesLength, size - pos) : 0;
  return std::string_view(reinterpret_cast<const char*>(rec + std::min(pos, size)), notes);
}

// Offsets of the words at the head of the packed records.
namespace person_offset {
inline constexpr std::size_t TotalLength = 0, Mark = 2, StringCount = 3, ParentsRel = 4,
                             FirstSpouseRel = 6, NextSibling = 8, NotesLength = 10, Sex = 12;
}
namespace rel_offset {
inline constexpr std::size_t TotalLength = 0, Mark = 2, StringCount = 3, FirstChild = 4,
                             Husband = 6, Wife = 8, HusbandNextRel = 10, WifeNextRel = 12,
                             NotesLength = 14, Divorced = 16;
}

// Link words of a record in the store; 0 for a missing record, writes to a missing one
// are ignored, so walks over damaged files end instead of faulting.
RelNo ParentsRelOf(const RecordStore& s, PersonNo p);
RelNo FirstSpouseRelOf(const RecordStore& s, PersonNo p);
PersonNo NextSiblingOf(const RecordStore& s, PersonNo p);
char SexOf(const RecordStore& s, PersonNo p);
PersonNo FirstChildOf(const RecordStore& s, RelNo r);
PersonNo HusbandOf(const RecordStore& s, RelNo r);
PersonNo WifeOf(const RecordStore& s, RelNo r);
RelNo HusbandNextRelOf(const RecordStore& s, RelNo r);
RelNo WifeNextRelOf(const RecordStore& s, RelNo r);
// The next relationship in p's own list: HusbandNextRel when p is male, else WifeNextRel.
RelNo NextRelOf(const RecordStore& s, PersonNo p, RelNo r);
// The partner of p in r: the wife when p is male, else the husband.
PersonNo PartnerOf(const RecordStore& s, PersonNo p, RelNo r);
// The birth date exactly as stored (field 2), trailing blanks removed.
std::string StoredBirthDate(const RecordStore& s, PersonNo p);

void SetParentsRel(RecordStore& s, PersonNo p, RelNo r);
void SetFirstSpouseRel(RecordStore& s, PersonNo p, RelNo r);
void SetNextSibling(RecordStore& s, PersonNo p, PersonNo next);
void SetFirstChild(RecordStore& s, RelNo r, PersonNo c);
void SetHusband(RecordStore& s, RelNo r, PersonNo p);
void SetWife(RecordStore& s, RelNo r, PersonNo p);
void SetHusbandNextRel(RecordStore& s, RelNo r, RelNo next);
void SetWifeNextRel(RecordStore& s, RelNo r, RelNo next);

// The transient one-character marks, never saved.
char PersonMark(const RecordStore& s, PersonNo p);
char RelationshipMark(const RecordStore& s, RelNo r);
void SetPersonMark(RecordStore& s, PersonNo p, char mark);
void SetRelationshipMark(RecordStore& s, RelNo r, char mark);

// Assigns the UTF-8 of Windows-1252 bytes, cut at capacity, keeping the room the string
// has; most fields are empty or ASCII and cost no call.
void AssignWindows1252Slow(std::string& to, std::string_view bytes);
inline void AssignWindows1252(std::string& to, std::string_view bytes, std::size_t capacity) {
  if (bytes.empty()) {
    to.clear();
    return;
  }
  if (bytes.size() > capacity) bytes = bytes.substr(0, capacity);
  const std::size_t n = bytes.size();
  if (n > 16) {
    AssignWindows1252Slow(to, bytes);
    return;
  }
  // Two overlapping words (or the bytes one by one) tell whether any byte is above 0x7F.
  std::uint64_t all = 0;
  if (n >= 8) {
    std::uint64_t a, b;
    std::memcpy(&a, bytes.data(), 8);
    std::memcpy(&b, bytes.data() + n - 8, 8);
    all = (a | b) & 0x8080808080808080ULL;
  } else {
    for (char ch : bytes) all |= static_cast<unsigned char>(ch) & 0x80u;
  }
  if (all != 0) {
    AssignWindows1252Slow(to, bytes);
    return;
  }
  // A cleared string, the usual case, is appended to, the simplest path.
  if (to.empty())
    to.append(bytes.data(), n);
  else
    to.assign(bytes.data(), n);
}

struct PersonBuffer {
  std::uint16_t TotalLength = 0;
  char Mark = ' ';
  RelNo ParentsRel = 0;
  RelNo FirstSpouseRel = 0;
  PersonNo NextSibling = 0;
  std::uint16_t NotesLength = 0;
  std::string Notes;
  const std::uint8_t* CurrentPersonRecord = nullptr;

  // Field i in UTF-8.
  const std::string& Field(int i) const { return fields_.at(static_cast<std::size_t>(i)); }
  // Assigns field i (UTF-8, put into NFC), cut at its capacity in characters.
  void SetField(int i, std::string_view text);
  // Assigns the notes, cut at their capacity in characters; NotesLength follows.
  void SetNotes(std::string_view text);
  // The same from a record's Windows-1252 bytes (inline: a load sets every field).
  void SetFieldWindows1252(int i, std::string_view bytes) {
    if (i >= 1 && i <= PersonFieldCount)
      AssignWindows1252(fields_[static_cast<std::size_t>(i)], bytes,
                        PersonFieldTable[static_cast<std::size_t>(i)].Width);
  }
  void SetNotesWindows1252(std::string_view bytes);
  char Sex() const { return fields_[pfSex].empty() ? ' ' : fields_[pfSex][0]; }

 private:
  std::array<std::string, PersonFieldCount + 1> fields_{};
};

struct RelationshipBuffer {
  std::uint16_t TotalLength = 0;
  char Mark = ' ';
  PersonNo FirstChild = 0;
  PersonNo Husband = 0;
  PersonNo Wife = 0;
  RelNo HusbandNextRel = 0;
  RelNo WifeNextRel = 0;
  std::uint16_t NotesLength = 0;
  std::string Notes;
  const std::uint8_t* CurrentRelationshipRecord = nullptr;

  const std::string& Field(int i) const { return fields_.at(static_cast<std::size_t>(i)); }
  void SetField(int i, std::string_view text);
  void SetNotes(std::string_view text);
  void SetFieldWindows1252(int i, std::string_view bytes) {
    if (i >= 1 && i <= RelationshipFieldCount)
      AssignWindows1252(fields_[static_cast<std::size_t>(i)], bytes,
                        RelationshipFieldTable[static_cast<std::size_t>(i)].Width);
  }
  void SetNotesWindows1252(std::string_view bytes);

 private:
  std::array<std::string, RelationshipFieldCount + 1> fields_{};
};

void ClearPerson(PersonBuffer& b);
void ClearRelationship(RelationshipBuffer& b);
// Decodes record n with the true texts that the extras hold for it.
void LoadPerson(const RecordStore& s, const ExtrasStore& x, PersonBuffer& b, PersonNo n);
void LoadRelationship(const RecordStore& s, const ExtrasStore& x, RelationshipBuffer& b, RelNo n);
// Encodes the working copy into slot n; the record's true texts in the extras become
// those of the fields that Windows-1252 cannot hold (the other extras stay as they are).
void StorePerson(RecordStore& s, ExtrasStore& x, PersonBuffer& b, PersonNo n);
void StoreRelationship(RecordStore& s, ExtrasStore& x, RelationshipBuffer& b, RelNo n);

// Room for the many new records of one run (an import), taken from spaces of a few
// megabytes that the store keeps: no record costs an allocation, a free or page faults of
// its own. The records stay as long as the store holds them.
class RecordRoom {
 public:
  explicit RecordRoom(RecordStore& s) : store_(s) {}
  // size bytes, or nullptr when there is no memory for them.
  std::uint8_t* Take(std::size_t size);

 private:
  RecordStore& store_;
  std::uint8_t* next_ = nullptr;
  std::size_t left_ = 0;
  bool first_ = true;
};
// StorePerson and StoreRelationship with the record's bytes from room.
void StorePerson(RecordStore& s, ExtrasStore& x, PersonBuffer& b, PersonNo n, RecordRoom& room);
void StoreRelationship(RecordStore& s, ExtrasStore& x, RelationshipBuffer& b, RelNo n,
                       RecordRoom& room);

// The UTF-8 text of a field read in place from a record: its true text where one still
// counts (extrasField numbers it as the extras do), the bytes themselves when they are
// ASCII, else their conversion, made in room. Valid while room and the extras are.
std::string_view FieldText(std::string_view bytes, const RecordExtras* extras, int extrasField,
                           std::string& room);

// The Windows-1252 bytes a field of that width holds for a UTF-8 text: its own when all
// of it fits, else its stand-in (*standIn tells which), cut at the width.
std::string FieldBytes(std::string_view text, std::size_t width, bool* standIn = nullptr);

// Encodes a working copy as packed bytes with the given links (no store involved; a text
// that Windows-1252 cannot hold is written as its stand-in).
RecordBytes EncodePerson(const PersonBuffer& b, std::uint16_t* totalLength = nullptr);
RecordBytes EncodeRelationship(const RelationshipBuffer& b, std::uint16_t* totalLength = nullptr);

// Checks that a packed record's strings and notes lie inside its TotalLength.
// Returns an empty text when sound, else what is wrong.
std::string CheckPersonRecord(const std::uint8_t* rec, std::size_t size);
std::string CheckRelationshipRecord(const std::uint8_t* rec, std::size_t size);

struct Parents {
  PersonNo Father = 0;
  PersonNo Mother = 0;
  RelNo Rel = 0;
};
Parents GetParents(const RecordStore& s, PersonNo p);

void LinkChild(RecordStore& s, PersonNo p, RelNo r);
void LinkSpouse(RecordStore& s, PersonNo p, RelNo r);
void UnlinkChild(RecordStore& s, RelNo r, PersonNo p);
void UnlinkSpouse(RecordStore& s, RelNo r, char sex);
void DeletePersonRecord(RecordStore& s, PersonNo p);
void DeleteRelationshipRecord(RecordStore& s, RelNo r);
// Orders the children of r by stored birth date, however many there are. Returns false
// when r does not exist.
bool SortChildren(RecordStore& s, RelNo r);
void SortAllChildren(RecordStore& s);

// The family walks, in list order, safe on damaged files: a walk ends at a missing
// record and at the first number it has already met, so a chain linked in a circle
// gives each member once.
std::vector<PersonNo> ChildrenOf(const RecordStore& s, RelNo r);
std::vector<RelNo> RelationshipsOf(const RecordStore& s, PersonNo p);

// Upper bound for every walk along a link chain: no list can be longer than the number
// of records, so a walk that gets this far has met a loop in a damaged file.
inline constexpr unsigned MaxChainSteps = 65536;

}  // namespace norv
