#include "tools/mass_change.h"

#include <algorithm>
#include <array>
#include <map>

#include "core/display.h"
#include "core/extras.h"
#include "core/records.h"
#include "core/text.h"
#include "core/unicode.h"
#include "storage/undo.h"
#include "tools/find_list_access.h"

namespace norv {

namespace {

// One event's fields: the one the mode changes and the two that tell whether the event
// was recorded at all.
struct EventFields {
  int Target;
  int Other1;
  int Other2;
};

// Places and sources of birth, death, christening and burial; the LDS ordinances are
// never touched.
constexpr std::array<EventFields, 4> kPersonPlaces = {{
    {pfPlaceOfBirth, pfDateOfBirth, pfSourceOfBirth},
    {pfPlaceOfDeath, pfDateOfDeath, pfSourceOfDeath},
    {pfPlaceOfChristening, pfDateOfChristening, pfSourceOfChristening},
    {pfPlaceOfBurial, pfDateOfBurial, pfSourceOfBurial},
}};
// The same events as in kPersonPlaces with place and source swapped: the source is the field to
// change, and the place now helps to show that the event was recorded.
constexpr std::array<EventFields, 4> kPersonSources = {{
    {pfSourceOfBirth, pfDateOfBirth, pfPlaceOfBirth},
    {pfSourceOfDeath, pfDateOfDeath, pfPlaceOfDeath},
    {pfSourceOfChristening, pfDateOfChristening, pfPlaceOfChristening},
    {pfSourceOfBurial, pfDateOfBurial, pfPlaceOfBurial},
}};
// Marriage and divorce; the sealing to a spouse is never touched.
constexpr std::array<EventFields, 2> kRelPlaces = {{
    {rfPlaceOfRel, rfDateOfRel, rfSourceOfRel},
    {rfPlaceOfDivorce, rfDateOfDivorce, rfSourceOfDivorce},
}};
constexpr std::array<EventFields, 2> kRelSources = {{
    {rfSourceOfRel, rfDateOfRel, rfPlaceOfRel},
    {rfSourceOfDivorce, rfDateOfDivorce, rfPlaceOfDivorce},
}};

// Only a to z are folded. Accented Windows-1252 letters keep their case, so 'é' and 'É' stay
// different in the loose comparisons.
char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Upper case (a to z) without blanks: two texts that differ only in case or blanks have
// the same key.
std::string LooseKey(std::string_view text) {
  // "New  York" and "newyork" both give NEWYORK. The reserved size is an upper bound, since blanks
  // only drop out.
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ') out += Fold(c);
  return out;
}

// Whether text's LooseKey is key, without building it: this runs for every field.
bool LooselyEqual(std::string_view text, std::string_view key) {
  std::size_t k = 0;
  for (char c : text) {
    if (c == ' ') continue;
    // The size test comes first so that key is not read past its end when text has more characters
    // than key.
    if (k == key.size() || Fold(c) != key[k]) return false;
    ++k;
  }
  // A text that ran out early is no match: "Lond" against LONDON ends with k at 4 of 6.
  return k == key.size();
}

bool ContainsFolded(std::string_view text, std::string_view folded) {
  // An empty search text would be found in every value, so it matches nothing. The size test also
  // ensures that there is a first character to read below.
  if (folded.empty() || folded.size() > text.size()) return false;
  const char first = folded[0];
  for (std::size_t i = 0; i + folded.size() <= text.size(); ++i) {
    if (Fold(text[i]) != first) continue;
    // The first character has matched already, so the comparison starts at 1. For LONDON in "East
    // London" the loop gets here at i = 5, and k then runs to 6.
    std::size_t k = 1;
    while (k < folded.size() && Fold(text[i + k]) == folded[k]) ++k;
    if (k == folded.size()) return true;
  }
  return false;
}

// The fields of one packed record in UTF-8 as a working copy would hold them (views into
// the record where its bytes are ASCII), field 1 (the one-byte sex or divorced flag) left
// out; overlong tells that a field or the notes are longer than the working copy can
// hold, so that storing the record again would cut them.
struct RawFields {
  // Room for either kind: persons have the most fields.
  std::array<std::string_view, PersonFieldCount + 1> Field{};
  std::array<std::string, PersonFieldCount + 1> Room;
  bool Overlong = false;
  int OverlongField = 0;
};

template <std::size_t M>
void ReadRaw(const std::uint8_t* rec, std::size_t header, std::size_t notesOffset,
             const std::array<FieldInfo, M>& table, std::size_t notesCapacity,
             const RecordExtras* extras, int extrasBase, RawFields& out) {
  const std::size_t size = GetWord(rec, 0);
  out.Overlong = false;
  out.OverlongField = 0;
  const std::uint16_t notesLength = GetWord(rec, notesOffset);
  auto notes = DecodePackedStrings(rec, size, header, rec[3], static_cast<int>(M) - 1,
                                   notesLength, [&](int i, std::string_view t) {
                                     const auto k = static_cast<std::size_t>(i);
                                     out.Field[k] = FieldText(t, extras, extrasBase + i, out.Room[k]);
                                     if (t.size() > table[k].Width && out.OverlongField == 0)
                                       out.OverlongField = i;
                                   });
  out.Overlong = out.OverlongField != 0 || notes.size() > notesCapacity;
}

// Builds one plan during the scan. Record runs once for each record read, asks Consider about near
// misses and Changes about exact matches, and writes straight into the plan it refers to, which
// must outlive the planner.
struct Planner {
  MassChangePlan& plan;
  std::string oldKey;     // LooseKey of Old
  std::string oldFolded;  // Old in upper case, blanks kept
  // Counts fields, not records: with Old "London", a person born and buried in "london" adds 2
  // under that text.
  std::map<std::string, int> near;

