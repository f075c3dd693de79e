#include "storage/genfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <new>
#include <ostream>
#include <streambuf>
#include <vector>

#include "core/codepage.h"
#include "core/records.h"
#include "core/text.h"
#include "core/unicode.h"
#include "storage/file_lock.h"
#include "storage/gen_extras.h"

namespace norv {

namespace {

constexpr std::size_t RecordHeaderSize = 5;  // kind, number, TotalLength
constexpr std::size_t MaxProblemsShown = 10;

// ---------------------------------------------------------------------------------
// Buffered reading and writing

// The records of a GEN file, read in large pieces into SharedRecordSpace that they then
// stay in, so that a load copies and allocates nothing for each record. An input of known
// size goes into one space; a longer one (or one whose size cannot be told) goes on in
// further spaces, the part of a record that a space could not hold moving on with it.
class GenRecordReader {
 public:
  // expected: the bytes still to come, or 0 when not known. Spaces that hold kept
  // records go to store.
  GenRecordReader(std::istream& in, std::size_t expected, RecordStore& store)
      : in_(in),
        store_(store),
        next_(expected > 0 ? std::min(expected + 1, MaxFirst) : FirstGuess) {}
  ~GenRecordReader() { Retire(); }
  GenRecordReader(const GenRecordReader&) = delete;
  GenRecordReader& operator=(const GenRecordReader&) = delete;

  // Makes n bytes from the current position readable at Here(); returns how many there
  // are, fewer only at the end of the input.
  std::size_t Want(std::size_t n) {
    while (filled_ - pos_ < n && !ended_) {
      if (!space_ || filled_ == space_->Size()) NewSpace(n);
      ReadPiece();
    }
    return std::min(n, filled_ - pos_);
  }
  std::uint8_t* Here() const { return space_->Data() + pos_; }
  // The bytes readable at Here() without reading on.
  std::size_t Available() const { return filled_ - pos_; }
  void Skip(std::size_t n) { pos_ += n; }
  // A record stays where it was read: its space must outlive the load.
  void Keep() { kept_ = true; }
  // True when the stream failed for another reason than its end.
  bool Failed() const { return in_.bad(); }

 private:
  // Pieces small enough to be still in the cache when their records are checked.
  static constexpr std::size_t Piece = std::size_t{1} << 18;
  static constexpr std::size_t FirstGuess = std::size_t{1} << 20;
  static constexpr std::size_t MaxGuess = std::size_t{16} << 20;
  // Far more than any real family file: a huge input of other bytes does not get room
  // for all of it up front.
  static constexpr std::size_t MaxFirst = std::size_t{256} << 20;

  void ReadPiece() {
    const std::size_t take = std::min(space_->Size() - filled_, Piece);
    in_.read(reinterpret_cast<char*>(space_->Data() + filled_), static_cast<std::streamsize>(take));
    const auto got = static_cast<std::size_t>(in_.gcount());
    filled_ += got;
    if (got < take || !in_) ended_ = true;
  }
  // A new space for the bytes not used yet and at least n bytes from here.
  void NewSpace(std::size_t n) {
    const std::size_t left = space_ ? filled_ - pos_ : 0;
    const std::size_t size = std::max(next_, left + n);
    auto space = std::make_unique<SharedRecordSpace>(size);
    if (left > 0) std::memcpy(space->Data(), Here(), left);
    Retire();
    space_ = std::move(space);
    filled_ = left;
    pos_ = 0;
    next_ = std::min(2 * size, MaxGuess);
  }
  void Retire() {
    if (space_ && kept_) store_.KeepShared(std::move(space_));
    space_.reset();
    kept_ = false;
  }

  std::istream& in_;
  RecordStore& store_;
  std::size_t next_;
  std::unique_ptr<SharedRecordSpace> space_;
  std::size_t pos_ = 0, filled_ = 0;
  bool ended_ = false;
  bool kept_ = false;
};

// Collects output in a buffer as large as the file buffer's own, so that a full one passes
// through that one without a second copy.
class GenWriteBuffer {
 public:
  explicit GenWriteBuffer(std::ostream& out) : out_(out), buffer_(new std::uint8_t[Size]) {}
  ~GenWriteBuffer() { Flush(); }

