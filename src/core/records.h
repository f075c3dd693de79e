#pragma once
// Packed person and relationship records, the working copies they are decoded into and
// the link operations that change the family structure in place.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/store.h"
#include "core/types.h"

namespace norv {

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

struct PersonBuffer {
  std::uint16_t TotalLength = 0;
  char Mark = ' ';
  RelNo ParentsRel = 0;
  RelNo FirstSpouseRel = 0;
  PersonNo NextSibling = 0;
  std::uint16_t NotesLength = 0;
  std::string Notes;
  const std::uint8_t* CurrentPersonRecord = nullptr;

  const std::string& Field(int i) const { return fields_.at(static_cast<std::size_t>(i)); }
  // Assigns field i, cut at its capacity.
  void SetField(int i, std::string_view text);
  // Assigns the notes, cut at their capacity; NotesLength follows.
  void SetNotes(std::string_view text);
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

 private:
  std::array<std::string, RelationshipFieldCount + 1> fields_{};
};

void ClearPerson(PersonBuffer& b);
void ClearRelationship(RelationshipBuffer& b);
void LoadPerson(const RecordStore& s, PersonBuffer& b, PersonNo n);
void LoadRelationship(const RecordStore& s, RelationshipBuffer& b, RelNo n);
void StorePerson(RecordStore& s, PersonBuffer& b, PersonNo n);
void StoreRelationship(RecordStore& s, RelationshipBuffer& b, RelNo n);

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
void StorePerson(RecordStore& s, PersonBuffer& b, PersonNo n, RecordRoom& room);
void StoreRelationship(RecordStore& s, RelationshipBuffer& b, RelNo n, RecordRoom& room);
// LoadPerson / LoadRelationship, then fields (persons from 3, relationships from 2) and
// notes converted to the OEM code page when translate is on. For GEDCOM export.
void LoadPersonOem(const RecordStore& s, PersonBuffer& b, PersonNo n, bool translate);
void LoadRelationshipOem(const RecordStore& s, RelationshipBuffer& b, RelNo n, bool translate);

// Encodes a working copy as packed bytes with the given links (no store involved).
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
