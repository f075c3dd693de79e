/*
 * Checks date arithmetic at three levels: adding or subtracting a period as plain date parts, the
 * answer lines built from two typed dates and a period, and the calculator object whose fields are
 * filled and left one by one. A shared context fixes today, so expected ages and weekdays hold on
 * whatever day the tests run. In the object tests a text is assigned first, and the lines are read
 * after SetPeriod or DateExit has answered it. Scripted prompts play the user there, giving the
 * reply and recording the messages.
 */
#include "tools/date_calculator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "platform/scripted_prompts.h"

namespace norv {
namespace {

DateContext Dates() {
  DateContext d;
  d.DisplayMonthNames = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Has to follow the month names above, since it works from them; their empty first entry puts
  // Jan at index 1.
  SetParseMonthsFromDisplay(d);
  d.DateSeparator = '/';
  // With this order 12/3/1900 is 12 March and 3/4/1920 is 3 April, day before month.
  d.DateOrder = '1';
  d.TodayOverride = "20261222";  // a Tuesday
  return d;
}

using Lines = std::vector<std::string>;

// Years and months are applied before days, and the day is cut to the month's length in between.
// 31 Mar 1900 less 1 month 1 day goes to 28 Feb, then 27 Feb; taking the day first would give 30
// Mar and end on 28 Feb. Results outside years 1 to 9999 are nullopt, also where a sum such as
// 1900 + 32767 no longer fits the 16-bit year.
TEST(AddPeriodTest, MovesThroughTheCalendar) {
  struct Case {
    DateParts date;
    DateParts period;
    bool add;
    std::optional<DateParts> want;
  } cases[] = {
      {{1900, 12, 5}, {0, 0, 10}, false, DateParts{1900, 11, 25}},
      {{1900, 1, 1}, {0, 0, 365}, false, DateParts{1899, 1, 1}},
      {{1900, 1, 31}, {0, 1, 0}, true, DateParts{1900, 2, 28}},
      {{2000, 1, 31}, {0, 1, 0}, true, DateParts{2000, 2, 29}},
      {{2000, 2, 29}, {1, 0, 0}, true, DateParts{2001, 2, 28}},
      {{1900, 3, 31}, {0, 1, 1}, false, DateParts{1900, 2, 27}},
      {{1899, 12, 31}, {0, 0, 1}, true, DateParts{1900, 1, 1}},
      {{1900, 3, 1}, {0, 0, 1}, false, DateParts{1900, 2, 28}},
      {{1900, 11, 30}, {0, 14, 0}, true, DateParts{1902, 1, 30}},
      {{2000, 1, 1}, {0, 0, 32767}, true, DateParts{2089, 9, 17}},
      {{1, 1, 1}, {0, 0, 1}, false, std::nullopt},
      {{9999, 12, 31}, {0, 0, 1}, true, std::nullopt},
      {{1900, 1, 1}, {32767, 32767, 32767}, true, std::nullopt},
      {{1900, 1, 1}, {32767, 0, 0}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = c.add ? AddPeriod(c.date, c.period) : SubtractPeriod(c.date, c.period);
    EXPECT_EQ(got, c.want) << c.date.Year << "-" << c.date.Month << "-" << c.date.Day
                           << (c.add ? " + " : " - ") << c.period.Year << "y" << c.period.Month
                           << "m" << c.period.Day << "d";
  }
}

// Ties DateDifference to AddPeriod's month-end rule. From 31 Jan 1900 to 1 Mar 1900, for instance,
// 1m1d holds: one month is cut to 28 Feb and one day more gives 1 Mar.
TEST(AddPeriodTest, ADifferenceAddedToItsFirstDateGivesTheSecond) {
  // The fixed seed gives the same pairs on each run, so a failure can be repeated.
  std::mt19937 rng(5);
  const DateContext d = Dates();
  for (int i = 0; i < 20000; ++i) {
    auto random = [&] {
      const int y = 1000 + static_cast<int>(rng() % 1100), m = 1 + static_cast<int>(rng() % 12);
      const int day = 1 + static_cast<int>(rng() % static_cast<unsigned>(DaysInMonth(y, m)));
      return DateParts{static_cast<std::int16_t>(y), static_cast<std::int16_t>(m), static_cast<std::int16_t>(day)};
    };
    DateParts a = random(), b = random();
    // Blank-padded year, month and day, as in "1900 3 5". A blank sorts before the digits and the
    // years drawn have four digits, so comparing these texts compares the dates.
    auto stored = [](DateParts p) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%4d%2d%2d", p.Year, p.Month, p.Day);
      return std::string(buf);
    };
    // AddPeriod is to move forward from a to b, so a must be the earlier one.
    if (stored(b) < stored(a)) std::swap(a, b);
    const std::string diff = DateDifference(d, stored(a), stored(b));
    int y = 0, m = 0, day = 0, n = 0;
    // Reads a text such as 49y9m18d: digits gather in n, and the letter after them says where n
    // goes. A unit left out of the text stays 0.
    for (char c : diff) {
      if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
      else {
        (c == 'y' ? y : c == 'm' ? m : day) = n;
        n = 0;
      }
    }
    const auto back = AddPeriod(a, {static_cast<std::int16_t>(y), static_cast<std::int16_t>(m), static_cast<std::int16_t>(day)});
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(*back, b) << stored(a) << " + " << diff;
  }
}

// Today and a blank line come first, then a line for each usable date, the two period lines, and a
// blank line before the difference. Expected date lines end in a blank, which the comparison
// includes. A date known only by its year is shown as 1 January but counted in whole years: 2030
// is 3y from now, without the 10 days left over.
TEST(DateCalculatorLinesTest, AnswersInTheirOrderAndWording) {
  const DateContext d = Dates();
  const std::string today = "Today is Tuesday, 22 Dec 2026";
  struct Case {
    const char* first;
    const char* second;
    DateParts period;
    Lines want;
  } cases[] = {
      {"", "", {}, {today, ""}},
      {"12 MAR 1900", "", {}, {today, "", "Monday, 12 Mar 1900 is 126y9m10d ago "}},
      // Typed and answered before the field was left: read as the editor reads it.
      {"12/3/1900", "", {}, {today, "", "Monday, 12 Mar 1900 is 126y9m10d ago "}},
      {"12 MAR 1900", "12 MAR 1900", {},
       {today, "", "Monday, 12 Mar 1900 is 126y9m10d ago ",
        "Monday, 12 Mar 1900 is 126y9m10d ago ", "", "Difference between two dates is 0d"}},
      {"20 MAY 1900", "10 MAR 1950", {},
       {today, "", "Sunday, 20 May 1900 is 126y7m2d ago ", "Friday, 10 Mar 1950 is 76y9m12d ago ",
        "", "Difference between two dates is 49y9m18d"}},
      // A text that is no date has no line, and the difference needs both dates.
      {"hello", "12 MAR 1900", {}, {today, "", "Monday, 12 Mar 1900 is 126y9m10d ago "}},
      {"12 MAR", "", {0, 1, 0}, {today, ""}},
      {"", "", {0, 1, 0}, {today, ""}},
      {"2030", "", {}, {today, "", "Tuesday, 01 Jan 2030 is 3y from now "}},
      {"ABT 1900", "", {0, 1, 0},
       {today, "", "Monday, 01 Jan 1900 is ABT 126y ago ",
        "Addition of period to first date is Thursday, 01 Feb 1900",
        "Subtraction of period from first date is Friday, 01 Dec 1899"}},
      {"1 JAN 1", "", {0, 0, 1},
       {today, "", "Monday, 01 Jan 0001 is 2025y11m21d ago ",
        "Addition of period to first date is Tuesday, 02 Jan 0001",
        "Subtraction of period from first date is out of range"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DateCalculatorLines(d, c.first, c.second, c.period), c.want)
        << "'" << c.first << "' '" << c.second << "'";
}

// SetPeriod's first argument picks the part, 0 for years and 1 for months. It brings Lines up to
// date itself, so the test calls nothing else after setting DateIn1.
TEST(DateCalculatorTest, PeriodFieldsTakeDigitsUpTo32767) {
  const DateContext d = Dates();
  DateCalculator calc(d);
  calc.DateIn1 = "31 JAN 1900";
  EXPECT_TRUE(calc.SetPeriod(1, "1"));
  ASSERT_EQ(calc.Lines.size(), 5u);
  EXPECT_EQ(calc.Lines[3], "Addition of period to first date is Wednesday, 28 Feb 1900");
  EXPECT_EQ(calc.Lines[4], "Subtraction of period from first date is Sunday, 31 Dec 1899");

  // A refused text must leave the field as it was, here empty. Signs, letters and blanks are
  // refused as well as numbers above 32767.
  for (const char* refused : {"1a", "-1", "32768", "123456", " 1"}) {
    EXPECT_FALSE(calc.SetPeriod(0, refused)) << refused;
    EXPECT_EQ(calc.Period[0], "") << refused;
  }
  EXPECT_TRUE(calc.SetPeriod(0, "32767"));
  // The month set earlier still counts, but the 32767 years alone already pass year 9999.
  EXPECT_EQ(calc.Lines[3], "Addition of period to first date is out of range");
  // Back to nothing: the period lines go.
  EXPECT_TRUE(calc.SetPeriod(0, ""));
  // A period of 0 counts as none, leaving today, the blank line and the date's own line.
  EXPECT_TRUE(calc.SetPeriod(1, "0"));
  EXPECT_EQ(calc.Lines.size(), 3u);
}

TEST(DateCalculatorTest, ImpossibleDateIsRefusedAndKeepsItsText) {
  const DateContext d = Dates();
  DateCalculator calc(d);
  platform::ScriptedPrompts prompts;
  calc.DateIn1 = "29 Feb 1900";
  EXPECT_FALSE(calc.DateExit(1, prompts));
  EXPECT_EQ(prompts.LastText(), "The date \"29 Feb 1900\" is impossible: Feb 1900 has 28 days.");
  EXPECT_EQ(calc.DateIn1, "29 Feb 1900");
  // No line counts from a date that cannot be.
  EXPECT_EQ(calc.Lines.size(), 2u);
}

TEST(DateCalculatorTest, LeavingADateFieldNormalisesItAndAnswers) {
  const DateContext d = Dates();
  DateCalculator calc(d);
  platform::ScriptedPrompts prompts;
  calc.DateIn2 = "abt12mar1900";
  EXPECT_TRUE(calc.DateExit(2, prompts));
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(calc.DateIn2, "ABT 12 Mar 1900");
  // The second date alone: its line, but no difference.
  EXPECT_EQ(calc.Lines, (Lines{"Today is Tuesday, 22 Dec 2026", "",
                               "Monday, 12 Mar 1900 is ABT 126y9m10d ago "}));
  // The first date is now the later one, yet the difference runs from earlier to later: 12 Mar
  // 1900 to 12 Mar 1920 is 20y, and on to 3 Apr is 22d. The ABT of one date carries over to the
  // result.
  calc.DateIn1 = "3/4/1920";
  calc.DateExit(1, prompts);
  EXPECT_EQ(calc.DateIn1, "3 Apr 1920");
  EXPECT_EQ(calc.Lines.back(), "Difference between two dates is ABT 20y22d");

  // A text that would lose digits asks first; No keeps what was typed.
  for (const char* typed : {"3.4.1901", "hello"}) {
    // Assigned anew in each round, so that the second round does not lean on what the first left
    // behind.
    calc.DateIn1 = typed;
    prompts.answers = {platform::Answer::No};
    EXPECT_FALSE(calc.DateExit(1, prompts)) << typed;
    EXPECT_EQ(calc.DateIn1, typed);
    EXPECT_EQ(prompts.messages.back().Caption, "Warning");
  }
  // DateIn1 still holds "hello" from the last round; Yes accepts the loss and empties the field.
  prompts.answers = {platform::Answer::Yes};
  EXPECT_TRUE(calc.DateExit(1, prompts));
  EXPECT_EQ(calc.DateIn1, "");
}

}  // namespace
}  // namespace norv
