/*
 * Turns the export settings into a character set, a form and a file name, and carries an export
 * from the save dialog to the finished file. ExportGedcom settles form and name, then hands over
 * to WriteGedcomFile or, for an archive, to WriteGedzipFile. The GEDCOM writers here end in
 * WriteExport, which is given a sink over a stream or a file descriptor. WriteExport goes by the
 * marks in the session's store, so SelectByKinship has to run before it; WriteMarkedGedcom leaves
 * that to its caller.
 */
#include "gedcom/export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "core/text.h"
#include "gedcom/export_lines.h"
#include "gedcom/gedzip.h"
#include "storage/genfile.h"
#include "gedcom/export_records.h"

namespace norv {

namespace {

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The permissions of the file being replaced, else those of a new file.
mode_t ModeFor(const std::string& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 a new file gets 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

using gedcom_export::FileSink;
using gedcom_export::StreamSink;
using gedcom_export::WriteExport;

GedcomExportCharset ExportCharset(const Options& options) {
  if (options.GTranslate) return GedcomExportCharset::IbmPc;
  std::string name = options.GCharset;
  // The cast to unsigned char matters: toupper is undefined for a negative char, which a byte
  // above 127 can be.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name == "ANSI" ? GedcomExportCharset::Ansi : GedcomExportCharset::Utf8;
}

ExportFormat ExportFormatOf(const Options& options) {
  std::string name = options.GExportFormat;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name == "7.0" || name == "7") return ExportFormat::Gedcom70;
  if (name == "GEDZIP") return ExportFormat::Gedzip;
  return ExportFormat::Gedcom551;
}

// These names must read back through ExportFormatOf to the same form; "5.5.1" does so as the
// fallback there.
const char* ExportFormatName(ExportFormat format) {
  switch (format) {
    case ExportFormat::Gedcom70: return "7.0";
    case ExportFormat::Gedzip: return "GEDZIP";
    case ExportFormat::Gedcom551: break;
  }
  return "5.5.1";
}

std::string ExportFileName(std::string_view path, ExportFormat format) {
  if (format != ExportFormat::Gedzip) return GedcomExportName(path);
  // The dialog's preset name of a GEDCOM file, with the archive's filter chosen after.
  const std::string_view slash = path.substr(path.find_last_of('/') + 1);
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name. "family.GED" becomes
  // "family.gdz", while a bare ".ged" is too short to lose its ending and goes to
  // NameWithExtension.
  if (slash.size() > 4 && UpperAscii(path.substr(path.size() - 4)) == ".GED")
    return std::string(path.substr(0, path.size() - 4)) + ".gdz";
  return NameWithExtension(path, ".gdz");
}

std::string GedcomExportName(std::string_view path) { return NameWithExtension(path, ".ged"); }

std::string FileRecordsLeftOutText(const GedcomExportResult& result) {
  if (result.FileRecordsLeftOut == 0) return {};
  return std::to_string(result.FileRecordsLeftOut) +
         " of the family file's own records (sources, notes, media ...) left out: no exported "
         "person or relationship points to them";
}

GedcomExportResult WriteMarkedGedcom(std::ostream& out, Session& s, unsigned threads,
                                     GedcomVersion version) {
  StreamSink sink(out);
  return WriteExport(sink, s, threads, version);
}

GedcomExportResult WriteGedcom(std::ostream& out, Session& s, KinshipChoice choice,
                               PersonNo current, GedcomVersion version) {
  SelectByKinship(s.store, choice, current);
  return WriteMarkedGedcom(out, s, 0, version);
}

bool WriteGedcomFile(const std::string& path, Session& s, KinshipChoice choice, PersonNo current,
                     std::string* error, GedcomVersion version, GedcomExportResult* result) {
  struct stat st;
  const bool existed = ::stat(path.c_str(), &st) == 0;
  // Takes the error code as an argument because later calls, such as unlink, may change errno.
  auto fail = [&](int err) {
    if (error) {
      *error = "Could not export to \"" + path + "\": " + std::strerror(err) + ".";
      if (existed) *error += " The existing file has not been changed.";
    }
    return false;
  };
  if (path.empty()) return fail(ENOENT);
  // Caught here because the rename would fail on a directory only after the whole export had been
  // written.
  if (existed && S_ISDIR(st.st_mode)) return fail(EISDIR);

  const std::string folder = FolderOf(path);
  const std::string name = path.substr(path.find_last_of('/') + 1);
  // The temporary file lies in the target's folder because rename cannot cross file systems.
  // "/home/a.ged" gives "/home/.a.ged.XXXXXX"; for the root the folder is dropped, so that the
  // path does not start with two slashes.
  std::string temp = (folder == "/" ? std::string() : folder) + "/." + name + ".XXXXXX";
  // mkstemp replaces the X's in place, so from here on temp holds the real name that rename and
  // unlink need.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail(errno);
  // mkstemp creates the file readable and writable by its owner alone, and the rename would carry
  // that over to the target.
  int err = ::fchmod(fd, ModeFor(path)) == 0 ? 0 : errno;
  if (err == 0) {
    SelectByKinship(s.store, choice, current);
    FileSink sink(fd);
    const GedcomExportResult written = WriteExport(sink, s, 0, version);
    // Filled in before the last steps, so it can be set even when the function returns false.
    if (result) *result = written;
    err = sink.Error();
  }
  // On disk before it replaces an existing file, so that a crash cannot swap a good file
  // for an empty one. A new file replaces nothing: the export can simply be run again.
  if (err == 0 && existed && ::fsync(fd) != 0) err = errno;
  // Closed whatever happened before. A late write error may show only here, but it does not
  // replace an earlier one.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return fail(err);
  }
  return true;
}

ExportResult ExportGedcom(Session& s, platform::Prompts& prompts, KinshipChoice choice,
                          PersonNo current, platform::Hourglass* hourglass) {
  ExportResult result;
  if (current == 0) return result;
  // From here on an early return means the user backed out.
  result.Status = ExportStatus::Cancelled;

  platform::FileDialog dialog;
  dialog.Title = "Export";
  dialog.Filter = ExportFilter;
  const ExportFormat preset = ExportFormatOf(s.options);
  // The cast works because the enum's order is that of the filters in ExportFilter, counted from
  // 0.
  dialog.FilterIndex = static_cast<int>(preset);
  dialog.DefaultExtension = preset == ExportFormat::Gedzip ? "gdz" : "ged";
  // The family's own name with the export's extension in place of its own.
  if (!s.CurrentFileName.empty())
    dialog.InitialName = ChangeExtension(s.CurrentFileName, preset == ExportFormat::Gedzip ? ".gdz" : ".ged");
  const auto saved = prompts.SaveFileAs(dialog);
  if (!saved || saved->Path.empty()) return result;
  const std::string* chosen = &saved->Path;
  // The bound 2 is Gedzip, the last form; a new form needs it raised, or its filter falls back to
  // 5.5.1.
  result.Format = saved->FilterIndex >= 0 && saved->FilterIndex <= 2
                      ? static_cast<ExportFormat>(saved->FilterIndex)
                      : ExportFormat::Gedcom551;
  // A name that ends in ".gdz" is an archive under any filter.
  if (const auto dot = chosen->find_last_of('.');
      dot != std::string::npos && (chosen->find_last_of('/') == std::string::npos || chosen->find_last_of('/') < dot)) {
    // Reached only when the dot comes after the last slash, so the folder in "/a.gdz/family" does
    // not count as an extension.
    std::string ext = chosen->substr(dot + 1);
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ext == "gdz") result.Format = ExportFormat::Gedzip;
  }

