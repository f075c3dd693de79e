// gedcom7_check FILE...: the violations of each GEDCOM 7.0 file, one a line; exit 1 when
// there are any. The tables come from the shared folder the build names.
#include <fstream>
#include <iostream>
#include <sstream>

#include "gedcom7_checker/checker.h"

int main(int argc, char** argv) {
  if (!norv::gedcom7::SharedTablesLoaded()) {
    std::cerr << "gedcom7_check: the GEDCOM 7 tables are not in the shared folder\n";
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << argv[i] << ": cannot be read\n";
      status = 2;
      continue;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    const auto v = norv::gedcom7::Check(bytes.str(), norv::gedcom7::SharedTables());
    for (const auto& x : v) std::cout << argv[i] << ":" << x.Line << ": " << x.Message << '\n';
    if (!v.empty() && status == 0) status = 1;
  }
  return status;
}
