#pragma once
// The family around the current person as the main window shows it: who the relatives
// are, the line texts of the six lists, and how a click moves the current person.
#include <array>
#include <string>
#include <vector>

#include "storage/session.h"

namespace norv {

inline constexpr std::size_t MaxIndividualEntries = 6000;
inline constexpr std::size_t IndividualEntriesStep = 30;
inline constexpr std::size_t MaxChildrenListed = 600;
// Lines of the Individuals and Spouses list are cut to this length.
inline constexpr std::size_t IndividualLineLength = 200;

// The eighteen numbers around the current person; 0 where there is nobody.
struct FamilyContext {
  PersonNo Father = 0, Mother = 0;
  RelNo ParentsRel = 0;
  PersonNo SpouseFather = 0, SpouseMother = 0;
  RelNo SpouseParentsRel = 0;
  PersonNo PaternalGrandfather = 0, PaternalGrandmother = 0;
  RelNo PaternalRel = 0;
  PersonNo MaternalGrandfather = 0, MaternalGrandmother = 0;
  RelNo MaternalRel = 0;
  PersonNo SpouseFatherFather = 0, SpouseFatherMother = 0;
  RelNo SpouseFatherRel = 0;
  PersonNo SpouseMotherFather = 0, SpouseMotherMother = 0;
  RelNo SpouseMotherRel = 0;
};

struct IndividualEntry {
  char Kind = 'P';  // 'P' a person line, 'R' one of that person's relationships
  PersonNo Person = 0;
  RelNo Rel = 0;    // 0 on a 'P' entry
  friend bool operator==(const IndividualEntry&, const IndividualEntry&) = default;
};

// Which groups of lists the next Build refills.
struct RefreshFlags {
  bool Parents = false;   // '1': ListBoxA and ListBox1
  bool Spouse = false;    // '2': ListBoxB and ListBox2
  bool Siblings = false;  // '3': ListBox3
  bool Children = false;  // '4': ListBox4
  void SetAll() { Parents = Spouse = Siblings = Children = true; }
  bool Any() const { return Parents || Spouse || Siblings || Children; }
  // "1234" with a blank for each switch that is off.
  std::string Text() const;
};

struct FamilyView {
  FamilyContext Context;
  // Capacity grows in steps of 30 and is kept between computations.
  std::vector<IndividualEntry> IndividualEntries;
  int CurrentPersonLine = 0;        // 1-based, 0 when not found
  int CurrentRelationshipLine = 0;  // 1-based, 0 when not found
  std::vector<PersonNo> ChildrenList;
  RefreshFlags Refresh;
  int ShownGenerations = 0;  // 3 or 4 as last laid out; 0 forces visibility again
};

// The spouse of the current person in the current relationship.
PersonNo CurrentSpouse(const Session& s);

// Recomputes the context, the entries, the two current lines and the children from
// s.CurrentPerson and s.CurrentRelationship. Walks stay finite on looping chains.
void ComputeFamily(Session& s, FamilyView& v);

// Makes the given person (or the next existing one, wrapping to 1) current with the
// given relationship (or the person's first one) and recomputes. False when the file
// holds no person, and nothing changed.
bool DisplayFirstPosition(Session& s, FamilyView& v, PersonNo person, RelNo rel);

// Applies a click: kinds 'A', 'B', '1', '2', '3', '4' with the list's 0-based index, '5'
// the swap of person and spouse, '6' a refresh. Recomputes when a switch was set.
// False when nothing changed.
bool FamilyClick(Session& s, FamilyView& v, char kind, int index);

// The line texts of the lists, in UTF-8 as in memory.
struct FamilyLines {
  std::array<std::string, 6> ListBoxA, ListBoxB;
  std::array<std::string, 3> ListBox1, ListBox2;
  std::vector<std::string> ListBox3, ListBox4;
};

// Fills the lists of lines that v.Refresh names (the others stay as they are). Leaves
// the working copies holding the last record shown.
void BuildFamilyLines(Session& s, const FamilyView& v, FamilyLines& lines);

}  // namespace norv
