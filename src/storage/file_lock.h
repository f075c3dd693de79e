#pragma once
// While a window holds a GEN file, a lock file beside it says so: ".FAMILY.GEN.lock"
// beside "FAMILY.GEN", naming the process, the user and the host. The holder keeps an
// advisory lock (flock) on it for as long as it holds the file, so a lock file left by a
// program that crashed or was killed is held by nobody: it is stale and is taken over.
#include <filesystem>
#include <optional>
#include <string>

namespace norv {

std::filesystem::path LockFilePath(const std::filesystem::path& genFile);

// Who holds a GEN file, as its lock file says.
struct LockHolder {
  long Pid = 0;
  std::string User;
  std::string Host;
  std::string Since;  // "2026-12-22 10:40", local time
};

// The holder of the file, or nothing when nobody holds it (no lock file, or a stale one).
std::optional<LockHolder> HeldBy(const std::filesystem::path& genFile);

// "process 1234 of jane on tree-pc, since 2026-12-22 10:40".
std::string DescribeHolder(const LockHolder& holder);

class GenFileLock {
 public:
  enum class Result {
    Taken,        // this object holds the file now
    HeldElsewhere,  // another program holds it; the holder says who
    NotPossible,  // no lock file can be made there (a folder that cannot be written)
  };

  GenFileLock() = default;
  ~GenFileLock() { Release(); }
  GenFileLock(GenFileLock&& other) noexcept;
  GenFileLock& operator=(GenFileLock&& other) noexcept;
  GenFileLock(const GenFileLock&) = delete;
  GenFileLock& operator=(const GenFileLock&) = delete;

  // Takes the lock of genFile (a lock held before by this object is given up first only
  // when the new one is taken). holder is filled when another program holds the file.
  Result Take(const std::filesystem::path& genFile, LockHolder* holder = nullptr);
  // Removes the lock file and gives the lock up; nothing when none is held.
  void Release();
  bool Holds() const { return fd_ >= 0; }
  // The GEN file held, empty when none.
  const std::filesystem::path& File() const { return file_; }

 private:
  int fd_ = -1;
  std::filesystem::path file_;
};

}  // namespace norv
