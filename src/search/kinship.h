#pragma once
// Selection by kinship: groups of people around the current person, expressed by the
// transient Mark of every person and relationship ("S" selected, " " not selected).
// Used by GEDCOM export, the find dialog's special selection and the reports.
//
// Every walk is iterative and keeps a visited mark per record, so it is linear in the
// records it reaches, safe on 65534 generations in a chain and ends on family links that
// a damaged file closes into a circle.
#include <optional>
#include <string_view>
#include <vector>

#include "core/store.h"
#include "core/types.h"

namespace norv {

// The numbers are those of the Export submenu and of the find dialog's list.
enum class KinshipChoice {
  All = 1,
  Current = 2,
  Descendants = 3,
  DescendantsAndSpouses = 4,
  Ancestors = 5,
  AncestorRoots = 6,
  Roots = 7,
  Unrelated = 8,
  SplitNoSpouse = 9,
  Remaining = 10,
};

inline constexpr char SelectedMark = 'S';
inline constexpr char BlankMark = ' ';

// Rewrites every mark for the choice around the current person. Choices that need a
// current person select nothing when it is 0 or missing.
void SelectByKinship(RecordStore& s, KinshipChoice k, PersonNo current);

enum class MarkRule {
  All,     // every mark becomes newMark
  Equal,   // marks equal to value become newMark
  Invert,  // marks other than value become value; marks equal to value become newMark
};
// Applies the rule to every existing person, then to every existing relationship.
void SetMarks(RecordStore& s, MarkRule rule, char value, char newMark);

// Marks p and all its ancestors "S", with the parents' relationships walked; a family
// already marked is not walked again.
void MarkAncestors(RecordStore& s, PersonNo p);

// Marks p and all its descendants "S", with every relationship walked. A relationship
// already marked is skipped and the walk goes on with the next one in the person's list,
// so every descendant is reached even when two descendants married each other.
void MarkDescendants(RecordStore& s, PersonNo p);

// Marks both partners of every marked relationship "S".
void MarkPartnersOfMarked(RecordStore& s);

enum class RootMode {
  Roots,      // keep the marked persons without parents
  Unrelated,  // keep the marked persons with neither parents nor a relationship
};
// Clears the marks of the marked persons that do not qualify, and of every relationship.
void KeepRoots(RecordStore& s, RootMode mode);

// Marks the descendants of the root ancestors of c (c's blood relatives through them)
// and the relationships walked; partners who married in stay unmarked.
void MarkSplit(RecordStore& s, PersonNo c);

// The numbers of the persons whose mark is not blank, ascending.
std::vector<PersonNo> MarkedPersons(const RecordStore& s);

// True when the choice is worked out around a current person.
bool NeedsCurrentPerson(KinshipChoice k);

// The command-line words: "all", "current", "descendants", "descendants-and-spouses",
// "ancestors", "ancestor-roots", "roots", "unrelated", "split-no-spouse", "remaining".
std::optional<KinshipChoice> ParseKinshipWord(std::string_view word);
const char* KinshipWord(KinshipChoice k);
// The caption of the choice in the Export submenu ("All", "Current Person", ...).
const char* KinshipExportCaption(KinshipChoice k);

}  // namespace norv
