#include "gedcom/export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/records.h"

namespace norv {

namespace {

constexpr std::size_t NoteWidth = 72;

constexpr std::array<const char*, 13> EnglishMonths = {
    "", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// GEDCOM lines, gathered and handed to the stream in large pieces.
class LineBuffer {
 public:
  explicit LineBuffer(std::ostream& out) : out_(out) { buf_.reserve(Chunk + 4096); }
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  // One line made of the parts. A line break inside a value would end the line early and
  // let the rest of the text pass for GEDCOM lines of its own, so it becomes a blank.
  template <class... Parts>
  void Put(const Parts&... parts) {
    const std::size_t start = buf_.size();
    (buf_.append(std::string_view(parts)), ...);
    std::replace_if(buf_.begin() + static_cast<std::ptrdiff_t>(start), buf_.end(), IsBreak, ' ');
    buf_ += "\r\n";
    if (buf_.size() >= Chunk) Flush();
  }
  void Flush() {
    out_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
    buf_.clear();
  }

 private:
  static constexpr std::size_t Chunk = 1 << 16;
  std::ostream& out_;
  std::string buf_;
};

// The length of the line break at text[pos]: CR LF, a lone CR or a lone LF.
std::size_t BreakLength(std::string_view text, std::size_t pos) {
  return text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

// Notes as "1 NOTE " and "2 CONT " lines of at most 72 characters each: a line of the
// notes is cut after its last blank within the first 72 characters, or at 72 when it
// has no blank there; a wrapped piece keeps its trailing blank.
void WriteNoteLines(LineBuffer& out, std::string_view notes) {
  const std::size_t length = notes.size();
  bool first = true;
  std::size_t start = 0;
  while (start < length) {
    std::size_t i = 0;
    std::size_t lastBlank = 0;  // 0: none usable (a blank at index 0 does not count)
    std::size_t pos = start;
    while (i < NoteWidth && pos < length && !IsBreak(notes[pos])) {
      if (notes[pos] == ' ') lastBlank = i;
      ++i;
      ++pos;
    }
    std::size_t piece = i;
    std::size_t next = start + i;
    if (pos < length && IsBreak(notes[pos])) {
      next = pos + BreakLength(notes, pos);
    } else if (lastBlank >= 1 && pos < length) {
      piece = lastBlank + 1;
      next = start + piece;
    }
    out.Put(first ? "1 NOTE " : "2 CONT ", notes.substr(start, piece));
    first = false;
    start = next;
  }
}

// The lines of the address as the editor's address box holds them: one per line break;
// a break at the very end opens no further line.
std::vector<std::string> AddressLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t pos = start;
    while (pos < text.size() && !IsBreak(text[pos])) ++pos;
    lines.emplace_back(text.substr(start, pos - start));
    if (pos >= text.size()) break;
    start = pos + BreakLength(text, pos);
    if (start >= text.size()) break;
  }
  return lines;
}

// Today as "dd Mmm yyyy", for the header.
std::string HeaderDate(const DateContext& dates) {
  const DateParts today = StoredDateToParts(TodayStoredDate(dates));
  const char* month = today.Month >= 1 && today.Month <= 12 ? EnglishMonths[today.Month] : "???";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d %s %04d", today.Day, month, today.Year);
  return buf;
}

// Field numbers of an event's sub-lines; 0 where the event has no such line.
struct EventFields {
  int Date = 0;
  int Place = 0;
  int Cause = 0;
  int Source = 0;
};

class GedcomWriter {
 public:
  GedcomWriter(std::ostream& out, Session& s) : out_(out), s_(s), dates_(s.dates) {
    // Dates carry the English month names whatever the language file says: other
    // programs, and our own import, read only those.
    for (std::size_t m = 1; m <= 12; ++m) dates_.DisplayMonthNames[m] = EnglishMonths[m];
  }

  void Write() {
    WriteHeader();
    WriteSubmitter();
    s_.store.UpdateScanLimits();
    for (unsigned n = 1; n <= s_.store.PersonScanLimit; ++n) {
      const auto p = static_cast<PersonNo>(n);
      if (s_.store.PersonAt(p) && PersonMark(s_.store, p) != BlankMark) WritePerson(p);
    }
    for (unsigned n = 1; n <= s_.store.RelScanLimit; ++n) {
      const auto r = static_cast<RelNo>(n);
      if (FamilyWritten(r)) WriteRelationship(r);
    }
    out_.Put("0 TRLR");
    out_.Flush();
  }

 private:
  template <class... Parts>
  void Line(const Parts&... parts) {
    out_.Put(parts...);
  }
  void LineIf(std::string_view tag, std::string_view value) {
    if (!value.empty()) Line(tag, value);
  }

