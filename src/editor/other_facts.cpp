/*
 * Keeps editable copies of the extras of one person and one relationship, plus a flat list of
 * display rows built from their facts. Load fills the copies and the rows, Remove changes both
 * without touching the store, and Store writes the copies back. A row finds its fact by its
 * position in its own record's list, so rows and copies have to change together.
 */
#include "editor/other_facts.h"

#include "core/codepage.h"
#include "core/display.h"
#include "core/text.h"

namespace norv {

namespace {

// Without a What the first detail line stands in, and a Value is not shown; with both,
// "Occupation" and "smith" give "Occupation: smith".
std::string Label(const FactText& t) {
  if (t.What.empty()) return t.Details.empty() ? std::string() : t.Details.front();
  return t.Value.empty() ? t.What : t.What + ": " + t.Value;
}

}  // namespace

void OtherFacts::Clear() {
  person_ = 0;
  relationship_ = 0;
  personFacts_ = {};
  relationshipFacts_ = {};
  rows_.clear();
  changed_ = false;
}

void OtherFacts::Load(CoreState& s, PersonNo p, RelNo r) {
  Clear();
  person_ = p;
  relationship_ = r;
  // Number 0 means none and is not looked up; a record without extras leaves the cleared copy
  // empty.
  if (const RecordExtras* e = p ? s.extras.Person(p) : nullptr) personFacts_ = *e;
  if (const RecordExtras* e = r ? s.extras.Relationship(r) : nullptr) relationshipFacts_ = *e;
  // Naming a person goes through the working copy and the display texts, which the
  // editor's form is filled from: they are put back afterwards.
  const PersonBuffer person = s.person;
  const DisplayTexts texts = s.texts;
  FactNames names;
  names.Person = [&s](PersonNo n) -> std::string {
    if (!s.store.PersonAt(n)) return "@I" + std::to_string(n) + "@";
    LoadPersonLine(s, n);
    return TrimBoth(CollapseBlanks(s.texts.DisplayName));
  };
  names.Relationship = [](RelNo n) { return "relationship " + std::to_string(n); };
  for (int rel = 0; rel < 2; ++rel) {
    const RecordExtras& e = rel ? relationshipFacts_ : personFacts_;
    for (std::size_t i = 0; i < e.Facts.size(); ++i) {
      FactText t = DescribeFact(e.Facts[i], s.extras, names);
      OtherFactRow row;
      row.Relationship = rel == 1;
      row.Index = i;
      // Has to come before the moves and the erase below, as the label may be the first detail
      // line.
      row.Label = Label(t);
      row.Date = std::move(t.Date);
      row.Place = std::move(t.Place);
      // A fact without words shows its first line as the label and the rest under it.
      if (t.What.empty() && !t.Details.empty()) t.Details.erase(t.Details.begin());
      row.Details = std::move(t.Details);
      rows_.push_back(std::move(row));
    }
  }
  s.person = person;
  s.texts = texts;
}

std::string OtherFacts::RemoveQuestion(std::size_t row) const {
  if (row >= rows_.size()) return {};
  const OtherFactRow& r = rows_[row];
  std::string what = r.Label;
  for (const std::string* part : {&r.Date, &r.Place})
    if (!part->empty()) what += ", " + *part;
  return "Remove \"" + what + "\" from the other facts of this " +
         (r.Relationship ? "relationship" : "person") +
         "? It is gone when the changes are saved with OK.";
}

bool OtherFacts::Remove(std::size_t row) {
  if (row >= rows_.size()) return false;
  // A copy, because the row itself is erased before the loop below compares against it.
  const OtherFactRow gone = rows_[row];
  auto& facts = gone.Relationship ? relationshipFacts_.Facts : personFacts_.Facts;
  if (gone.Index >= facts.size()) return false;
  facts.erase(facts.begin() + static_cast<std::ptrdiff_t>(gone.Index));
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
  // Closes the gap in the same record's list: with facts 0, 1 and 2, removing 1 turns 2 into 1,
  // while rows of the other record keep their index.
  for (auto& r : rows_)
    if (r.Relationship == gone.Relationship && r.Index > gone.Index) --r.Index;
  changed_ = true;
  return true;
}

void OtherFacts::Store(ExtrasStore& x, PersonNo p, const PersonBuffer& person, RelNo r,
                       const RelationshipBuffer& rel) const {
  // The edited copy replaces the stored extras only for the record that was loaded; another one
  // keeps its own facts and just goes through DropStale.
  if (p != 0 && p == person_) {
    RecordExtras e = personFacts_;
    DropStale(e, person);
    x.SetPerson(p, std::move(e));
  } else if (RecordExtras* e = p != 0 && x.Person(p) ? &x.EditPerson(p) : nullptr) {
    DropStale(*e, person);
  }
  if (r != 0 && r == relationship_) {
    RecordExtras e = relationshipFacts_;
    DropStale(e, rel);
    x.SetRelationship(r, std::move(e));
  } else if (RecordExtras* e = r != 0 && x.Relationship(r) ? &x.EditRelationship(r) : nullptr) {
    DropStale(*e, rel);
  }
}

}  // namespace norv
