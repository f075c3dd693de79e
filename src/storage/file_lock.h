#pragma once
// While a window or a writing command holds a GEN file, a lock file beside it says so:
// ".FAMILY.GEN.lock" beside "FAMILY.GEN". Each holder has a line of its own in it (the
// process, the user, the host, since when, and whether it is a window or norv-cli) and
// keeps a lock on that line for as long as it holds the file, so a line left by a program
// that crashed or was killed is held by nobody and does not count. A window that opened
// the file although another held it keeps a line too: when the first holder goes, the
// file is still held, and the next one to open it is asked.
//
// A GEN file reached through a symbolic link is held by the name of the file the link
// points to, so that the link and the file's own name share one lock.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace norv {

// The file a name stands for when symbolic links are followed to their end; the name
// itself when it is no link. A link to a file that does not exist (yet) gives the name
// the link points to, so that a save creates the file there and keeps the link.
std::filesystem::path FollowLinks(const std::filesystem::path& file);

std::filesystem::path LockFilePath(const std::filesystem::path& genFile);

enum class HolderKind { Window, Command };

// Who holds a GEN file, as its lock file says.
struct LockHolder {
  long Pid = 0;
  std::string User;
  std::string Host;
  std::string Since;  // "2026-12-22 10:40", local time
  HolderKind Kind = HolderKind::Window;
};

// Everyone who holds the file now, in the order of their lines; empty when nobody (no
// lock file, or only lines nobody holds any more).
std::vector<LockHolder> HoldersOf(const std::filesystem::path& genFile);
// The first of them, or nothing.
std::optional<LockHolder> HeldBy(const std::filesystem::path& genFile);

// "process 1234 of jane on tree-pc, since 2026-12-22 10:40".
std::string DescribeHolder(const LockHolder& holder);
// The holders with what they are: "a Norv window (process 1234 of jane on tree-pc, since
// ...)", "2 Norv windows (...; ...)", "norv-cli (...)", joined with " and ".
std::string DescribeHolders(const std::vector<LockHolder>& holders);

class GenFileLock {
 public:
  enum class Result {
    Taken,          // this object holds the file now
    HeldElsewhere,  // another window or command holds it; the holders say who
    NotPossible,    // no lock file can be made there (a folder that cannot be written)
  };

  explicit GenFileLock(HolderKind kind = HolderKind::Window) : kind_(kind) {}
  ~GenFileLock() { Release(); }
  GenFileLock(GenFileLock&& other) noexcept;
  GenFileLock& operator=(GenFileLock&& other) noexcept;
  GenFileLock(const GenFileLock&) = delete;
  GenFileLock& operator=(const GenFileLock&) = delete;

  // Takes the lock of genFile when nobody else holds it (a lock held before by this
  // object is given up only when the new one is taken). holders is filled when others
  // hold the file.
  Result Take(const std::filesystem::path& genFile, std::vector<LockHolder>* holders = nullptr);
  // Holds genFile beside whoever holds it already: for a window that opens a file in use
  // once the user said so. HeldElsewhere only when the lock file has no room left.
  Result Share(const std::filesystem::path& genFile);
  // Removes this holder's line, and the lock file with the last one; nothing when none
  // is held.
  void Release();
  bool Holds() const { return fd_ >= 0; }
  // The GEN file held (as it was named to Take or Share), empty when none.
  const std::filesystem::path& File() const { return file_; }

 private:
  Result Hold(const std::filesystem::path& genFile, bool alone, std::vector<LockHolder>* holders);

  HolderKind kind_;
  int fd_ = -1;
  int slot_ = -1;
  std::filesystem::path file_;
};

}  // namespace norv
