#pragma once
// The extras as text: as GEDCOM lines (norv-cli extras, the GEDCOM export) and as the
// facts a user reads (the person editor's "Other facts", reports, norv-cli dump).
//
// GEDCOM lines: "LEVEL [@KEY@ ]TAG[ VALUE]" (the key of a record at level 0 only),
// sub-lines one level deeper; a line without a tag writes nothing. A pointer is written as
// its target's cross-reference (@I<n>@ for person n, @F<n>@ for relationship n, @KEY@ for
// a file record, @VOID@), in place of the value. A value's line breaks go on CONT lines;
// a line of text that begins with "@" has it doubled (not an escape such as "@#DJULIAN@"),
// so that no reader takes it for a pointer. Texts are UTF-8, as the extras hold them.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/extras.h"

namespace norv {

struct GedcomLineOptions {
  // Cross-references (without the @ signs) of pointers' targets; unset: I<n>, F<n>, the key.
  std::function<std::string(PersonNo)> Person;
  std::function<std::string(RelNo)> Relationship;
  std::function<std::string(std::string_view key)> Record;
  // Lines to leave out with their sub-lines (a pointer to a record that is not written).
  std::function<bool(const ExtraLine&)> Skip;
  // Longest value a line takes, in bytes; the rest goes on CONC lines, never split inside a
  // character or next to a blank. 0: no limit.
  std::size_t WrapAt = 0;
};

// Calls emit with each GEDCOM line of line (at level) and of its sub-lines, in order,
// without a line end.
void ForEachGedcomLine(const ExtraLine& line, int level, const GedcomLineOptions& options,
                       const std::function<void(std::string_view text)>& emit);
// The lines of every line of lines at level, each ended by "\n".
std::string GedcomLines(const std::vector<ExtraLine>& lines, int level,
                        const GedcomLineOptions& options = {});

// A fact of a record as the user reads it.
struct FactText {
  // What it is: "Residence", "Census", the TYPE of an EVEN or FACT, "Source", "Media",
  // "Note", "Association"...; for a line no reader words exist for: empty, and Details
  // holds the whole fact as GEDCOM lines.
  std::string What;
  std::string Value;  // the line's own value, the source's title, the media file ...
  std::string Date, Place;
  // Notes, sources and media of the fact in words ("Note: ...", "Source: Parish
  // registers, folio 12"), everything else as GEDCOM lines.
  std::vector<std::string> Details;
};

// Names the persons and relationships that pointers name (the display name of a person);
// unset: their cross-references.
struct FactNames {
  std::function<std::string(PersonNo)> Person;
  std::function<std::string(RelNo)> Relationship;
};

// fact: a top-level line of a record's Facts; extras: for the file records that its
// pointers name (a source's title, a shared note's text).
FactText DescribeFact(const ExtraLine& fact, const ExtrasStore& extras, const FactNames& names = {});
// The fact on one line: "Residence: ABT 1851, Kraków" (What, Value, Date and Place that
// are not empty), or its first GEDCOM line when it has no words.
std::string FactSummary(const FactText& fact);

}  // namespace norv
