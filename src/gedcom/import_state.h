#pragma once
// The state of one GEDCOM import and the stages that work on it, one file each:
//   import_records.cpp  the lines of the file gathered into records, each record handed on
//                       when the next begins, and stored
//   import_persons.cpp  a person's lines by the person's table of handlers, and the
//                       events of persons and families by the event's table
//   import_names.cpp    NAME lines
//   import_dates.cpp    DATE lines and the LDS ordinances' date and temple
//   import_notes.cpp    notes, note and source records, the pointers to them
//   import_links.cpp    a family's lines by the family's table, and the links between the
//                       records once all are stored
//   import_extras.cpp   what no handler takes, kept in the extras store, and the pointers
//                       in it resolved
//   import_log.cpp      the error log, its summary and the trace
//   import_gedcom7.cpp  what a GEDCOM 7.0 file reads otherwise
// import.cpp runs them in order: ReadRecords, ResolvePointers, LinkRecords,
// ResolveExtraPointers, WriteLog.
//
// A handler takes one line of its record (with its sub-lines) into the record's fields and
// returns true, or returns false and the line goes whole into the extras. What it maps in
// a way the export would not write back (a date the stored form cannot hold, a cut text,
// a pointer to a source record) it keeps as an original beside the field; the sub-lines it
// does not take it keeps with the structure ("the rest" of it, see core/extras.h).
#include <array>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/extras.h"
#include "core/records.h"
#include "core/state.h"
#include "gedcom/gedcom_date.h"
#include "gedcom/gedcom_record.h"
#include "gedcom/import.h"
#include "gedcom/import_words.h"
#include "gedcom/import_xref.h"
#include "storage/genfile.h"

namespace norv::gedcom_import {

// Field numbers as the import addresses them (see core/extras.h): persons 1 to 33 and
// PersonNotesField for the notes, relationships from RelationshipFieldBase + 1 on and
// RelationshipNotesField for the notes.
constexpr int RelBase = RelationshipFieldBase;

// An event's fields, and the tag the export writes it with.
struct EventFields {
  int event, place, source;
  int cause;  // 0: none
  const char* tag;
};
inline constexpr EventFields Birth{pfDateOfBirth, pfPlaceOfBirth, pfSourceOfBirth, 0, "BIRT"};
inline constexpr EventFields Death{pfDateOfDeath, pfPlaceOfDeath, pfSourceOfDeath, pfCauseOfDeath,
                                   "DEAT"};
inline constexpr EventFields Burial{pfDateOfBurial, pfPlaceOfBurial, pfSourceOfBurial, 0, "BURI"};
inline constexpr EventFields Christening{pfDateOfChristening, pfPlaceOfChristening,
                                         pfSourceOfChristening, 0, "CHR"};
inline constexpr EventFields LdsBaptism{pfDateOfLdsBaptism, pfPlaceOfLdsBaptism,
                                        pfSourceOfLdsBaptism, 0, "BAPL"};
inline constexpr EventFields Endowment{pfDateOfEndowment, pfPlaceOfEndowment, pfSourceOfEndowment,
                                       0, "ENDL"};
inline constexpr EventFields SealToParents{pfDateSealToParents, pfPlaceSealToParents,
                                           pfSourceSealToParents, 0, "SLGC"};
inline constexpr EventFields Marriage{RelBase + rfDateOfRel, RelBase + rfPlaceOfRel,
                                      RelBase + rfSourceOfRel, 0, "MARR"};
inline constexpr EventFields Divorce{RelBase + rfDateOfDivorce, RelBase + rfPlaceOfDivorce,
                                     RelBase + rfSourceOfDivorce, 0, "DIV"};
inline constexpr EventFields SealToSpouse{RelBase + rfDateSealToSpouse, RelBase + rfPlaceSealToSpouse,
                                          RelBase + rfSourceSealToSpouse, 0, "SLGS"};

// The kinds of message the log's summary counts, as those that need a look.
enum class Look { Other, Pointer, Character, Link, Sex, Count };

// A shared note record: its text and the line of its level-0 line.
struct NoteRecord {
  std::string Text;
  std::uint32_t Line = 0;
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
  int Field = 0;             // source: the field to fill; note: unused
  std::uint32_t Offset = 0;  // note: where in the notes the text goes
  std::uint32_t Line = 0;
  std::string Xref;
};

// A message about a line of the record being read.
struct Message {
  std::uint32_t Line;
  std::string Text;
  Look Kind;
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

