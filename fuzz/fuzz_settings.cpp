// Any bytes as the settings file: reading every option must not fault and must leave the
// page values in their ranges, and a key written into the file reads back as written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/dates.h"
#include "core/options.h"
#include "storage/settings.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Memory-backed where the system has it: the writes under test sync every file.
std::filesystem::path TempBase() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

// A folder of this process's, under the temporary folder, for the file under test while
// one input runs (the fuzzer ends without running exit handlers).
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder =
      TempBase() / ("norv-fuzz-settings-" + std::to_string(getpid()));
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace norv;
  std::filesystem::create_directories(Folder());
  const std::filesystem::path file = Folder() / SettingsFileName;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  SettingsFile settings(file);
  Options options;
  DateContext dates;
  ReadSettings(settings, options, dates);
  Check(options.GenIndent >= 0 && options.GenIndent <= 100);
  Check(options.BoxWidth >= 10 && options.BoxWidth <= 200);
  Check(options.MinBoxFontSize >= 1 && options.MinBoxFontSize <= 72);
  Check(options.Left >= 0 && options.Right >= 0 && options.Top >= 0 && options.Bottom >= 0);

  if (settings.WriteString(SettingsSection, "FuzzKey", "a value")) {
    const auto back = settings.ReadValue(SettingsSection, "FuzzKey");
    Check(back && *back == "a value");
    ReadSettings(settings, options, dates);
  }
  std::filesystem::remove_all(Folder());
  return 0;
}
