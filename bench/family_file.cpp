// Writes the generated 65534-person family as a GEN file for the whole-process benchmarks
// and prints the founder with the most descendants (a person without parents) and their
// number:  family_file OUT.GEN
#include <cstdio>
#include <fstream>
#include <vector>

#include "founder.h"
#include "generate_family.h"
#include "storage/genfile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: family_file OUT.GEN\n");
    return 2;
  }
  norv::Session s;
  norv::bench::GenerateFamily(s, norv::bench::FamilyOptions{});
  {
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    norv::WriteGen(out, s);
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", argv[1]);
      return 1;
    }
  }
  const auto [best, most] = norv::bench::FounderWithMostDescendants(s.store);
  std::printf("%u %ld\n", static_cast<unsigned>(best), most);
  return 0;
}
