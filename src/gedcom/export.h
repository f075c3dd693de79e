#pragma once
// GEDCOM export: a group of the open family file (chosen by kinship with the current
// person) written as a GEDCOM text, the persons as INDI and the relationships as FAM
// records, lines ended by CR LF.
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/hourglass.h"
#include "platform/prompts.h"
#include "search/kinship.h"
#include "storage/session.h"

namespace norv {

// The character set of an export: UTF-8 unless the settings say "GCharset" = "ANSI"
// (Windows-1252, labelled ANSI); "GTranslate" on wins and writes the IBM PC code page.
enum class GedcomExportCharset { Utf8, Ansi, IbmPc };

// The version of GEDCOM an export writes: 5.5.1 in the character set of the settings, or
// 7.0 (always UTF-8).
enum class GedcomVersion { V551, V70 };
GedcomExportCharset ExportCharset(const Options& options);

// The export file name: the name as typed, with ".ged" added unless it ends in ".ged" in
// some letter case ("family" and "family.txt" get it, "Family.GED" stays).
std::string GedcomExportName(std::string_view path);

// What an export wrote of the family file's own records (sources, notes, media ...): those
// that no exported line points to are left out.
struct GedcomExportResult {
  std::size_t FileRecords = 0;
  std::size_t FileRecordsLeftOut = 0;
};
// The line the export's summary gives about them; empty when nothing was left out.
std::string FileRecordsLeftOutText(const GedcomExportResult& result);

// Writes the persons and relationships whose marks are set, as the marks are now: the
// header (dated TodayStoredDate of the session's dates), the submitter from the options
// when it has a name, the INDI and FAM records and the trailer. With the option
// GTranslate the record texts are converted to the IBM PC code page. Changes nothing but
// the scan limits. threads: how many threads write the records of a large export, 1 for
// the calling thread alone, 0 for as many as the machine has to spare; the text is the
// same whatever their number.
GedcomExportResult WriteMarkedGedcom(std::ostream& out, Session& s, unsigned threads = 0,
                                     GedcomVersion version = GedcomVersion::V551);

// SelectByKinship (choice, current), then WriteMarkedGedcom.
GedcomExportResult WriteGedcom(std::ostream& out, Session& s, KinshipChoice choice,
                               PersonNo current, GedcomVersion version = GedcomVersion::V551);

// Writes the export to exactly this path through a temporary file beside it that
// replaces the path only when complete, so a failed export never leaves half a file or
// harms a file already there. Returns false with a message for the user in *error.
bool WriteGedcomFile(const std::string& path, Session& s, KinshipChoice choice, PersonNo current,
                     std::string* error = nullptr, GedcomVersion version = GedcomVersion::V551,
                     GedcomExportResult* result = nullptr);

// The forms File > Export offers, in the order of its save dialog's filters.
enum class ExportFormat { Gedcom551, Gedcom70, Gedzip };
// The form the settings name ("GExportFormat"), 5.5.1 for anything else; and its name.
ExportFormat ExportFormatOf(const Options& options);
const char* ExportFormatName(ExportFormat format);
inline constexpr const char* ExportFilter =
    "GEDCOM 5.5.1 files|*.GED|GEDCOM 7.0 files|*.GED|GEDZIP archives|*.gdz";
// The file of an export in a form: GedcomExportName's rule, with ".gdz" for GEDZIP.
std::string ExportFileName(std::string_view path, ExportFormat format);

enum class ExportStatus {
  NoCurrentPerson,  // nothing was asked or written
  Cancelled,        // the dialog was cancelled or the overwrite refused; marks unchanged
  Written,
  Failed,  // the error has been shown
};

struct ExportResult {
  ExportStatus Status = ExportStatus::NoCurrentPerson;
  std::string File;  // the file written or attempted
  ExportFormat Format = ExportFormat::Gedcom551;  // the form written or attempted
};

// What an export that had to write stand-ins says (count: Session::ExportStandIns).
std::string StandInsMessage(std::size_t count);

// The File > Export command for one of its ten choices: without a current person it
// does nothing; otherwise it asks for the file ("Export", ExportFilter with the form of
// the settings chosen, preset with the open file's name); the filter chosen gives the form
// (a name ending in ".gdz" is GEDZIP whatever the filter), and the name its extension
// (".ged", or ".gdz"). It asks before replacing a file that exists under that name when it
// is not the name the save dialog (which asks itself) was given ("File already exists,
// Overwrite?"), selects, writes, shows a failure as an error, and keeps the form in
// s.options.GExportFormat (the caller saves the setting); afterwards it says how many
// texts the character set of an ANSI or IBM PC export made it write as stand-ins. The
// hourglass, when given, is shown while writing.
ExportResult ExportGedcom(Session& s, platform::Prompts& prompts, KinshipChoice choice,
                          PersonNo current, platform::Hourglass* hourglass = nullptr);

}  // namespace norv
