#pragma once
// Runs the built norv-cli as a program, for the tests of its commands.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"

namespace norv::test {

inline std::string Quote(std::string_view word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

inline int LineCount(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class CliTest : public ::testing::Test {
 protected:
  // Runs norv-cli with the user's configuration and data folders pointed at empty scratch
  // folders, so that nobody's own settings take part and no log lands in their home.
  // shellPrefix runs first in the same shell (a ulimit, a trap).
  Result Run(const std::vector<std::string>& args, const std::string& shellPrefix = "") {
    std::string command = shellPrefix + "env XDG_CONFIG_HOME=" + Quote((dir / "config").string()) +
                          " XDG_DATA_HOME=" + Quote((dir / "data").string()) + " " +
                          Quote(CliPath().string());
    for (const auto& a : args) command += " " + Quote(a);
    Result r;
    r.code = RunCommand(command, &r.out, &r.err);
    return r;
  }

  std::string Sample() const { return (ShareDir() / "samples" / "SAMPLE.GEN").string(); }
  std::string English() const { return (ShareDir() / "ENGLISH.LNG").string(); }
  std::string Write(std::string_view name, std::string_view bytes) {
    WriteFile(dir / name, bytes);
    return (dir / name).string();
  }
  // Month-day-year with "/", as a US system gives it.
  std::string UsSettings() { return Write("us.ini", "[intl]\nsDate=/\niDate=0\n"); }

  ScratchDir dir;
};

}  // namespace norv::test
