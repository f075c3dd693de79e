#pragma once
// Mass change: one place name, source text or family name replaced by another
// throughout the file. One pass plans every change (record, field, old text, new text);
// only that list is applied, after the user confirmed it, as one step of the family's
// undo history. Texts are UTF-8, as everywhere in memory.
//
// The other facts (the extras) follow: a place change also changes the places of the
// events kept there (their PLAC lines that equal Old), a source change the sources given
// as text (SOUR lines without a pointer), as a user who renames a place everywhere means.
// Family names in other facts (a second NAME) are left alone: they are often kept as
// another spelling on purpose. A kept original of a changed field (the line a GEDCOM file
// wrote for it) changes with the field where it holds Old as a place, source or family
// name; where it does not, the field's new value wins and the original goes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/session.h"

namespace norv {

enum class MassChangeMode : int { Place = 3, Source = 4, FamilyName = 5 };

inline constexpr int MassChangeHelpContext = 33;
inline constexpr std::size_t MassChangeTextLength = 70;
inline constexpr const char* MassChangeCaption = "Mass Change";

// "Place", "Source", "Family Name".
const char* ModeWord(MassChangeMode mode);
// The width of the field a mode changes: 70 for places and sources, 50 for family names.
std::size_t TargetWidth(MassChangeMode mode);

// Why a typed Old or New text cannot be used (isNew: the New edit), or empty when it
// can: too long for the field (in characters), a line break or other control character.
std::string CheckMassChangeText(MassChangeMode mode, std::string_view utf8, bool isNew);

struct FieldChange {
  bool Relationship = false;  // false: a person
  std::uint16_t Number = 0;
  int Field = 0;              // the record's field number
  std::string Old, New;
  friend bool operator==(const FieldChange&, const FieldChange&) = default;
};

// A value the plan leaves alone although it looks like Old: the same apart from letter
// case or blanks, or holding Old inside it.
struct NearMiss {
  std::string Text;
  int Fields = 0;
};

struct SkippedRecord {
  bool Relationship = false;
  std::uint16_t Number = 0;
  std::string Reason;
};

// The lines of one record's other facts that a change reaches.
struct FactChange {
  bool Relationship = false;
  std::uint16_t Number = 0;
  int Lines = 0;
  friend bool operator==(const FactChange&, const FactChange&) = default;
};

struct MassChangePlan {
  MassChangeMode Mode = MassChangeMode::Place;
  std::string Old, New;
  std::vector<FieldChange> Changes;  // in record order, persons first
  std::vector<FactChange> FactChanges;  // the same
  // Records with a change of a field or of other facts.
  int People = 0;
  int Marriages = 0;
  std::vector<NearMiss> NearMisses;   // in byte order of their text
  std::vector<SkippedRecord> Skipped;

  int FactLines() const {
    int n = 0;
    for (const FactChange& c : FactChanges) n += c.Lines;
    return n;
  }
};

// One pass over each table: every field of the mode that equals old exactly and would
// really change (in modes 3 and 4 only events with a place, date or source), the near
// misses, and the records that cannot be stored again without cutting a field; then the
// other facts' lines that equal old (none when old is empty).
MassChangePlan PlanMassChange(const CoreState& state, MassChangeMode mode, std::string_view oldText,
                              std::string_view newText);

// "person 12 Place of Birth: 'Londen' -> 'London'", one a change; "person 12 Other facts
// (2 places): 'Londen' -> 'London'".
std::string ChangeLine(const FieldChange& c);
std::string ChangeLine(const MassChangePlan& plan, const FactChange& c);
// The same for the dialog's list, by name as the main window shows it: "Place of Birth
// of HALE Jim: 'Londen' -> 'London'", a marriage by both partners. Loads the names
// through the display texts (the working copy is left holding the last one).
std::string ChangeDescription(CoreState& state, const FieldChange& c);
std::string ChangeDescription(CoreState& state, const MassChangePlan& plan, const FactChange& c);
// The confirmation question for a plan with changes; an empty Old or New says what it
// does to the whole file.
std::string PlanQuestion(const MassChangePlan& plan);

struct MassChangeResult {
  int Changes = 0;  // fields and lines of other facts
  int FactLines = 0;
  int People = 0;
  int Marriages = 0;
  std::vector<FieldChange> Applied;
  // Fields of the plan that no longer held the old text (the store changed since).
  std::vector<FieldChange> Stale;
};

// Applies exactly the plan's changes, record by record through the plain loader. When
// anything changed: DataChanged is set and the find list is emptied.
MassChangeResult ApplyMassChange(Session& s, const MassChangePlan& plan);

// The report message: the counts, "Find List must be regenerated" when anything changed
// (these lines cut to 200 characters), then the near misses and the skipped records.
std::string ResultReport(const MassChangePlan& plan, const MassChangeResult& result);

}  // namespace norv
