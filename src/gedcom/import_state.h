#pragma once
// The state of one GEDCOM import and the stages that work on it, one file each:
//   import_records.cpp  the lines of the file and their records (level 0, dispatch, storing)
//   import_persons.cpp  the lines of a person and of an event, the fields they fill
//   import_names.cpp    NAME lines
//   import_dates.cpp    DATE lines and the LDS ordinances' date and temple
//   import_notes.cpp    notes, note and source records, pointers to them
//   import_links.cpp    the lines of a family and the links between the records
//   import_log.cpp      the error log, its summary and the trace
//   import_gedcom7.cpp  what a GEDCOM 7.0 file reads otherwise
// import.cpp runs them in order: ReadRecords, ResolvePointers, LinkRecords, WriteLog.
#include <array>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/extras.h"
#include "core/records.h"
#include "core/state.h"
#include "gedcom/gedcom_date.h"
#include "gedcom/import.h"
#include "gedcom/import_words.h"
#include "gedcom/import_xref.h"
#include "storage/genfile.h"

namespace norv::gedcom_import {

// Field numbers as the import addresses them (see core/extras.h): persons 1 to 33 and
// PersonNotesField for the notes, relationships from RelationshipFieldBase + 1 on and
// RelationshipNotesField for the notes.
constexpr int RelBase = RelationshipFieldBase;

struct EventFields {
  int event, place, source;
  const char* name;  // for the notes that keep a date the stored form cannot hold
};
// The events that a level-1 line opens, with the fields their PLAC and SOUR lines fill.
inline constexpr std::array<EventFields, 10> Events = {{
    {pfDateOfBirth, pfPlaceOfBirth, pfSourceOfBirth, "Birth"},
    {pfDateOfDeath, pfPlaceOfDeath, pfSourceOfDeath, "Death"},
    {pfDateOfBurial, pfPlaceOfBurial, pfSourceOfBurial, "Burial"},
    {pfDateOfChristening, pfPlaceOfChristening, pfSourceOfChristening, "Christening"},
    {pfDateOfLdsBaptism, pfPlaceOfLdsBaptism, pfSourceOfLdsBaptism, "LDS baptism"},
    {pfDateOfEndowment, pfPlaceOfEndowment, pfSourceOfEndowment, "Endowment"},
    {pfDateSealToParents, pfPlaceSealToParents, pfSourceSealToParents, "Sealing to parents"},
    {RelBase + rfDateOfRel, RelBase + rfPlaceOfRel, RelBase + rfSourceOfRel, "Marriage"},
    {RelBase + rfDateOfDivorce, RelBase + rfPlaceOfDivorce, RelBase + rfSourceOfDivorce, "Divorce"},
    {RelBase + rfDateSealToSpouse, RelBase + rfPlaceSealToSpouse, RelBase + rfSourceSealToSpouse,
     "Sealing to spouse"},
}};

// The event that a field opens, by field number (0 to the relationship's notes).
inline constexpr std::array<const EventFields*, RelationshipNotesField + 1> EventByField = [] {
  std::array<const EventFields*, RelationshipNotesField + 1> t{};
  for (const auto& e : Events) t[static_cast<std::size_t>(e.event)] = &e;
  return t;
}();

inline const EventFields* EventOf(int field) {
  return field >= 0 && field <= RelationshipNotesField
             ? EventByField[static_cast<std::size_t>(field)]
             : nullptr;
}

// Note and source records are read for the texts that persons and families point to.
enum class RecordKind { None, Person, Family, Note, Source };

// The kinds of message the log's summary counts, as those that need a look.
enum class Look { Other, Pointer, Date, Name, Character, Link, Cut, Sex, Count };

// A shared note record: its text, the line of its level-0 line, whether anyone used it.
struct NoteRecord {
  std::string Text;
  std::uint32_t Line = 0;
  bool Used = false;
};

// A source record: the text its pointers store (the title, else the abbreviation, else
// the record's own text).
struct SourceRecord {
  std::string Title, Abbreviation, Text;
  std::uint32_t Line = 0;
  const std::string& Best() const {
    return !Title.empty() ? Title : !Abbreviation.empty() ? Abbreviation : Text;
  }
};

// A pointer to a note or source record that had not been read yet when its line was:
// resolved once the whole file has been read.
struct PendingPointer {
  std::uint16_t Number = 0;  // the record that points, once stored
  bool Person = true;
  int Field = 0;              // source: the field to fill; note: unused
  std::uint32_t Offset = 0;   // note: where in the notes the text goes
  std::uint32_t Line = 0;
  std::string Xref;
};

struct ImportState {
  ImportState(CoreState& s, std::ostream& log, std::ostream* trace)
      : core(s), logOut(log), trace(s.options.Debug == '1' ? trace : nullptr), room(s.store) {}

