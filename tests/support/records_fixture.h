#pragma once
// Builds small families directly in a record store for tests of the core and the GEN file.
// The forms without an extras store are for families whose texts Windows-1252 holds.
#include <string_view>

#include "core/extras.h"
#include "core/records.h"

namespace norv {

// Loads and stores of records whose texts Windows-1252 holds, with no extras involved,
// for the tests of a bare record store.
inline void LoadPerson(const RecordStore& s, PersonBuffer& b, PersonNo n) {
  LoadPerson(s, ExtrasStore{}, b, n);
}
inline void LoadRelationship(const RecordStore& s, RelationshipBuffer& b, RelNo n) {
  LoadRelationship(s, ExtrasStore{}, b, n);
}
inline void StorePerson(RecordStore& s, PersonBuffer& b, PersonNo n) {
  ExtrasStore none;
  StorePerson(s, none, b, n);
}
inline void StoreRelationship(RecordStore& s, RelationshipBuffer& b, RelNo n) {
  ExtrasStore none;
  StoreRelationship(s, none, b, n);
}
inline void StorePerson(RecordStore& s, PersonBuffer& b, PersonNo n, RecordRoom& room) {
  ExtrasStore none;
  StorePerson(s, none, b, n, room);
}
inline void StoreRelationship(RecordStore& s, RelationshipBuffer& b, RelNo n, RecordRoom& room) {
  ExtrasStore none;
  StoreRelationship(s, none, b, n, room);
}

}  // namespace norv

namespace norv::test {

// Stores a person into slot n (counting it when the slot was empty) with the given sex,
// names and stored birth date; the links start at 0. True texts go to x.
inline void PutPerson(RecordStore& s, ExtrasStore& x, PersonNo n, std::string_view sex,
                      std::string_view last = {}, std::string_view first = {},
                      std::string_view birth = {}) {
  PersonBuffer b;
  ClearPerson(b);
  b.SetField(pfSex, sex);
  b.SetField(pfLastName, last);
  b.SetField(pfFirstName, first);
  b.SetField(pfDateOfBirth, birth);
  if (!s.PersonAt(n)) ++s.PersonCount;
  StorePerson(s, x, b, n);
}
inline void PutPerson(RecordStore& s, PersonNo n, std::string_view sex,
                      std::string_view last = {}, std::string_view first = {},
                      std::string_view birth = {}) {
  ExtrasStore none;
  PutPerson(s, none, n, sex, last, first, birth);
}

// The man of the record layout's example: SMITH JOHN, born 12 March 1900, notes "Hi",
// no links; his record is 35 bytes.
inline void PutExampleMan(RecordStore& s, PersonNo n) {
  PersonBuffer b;
  ClearPerson(b);
  b.SetField(pfSex, "M");
  b.SetField(pfDateOfBirth, "1900 312");
  b.SetField(pfLastName, "SMITH");
  b.SetField(pfFirstName, "JOHN");
  b.SetNotes("Hi");
  if (!s.PersonAt(n)) ++s.PersonCount;
  StorePerson(s, b, n);
}

// Stores an empty relationship into slot n, counting it when the slot was empty.
inline void PutRelationship(RecordStore& s, RelNo n) {
  RelationshipBuffer b;
  ClearRelationship(b);
  if (!s.RelationshipAt(n)) ++s.RelCount;
  StoreRelationship(s, b, n);
}

// A couple (husband h, wife w) in relationship r, with the children given, linked and
// sorted as the editor leaves them.
inline void PutFamily(RecordStore& s, RelNo r, PersonNo h, PersonNo w,
                      std::initializer_list<PersonNo> children = {}) {
  PutRelationship(s, r);
  if (h) LinkSpouse(s, h, r);
  if (w) LinkSpouse(s, w, r);
  for (PersonNo c : children) LinkChild(s, c, r);
  SortChildren(s, r);
}

}  // namespace norv::test
