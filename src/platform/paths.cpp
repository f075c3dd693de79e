#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace norv::platform {

namespace fs = std::filesystem;

namespace {

fs::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  // No HOME (started from a service or a bare environment): the account's own entry.
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
    return pw->pw_dir;
  return fs::current_path();
}

}  // namespace

fs::path SettingsFolder() {
  // A relative XDG_CONFIG_HOME is invalid and is ignored, as the XDG rules ask.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute()) return fs::path(xdg) / "norv";
  return HomeFolder() / ".config" / "norv";
}

fs::path ProgramDataFolder() {
  std::error_code ec;
#ifdef NORV_SOURCE_SHARE_DIR
  const fs::path source_share = NORV_SOURCE_SHARE_DIR;
  if (fs::is_directory(source_share, ec)) return source_share;
#endif
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::path("share") / "norv";
  return (exe.parent_path() / ".." / "share" / "norv").lexically_normal();
}

}  // namespace norv::platform