  CoreState& core;
  std::ostream& logOut;
  std::ostream* trace;
  // Where the records read are stored.
  RecordRoom room;
  GedcomImportCounts counts;
  // The log as it grows, the counts of its summary, and the unknown line whose deeper
  // lines are being passed over.
  std::string logText;
  std::array<std::uint32_t, static_cast<std::size_t>(Look::Count)> looks{};
  std::unordered_map<Tag, std::uint32_t> notImported;
  // The lines below a line not imported, by that line's tag: they are not lines of its tag,
  // so they are counted apart from them.
  std::unordered_map<Tag, std::uint32_t> notImportedBelow;
  // Those of notImported that have no message of their own in the log.
  std::unordered_map<Tag, std::uint32_t> notImportedUnlisted;
  Tag skipTag = 0;
  int skipLevel = 99;

  RecordKind kind = RecordKind::None;
  int currentField = 0;
  int eventContext = 0;
  std::string own, famc, husb, wife;
  std::uint32_t famcLine = 0, husbLine = 0, wifeLine = 0;
  // The FAMS (person) or CHIL (family) pointers of the open record, packed as the
  // entries hold them.
  std::string listed;
  std::size_t listedCount = 0;
  bool nameTaken = false;
  std::string level0Line;
  std::uint32_t level0No = 0;
  bool headerWritten = true;
  bool sawLevel0 = false;
  bool trailer = false;
  // The header is being read, its GEDC line open; the file says it is GEDCOM 7.0.
  bool inHeader = false;
  bool headerGedc = false;
  bool version7 = false;
  // In a 7.0 file: the residence (RESI) whose ADDR and PHON fill the address and phone is
  // open; the source field of an open citation of no record (SOUR @VOID@), which its PAGE
  // fills; the date field of an open DATE without a value, which its PHRASE may fill.
  bool residence = false;
  // The line's value began with "@@", read as "@" (in 7.0 on every line): it is text, no
  // pointer. The line without the doubled "@".
  bool escaped = false;
  // A continuation line with its record's cross-reference has been read (and logged).
  bool ownXrefContinuation = false;
  std::string unescapedLine;
  int voidSourceField = 0;
  int phraseField = 0;

  // Note and source records by their cross-reference, and the record being read.
  std::unordered_map<std::string, NoteRecord> noteRecords;
  std::unordered_map<std::string, SourceRecord> sourceRecords;
  NoteRecord note;
  SourceRecord source;
  int sourcePart = 0;  // 1 title, 2 abbreviation, 3 the record's text: what CONT goes on
  // Pointers of the open record to records not yet read, and those of stored records.
  std::vector<PendingPointer> openPending, pending;
  // Lines for the open record's notes: dates and names kept as the file gave them.
  std::string keptLines;

  // A person's second FAMC line (the first is in the entry), and those of the persons
  // stored: the link goes to the family that lists the person as a child.
  std::string famc2;
  std::uint32_t famc2Line = 0;
  struct SecondFamc {
    std::uint16_t Person;
    std::string Xref;
    std::uint32_t Line;
  };
  std::vector<SecondFamc> secondFamc;

  XrefTable personXrefs{2};
  XrefTable familyXrefs{3};
  // The sex of each person stored, by number, for the links.
  std::vector<char> sex;

