// norv-cli report for the trees, kinship and the box chart.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "storage/genfile.h"
#include "storage/session.h"
#include "support/cli_fixture.h"
#include "support/records_fixture.h"
#include "support/test_support.h"

namespace norv::test {
namespace {

// Grandfather 1, his sons 2 and 3, and 3's daughter 4; bookmarks on 4, then on 2.
std::string FamilyWithBookmarks(const ScratchDir& dir, int bookmarks = 2) {
  Session s;
  PutPerson(s.store, 1, "M", "Tree", "Old", "1900");
  PutPerson(s.store, 2, "M", "Tree", "Abe", "1925");
  PutPerson(s.store, 3, "M", "Tree", "Ben", "1927");
  PutPerson(s.store, 4, "F", "Tree", "Cat", "1950");
  PutFamily(s.store, 1, 1, 0, {2, 3});
  PutFamily(s.store, 2, 3, 0, {4});
  // Slots 0 and 1 are filled whatever the count, so the count alone tells the variants apart: with
  // bookmarks = 1, person 4 is the only one counted and the slot holding 2 lies beyond it.
  s.header.BookmarkCount = static_cast<std::uint16_t>(bookmarks);
  s.header.Bookmarks[0] = 4;
  s.header.Bookmarks[1] = 2;
  std::ostringstream out;
  WriteGen(out, s);
  // The count is part of the name so that one test can keep both variants in its scratch
  // directory, as TREE1.GEN and TREE2.GEN.
  const std::string name = "TREE" + std::to_string(bookmarks) + ".GEN";
  WriteFile(dir / name, out.str());
  return (dir / name).string();
}

class TreeCli : public CliTest {};

TEST_F(TreeCli, TreesAndKinshipToTextFiles) {
  const std::string gen = FamilyWithBookmarks(dir);
  const std::string out = (dir / "r.TXT").string();
  struct Case {
    std::vector<std::string> args;
    // first must open the report, while last may stand anywhere in it.
    std::string first, last;
  };
  const std::vector<Case> cases = {
      {{"descendant-tree", "--person", "1", "--level", "1"}, "    TREE Old", "TREE Cat"},
      {{"ancestor-tree", "--person", "4"}, "    TREE Cat", "TREE Old"},
      {{"pedigree-tree", "--person", "4"}, " ", " (1900 - )"},
      // The last bookmark is the first person, the one before it the second.
      {{"kinship"}, "Between TREE Abe", " uncle"},
      {{"kinship", "--person", "4", "--person2", "1"}, "Between TREE Cat", " grand daughter"},
      // The start points found by the find options: Ben alone, with his daughter.
      {{"descendant-tree", "--option", "Find Start points", "--special", "current", "--person", "3",
        "--level", "1"},
       "    TREE Ben", "TREE Cat"},
  };
  for (const auto& c : cases) {
    // A case's first argument is the report name and goes before the input file; its options are
    // appended after the common ones. The cases share one r.TXT, hence --overwrite.
    std::vector<std::string> args = {"report", c.args[0], gen, "--txt", out, "--overwrite",
                                     "--language", English()};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    SCOPED_TRACE(c.args[0]);
    Result r = Run(args);
    // Ends the test on failure, because the checks below would otherwise read the text left by the
    // case before.
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string text = ReadFile(out);
    // rfind with position 0 can only match at the very start, which makes this a prefix test.
    EXPECT_EQ(text.rfind(c.first, 0), 0u) << text;
    EXPECT_NE(text.find(c.last), std::string::npos) << text;
  }
}

TEST_F(TreeCli, RefusalsOfKinshipAndBoxChart) {
  const std::string gen = FamilyWithBookmarks(dir);
  const std::string one = FamilyWithBookmarks(dir, 1);
  const std::string out = (dir / "r.TXT").string();
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  // Here 1 goes with a second person who is not given or not in the file, and 2 with an output
  // option the report does not take: --txt for the box chart, --poster for the tree.
  for (const Case& c : std::vector<Case>{
           // One bookmark and no second person named.
           {{"report", "kinship", one, "--txt", out}, 1},
           {{"report", "kinship", one, "--txt", out, "--person2", "1"}, 0},
           {{"report", "kinship", gen, "--txt", out, "--person2", "99"}, 1},
           {{"report", "descendant-box-chart", gen, "--txt", out}, 2},
           {{"report", "descendant-tree", gen, "--txt", out, "--poster"}, 2},
       }) {
    // Several cases share a report name, so the whole command line is needed to tell which one
    // failed.
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(Run(c.args).code, c.code);
  }
}

}  // namespace
}  // namespace norv::test
