#pragma once
// The real GEDCOM files of the shared folder (.ged in any case), for the tests that take
// each of them; empty where the folder is missing.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace norv::test {

inline std::vector<std::filesystem::path> SharedGedcomFiles() {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path dir = SharedDataDir() / "gedcom";
  if (!std::filesystem::is_directory(dir)) return files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".ged") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace norv::test
