#include "search/kinship.h"

#include <array>

#include "core/records.h"

namespace norv {

namespace {

constexpr std::size_t NumberSpace = 65536;

// Walks descendants without recursion. Besides the relationship marks it remembers which
// link chains it has already followed: a sibling chain or a partner's relationship chain
// that reaches a record met before on the same kind of chain continues exactly as it did
// then, so the rest of it has been walked already. That keeps the walk linear even when a
// damaged file makes several records share or close a chain.
class DescendantWalk {
 public:
  explicit DescendantWalk(RecordStore& s)
      : s_(s), childSeen_(NumberSpace), husbandSeen_(NumberSpace), wifeSeen_(NumberSpace) {}

  void Walk(PersonNo root) {
    std::vector<PersonNo> stack{root};
    std::vector<PersonNo> children;
    while (!stack.empty()) {
      const PersonNo p = stack.back();
      stack.pop_back();
      if (!s_.PersonAt(p)) continue;
      SetPersonMark(s_, p, SelectedMark);
      const bool male = SexOf(s_, p) == 'M';
      std::vector<bool>& seen = male ? husbandSeen_ : wifeSeen_;
      children.clear();
      for (RelNo r = FirstSpouseRelOf(s_, p); r != 0 && s_.RelationshipAt(r) && !seen[r];
           r = male ? HusbandNextRelOf(s_, r) : WifeNextRelOf(s_, r)) {
        seen[r] = true;
        if (RelationshipMark(s_, r) != BlankMark) continue;
        SetRelationshipMark(s_, r, SelectedMark);
        for (PersonNo c = FirstChildOf(s_, r); c != 0 && s_.PersonAt(c) && !childSeen_[c];
             c = NextSiblingOf(s_, c)) {
          childSeen_[c] = true;
          children.push_back(c);
        }
      }
      // Reversed, so that the first child is walked first, as a recursive walk would.
      stack.insert(stack.end(), children.rbegin(), children.rend());
    }
  }

