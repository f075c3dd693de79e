// Any bytes as a GEDZIP archive: the reader must not fault, must write nothing outside
// the media folder and no symbolic link, and the gedcom.ged it gives is imported.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gedcom/gedzip.h"
#include "gedcom/import.h"
#include "storage/session.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const char* why, const fs::path& path) {
  std::fprintf(stderr, "%s: %s\n", why, path.c_str());
  std::abort();
}

// Memory-backed where the system has it: the writes under test sync every file.
std::filesystem::path TempBase() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

// A folder of this process's, under the temporary folder, holding the archive and the
// media folder while one input runs (the fuzzer ends without running exit handlers).
const fs::path& Root() {
  static const fs::path root = TempBase() / ("norv-fuzz-gedzip-" + std::to_string(getpid()));
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fs::create_directories(Root());
  const fs::path archive = Root() / "family.gdz";
  const fs::path media = Root() / "family.media";
  {
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const norv::GedzipContents contents = norv::ReadGedzip(archive, media);

  for (const fs::directory_entry& e : fs::recursive_directory_iterator(Root())) {
    const fs::path& p = e.path();
    if (e.is_symlink()) Fail("a symbolic link was written", p);
    if (p == archive || p == media) continue;
    const std::string rel = p.lexically_relative(media).generic_string();
    if (rel.empty() || rel == ".." || rel.rfind("../", 0) == 0) Fail("a file was written outside the media folder", p);
  }
  fs::remove_all(Root());

  if (contents.Opened) {
    norv::Session s;
    std::istringstream in(contents.Gedcom);
    std::ostringstream log;
    norv::ReadGedcom(in, s, log);
  }
  return 0;
}