  // A relationship gets a FAM record when it is marked and links somebody; only such
  // records are pointed at, so the file never refers to a record it lacks.
  bool FamilyWritten(RelNo r) const {
    const RecordStore& st = s_.store;
    return r != 0 && st.RelationshipAt(r) && RelationshipMark(st, r) != BlankMark &&
           (HusbandOf(st, r) != 0 || WifeOf(st, r) != 0 || FirstChildOf(st, r) != 0);
  }
  bool PersonWritten(PersonNo p) const {
    return p != 0 && s_.store.PersonAt(p) && PersonMark(s_.store, p) != BlankMark;
  }

  void WriteHeader() {
    Line("0 HEAD");
    Line("1 SOUR NORV");
    Line(s_.options.GTranslate ? "1 CHAR IBMPC" : "1 CHAR ASCII");
    Line("1 DATE ", HeaderDate(s_.dates));
  }

  void WriteSubmitter() {
    const Options& o = s_.options;
    if (o.SUBM.empty()) return;
    Line("0 @S0@ SUBM");
    Line("1 NAME ", o.SUBM);
    Line("1 ADDR ", o.GEDAdd1);
    Line("2 CONT ", o.GEDAdd2);
    Line("2 CONT ", o.GEDAdd3);
    Line("2 CONT ", o.GEDEmail);
    Line("1 PHON ", o.GEDPhone);
  }

  // The event line and its sub-lines, when one of its date, place and cause is given or
  // the caller has another reason (open); a source alone opens nothing.
  template <class Buffer>
  void WriteEvent(const Buffer& b, std::string_view head, EventFields f, bool open = false) {
    auto field = [&](int i) -> const std::string& { return i ? b.Field(i) : empty_; };
    if (!open && field(f.Date).empty() && field(f.Place).empty() && field(f.Cause).empty()) return;
    Line(head);
    if (!field(f.Date).empty()) Line("2 DATE ", FormatDate(dates_, field(f.Date)));
    LineIf("2 PLAC ", field(f.Place));
    LineIf("2 CAUS ", field(f.Cause));
    LineIf("2 SOUR ", field(f.Source));
  }

  void WritePerson(PersonNo n) {
    const RecordStore& st = s_.store;
    PersonBuffer& b = person_;
    LoadPersonOem(st, b, n, s_.options.GTranslate);
    Line("0 @I", std::to_string(n), "@ INDI");
    Line("1 NAME ", b.Field(pfFirstName), " /", b.Field(pfLastName), "/");
    LineIf("1 TITL ", b.Field(pfTitle));
    Line("1 SEX ", b.Field(pfSex));
    LineIf("1 REFN ", b.Field(pfREFN));
    for (RelNo r : RelationshipsOf(st, n))
      if (FamilyWritten(r)) Line("1 FAMS @F", std::to_string(r), "@");
    if (RelNo p = ParentsRelOf(st, n); FamilyWritten(p))
      Line("1 FAMC @F", std::to_string(p), "@");

    WriteEvent(b, "1 BIRT", {pfDateOfBirth, pfPlaceOfBirth, 0, pfSourceOfBirth});
    WriteEvent(b, "1 DEAT", {pfDateOfDeath, pfPlaceOfDeath, pfCauseOfDeath, pfSourceOfDeath});
    WriteEvent(b, "1 CHR", {pfDateOfChristening, pfPlaceOfChristening, 0, pfSourceOfChristening});
    WriteEvent(b, "1 BURI", {pfDateOfBurial, pfPlaceOfBurial, 0, pfSourceOfBurial});
    LineIf("1 RELI ", b.Field(pfReligion));
    LineIf("1 OCCU ", b.Field(pfOccupation));
    if (!b.Field(pfPlaceOfAddress).empty()) {
      const auto lines = AddressLines(b.Field(pfPlaceOfAddress));
      Line("1 ADDR ", lines.front());
      for (std::size_t i = 1; i < lines.size(); ++i) Line("2 CONT ", lines[i]);
    }
    LineIf("1 PHON ", b.Field(pfPhone));
    LineIf("1 AFN ", b.Field(pfAFN));
    WriteEvent(b, "1 BAPL", {pfDateOfLdsBaptism, pfPlaceOfLdsBaptism, 0, pfSourceOfLdsBaptism});
    WriteEvent(b, "1 ENDL", {pfDateOfEndowment, pfPlaceOfEndowment, 0, pfSourceOfEndowment});
    WriteEvent(b, "1 SLGC", {pfDateSealToParents, pfPlaceSealToParents, 0, pfSourceSealToParents});
    WriteNoteLines(out_, b.Notes);
  }