 private:
  RecordStore& s_;
  std::vector<bool> childSeen_;
  std::vector<bool> husbandSeen_;
  std::vector<bool> wifeSeen_;
};

bool IsMarked(char mark) { return mark != BlankMark; }

struct ChoiceInfo {
  KinshipChoice Choice;
  const char* Word;
  const char* ExportCaption;
};

constexpr std::array<ChoiceInfo, 10> Choices = {{
    {KinshipChoice::All, "all", "All"},
    {KinshipChoice::Current, "current", "Current Person"},
    {KinshipChoice::Descendants, "descendants", "Descendants"},
    {KinshipChoice::DescendantsAndSpouses, "descendants-and-spouses", "Descendants and spouses"},
    {KinshipChoice::Ancestors, "ancestors", "Ancestors"},
    {KinshipChoice::AncestorRoots, "ancestor-roots", "Ancestor Roots"},
    {KinshipChoice::Roots, "roots", "Roots"},
    {KinshipChoice::Unrelated, "unrelated", "UnRelated"},
    {KinshipChoice::SplitNoSpouse, "split-no-spouse", "Split no Spouse"},
    {KinshipChoice::Remaining, "remaining", "Remaining"},
}};

const ChoiceInfo& InfoOf(KinshipChoice k) {
  for (const auto& c : Choices)
    if (c.Choice == k) return c;
  return Choices[0];
}

}  // namespace

void SetMarks(RecordStore& s, MarkRule rule, char value, char newMark) {
  auto apply = [&](char mark) {
    switch (rule) {
      case MarkRule::All:
        return newMark;
      case MarkRule::Equal:
        return mark == value ? newMark : mark;
      case MarkRule::Invert:
        return mark == value ? newMark : value;
    }
    return mark;
  };
  // The records lie wherever the heap put them: asking early for the ones a few numbers
  // ahead hides the wait for memory (a large export spends more on it than on the marks).
  auto pass = [&](const RecordTable& table, unsigned limit, std::size_t markOffset) {
    for (unsigned n = 1; n <= limit; ++n) {
      if (const std::uint8_t* ahead = table.At(n + 16)) __builtin_prefetch(ahead, 1);
      if (std::uint8_t* rec = table.At(n))
        rec[markOffset] = static_cast<std::uint8_t>(apply(static_cast<char>(rec[markOffset])));
    }
  };
  s.UpdateScanLimits();
  pass(s.persons, s.PersonScanLimit, person_offset::Mark);
  pass(s.relationships, s.RelScanLimit, rel_offset::Mark);
}

void MarkAncestors(RecordStore& s, PersonNo p) {
  // Each family is pushed only when its mark turns from blank to "S", so the walk ends
  // however the parents' links loop.
  std::vector<PersonNo> stack{p};
  while (!stack.empty()) {
    const PersonNo q = stack.back();
    stack.pop_back();
    SetPersonMark(s, q, SelectedMark);
    const RelNo r = ParentsRelOf(s, q);
    if (r == 0 || !s.RelationshipAt(r) || IsMarked(RelationshipMark(s, r))) continue;
    SetRelationshipMark(s, r, SelectedMark);
    // The mother is pushed first so that the father's line is walked first.
    if (PersonNo w = WifeOf(s, r)) stack.push_back(w);
    if (PersonNo h = HusbandOf(s, r)) stack.push_back(h);
  }
}

void MarkDescendants(RecordStore& s, PersonNo p) { DescendantWalk(s).Walk(p); }

void MarkPartnersOfMarked(RecordStore& s) {
  s.UpdateScanLimits();
  for (unsigned n = 1; n <= s.RelScanLimit; ++n) {
    const auto r = static_cast<RelNo>(n);
    if (!s.RelationshipAt(r) || !IsMarked(RelationshipMark(s, r))) continue;
    if (PersonNo h = HusbandOf(s, r)) SetPersonMark(s, h, SelectedMark);
    if (PersonNo w = WifeOf(s, r)) SetPersonMark(s, w, SelectedMark);
  }
}

void KeepRoots(RecordStore& s, RootMode mode) {
  s.UpdateScanLimits();
  for (unsigned n = 1; n <= s.PersonScanLimit; ++n) {
    const auto p = static_cast<PersonNo>(n);
    if (!s.PersonAt(p) || !IsMarked(PersonMark(s, p))) continue;
    bool related = ParentsRelOf(s, p) != 0;
    if (mode == RootMode::Unrelated) related = related || FirstSpouseRelOf(s, p) != 0;
    if (related) SetPersonMark(s, p, BlankMark);
  }
  for (unsigned n = 1; n <= s.RelScanLimit; ++n)
    SetRelationshipMark(s, static_cast<RelNo>(n), BlankMark);
}

void MarkSplit(RecordStore& s, PersonNo c) {
  MarkAncestors(s, c);
  KeepRoots(s, RootMode::Roots);
  // One walk for all roots: what an earlier root's walk reached is not walked again.
  DescendantWalk walk(s);
  for (unsigned n = 1; n <= s.PersonScanLimit; ++n) {
    const auto p = static_cast<PersonNo>(n);
    if (!s.PersonAt(p) || !IsMarked(PersonMark(s, p))) continue;
    SetPersonMark(s, p, BlankMark);
    walk.Walk(p);
  }
}

void SelectByKinship(RecordStore& s, KinshipChoice k, PersonNo c) {
  const bool startSelected =
      k == KinshipChoice::All || k == KinshipChoice::Roots || k == KinshipChoice::Unrelated;
  SetMarks(s, MarkRule::All, BlankMark, startSelected ? SelectedMark : BlankMark);
  switch (k) {
    case KinshipChoice::All:
      break;
    case KinshipChoice::Current:
      SetPersonMark(s, c, SelectedMark);
      break;
    case KinshipChoice::Descendants:
      MarkDescendants(s, c);
      break;
    case KinshipChoice::DescendantsAndSpouses:
      MarkDescendants(s, c);
      MarkPartnersOfMarked(s);
      break;
    case KinshipChoice::Ancestors:
      MarkAncestors(s, c);
      break;
    case KinshipChoice::AncestorRoots:
      MarkAncestors(s, c);
      KeepRoots(s, RootMode::Roots);
      break;
    case KinshipChoice::Roots:
      KeepRoots(s, RootMode::Roots);
      break;
    case KinshipChoice::Unrelated:
      KeepRoots(s, RootMode::Unrelated);
      break;
    case KinshipChoice::SplitNoSpouse:
      MarkSplit(s, c);
      break;
    case KinshipChoice::Remaining:
      MarkSplit(s, c);
      SetMarks(s, MarkRule::Invert, SelectedMark, BlankMark);
      break;
  }
}

std::vector<PersonNo> MarkedPersons(const RecordStore& s) {
  std::vector<PersonNo> out;
  for (unsigned n = 1; n <= MaxPersonNo; ++n) {
    const auto p = static_cast<PersonNo>(n);
    if (s.PersonAt(p) && IsMarked(PersonMark(s, p))) out.push_back(p);
  }
  return out;
}

bool NeedsCurrentPerson(KinshipChoice k) {
  return k != KinshipChoice::All && k != KinshipChoice::Roots && k != KinshipChoice::Unrelated;
}

std::optional<KinshipChoice> ParseKinshipWord(std::string_view word) {
  for (const auto& c : Choices)
    if (word == c.Word) return c.Choice;
  return std::nullopt;
}

const char* KinshipWord(KinshipChoice k) { return InfoOf(k).Word; }
const char* KinshipExportCaption(KinshipChoice k) { return InfoOf(k).ExportCaption; }

}  // namespace norv
