#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace norv::platform {

namespace fs = std::filesystem;

fs::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  // No HOME (started from a service or a bare environment): the account's own entry.
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
    return pw->pw_dir;
  return fs::current_path();
}

namespace {

// $variable/norv, or home/fallback/norv when the variable is unset or relative (a relative
// XDG folder is invalid and is ignored, as the XDG rules ask).
fs::path XdgFolder(const char* variable, const fs::path& fallback) {
  const char* xdg = std::getenv(variable);
  if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute()) return fs::path(xdg) / "norv";
  return HomeFolder() / fallback / "norv";
}

}  // namespace

fs::path SettingsFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

fs::path UserDataFolder() { return XdgFolder("XDG_DATA_HOME", fs::path(".local") / "share"); }

fs::path ProgramDataFolder() {
  // An installed program (bin/norv beside share/norv) uses its own data, also when the
  // source tree it was built from is still there; a program in a build tree has none
  // beside it and uses the source tree's.
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const fs::path installed =
      ec ? fs::path("share") / "norv" : (exe.parent_path() / ".." / "share" / "norv").lexically_normal();
  if (fs::is_directory(installed, ec)) return installed;
#ifdef NORV_SOURCE_SHARE_DIR
  const fs::path source_share = NORV_SOURCE_SHARE_DIR;
  if (fs::is_directory(source_share, ec)) return source_share;
#endif
  return installed;
}

fs::path DialogStartFolder(const fs::path& initialName, const fs::path& openFile,
                           const fs::path& lastUsed, const fs::path& recentFile,
                           const fs::path& home) {
  std::error_code ec;
  for (const fs::path& folder : {initialName.parent_path(), openFile.parent_path(), lastUsed,
                                 recentFile.parent_path()})
    if (!folder.empty() && folder.is_absolute() && fs::is_directory(folder, ec)) return folder;
  return home;
}

}  // namespace norv::platform
