/*
 * Gives the tests throw-away folders, hex conversion, whole-file I/O, configured paths and guards
 * over process-wide state. RunCommand ties several of these together: it sends a command's output
 * to files in a ScratchDir, reads them back with ReadFile and lets the folder go on return.
 * ScopedEnv and FileSizeLimit save the old state when built and put it back when destroyed, so
 * nested guards must end in the reverse order of their creation.
 */
#include "support/test_support.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace norv::test {

ScratchDir::ScratchDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("norv-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    // False means the name is already taken, so the loop draws another random suffix; only a newly
    // made folder is adopted, hence it starts empty.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a scratch folder");
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // A test may have taken permissions away from the folder, and remove_all needs them to empty it.
  // The error code keeps a failed cleanup from throwing out of the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string FromHex(std::string_view hex) {
  std::string out;
  int nibbles = 0;
  unsigned value = 0;
  for (char c : hex) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else continue;
    // "4F" gives 4, then 4 * 16 + 15 = 79, pushed as one byte.
    value = value * 16 + static_cast<unsigned>(v);
    if (++nibbles == 2) {
      out.push_back(static_cast<char>(value));
      nibbles = 0;
      value = 0;
    }
  }
  if (nibbles != 0) throw std::invalid_argument("odd number of hex digits");
  return out;
}

std::string ToHex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out.push_back(' ');
    auto b = static_cast<unsigned char>(bytes[i]);
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::filesystem::path TestDataDir() { return NORV_TEST_DATA_DIR; }
std::filesystem::path ShareDir() { return NORV_SHARE_DIR; }
std::filesystem::path SharedDataDir() { return NORV_SHARED_DATA_DIR; }
std::filesystem::path CliPath() { return NORV_CLI_PATH; }

int RunCommand(const std::string& command, std::string* out, std::string* err) {
  ScratchDir dir;
  auto outFile = dir / "out";
  auto errFile = dir / "err";
  std::string full = command + " >'" + outFile.string() + "' 2>'" + errFile.string() + "' </dev/null";
  int status = std::system(full.c_str());
  if (out) *out = ReadFile(outFile);
  if (err) *err = ReadFile(errFile);
  if (status == -1) return -1;
  // A death by signal is reported as shells do it: signal 9 gives 128 + 9 = 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // Copied before setenv, which may invalidate the pointer; old_ without a value means the
  // variable was unset.
  if (const char* old = std::getenv(name)) old_ = old;
  ::setenv(name, value, 1);
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    ::setenv(name_, old_->c_str(), 1);
  else
    ::unsetenv(name_);
}

FileSizeLimit::FileSizeLimit(std::uintmax_t bytes) {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("getrlimit failed");
  oldSoft_ = limit.rlim_cur;
  // By default SIGXFSZ ends the process, so it is ignored before the limit drops.
  oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit moves: an unprivileged process could not raise a lowered hard limit again.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

FileSizeLimit::~FileSizeLimit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
    limit.rlim_cur = static_cast<rlim_t>(oldSoft_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ::signal(SIGXFSZ, oldHandler_);
}

}  // namespace norv::test
