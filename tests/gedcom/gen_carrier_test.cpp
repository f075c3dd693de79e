// The extras of real GEDCOM files through the GEN file: what an import keeps saves and
// loads as it was, so that the export of the loaded family is the export of the import.
#include <gtest/gtest.h>

#include <sstream>

#include "gedcom/export.h"
#include "gedcom/import.h"
#include "shared_gedcom_files.h"
#include "storage/genfile.h"

namespace norv {
namespace {

// The export without its header, whose date and time are the moment of writing.
std::string Records(Session& s) {
  std::ostringstream out;
  WriteGedcom(out, s, KinshipChoice::All, 1);
  const std::string text = out.str();
  const std::size_t first = text.find("\n0 @");
  return first == std::string::npos ? text : text.substr(first);
}

TEST(GenCarrier, EverySharedFileExportsTheSameAfterAGenFileRoundTrip) {
  const auto files = test::SharedGedcomFiles();
  if (files.empty()) GTEST_SKIP() << "no shared GEDCOM files";
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    Session imported;
    std::istringstream in(test::ReadFile(file));
    std::ostringstream log;
    ReadGedcom(in, imported, log);
    std::ostringstream gen;
    WriteGen(gen, imported);

    Session loaded;
    GenLoadReport report;
    std::istringstream back(gen.str());
    ASSERT_EQ(ReadGen(back, loaded, report), GenReadResult::Loaded);
    EXPECT_TRUE(report.Problems.empty()) << report.Problems.front();
    EXPECT_TRUE(loaded.extras == imported.extras);
    EXPECT_EQ(Records(loaded), Records(imported));
  }
}

}  // namespace
}  // namespace norv
