/*
 * Reads and writes zip archives that hold one GEDCOM text and its media files. Reading loads the
 * GEDCOM entry into memory first, then puts the other entries through a name check, a link check
 * and a duplicate check before streaming them to disk. Folders are opened one component at a time,
 * starting from a descriptor of the media folder, so a link along the way stops the walk. Writing
 * adds the sources to a new archive, whose bytes libzip writes when it is closed. Small owner
 * types hold the libzip handles and descriptors, so early returns release them.
 */
#include "gedcom/gedzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <system_error>

namespace norv {

namespace {

namespace fs = std::filesystem;

// zip_discard closes without writing changes, so an archive half built when WriteGedzip gives up
// is dropped, not stored.
struct ZipCloser {
  void operator()(zip_t* z) const {
    if (z) zip_discard(z);
  }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser {
  void operator()(zip_file_t* f) const {
    if (f) zip_fclose(f);
  }
};

// Sole owner of a file descriptor, -1 meaning none. It can be moved but not copied, since two
// owners would close the same number twice, and the second close could hit a file opened in
// between.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      Reset();
      fd_ = o.fd_;
      o.fd_ = -1;
    }
    return *this;
  }
  ~Fd() { Reset(); }
  int Get() const { return fd_; }
  // Hands the descriptor over without closing it, for a caller that must see the result of close
  // itself.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_;
};