  void Write(const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
      std::size_t take = std::min(n, Size - used_);
      std::memcpy(buffer_.get() + used_, p, take);
      used_ += take;
      p += take;
      n -= take;
      if (used_ == Size) Flush();
    }
  }
  void Write(std::string_view s) { Write(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }
  void Flush() {
    if (used_ > 0) out_.write(reinterpret_cast<const char*>(buffer_.get()), static_cast<std::streamsize>(used_));
    used_ = 0;
  }

 private:
  static constexpr std::size_t Size = 64 * 1024;
  std::ostream& out_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t used_ = 0;
};

// ---------------------------------------------------------------------------------
// Header

void PutLengthText(std::string& out, const std::string& text, std::size_t width) {
  std::string t = text.substr(0, width);
  out.push_back(static_cast<char>(t.size()));
  t.resize(width, ' ');
  out += t;
}

void PutWordTo(std::string& out, std::uint16_t w) {
  out.push_back(static_cast<char>(w & 0xFF));
  out.push_back(static_cast<char>(w >> 8));
}

std::uint16_t WordAt(std::string_view b, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[offset]) |
                                    (static_cast<std::uint8_t>(b[offset + 1]) << 8));
}

void CopyPositionToHeader(Session& s) {
  s.header.CurrentPerson = s.CurrentPerson;
  s.header.CurrentRelationship = s.CurrentRelationship;
}

// ---------------------------------------------------------------------------------
// Records

const char* KindWord(char kind) { return kind == 'P' ? "Person" : "Relationship"; }

std::string Subject(char kind, unsigned number) {
  return std::string(KindWord(kind)) + " record " + std::to_string(number);
}

// Re-encodes a damaged record (strings or notes past its end, a field count out of range,
// a body cut short) through the bounds-checked decode: its links stay, and every field
// up to the point where the record ends.
RecordBytes RepairRecord(char kind, RecordBytes raw) {
  RecordStore scratch;
  const ExtrasStore none;  // the bytes come back as they were: no true text is involved
  if (kind == 'P') {
    scratch.persons.Put(1, std::move(raw));
    PersonBuffer b;
    ClearPerson(b);
    LoadPerson(scratch, none, b, 1);
    return EncodePerson(b);
  }
  scratch.relationships.Put(1, std::move(raw));
  RelationshipBuffer b;
  ClearRelationship(b);
  LoadRelationship(scratch, none, b, 1);
  return EncodeRelationship(b);
}

}  // namespace

std::string EncodeGenHeader(const GenHeader& h) {
  std::string out;
  out.reserve(GenHeaderSize);
  out.push_back(h.Kind);
  PutLengthText(out, h.Version, 2);
  PutLengthText(out, h.Tag, 4);
  out.append(reinterpret_cast<const char*>(h.Reserved.data()), h.Reserved.size());
  PutWordTo(out, h.CurrentPerson);
  PutWordTo(out, h.CurrentRelationship);
  PutWordTo(out, h.BookmarkCount);
  for (PersonNo b : h.Bookmarks) PutWordTo(out, b);
  return out;
}

bool DecodeGenHeader(std::string_view b, GenHeader& h) {
  if (b.size() < GenHeaderSize || b.substr(0, 9) != std::string_view("I\x02" "3 \x04GENX", 9))
    return false;
  GenHeader r;
  std::copy(b.begin() + 9, b.begin() + 29, r.Reserved.begin());
  r.CurrentPerson = WordAt(b, 29);
  r.CurrentRelationship = WordAt(b, 31);
  r.BookmarkCount = WordAt(b, 33);
  for (std::size_t i = 0; i < MaxBookmarks; ++i) r.Bookmarks[i] = WordAt(b, 35 + 2 * i);
  h = r;
  return true;
}