  void WriteRelationship(RelNo r) {
    RelationshipBuffer& b = rel_;
    LoadRelationshipOem(s_.store, b, r, s_.options.GTranslate);
    Line("0 @F", std::to_string(r), "@ FAM");
    if (PersonWritten(b.Husband)) Line("1 HUSB @I", std::to_string(b.Husband), "@");
    if (PersonWritten(b.Wife)) Line("1 WIFE @I", std::to_string(b.Wife), "@");
    for (PersonNo c : ChildrenOf(s_.store, r))
      if (PersonWritten(c)) Line("1 CHIL @I", std::to_string(c), "@");

    const bool married = !b.Field(rfMarried).empty();
    WriteEvent(b, married ? "1 MARR N" : "1 MARR", {rfDateOfRel, rfPlaceOfRel, 0, rfSourceOfRel},
               married);
    const std::string& divorced = b.Field(rfDivorced);
    WriteEvent(b, "1 DIV " + divorced, {rfDateOfDivorce, rfPlaceOfDivorce, 0, rfSourceOfDivorce},
               !divorced.empty() && divorced != " ");
    WriteEvent(b, "1 SLGS", {rfDateSealToSpouse, rfPlaceSealToSpouse, 0, rfSourceSealToSpouse});
    WriteNoteLines(out_, b.Notes);
  }

  LineBuffer out_;
  Session& s_;
  DateContext dates_;
  // Own working copies: an export leaves the program's shared ones as they were.
  PersonBuffer person_;
  RelationshipBuffer rel_;
  const std::string empty_;
};

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The permissions of the file being replaced, else those of a new file.
mode_t ModeFor(const std::string& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string GedcomExportName(std::string_view path) {
  const auto nameStart = path.find_last_of("/\\:");
  const auto dot = path.find_last_of('.');
  const bool hasDot =
      dot != std::string_view::npos && (nameStart == std::string_view::npos || dot > nameStart);
  std::string out(path.substr(0, hasDot ? dot : path.size()));
  out += ".GED";
  return out;
}

void WriteMarkedGedcom(std::ostream& out, Session& s) { GedcomWriter(out, s).Write(); }

void WriteGedcom(std::ostream& out, Session& s, KinshipChoice choice, PersonNo current) {
  SelectByKinship(s.store, choice, current);
  WriteMarkedGedcom(out, s);
}

bool WriteGedcomFile(const std::string& path, Session& s, KinshipChoice choice, PersonNo current,
                     std::string* error) {
  struct stat st;
  const bool existed = ::stat(path.c_str(), &st) == 0;
  auto fail = [&](int err) {
    if (error) {
      *error = "Could not export to \"" + path + "\": " + std::strerror(err) + ".";
      if (existed) *error += " The existing file has not been changed.";
    }
    return false;
  };
  if (path.empty()) return fail(ENOENT);
  if (existed && S_ISDIR(st.st_mode)) return fail(EISDIR);

  const std::string folder = FolderOf(path);
  const std::string name = path.substr(path.find_last_of('/') + 1);
  std::string temp = (folder == "/" ? std::string() : folder) + "/." + name + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail(errno);
  int err = ::fchmod(fd, ModeFor(path)) == 0 ? 0 : errno;
  ::close(fd);
  if (err == 0) {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    errno = 0;
    WriteGedcom(out, s, choice, current);
    out.flush();
    if (!out) err = errno ? errno : EIO;
    out.close();
    if (err == 0 && out.fail()) err = errno ? errno : EIO;
  }
  if (err == 0) {
    // On disk before it replaces anything, so a crash cannot leave an empty file behind.
    const int sync = ::open(temp.c_str(), O_RDONLY);
    if (sync < 0 || ::fsync(sync) != 0) err = errno;
    if (sync >= 0) ::close(sync);
  }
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
  result.Status = ExportStatus::Cancelled;

  platform::FileDialog dialog;
  dialog.Title = "Export";
  dialog.Filter = "GEDCOM files|*.GED";
  dialog.DefaultExtension = "GED";
  if (!s.CurrentFileName.empty()) dialog.InitialName = GedcomExportName(s.CurrentFileName);
  const auto chosen = prompts.SaveFile(dialog);
  if (!chosen || chosen->empty()) return result;

  result.File = GedcomExportName(*chosen);
  // The save dialog has asked about the name it was given; a file that the extension
  // rule names instead has not been asked about yet.
  struct stat st;
  if (result.File != *chosen && ::stat(result.File.c_str(), &st) == 0 &&
      prompts.Message("File already exists, Overwrite?", "Warning", platform::Buttons::YesNo,
                      platform::Icon::Warning) != platform::Answer::Yes)
    return result;

  std::string error;
  bool written;
  {
    platform::NoHourglass none;
    platform::HourglassScope busy(hourglass ? *hourglass : none);
    written = WriteGedcomFile(result.File, s, choice, current, &error);
  }
  if (!written) {
    prompts.Message(error, "Error", platform::Buttons::Ok, platform::Icon::Error);
    result.Status = ExportStatus::Failed;
    return result;
  }
  result.Status = ExportStatus::Written;
  return result;
}

}  // namespace norv
