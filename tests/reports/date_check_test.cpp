// The date check: which pairs of dates give which message, printed once per person, the
// total line, and the copy of the people with messages to the find list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/records.h"
#include "reports/date_check.h"
#include "reports/engine.h"
#include "reports/run.h"
#include "storage/language.h"
#include "storage/session.h"
#include "support/fixed_canvas.h"
#include "support/report_fixture.h"
#include "support/records_fixture.h"
#include "support/test_support.h"

namespace norv::test {
namespace {

using reports::OutputTarget;
using reports::ReportKind;

class DateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ReadLanguageFile(ShareDir() / "ENGLISH.LNG", s.language, s.dates, s.options));
  }

  // A person with the given stored dates.
  void Person(PersonNo n, std::string_view sex, std::string_view birth, std::string_view death = {},
              std::string_view christening = {}, std::string_view burial = {}) {
    PutPerson(s.store, n, sex, "DOE", "P" + std::to_string(n), birth);
    LoadPerson(s.store, s.extras, s.person, n);
    s.person.SetField(pfDateOfDeath, death);
    s.person.SetField(pfDateOfChristening, christening);
    s.person.SetField(pfDateOfBurial, burial);
    StorePerson(s.store, s.extras, s.person, n);
  }
  void RelDate(RelNo r, std::string_view date) {
    LoadRelationship(s.store, s.extras, s.rel, r);
    s.rel.SetField(rfDateOfRel, date);
    StoreRelationship(s.store, s.extras, s.rel, r);
  }

  // The lines of a File run (the whole report unless a range is given).
  std::vector<std::string> Run(bool copy = false, int first = 1, int last = 9999,
                               OutputTarget target = OutputTarget::File) {
    reports::ReportContext ctx;
    ctx.session = &s;
    ctx.device = &device;
    ctx.Kind = ReportKind::DateCheck;
    ctx.Target = target;
    ctx.Options.CopyToFindList = copy;
    reports::PrepareRun(ctx, reports::PaperA4);
    reports::SetPageRange(ctx, first, last);
    MemorySink sink;
    ctx.fileSink = &sink;
    EXPECT_TRUE(reports::Output_Report(ctx)) << ctx.FailureMessage;
    return sink.lines;
  }

  // Only the message lines, without their five leading blanks.
  static std::vector<std::string> Messages(const std::vector<std::string>& lines) {
    std::vector<std::string> m;
    for (const auto& l : lines)
      if (l.starts_with("     ")) m.push_back(l.substr(5));
    return m;
  }

  Session s;
  FixedDevice device;
};

TEST_F(DateCheckTest, EachPairOfDatesGivesItsMessage) {
  struct Case {
    const char* what;
    std::string birth, death, christening, burial;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"qualifier takes no part", "1900    1", "", "1899", "",
       {"Birth (1900) after Christening (1899)"}},
      {"a year alone is not after a date of that year", "1900", "", "19001 12", "", {}},
      {"a full date is not after the year alone", "19001 12", "1900", "", "", {}},
      {"birth after death and burial", "1901", "1900", "", "1900",
       {"Birth (1901) after Death (1900)", "Birth (1901) after Burial (1900)"}},
      {"death after burial", "1850", "1900 3 5", "", "1900 3 1",
       {"Death (5 Mar 1900) after Burial (1 Mar 1900)"}},
      {"no year: no check", "1868", "     312", "", "", {}},
      {"sound dates", "1850", "1900", "1850", "1900", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetStore(s);
    Person(1, "M", c.birth, c.death, c.christening, c.burial);
    EXPECT_EQ(Messages(Run()), c.expected);
  }
}

TEST_F(DateCheckTest, ParentsAndChildrenAndRelationships) {
  Person(1, "M", "1800");                 // father
  Person(2, "F", "1830", "1880");         // mother, dies two years before the last child
  Person(3, "M", "1885");                 // child
  Person(4, "F", "1860");                 // child, fine
  PutFamily(s.store, 1, 1, 2, {3, 4});
  RelDate(1, "1891");                     // parents married after the children's births
  const auto lines = Run();
  const auto m = Messages(lines);
  const std::vector<std::string> expected = {
      // the father: the relationship's checks, then each child's
      "Married (1891) at the age of 91",
      "Child born (1885) when Father was aged 85",
      // the mother: all three under one line
      "Marriage (1891) after Death (1880)",
      "Child's Birth (1885) after Mother's Death (1880)",
      "Child born (1885) when Mother was aged 55",
      // the children, by number
      "Parents' Marriage (1891) after Birth (1885)",
      "Parents' Marriage (1891) after Birth (1860)",
  };
  EXPECT_EQ(m, expected);
  // One person line per person with messages, then the total.
  EXPECT_EQ(lines.size(), 4 + expected.size() + 1);
  EXPECT_EQ(lines.back(), "7 messages");
}