  void Consider(std::string_view value) {
    // Exact matches are the business of Changes, and without an Old text nothing can be close to
    // it.
    if (plan.Old.empty() || value.empty() || value == plan.Old) return;
    if (LooselyEqual(value, oldKey) || ContainsFolded(value, oldFolded)) ++near[std::string(value)];
  }

  // Whether the field is changed: equal to Old, a real change, and (places and
  // sources) an event that has a place, a date or a source.
  bool Changes(const RawFields& r, const EventFields& e, bool eventRule) const {
    const std::string_view v = r.Field[static_cast<std::size_t>(e.Target)];
    if (v != plan.Old || v == plan.New) return false;
    if (!eventRule) return true;
    // This matters only when Old is empty, because a filled target already shows that the event
    // was recorded. With an empty Old and New "London", a birth with just a date gets the place,
    // while a person without date, place or source of birth is left alone.
    return !v.empty() || !r.Field[static_cast<std::size_t>(e.Other1)].empty() ||
           !r.Field[static_cast<std::size_t>(e.Other2)].empty();
  }

  template <std::size_t K>
  void Record(bool relationship, std::uint16_t n, const RawFields& r,
              const std::array<EventFields, K>& events, std::size_t count, bool eventRule,
              const char* recordWord) {
    // Marks where this record's changes begin, so that they can be detected and taken back as a
    // group.
    const std::size_t before = plan.Changes.size();
    for (std::size_t i = 0; i < count; ++i) {
      const EventFields& e = events[i];
      Consider(r.Field[static_cast<std::size_t>(e.Target)]);
      if (Changes(r, e, eventRule))
        plan.Changes.push_back({relationship, n, e.Target,
                                std::string(r.Field[static_cast<std::size_t>(e.Target)]), plan.New});
    }
    // A record without an exact match is not going to be stored, so its overlong fields do not
    // matter. The near misses found in it still count, as they do for a skipped record.
    if (plan.Changes.size() == before) return;
    if (r.Overlong) {
      // Storing the record again would cut a field that the file holds longer than the
      // program can: it is left as it is and named in the report.
      plan.Changes.resize(before);
      const auto& table = relationship ? RelationshipFieldTable.data() : PersonFieldTable.data();
      std::string reason = r.OverlongField
                               ? std::string(table[r.OverlongField].Name) + " is longer than " +
                                     std::to_string(table[r.OverlongField].Width) + " characters"
                               : std::string("its notes are longer than the program can hold");
      plan.Skipped.push_back({relationship, n, std::string(recordWord) + " " + std::to_string(n) + ": " + reason});
      return;
    }
    // Counts records: a person with two matching places adds 2 to Changes but 1 to People.
    ++(relationship ? plan.Marriages : plan.People);
  }
};

const char* FieldName(const FieldChange& c) {
  return c.Relationship ? RelationshipFieldTable[static_cast<std::size_t>(c.Field)].Name
                        : PersonFieldTable[static_cast<std::size_t>(c.Field)].Name;
}

// Applies a list of field changes from `from` to `to`, record by record; a field that no
// longer holds `from` goes to stale.
template <class Fn>
void ForEachRecord(const std::vector<FieldChange>& list, Fn fn) {
  // Splits the list into runs of neighbouring entries for the same record and gives fn each run as
  // a half-open range. Changes of persons 5, 5 and 9 make two calls, one with two entries and one
  // with one. Entries of one record that were not adjacent would load and store it twice.
  std::size_t i = 0;
  while (i < list.size()) {
    std::size_t j = i + 1;
    while (j < list.size() && list[j].Relationship == list[i].Relationship &&
           list[j].Number == list[i].Number)
      ++j;
    fn(list.data() + i, list.data() + j);
    i = j;
  }
}

// ---- Other facts ---------------------------------------------------------------------

// A line of other facts that the mode changes when it holds Old: an event's place, a
// source given as text.
bool FactLineOf(MassChangeMode mode, const ExtraLine& l) {
  if (l.Pointer != ExtraPointer::None) return false;
  return mode == MassChangeMode::Place ? l.Tag == "PLAC" : mode == MassChangeMode::Source && l.Tag == "SOUR";
}

int CountFactLines(const std::vector<ExtraLine>& lines, MassChangeMode mode, std::string_view old) {
  int n = 0;
  for (const auto& l : lines) n += (FactLineOf(mode, l) && l.Value == old) + CountFactLines(l.Sub, mode, old);
  return n;
}

// Gives the lines that hold old the text wanted; a line emptied that has nothing under it
// says nothing any more and goes. Returns how many lines changed.
int ReplaceFactLines(std::vector<ExtraLine>& lines, MassChangeMode mode, std::string_view old,
                     const std::string& wanted) {
  int n = 0;
  for (auto& l : lines) {
    if (FactLineOf(mode, l) && l.Value == old) {
      l.Value = wanted;
      ++n;
    }
    n += ReplaceFactLines(l.Sub, mode, old, wanted);
  }
  std::erase_if(lines, [&](const ExtraLine& l) {
    return wanted.empty() && FactLineOf(mode, l) && l.Value.empty() && l.Sub.empty();
  });
  return n;
}

// In a kept original: the place, source text or family name that holds old gets wanted.
// Returns how many lines changed.
int ReplaceInOriginal(ExtraLine& l, MassChangeMode mode, std::string_view old, std::string_view wanted) {
  int n = 0;
  if (l.Pointer == ExtraPointer::None) {
    if (mode == MassChangeMode::FamilyName) {
      const std::string slashed = "/" + std::string(old) + "/";
      const std::size_t at = l.Tag == "NAME" ? l.Value.find(slashed) : std::string::npos;
      if (at != std::string::npos) {
        l.Value.replace(at, slashed.size(), "/" + std::string(wanted) + "/");
        ++n;
      } else if (l.Tag == "SURN" && l.Value == old) {
        l.Value = wanted;
        ++n;
      }
    } else if (FactLineOf(mode, l) && l.Value == old) {
      l.Value = wanted;
      ++n;
    }
  }
  for (auto& sub : l.Sub) n += ReplaceInOriginal(sub, mode, old, wanted);
  return n;
}

// The originals of a record whose field changed from old to wanted: one
// that holds old changes with the field and still counts, one that does not goes (the
// field's new value wins).
void AdjustOriginals(RecordExtras& e, int field, const std::string& old, const std::string& wanted,
                     MassChangeMode mode) {
  std::erase_if(e.Originals, [&](FieldOriginal& o) {
    auto f = std::find_if(o.Fields.begin(), o.Fields.end(),
                          [&](const FieldValue& v) { return v.Field == field && v.Value == old; });
    if (f == o.Fields.end()) return false;
    if (ReplaceInOriginal(o.Line, mode, old, wanted) == 0) return true;
    f->Value = wanted;
    return false;
  });
}

// The extras of a record to change, or nullptr when it has none.
RecordExtras* EditExtras(Session& s, bool relationship, std::uint16_t n) {
  if (relationship) return s.extras.Relationship(n) ? &s.extras.EditRelationship(n) : nullptr;
  return s.extras.Person(n) ? &s.extras.EditPerson(n) : nullptr;
}

struct Rewrite {
  int Changed = 0, People = 0, Marriages = 0;
  std::vector<FieldChange> Done, NotDone;
};

// Sets every field of the list that still holds its old text to the new one and stores
// each record with a change once; the originals of the changed fields follow.
Rewrite RewriteFields(Session& s, const std::vector<FieldChange>& list, MassChangeMode mode) {
  Rewrite w;
  PersonBuffer person;
  RelationshipBuffer rel;
  ForEachRecord(list, [&](const FieldChange* first, const FieldChange* last) {
    const bool isRel = first->Relationship;
    const std::uint16_t n = first->Number;
    const bool exists = isRel ? s.store.RelationshipAt(n) != nullptr : s.store.PersonAt(n) != nullptr;
    if (!exists) {
      w.NotDone.insert(w.NotDone.end(), first, last);
      return;
    }
    if (isRel) {
      ClearRelationship(rel);
      LoadRelationship(s.store, s.extras, rel, n);
    } else {
      ClearPerson(person);
      LoadPerson(s.store, s.extras, person, n);
    }
    int changed = 0;
    for (const FieldChange* c = first; c != last; ++c) {
      const std::string& expected = c->Old;
      const std::string& wanted = c->New;
      const std::string& now = isRel ? rel.Field(c->Field) : person.Field(c->Field);
      if (now != expected) {
        w.NotDone.push_back(*c);
        continue;
      }
      if (isRel) rel.SetField(c->Field, wanted);
      else person.SetField(c->Field, wanted);
      w.Done.push_back(*c);
      ++changed;
      if (RecordExtras* e = EditExtras(s, isRel, n))
        AdjustOriginals(*e, isRel ? RelationshipFieldBase + c->Field : c->Field, expected, wanted, mode);
    }
    if (changed == 0) return;
    if (isRel) {
      StoreRelationship(s.store, s.extras, rel, n);
      ++w.Marriages;
    } else {
      StorePerson(s.store, s.extras, person, n);
      ++w.People;
    }
    w.Changed += changed;
  });
  if (w.Changed > 0) {
    s.DataChanged = true;
    // The find list's texts and sort may no longer match the records.
    EmptyFindList(s);
  }
  return w;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

const char* ModeWord(MassChangeMode mode) {
  switch (mode) {
    case MassChangeMode::Place: return "Place";
    case MassChangeMode::Source: return "Source";
    case MassChangeMode::FamilyName: return "Family Name";
  }
  return "";
}

std::size_t TargetWidth(MassChangeMode mode) {
  // The width of the birth place stands for all place and source fields, so the field table must
  // keep those widths equal.
  return mode == MassChangeMode::FamilyName ? PersonFieldTable[pfLastName].Width
                                            : PersonFieldTable[pfPlaceOfBirth].Width;
}

std::string CheckMassChangeText(MassChangeMode mode, std::string_view utf8, bool isNew) {
  const std::string what = std::string(isNew ? "New " : "Old ") + ModeWord(mode);
  const std::string text = Nfc(utf8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The C1 controls are U+0080 to U+009F, C2 80 to C2 9F in UTF-8.
    const bool c1 = b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (b < 0x20 || b == 0x7F || c1) return what + " cannot hold line breaks or control characters";
  }
  const std::size_t width = isNew ? TargetWidth(mode) : MassChangeTextLength;
  if (CharacterCount(text) > width)
    return what + " holds at most " + std::to_string(width) + " characters";
  return {};
}

MassChangePlan PlanMassChange(const CoreState& state, MassChangeMode mode, std::string_view oldText,
                              std::string_view newText) {
  const RecordStore& store = state.store;
  MassChangePlan plan;
  plan.Mode = mode;
  plan.Old = CutTo(Nfc(oldText), MassChangeTextLength);
  plan.New = CutTo(Nfc(newText), TargetWidth(mode));
  Planner p{plan, LooseKey(plan.Old), UpperAscii(plan.Old), {}};

  static constexpr std::array<EventFields, 1> kFamilyName = {{{pfLastName, 0, 0}}};
  RawFields person;
  const bool places = mode == MassChangeMode::Place;
  const bool family = mode == MassChangeMode::FamilyName;
  // Scan limits as UpdateScanLimits would give, without changing the store: every
  // allocated slot is looked at.
  for (unsigned n = 1; n <= MaxPersonNo; ++n) {
    if (!store.persons.BlockAllocated(n)) {
      n |= SlotsPerBlock - 1;
      continue;
    }
    const std::uint8_t* rec = store.PersonAt(n);
    if (!rec) continue;
    ReadRaw(rec, PersonHeaderSize, person_offset::NotesLength, PersonFieldTable,
            PersonNotesCapacity, state.extras.Person(static_cast<PersonNo>(n)), 0, person);
    const auto num = static_cast<std::uint16_t>(n);
    if (family)
      p.Record(false, num, person, kFamilyName, 1, false, "person");
    else
      p.Record(false, num, person, places ? kPersonPlaces : kPersonSources, 4, true, "person");
  }
  if (!family) {
    RawFields rel;
    for (unsigned n = 1; n <= MaxRelNo; ++n) {
      if (!store.relationships.BlockAllocated(n)) {
        n |= SlotsPerBlock - 1;
        continue;
      }
      const std::uint8_t* rec = store.RelationshipAt(n);
      if (!rec) continue;
      ReadRaw(rec, RelationshipHeaderSize, rel_offset::NotesLength, RelationshipFieldTable,
              RelationshipNotesCapacity, state.extras.Relationship(static_cast<RelNo>(n)),
              RelationshipFieldBase, rel);
      p.Record(true, static_cast<std::uint16_t>(n), rel, places ? kRelPlaces : kRelSources, 2, true,
               "relationship");
    }
  }
  for (auto& [text, count] : p.near) plan.NearMisses.push_back({text, count});

  if (plan.Old.empty() || plan.Old == plan.New || mode == MassChangeMode::FamilyName) return plan;
  auto facts = [&](bool relationship, unsigned n, const RecordExtras* e) {
    const int lines = e ? CountFactLines(e->Facts, mode, plan.Old) : 0;
    if (lines == 0) return;
    plan.FactChanges.push_back({relationship, static_cast<std::uint16_t>(n), lines});
    // A record counts once, whether its fields, its other facts or both change.
    const bool counted = std::any_of(plan.Changes.begin(), plan.Changes.end(), [&](const FieldChange& c) {
      return c.Relationship == relationship && c.Number == n;
    });
    if (!counted) ++(relationship ? plan.Marriages : plan.People);
  };
  for (PersonNo n : state.extras.PersonsWithExtras()) facts(false, n, state.extras.Person(n));
  for (RelNo n : state.extras.RelationshipsWithExtras()) facts(true, n, state.extras.Relationship(n));
  return plan;
}

std::string ChangeLine(const FieldChange& c) {
  return std::string(c.Relationship ? "relationship " : "person ") + std::to_string(c.Number) + " " +
         FieldName(c) + ": " + Quoted(c.Old) + " -> " + Quoted(c.New);
}

namespace {

// "(2 places)" of a change of other facts.
std::string FactLines(const MassChangePlan& plan, const FactChange& c) {
  const bool places = plan.Mode == MassChangeMode::Place;
  return "(" + CountText(c.Lines, places ? "place" : "source", places ? "places" : "sources") + ")";
}

}  // namespace

std::string ChangeLine(const MassChangePlan& plan, const FactChange& c) {
  return std::string(c.Relationship ? "relationship " : "person ") + std::to_string(c.Number) +
         " Other facts " + FactLines(plan, c) + ": " + Quoted(plan.Old) + " -> " + Quoted(plan.New);
}

namespace {

std::string NameOf(CoreState& state, PersonNo n) {
  if (!state.store.PersonAt(n)) return {};
  // The name arrives in state.texts, which the next call fills again, so the caller gets a string
  // of its own.
  LoadPersonLine(state, n);
  return TrimBoth(CollapseBlanks(state.texts.DisplayName));
}

std::string WhoOf(CoreState& state, bool relationship, std::uint16_t n) {
  std::string who;
  if (relationship) {
    const std::string h = NameOf(state, HusbandOf(state.store, n));
    const std::string w = NameOf(state, WifeOf(state.store, n));
    who = h.empty() || w.empty() ? h + w : h + " and " + w;
    if (who.empty()) who = "relationship " + std::to_string(n);
  } else {
    who = NameOf(state, n);
    if (who.empty()) who = "person " + std::to_string(n);
  }
  return who;
}

}  // namespace

std::string ChangeDescription(CoreState& state, const FieldChange& c) {
  return std::string(FieldName(c)) + " of " + WhoOf(state, c.Relationship, c.Number) + ": " +
         Quoted(c.Old) + " -> " + Quoted(c.New);
}

std::string ChangeDescription(CoreState& state, const MassChangePlan& plan, const FactChange& c) {
  return "Other facts of " + WhoOf(state, c.Relationship, c.Number) + " " + FactLines(plan, c) +
         ": " + Quoted(plan.Old) + " -> " + Quoted(plan.New);
}

std::string PlanQuestion(const MassChangePlan& plan) {
  const std::string word = ModeWord(plan.Mode);
  std::string q;
  if (plan.Old.empty())
    q = "Old " + word + " is empty: every empty " + word +
        (plan.Mode == MassChangeMode::FamilyName ? "" : " of an event with a date, place or source") +
        " becomes " + Quoted(plan.New) + ".\r\n";
  else if (plan.New.empty())
    q = "New " + word + " is empty: " + Quoted(plan.Old) + " is erased everywhere.\r\n";
  q += "Change " + CountText(static_cast<int>(plan.Changes.size()), "field", "fields");
  if (const int facts = plan.FactLines(); facts > 0)
    q += " and " + CountText(facts, "other fact", "other facts");
  q += " of " + CountText(plan.People, "person", "people");
  if (plan.Mode != MassChangeMode::FamilyName)
    q += " and " + CountText(plan.Marriages, "marriage", "marriages");
  return q + "?";
}

MassChangeResult ApplyMassChange(Session& s, const MassChangePlan& plan) {
  UndoStep step(s, "Mass Change " + std::string(ModeWord(plan.Mode)) + " " + Quoted(plan.Old) +
                       " to " + Quoted(plan.New));
  Rewrite w = RewriteFields(s, plan.Changes, plan.Mode);
  MassChangeResult r;
  r.Changes = w.Changed;
  r.People = w.People;
  r.Marriages = w.Marriages;
  for (const FactChange& c : plan.FactChanges) {
    RecordExtras* e = EditExtras(s, c.Relationship, c.Number);
    const int n = e ? ReplaceFactLines(e->Facts, plan.Mode, plan.Old, plan.New) : 0;
    if (n == 0) continue;
    r.FactLines += n;
    const bool stored = std::any_of(w.Done.begin(), w.Done.end(), [&](const FieldChange& f) {
      return f.Relationship == c.Relationship && f.Number == c.Number;
    });
    if (!stored) ++(c.Relationship ? r.Marriages : r.People);
  }
  r.Changes += r.FactLines;
  if (r.FactLines > 0) s.DataChanged = true;
  r.Applied = std::move(w.Done);
  r.Stale = std::move(w.NotDone);
  return r;
}

std::string ResultReport(const MassChangePlan& plan, const MassChangeResult& result) {
  std::string text = "Mass Change Complete\r\n" + CountText(result.Changes, "change", "changes");
  if (result.FactLines > 0) text += "\r\n" + std::to_string(result.FactLines) + " of them in other facts";
  text += "\r\n" + CountText(result.People, "Person changed", "People changed");
  if (plan.Mode != MassChangeMode::FamilyName)
    text += "\r\n" + CountText(result.Marriages, "Marriage changed", "Marriages changed");
  if (result.Changes > 0) text += "\r\nFind List must be regenerated";
  text = CutTo(text, 200);

  // What was left alone, a few of each so that the box stays on the screen.
  constexpr std::size_t kShown = 8;
  if (!plan.NearMisses.empty()) {
    text += "\r\n\r\nNot changed, close to " + Quoted(plan.Old) + ":";
    for (std::size_t i = 0; i < plan.NearMisses.size() && i < kShown; ++i)
      text += "\r\n" + Quoted(plan.NearMisses[i].Text) + " (" +
              CountText(plan.NearMisses[i].Fields, "field", "fields") + ")";
    if (plan.NearMisses.size() > kShown)
      text += "\r\nand " + std::to_string(plan.NearMisses.size() - kShown) + " more";
  }
  if (!plan.Skipped.empty()) {
    text += "\r\n\r\nNot changed, a field is too long to store again:";
    for (std::size_t i = 0; i < plan.Skipped.size() && i < kShown; ++i)
      text += "\r\n" + plan.Skipped[i].Reason;
    if (plan.Skipped.size() > kShown)
      text += "\r\nand " + std::to_string(plan.Skipped.size() - kShown) + " more";
  }
  if (!result.Stale.empty())
    text += "\r\n\r\n" + CountText(static_cast<int>(result.Stale.size()), "field", "fields") +
            " had changed since the plan and were left alone";
  return text;
}

}  // namespace norv
