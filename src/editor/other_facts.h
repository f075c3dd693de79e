#pragma once
// The person editor's "Other facts": what the records have no field for (facts read from
// another program's GEDCOM file: residences, census and other events with their dates,
// places and notes, sources, media, the rest as GEDCOM lines), for the person and for
// the relationship shown beside them. Read-only, one row a fact; a fact can be removed.
// The editor works on copies: its save stores them, Cancel forgets them.
#include <cstddef>
#include <string>
#include <vector>

#include "core/extras_format.h"
#include "core/state.h"

namespace norv {

struct OtherFactRow {
  bool Relationship = false;  // a fact of the relationship shown
  std::size_t Index = 0;      // in that record's Facts
  std::string Label;          // what it is, with its value: "Occupation: Carpenter"
  std::string Date, Place;
  std::vector<std::string> Details;  // shown under it
};

class OtherFacts {
 public:
  // Copies the other facts of person p and relationship r (0: none) and words them, the
  // persons they name by their display names.
  void Load(CoreState& s, PersonNo p, RelNo r);
  void Clear();

  const std::vector<OtherFactRow>& Rows() const { return rows_; }
  // "Remove "Residence: 1851, Leeds" from the other facts of this person?"
  std::string RemoveQuestion(std::size_t row) const;
  // Takes the row's fact out of the copies. False when there is no such row.
  bool Remove(std::size_t row);
  bool Changed() const { return changed_; }

  // Stores the copies as the extras of person p and relationship r (0: the one not
  // stored), without the originals and true texts whose fields the save changed.
  void Store(ExtrasStore& x, PersonNo p, const PersonBuffer& person, RelNo r,
             const RelationshipBuffer& rel) const;

 private:
  void Word(const ExtrasStore& x, const FactNames& names);

  PersonNo person_ = 0;
  RelNo relationship_ = 0;
  RecordExtras personFacts_, relationshipFacts_;
  std::vector<OtherFactRow> rows_;
  bool changed_ = false;
};

}  // namespace norv