TEST_F(DateCheckTest, AChildMayBeBornUpToTenMonthsAfterItsFathersDeath) {
  struct Case {
    const char *what, *fatherDeath, *childBirth;
    bool flagged;
  };
  const Case cases[] = {
      {"a few months after", "1900 3 5", "1900 9 1", false},
      {"ten months to the day", "1900 3 5", "1901 1 5", false},
      {"a day more", "1900 3 5", "1901 1 6", true},
      {"a year later", "1900 3 5", "1901 6", true},
      {"death known to the year, birth the next", "1900", "1901 8", false},
      {"two years later", "1900", "1902", true},
      {"death in December, birth in the autumn", "190012", "1901 9 3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetStore(s);
    Person(1, "M", "1860", c.fatherDeath);
    Person(2, "F", "1870", "1950");
    Person(3, "M", c.childBirth);
    PutFamily(s.store, 1, 1, 2, {3});
    const auto m = Messages(Run());
    const bool flagged = std::find_if(m.begin(), m.end(), [](const std::string& l) {
                           return l.starts_with("Child's Birth");
                         }) != m.end();
    EXPECT_EQ(flagged, c.flagged);
  }
  // The mother's death before the birth stays a message.
  ResetStore(s);
  Person(1, "M", "1860", "1950");
  Person(2, "F", "1870", "1900 3 5");
  Person(3, "M", "1900 9 1");
  PutFamily(s.store, 1, 1, 2, {3});
  EXPECT_EQ(Messages(Run()), std::vector<std::string>{"Child's Birth (1 Sep 1900) after Mother's Death (5 Mar 1900)"});
}

TEST_F(DateCheckTest, DamagedLinksInACircleAreWalkedOnce) {
  // A child far from the others in number (met as a child before its own turn), the
  // children's chain closed into a circle and the father's relationships too: each child
  // and relationship is checked once.
  Person(1, "M", "1800");
  Person(3, "F", "1900");
  Person(4, "F", "1890");
  Person(5000, "M", "1850", "1840");
  PutFamily(s.store, 1, 1, 0, {3, 4, 5000});
  PutFamily(s.store, 2, 1, 0);
  SetHusbandNextRel(s.store, 2, 1);  // 1 -> 2 -> 1 ...
  SetNextSibling(s.store, 3, 5000);  // 5000 -> 4 -> 3 -> 5000 ...
  EXPECT_EQ(Run(), (std::vector<std::string>{"DOE P1        (M) 1800 - ",
                                             "     Child born (1890) when Father was aged 90",
                                             "     Child born (1900) when Father was aged 100",
                                             "DOE P5000        (M) 1850 - 1840",
                                             "     Birth (1850) after Death (1840)",
                                             "3 messages"}));
  // A chain that leads to a number without a record ends there.
  SetNextSibling(s.store, 3, 60000);
  EXPECT_EQ(Run().back(), "3 messages");
}

TEST_F(DateCheckTest, LargeFamilyGivesTheSameReportWhicheverWayItIsRead) {
  // A whole run and a run with a range short of the end give the same lines and clear
  // the same marks. Children come both before and after their parents in number, some
  // records are missing and one chain of children is closed into a circle.
  for (PersonNo n = 1; n <= 5000; ++n) {
    if (n % 997 == 0) continue;
    const int birth = 1700 + static_cast<int>(n % 150);
    Person(n, n % 2 ? "M" : "F", std::to_string(birth), std::to_string(birth + static_cast<int>(n * 7 % 90)),
           n % 5 == 0 ? std::to_string(birth - 1) : std::string());
  }
  for (RelNo r = 1; r <= 1000; ++r) {
    PutFamily(s.store, r, static_cast<PersonNo>(2000 + r), static_cast<PersonNo>(3000 + r),
              {static_cast<PersonNo>(r), static_cast<PersonNo>(r + 1000), static_cast<PersonNo>(r + 4000)});
    RelDate(r, std::to_string(1720 + r % 100));
  }
  SetNextSibling(s.store, 4500, 500);
  auto markSome = [&] {
    for (PersonNo n = 1; n <= 5000; n += 3) SetPersonMark(s.store, n, n % 2 ? 'S' : 'X');
    for (RelNo r = 1; r <= 1000; r += 3) SetRelationshipMark(s.store, r, 'S');
  };
  auto expectCleared = [&] {
    for (PersonNo n = 1; n <= 5000; n += 3)
      if (s.store.PersonAt(n)) {
        ASSERT_EQ(PersonMark(s.store, n), n % 2 ? ' ' : 'X') << n;
      }
    for (RelNo r = 1; r <= 1000; r += 3) ASSERT_EQ(RelationshipMark(s.store, r), ' ') << r;
  };
  markSome();
  const std::vector<std::string> whole = Run();
  expectCleared();
  markSome();
  const std::vector<std::string> walked = Run(false, 1, 998);
  expectCleared();
  ASSERT_GT(whole.size(), 1000u);
  EXPECT_EQ(whole, walked);

  // A later whole run reads the changed family afresh.
  LoadPerson(s.store, s.extras, s.person, 2);
  s.person.SetField(pfDateOfDeath, "1600");
  StorePerson(s.store, s.extras, s.person, 2);
  const std::vector<std::string> again = Run();
  EXPECT_NE(again, whole);
  EXPECT_EQ(again, Run(false, 1, 998));
}

TEST_F(DateCheckTest, CleanFileGivesOnlyTheTotal) {
  Person(1, "M", "1800", "1870");
  EXPECT_EQ(Run(), std::vector<std::string>{"0 messages"});
}

TEST_F(DateCheckTest, CopyFillsTheFindListWithEveryPersonWithAMessage) {
  // Enough people with messages for several pages; the preview of page 1 alone still
  // examines everyone.
  for (PersonNo n = 1; n <= 120; ++n)
    Person(n, "F", n % 3 == 0 ? "1901" : "1800", "1900");
  Run(true, 1, 1, OutputTarget::Screen);
  std::vector<PersonNo> found;
  for (std::uint32_t i = 1; i <= s.FindEntries.Count(); ++i)
    found.push_back(s.FindEntries.At(i).Number);
  std::vector<PersonNo> expected;
  for (PersonNo n = 3; n <= 120; n += 3) expected.push_back(n);
  EXPECT_EQ(found, expected);
  EXPECT_EQ(s.FindListCount, expected.size());
}

TEST_F(DateCheckTest, PageRangeCutsTheTotal) {
  for (PersonNo n = 1; n <= 120; ++n) Person(n, "F", "1901", "1900");
  device.canvas.calls.clear();
  Run(false, 1, 1, OutputTarget::Screen);
  for (const auto& t : device.canvas.Texts()) EXPECT_EQ(t.find("messages"), std::string::npos) << t;
}

TEST(DateCheckDates, CutAndCompare) {
  EXPECT_EQ(reports::CheckedDate("1900 312 1"), "1900 312");
  EXPECT_EQ(reports::CheckedDate("1900    "), "1900");
  EXPECT_EQ(reports::CheckedDate(" 935"), " 935");
  EXPECT_EQ(reports::CheckedDate("     312"), "");
  EXPECT_EQ(reports::CheckedDate(""), "");
  EXPECT_EQ(reports::CheckedDate("19 0 312"), "");       // a blank inside the year
  EXPECT_EQ(reports::CheckedDate("\xE9" "900"), "");    // a letter in it
  EXPECT_EQ(reports::CheckedDate("19001340"), "19001340");  // month and day are not checked
  EXPECT_EQ(reports::CheckedDate("1900 3  "), "1900 3");
  EXPECT_TRUE(reports::DateAfter("1901", "1900 312"));
  EXPECT_FALSE(reports::DateAfter("1900", "1900 312"));
  EXPECT_FALSE(reports::DateAfter("1900 312", "1900"));
  EXPECT_TRUE(reports::DateAfter("1900 4", "1900 312"));
}

}  // namespace
}  // namespace norv::test