  std::chrono::steady_clock::time_point start, last;
};

// Records (import_records.cpp). Reads every line of the stream and stores its records.
void ReadRecords(ImportState& st, std::istream& in);
// The record the working copies hold, stored as a new person or relationship with its
// entry; a note or source record into its table.
void EndRecord(ImportState& st);
// A pointer word ("@I1@") of rest without its "@" signs, cut to MaxPointerText (logged);
// false when rest holds none.
bool PointerText(ImportState& st, std::string_view rest, std::string_view& out);
bool ReadPointer(ImportState& st, std::string_view rest, std::string& out);

// Persons and events (import_persons.cpp).
void PersonLine(ImportState& st, Tag tag, std::string_view rest);
// A level-2 line under the open event (or under a field of level 1).
void EventLine(ImportState& st, Tag tag, std::string_view rest);
// A field value into a field, cut to its width (and logged); an empty value changes
// nothing.
void SetValue(ImportState& st, int field, std::string_view value);
// The same, empty values included.
void Assign(ImportState& st, int field, std::string_view value);
// A further line of the address (CONT or CONC).
void ContinueAddress(ImportState& st, std::string_view value);

// Names (import_names.cpp): a person's NAME line.
void NameLine(ImportState& st, std::string_view rest);

// Dates (import_dates.cpp). A DATE line: what the stored form cannot hold goes to the
// notes as well.
void ReadDateLine(ImportState& st, const EventFields& event, std::string_view value);
// An LDS ordinance line ("1 BAPL 12 MAR 1950 SLAKE"): its date and its temple.
void ReadOrdinance(ImportState& st, std::string_view rest, int dateField, int placeField);

// Notes and sources (import_notes.cpp).
// CONT, CONC and NOTE at level 1, alike in both kinds of record.
void NotesLine(ImportState& st, Tag tag, std::string_view rest, int notesField);
void AddNotes(ImportState& st, std::string_view text, std::string_view separator);
// A NOTE or SOUR value that points to a record: its text now, or later if unread.
void NotePointer(ImportState& st, std::string_view xref);
void SourcePointer(ImportState& st, int field, std::string_view xref);
// A line of a note or source record, and the end of such a record.
void NoteOrSourceLine(ImportState& st, char level, Tag tag, std::string_view rest);
void EndNoteOrSource(ImportState& st);
// After the whole file: the pointers to records read after them, and notes nobody used.
void ResolvePointers(ImportState& st);

// Families and links (import_links.cpp).
void FamilyLine(ImportState& st, Tag tag, std::string_view rest);
// A FAMS or CHIL pointer, kept in reading order for the order of the links.
void AddListed(ImportState& st, std::string_view rest);
// After the whole file: children, husbands and wives linked through their pointers.
void LinkRecords(ImportState& st);

// GEDCOM 7.0 (import_gedcom7.cpp).
// A line of the header below level 0: GEDC.VERS 7.x makes the file a 7.0 one.
void HeaderLine(ImportState& st, int depth, Tag tag, std::string_view rest);
// A pointer that points to nothing on purpose (7.0's @VOID@, xref "VOID").
bool IsVoid(const ImportState& st, std::string_view xref);
// A line of a 7.0 file whose value begins with "@@", with one "@" less (escaped set);
// any other line as it is.
std::string_view Unescape7(ImportState& st, std::string_view line);
// A DATE value by the grammar of the file's version.
GedcomDate ReadDateValue(const ImportState& st, std::string_view value);
// A 7.0 line below level 2 that fills a field: an address's CONT, a PAGE of a citation of
// no record, a PHRASE of a date without a value. False when it is none of those.
bool DeepLine7(ImportState& st, int depth, Tag tag, std::string_view rest);
// An ordinance's STAT line: SUBMITTED and CLEARED become the stored date's state when the
// ordinance has no date.
void OrdinanceStatus(ImportState& st, const EventFields& event, std::string_view value);

// The log (import_log.cpp).
void Log(ImportState& st, std::string_view text, Look look = Look::Other);
// A message about a line read long before: it names that line.
void LogAt(ImportState& st, std::uint32_t line, std::string_view text, Look look = Look::Other);
// A line of a person or family that is not imported, counted by tag for the summary;
// with a message when it is logged.
void NotImported(ImportState& st, int level, Tag tag, std::string_view message);
// The summary, then every message in the order of the file.
void WriteLog(ImportState& st);
void Trace(ImportState& st, const std::string& text);
void Timing(ImportState& st, const char* label);
void Progress(ImportState& st);

}  // namespace norv::gedcom_import