namespace {

// The bytes from the stream's position to its end, or 0 when it cannot tell.
std::size_t BytesLeft(std::istream& in) {
  std::streambuf* buf = in.rdbuf();
  if (!buf) return 0;
  const auto here = buf->pubseekoff(0, std::ios::cur, std::ios::in);
  if (here == std::streampos(-1)) return 0;
  const auto end = buf->pubseekoff(0, std::ios::end, std::ios::in);
  if (buf->pubseekpos(here, std::ios::in) != here) {
    in.setstate(std::ios::badbit);
    return 0;
  }
  return end > here ? static_cast<std::size_t>(end - here) : 0;
}

// Takes in the extras read from the file, or says why they could not be. Extras of records
// the file does not hold (a record skipped as damaged) go, and so do the lines that point
// to such records.
void ReadExtras(std::string_view payload, Session& s, GenLoadReport& report) {
  ExtrasStore x;
  std::string problem;
  if (!DecodeExtrasPayload(payload, x, problem)) {
    report.Problems.push_back("Other facts not loaded: " + problem +
                              "; the persons and relationships are not affected");
    return;
  }
  unsigned records = 0;
  for (PersonNo p : x.PersonsWithExtras()) records += s.store.PersonAt(p) == nullptr;
  for (RelNo r : x.RelationshipsWithExtras()) records += s.store.RelationshipAt(r) == nullptr;
  const std::size_t lines = x.Renumber(
      [&](PersonNo p) -> PersonNo { return s.store.PersonAt(p) ? p : 0; },
      [&](RelNo r) -> RelNo { return s.store.RelationshipAt(r) ? r : 0; });
  if (records > 0)
    report.Problems.push_back("Other facts of " + CountText(records, "record", "records") +
                              " not in the file dropped");
  if (lines > 0)
    report.Problems.push_back(CountText(lines, "line", "lines") +
                              " of other facts pointing to records not in the file dropped");
  s.extras = std::move(x);
}

}  // namespace

