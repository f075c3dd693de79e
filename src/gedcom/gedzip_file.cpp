// GEDZIP files of a family: the export as an archive with its media, the import of an
// archive with its media copied beside the family file.

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "gedcom/export.h"
#include "gedcom/gedzip.h"

namespace norv {

namespace {

namespace fs = std::filesystem;

// A FILE value that names a local file: no scheme (a file: URL names one too), no query.
bool LocalPath(std::string_view value, std::string& path) {
  if (value.rfind("file://", 0) == 0) {
    // file:///abs/path or file://localhost/abs/path
    std::string_view rest = value.substr(7);
    if (rest.rfind("localhost", 0) == 0) rest.remove_prefix(9);
    if (rest.empty() || rest[0] != '/') return false;
    path = std::string(rest);
    return true;
  }
  const std::size_t colon = value.find(':');
  const std::size_t slash = value.find('/');
  // "http:", "https:", "ftp:" ...: a scheme comes before any slash.
  if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash) && colon > 1)
    return false;
  if (value.empty()) return false;
  path = std::string(value);
  return true;
}

// Percent-escapes in a file path ("%20") as the bytes they stand for.
std::string Unescape(std::string_view text) {
  std::string out;
  auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must be there and be hexadecimal, else the percent sign is kept as text. "a%20b"
    // gives 2 * 16 + 0 = 32, a blank, and the two digits are skipped; "50%" stays as it is.
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Every FILE line of every extra line, depth first.
template <class Visit>
void ForEachFileLine(std::vector<ExtraLine>& lines, Visit visit) {
  // The lines are passed by reference, so visit may change a value in place. It must not add or
  // remove lines of the vector being walked.
  for (ExtraLine& l : lines) {
    if (l.Tag == "FILE") visit(l);
    ForEachFileLine(l.Sub, visit);
  }
}

// Walks the stored extras through the Edit calls, so that visit can change them. An original field
// holds a single line and not a list, so that line is tested here before its sub-lines are walked.
template <class Visit>
void ForEachFileLine(ExtrasStore& extras, Visit visit) {
  for (PersonNo p : extras.PersonsWithExtras()) {
    RecordExtras& e = extras.EditPerson(p);
    ForEachFileLine(e.Facts, visit);
    for (FieldOriginal& o : e.Originals) {
      if (o.Line.Tag == "FILE") visit(o.Line);
      ForEachFileLine(o.Line.Sub, visit);
    }
  }
  for (RelNo r : extras.RelationshipsWithExtras()) {
    RecordExtras& e = extras.EditRelationship(r);
    ForEachFileLine(e.Facts, visit);
  }
  ForEachFileLine(extras.EditFileRecords(), visit);
}

}  // namespace

// Looks at the last four characters only. The cast to unsigned char is needed because tolower is
// undefined for negative values other than EOF.
bool IsGedzipName(std::string_view name) {
  if (name.size() < 4) return false;
  std::string ext(name.substr(name.size() - 4));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".gdz";
}

// The last extension is replaced, or added when there is none: "smith.GEN" gives "smith.media" in
// the same folder.
fs::path MediaFolderFor(const fs::path& familyFile) {
  fs::path folder = familyFile;
  folder.replace_extension(".media");
  return folder;
}