// When zip_open fails there is no archive to ask for a message, so one is built from the code. The
// text is copied before zip_error_fini, which may free it.
std::string ZipError(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

// Splits at each slash and keeps empty parts: "a//b" gives "a", "", "b", and "a/" gives "a", "".
// There is always at least one part, so callers may use back(). The parts point into name, which
// must outlive them.
std::vector<std::string_view> Components(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = name.find('/', start);
    parts.push_back(name.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

// The entry is a symbolic link by the Unix mode its archive gives it.
bool IsLinkEntry(zip_t* z, zip_uint64_t i) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(z, i, 0, &system, &attributes) != 0) return false;
  // The high 16 bits hold a Unix mode only when the entry was made on Unix. For example 0xA1FF0000
  // >> 16 is 0xA1FF, octal 0120777, a symbolic link.
  if (system != ZIP_OPSYS_UNIX) return false;
  return S_ISLNK(static_cast<mode_t>(attributes >> 16));
}

// Opens (creating it when missing) the folder of each component below dir in turn, never
// following a link; -1 with errno set when one is no plain folder.
Fd OpenFolderBelow(int dir, const std::vector<std::string_view>& parts, std::size_t count) {
  // A duplicate, so that the result can be closed without closing the caller's dir. With count 0
  // it is itself the result.
  Fd at(::dup(dir));
  for (std::size_t k = 0; k < count && at.Get() >= 0; ++k) {
    const std::string part(parts[k]);
    // EEXIST is no failure yet: what is there may be a folder, a file or a link, and the openat
    // below accepts only the folder.
    if (::mkdirat(at.Get(), part.c_str(), 0755) != 0 && errno != EEXIST) return Fd();
    at = Fd(::openat(at.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  return at;
}

// Writes one entry below the media folder; the reason when it was not written.
std::string ExtractEntry(zip_t* z, zip_uint64_t i, const std::string& name, int mediaDir) {
  // The name must have passed IsSafeArchivePath: its parts go to the system calls as they are. The
  // last part is the file, those before it are folders.
  const auto parts = Components(name);
  Fd folder = OpenFolderBelow(mediaDir, parts, parts.size() - 1);
  if (folder.Get() < 0) return std::string("its folder cannot be made: ") + std::strerror(errno);
  const std::string leaf(parts.back());
  // O_NOFOLLOW: a link already there is not written through; O_EXCL would refuse an
  // earlier media file of a second import, which is replaced instead.
  Fd out(::openat(folder.Get(), leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (out.Get() < 0) return std::string("it cannot be written: ") + std::strerror(errno);
  std::unique_ptr<zip_file_t, FileCloser> in(zip_fopen_index(z, i, 0));
  if (!in) return std::string("it cannot be read: ") + zip_strerror(z);
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
    if (n < 0) return std::string("it cannot be read: ") + zip_file_strerror(in.get());
    if (n == 0) break;
    // write may take fewer bytes than offered, so the rest is offered again from done. An
    // interrupted call is repeated, and a result of 0 counts as an I/O error, since it would
    // otherwise loop forever.
    for (zip_int64_t done = 0; done < n;) {
      const ssize_t w = ::write(out.Get(), buffer.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return std::string("it cannot be written: ") + std::strerror(w < 0 ? errno : EIO);
      done += w;
    }
  }
  // Some file systems report a failed write only at close, so its result is checked. Release comes
  // first, or the destructor would close the number again.
  if (::close(out.Release()) != 0) return std::string("it cannot be written: ") + std::strerror(errno);
  return {};
}

bool ReadWhole(zip_t* z, zip_uint64_t i, std::string& out, std::string& error) {
  std::unique_ptr<zip_file_t, FileCloser> in(zip_fopen_index(z, i, 0));
  if (!in) {
    error = zip_strerror(z);
    return false;
  }
  char buffer[1 << 16];
  for (;;) {
    const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
    if (n < 0) {
      error = zip_file_strerror(in.get());
      return false;
    }
    if (n == 0) return true;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

// Looks at the text alone, not at the disk, so a link already in the folder is a matter for the
// opening calls. A name ending in a slash fails too, through its empty last part.
bool IsSafeArchivePath(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  // The cast matters where char is signed: the bytes of UTF-8 letters would be negative there,
  // hence below 0x20, and accented names would be refused.
  for (char c : name)
    if (c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
  for (std::string_view part : Components(name))
    if (part.empty() || part == "." || part == "..") return false;
  // "C:" at the start names a drive elsewhere.
  if (name.size() >= 2 && name[1] == ':') return false;
  return true;
}

GedzipContents ReadGedzip(const fs::path& archive, const fs::path& mediaFolder) {
  GedzipContents result;
  int code = 0;
  Zip z(zip_open(archive.c_str(), ZIP_RDONLY, &code));
  if (!z) {
    result.Error = archive.string() + ": not a GEDZIP archive (" + ZipError(code) + ")";
    return result;
  }
  const zip_int64_t entries = zip_get_num_entries(z.get(), 0);
  zip_int64_t gedcom = -1;
  // The whole directory is searched first, since gedcom.ged may stand anywhere in it. The
  // comparison is exact, case included, and the last match counts.
  for (zip_int64_t i = 0; i < entries; ++i) {
    const char* name = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (name && std::strcmp(name, GedzipGedcomName) == 0) gedcom = i;
  }
  if (gedcom < 0) {
    result.Error = archive.string() + ": the archive holds no gedcom.ged";
    return result;
  }
  std::string error;
  if (!ReadWhole(z.get(), static_cast<zip_uint64_t>(gedcom), result.Gedcom, error)) {
    result.Error = archive.string() + ": gedcom.ged cannot be read (" + error + ")";
    return result;
  }
  // From here the read counts as a success: a refused entry is only listed. Only a media folder
  // that cannot be opened takes this back.
  result.Opened = true;
  if (mediaFolder.empty()) return result;

  Fd media;
  std::set<std::string> written;
  for (zip_int64_t i = 0; i < entries; ++i) {
    if (i == gedcom) continue;
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(z.get(), index, ZIP_FL_ENC_GUESS);
    const std::string name = raw ? raw : "";
    if (!name.empty() && name.back() == '/') continue;  // a folder: made as its files need it
    auto refuse = [&](const std::string& why) { result.Refused.push_back(name + ": " + why); };
    if (!IsSafeArchivePath(name)) {
      refuse("not a plain relative path, not written");
      continue;
    }
    if (IsLinkEntry(z.get(), index)) {
      refuse("a symbolic link, not written");
      continue;
    }
    // Noted before extraction: a second entry of the same name would otherwise overwrite the
    // first, as ExtractEntry truncates what it finds.
    if (!written.insert(name).second) {
      refuse("a second entry of this name, not written");
      continue;
    }
    // Opened at the first entry that passed the checks, so an archive without such entries leaves
    // no empty folder. The result of create_directories is not looked at, because the open that
    // follows decides.
    if (media.Get() < 0) {
      std::error_code ec;
      fs::create_directories(mediaFolder, ec);
      media = Fd(::open(mediaFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (media.Get() < 0) {
        result.Opened = false;
        result.Error = mediaFolder.string() + ": the media folder cannot be made (" + std::strerror(errno) + ")";
        return result;
      }
    }
    if (const std::string why = ExtractEntry(z.get(), index, name, media.Get()); !why.empty())
      refuse(why);
    else
      result.Media.push_back(name);
  }
  return result;
}

bool WriteGedzip(const fs::path& archive, std::string_view gedcom, const std::vector<GedzipMedia>& media,
                 std::string* error) {
  std::error_code ec;
  const bool existed = fs::exists(archive, ec);
  auto fail = [&](const std::string& why) {
    if (error) {
      *error = "Could not export to \"" + archive.string() + "\": " + why + ".";
      if (existed) *error += " The existing file has not been changed.";
    }
    return false;
  };
  if (fs::is_directory(archive, ec)) return fail(std::strerror(EISDIR));
  const fs::path folder = archive.has_parent_path() ? archive.parent_path() : fs::path(".");
  // In the same folder as the target, because rename works only within one file system. mkstemp
  // replaces the six X in this string, so temp then holds the real name.
  std::string temp = (folder / ("." + archive.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail(std::strerror(errno));
  ::close(fd);
  // Declared before the archive handle and so destroyed after it: on an early return the archive
  // is discarded first, then the temporary file removed.
  struct Cleanup {
    std::string path;
    bool keep = false;
    ~Cleanup() {
      if (!keep) ::unlink(path.c_str());
    }
  } cleanup{temp};

  int code = 0;
  Zip z(zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!z) return fail(ZipError(code));
  // The final 0 leaves the buffer with the caller. libzip reads it during zip_close, so gedcom
  // must stay valid until then.
  zip_source_t* text = zip_source_buffer(z.get(), gedcom.data(), gedcom.size(), 0);
  if (!text) return fail(zip_strerror(z.get()));
  // Once added, the source belongs to the archive. Only when adding fails must it be freed here,
  // and the same holds for the media sources below.
  if (zip_file_add(z.get(), GedzipGedcomName, text, ZIP_FL_ENC_UTF_8) < 0) {
    zip_source_free(text);
    return fail(zip_strerror(z.get()));
  }
  std::set<std::string> names = {GedzipGedcomName};
  for (const GedzipMedia& m : media) {
    if (!IsSafeArchivePath(m.Name)) return fail("the media file name \"" + m.Name + "\" is no relative path");
    if (!names.insert(m.Name).second) continue;  // named by two FILE lines
    if (!fs::is_regular_file(m.File, ec)) return fail("the media file \"" + m.File.string() + "\" cannot be read");
    zip_source_t* file = zip_source_file(z.get(), m.File.c_str(), 0, -1);
    if (!file) return fail(zip_strerror(z.get()));
    const zip_int64_t at = zip_file_add(z.get(), m.Name.c_str(), file, ZIP_FL_ENC_UTF_8);
    if (at < 0) {
      zip_source_free(file);
      return fail(zip_strerror(z.get()));
    }
    zip_set_file_compression(z.get(), static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0);
  }
  // zip_close writes everything; on failure the handle stays open and is discarded.
  if (zip_close(z.get()) != 0) return fail(zip_strerror(z.get()));
  (void)z.release();
  ::chmod(temp.c_str(), 0644 & ~[] {
    // The mask can be read only by setting it, so it is put back at once. mkstemp makes the file
    // private to its owner; with a mask of 027 the mode becomes 0644 & ~027 = 0640, as for an
    // ordinary new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
  }());
  if (::rename(temp.c_str(), archive.c_str()) != 0) return fail(std::strerror(errno));
  cleanup.keep = true;
  return true;
}

}  // namespace norv
