#pragma once
// GEDZIP archives (".gdz"): a GEDCOM 7.0 file named gedcom.ged at the root of a zip
// archive, with the local media files its FILE lines name under the same relative paths.
// Read and written with libzip.
//
// An archive comes from outside: its entry names are never trusted as paths. Reading
// writes an entry only below the media folder given, by a relative name of plain
// components (no "..", no absolute path, no backslash, no empty or "." component), never
// through or as a symbolic link; anything else is refused and reported.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/state.h"
#include "gedcom/import.h"
#include "search/kinship.h"
#include "storage/session.h"

namespace norv {

inline constexpr const char* GedzipGedcomName = "gedcom.ged";

// Whether an entry name (or a FILE path of a GEDCOM file) is a relative path of plain
// components that may be written below a folder.
bool IsSafeArchivePath(std::string_view name);

struct GedzipContents {
  bool Opened = false;
  std::string Error;                 // why the archive could not be read
  std::string Gedcom;                // the bytes of gedcom.ged
  std::vector<std::string> Media;    // the entries written below the media folder
  std::vector<std::string> Refused;  // entries not written, each with the reason
};

// Reads gedcom.ged into memory and writes every other file entry below mediaFolder
// (created when there is any). An empty mediaFolder reads gedcom.ged alone. Opened is
// false, with Error, when the file is no zip archive or holds no gedcom.ged.
GedzipContents ReadGedzip(const std::filesystem::path& archive,
                          const std::filesystem::path& mediaFolder);

struct GedzipMedia {
  std::filesystem::path File;  // the file on disk
  std::string Name;            // its name in the archive, as the FILE lines give it
};

// Writes the archive to exactly this path, through a temporary file beside it that
// replaces the path only when complete: gedcom.ged (compressed) and each media file
// (stored, as media files are mostly compressed already). False with a message for the
// user in *error; a file already at the path is then left as it was.
bool WriteGedzip(const std::filesystem::path& archive, std::string_view gedcom,
                 const std::vector<GedzipMedia>& media, std::string* error);

// ---------------------------------------------------------------------------------
// GEDZIP files of a family

// Whether a file name is a GEDZIP archive's (".gdz", in any case).
bool IsGedzipName(std::string_view name);

// The media folder of a family file: "X.media" beside X.GEN.
std::filesystem::path MediaFolderFor(const std::filesystem::path& familyFile);

// The export as a GEDZIP archive: the 7.0 text of the selection as gedcom.ged, and every
// local file that a FILE line names and that exists (a relative path is taken from the
// folder of the open family file, else from the current folder). A file whose path is no
// plain relative one goes into the archive as "media/" and its name, and its FILE line
// says so; web addresses stay as they are. False with a message in *error.
bool WriteGedzipFile(const std::string& path, Session& s, KinshipChoice choice, PersonNo current,
                     std::string* error = nullptr);

struct GedzipFileImport {
  GedcomFileImport Import;  // Opened false: the archive could not be read (Error says why)
  std::string Error;
  std::vector<std::string> Media;    // as ReadGedzip gives them
  std::vector<std::string> Refused;
};

// Imports an archive's gedcom.ged as ReadGedcomFile does a file, after copying its media
// into mediaFolder; every FILE line kept in the extras that names a copied file then names
// it in that folder, relative to the folder of the family file (mediaFolder's parent).
// The refused entries are logged too.
GedzipFileImport ReadGedzipFile(const std::filesystem::path& archive,
                                const std::filesystem::path& mediaFolder, CoreState& s,
                                const std::filesystem::path& primaryLog,
                                const std::filesystem::path& fallbackLog);

}  // namespace norv
