#include "core/extras.h"

#include <algorithm>

namespace norv {

namespace {

// Removes the lines (and everything below them) that gone names, at every depth.
void DropLines(std::vector<ExtraLine>& lines, const std::function<bool(const ExtraLine&)>& gone) {
  std::erase_if(lines, [&](const ExtraLine& l) { return gone(l); });
  for (auto& l : lines) DropLines(l.Sub, gone);
}

void DropInRecord(RecordExtras& e, const std::function<bool(const ExtraLine&)>& gone) {
  DropLines(e.Facts, gone);
  std::erase_if(e.Originals, [&](const FieldOriginal& o) { return gone(o.Line); });
  for (auto& o : e.Originals) DropLines(o.Line.Sub, gone);
}

// Gives every pointer to a person or relationship its new number; pointers to records that
// are gone (new number 0) are dropped with their lines.
void RenumberLines(std::vector<ExtraLine>& lines, const std::function<PersonNo(PersonNo)>& person,
                   const std::function<RelNo(RelNo)>& relationship) {
  for (auto& l : lines) {
    if (l.Pointer == ExtraPointer::Person) l.Number = person(l.Number);
    if (l.Pointer == ExtraPointer::Relationship) l.Number = relationship(l.Number);
    RenumberLines(l.Sub, person, relationship);
  }
  std::erase_if(lines, [](const ExtraLine& l) {
    return (l.Pointer == ExtraPointer::Person || l.Pointer == ExtraPointer::Relationship) &&
           l.Number == 0;
  });
}

}  // namespace

RecordExtras& ExtrasStore::Edit(Table& t, unsigned n) {
  if (n >= t.size()) t.resize(std::max<std::size_t>(n + 1, std::min<std::size_t>(t.size() * 2, MaxPersonNo + 1)));
  if (!t[n]) t[n] = std::make_unique<RecordExtras>();
  return *t[n];
}

void ExtrasStore::Set(Table& t, unsigned n, RecordExtras extras) {
  if (extras.Empty()) {
    if (n < t.size()) t[n].reset();
    return;
  }
  Edit(t, n) = std::move(extras);
}

void ExtrasStore::DropPointers(const std::function<bool(const ExtraLine&)>& gone) {
  for (auto* table : {&persons_, &relationships_})
    for (auto& e : *table)
      if (e) DropInRecord(*e, gone);
  for (auto& r : FileRecords) DropLines(r.Sub, gone);
}

void ExtrasStore::RemovePerson(PersonNo n) {
  if (n < persons_.size()) persons_[n].reset();
  DropPointers([n](const ExtraLine& l) { return l.Pointer == ExtraPointer::Person && l.Number == n; });
}

void ExtrasStore::RemoveRelationship(RelNo n) {
  if (n < relationships_.size()) relationships_[n].reset();
  DropPointers(
      [n](const ExtraLine& l) { return l.Pointer == ExtraPointer::Relationship && l.Number == n; });
}

void ExtrasStore::Renumber(const std::function<PersonNo(PersonNo)>& person,
                           const std::function<RelNo(RelNo)>& relationship) {
  auto move = [](Table& t, const std::function<unsigned(unsigned)>& to) {
    Table moved;
    for (unsigned n = 0; n < t.size(); ++n) {
      if (!t[n]) continue;
      unsigned m = to(n);
      if (m == 0) continue;
      if (m >= moved.size()) moved.resize(m + 1);
      moved[m] = std::move(t[n]);
    }
    t = std::move(moved);
  };
  move(persons_, [&](unsigned n) { return person(static_cast<PersonNo>(n)); });
  move(relationships_, [&](unsigned n) { return relationship(static_cast<RelNo>(n)); });
  for (auto* table : {&persons_, &relationships_})
    for (auto& e : *table)
      if (e) {
        RenumberLines(e->Facts, person, relationship);
        for (auto& o : e->Originals) RenumberLines(o.Line.Sub, person, relationship);
      }
  for (auto& r : FileRecords) RenumberLines(r.Sub, person, relationship);
}

const ExtraLine* ExtrasStore::FileRecord(std::string_view key) const {
  for (const auto& r : FileRecords)
    if (r.Key == key) return &r;
  return nullptr;
}

std::vector<PersonNo> ExtrasStore::PersonsWithExtras() const {
  std::vector<PersonNo> out;
  for (unsigned n = 0; n < persons_.size(); ++n)
    if (persons_[n] && !persons_[n]->Empty()) out.push_back(static_cast<PersonNo>(n));
  return out;
}

std::vector<RelNo> ExtrasStore::RelationshipsWithExtras() const {
  std::vector<RelNo> out;
  for (unsigned n = 0; n < relationships_.size(); ++n)
    if (relationships_[n] && !relationships_[n]->Empty()) out.push_back(static_cast<RelNo>(n));
  return out;
}

bool ExtrasStore::Empty() const {
  if (!FileRecords.empty()) return false;
  for (const auto* table : {&persons_, &relationships_})
    for (const auto& e : *table)
      if (e && !e->Empty()) return false;
  return true;
}

void ExtrasStore::Clear() {
  persons_.clear();
  relationships_.clear();
  FileRecords.clear();
}

const std::string* TrueTextOf(const RecordExtras* extras, int field, std::string_view fieldValue) {
  if (!extras) return nullptr;
  for (const auto& t : extras->Texts)
    if (t.Field == field && t.StandIn == fieldValue) return &t.Text;
  return nullptr;
}

}  // namespace norv
