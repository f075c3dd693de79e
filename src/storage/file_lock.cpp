#include "storage/file_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <sstream>
#include <utility>

namespace norv {

namespace fs = std::filesystem;

namespace {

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

// The lock file's text: "pid user host since", one line. Blanks in the names would
// split them, so they become underscores.
std::string HolderText() {
  auto word = [](std::string s) {
    for (char& c : s)
      if (c == ' ' || c == '\n' || c == '\t') c = '_';
    return s.empty() ? std::string("?") : s;
  };
  return std::to_string(::getpid()) + " " + word(UserName()) + " " + word(HostName()) + " " +
         Now() + "\n";
}

LockHolder ParseHolder(int fd) {
  char buf[512] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  LockHolder h;
  if (n <= 0) return h;
  std::istringstream in(std::string(buf, static_cast<std::size_t>(n)));
  std::string date, time;
  in >> h.Pid >> h.User >> h.Host >> date >> time;
  h.Since = time.empty() ? date : date + " " + time;
  return h;
}

// True when fd is still the file at path: a holder that gave the lock up removed it,
// and a lock on the removed file guards nothing.
bool StillThere(int fd, const fs::path& path) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

fs::path LockFilePath(const fs::path& genFile) {
  return genFile.parent_path() / ("." + genFile.filename().string() + ".lock");
}

std::optional<LockHolder> HeldBy(const fs::path& genFile) {
  const fs::path lock = LockFilePath(genFile);
  const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<LockHolder> holder;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) holder = ParseHolder(fd);
  ::close(fd);  // also gives up a shared lock taken just now
  return holder;
}

std::string DescribeHolder(const LockHolder& h) {
  std::string text = "process " + std::to_string(h.Pid) + " of " + h.User + " on " + h.Host;
  if (!h.Since.empty()) text += ", since " + h.Since;
  return text;
}

GenFileLock::GenFileLock(GenFileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), file_(std::move(other.file_)) {
  other.file_.clear();
}

GenFileLock& GenFileLock::operator=(GenFileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    file_ = std::move(other.file_);
    other.file_.clear();
  }
  return *this;
}

GenFileLock::Result GenFileLock::Take(const fs::path& genFile, LockHolder* holder) {
  if (Holds() && file_ == genFile) return Result::Taken;
  const fs::path lock = LockFilePath(genFile);
  // A few rounds at most: another program may remove the file between open and lock.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Result::NotPossible;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      if (err == EWOULDBLOCK && holder != nullptr) *holder = ParseHolder(fd);
      ::close(fd);
      return err == EWOULDBLOCK ? Result::HeldElsewhere : Result::NotPossible;
    }
    if (!StillThere(fd, lock)) {
      ::close(fd);
      continue;
    }
    // Ours now, also when a crashed program left the file: it says who holds it.
    const std::string text = HolderText();
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
      // A lock nobody can read the holder of still keeps others out; carry on.
    }
    Release();
    fd_ = fd;
    file_ = genFile;
    return Result::Taken;
  }
  return Result::NotPossible;
}

void GenFileLock::Release() {
  if (fd_ < 0) return;
  // Removed while still locked, so nobody can take a lock on the file being removed.
  const fs::path lock = LockFilePath(file_);
  if (StillThere(fd_, lock)) ::unlink(lock.c_str());
  ::close(fd_);
  fd_ = -1;
  file_.clear();
}

}  // namespace norv