// Produces the whole GEDCOM text first, then copies it line by line into a second text in which
// the FILE lines name archive entries. WriteGedzip receives that text together with the list of
// files gathered on the way, so the two agree. SelectByKinship must run first, as it marks the
// persons to be written.
bool WriteGedzipFile(const std::string& path, Session& s, KinshipChoice choice, PersonNo current,
                     std::string* error) {
  std::ostringstream text;
  SelectByKinship(s.store, choice, current);
  WriteMarkedGedcom(text, s, 0, GedcomVersion::V70);
  // Made absolute before the parent is taken: a bare "smith.GEN" would otherwise have an empty
  // parent.
  const fs::path base = s.CurrentFileName.empty() ? fs::current_path()
                                                  : fs::absolute(s.CurrentFileName).parent_path();
  // The FILE lines, each with the file it names and its name in the archive.
  std::string gedcom = text.str();
  std::vector<GedzipMedia> media;
  std::map<std::string, std::string> nameOf;  // file on disk -> name in the archive
  // The name of the GEDCOM entry is taken from the start, so a media file called gedcom.ged gets
  // another name.
  std::set<std::string> taken = {GedzipGedcomName};
  std::string out;
  out.reserve(gedcom.size());
  std::size_t start = 0;
  while (start < gedcom.size()) {
    std::size_t end = gedcom.find('\n', start);
    end = end == std::string::npos ? gedcom.size() : end + 1;
    std::string_view line(gedcom.data() + start, end - start);
    std::string_view body = line;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.remove_suffix(1);
    // In "1 FILE a.jpg" the blank is at 1, the five characters from 2 are "FILE " and the value
    // starts at 1 + 6 = 7.
    const std::size_t sp = body.find(' ');
    std::string local;
    if (sp != std::string_view::npos && body.substr(sp + 1, 5) == "FILE " &&
        LocalPath(body.substr(sp + 6), local)) {
      const std::string value(body.substr(sp + 6));
      const std::string unescaped = Unescape(local);
      fs::path file = fs::path(unescaped).is_absolute() ? fs::path(unescaped) : base / unescaped;
      std::error_code ec;
      if (fs::is_regular_file(file, ec)) {
        // One spelling for each file, with links and ".." resolved, so that several FILE lines
        // naming it by different paths share one archive entry.
        file = fs::weakly_canonical(file, ec);
        std::string name;
        if (auto it = nameOf.find(file.string()); it != nameOf.end()) {
          name = it->second;
        } else {
          // With /a/photo.jpg and /b/photo.jpg, the first becomes "media/photo.jpg"; the second
          // finds that name taken and becomes "media/photo-2.jpg". A plain relative path is kept
          // as its own name.
          name = IsSafeArchivePath(unescaped) && value.rfind("file:", 0) != 0 ? unescaped
                                                                               : "media/" + file.filename().string();
          // Two files of one name from different folders.
          for (int k = 2; taken.count(name); ++k)
            name = "media/" + file.stem().string() + "-" + std::to_string(k) + file.extension().string();
          taken.insert(name);
          nameOf.emplace(file.string(), name);
          media.push_back({file, name});
        }
        // Level, tag and blank are kept, the value is replaced, and the line end comes from the
        // original line, so CR LF or LF stays as written.
        out.append(body.substr(0, sp + 6)).append(name).append(line.substr(body.size()));
        start = end;
        continue;
      }
    }
    out.append(line);
    // A line that is no FILE line, or whose file is not on disk, goes out unchanged and adds
    // nothing to the archive.
    start = end;
  }
  return WriteGedzip(path, out, media, error);
}

GedzipFileImport ReadGedzipFile(const fs::path& archive, const fs::path& mediaFolder, CoreState& s,
                                const fs::path& primaryLog, const fs::path& fallbackLog) {
  GedzipFileImport result;
  GedzipContents contents = ReadGedzip(archive, mediaFolder);
  // Nothing has been merged into s yet at this point, so a failed archive leaves the family as it
  // was.
  if (!contents.Opened) {
    result.Error = contents.Error;
    return result;
  }
  std::istringstream in(std::move(contents.Gedcom));
  result.Import = ReadGedcomStream(in, s, primaryLog, fallbackLog);
  result.Media = std::move(contents.Media);
  result.Refused = std::move(contents.Refused);
  // The FILE lines name the copies, as seen from the family file's folder.
  const std::set<std::string> copied(result.Media.begin(), result.Media.end());
  // Only the folder's own name, since the path is relative to its parent. With a folder X.media,
  // the value "photos/a%20b.jpg" matches the copied "photos/a b.jpg" and becomes "X.media/photos/a
  // b.jpg".
  const std::string prefix = mediaFolder.filename().string() + "/";
  ForEachFileLine(s.extras, [&](ExtraLine& l) {
    if (copied.count(l.Value) || copied.count(Unescape(l.Value))) l.Value = prefix + Unescape(l.Value);
  });
  // ReadGedcomStream has closed its log by now, so it is opened again for appending; truncating
  // would lose the import's own messages. Without a log the refusals are still counted as errors.
  if (!result.Refused.empty() && result.Import.LogPlace != ImportLogPlace::None) {
    std::ofstream log(result.Import.LogPath, std::ios::binary | std::ios::app);
    for (const std::string& r : result.Refused) {
      log << "GEDZIP entry " << r << "\n";
      ++result.Import.Counts.Errors;
    }
  } else {
    result.Import.Counts.Errors += static_cast<std::uint32_t>(result.Refused.size());
  }
  return result;
}

}  // namespace norv