  result.File = ExportFileName(*chosen, result.Format);
  // The save dialog has asked about the name it was given; a file that the extension
  // rule names instead has not been asked about yet.
  struct stat st;
  if (result.File != *chosen && ::stat(result.File.c_str(), &st) == 0 &&
      prompts.Message("File already exists, Overwrite?", "Warning", platform::Buttons::YesNo,
                      platform::Icon::Warning) != platform::Answer::Yes)
    return result;

  std::string error;
  bool written;
  // Stays at zero for an archive, as WriteGedzipFile is not given it, so the message about records
  // left out is then skipped.
  GedcomExportResult records;
  {
    platform::NoHourglass none;
    platform::HourglassScope busy(hourglass ? *hourglass : none);
    written = result.Format == ExportFormat::Gedzip
                  ? WriteGedzipFile(result.File, s, choice, current, &error)
                  : WriteGedcomFile(result.File, s, choice, current, &error,
                                    result.Format == ExportFormat::Gedcom70 ? GedcomVersion::V70
                                                                            : GedcomVersion::V551,
                                    &records);
  }
  if (!written) {
    prompts.Message(error, "Error", platform::Buttons::Ok, platform::Icon::Error);
    result.Status = ExportStatus::Failed;
    return result;
  }
  // Only a partial export leaves records out, and the user is told which part.
  if (const std::string left = FileRecordsLeftOutText(records); !left.empty())
    prompts.Message("Export Complete\r\n" + left, "GEDCOM Export", platform::Buttons::Ok,
                    platform::Icon::Information);
  result.Status = ExportStatus::Written;
  // Set only after a successful write, so a cancelled or failed export leaves the preset for the
  // next dialog as it was.
  s.options.GExportFormat = ExportFormatName(result.Format);
  if (s.ExportStandIns > 0)
    prompts.Message(StandInsMessage(s.ExportStandIns), "Message", platform::Buttons::Ok,
                    platform::Icon::Information);
  return result;
}

std::string StandInsMessage(std::size_t count) {
  return std::to_string(count) +
         (count == 1 ? " text holds characters" : " texts hold characters") +
         " that the export's character set cannot: they were written in Latin letters. A "
         "UTF-8 export keeps every character.";
}

}  // namespace norv