GenReadResult ReadGen(std::istream& in, Session& s, GenLoadReport& report) {
  std::string head(GenHeaderSize, '\0');
  in.read(head.data(), GenHeaderSize);
  if (static_cast<std::size_t>(in.gcount()) < GenHeaderSize || !DecodeGenHeader(head, s.header))
    return GenReadResult::NotGen;
  if (s.header.BookmarkCount > MaxBookmarks) {
    report.Problems.push_back("Bookmark count " + std::to_string(s.header.BookmarkCount) +
                              " is out of range: the first " + std::to_string(MaxBookmarks) +
                              " bookmarks are kept");
    s.header.BookmarkCount = MaxBookmarks;
  }

  RecordStore& store = s.store;
  store.PersonCount = 0;
  store.RelCount = 0;
  unsigned unknownKinds = 0;
  std::string extras;  // the payloads of the extras' units, one after the other
  GenRecordReader reader(in, BytesLeft(in), store);
  for (;;) {
    const std::size_t n = reader.Want(RecordHeaderSize);
    if (n == 0) break;
    if (n < RecordHeaderSize) {
      // A cut extras unit is told by the extras' own check.
      if (static_cast<char>(reader.Here()[0]) != ExtrasUnitKind || extras.empty())
        report.Problems.push_back("The file ends inside a record header: the last " +
                                  std::to_string(n) + " bytes are ignored");
      else
        extras.append(reinterpret_cast<const char*>(reader.Here()) + 1, n - 1);
      break;
    }
    const std::uint8_t* rh = reader.Here();
    const char kind = static_cast<char>(rh[0]);
    if (kind == ExtrasUnitKind) {
      // The run of units a piece at a time: a large family's extras are millions of them.
      while (reader.Want(RecordHeaderSize) == RecordHeaderSize) {
        const std::uint8_t* p = reader.Here();
        const std::size_t whole = reader.Available() / RecordHeaderSize;
        std::size_t units = 0;
        while (units < whole && static_cast<char>(p[units * RecordHeaderSize]) == ExtrasUnitKind)
          ++units;
        const std::size_t had = extras.size();
        extras.resize(had + units * ExtrasUnitPayload);
        for (std::size_t u = 0; u < units; ++u)
          std::memcpy(extras.data() + had + u * ExtrasUnitPayload, p + u * RecordHeaderSize + 1,
                      ExtrasUnitPayload);
        reader.Skip(units * RecordHeaderSize);
        if (units < whole) break;  // a unit of another kind follows
      }
      continue;
    }
    if (kind != 'P' && kind != 'R') {
      ++unknownKinds;
      reader.Skip(RecordHeaderSize);
      continue;
    }
    const unsigned number = GetWord(rh, 1);
    const std::size_t total = GetWord(rh, 3);
    const std::size_t bodyWanted = total >= 3 ? total - 3 : 0;
    const std::size_t headerSize = kind == 'P' ? PersonHeaderSize : RelationshipHeaderSize;
    RecordTable& table = kind == 'P' ? store.persons : store.relationships;

    const std::size_t body = reader.Want(RecordHeaderSize + bodyWanted) - RecordHeaderSize;
    const bool cut = body < bodyWanted;
    const std::size_t size = 3 + body;
    // Named only when something is wrong with it: the name is not built for sound records.
    auto who = [&] { return Subject(kind, number); };

    if (number == 0 || number > (kind == 'P' ? MaxPersonNo : MaxRelNo)) {
      report.Problems.push_back(who() + " skipped: number out of range");
    } else if (table.At(number) != nullptr) {
      report.Problems.push_back(who() + " skipped: the number occurs twice (the first is kept)");
    } else if (total < headerSize) {
      report.Problems.push_back(who() + " skipped: its length " + std::to_string(total) +
                                " is too short for a record");
    } else if (size < headerSize) {
      report.Problems.push_back(who() + " skipped: cut short by the end of the file");
    } else {
      // The record in memory is its length word, a blank and the body: the last three
      // bytes of its file header become the first three.
      std::uint8_t* rec = reader.Here() + (RecordHeaderSize - 3);
      SetWord(rec, 0, static_cast<std::uint16_t>(size));
      rec[2] = ' ';
      std::string problem = kind == 'P' ? CheckPersonRecord(rec, size)
                                        : CheckRelationshipRecord(rec, size);
      if (cut)
        report.Problems.push_back(who() + " cut short by the end of the file: kept as far as it goes");
      else if (!problem.empty())
        report.Problems.push_back(who() + " repaired: " + problem);
      if (cut || !problem.empty()) {
        RecordBytes copy(new std::uint8_t[size]);
        std::memcpy(copy.get(), rec, size);
        copy = RepairRecord(kind, std::move(copy));
        if (!copy) throw std::bad_alloc();
        table.Put(number, std::move(copy));
      } else {
        table.PutShared(number, rec);
        reader.Keep();
      }
      if (kind == 'P')
        ++store.PersonCount;
      else
        ++store.RelCount;
    }
    if (cut) break;
    reader.Skip(RecordHeaderSize + bodyWanted);
  }
  if (reader.Failed())
    report.Problems.push_back("The file could not be read to its end: the rest is missing");
  if (unknownKinds > 0)
    report.Problems.push_back(CountText(unknownKinds, "record header", "record headers") +
                              " of unknown kind skipped");
  if (!extras.empty()) ReadExtras(extras, s, report);
  return GenReadResult::Loaded;
}

void WriteGen(std::ostream& out, Session& s) {
  CopyPositionToHeader(s);
  GenWriteBuffer w(out);
  w.Write(EncodeGenHeader(s.header));
  RecordStore& store = s.store;
  store.UpdateScanLimits();
  auto writeTable = [&](const RecordTable& table, char kind, unsigned limit) {
    for (unsigned n = 1; n <= limit; ++n) {
      const std::uint8_t* rec = table.At(n);
      if (!rec) continue;
      std::uint16_t total = GetWord(rec, 0);
      std::uint8_t rh[RecordHeaderSize] = {static_cast<std::uint8_t>(kind), 0, 0, 0, 0};
      SetWord(rh, 1, static_cast<std::uint16_t>(n));
      SetWord(rh, 3, total);
      w.Write(rh, RecordHeaderSize);
      if (total > 3) w.Write(rec + 3, total - 3u);
    }
  };
  writeTable(store.persons, 'P', store.PersonScanLimit);
  writeTable(store.relationships, 'R', store.RelScanLimit);
  // A family without extras ends here, as files always did.
  const std::string extras = EncodeExtrasPayload(s.extras);
  constexpr std::size_t UnitsAtOnce = 4096;
  std::uint8_t units[UnitsAtOnce * RecordHeaderSize];
  for (std::size_t at = 0; at < extras.size();) {
    std::size_t n = 0;
    for (; n < UnitsAtOnce && at < extras.size(); ++n, at += ExtrasUnitPayload) {
      units[n * RecordHeaderSize] = static_cast<std::uint8_t>(ExtrasUnitKind);
      std::memcpy(units + n * RecordHeaderSize + 1, extras.data() + at, ExtrasUnitPayload);
    }
    w.Write(units, n * RecordHeaderSize);
  }
  w.Flush();
}

