#pragma once
// The find criteria engine: the tables behind the find dialog's rows (fields,
// conditions, sort orders, special selections, events) and the search its OK runs over
// the packed records, which fills the session's FindEntryList.
//
// The dialog's form model holds a FindCriteria as its state and hands it to RunFind or
// FindOk; the reports, easy find and norv-cli build one the same way.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hourglass.h"
#include "platform/prompts.h"
#include "search/kinship.h"
#include "storage/session.h"

namespace norv {

// What the find dialog looks for (Session::FindKind; 0 before the first use).
enum class FindKind : int { None = 0, Person = 1, Marriage = 2, Place = 3, Source = 4 };

inline constexpr const char* NoRecordsSelected = "No Records Selected";
inline constexpr const char* NoRecordsCaption = "Message";

// ---------------------------------------------------------------------------------
// Tables

enum class FieldKind { Person, Relationship, Spouse, Lds, None };

// Field codes beyond the FieldTable's numbers.
inline constexpr int fcPersonNotes = 34;
inline constexpr int fcRelationshipNotes = 53;
inline constexpr int fcLdsData = 80;
inline constexpr int fcNone = 0;

struct FindFieldItem {
  std::string Caption;  // UTF-8, as the list shows it
  int FieldCode;        // person 1..34, relationship 41..53, 80 LDS data, 0 none
  FieldKind Kind;
};

// The field list of a Person or Marriage row (Person: items 0 to 28 and the blank item;
// Marriage: items 0 to 25 and the blank item). The christening item takes the language's
// christening or baptism word. Place and Source rows have single fields (below).
std::vector<FindFieldItem> FindFieldItems(const CoreState& c, FindKind kind);
// The item position of a row's default field: "First Name", "Family Name", "Sex".
inline constexpr std::array<int, 3> DefaultFieldItems = {0, 1, 2};

// The single field of a Place or Source row: "Place" or "Source", "Event", "Date of Event".
std::string PlaceSourceFieldCaption(FindKind kind, int row);

// ConditionCode 0 to 8.
enum ConditionCode : int {
  ccStartsWith = 0,
  ccContains = 1,
  ccDoesNotContain = 2,
  ccBetween = 3,
  ccGreaterOrEqual = 4,
  ccLessOrEqual = 5,
  ccEqual = 6,
  ccIsEmpty = 7,
  ccIsNotEmpty = 8,
};
const char* ConditionCaption(int code);
// The caption of the single condition of "Any LDS data".
inline constexpr const char* LdsConditionCaption = "not empty";

// A date row: the date fields (codes 2, 5, 6, 10, 42, 46) and row 3 of a Place or
// Source find. Its condition list offers only codes 3 to 8.
bool IsDateField(int fieldCode);
bool IsDateRow(FindKind kind, int row, int fieldCode);

struct OfferedCondition {
  int Code;             // the ConditionCode the item stands for
  const char* Caption;  // as the list shows it
};
// The condition list of a row (TFindex.FieldChange): notes only "contains", LDS data only
// "not empty" (standing for code 0, its value ignored), a date row codes 3 to 8, any other
// row all nine.
std::vector<OfferedCondition> OfferedConditions(int fieldCode, bool dateRow);

// Which value boxes of a row show for its condition: code 3 both, 7 and 8 neither, any
// other the first only; in a Place or Source find row 2 (the events) never shows boxes,
// rows 1 and 3 follow the rule (so the date conditions of row 3 can be used).
struct ValueBoxes {
  bool First = false;
  bool Second = false;
};
ValueBoxes ValueBoxesFor(FindKind kind, int row, int conditionCode);

// The sort list of a kind (SortChoice) and the FindSortOrder of a position in it.
std::vector<std::string> SortCaptions(FindKind kind);
int SortOrderFor(FindKind kind, int position);

// The Special list: the empty item, then "Current Person" ... "Remaining". The choice is
// position + 1.
std::vector<std::string> SpecialCaptions();
inline KinshipChoice SpecialChoice(int position) { return static_cast<KinshipChoice>(position + 1); }

// The event list of row 2 of a Place or Source find: "Any", then the language's words for
// birth, death, burial, christening (or baptism), marriage, divorce. Position 0 is any
// event, position p >= 1 the EventCode p + 2.
std::vector<std::string> EventCaptions(const CoreState& c);
inline constexpr int AnyEvent = 0;
// The LanguageLabel number of the word of an event type (3 to 8).
int EventLabel(int eventCode);

// The longest text a value box holds.
inline constexpr std::size_t ValueCapacity = 30;
// Easy find's values are as long as the fields they are tested against: a first name of
// 70 characters, a family name of 50, a REFN of 12.
inline constexpr std::size_t EasyFirstNameCapacity = 70;
inline constexpr std::size_t EasyFamilyNameCapacity = 50;
inline constexpr std::size_t EasyRefnCapacity = 12;

// ---------------------------------------------------------------------------------
// Criteria

// One row as the dialog holds it: the position of its field item, its ConditionCode
// (a date row's list position plus 3) and the texts of its two value boxes
// (UTF-8; a date row's as typed, read with ParseTextDate).
struct FindRow {
  int Field = 0;
  int Condition = ccStartsWith;
  std::string Value;
  std::string To;
};

struct FindCriteria {
  FindKind Kind = FindKind::Person;
  // Person and Marriage: three rows of the field list. Place and Source: row 1 the place
  // or source text (Field ignored), row 2 unused (Event instead), row 3 the date of the
  // event (a date row; Field ignored).
  std::array<FindRow, 3> Rows{};
  int Event = AnyEvent;  // Place and Source: the position in the event list
  int Sort = 0;          // the position in the kind's sort list
  int Special = 0;       // the position in the Special list
  PersonNo SpecialPerson = 0;  // the person the special selection is worked out around
  // The longest a value is taken (easy find fills the rows with longer values).
  std::size_t ValueLimit = ValueCapacity;
};

// The dialog's defaults for a kind: rows "First Name", "Family Name", "Sex" with their
// first conditions (Person and Marriage) or the place, event and date rows with theirs,
// the first sort and special item, empty values.
FindCriteria DefaultCriteria(const CoreState& c, FindKind kind);

// The rows of easy find: "First Name", "Family Name", "REFN" each "starts with" the
// values, sorted by first name, everybody.
FindCriteria EasyFindCriteria(const CoreState& c, std::string_view firstName,
                              std::string_view familyName, std::string_view refn);

struct FindRunOptions {
  // The LDS Ordinances report's find: row 3 becomes "Any LDS data" for this run of a
  // Person find only; other kinds and later finds are not touched.
  bool LdsPreselection = false;
};

// A row with "Any LDS data" in row 3 (the LDS Ordinances report's preselection), for a
// Person find; any other kind is returned unchanged.
FindCriteria WithLdsPreselection(const CoreState& c, FindCriteria criteria);

// The search (OK, steps 1 to 5): FindKind, the marks of the special selection, the
// entries of the find, the marks after it, the sort. Returns the entry count; also sets
// FindSortOrder and FindListCount (but nothing else of the find list).
std::uint32_t RunFind(Session& s, const FindCriteria& criteria, const FindRunOptions& options = {});

// OK up to the hand-over (steps 1 to 7): RunFind with the hourglass; no entries shows
// "No Records Selected" (caption "Message") and returns false; otherwise FindListTop and
// FindListCurrent are 0, the scroll position 1, ReloadRequested is set, and true returned.
// What follows (showing the find list, taking easy find's single entry) is the caller's.
bool FindOk(Session& s, platform::Prompts& prompts, platform::Hourglass& hourglass,
            const FindCriteria& criteria, const FindRunOptions& options = {});

}  // namespace norv
