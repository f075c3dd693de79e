#pragma once
// Small helpers shared by the test programs: scratch folders, hex fixtures, whole-file I/O.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norv::test {

// A fresh, empty folder under the system temp folder, removed when the object dies.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / std::string(name); }

 private:
  std::filesystem::path path_;
};

// Sets an environment variable (the locale, a data folder) and puts it back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Limits the size of the files this process writes (a disk that fills up), a write past it
// failing with "File too large" instead of a signal; the old limit comes back afterwards.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uintmax_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  std::uintmax_t oldSoft_;
  void (*oldHandler_)(int);
};

// "23 00 20 04" -> bytes; blanks, commas and line breaks between pairs are ignored.
std::string FromHex(std::string_view hex);
std::string ToHex(std::string_view bytes);

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, std::string_view bytes);

// Paths of the data folders the tests may read.
std::filesystem::path TestDataDir();       // tests/data
std::filesystem::path ShareDir();          // share/
std::filesystem::path SharedDataDir();     // the shared folder beside the checkout (GEDCOM samples)
std::filesystem::path CliPath();           // the built norv-cli

// Runs a command line through the shell; returns its exit status and fills out/err.
int RunCommand(const std::string& command, std::string* out = nullptr, std::string* err = nullptr);

}  // namespace norv::test