  // The log as it grows and the counts of its summary: messages by kind, and what went
  // into the extras by tag path (whole structures, and values kept as the file gave them).
  std::string logText;
  std::array<std::uint32_t, static_cast<std::size_t>(Look::Count)> looks{};
  std::map<std::string, std::uint32_t> kept, keptOriginals;
  // Those of the record being read, counted once it is stored (a record over the limit
  // keeps nothing).
  std::vector<std::string> recordKept, recordOriginals;
  // The messages of the record being read, and its level-0 line that heads them.
  std::vector<Message> messages;
  std::string level0Line;
  std::uint32_t level0No = 0;

  GedcomRecord record;  // the record being read
  // The level of a line without a tag in the record being read, while the lines below it
  // are passed over (0: none).
  int taglessLevel = 0;
  bool sawLevel0 = false;
  bool trailer = false;
  // The header says the file is GEDCOM 7.0; a continuation line with its record's
  // cross-reference has been read (and logged).
  bool version7 = false;
  bool ownXrefContinuation = false;
  std::string unescaped;  // room for a 7.0 line's value without its doubled "@"

  // The person or family being read: its own cross-reference and pointers, the FAMS (person)
  // or CHIL (family) pointers packed as the entries hold them, its extras, and which of its
  // structures a handler has taken (by field number), so that a second one is kept whole.
  std::string own, famc, husb, wife;
  std::uint32_t famcLine = 0, husbLine = 0, wifeLine = 0;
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
  std::string listed;
  std::size_t listedCount = 0;
  RecordExtras extras;
  std::uint64_t taken = 0;
  // The record's own note lines (level 1), and whether its notes took text from anywhere
  // else (a note pointed to from an event): see KeepNotes.
  std::vector<std::uint32_t> noteLines;
  bool notesElsewhere = false;

  // Note and source records by their cross-reference, and the pointers of stored records
  // to records not yet read.
  std::unordered_map<std::string, NoteRecord> noteRecords;
  std::unordered_map<std::string, SourceRecord> sourceRecords;
  std::vector<PendingPointer> openPending, pending;

  XrefTable personXrefs{2};
  XrefTable familyXrefs{3};
  // The sex of each person stored, by number, for the links.
  std::vector<char> sex;

  // The extras of this import: the first numbers it gave, where its file records begin in
  // the store, and the key each of its file records' cross-references has there (another
  // when the family merged into held one already).
  unsigned firstPerson = 0, firstRelationship = 0;
  std::size_t firstFileRecord = 0;
  std::unordered_map<std::string, std::string> fileKeys;
  std::unordered_set<std::string> usedKeys;  // by the file records, those of before included
  // The pointers in this import's extras with their lines, for the message about those
  // that point to no record of the file; the lines already reported otherwise.
  std::vector<std::pair<std::string, std::uint32_t>> extraPointers;
  std::unordered_set<std::uint32_t> reportedLines;

