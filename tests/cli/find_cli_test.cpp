// norv-cli find: the caption and lines of the find list, choosing and stepping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_fixture.h"

namespace norv::test {
namespace {

using CliFindTest = CliTest;

// Runs "find" on the sample family and compares the list, the chosen line and the steps from it.
// Persons are listed one by one, while places start as a summary that --zoom or --view opens into
// events. The later tests cover an empty result, which is a success, and the two kinds of refusal:
// options that are wrong in themselves (2) and requests that do not fit the file (1).
TEST_F(CliFindTest, PrintsTheListChoosesAndSteps) {
  // "ös" finds ÖSTERBERG: the case-insensitive conditions fold accented letters too.
  Result r = Run({"find", Sample(), "--field1", "Family Name", "--value1", "ös", "--sort",
                  "First Name", "--choose", "2", "--steps", ">><"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "FindList - People - 3 records\n"
            "ÖSTERBERG Greta 2 Dec 1879 - 1961 (9)\n"
            "ÖSTERBERG Jonas 1848 - * 9 Jan 1921 (4)\n"
            "ÖSTERBERG Nils AFT 1881 -  (10)\n"
            "chosen person 4 rel 3\n"
            "> 3 person 10 rel 0\n"
            "> none\n"
            "< 2 person 4 rel 3\n");
}

TEST_F(CliFindTest, PlacesStartAsASummary) {
  Result summary = Run({"find", Sample(), "--kind", "place"});
  ASSERT_EQ(summary.code, 0) << summary.err;
  // The caption counts the events, not the summary lines, which is why the zoomed list below
  // carries the same 61.
  EXPECT_EQ(summary.out.rfind("FindList - Places - 61 records\nunknown\nAldbrook cemetery\n", 0), 0u)
      << summary.out;
  // Zooming on the third summary line lists the events from its value on.
  Result zoom = Run({"find", Sample(), "--kind", "place", "--zoom", "3", "--choose", "1"});
  ASSERT_EQ(zoom.code, 0) << zoom.err;
  EXPECT_NE(zoom.out.find("FindList - Places - 61 records\n"
                          "Aldbrook, Northmere ** Birth **  2 Dec 1879     ÖSTERBERG Greta 2 Dec 1879 - 1961(9)\n"),
            std::string::npos)
      << zoom.out;
  EXPECT_NE(zoom.out.find("\nchosen person 9 rel "), std::string::npos);
  Result events = Run({"find", Sample(), "--kind", "place", "--event", "death", "--cond3",
                       "greater or equal to", "--value3", "1990", "--view", "events"});
  ASSERT_EQ(events.code, 0) << events.err;
  // The order is by place and not by date: the death of 2004 has no place, and the blank sorts
  // before Greyhaven. The event of 1990 shows that "greater or equal to" includes the year itself.
  EXPECT_EQ(events.out,
            "FindList - Places - 2 records\n"
            " ** Death **  2004     VARDEN Peter 30 Nov 1932 - 2004(22)\n"
            "Greyhaven, Northmere ** Death **  1990     VARDEN Rose 19 Aug 1903 - 1990(14)\n");
}

TEST_F(CliFindTest, NothingFoundIsAMessageNotAFailure) {
  Result r = Run({"find", Sample(), "--field1", "Family Name", "--cond1", "equal to", "--value1", "NOBODY"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "No Records Selected\n");
}

// A mistyped caption must be answered with the captions valid for that spot, which depend on the
// other options: dates have other conditions than names, Notes has just "contains", and marriages
// sort by fewer fields than persons. The remaining cases are options that do not go together or
// values that cannot be used.
TEST_F(CliFindTest, BadCaptionsListTheValidOnes) {
  const std::string f = Sample();
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--field1", "Nme"}, "'First Name', 'Family Name', 'Sex', 'REFN'"},
      {{"--field2", "Date of Birth", "--cond2", "contains"}, "'between (and includes)', 'greater or equal to'"},
      {{"--field1", "Notes", "--cond1", "starts with"}, "must be one of 'contains', not"},
      {{"--sort", "Age"}, "'Family Name', 'First Name', 'Date of Birth', 'Birthday', 'Date of Death', 'Person Number'"},
      {{"--kind", "marriage", "--sort", "First Name"}, "'Family Name', 'Date of Marriage'"},
      {{"--kind", "people"}, "'person', 'marriage', 'place', 'source'"},
      {{"--kind", "place", "--event", "wedding"}, "'any', 'birth', 'death'"},
      {{"--kind", "place", "--field1", "Source"}, "must be one of 'Place'"},
      {{"--special", "cousins"}, "'all', 'current', 'descendants'"},
      {{"--kind", "source", "--value2", "x"}, "give --event"},
      {{"--event", "birth"}, "--event goes with"},
      {{"--view", "events"}, "--view goes with"},
      {{"--steps", "<x"}, "'<' and '>'"},
      {{"--choose", "0"}, "--choose must be a number"},
      {{"--person", "3"}, "--person goes with --special"},
  };
  // Each second value is just a part of the expected message, so the wording around it may change.
  for (const auto& [options, listed] : cases) {
    std::vector<std::string> args = {"find", f};
    args.insert(args.end(), options.begin(), options.end());
    SCOPED_TRACE(options[0] + " " + options[1]);
    Result r = Run(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(listed), std::string::npos) << r.err;
  }
}

TEST_F(CliFindTest, SpecialSelectionAndBadInput) {
  Result r = Run({"find", Sample(), "--special", "descendants", "--person", "13", "--sort", "Person Number"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The same persons as "select" marks, in number order.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "FindList - People - 8 records");
  // Three neighbouring lines are compared as one text, which proves the order by person number as
  // well as the persons.
  EXPECT_NE(r.out.find("(29)\nQUILL Karen Jan 1954 -  (30)\nQUILL Paul 1957 -  (31)\n"), std::string::npos);
  r = Run({"find", Sample(), "--special", "ancestors", "--person", "999"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no person 999"), std::string::npos) << r.err;
  // 99 could be a valid line number, so it can be judged only once the list is made: code 1, while
  // "--choose 0" above is wrong in any list and gives 2. The list itself is not printed either.
  r = Run({"find", Sample(), "--choose", "99"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("the list has 32 lines"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace norv::test
