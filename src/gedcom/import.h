#pragma once
// GEDCOM import: reads a GEDCOM file and merges its individuals and families into the
// store as new persons and relationships. Problems go to an error log, one line each;
// the caller shows one summary at the end.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/state.h"
#include "platform/hourglass.h"
#include "platform/prompts.h"
#include "storage/session.h"

namespace norv {

inline constexpr std::size_t MaxGedcomLine = 253;
// Cross-references are matched whole: files of many programs give longer ones than 5.5.1's
// 20 characters, and two that share their first 20 are different records. Only a text
// beyond what the import's tables hold (a length byte) is cut, and logged.
inline constexpr std::size_t MaxPointerText = 255;
inline constexpr const char* ImportLogName = "generr.txt";

struct GedcomImportCounts {
  std::uint32_t LinesRead = 0;
  std::uint32_t People = 0;    // INDI records stored
  std::uint32_t Families = 0;  // FAM records stored
  // Records not stored because the family file held as many as it can.
  std::uint32_t PeopleOverLimit = 0;
  std::uint32_t FamiliesOverLimit = 0;
  std::uint32_t Errors = 0;    // messages written to the log
};

// Both passes over the stream: stores every INDI and FAM record, then links children,
// husbands and wives through their cross-references and sorts all children by birth.
// Uses s.person and s.rel as working copies, s.options ("GTranslate", "ShowLDSDetails",
// "DEBUG") and s.dates (English month words while it runs, the display ones after).
// With "DEBUG" = "1" progress and timing lines go to trace when given.
GedcomImportCounts ReadGedcom(std::istream& in, CoreState& s, std::ostream& log,
                              std::ostream* trace = nullptr);

// Where the error log was written.
enum class ImportLogPlace { Primary, Fallback, None };

struct GedcomFileImport {
  bool Opened = false;  // false: the GEDCOM file could not be opened, nothing was read
  GedcomImportCounts Counts;
  ImportLogPlace LogPlace = ImportLogPlace::None;
  std::filesystem::path LogPath;  // the log written, empty when none could be created
};

// File form: creates the log as primaryLog, or as fallbackLog when that cannot be written
// (creating the folder of either); when neither can, the import runs without a log.
GedcomFileImport ReadGedcomFile(const std::filesystem::path& gedcom, CoreState& s,
                                const std::filesystem::path& primaryLog,
                                const std::filesystem::path& fallbackLog,
                                std::ostream* trace = nullptr);

// The same for a text already in memory (the gedcom.ged of a GEDZIP archive).
GedcomFileImport ReadGedcomStream(std::istream& in, CoreState& s,
                                  const std::filesystem::path& primaryLog,
                                  const std::filesystem::path& fallbackLog,
                                  std::ostream* trace = nullptr);

// The summary message: "Import Complete", the counts and where to look for the errors.
std::string ImportSummaryText(const GedcomFileImport& result);

// The default places of the log: the user's data folder, else (it cannot be written)
// the user's settings folder; never the program's installed data folder.
std::filesystem::path PrimaryImportLog();
std::filesystem::path FallbackImportLog();

// The file to read for a name chosen in the open dialog: the name itself when that file
// exists, else the name with its extension replaced by ".GED" (or ".ged" when only that
// exists).
std::string ImportFileName(const std::string& chosen);

struct ImportCommandOptions {
  // The main window's check for unsaved changes; false when the user cancelled.
  std::function<bool()> CheckFileChanged;
  std::filesystem::path PrimaryLog = PrimaryImportLog();
  std::filesystem::path FallbackLog = FallbackImportLog();
  std::ostream* Trace = nullptr;
  // The file to import without the open dialog (one given on the command line); empty:
  // the dialog asks.
  std::string File;
};

// File > Import without the redraw: asks before merging into a non-empty file, checks for
// unsaved changes, shows the open dialog, imports and shows the summary. Returns true
// when a file was read; the caller then redraws the family view (DisplayFirst (1, 0)).
bool ImportGedcomCommand(Session& s, platform::Prompts& prompts, platform::Hourglass& hourglass,
                         const ImportCommandOptions& options);

}  // namespace norv