  std::chrono::steady_clock::time_point start, last;
};

// One handler of a table: the tag it takes and what it does with a line of that tag.
using Take = bool (*)(ImportState& st, std::size_t line);
struct Handler {
  Tag tag;
  Take take;
};
template <std::size_t N>
Take HandlerFor(const std::array<Handler, N>& table, Tag tag) {
  for (const Handler& h : table)
    if (h.tag == tag) return h.take;
  return nullptr;
}

// Records (import_records.cpp). Reads every line of the stream and stores its records.
void ReadRecords(ImportState& st, std::istream& in);
// A pointer word ("@I1@") at the start of rest without its "@" signs, cut to MaxPointerText
// (logged); false when rest holds none.
bool PointerText(ImportState& st, std::uint32_t line, std::string_view rest, std::string_view& out);
bool ReadPointer(ImportState& st, std::uint32_t line, std::string_view rest, std::string& out);

// Persons and events (import_persons.cpp).
void ReadPerson(ImportState& st);
// An event of a person or family: its date, place, source and cause into the fields.
bool TakeEvent(ImportState& st, std::size_t line, const EventFields& event);
// A field value into a field, cut to its width; an empty value changes nothing. Every text
// of the file reaches the records' fields through this.
void SetValue(ImportState& st, int field, std::string_view value);
// The same, empty values included.
void Assign(ImportState& st, int field, std::string_view value);
// A further line of the address (CONT or CONC): on a line of its own when it fits.
void ContinueAddress(ImportState& st, std::string_view value);
// A field of the working copy as stored (a person field, RelBase + a relationship field, or
// the notes of either).
std::string_view FieldText(const ImportState& st, int field);
// Whether a structure has been taken already, and marking it so.
bool Taken(const ImportState& st, int field);
void MarkTaken(ImportState& st, int field);

// Names (import_names.cpp): a person's NAME line.
bool TakeName(ImportState& st, std::size_t line);

// Dates (import_dates.cpp). A DATE line of an event into its date field.
void TakeDate(ImportState& st, std::size_t line, int field);
// An LDS ordinance's value ("12 MAR 1950 SLAKE"): its date and its temple.
void ReadOrdinance(ImportState& st, std::string_view value, int dateField, int placeField);

// Notes and sources (import_notes.cpp).
// A NOTE line of the record, and a CONT or CONC line right under the record.
bool TakeNote(ImportState& st, std::size_t line);
bool TakeNotesText(ImportState& st, std::size_t line);
void AddNotes(ImportState& st, std::string_view text, std::string_view separator);
// A NOTE or SOUR value that points to a record: its text now, or later if unread.
void NotePointer(ImportState& st, std::uint32_t line, std::string_view xref);
void SourcePointer(ImportState& st, std::uint32_t line, int field, std::string_view xref);
// An event's SOUR line into its source field.
void TakeSource(ImportState& st, std::size_t line, int field);
// When the record's notes end: originals of its note lines where the export would not
// write them back from the notes.
void KeepNotes(ImportState& st, bool person);
// A note or source record, read for the texts that point to it.
void ReadNoteRecord(ImportState& st);
void ReadSourceRecord(ImportState& st);
// After the whole file: the pointers to records read after them.
void ResolvePointers(ImportState& st);

// Families and links (import_links.cpp).
void ReadFamily(ImportState& st);
// A FAMS or CHIL pointer, kept in reading order for the order of the links; false when the
// line holds none.
bool AddListed(ImportState& st, std::size_t line);
// After the whole file: children, husbands and wives linked through their pointers.
void LinkRecords(ImportState& st);

// The extras (import_extras.cpp).
// The text of the file as the extras hold it (UTF-8). Every text the extras keep passes
// through here.
std::string ExtraText(std::string_view text);
// A line with its sub-lines as the extras hold it: CONT and CONC joined into the value,
// a pointer as a pointer.
ExtraLine ToExtra(ImportState& st, std::size_t line);
// The line goes whole into the record's extras.
void KeepWhole(ImportState& st, std::size_t line);
// The rest of a structure that the record's field number (and the fields beside it) is
// written as: its tag, its value as the file gave it when the fields give the export none
// to write (written is what they give), and the sub-lines rest that no handler took. Kept
// when there are such sub-lines or when the export would not write the line as the file
// did (needed: another tag, no fields at all).
void KeepRest(ImportState& st, std::size_t line, int field, const std::vector<std::uint32_t>& rest,
              bool needed, std::string_view written);
// The line (with its sub-lines when withSub) as the original of what fields now hold.
void KeepOriginal(ImportState& st, std::size_t line, std::initializer_list<int> fields, bool withSub);
// The original of a line's value that went into fields when the export would write another
// value for it than the file did: written is what the export writes.
void KeepValue(ImportState& st, std::size_t line, std::initializer_list<int> fields,
               std::string_view written);
// A record that is no person or family, into the file's records (note and source records
// too: they are written back as they were).
void KeepFileRecord(ImportState& st);
// After the links: pointers in the extras of this import to persons, families and file
// records found by their cross-references.
void ResolveExtraPointers(ImportState& st);

// GEDCOM 7.0 (import_gedcom7.cpp).
// The header: GEDC.VERS 7.x makes the file a 7.0 one.
void ReadHeader(ImportState& st);
// A pointer that points to nothing on purpose (7.0's @VOID@, xref "VOID").
bool IsVoid(const ImportState& st, std::string_view xref);
// A DATE value by the grammar of the file's version.
GedcomDate ReadDateValue(const ImportState& st, std::string_view value);
// A 7.0 residence (RESI) whose ADDR and PHON fill the address and phone; "NO MARR" and
// "NO DIV" of a family.
bool TakeResidence(ImportState& st, std::size_t line);
bool TakeNo(ImportState& st, std::size_t line);
// An ordinance's STAT value: SUBMITTED and CLEARED become the stored date's state when the
// ordinance has no date.
void OrdinanceStatus(ImportState& st, int dateField, std::string_view value);

// The log (import_log.cpp).
void Log(ImportState& st, std::uint32_t line, std::string_view text, Look look = Look::Other);
// A message about a line read long before, written at once.
void LogAt(ImportState& st, std::uint32_t line, std::string_view text, Look look = Look::Other);
// The messages of the record read, in the order of its lines, headed by its level-0 line.
void FlushRecordLog(ImportState& st);
// The summary, then every message in the order of the file.
void WriteLog(ImportState& st);
void Trace(ImportState& st, const std::string& text);
void Timing(ImportState& st, const char* label);
void Progress(ImportState& st);

}  // namespace norv::gedcom_import
