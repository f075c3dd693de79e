/*
 * Reads the text behind the find list's current entry and resets the list. FindListText first asks
 * FindListOffers, then turns mode and entry type into a field number and loads the person or
 * relationship that the entry's number refers to.
 */
#include "tools/find_list_access.h"

#include "core/records.h"

namespace norv {

namespace {

// The field an entry of a place (3) or source (4) find stands for.
int FieldOfEntry(int mode, int type) {
  // Any mode but 3 counts as sources here; FindListText lets only 3 and 4 through.
  const bool place = mode == 3;
  switch (type) {
    case ecBirth: return place ? pfPlaceOfBirth : pfSourceOfBirth;
    case ecDeath: return place ? pfPlaceOfDeath : pfSourceOfDeath;
    case ecBurial: return place ? pfPlaceOfBurial : pfSourceOfBurial;
    case ecChristening: return place ? pfPlaceOfChristening : pfSourceOfChristening;
    case ecMarriage: return place ? rfPlaceOfRel : rfSourceOfRel;
    case ecDivorce: return place ? rfPlaceOfDivorce : rfSourceOfDivorce;
    default: return 0;
  }
}

}  // namespace

void EmptyFindList(Session& s) {
  s.FindEntries.Clear(true);
  s.FindListCount = 0;
  s.FindListCurrent = 0;
  s.FindListTop = 0;
  s.FindScrollPos = 1;
}

bool FindListOffers(const Session& s, int mode) {
  return (mode == 3 || mode == 4) && s.FindKind == mode && s.FindListCount > 0 &&
         s.FindEntries.Count() > 0;
}

std::optional<std::string> FindListText(Session& s, int mode) {
  if (!FindListOffers(s, mode)) return std::nullopt;
  // Entries count from 1 and 0 means none chosen, so 0 reads entry 1; the next line rejects a
  // position beyond either count.
  const std::uint32_t n = s.FindListCurrent == 0 ? 1 : s.FindListCurrent;
  if (n > s.FindEntries.Count() || n > s.FindListCount) return std::nullopt;
  const FindEntry& e = s.FindEntries.At(n);
  const int field = FieldOfEntry(mode, e.Type);
  if (field == 0) return std::nullopt;
  // The record's own text: the entry's keys follow the sort order and may be a date or
  // a name.
  if (IsRelationshipEntry(e.Type)) {
    if (!s.store.RelationshipAt(e.Number)) return std::nullopt;
    RelationshipBuffer b;
    ClearRelationship(b);
    LoadRelationship(s.store, s.extras, b, e.Number);
    return b.Field(field);
  }
  if (!s.store.PersonAt(e.Number)) return std::nullopt;
  PersonBuffer b;
  ClearPerson(b);
  LoadPerson(s.store, s.extras, b, e.Number);
  return b.Field(field);
}

}  // namespace norv
