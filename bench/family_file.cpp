// Writes the generated 65534-person family as a GEN file for the whole-process benchmarks
// and prints the founder with the most descendants (a person without parents) and their
// number:  family_file OUT.GEN
#include <cstdio>
#include <fstream>
#include <vector>

#include "core/records.h"
#include "generate_family.h"
#include "search/kinship.h"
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
  norv::PersonNo best = 0;
  long most = -1;
  for (unsigned p = 1; p <= norv::MaxPersonNo; ++p) {
    if (!s.store.PersonAt(p) || norv::ParentsRelOf(s.store, static_cast<norv::PersonNo>(p)) != 0) continue;
    norv::SetMarks(s.store, norv::MarkRule::All, ' ', ' ');
    norv::MarkDescendants(s.store, static_cast<norv::PersonNo>(p));
    long n = 0;
    for (unsigned q = 1; q <= norv::MaxPersonNo; ++q)
      if (s.store.PersonAt(q) && norv::PersonMark(s.store, static_cast<norv::PersonNo>(q)) != ' ') ++n;
    if (n > most) most = n, best = static_cast<norv::PersonNo>(p);
  }
  std::printf("%u %ld\n", static_cast<unsigned>(best), most);
  return 0;
}
