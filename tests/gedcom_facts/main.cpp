// gedcom_facts ORIGINAL OTHER        how many of ORIGINAL's facts OTHER holds exactly
// gedcom_facts --roundtrip FILE...   the same for each file against its import and export
//                                    (everything, in memory), with the total at the end
// --lost N lists the N paths that lost most, with examples; --keep DIR writes each round
// trip into DIR (its import log beside it). Exit 0, or 2 when a file cannot be read.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "gedcom/export.h"
#include "gedcom/import.h"
#include "gedcom_facts/facts.h"
#include "storage/session.h"

namespace {

using namespace norv;
using namespace norv::gedcom_facts;

bool ReadAll(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

std::string RoundTrip(const std::string& bytes, std::string* logText) {
  Session s;
  std::istringstream in(bytes);
  std::ostringstream log;
  ReadGedcom(in, s, log);
  *logText = log.str();
  s.dates.TodayOverride = "2000 1 1";
  std::ostringstream out;
  WriteGedcom(out, s, KinshipChoice::All, 1);
  return out.str();
}

void Print(const std::string& name, const Comparison& c, std::size_t lost) {
  std::printf("%-28s %8zu facts %8zu kept %7.2f %%\n", name.c_str(), c.Facts, c.Kept, c.Percent());
  if (lost == 0) return;
  std::vector<std::pair<std::size_t, std::string>> paths;
  for (const auto& [p, n] : c.LostByPath) paths.emplace_back(n, p);
  std::sort(paths.rbegin(), paths.rend());
  for (std::size_t i = 0; i < paths.size() && i < lost; ++i) {
    std::printf("    %6zu %s", paths[i].first, paths[i].second.c_str());
    for (const Fact& f : c.LostExamples)
      if (f.Path == paths[i].second) std::printf("  [%.60s]", f.Value.c_str());
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  bool roundTrip = false;
  std::size_t lost = 0;
  std::string keep;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--roundtrip") == 0)
      roundTrip = true;
    else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc)
      keep = argv[++i];
    else if (std::strcmp(argv[i], "--lost") == 0 && i + 1 < argc)
      lost = static_cast<std::size_t>(std::atoi(argv[++i]));
    else
      files.push_back(argv[i]);
  }
  if (files.empty() || (!roundTrip && files.size() != 2)) {
    std::cerr << "usage: gedcom_facts ORIGINAL OTHER | gedcom_facts --roundtrip FILE... [--lost N] [--keep DIR]\n";
    return 2;
  }
  if (!roundTrip) {
    std::string a, b;
    if (!ReadAll(files[0], a) || !ReadAll(files[1], b)) {
      std::cerr << "gedcom_facts: cannot read the files\n";
      return 2;
    }
    Print(files[0], Compare(FactsOf(a), FactsOf(b)), lost);
    return 0;
  }
  Comparison total;
  for (const std::string& f : files) {
    std::string bytes;
    if (!ReadAll(f, bytes)) {
      std::cerr << f << ": cannot be read\n";
      return 2;
    }
    std::string log;
    const std::string back = RoundTrip(bytes, &log);
    const Comparison c = Compare(FactsOf(bytes), FactsOf(back));
    const std::string name = f.substr(f.find_last_of('/') + 1);
    Print(name, c, lost);
    if (!keep.empty()) {
      std::ofstream(keep + "/" + name, std::ios::binary) << back;
      std::ofstream(keep + "/" + name + ".log", std::ios::binary) << log;
    }
    total.Facts += c.Facts;
    total.Kept += c.Kept;
  }
  if (files.size() > 1) Print("all", total, 0);
  return 0;
}
