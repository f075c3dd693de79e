#pragma once
// What a 5.5.1 file wrote, in the form GEDCOM 7.0 gives it: the extras' structures (and a
// file's records) rewritten as 7.0 structures, the ones 7.0 renamed or moved as 7.0 has
// them (a note record as a shared note, an inline source as a citation of no record with
// its text, embedded media as a media record, dates, ages, enumerations and media types
// in 7.0 syntax, continuations joined), and whatever 7.0 has no place for kept as an
// extension structure ("_" and its tag), so that a 7.0 export holds every line and is
// valid. Which structure may hold which comes from the tables published with 7.0
// (gedcom7_tables.inc, generated).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/extras.h"

namespace norv {

struct Gedcom7TypeRow {
  const char* Name;     // short name: "BIRT", "record-INDI", "DATE-exact"
  const char* Payload;  // "", "Y|<NULL>", "@<...record-FAM>@", "type-Date", ...
  const char* Enum;     // the enumeration's tags, blank-separated, or ""
};
struct Gedcom7SubRow {
  int Super;  // index in the types; 0 for a record
  const char* Tag;
  int Type;
  bool Required, Many;
};

class Gedcom7Form {
 public:
  // The type of a structure by its short name ("record-INDI"); 0 (the file) when unknown.
  static int TypeNamed(std::string_view name);
  // The structure type of a tag under a type (0: a record's tag); -1 where 7.0 has none.
  static int TypeOf(int super, std::string_view tag);
  static const Gedcom7TypeRow& Type(int type);

  // The file's records, seen before any is converted: a record that 7.0 cannot hold as
  // such (a media record without a file, only its bytes) becomes an extension record, and
  // the lines that point to it extension lines.
  void Prepare(const std::vector<ExtraLine>& records);
  // Lines under a structure of the given type, in 7.0 form.
  std::vector<ExtraLine> Lines(const std::vector<ExtraLine>& lines, int super);
  // A file-level record (SOUR, REPO, OBJE, NOTE, SUBM, INDI, FAM, vendor records).
  ExtraLine Record(const ExtraLine& record);
  // Records the conversion made (an embedded media object becomes a media record); their
  // keys start with MadePrefix, which the caller makes unique in its file.
  std::vector<ExtraLine> NewRecords;
  std::string MadePrefix = "O7_";

 private:
  ExtraLine Convert(ExtraLine line, int super);
  ExtraLine Extension(ExtraLine line) const;
  bool FixPayload(ExtraLine& line, int type);
  void AddRequired(ExtraLine& line, int type);
  int madeRecords_ = 0;
  // Keys, sorted; shared by the copies of a prepared form.
  std::shared_ptr<const std::vector<std::string>> extensionRecords_;
  bool IsExtensionRecord(const std::string& key) const;
};

// Lines of 7.0 text for a structure at a level: a value of several lines goes on CONT
// lines, a leading "@" is doubled, pointers are "@" + what pointerText gives + "@"
// ("@VOID@" for a pointer to nothing).
void AppendGedcom7Lines(std::string& out, const ExtraLine& line, int level,
                        const std::function<std::string(const ExtraLine&)>& pointerText,
                        std::string_view lineEnd = "\r\n");

}  // namespace norv
