/*
 * Keeps the extra lines, field originals and texts of persons and relationships in tables indexed
 * by record number, beside a list of file records, and keeps the pointers among them in step with
 * the numbering. Edits tell the watcher, when one is set, before they touch the data, so it can
 * still read the old state. Removing a record also drops the lines that point to it; Renumber
 * moves the slots first and then rewrites the pointers; Merge renumbers the incoming store,
 * renames its clashing file keys and appends the rest. DropStale and TrueTextOf work on one
 * record's extras, comparing remembered values with what the fields hold now.
 */
#include "core/extras.h"

#include <algorithm>

#include "core/records.h"

namespace norv {

namespace {

// Removes the lines (and everything below them) that gone names, at every depth.
void DropLines(std::vector<ExtraLine>& lines, const std::function<bool(const ExtraLine&)>& gone) {
  // An erased line takes its Sub with it, so the recursion has just the survivors to search.
  std::erase_if(lines, [&](const ExtraLine& l) { return gone(l); });
  for (auto& l : lines) DropLines(l.Sub, gone);
}

// An original goes whole when its own line is gone; one that has such a line further down loses
// just that branch. Texts are left alone.
void DropInRecord(RecordExtras& e, const std::function<bool(const ExtraLine&)>& gone) {
  DropLines(e.Facts, gone);
  std::erase_if(e.Originals, [&](const FieldOriginal& o) { return gone(o.Line); });
  for (auto& o : e.Originals) DropLines(o.Line.Sub, gone);
}

// A zero Number means "gone" for these two kinds alone; a line of another kind may hold 0 and
// stays.
bool PointsToNothing(const ExtraLine& l) {
  return (l.Pointer == ExtraPointer::Person || l.Pointer == ExtraPointer::Relationship) &&
         l.Number == 0;
}

// Declared ahead because RenumberLine and RenumberLines call each other on the way down the tree.
std::size_t RenumberLines(std::vector<ExtraLine>& lines,
                          const std::function<PersonNo(PersonNo)>& person,
                          const std::function<RelNo(RelNo)>& relationship);

// Gives the line's pointer and those below it their new numbers; below a line whose own
// pointer is gone (new number 0) nothing is looked at, since it goes whole. Returns how
// many lines below it were dropped.
std::size_t RenumberLine(ExtraLine& l, const std::function<PersonNo(PersonNo)>& person,
                         const std::function<RelNo(RelNo)>& relationship) {
  if (l.Pointer == ExtraPointer::Person) l.Number = person(l.Number);
  if (l.Pointer == ExtraPointer::Relationship) l.Number = relationship(l.Number);
  return PointsToNothing(l) ? 0 : RenumberLines(l.Sub, person, relationship);
}

// The same for every line, dropping those whose pointer is gone. Returns how many lines
// were dropped.
std::size_t RenumberLines(std::vector<ExtraLine>& lines,
                          const std::function<PersonNo(PersonNo)>& person,
                          const std::function<RelNo(RelNo)>& relationship) {
  // A dropped line counts as one, whatever hung below it: if a line with three sub-lines points to
  // a person whose new number is 0, RenumberLine adds 0 and the erase adds 1. The erase has to
  // follow the loop, since it tests the new numbers.
  std::size_t dropped = 0;
  for (auto& l : lines) dropped += RenumberLine(l, person, relationship);
  return dropped + std::erase_if(lines, PointsToNothing);
}

std::size_t RenumberInRecord(RecordExtras& e, const std::function<PersonNo(PersonNo)>& person,
                             const std::function<RelNo(RelNo)>& relationship) {
  std::size_t dropped = RenumberLines(e.Facts, person, relationship);
  for (auto& o : e.Originals) dropped += RenumberLine(o.Line, person, relationship);
  return dropped + std::erase_if(e.Originals,
                                 [](const FieldOriginal& o) { return PointsToNothing(o.Line); });
}

// Points the line and its sub-lines that name a file record by a key of renamed to its
// new key.
void Rekey(ExtraLine& l, const std::vector<std::pair<std::string, std::string>>& renamed) {
  if (l.Pointer == ExtraPointer::Record)
    for (const auto& [from, to] : renamed)
      if (l.Key == from) {
        // The first match wins. If two incoming records shared a key, the pointers follow the
        // first of them, the one FileRecord would have found.
        l.Key = to;
        break;
      }
  for (auto& s : l.Sub) Rekey(s, renamed);
}

// What is already in the target stays in front, and nothing is compared, so equal entries from
// both sides are both kept.
void Append(RecordExtras& to, RecordExtras&& from) {
  for (auto& l : from.Facts) to.Facts.push_back(std::move(l));
  for (auto& o : from.Originals) to.Originals.push_back(std::move(o));
  for (auto& t : from.Texts) to.Texts.push_back(std::move(t));
}

// Whether a line that gone names is among lines, at any depth.
bool HasLine(const std::vector<ExtraLine>& lines, const std::function<bool(const ExtraLine&)>& gone) {
  for (const auto& l : lines)
    if (gone(l) || HasLine(l.Sub, gone)) return true;
  return false;
}

// Looks in the same places as DropInRecord, so that DropPointers knows beforehand whether a record
// would change. The two have to stay in step.
bool HasLineInRecord(const RecordExtras& e, const std::function<bool(const ExtraLine&)>& gone) {
  if (HasLine(e.Facts, gone)) return true;
  for (const auto& o : e.Originals)
    if (gone(o.Line) || HasLine(o.Line.Sub, gone)) return true;
  return false;
}

}  // namespace

// The watcher does not travel with the data; other keeps its own.
ExtrasStore::ExtrasStore(ExtrasStore&& other) noexcept
    : files_(std::move(other.files_)),
      persons_(std::move(other.persons_)),
      relationships_(std::move(other.relationships_)) {}

ExtrasStore& ExtrasStore::operator=(ExtrasStore&& other) noexcept {
  // Without this, assigning a store to itself would announce a replacement and move the tables
  // onto themselves.
  if (this == &other) return *this;
  if (watcher_) watcher_->AllReplaced();
  files_ = std::move(other.files_);
  persons_ = std::move(other.persons_);
  relationships_ = std::move(other.relationships_);
  return *this;
}

// The kind is told from the table's address, so t has to be one of the two members; a local table
// would pass for relationships.
void ExtrasStore::Touch(const Table& t, unsigned n) const {
  if (watcher_) watcher_->BeforeRecordChange(&t == &persons_ ? RecordKind::Person : RecordKind::Relationship, n);
}

// The watcher is told when the list is handed out, not when it is changed, so a reference kept for
// later would change the records unannounced.
std::vector<ExtraLine>& ExtrasStore::EditFileRecords() {
  if (watcher_) watcher_->BeforeFileRecordsChange();
  return files_;
}

RecordExtras& ExtrasStore::Edit(Table& t, unsigned n) {
  Touch(t, n);
  // Doubles the table so that ascending numbers do not resize it each time, but goes at least as
  // far as n: from size 10, n = 10 gives 20 and n = 50 gives 51. The cap limits the doubling, not
  // n + 1.
  if (n >= t.size()) t.resize(std::max<std::size_t>(n + 1, std::min<std::size_t>(t.size() * 2, MaxPersonNo + 1)));
  if (!t[n]) t[n] = std::make_unique<RecordExtras>();
  return *t[n];
}

void ExtrasStore::Set(Table& t, unsigned n, RecordExtras extras) {
  // Empty extras free the slot instead of filling it, and clearing a slot that holds nothing does
  // not disturb the watcher.
  if (extras.Empty()) {
    if (n < t.size() && t[n]) {
      Touch(t, n);
      t[n].reset();
    }
    return;
  }
  Edit(t, n) = std::move(extras);
}

void ExtrasStore::DropPointers(const std::function<bool(const ExtraLine&)>& gone) {
  for (auto* table : {&persons_, &relationships_})
    for (unsigned n = 0; n < table->size(); ++n)
      if (auto& e = (*table)[n]; e && HasLineInRecord(*e, gone)) {
        Touch(*table, n);
        DropInRecord(*e, gone);
      }
  // Searched first because EditFileRecords tells the watcher even if nothing is dropped
  // afterwards. File records themselves are not tested, just the lines below them.
  bool inFile = false;
  for (const auto& r : files_) inFile = inFile || HasLine(r.Sub, gone);
  if (inFile)
    for (auto& r : EditFileRecords()) DropLines(r.Sub, gone);
}

void ExtrasStore::RemovePerson(PersonNo n) {
  if (n < persons_.size() && persons_[n]) {
    Touch(persons_, n);
    persons_[n].reset();
  }
  // The record's own extras are gone by now, so this finds the pointers held elsewhere. Other
  // records keep their numbers.
  DropPointers([n](const ExtraLine& l) { return l.Pointer == ExtraPointer::Person && l.Number == n; });
}

void ExtrasStore::RemoveRelationship(RelNo n) {
  if (n < relationships_.size() && relationships_[n]) {
    Touch(relationships_, n);
    relationships_[n].reset();
  }
  DropPointers(
      [n](const ExtraLine& l) { return l.Pointer == ExtraPointer::Relationship && l.Number == n; });
}

// A new number of 0 means the record is gone. The functions are asked about the same number
// several times, for the watcher, the move and the pointers, so they must give the same answer
// each time.
std::size_t ExtrasStore::Renumber(const std::function<PersonNo(PersonNo)>& person,
                                  const std::function<RelNo(RelNo)>& relationship) {
  if (watcher_) {
    // Whatever moves, both where it was and where it goes change.
    for (auto* table : {&persons_, &relationships_})
      for (unsigned n = 0; n < table->size(); ++n)
        if ((*table)[n]) {
          Touch(*table, n);
          const unsigned m = table == &persons_ ? person(static_cast<PersonNo>(n))
                                                : relationship(static_cast<RelNo>(n));
          // The target slot changes too, even if it was empty. With 2 gone and 3 becoming 2, the
          // watcher hears of 2, 3 and 2 again.
          if (m != n && m != 0) Touch(*table, m);
        }
    if (!files_.empty()) watcher_->BeforeFileRecordsChange();
  }
  auto move = [](Table& t, const std::function<unsigned(unsigned)>& to) {
    // A fresh table keeps a move from overwriting a slot not read yet, as when 1 and 2 change
    // places. Two records must not get the same new number: the later would replace the earlier.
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
  // Counts lines lost through their pointers; extras that went with their own record in the move
  // are not included.
  std::size_t dropped = 0;
  for (auto* table : {&persons_, &relationships_})
    for (auto& e : *table)
      if (e) dropped += RenumberInRecord(*e, person, relationship);
  for (auto& r : files_) dropped += RenumberLines(r.Sub, person, relationship);
  return dropped;
}

void ExtrasStore::Merge(ExtrasStore&& other, const std::function<PersonNo(PersonNo)>& person,
                        const std::function<RelNo(RelNo)>& relationship) {
  // From here on the incoming numbers are this store's numbers, which lets the records be appended
  // slot by slot below.
  other.Renumber(person, relationship);
  std::vector<std::pair<std::string, std::string>> renamed;
  for (auto& r : other.files_) {
    if (r.Key.empty() || !FileRecord(r.Key)) continue;
    std::string key;
    for (int i = 2;; ++i) {
      // If "S1" is taken here, "S1_2" is tried, then "S1_3". Looking in other as well avoids a key
      // that another incoming record already has, including one renamed a moment ago.
      key = r.Key + "_" + std::to_string(i);
      if (!FileRecord(key) && !other.FileRecord(key)) break;
    }
    renamed.emplace_back(r.Key, key);
    r.Key = key;
  }
  // Has to happen before the stores are joined: afterwards an incoming pointer to "S1" could not
  // be told from one that means this store's own "S1".
  if (!renamed.empty()) {
    for (auto* table : {&other.persons_, &other.relationships_})
      for (auto& e : *table)
        if (e) {
          for (auto& l : e->Facts) Rekey(l, renamed);
          for (auto& o : e->Originals) Rekey(o.Line, renamed);
        }
    for (auto& r : other.files_)
      for (auto& l : r.Sub) Rekey(l, renamed);
  }
  for (auto [mine, theirs] : {std::pair{&persons_, &other.persons_},
                              std::pair{&relationships_, &other.relationships_}})
    for (unsigned n = 0; n < theirs->size(); ++n)
      if ((*theirs)[n] && !(*theirs)[n]->Empty()) Append(Edit(*mine, n), std::move(*(*theirs)[n]));
  if (!other.files_.empty())
    for (auto& r : other.files_) EditFileRecords().push_back(std::move(r));
  // The moves leave hollow records behind in other; this removes them.
  other.Clear();
}

// The pointer leads into files_ and holds until that list changes. With duplicate keys the first
// record is found.
const ExtraLine* ExtrasStore::FileRecord(std::string_view key) const {
  for (const auto& r : files_)
    if (r.Key == key) return &r;
  return nullptr;
}

// Ascending by number. A slot that Edit created but nobody filled does not count.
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
  if (!files_.empty()) return false;
  for (const auto* table : {&persons_, &relationships_})
    for (const auto& e : *table)
      if (e && !e->Empty()) return false;
  return true;
}

bool operator==(const ExtrasStore& a, const ExtrasStore& b) {
  if (a.files_ != b.files_) return false;
  auto same = [](const ExtrasStore::Table& x, const ExtrasStore::Table& y) {
    // A slot past the end, an unused one and one with empty extras all compare as equal, so the
    // tables' sizes, which depend on how they grew, play no part.
    for (std::size_t n = 0; n < std::max(x.size(), y.size()); ++n) {
      const RecordExtras* p = n < x.size() && x[n] && !x[n]->Empty() ? x[n].get() : nullptr;
      const RecordExtras* q = n < y.size() && y[n] && !y[n]->Empty() ? y[n].get() : nullptr;
      if ((p == nullptr) != (q == nullptr) || (p && *p != *q)) return false;
    }
    return true;
  };
  return same(a.persons_, b.persons_) && same(a.relationships_, b.relationships_);
}

void ExtrasStore::Clear() {
  if (watcher_) watcher_->AllReplaced();
  persons_.clear();
  relationships_.clear();
  files_.clear();
}

void DropStale(RecordExtras& extras, const std::function<const std::string*(int field)>& value,
               const std::function<const std::string*(int field)>& bytes) {
  auto holds = [](const std::function<const std::string*(int)>& of, int field, const std::string& was) {
    const std::string* now = of(field);
    // A field the caller does not know (null) counts as unchanged, so what belongs to it is kept.
    return now == nullptr || *now == was;
  };
  // One changed field is enough to drop an original that covers several; an original without
  // fields stays.
  std::erase_if(extras.Originals, [&](const FieldOriginal& o) {
    return !std::all_of(o.Fields.begin(), o.Fields.end(),
                        [&](const FieldValue& f) { return holds(value, f.Field, f.Value); });
  });
  std::erase_if(extras.Texts, [&](const TrueText& t) {
    return !holds(bytes ? bytes : value, t.Field, t.StandIn);
  });
}

namespace {

// The buffer's texts, and the bytes its record will hold for them.
template <class Buffer>
void DropStaleOf(RecordExtras& extras, const Buffer& b, int base, int count, int notesField,
                 std::size_t notesCapacity, const FieldInfo* table) {
  // Turns a field number into the buffer's own, counted from 1: if base were 100, field 103 would
  // be buffer field 3. Numbers outside the range, other than the notes field, give null and so
  // drop nothing.
  auto text = [&](int field) -> const std::string* {
    const int f = field - base;
    if (f >= 1 && f <= count) return &b.Field(f);
    return field == notesField ? &b.Notes : nullptr;
  };
  // Shared by all calls of bytes, so a returned pointer is good until the next call; DropStale
  // compares at once and keeps none.
  std::string room;
  auto bytes = [&](int field) -> const std::string* {
    const int f = field - base;
    if (f >= 1 && f <= count)
      room = FieldBytes(b.Field(f), table[f].Width);
    else if (field == notesField)
      room = FieldBytes(b.Notes, notesCapacity);
    else
      return nullptr;
    return &room;
  };
  DropStale(extras, text, bytes);
}

}  // namespace

void DropStale(RecordExtras& extras, const PersonBuffer& person) {
  DropStaleOf(extras, person, 0, PersonFieldCount, PersonNotesField, PersonNotesCapacity,
              PersonFieldTable.data());
}

void DropStale(RecordExtras& extras, const RelationshipBuffer& relationship) {
  DropStaleOf(extras, relationship, RelationshipFieldBase, RelationshipFieldCount,
              RelationshipNotesField, RelationshipNotesCapacity, RelationshipFieldTable.data());
}

const std::string* TrueTextOf(const RecordExtras* extras, int field, std::string_view fieldValue) {
  if (!extras) return nullptr;
  for (const auto& t : extras->Texts)
    if (t.Field == field && t.StandIn == fieldValue) return &t.Text;
  return nullptr;
}

}  // namespace norv
