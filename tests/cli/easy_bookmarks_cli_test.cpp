// norv-cli find --easy and norv-cli bookmarks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_fixture.h"

namespace norv::test {
namespace {

using CliEasyTest = CliTest;

// Runs the two commands against the sample family and compares exit code, standard output and
// standard error with fixed text. The find tests cover a search with several matches, with one,
// with none and with no values, then the options that --easy refuses or that need it. The bookmark
// test works in two stages: it changes the sample's list into a new file, then uses that file as
// input for requests that must fail and reads it back to show that it kept its content.
TEST_F(CliEasyTest, EasyFindListsOrTakesTheSinglePerson) {
  // Sorted by first name; "ös" folds to ÖSTERBERG.
  Result r = Run({"find", Sample(), "--easy", "--family", "ös", "--choose", "3"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The number given to --choose is a row of the printed list, not a person: row 3 is person 10.
  EXPECT_EQ(r.out,
            "FindList - People - 3 records\n"
            "ÖSTERBERG Greta 2 Dec 1879 - 1961 (9)\n"
            "ÖSTERBERG Jonas 1848 - * 9 Jan 1921 (4)\n"
            "ÖSTERBERG Nils AFT 1881 -  (10)\n"
            "chosen person 10 rel 0\n");
  // One person is taken at once; the list then steps from its start.
  r = Run({"find", Sample(), "--easy", "--first", "greta", "--family", "öst", "--steps", "<>>"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Each character of "<>>" prints one line. Stepping back from the start finds none, the first
  // ">" reaches row 1, and the second runs past the only row.
  EXPECT_EQ(r.out,
            "FindList - People - 1 record\n"
            "ÖSTERBERG Greta 2 Dec 1879 - 1961 (9)\n"
            "chosen person 9 rel 4\n"
            "< none\n"
            "> 1 person 9 rel 4\n"
            "> none\n");
  // No values: everybody, by first name.
  r = Run({"find", Sample(), "--easy"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "FindList - People - 32 records");
  r = Run({"find", Sample(), "--easy", "--refn", "NO-SUCH-REFN-AT-ALL"});
  // A search without a match still succeeds; its message goes to standard error and standard
  // output stays empty.
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "No Records Selected\n");
}

TEST_F(CliEasyTest, EasyFindTakesOnlyItsOwnOptions) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--easy", "--kind", "place"}, "--easy takes --first, --family and --refn, not --kind"},
      {{"--easy", "--value1", "x"}, "not --value1"},
      {{"--first", "x"}, "--first goes with --easy"},
      {{"--refn", "x"}, "--refn goes with --easy"},
  };
  for (const auto& [options, message] : cases) {
    std::vector<std::string> args = {"find", Sample()};
    args.insert(args.end(), options.begin(), options.end());
    SCOPED_TRACE(options[0] + " " + options[1]);
    Result r = Run(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
}

TEST_F(CliEasyTest, BookmarksAreListedChangedAndSaved) {
  const std::string out = (dir / "marked.GEN").string();
  Result r = Run({"bookmarks", Sample()});
  ASSERT_EQ(r.code, 0) << r.err;
  // The newest bookmark comes first, so the numbers run down to 1, the oldest.
  EXPECT_EQ(r.out,
            "Book Mark List - 2 bookmarks\n"
            "2 VARDEN Harold 12 Jun 1926 -  (20)\n"
            "1 VARDEN Aldous 3 Mar 1851 - 14 Nov 1920 (1)\n");
  // Removing the oldest, adding two (the second add of 4 makes it the newest again).
  r = Run({"bookmarks", Sample(), "--remove", "1", "--add", "4", "--add", "9", "--add", "4", "--out", out});
  ASSERT_EQ(r.code, 0) << r.err;
  // Starting from 1, 20 (oldest first), the removal leaves 20. Adding 4 and 9 gives 20, 4, 9, and
  // the second 4 moves that person to the end: 20, 9, 4.
  EXPECT_EQ(r.out,
            "Book Mark List - 3 bookmarks\n"
            "3 ÖSTERBERG Jonas 1848 -  (4)\n"
            "2 ÖSTERBERG Greta 2 Dec 1879 - 1961 (9)\n"
            "1 VARDEN Harold 12 Jun 1926 -  (20)\n");
  r = Run({"info", out});
  // The info command prints the same list oldest first, the reverse of the listing above.
  EXPECT_NE(r.out.find("bookmarks: 20 9 4\n"), std::string::npos) << r.out;
  // Bad input changes and writes nothing.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--remove", "4"},
                                              std::vector<std::string>{"--add", "999"}}) {
    // Input and output are the same file here, so a failed run that still wrote would spoil the
    // list checked after the loop. Position 4 is one past the three bookmarks.
    std::vector<std::string> args = {"bookmarks", out};
    args.insert(args.end(), bad.begin(), bad.end());
    args.insert(args.end(), {"--out", out});
    r = Run(args);
    EXPECT_EQ(r.code, 1) << bad[0];
    EXPECT_EQ(r.out, "");
  }
  EXPECT_NE(Run({"info", out}).out.find("bookmarks: 20 9 4\n"), std::string::npos);
  // A value that is no number is a usage error, code 2, unlike the well-formed numbers above that
  // end with 1.
  EXPECT_EQ(Run({"bookmarks", out, "--remove", "x"}).code, 2);
}

}  // namespace
}  // namespace norv::test
