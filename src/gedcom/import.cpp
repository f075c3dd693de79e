/*
 * Runs an import from the user's command down to the merged records. The command settles which
 * file to read, then sends an archive through ReadGedzipFile and another file through
 * ReadGedcomFile. Both lead to ReadGedcomStream, which picks a place for the log and calls
 * ReadGedcom. There one ImportState is handed from stage to stage, and pointers are resolved only
 * after the whole input is read, since they may name records further down. The counts and the
 * place of the log travel back up and become the summary shown to the user.
 */
#include "gedcom/import.h"

#include <fstream>
#include <istream>
#include <system_error>

#include "core/codepage.h"
#include "core/dates.h"
#include "core/text.h"
#include "core/unicode.h"
#include "gedcom/gedzip.h"
#include "gedcom/import_state.h"
#include "platform/paths.h"
#include "storage/genfile.h"

namespace norv {

namespace fs = std::filesystem;

// The stages in order: every line read and its records stored; the pointers to note and
// source records resolved; the records linked; the pointers in the extras resolved; the
// log written.
GedcomImportCounts ReadGedcom(std::istream& in, CoreState& s, std::ostream& log,
                              std::ostream* trace) {
  using namespace gedcom_import;
  // The numbers and the count taken next mark where this import begins: the store may already hold
  // a family, and new records come after its last ones. They must be taken before ReadRecords adds
  // anything.
  ImportState st(s, log, trace);
  st.firstPerson = s.store.LastPersonNo + 1u;
  st.firstRelationship = s.store.LastRelNo + 1u;
  st.firstFileRecord = s.extras.FileRecords().size();
  ReadRecords(st, in);
  ResolvePointers(st);
  LinkRecords(st);
  ResolveExtraPointers(st);
  // The block counts are traced before the two Release calls below, while the cross-reference
  // tables still hold their blocks.
  if (st.trace) {
    Trace(st,
          "released " +
              std::to_string(st.personXrefs.ReferenceBlocks() + st.familyXrefs.ReferenceBlocks()) +
              " * " + std::to_string(XrefRefsPerBlock * 4));
    Trace(st, "release " +
                  std::to_string(st.personXrefs.StorageBlocks() + st.familyXrefs.StorageBlocks()) +
                  " * " + std::to_string(XrefBlockSize));
  }
  st.personXrefs.Release();
  st.familyXrefs.Release();
  Timing(st, "end release memory");
  // Children are put in order only after LinkRecords has attached them to their families.
  SortAllChildren(st.core.store);
  Timing(st, "end child reorder");
  Trace(st, std::to_string(st.counts.Errors) + " Errors");
  // Comes last, when the earlier stages have added their errors.
  WriteLog(st);
  return st.counts;
}

GedcomFileImport ReadGedcomFile(const fs::path& gedcom, CoreState& s, const fs::path& primaryLog,
                                const fs::path& fallbackLog, std::ostream* trace) {
  // Binary, so that the bytes and line ends reach the reader unchanged on every platform.
  std::ifstream in(gedcom, std::ios::binary);
  // The empty result tells the caller that the file could not be opened; neither the store nor a
  // log has been touched.
  if (!in) return {};
  return ReadGedcomStream(in, s, primaryLog, fallbackLog, trace);
}

// Tries the primary log, then the fallback, and imports even when neither can be opened. A log
// left by an earlier import at the chosen path is overwritten.
GedcomFileImport ReadGedcomStream(std::istream& in, CoreState& s, const fs::path& primaryLog,
                                  const fs::path& fallbackLog, std::ostream* trace) {
  GedcomFileImport result;
  result.Opened = true;
  std::ofstream log;
  auto open = [&log](const fs::path& path, bool makeFolder) {
    // An empty path means that this place is not wanted, and the next one is tried.
    if (path.empty()) return false;
    std::error_code ec;
    // A failure here is not reported by itself: the open below then fails too and gives the
    // answer.
    if (makeFolder && path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    log.open(path, std::ios::binary | std::ios::trunc);
    return log.is_open();
  };
  if (open(primaryLog, true)) {
    result.LogPlace = ImportLogPlace::Primary;
    result.LogPath = primaryLog;
  } else if (open(fallbackLog, true)) {
    result.LogPlace = ImportLogPlace::Fallback;
    result.LogPath = fallbackLog;
  }
  // A stream without a buffer drops what is written to it, so ReadGedcom needs no special case for
  // a missing log.
  std::ostream none(nullptr);
  result.Counts = ReadGedcom(in, s, log.is_open() ? static_cast<std::ostream&>(log) : none, trace);
  if (log.is_open()) {
    // Closing writes out what is still buffered, so only afterwards does the stream's state tell
    // whether the whole log reached the disk.
    log.close();
    if (!log) result.LogPlace = ImportLogPlace::None;  // the disk filled up, say
  }
  return result;
}

// Four counts, one on each line, then a note on the log if there were errors, then the limits if
// they were reached. Lines end in CR LF.
std::string ImportSummaryText(const GedcomFileImport& r) {
  const GedcomImportCounts& c = r.Counts;
  std::string text = "Import Complete\r\n" + CountText(c.LinesRead, "record read", "records read") +
                     "\r\n" + CountText(c.People, "Person imported", "People imported") + "\r\n" +
                     CountText(c.Families, "Family imported", "Families imported") + "\r\n" +
                     CountText(c.Errors, "Error", "Errors");
  if (c.Errors != 0) {
    switch (r.LogPlace) {
      case ImportLogPlace::Primary:
      case ImportLogPlace::Fallback: {
        // The full path: the log may be in the program's folder or the user's data folder.
        std::error_code ec;
        // If the path cannot be made absolute, it is shown as it was given.
        const fs::path full = fs::absolute(r.LogPath, ec);
        text += " - see " + FromWindows1252OrUtf8((ec ? r.LogPath : full).string()) + " file";
        break;
      }
      case ImportLogPlace::None: text += " - the error log could not be written"; break;
    }
  }
  // At the limit of the family file: how many were left out, and why.
  if (c.PeopleOverLimit != 0)
    text += "\r\n" + std::to_string(c.PeopleOverLimit) +
            " People not imported: the family file holds at most " + std::to_string(MaxPersonNo);
  if (c.FamiliesOverLimit != 0)
    text += "\r\n" + std::to_string(c.FamiliesOverLimit) +
            " Families not imported: the family file holds at most " + std::to_string(MaxRelNo);
  return text;
}

// Always the user's own folders: an installed data folder that root could write would
// keep a stray log that the package manager then leaves behind.
fs::path PrimaryImportLog() { return platform::UserDataFolder() / ImportLogName; }
fs::path FallbackImportLog() { return platform::SettingsFolder() / ImportLogName; }

// Finds the file for a name typed without its extension or with the wrong one. With only
// "smith.ged" on disk, "smith" is no file, "smith.GED" does not exist and "smith.ged" is returned.
// When nothing is found the .GED name comes back, and the failure to open it is reported under
// that name.
std::string ImportFileName(const std::string& chosen) {
  std::error_code ec;
  if (fs::is_regular_file(chosen, ec)) return chosen;
  std::string upper = ChangeExtension(chosen, ".GED");
  if (!fs::exists(upper, ec)) {
    std::string lower = ChangeExtension(chosen, ".ged");
    if (fs::exists(lower, ec)) return lower;
  }
  return upper;
}

// True only when an import has run. Declining the merge, a no from CheckFileChanged, a cancelled
// dialog and an unreadable file all give false. The questions come before the file is chosen, so a
// refusal there changes nothing in the session.
bool ImportGedcomCommand(Session& s, platform::Prompts& prompts, platform::Hourglass& hourglass,
                         const ImportCommandOptions& options) {
  using platform::Answer;
  using platform::Buttons;
  using platform::Icon;
  if (s.store.PersonCount > 0 &&
      prompts.Message("Import will merge input with loaded file, Continue?", "", Buttons::YesNo,
                      Icon::Question) != Answer::Yes)
    return false;
  if (options.CheckFileChanged && !options.CheckFileChanged()) return false;
  platform::FileDialog dialog;
  dialog.Title = "Import";
  dialog.Filter = "GEDCOM files|*.GED|GEDZIP archives|*.gdz";
  dialog.InitialName = s.LastGedcomFile;
  dialog.DefaultExtension = "GED";
  // A file given in the options takes the place of the dialog, though the merge question above is
  // still asked.
  std::optional<std::string> chosen =
      options.File.empty() ? prompts.OpenFile(dialog) : std::optional<std::string>(options.File);
  if (!chosen) return false;
  // The extension may change here, so the test for an archive below must use this name and not the
  // chosen one.
  const std::string file = ImportFileName(*chosen);
  s.LastGedcomFile = file;
  s.DataChanged = true;
  if (IsGedzipName(file)) {
    // The media go beside the family file (beside the archive while the family has no
    // file yet), and the FILE lines kept name them there.
    const fs::path media = MediaFolderFor(s.CurrentFileName.empty() ? file : s.CurrentFileName);
    GedzipFileImport zip;
    {
      // The inner block ends the hourglass before a message is shown, so the user does not answer
      // a box under a busy pointer. The plain import below does the same.
      platform::HourglassScope busy(hourglass);
      zip = ReadGedzipFile(file, media, s, options.PrimaryLog, options.FallbackLog);
    }
    // The archive could not be read, or its media folder could not be made; the error text already
    // names the path.
    if (!zip.Import.Opened) {
      prompts.Message(zip.Error, "Error", Buttons::Ok, Icon::Error);
      return false;
    }
    // The media lines are added to the common summary only when there is something to tell.
    // Refused entries are also part of its error count.
    std::string text = ImportSummaryText(zip.Import);
    if (!zip.Media.empty())
      text += "\r\n" + std::to_string(zip.Media.size()) + " media files copied to " +
              FromWindows1252OrUtf8(fs::absolute(media).string());
    if (!zip.Refused.empty())
      text += "\r\n" + std::to_string(zip.Refused.size()) + " archive entries not copied (see the log)";
    prompts.Message(text, "GEDCOM Import", Buttons::Ok, Icon::Information);
    return true;
  }
  GedcomFileImport result;
  {
    platform::HourglassScope busy(hourglass);
    result = ReadGedcomFile(file, s, options.PrimaryLog, options.FallbackLog, options.Trace);
  }
  if (!result.Opened) {
    prompts.Message("Cannot open file " + file, "Error", Buttons::Ok, Icon::Error);
    return false;
  }
  prompts.Message(ImportSummaryText(result), "GEDCOM Import", Buttons::Ok, Icon::Information);
  return true;
}

}  // namespace norv
