#include "storage/file_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <sstream>
#include <system_error>
#include <utility>

namespace norv {

namespace fs = std::filesystem;

namespace {

// The lock file is a row of fixed lines, one per holder; each holder keeps a write lock
// on its own line. The locks are open-file-description locks: they belong to the open
// file, not the process, so two holders in one process exclude each other too, and
// closing some other descriptor of the file does not drop them.
constexpr off_t LineSize = 256;
constexpr int MaxHolders = 64;
// One byte after the lines, locked for the moment a holder joins or leaves, so that two
// programs never both find the file free, and the file is not removed under one joining.
constexpr off_t GuardByte = LineSize * MaxHolders;
constexpr int MaxLinks = 40;  // as the system's own limit of links in a row

std::string UserName() {
  if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr)
    return pw->pw_name;
  return std::to_string(::geteuid());
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "?";
  return name;
}

std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

const char* KindWord(HolderKind kind) {
  return kind == HolderKind::Command ? "norv-cli" : "window";
}

// A holder's line: "pid user host since kind", padded with blanks to the line's size.
// Blanks in the names would split them, so they become underscores.
std::string HolderLine(HolderKind kind) {
  auto word = [](std::string s, std::size_t most) {
    for (char& c : s)
      if (c == ' ' || c == '\n' || c == '\t') c = '_';
    s = s.substr(0, most);
    return s.empty() ? std::string("?") : s;
  };
  std::string line = std::to_string(::getpid()) + " " + word(UserName(), 64) + " " +
                     word(HostName(), 100) + " " + Now() + " " + KindWord(kind);
  line.resize(LineSize - 1, ' ');
  return line + "\n";
}

LockHolder ParseHolder(int fd, int line) {
  char buf[LineSize + 1] = {};
  const ssize_t n = ::pread(fd, buf, LineSize, line * LineSize);
  LockHolder h;
  if (n <= 0) return h;
  std::istringstream in(std::string(buf, static_cast<std::size_t>(n)));
  std::string date, time, kind;
  in >> h.Pid >> h.User >> h.Host >> date >> time >> kind;
  h.Since = time.empty() ? date : date + " " + time;
  h.Kind = kind == KindWord(HolderKind::Command) ? HolderKind::Command : HolderKind::Window;
  return h;
}

bool SetLock(int fd, short type, off_t start, off_t length, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Whether somebody else (another open file, in this process or not) holds the line.
bool LineHeld(int fd, int line) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = line * LineSize;
  fl.l_len = LineSize;
  return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

std::vector<LockHolder> HeldLines(int fd) {
  std::vector<LockHolder> holders;
  for (int line = 0; line < MaxHolders; ++line)
    if (LineHeld(fd, line)) holders.push_back(ParseHolder(fd, line));
  return holders;
}

// True when fd is still the file at path: a holder that gave the last line up removed
// it, and a lock on the removed file guards nothing.
bool StillThere(int fd, const fs::path& path) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

std::vector<LockHolder> HoldersOfLockFile(const fs::path& lock) {
  const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::vector<LockHolder> holders;
  // Read while nobody joins or leaves, so that no line is read half written.
  if (SetLock(fd, F_RDLCK, GuardByte, 1, true)) holders = HeldLines(fd);
  ::close(fd);
  return holders;
}

}  // namespace

fs::path FollowLinks(const fs::path& file) {
  fs::path at = file;
  for (int hop = 0; hop < MaxLinks; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return at;
    fs::path to = fs::read_symlink(at, ec);
    if (ec) return at;
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return at;  // a circle of links: the save fails on it with the system's own words
}

fs::path LockFilePath(const fs::path& genFile) {
  const fs::path real = FollowLinks(genFile);
  return real.parent_path() / ("." + real.filename().string() + ".lock");
}

std::vector<LockHolder> HoldersOf(const fs::path& genFile) {
  return HoldersOfLockFile(LockFilePath(genFile));
}

std::optional<LockHolder> HeldBy(const fs::path& genFile) {
  auto holders = HoldersOf(genFile);
  if (holders.empty()) return std::nullopt;
  return holders.front();
}

std::string DescribeHolder(const LockHolder& h) {
  std::string text = "process " + std::to_string(h.Pid) + " of " + h.User + " on " + h.Host;
  if (!h.Since.empty()) text += ", since " + h.Since;
  return text;
}

std::string DescribeHolders(const std::vector<LockHolder>& holders) {
  std::string text;
  for (HolderKind kind : {HolderKind::Window, HolderKind::Command}) {
    std::string list;
    int count = 0;
    for (const LockHolder& h : holders) {
      if (h.Kind != kind) continue;
      list += (count++ ? "; " : "") + DescribeHolder(h);
    }
    if (count == 0) continue;
    if (!text.empty()) text += " and ";
    if (kind == HolderKind::Command)
      text += "norv-cli";
    else
      text += count == 1 ? "a Norv window" : std::to_string(count) + " Norv windows";
    text += " (" + list + ")";
  }
  return text;
}

GenFileLock::GenFileLock(GenFileLock&& other) noexcept
    : kind_(other.kind_),
      fd_(std::exchange(other.fd_, -1)),
      slot_(std::exchange(other.slot_, -1)),
      file_(std::move(other.file_)) {
  other.file_.clear();
}

GenFileLock& GenFileLock::operator=(GenFileLock&& other) noexcept {
  if (this != &other) {
    Release();
    kind_ = other.kind_;
    fd_ = std::exchange(other.fd_, -1);
    slot_ = std::exchange(other.slot_, -1);
    file_ = std::move(other.file_);
    other.file_.clear();
  }
  return *this;
}

GenFileLock::Result GenFileLock::Take(const fs::path& genFile, std::vector<LockHolder>* holders) {
  return Hold(genFile, true, holders);
}

GenFileLock::Result GenFileLock::Share(const fs::path& genFile) {
  return Hold(genFile, false, nullptr);
}

GenFileLock::Result GenFileLock::Hold(const fs::path& genFile, bool alone,
                                      std::vector<LockHolder>* holders) {
  if (Holds() && file_ == genFile) return Result::Taken;
  const fs::path lock = LockFilePath(genFile);
  // A few rounds at most: the last holder may remove the file between open and lock.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      // Another user's lock file can still be read.
      if (errno == EACCES) {
        std::vector<LockHolder> others = HoldersOfLockFile(lock);
        if (!others.empty()) {
          if (holders) *holders = std::move(others);
          return Result::HeldElsewhere;
        }
      }
      return Result::NotPossible;
    }
    if (!SetLock(fd, F_WRLCK, GuardByte, 1, true)) {
      ::close(fd);
      return Result::NotPossible;
    }
    if (!StillThere(fd, lock)) {
      ::close(fd);
      continue;
    }
    std::vector<LockHolder> others = HeldLines(fd);
    int slot = -1;
    if (!alone || others.empty())
      for (int line = 0; line < MaxHolders && slot < 0; ++line)
        if (SetLock(fd, F_WRLCK, line * LineSize, LineSize, false)) slot = line;
    if (slot < 0) {
      ::close(fd);  // gives the guard up too
      if (holders) *holders = std::move(others);
      return Result::HeldElsewhere;
    }
    // Ours now, also when a program that crashed left its line: the line says who holds it.
    const std::string line = HolderLine(kind_);
    const ssize_t put = ::pwrite(fd, line.data(), line.size(), slot * LineSize);
    if (put != static_cast<ssize_t>(line.size())) {
      // A line nobody can read the holder of still keeps others out; carry on.
    }
    SetLock(fd, F_UNLCK, GuardByte, 1, false);
    Release();
    fd_ = fd;
    slot_ = slot;
    file_ = genFile;
    return Result::Taken;
  }
  return Result::NotPossible;
}

void GenFileLock::Release() {
  if (fd_ < 0) return;
  const fs::path lock = LockFilePath(file_);
  // Nobody joins while this holder leaves: the file goes with its last holder, and a
  // program waiting to join finds it gone and makes a new one.
  SetLock(fd_, F_WRLCK, GuardByte, 1, true);
  const std::string blank = std::string(LineSize - 1, ' ') + "\n";
  if (::pwrite(fd_, blank.data(), blank.size(), slot_ * LineSize) < 0) {
    // An unheld line does not count, whatever it says.
  }
  SetLock(fd_, F_UNLCK, slot_ * LineSize, LineSize, false);
  if (HeldLines(fd_).empty() && StillThere(fd_, lock)) ::unlink(lock.c_str());
  ::close(fd_);
  fd_ = -1;
  slot_ = -1;
  file_.clear();
}

}  // namespace norv