// ---------------------------------------------------------------------------------
// Files

namespace {

// An output stream buffer onto a file descriptor; remembers the first error. Small pieces
// are gathered into larger writes (a system call per piece would cost more than all the
// rest of a save); the GEN writer's full 64 KB pieces go straight through.
class FdBuf : public std::streambuf {
 public:
  explicit FdBuf(int fd) : fd_(fd), buffer_(64 * 1024) {}
  // Writes what is still gathered; the first error, or 0.
  int Finish() {
    Drain();
    return error_;
  }

 protected:
  std::streamsize xsputn(const char* p, std::streamsize n) override {
    if (error_ != 0) return 0;
    const auto size = static_cast<std::size_t>(n);
    if (used_ + size > buffer_.size()) Drain();
    if (size >= buffer_.size()) {
      WriteAll(p, size);
    } else {
      std::memcpy(buffer_.data() + used_, p, size);
      used_ += size;
    }
    return error_ == 0 ? n : 0;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

 private:
  void Drain() {
    WriteAll(buffer_.data(), used_);
    used_ = 0;
  }
  void WriteAll(const char* p, std::size_t n) {
    std::size_t done = 0;
    while (done < n && error_ == 0) {
      ssize_t w = ::write(fd_, p + done, n - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
      } else {
        done += static_cast<std::size_t>(w);
      }
    }
    written_ += done;
    // Start the disk writes of each finished megabyte now, so that the closing fsync
    // has little left to wait for instead of the whole file.
    if (written_ - flushed_ >= kWritebackChunk) {
      ::sync_file_range(fd_, static_cast<off_t>(flushed_), static_cast<off_t>(written_ - flushed_),
                        SYNC_FILE_RANGE_WRITE);
      flushed_ = written_;
    }
  }
  static constexpr std::size_t kWritebackChunk = 1 << 20;
  std::size_t written_ = 0;
  std::size_t flushed_ = 0;

  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Extension of the file name (without its dot), or empty.
std::string_view ExtensionOf(std::string_view path) {
  auto slash = path.find_last_of('/');
  auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = name.find_last_of('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view{} : name.substr(dot + 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool AllLower(std::string_view s) {
  return !s.empty() && std::none_of(s.begin(), s.end(), [](char c) {
    return std::isupper(static_cast<unsigned char>(c));
  });
}

void ShowError(platform::Prompts& prompts, const std::string& text) {
  prompts.Message(text, "Error", platform::Buttons::Ok, platform::Icon::Error);
}

// A file of a save stands beside the one it is for under a name the next save of that
// file knows: ".NAME.saving-XXXXXX". Its writer holds a lock (flock) on it until the
// save is done, so one that nobody holds is a leftover of a save that was killed.
constexpr const char* SavingMark = ".saving-";

std::string SavingPrefix(const std::string& file) {
  const std::string folder = FolderOf(file);
  return (folder == "/" ? std::string() : folder) + "/." + NameOf(file) + SavingMark;
}

// A new, empty file of a save beside file, locked; -1 with error set when none can be made.
int NewSavingFile(const std::string& file, std::string& name, int& error) {
  name = SavingPrefix(file) + "XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = errno;
    return -1;
  }
  ::flock(fd, LOCK_EX);
  return fd;
}

// Removes what killed saves of file left beside it: the unfinished new file and the
// backup not yet in place. A save still running holds its files and keeps them.
void RemoveLeftovers(const std::string& file) {
  const std::string prefix = NameOf(SavingPrefix(file));
  DIR* dir = ::opendir(FolderOf(file).c_str());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
    const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(dirFd, e->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

// Gives the new file the owner, group and permissions of the file it replaces (when
// there is one): a save must not make a shared family file private, or the other way
// round. The owner stays only where the system lets the user give files away.
void KeepAttributes(int fd, const struct stat* old) {
  if (!old) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return;
  }
  if (::fchown(fd, old->st_uid, old->st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
    // Not a member of the file's group: the new file keeps the user's own.
  }
  ::fchmod(fd, old->st_mode & 07777);  // after chown, which clears the set-id bits
}

// Writes the whole file under a saving name beside target and syncs it. Returns the file
// (still open and locked, so that no other save takes it for a leftover) and its name in
// name, or -1 with error set (the file is then gone).
int WriteTemporary(Session& s, const std::string& target, const struct stat* old, std::string& name,
                   int& error) {
  const int fd = NewSavingFile(target, name, error);
  if (fd < 0) return -1;
  KeepAttributes(fd, old);
  FdBuf buf(fd);
  {
    std::ostream out(&buf);
    WriteGen(out, s);
  }
  error = buf.Finish();
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error != 0) {
    ::unlink(name.c_str());
    ::close(fd);
    return -1;
  }
  return fd;
}

bool LinkImpossible(int error) {
  return error == EPERM || error == EXDEV || error == EMLINK || error == ENOTSUP ||
         error == EOPNOTSUPP || error == ENOSYS;
}

// A copy of from with its attributes, under a saving name beside backup.
int CopyToSavingFile(const std::string& from, const std::string& backup, std::string& name,
                     int& error) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = errno;
    return -1;
  }
  struct stat st;
  const int fd = ::fstat(in, &st) == 0 ? NewSavingFile(backup, name, error) : -1;
  if (fd < 0) {
    if (error == 0) error = errno;
    ::close(in);
    return -1;
  }
  KeepAttributes(fd, &st);
  std::vector<char> chunk(1 << 16);
  for (;;) {
    const ssize_t got = ::read(in, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    for (ssize_t done = 0; done < got && error == 0;) {
      const ssize_t w = ::write(fd, chunk.data() + done, static_cast<std::size_t>(got - done));
      if (w < 0 && errno != EINTR) error = errno;
      if (w > 0) done += w;
    }
    if (error != 0) break;
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  ::close(in);
  if (error != 0) {
    ::unlink(name.c_str());
    ::close(fd);
    return -1;
  }
  return fd;
}

// The old file under a saving name beside backup, ready to be renamed into place: a hard
// link, so that the old file stays where it is until the new one replaces it, or a copy
// where the file system has no links. Returns the open, locked file or -1 with error set.
int BackupOf(const std::string& old, const std::string& backup, std::string& name, int& error) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    // mkstemp finds a free name; the link then takes that name.
    const int placeholder = NewSavingFile(backup, name, error);
    if (placeholder < 0) return -1;
    ::unlink(name.c_str());
    ::close(placeholder);
    if (::link(old.c_str(), name.c_str()) == 0) {
      const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) ::flock(fd, LOCK_EX);
      if (fd >= 0) return fd;
      error = errno;
      ::unlink(name.c_str());
      return -1;
    }
    if (errno == EEXIST) continue;
    if (LinkImpossible(errno)) return CopyToSavingFile(old, backup, name, error);
    error = errno;
    return -1;
  }
  error = EEXIST;
  return -1;
}

std::string NotSavedMessage(const std::string& target, const std::string& why) {
  return "Could not save \"" + target + "\": " + why + ". The file on disk has not been changed.";
}

}  // namespace

