/*
 * Builds the family view around one current person and relationship: parents and grandparents on
 * both sides, siblings with their relationships, and children. DisplayFirstPosition and
 * FamilyClick each settle on that pair, store it in the Session, set the view's Refresh flags and
 * call ComputeFamily, which recalculates the record numbers and list positions from the store.
 * BuildFamilyLines runs afterwards and turns those numbers into text for the panes flagged in
 * Refresh. Clicks are resolved against the numbers of the last ComputeFamily, so the order of the
 * text lines and the order FamilyClick expects must stay the same.
 */
#include "mainwindow/family_view.h"

#include "core/display.h"
#include "core/text.h"

namespace norv {

namespace {

void Append(std::vector<IndividualEntry>& entries, IndividualEntry e) {
  // Grows in steps, and never shrinks, so that repeated clicks reuse the storage.
  if (entries.size() == entries.capacity()) entries.reserve(entries.capacity() + IndividualEntriesStep);
  entries.push_back(e);
}

// The loader leaves its result in a text buffer shared through the Session, so the line is
// returned by value before the next load replaces it.
std::string PersonLine(Session& s, PersonNo p) {
  LoadPersonLineSubst(s, p);
  return s.texts.DisplayLine;
}

std::string RelationshipLineOf(Session& s, RelNo r) {
  LoadRelationshipLine(s, r);
  return s.texts.RelationshipLine;
}

// The other partner of r as seen from p: its wife when p is its husband, else its husband.
PersonNo OtherPartner(const RecordStore& st, PersonNo p, RelNo r) {
  return HusbandOf(st, r) == p ? WifeOf(st, r) : HusbandOf(st, r);
}

void AddChildren(const RecordStore& st, RelNo r, std::vector<PersonNo>& out) {
  for (PersonNo c : ChildrenOf(st, r)) {
    // The cap counts what is already in out, so it holds across several relationships gathered
    // into one list.
    if (out.size() >= MaxChildrenListed) return;
    out.push_back(c);
  }
}

// Grandparents as six lines: grandfather, their relationship, grandmother, for the
// father's and then the mother's side, with the indents that set the sides apart.
void GrandparentLines(Session& s, std::array<std::string, 6>& out, PersonNo ff, RelNo fr,
                      PersonNo fm, PersonNo mf, RelNo mr, PersonNo mm) {
  out[0] = PersonLine(s, ff);
  out[1] = std::string(6, ' ') + RelationshipLineOf(s, fr);
  out[2] = PersonLine(s, fm);
  out[3] = std::string(4, ' ') + PersonLine(s, mf);
  out[4] = std::string(10, ' ') + RelationshipLineOf(s, mr);
  out[5] = std::string(4, ' ') + PersonLine(s, mm);
}

void ParentLines(Session& s, std::array<std::string, 3>& out, PersonNo f, RelNo r, PersonNo m) {
  out[0] = PersonLine(s, f);
  out[1] = std::string(6, ' ') + RelationshipLineOf(s, r);
  out[2] = PersonLine(s, m);
}

}  // namespace

// Each flag keeps its own column, with a blank where it is off: Spouse and Children alone give " 2
// 4".
std::string RefreshFlags::Text() const {
  return std::string{Parents ? '1' : ' ', Spouse ? '2' : ' ', Siblings ? '3' : ' ',
                     Children ? '4' : ' '};
}

// Goes by the current person's sex, not by which place they hold in the relationship: 'M' gives
// the wife, any other value the husband. The result is 0 without a current relationship.
PersonNo CurrentSpouse(const Session& s) {
  if (s.CurrentRelationship == 0) return 0;
  return SexOf(s.store, s.CurrentPerson) == 'M' ? WifeOf(s.store, s.CurrentRelationship)
                                                 : HusbandOf(s.store, s.CurrentRelationship);
}

// Works only from the pair already stored in the Session, so callers must set that first.
// Everything but Refresh is reset before the test for person 0, which leaves an empty view and not
// the previous family.
void ComputeFamily(Session& s, FamilyView& v) {
  v.Context = FamilyContext{};
  v.IndividualEntries.clear();
  v.ChildrenList.clear();
  v.CurrentPersonLine = 0;
  v.CurrentRelationshipLine = 0;
  const PersonNo p = s.CurrentPerson;
  if (p == 0) return;
  const RecordStore& st = s.store;
  LoadPerson(st, s.extras, s.person, p);
  LoadRelationship(st, s.extras, s.rel, s.CurrentRelationship);

  FamilyContext& f = v.Context;
  auto take = [&](PersonNo child, PersonNo& father, PersonNo& mother, RelNo& rel) {
    Parents g = GetParents(st, child);
    father = g.Father;
    mother = g.Mother;
    rel = g.Rel;
  };
  // The order matters: the grandparent calls below use the parents that these first two calls fill
  // in.
  take(p, f.Father, f.Mother, f.ParentsRel);
  take(CurrentSpouse(s), f.SpouseFather, f.SpouseMother, f.SpouseParentsRel);
  take(f.Father, f.PaternalGrandfather, f.PaternalGrandmother, f.PaternalRel);
  take(f.Mother, f.MaternalGrandfather, f.MaternalGrandmother, f.MaternalRel);
  take(f.SpouseFather, f.SpouseFatherFather, f.SpouseFatherMother, f.SpouseFatherRel);
  take(f.SpouseMother, f.SpouseMotherFather, f.SpouseMotherMother, f.SpouseMotherRel);

  // The person and all full siblings, each followed by that sibling's relationships.
  // The loop-safe walks list each member of a chain once even when a damaged file links
  // it in a circle; a person without a parents' relationship stands alone.
  std::vector<PersonNo> siblings;
  if (FirstChildOf(st, f.ParentsRel) != 0) siblings = ChildrenOf(st, f.ParentsRel);
  if (siblings.empty()) siblings.push_back(p);
  auto& entries = v.IndividualEntries;
  for (PersonNo sib : siblings) {
    if (entries.size() >= MaxIndividualEntries) break;
    Append(entries, {'P', sib, 0});
    for (RelNo r : RelationshipsOf(st, sib)) {
      // Past the limit the list simply ends: what fits is shown.
      if (entries.size() >= MaxIndividualEntries) break;
      Append(entries, {'R', sib, r});
    }
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const IndividualEntry& e = entries[i];
    if (e.Person != p) continue;
    const int line = static_cast<int>(i) + 1;
    if (e.Rel == 0 && v.CurrentPersonLine == 0) v.CurrentPersonLine = line;
    if (e.Rel == s.CurrentRelationship && v.CurrentRelationshipLine == 0)
      v.CurrentRelationshipLine = line;
  }

  // A current relationship limits the list to its own children; without one, the children of all
  // the person's relationships are gathered up to the cap.
  if (s.CurrentRelationship != 0) {
    AddChildren(st, s.CurrentRelationship, v.ChildrenList);
  } else {
    for (RelNo r : RelationshipsOf(st, p)) {
      if (v.ChildrenList.size() >= MaxChildrenListed) break;
      AddChildren(st, r, v.ChildrenList);
    }
  }
}

// Shows the requested person or, if that number has no record, the next one that has, wrapping
// from the limit to 1. With limit 5, records 2 and 4 and request 5, it tries 5, 1 and 2 and shows
// 2. On false the current pair is unchanged.
bool DisplayFirstPosition(Session& s, FamilyView& v, PersonNo person, RelNo rel) {
  RecordStore& st = s.store;
  if (st.PersonCount == 0) return false;
  v.Refresh.SetAll();
  // Must come before the limits are read, as both the search and the check of rel depend on them.
  st.UpdateScanLimits();
  const unsigned limit = st.PersonScanLimit;
  unsigned n = person;
  if (n == 0 || n > limit) n = 1;
  // At most one round over every number: an empty store (counts out of step with the
  // records) cannot loop.
  for (unsigned tries = 0; st.PersonAt(n) == nullptr; ++tries) {
    if (tries > limit) return false;
    n = n >= limit ? 1 : n + 1;
  }
  s.CurrentPerson = static_cast<PersonNo>(n);
  // An unusable relationship number is replaced by the person's first one, or by 0 if that has no
  // record either.
  if (rel == 0 || rel > st.RelScanLimit || st.RelationshipAt(rel) == nullptr) {
    rel = FirstSpouseRelOf(st, s.CurrentPerson);
    if (st.RelationshipAt(rel) == nullptr) rel = 0;
  }
  s.CurrentRelationship = rel;
  ComputeFamily(s, v);
  return true;
}

// Translates a click, given as a pane code and a 0-based index, into a new current pair. When it
// returns false, neither the pair nor the view has changed.
bool FamilyClick(Session& s, FamilyView& v, char kind, int index) {
  const RecordStore& st = s.store;
  if (st.PersonCount == 0) return false;
  const int line = index + 1;
  const auto& entries = v.IndividualEntries;
  const bool onEntry = line >= 1 && static_cast<std::size_t>(line) <= entries.size();
  // A click on the relationship line that is already current moves to the other partner, so
  // repeated clicks there can switch between the two.
  if (kind == '3' && onEntry && entries[static_cast<std::size_t>(line - 1)].Kind == 'R' &&
      line == v.CurrentRelationshipLine)
    kind = '5';

  const FamilyContext& f = v.Context;
  PersonNo person = 0;
  RelNo rel = 0;
  RefreshFlags flags;
  flags.SetAll();
  // One side of a two-generation list: lines 1 and 2 the man, 3 the woman.
  auto pick = [&](int first, PersonNo man, PersonNo woman, RelNo r) {
    if (line == first || line == first + 1) person = man;
    if (line == first + 2) person = woman;
    rel = r;
  };
  switch (kind) {
    case 'A':
      if (line <= 3) pick(1, f.PaternalGrandfather, f.PaternalGrandmother, f.PaternalRel);
      else pick(4, f.MaternalGrandfather, f.MaternalGrandmother, f.MaternalRel);
      break;
    case 'B':
      if (line <= 3) pick(1, f.SpouseFatherFather, f.SpouseFatherMother, f.SpouseFatherRel);
      else pick(4, f.SpouseMotherFather, f.SpouseMotherMother, f.SpouseMotherRel);
      break;
    case '1':
      pick(1, f.Father, f.Mother, f.ParentsRel);
      break;
    case '2':
      pick(1, f.SpouseFather, f.SpouseMother, f.SpouseParentsRel);
      break;
    case '3':
      if (!onEntry) return false;
      person = entries[static_cast<std::size_t>(line - 1)].Person;
      rel = entries[static_cast<std::size_t>(line - 1)].Rel;
      // Full siblings share their parents and sibling list, so only the spouse and children panes
      // need new text. A person line carries Rel 0, which clears the current relationship.
      flags = RefreshFlags{false, true, false, true};
      break;
    case '4':
      if (line < 1 || static_cast<std::size_t>(line) > v.ChildrenList.size()) return false;
      person = v.ChildrenList[static_cast<std::size_t>(line - 1)];
      rel = FirstSpouseRelOf(st, person);
      break;
    case '5':
      if (s.CurrentRelationship == 0) return false;
      person = OtherPartner(st, s.CurrentPerson, s.CurrentRelationship);
      rel = s.CurrentRelationship;
      // Both partners have the same children in this relationship, so that pane keeps its text.
      flags = RefreshFlags{true, true, true, false};
      break;
    case '6':
      person = s.CurrentPerson;
      rel = s.CurrentRelationship;
      break;
    default:
      return false;
  }
  if (person == 0) return false;
  s.CurrentPerson = person;
  s.CurrentRelationship = rel;
  v.Refresh = flags;
  ComputeFamily(s, v);
  // ComputeFamily marks the first matching line; this restores the clicked one in case an entry is
  // listed twice.
  if (kind == '3') v.CurrentRelationshipLine = line;
  return true;
}

// Panes without a flag are left untouched, so the caller must pass the same lines object each time
// for them to keep their earlier text.
void BuildFamilyLines(Session& s, const FamilyView& v, FamilyLines& lines) {
  s.DisplayContext = 1;
  const FamilyContext& f = v.Context;
  if (v.Refresh.Parents) {
    GrandparentLines(s, lines.ListBoxA, f.PaternalGrandfather, f.PaternalRel,
                     f.PaternalGrandmother, f.MaternalGrandfather, f.MaternalRel,
                     f.MaternalGrandmother);
    ParentLines(s, lines.ListBox1, f.Father, f.ParentsRel, f.Mother);
  }
  if (v.Refresh.Spouse) {
    GrandparentLines(s, lines.ListBoxB, f.SpouseFatherFather, f.SpouseFatherRel,
                     f.SpouseFatherMother, f.SpouseMotherFather, f.SpouseMotherRel,
                     f.SpouseMotherMother);
    ParentLines(s, lines.ListBox2, f.SpouseFather, f.SpouseParentsRel, f.SpouseMother);
  }
  if (v.Refresh.Children) {
    lines.ListBox4.clear();
    for (PersonNo c : v.ChildrenList) lines.ListBox4.push_back(PersonLine(s, c));
  }
  if (v.Refresh.Siblings) {
    lines.ListBox3.clear();
    lines.ListBox3.reserve(v.IndividualEntries.size());
    for (const IndividualEntry& e : v.IndividualEntries) {
      if (e.Kind == 'P') {
        lines.ListBox3.push_back(PersonLine(s, e.Person));
        continue;
      }
      std::string text = std::string(6, ' ') + RelationshipLineOf(s, e.Rel) + " ";
      // The partner is looked up from the listed sibling, who need not be the current person. The
      // cut comes after joining, so the length limit covers the indent and both texts.
      text += PersonLine(s, OtherPartner(s.store, e.Person, e.Rel));
      lines.ListBox3.push_back(CutTo(text, IndividualLineLength));
    }
  }
}

}  // namespace norv