std::string ChangeExtension(std::string_view path, std::string_view ext) {
  auto slash = path.find_last_of('/');
  std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  auto dot = path.find_last_of('.');
  // A leading dot starts a hidden name, not an extension.
  std::size_t stem = dot != std::string_view::npos && dot > nameStart ? dot : path.size();
  std::string out(path.substr(0, stem));
  out += ext;
  return out;
}

std::string GenFileProblem(const std::string& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return "Cannot open \"" + file + "\": " + std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "Cannot open \"" + file + "\": it is not a file";
  // No file may stay open read-only: a later save must not turn the user's file into the
  // backup of an empty store.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(file.c_str(), W_OK) != 0)
    return "Change file from Read only and try again";
  std::ifstream in(file, std::ios::binary);
  if (!in) return "Cannot open \"" + file + "\": " + std::strerror(errno);
  std::string head(GenHeaderSize, '\0');
  in.read(head.data(), GenHeaderSize);
  GenHeader h;
  if (static_cast<std::size_t>(in.gcount()) < GenHeaderSize || !DecodeGenHeader(head, h))
    return NotGenFileMessage(file);
  return {};
}

bool LoadGenFile(Session& s, platform::Prompts& prompts, GenLoadReport* reportOut) {
  GenLoadReport local;
  GenLoadReport& report = reportOut ? *reportOut : local;
  const std::string file = s.CurrentFileName;
  if (const std::string problem = GenFileProblem(file); !problem.empty()) {
    ResetStore(s);
    ShowError(prompts, problem);
    return false;
  }
  const FileStamp stamp = StampOf(file);  // as it is read, before anyone can change it
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    int err = errno;
    ResetStore(s);
    ShowError(prompts, "Cannot open \"" + file + "\": " + std::strerror(err));
    return false;
  }
  if (ReadGen(in, s, report) == GenReadResult::NotGen) {
    in.close();
    ResetStore(s);
    ShowError(prompts, NotGenFileMessage(file));
    return false;
  }
  s.LoadedStamp = stamp;
  if (!report.Problems.empty()) {
    std::string text = "\"" + file + "\" is damaged. What could not be read as it stands:";
    for (std::size_t i = 0; i < report.Problems.size() && i < MaxProblemsShown; ++i)
      text += "\n" + report.Problems[i];
    if (report.Problems.size() > MaxProblemsShown)
      text += "\n... and " + std::to_string(report.Problems.size() - MaxProblemsShown) + " more";
    prompts.Message(text, "Warning", platform::Buttons::Ok, platform::Icon::Warning);
  }
  return true;
}

FileStamp StampOf(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  FileStamp f;
  f.File = path;
  f.Device = st.st_dev;
  f.Inode = st.st_ino;
  f.Size = static_cast<std::uint64_t>(st.st_size);
  f.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return f;
}

std::string ChangedOnDiskQuestion(const std::string& path) {
  return "\"" + FromWindows1252OrUtf8(path) +
         "\" has been changed on disk since it was opened here (by another window or "
         "program). Saving replaces those changes with the family shown here. Save anyway?";
}

namespace {

// True when the file that was read or written here under this name is no longer the
// one on disk.
bool ChangedOnDisk(const Session& s, const std::string& path) {
  if (s.LoadedStamp.File.empty() || s.LoadedStamp.File != path) return false;
  const FileStamp now = StampOf(path);
  return !now.File.empty() && now != s.LoadedStamp;
}

}  // namespace

std::string NotGenFileMessage(const std::string& path) {
  return "Not a GEN file: \"" + FromWindows1252OrUtf8(path) + "\"";
}

bool SaveGenFile(Session& s, platform::Prompts& prompts) {
  if (s.CurrentFileName.empty()) {
    ShowError(prompts, "The file could not be saved: no file name was given");
    return false;
  }
  const std::string current = s.CurrentFileName;
  // A lower-case ".gen" stays as it is and gets a lower-case ".bak": on a file system
  // that tells the cases apart, "X.gen" must not turn into a second file "X.GEN".
  auto genNameOf = [](const std::string& name) {
    const std::string_view ext = ExtensionOf(name);
    return EqualsNoCase(ext, "GEN") ? name : ChangeExtension(name, AllLower(ext) ? ".gen" : ".GEN");
  };
  // The name the file keeps in this program, and the files written: through a symbolic
  // link, the file it points to, with its backup beside it; the link stays as it is.
  const std::string target = genNameOf(current);
  const std::string old = FollowLinks(current).string();
  const std::string written = FollowLinks(genNameOf(old)).string();
  const std::string backup = ChangeExtension(old, AllLower(ExtensionOf(old)) ? ".bak" : ".BAK");

  struct stat oldStat, writtenStat;
  const bool hasOld =
      old != backup && ::stat(old.c_str(), &oldStat) == 0 && S_ISREG(oldStat.st_mode);
  const bool replaces = ::stat(written.c_str(), &writtenStat) == 0 && S_ISREG(writtenStat.st_mode);
  if (replaces && (writtenStat.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    ShowError(prompts, "Change file from Read only and try again");
    return false;
  }
  if (ChangedOnDisk(s, target) &&
      prompts.Message(ChangedOnDiskQuestion(target), ChangedOnDiskCaption, platform::Buttons::YesNo,
                      platform::Icon::Warning) != platform::Answer::Yes)
    return false;

  RemoveLeftovers(written);
  RemoveLeftovers(backup);
  int error = 0;
  std::string temp;
  const int tempFd = WriteTemporary(s, written, replaces ? &writtenStat : nullptr, temp, error);
  if (tempFd < 0) {
    ShowError(prompts, NotSavedMessage(target, std::strerror(error)));
    return false;
  }
  // The old file stays in place while its backup is made, and the new one replaces it in
  // one step: at every moment the family file is there and whole. A save killed after
  // its backup was in place left the backup as a second name of the file: that is the
  // backup already (and a rename onto it would do nothing).
  struct stat backupStat;
  const bool backupIsOld = hasOld && ::stat(backup.c_str(), &backupStat) == 0 &&
                           backupStat.st_dev == oldStat.st_dev &&
                           backupStat.st_ino == oldStat.st_ino;
  if (hasOld && !backupIsOld) {
    std::string linked;
    const int backupFd = BackupOf(old, backup, linked, error);
    if (backupFd >= 0 && ::rename(linked.c_str(), backup.c_str()) != 0) {
      error = errno;
      ::unlink(linked.c_str());
    }
    if (backupFd >= 0) ::close(backupFd);
    if (error != 0) {
      ::unlink(temp.c_str());
      ::close(tempFd);
      struct stat b;
      const bool folder = ::stat(backup.c_str(), &b) == 0 && S_ISDIR(b.st_mode);
      const std::string why = folder ? std::string("is a folder")
                                     : "could not be made (" + std::string(std::strerror(error)) + ")";
      ShowError(prompts, NotSavedMessage(target, "the backup \"" + backup + "\" " + why));
      return false;
    }
  }
  if (::rename(temp.c_str(), written.c_str()) != 0) {
    error = errno;
    ::unlink(temp.c_str());
    ::close(tempFd);
    ShowError(prompts, NotSavedMessage(target, std::strerror(error)));
    return false;
  }
  ::close(tempFd);
  // A file of another name that was saved as the GEN file has become the backup.
  if (hasOld && old != written) ::unlink(old.c_str());
  SyncFolder(FolderOf(written));
  s.CurrentFileName = target;
  s.DataChanged = false;
  s.LoadedStamp = StampOf(target);
  return true;
}

void SaveGenHeader(Session& s) {
  CopyPositionToHeader(s);
  if (s.CurrentFileName.empty()) return;
  // A read-only file keeps its header too, even for a user whom the system would let write.
  struct stat st;
  if (::stat(s.CurrentFileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    return;
  if (ChangedOnDisk(s, s.CurrentFileName)) return;
  int fd = ::open(s.CurrentFileName.c_str(), O_WRONLY);
  if (fd < 0) return;
  std::string bytes = EncodeGenHeader(s.header);
  ssize_t w = ::pwrite(fd, bytes.data(), bytes.size(), 0);
  (void)w;  // nothing is reported: the header is a convenience, the data are unchanged
  ::close(fd);
  // Our own write is no change by someone else.
  if (s.LoadedStamp.File == s.CurrentFileName) s.LoadedStamp = StampOf(s.CurrentFileName);
}

}  // namespace norv
