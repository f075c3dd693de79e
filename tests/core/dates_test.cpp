/*
 * Checks the date code from typed text to a stored form, and from there to display text, numeric
 * parts, differences and sort keys. The stored form has fixed columns: four for the year, two for
 * the month, two for the day and one for a qualifier, with numbers normally right-aligned and
 * trailing blanks cut, so "1900 1121" is about 12 January 1900. Reading and display depend on a
 * DateContext, which carries the month names, the separator and the field order; the calendar
 * arithmetic works on DateParts alone. Many tests are tables, where a new rule usually means one
 * more row.
 */
#include "core/dates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norv {
namespace {

// English month names as the language file gives them, parse names derived from them.
DateContext EnglishContext(char separator = '/', char order = '0') {
  DateContext ctx;
  const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Months are numbered from 1 and the array from 0, so slot 0 of the context is left alone.
  for (std::size_t i = 1; i <= 12; ++i) ctx.DisplayMonthNames[i] = names[i - 1];
  // Must follow the loop, since the parse names are made from the display names. A test that
  // changes a display name and then parses has to call this again.
  SetParseMonthsFromDisplay(ctx);
  ctx.DateSeparator = separator;
  // '0' is month, day, year and '1' is day, month, year; the tests below expect year first for '2'
  // and '9'.
  ctx.DateOrder = order;
  return ctx;
}

// Some DateDifference tests use this in pairs: the first holds the two dates, the second the
// result in input.
struct TextCase {
  const char* input;
  const char* expected;
};

// The text has fixed columns too: two for the day, three for the month and four for the year, with
// a blank between them. A missing part leaves its columns blank, so "1900" comes out behind seven
// blanks. A qualifier goes in front with one more blank, except that 5 and 6 replace the whole
// date by a word.
TEST(FormatDate, LaysOutDayMonthYearAndQualifier) {
  DateContext ctx = EnglishContext();
  const std::vector<TextCase> cases = {
      {"", ""},
      {"1900 312", "12 Mar 1900"},
      {"1900 3", "   Mar 1900"},
      {"1900", "       1900"},
      {"     312", "12 Mar     "},
      {"1900 105", " 5 Jan 1900"},  // a kept leading zero shows as a blank
      {"1900 1121", "ABT 12 Jan 1900"},
      {"1900    2", "AFT        1900"},
      {"1900    3", "BEF        1900"},
      {"1900    4", "EST        1900"},
      {"        5", "SUBMITTED"},
      {"1900 1 16", "CLEARED"},
      {"19001212", "12 Dec 1900"},
      {"19001312", "12     1900"},  // no month 13
      {"1900 312X", "12 Mar 1900"},  // a damaged qualifier is not shown
      {"1900 312 trailing", "12 Mar 1900"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDate(ctx, c.input), c.expected) << c.input;
}

// Names are cut or padded to three characters so that the year keeps its column. The parse names
// are not renewed here, because formatting reads only the display names.
TEST(FormatDate, MonthNamesAreThreeCharacters) {
  DateContext ctx = EnglishContext();
  ctx.DisplayMonthNames[3] = "March";
  ctx.DisplayMonthNames[4] = "A";
  ctx.DisplayMonthNames[5] = "";
  EXPECT_EQ(FormatDate(ctx, "1900 312"), "12 Mar 1900");
  EXPECT_EQ(FormatDate(ctx, "1900 412"), "12 A   1900");
  EXPECT_EQ(FormatDate(ctx, "1900 512"), "12     1900");
}

// Words are read from left to right. A number of one or two digits is the day if neither day nor
// month was seen yet, otherwise the year, and nothing after the year counts. In "12 13 JAN 1900",
// 12 is the day and 13 the year, so JAN and 1900 are dropped and the month stays blank.
TEST(ParseTextDate, WordDates) {
  DateContext ctx = EnglishContext();
  const std::vector<TextCase> cases = {
      {"", ""},
      {"   ", ""},
      {"12 JAN 1900", "1900 112"},
      {"jan 1900", "1900 1"},
      {"ABT 1900", "1900    1"},
      {"ABT 12 JAN 1900", "1900 1121"},
      {"abt   12   jan   1900", "1900 1121"},
      {"1900", "1900"},
      {"JAN 12 1900", "  12 1"},  // after a month a number is the year
      {"BET 1900 AND 1910", "1900"},
      {"JAN 99", "  99 1"},  // a two-digit year in words stays two digits
      {"05 MAR 1900", "1900 305"},
      {"5 MARCH 1900", "1900 3 5"},
      {"12 13 JAN 1900", "  13  12"},  // a second number after a day is the year
      {"SUB", "        5"},
      {"CLE", "        6"},
      {"ABT EST 1900", "1900    1"},  // only the first word can be a qualifier
      {"12 ABT 1900", "1900  12"},    // not a qualifier once a day was seen
      {"ABT 12 1900", "1900  121"},
      {"12X JAN 1900", "1900 112"},  // cut at the first non-digit
      {"1X2 JAN 1900", "1900 1 1"},
      {"123", " 123"},
      {"123A", "123"},
      {"1234A", "1234"},
      {"12345", "1234"},
      {"123A5", "123"},  // non-digits of the year stay blank
      {"DEC 5", "   512"},
      {"XYZ 12 FOO 1900", "1900  12"},
      {"12 JAN 1900 EXTRA 5", "1900 112"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseTextDate(ctx, c.input), c.expected) << c.input;
}

// A month word that matches no parse name is skipped without failing: the date keeps its day and
// year, and the two month columns stay blank, as in "1900   1".
TEST(ParseTextDate, UsesTheCurrentParseMonthNames) {
  DateContext ctx = EnglishContext();
  ctx.DisplayMonthNames[5] = "Mai";
  SetParseMonthsFromDisplay(ctx);
  EXPECT_EQ(ParseTextDate(ctx, "1 MAI 1900"), "1900 5 1");
  EXPECT_EQ(ParseTextDate(ctx, "1 MAY 1900"), "1900   1");
  // The GEDCOM names replace the parse names only. The display name of month 5 is still "Mai",
  // which is why deriving the names again further down brings back "MAI".
  SetGedcomParseMonths(ctx);
  EXPECT_EQ(ctx.ParseMonthNames[13], "???");
  EXPECT_EQ(ParseTextDate(ctx, "1 MAY 1900"), "1900 5 1");
  EXPECT_EQ(ParseTextDate(ctx, "1 ??? 1900"), "1900   1");  // the closing entry never matches
  SetParseMonthsFromDisplay(ctx);
  EXPECT_EQ(ctx.ParseMonthNames[5], "MAI");
  EXPECT_EQ(ctx.ParseMonthNames[13], "");
}

// Empty fields keep their columns: in "ABT 1//1900" the day stays blank between month 1 and
// qualifier 1. Unlike a date in words, a two-digit year is given its century here, 99 becoming
// 1999, and a leading zero is replaced by a blank.
TEST(ParseNumericDate, MonthDayYear) {
  DateContext ctx = EnglishContext('/', '0');
  const std::vector<TextCase> cases = {
      {"", ""},
      {"    ", ""},
      {"1/2/1900", "1900 1 2"},
      {"12/25/99", "19991225"},
      {"ABT 1/2/1900", "1900 1 21"},
      {"/5/1900", "1900   5"},
      {"ABT 1//1900", "1900 1  1"},
      {"01/02/1900", "1900 1 2"},
      {"  3/14/1900  ", "1900 314"},
      {"//1900", "1900"},
      {"XYZ 1/2/1900", "1900 1 2"},  // letters that are no qualifier are dropped
      {"1/2/", "     1 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumericDate(ctx, c.input), c.expected) << c.input;
}

TEST(ParseNumericDate, DayMonthYearAndYearFirst) {
  // With the day first, "3.4.1920" is 3 April and is stored month before day, as "1920 4 3".
  DateContext dmy = EnglishContext('.', '1');
  EXPECT_EQ(ParseNumericDate(dmy, "3.4.1920"), "1920 4 3");
  EXPECT_EQ(ParseNumericDate(dmy, "25.12.99"), "19991225");
  EXPECT_EQ(ParseNumericDate(dmy, "EST .12.1900"), "190012  4");

  // Both order characters give year first. In this order a two-digit year is left as it is:
  // "99-12-1" is stored with the year 99, not 1999.
  for (char order : {'2', '9'}) {
    DateContext ymd = EnglishContext('-', order);
    EXPECT_EQ(ParseNumericDate(ymd, "1900-3-12"), "1900 312") << order;
    EXPECT_EQ(ParseNumericDate(ymd, "1900-03-05"), "1900 3 5") << order;
    EXPECT_EQ(ParseNumericDate(ymd, "99-12-1"), "  9912 1") << order;
    EXPECT_EQ(ParseNumericDate(ymd, "-3-12"), "     312") << order;
    EXPECT_EQ(ParseNumericDate(ymd, "BEF 1900--"), "1900    3") << order;
  }
}

// A stray character in the year becomes a blank instead of vanishing, so the columns behind it do
// not shift. For "1/2/3/4" the year field is "3/4", stored as 3, blank, 4, blank, and followed by
// month 1 and day 2.
TEST(ParseNumericDate, StoresOnlyDigitsAndBlanks) {
  DateContext ctx = EnglishContext('/', '0');
  // The layout leaves separators and letters in the date positions of such texts.
  EXPECT_EQ(ParseNumericDate(ctx, "1/2/3/4"), "3 4  1 2");
  EXPECT_EQ(ParseNumericDate(ctx, "1/2/19X5"), "19 5 1 2");
}

// The typed text is read and then laid out as FormatDate does. Two separators make it a numeric
// date. Otherwise it is read as words, and a change between letters and digits also ends a word,
// so "12jan1900" needs no blanks.
TEST(NormaliseDateText, ShowsWhatWasTyped) {
  DateContext ctx = EnglishContext('/', '0');
  const std::vector<TextCase> cases = {
      {"", ""},
      {"abt 12 jan 1900", "ABT 12 Jan 1900"},
      {"12jan1900", "12 Jan 1900"},
      {"ABTJAN 1900", "ABT    Jan 1900"},
      {"BEFORE 1900", "BEF        1900"},
      {"SUBMITTED", "SUBMITTED"},
      {"cleared", "CLEARED"},
      {"1900", "       1900"},
      {"1/2/1900", " 2 Jan 1900"},
      {"abt 1/2/1900", "ABT  2 Jan 1900"},
      {"12/25/99", "25 Dec 1999"},
      {"12 jan 99", "12 Jan   99"},
      {"ABT 1//1900", "ABT    Jan 1900"},
      {"1/2", " 1         "},  // one separator: a word date, cut at the "/"
  };
  for (const auto& c : cases) EXPECT_EQ(NormaliseDateText(ctx, c.input), c.expected) << c.input;
}

TEST(NormaliseDateText, CountsOnlyTheFirstThirtyCharacters) {
  DateContext ctx = EnglishContext('/', '0');
  // After 26 blanks only four of the thirty characters remain for the date. "1/2/" still has both
  // separators, so it is read as a numeric date with an empty year.
  std::string text = std::string(26, ' ') + "1/2/1900";
  EXPECT_EQ(NormaliseDateText(ctx, text), " 2 Jan     ");  // "1/2/" is left
}

// The date boxes show the normal text without its padding blanks: that text, read again,
// must give the same date in every date order.
TEST(NormaliseDateText, DisplayTextNormalisesToItself) {
  for (char order : {'0', '1', '2'}) {
    DateContext ctx = EnglishContext('/', order);
    // The list includes bare numbers whose meaning depends on their place: "Jan 5" is the year 5,
    // "5" alone is a day, and "12 13" is day 12 of the year 13. The display text must let a second
    // reading give them the same roles.
    for (const char* typed : {"abt 12 jan 1900", "SUBMITTED", "cleared", "3/4/1920", "est 1900",
                              "jan 99", "12 dec", "1/2/3", "1/2/03", "Jan 5", "5", "12 13",
                              "31 Dec 99", "est 12 1900", "1901-04", "ABT 1//1900", "1/2",
                              "12 jan 99", "bef 3 jan 1950"}) {
      // Stored forms are compared here, not texts, because two texts may differ in their blanks
      // and still mean the same date.
      const std::string once = NormaliseDateText(ctx, typed);
      const std::string stored = DateTextToStored(ctx, typed);
      EXPECT_EQ(DateTextToStored(ctx, once), stored) << typed << " " << order;
      EXPECT_EQ(DateTextToStored(ctx, ShownDate(once)), stored) << typed << " " << order;
    }
    // Most normal texts are their own normal text (not a one-digit year: its blanks move).
    for (const char* typed : {"abt 12 jan 1900", "SUBMITTED", "cleared", "3/4/1920", "est 1900",
                              "jan 99", "12 dec"}) {
      const std::string once = NormaliseDateText(ctx, typed);
      EXPECT_EQ(NormaliseDateText(ctx, once), once) << typed;
      EXPECT_EQ(NormaliseDateText(ctx, ShownDate(once)), once) << typed;
    }
  }
  // Runs of blanks shrink to one and leading blanks go, so the columns are lost but the order of
  // the words is kept.
  EXPECT_EQ(ShownDate("ABT        1900"), "ABT 1900");
  EXPECT_EQ(ShownDate(" 2 Jan 1900"), "2 Jan 1900");
}

TEST(DateTextToStored, StoredForms) {
  // The context decides how a numeric text is read, here with the month first: "12/25/99" is 25
  // December. Under the day-first context at the end, "3.4.1920" is 3 April.
  DateContext ctx = EnglishContext('/', '0');
  EXPECT_EQ(DateTextToStored(ctx, ""), "");
  EXPECT_EQ(DateTextToStored(ctx, "abt 12 jan 1900"), "1900 1121");
  EXPECT_EQ(DateTextToStored(ctx, "SUBMITTED"), "        5");
  EXPECT_EQ(DateTextToStored(ctx, "1900"), "1900");
  EXPECT_EQ(DateTextToStored(ctx, "12/25/99"), "19991225");
  EXPECT_EQ(DateTextToStored(ctx, "JAN 99"), "  99 1");
  DateContext dmy = EnglishContext('.', '1');
  EXPECT_EQ(DateTextToStored(dmy, "3.4.1920"), "1920 4 3");
}

// The fallback separator "9" (no system value) would send every typed date with two
// nines down the numeric path, where '12 JAN 1999' is laid out as garbage.
TEST(DateTextToStored, SeparatorThatIsADigitLetterOrBlankIsNone) {
  // ParseNumericDate takes whatever separator it is given, so an unusable one has to be caught
  // before it is called. The loop below expects DateTextToStored to do so and to read the same
  // text as words.
  EXPECT_EQ(ParseNumericDate(EnglishContext('9', '9'), "12 JAN 1999"), "12     1");
  for (char sep : {'9', '0', 'A', 'n', ' ', '\t'}) {
    DateContext ctx = EnglishContext(sep, '9');
    // The separator is printed as a number because a tab or a blank would not show in the message.
    EXPECT_FALSE(IsUsableDateSeparator(sep)) << int(sep);
    EXPECT_EQ(DateTextToStored(ctx, "12 JAN 1999"), "1999 112") << int(sep);
    EXPECT_EQ(DateTextToStored(ctx, "9 sep 1999"), "1999 9 9") << int(sep);
    EXPECT_EQ(NormaliseDateText(ctx, "abt 1999"), "ABT        1999") << int(sep);
  }
  for (char sep : {'/', '.', '-'}) EXPECT_TRUE(IsUsableDateSeparator(sep)) << sep;
}

TEST(TodayStoredDate, OverrideOrLocalDate) {
  DateContext ctx;
  // The override is returned as it stands, which lets other tests fix today's date.
  ctx.TodayOverride = "2024 3 7";
  EXPECT_EQ(TodayStoredDate(ctx), "2024 3 7");
  ctx.TodayOverride.clear();
  std::string today = TodayStoredDate(ctx);
  // Eight characters mean a full date without a qualifier. The length holds for one-digit months
  // and days too, since each is padded to two columns.
  ASSERT_EQ(today.size(), 8u);
  DateParts parts = StoredDateToParts(today);
  // Relies on the clock of the machine running the test being set to 2024 or later.
  EXPECT_GE(parts.Year, 2024);
  EXPECT_GE(parts.Month, 1);
  EXPECT_LE(parts.Month, 12);
  EXPECT_GE(parts.Day, 1);
  EXPECT_LE(parts.Day, DaysInMonth(parts.Year, parts.Month));
}

// Month 0 counts as December of the year before and so has 31 days; the arithmetic on DateParts
// produces such months. 1900 is no leap year because a century must be divisible by 400.
TEST(Calendar, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(1996));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(1999));
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(1901, 0), 31);
  EXPECT_EQ(DaysInMonth(1900, 4), 30);
  EXPECT_EQ(DaysInMonth(1900, 12), 31);
}

struct PartsCase {
  DateParts in;
  DateParts out;
};

// Results have months 0 to 11, so December becomes month 0 of the next year. For {50, -2, -10} the
// month is settled first, giving year 49 and month 10; the negative day then borrows the 30 days
// of month 9 and ends as 20. Day 0 is left alone and does not borrow.
TEST(NormaliseDateParts, MonthsThenBorrowThenCarry) {
  const std::vector<PartsCase> cases = {
      {{1900, 12, 25}, {1901, 0, 25}},  // 25 December
      {{50, -2, -10}, {49, 9, 20}},     // the borrow uses the days of the month reached
      {{1900, -1, 0}, {1899, 11, 0}},
      {{1900, -13, 5}, {1898, 11, 5}},
      {{1900, 25, 5}, {1902, 1, 5}},
      {{1900, 0, -1}, {1899, 11, 30}},  // below month 0 the borrow is 31 days
      {{1900, 1, 32}, {1900, 2, 1}},
      {{1900, 2, 29}, {1900, 3, 1}},
      {{2000, 2, 29}, {2000, 2, 29}},
      {{1900, 11, 31}, {1901, 0, 1}},  // month 11 is November
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    DateParts got = NormaliseDateParts(c.in);
    EXPECT_EQ(got, c.out) << c.in.Year << " " << c.in.Month << " " << c.in.Day << " gave "
                          << got.Year << " " << got.Month << " " << got.Day;
  }
}

// The parts are 16-bit, so the limits of that type are the worst input. Whatever the year does,
// month and day must still end inside their ranges.
TEST(NormaliseDateParts, ExtremePartsEndWithinRange) {
  const std::int16_t lo = -32768, hi = 32767;
  for (DateParts p : {DateParts{hi, hi, hi}, DateParts{lo, lo, lo}, DateParts{lo, hi, lo},
                      DateParts{hi, lo, hi}, DateParts{9999, 0, lo}}) {
    DateParts n = NormaliseDateParts(p);
    EXPECT_GE(n.Month, 0);
    EXPECT_LE(n.Month, 11);
    EXPECT_GE(n.Day, 0);
    EXPECT_LE(n.Day, 31);
  }
  // Year + Year past the 16-bit range stops at its end instead of wrapping round.
  EXPECT_EQ(AddDateParts({hi, 0, 1}, {hi, 0, 1}).Year, hi);
  EXPECT_EQ(SubtractDateParts({lo, 0, 1}, {hi, 0, 0}).Year, lo);
}

// Parts are added or subtracted one by one and then normalised. 31 January plus one month is first
// 31 February; with 28 days in February 1900, the three left over make it 3 March.
TEST(DateArithmetic, AddAndSubtract) {
  EXPECT_EQ(AddDateParts({1900, 1, 31}, {0, 1, 0}), (DateParts{1900, 3, 3}));
  EXPECT_EQ(AddDateParts({1900, 3, 1}, {10, 9, 30}), (DateParts{1911, 0, 31}));
  EXPECT_EQ(SubtractDateParts({1950, 3, 10}, {1900, 5, 20}), (DateParts{49, 9, 20}));
  EXPECT_EQ(SubtractDateParts({1900, 3, 1}, {0, 0, 1}), (DateParts{1900, 3, 0}));
}

// A missing month or day counts as 1, a missing year as 0, and the qualifier is ignored. A
// character that is no digit counts as zero in its place, so "19x0" gives 1900 and "/2" gives 2.
TEST(StoredDateToParts, MissingPartsAreFirstDayOrZero) {
  EXPECT_EQ(StoredDateToParts("1900 312"), (DateParts{1900, 3, 12}));
  EXPECT_EQ(StoredDateToParts("1900"), (DateParts{1900, 1, 1}));
  EXPECT_EQ(StoredDateToParts("1900 3"), (DateParts{1900, 3, 1}));
  EXPECT_EQ(StoredDateToParts("     312"), (DateParts{0, 3, 12}));
  EXPECT_EQ(StoredDateToParts("  99 1 5"), (DateParts{99, 1, 5}));
  EXPECT_EQ(StoredDateToParts("1900 1121"), (DateParts{1900, 1, 12}));
  EXPECT_EQ(StoredDateToParts(""), (DateParts{0, 1, 1}));
  EXPECT_EQ(StoredDateToParts("19x0 3/2"), (DateParts{1900, 3, 2}));
}

// If all three parts are zero, "0d" is written so that the result is never empty.
TEST(FormatDifference, WritesOnlyNonZeroParts) {
  EXPECT_EQ(FormatDifference({50, 0, 0}), "50y");
  EXPECT_EQ(FormatDifference({0, 3, 12}), "3m12d");
  EXPECT_EQ(FormatDifference({0, 0, 0}), "0d");
  EXPECT_EQ(FormatDifference({49, 9, 20}), "49y9m20d");
  EXPECT_EQ(FormatDifference({-1, 0, 5}), "-1y5d");
  // The full text, "-32768y-32768m-32768d", would have 21 characters; the expected length of 20
  // shows that it is cut.
  EXPECT_EQ(FormatDifference({-32768, -32768, -32768}).size(), 20u);
}

// The days come from the calendar, not from SubtractDateParts, which gives 20 for the same pair.
// From 20 May 1900, 49 years and 9 months lead to 20 February 1950, and from there it is 18 days
// to 10 March.
TEST(DateDifference, LaterMinusEarlierInEitherOrder) {
  DateContext ctx = EnglishContext();
  EXPECT_EQ(DateDifference(ctx, "1950 310", "1900 520"), "49y9m18d");
  EXPECT_EQ(DateDifference(ctx, "1900 520", "1950 310"), "49y9m18d");
  EXPECT_EQ(DateDifference(ctx, "1900 520", "1900 520"), "0d");
  // An empty first date gives no result, while an empty second one stands for today, as the
  // override below shows.
  EXPECT_EQ(DateDifference(ctx, "", "1900 520"), "");
  EXPECT_EQ(DateDifference(ctx, "1900", "1950"), "50y");
  ctx.TodayOverride = "1950 310";
  EXPECT_EQ(DateDifference(ctx, "1900 520", ""), "49y9m18d");
  // A damaged year far out cannot hang or wrap the arithmetic.
  EXPECT_EQ(DateDifference(ctx, "999999999", "0001 1 1"), "10006y5m9d");
}

// When the end day is below the start day, one month is given back as days. From 10 January to 2
// August that leaves six months and 2 - 10 + 31 = 23 days. From 30 January to 28 February it
// leaves no month and 28 - 30 + 31 = 29 days.
TEST(DateDifference, BorrowsTheDaysOfTheMonthBeforeTheEndDatesMonth) {
  const DateContext ctx = EnglishContext();
  const TextCase cases[][2] = {
      {{"1133 110", "1186 8 2"}, {"53y6m23d", ""}},   // July has 31 days
      {{"1900 131", "1900 3 1"}, {"1m1d", ""}},       // 31 Jan + 1 month is 28 Feb
      {{"1901 130", "1901 228"}, {"29d", ""}},
      {{"1904 131", "1904 3 1"}, {"1m1d", ""}},       // a leap year: 29 Feb, then 1 Mar
      {{"18991231", "1900 1 1"}, {"1d", ""}},
      {{"1900 215", "1900 315"}, {"1m", ""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DateDifference(ctx, c[0].input, c[0].expected), c[1].input) << c[0].input;
}

// The smallest unit shown is one that both dates know, and a difference of zero is given in that
// unit: "0m" when one date lacks its day, "0y" when one has only a year. A qualifier on either
// date puts ABT in front, whichever qualifier it is.
TEST(DateDifference, AsPreciseAsTheLessPreciseDate) {
  const DateContext ctx = EnglishContext();
  const TextCase cases[][2] = {
      {{"1950    3", "20231224"}, {"ABT 73y", ""}},  // before 1950: years, approximate
      {{"1950    1", "1973 619"}, {"ABT 23y", ""}},  // about 1950
      {{"1950", "1973 619"}, {"23y", ""}},           // a year alone: years only
      {{"1950 3", "1973 619"}, {"23y3m", ""}},       // a month: years and months
      {{"1950 3", "1950 320"}, {"0m", ""}},
      {{"1950", "1950 7 1"}, {"0y", ""}},
      {{"1900 1121", "1900 1 1"}, {"ABT 11d", ""}},   // about 12 Jan 1900
      {{"1900 112", "1900 1142"}, {"ABT 2d", ""}},    // after 14 Jan 1900: approximate too
  };
  for (const auto& c : cases)
    EXPECT_EQ(DateDifference(ctx, c[0].input, c[0].expected), c[1].input) << c[0].input;
}

// The question mark is typed at the end but stored as the same qualifier as ABT, so it is shown in
// front. Alone it has no date to qualify and gives nothing.
TEST(NormaliseDateText, CircaAndAQuestionMarkAreAbout) {
  const DateContext ctx = EnglishContext();
  const TextCase cases[] = {
      {"c. 1850", "ABT        1850"},   {"ca 1850", "ABT        1850"},
      {"Ca. 1850", "ABT        1850"},  {"circa 1850", "ABT        1850"},
      {"1850?", "ABT        1850"},     {"c 12 Jan 1850", "ABT 12 Jan 1850"},
      {"12 jan 1850 ?", "ABT 12 Jan 1850"}, {"?", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NormaliseDateText(ctx, c.input), c.expected) << c.input;
}

// Month words as users of other languages type them: full, abbreviated, in the forms
// dates take, in any case, with or without marks and a dot, in UTF-8 or Windows-1252.
TEST(DateTextToStored, MonthWordsOfTheCommonEuropeanLanguages) {
  const DateContext ctx = EnglishContext('/', '1');
  struct Case {
    // Used only in the failure message. The reader is not told the language, so a word has to be
    // recognised among all of them at once.
    const char* language;
    const char* typed;
    const char* stored;
  };
  // Some literals are split after a hex escape because the next letter, such as c, d or e, is
  // itself a hex digit and would be taken into the escape.
  const Case cases[] = {
      {"French", "3 avril 1901", "1901 4 3"},
      {"French", "1er f\xC3\xA9vrier 1901", "1901 2 1"},
      {"French", "1 f\xE9vr. 1901", "1901 2 1"},  // Windows-1252
      {"French", "3 FEVRIER 1901", "1901 2 3"},
      {"French", "14 juillet 1789", "1789 714"},
      {"French", "3 juin 1901", "1901 6 3"},
      {"French", "25 d\xC3\xA9" "c. 1901", "19011225"},
      {"French", "le 15 ao\xC3\xBBt 1901", "1901 815"},
      {"German", "3 M\xC3\xA4rz 1901", "1901 3 3"},
      {"German", "3 M\xE4r 1901", "1901 3 3"},  // Windows-1252
      {"German", "3. mai 1901", "1901 5 3"},
      {"German", "3 Okt. 1901", "190110 3"},
      {"German", "24 Dezember 1901", "19011224"},
      {"German", "3 J\xC3\xA4nner 1901", "1901 1 3"},
      {"Spanish", "3 de abril de 1901", "1901 4 3"},
      {"Spanish", "3 ene 1901", "1901 1 3"},
      {"Spanish", "3 setiembre 1901", "1901 9 3"},
      {"Italian", "3 gennaio 1901", "1901 1 3"},
      {"Italian", "3 giu 1901", "1901 6 3"},
      {"Italian", "3 ott 1901", "190110 3"},
      {"Dutch", "3 maart 1901", "1901 3 3"},
      {"Dutch", "3 mrt 1901", "1901 3 3"},
      {"Dutch", "3 mei 1901", "1901 5 3"},
      {"Portuguese", "3 mar\xC3\xA7o 1901", "1901 3 3"},
      {"Portuguese", "3 outubro 1901", "190110 3"},
      {"Danish", "den 3 marts 1901", "1901 3 3"},
      {"Norwegian", "3 desember 1901", "190112 3"},
      {"Swedish", "3 augusti 1901", "1901 8 3"},
      {"Polish", "3 wrze\xC5\x9Bnia 1901", "1901 9 3"},
      {"Polish", "3 pa\xC5\xBA" "dziernik 1901", "190110 3"},
      {"Polish", "3 lip 1901", "1901 7 3"},
      {"Czech", "3 b\xC5\x99" "ezna 1901", "1901 3 3"},
      {"Czech", "3 \xC3\xBAnor 1901", "1901 2 3"},
      {"Czech", "3 listopadu 1901", "190111 3"},
      {"Hungarian", "3 m\xC3\xA1rc. 1901", "1901 3 3"},
      {"Hungarian", "3 \xC3\xA1prilis 1901", "1901 4 3"},
      {"Finnish", "3 marraskuuta 1901", "190111 3"},  // not March for its first letters
      {"Finnish", "3. kes\xC3\xA4kuuta 1901", "1901 6 3"},
      {"English", "3rd of September 1901", "1901 9 3"},
      {"English", "ABT MAY 1901", "1901 5  1"},
      {"English", "about 1850", "1850    1"},
      {"French", "abt avril 1901", "1901 4  1"},
      {"French", "avril", "     4"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DateTextToStored(ctx, c.typed), c.stored) << c.language << ": " << c.typed;
  // Small words such as "le", "den", "de" and "of", and endings such as "er" in "1er" or "rd" in
  // "3rd", carry no part of the date, so dropping them must not raise a warning.
  for (const auto& c : cases)
    EXPECT_EQ(DateLossWarning(ctx, c.typed), "") << c.language << ": " << c.typed;

  // A language file's own names are shown and win where another language differs.
  DateContext german = ctx;
  // In Windows-1252 the name for March is three bytes long and fills the three-character month
  // column exactly. The UTF-8 spelling typed below must come out in this form.
  const char* names[] = {"Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun",
                         "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  for (std::size_t i = 1; i <= 12; ++i) german.DisplayMonthNames[i] = names[i - 1];
  SetParseMonthsFromDisplay(german);
  // English month words are still understood under German names. ParseTextDate alone matches only
  // the current parse names, so the wider list belongs to the reading of typed text.
  EXPECT_EQ(NormaliseDateText(german, "3 march 1901"), " 3 M\xE4r 1901");
  EXPECT_EQ(NormaliseDateText(german, "3 M\xC3\xA4rz 1901"), " 3 M\xE4r 1901");
  EXPECT_EQ(NormaliseDateText(german, "3 may 1901"), " 3 Mai 1901");
  EXPECT_EQ(NormaliseDateText(german, "3 october 1901"), " 3 Okt 1901");
}

// ISO dates read the same whatever the locale's separator and order.
TEST(DateTextToStored, IsoDatesInEveryLocale) {
  // In "1901 4 31" the last 1 is the qualifier, not part of the day: the date is about 3 April.
  const TextCase cases[] = {
      {"1901-04-03", "1901 4 3"},  {"1901-4-3", "1901 4 3"},   {" 1901-12-25 ", "19011225"},
      {"1901-04", "1901 4"},       {"abt 1901-04-03", "1901 4 31"}, {"c. 1901-04", "1901 4  1"},
      {"0850-01-02", " 850 1 2"},
  };
  // Each string is a separator followed by a field order. "-1" and "-0" are the hard ones, since
  // there the ISO dash is also the locale's own separator and the locale would not put the year
  // first. "99" has no usable separator.
  for (const char* locale : {"/0", "/1", ".1", "-1", "-2", "99", "-0"}) {
    const DateContext ctx = EnglishContext(locale[0], locale[1]);
    for (const auto& c : cases) {
      EXPECT_EQ(DateTextToStored(ctx, c.input), c.expected) << c.input << " in " << locale;
      EXPECT_EQ(DateLossWarning(ctx, c.input), "") << c.input << " in " << locale;
    }
    EXPECT_EQ(NormaliseDateText(ctx, "1901-04-03"), " 3 Apr 1901") << locale;
    // The message quotes the text as it was typed but names the month as the context displays it.
    EXPECT_EQ(ImpossibleDateMessage(ctx, "1901-02-29"),
              "The date \"1901-02-29\" is impossible: Feb 1901 has 28 days.") << locale;
    EXPECT_EQ(ImpossibleDateMessage(ctx, "1901-13-01"),
              "The date \"1901-13-01\" is impossible: there is no month 13.") << locale;
  }
  // Not ISO: read by the locale's rules as before.
  const DateContext dmy = EnglishContext('-', '1');
  // The first number does not have four digits, so the dash is only the locale's separator and the
  // day comes first.
  EXPECT_EQ(DateTextToStored(dmy, "03-04-1901"), "1901 4 3");
  EXPECT_EQ(NormalisingLoses(EnglishContext('/', '1'), "1901-04-03-05"), DateTextLoss::Digits);
  EXPECT_EQ(NormalisingLoses(EnglishContext('/', '1'), "foo 1901-04-03"), DateTextLoss::Words);
}

// An empty warning means that nothing typed is lost. The proposed text is the display text without
// its padding: "3 foo 1901" keeps day 3 and the year 1901, and the blank month closes up to "3
// 1901".
TEST(DateLossWarning, AsksBeforeAWordThatIsNoMonthGoes) {
  const DateContext ctx = EnglishContext('/', '1');
  EXPECT_EQ(DateLossWarning(ctx, "3 foo 1901"),
            "The date \"3 foo 1901\" would be stored as \"3 1901\", without the word \"foo\". "
            "Store it like that?");
  EXPECT_EQ(DateLossWarning(ctx, "summer 1901 or so"),
            "The date \"summer 1901 or so\" would be stored as \"1901\", without the words "
            "\"summer\", \"or\" and \"so\". Store it like that?");
  // A month word after the numbers of a numeric date is not read.
  EXPECT_EQ(NormalisingLoses(ctx, "3/4/1901 avril"), DateTextLoss::Words);
  // A qualifier only counts at the start.
  EXPECT_EQ(NormalisingLoses(ctx, "3 Jan ABT 1901"), DateTextLoss::Words);
  EXPECT_EQ(NormalisingLoses(ctx, "3 Jan 1901"), DateTextLoss::None);
}

// The typed text has to be examined, not only the stored form: a year such as 19001 would be cut
// to four digits there and look possible. Without a year, February is allowed 29 days, since the
// year might be a leap year.
TEST(ImpossibleDateMessage, SaysWhatIsWrongWithADateThatCannotBe) {
  const DateContext ctx = EnglishContext('/', '1');
  const TextCase cases[] = {
      {"31 Apr 2020", "The date \"31 Apr 2020\" is impossible: Apr 2020 has 30 days."},
      {"29 feb 1900", "The date \"29 feb 1900\" is impossible: Feb 1900 has 28 days."},
      {"0 Jan 2000", "The date \"0 Jan 2000\" is impossible: there is no day 0."},
      {"31/4/2020", "The date \"31/4/2020\" is impossible: Apr 2020 has 30 days."},
      {"3/13/2020", "The date \"3/13/2020\" is impossible: there is no month 13."},
      {"12 Jan 19001", "The date \"12 Jan 19001\" is impossible: a year has at most four digits."},
      {"30 Feb", "The date \"30 Feb\" is impossible: Feb has at most 29 days."},
      {"29 Feb 2000", ""},
      {"31 Dec 1899", ""},
      {"ABT 1900", ""},
      {"", ""},
      {"SUBMITTED", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ImpossibleDateMessage(ctx, c.input), c.expected) << c.input;
  // Works on the stored form and returns only the reason, without the sentence around it; an empty
  // result means no problem.
  EXPECT_EQ(StoredDateProblem("2020 431"), "Apr 2020 has 30 days");
  EXPECT_EQ(StoredDateProblem("2020 430"), "");
}

// No context is passed, so the names are always English. Weekdays follow the Gregorian calendar
// even for years before it was introduced, which makes 1 January of the year 1 a Monday.
TEST(FormatLongDate, WeekdayDayMonthYear) {
  EXPECT_EQ(FormatLongDate({1900, 3, 5}), "Monday, 05 Mar 1900");
  EXPECT_EQ(FormatLongDate({2000, 1, 1}), "Saturday, 01 Jan 2000");
  EXPECT_EQ(FormatLongDate({2024, 2, 29}), "Thursday, 29 Feb 2024");
  EXPECT_EQ(FormatLongDate({1752, 9, 14}), "Thursday, 14 Sep 1752");
  EXPECT_EQ(FormatLongDate({1, 1, 1}), "Monday, 01 Jan 0001");
  // Month 0 is December of the year before; day 0 the last day of the month before.
  EXPECT_EQ(FormatLongDate({1901, 0, 25}), "Tuesday, 25 Dec 1900");
  EXPECT_EQ(FormatLongDate({1900, 3, 0}), "Wednesday, 28 Feb 1900");
  EXPECT_EQ(FormatLongDate({1900, 1, 0}), "Sunday, 31 Dec 1899");
  EXPECT_EQ(FormatLongDate({1900, 12, 25}), "Tuesday, 25 Dec 1900");
  // Years before the first become the first.
  EXPECT_EQ(FormatLongDate({0, 0, 0}), "Friday, 30 Nov 0001");
  EXPECT_EQ(FormatLongDate({-5, 3, 4}), "Sunday, 04 Mar 0001");
  // Years past 9999 keep all their digits.
  EXPECT_EQ(FormatLongDate({10000, 1, 1}), "Saturday, 01 Jan 10000");
  EXPECT_EQ(FormatLongDate({32767, 12, 31}), "Sunday, 31 Dec 32767");
}

// The key is month * 1000 + day * 10 + qualifier: "1900 1121" gives 1000 + 120 + 1 = 1121. Leaving
// out the year puts equal birthdays together, and missing parts count as zero.
TEST(BirthdayKey, MonthDayQualifierWithoutYear) {
  EXPECT_EQ(BirthdayKey("1900 312"), 3120);
  EXPECT_EQ(BirthdayKey("1850 312"), 3120);
  EXPECT_EQ(BirthdayKey("19001231"), 12310);
  EXPECT_EQ(BirthdayKey("190012311"), 12311);
  EXPECT_EQ(BirthdayKey("1900 1121"), 1121);
  EXPECT_EQ(BirthdayKey("1900"), 0);
  EXPECT_EQ(BirthdayKey(""), 0);
  EXPECT_EQ(BirthdayKey("1900 3"), 3000);
  EXPECT_LT(BirthdayKey("1900 1 5"), BirthdayKey("1800 112"));
}

// Stored dates can be compared as plain strings because the columns are fixed and a blank is a
// smaller character than any digit. That puts September, " 9", before October, "10", and a date
// without a day before the first of its month.
TEST(SortKey, BlanksSortBeforeDigits) {
  EXPECT_LT(std::string("1900 9"), std::string("190010"));
  EXPECT_LT(std::string("1900 3"), std::string("1900 3 1"));
  EXPECT_LT(std::string(""), std::string("1900"));
  DateContext ctx = EnglishContext();
  EXPECT_LT(DateTextToStored(ctx, "5 sep 1900"), DateTextToStored(ctx, "1 oct 1900"));
}

TEST(Robustness, ArbitraryBytesNeverFail) {
  DateContext ctx = EnglishContext('/', '0');
  // Holds each byte value once, including zero and those above 127, which are negative where char
  // is signed.
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  // The last entry is given its length because a string built from the bare literal would end at
  // the first zero byte.
  std::vector<std::string> inputs = {all, std::string(1000, '/'), std::string(1000, '9'),
                                     std::string(1000, 'A'), std::string("\0\0\0", 3)};
  for (char order : {'0', '1', '2'}) {
    ctx.DateOrder = order;
    for (const auto& in : inputs) {
      EXPECT_LE(NormaliseDateText(ctx, in).size(), 30u);
      // Nine is the full width of the stored form: eight columns for the date and one for the
      // qualifier.
      EXPECT_LE(DateTextToStored(ctx, in).size(), 9u);
      EXPECT_LE(ParseNumericDate(ctx, in).size(), 9u);
      EXPECT_LE(ParseTextDate(ctx, in).size(), 9u);
      // The results of these three calls are ignored; the calls only have to return for such
      // input.
      DateDifference(ctx, in, in.substr(in.size() / 2));
      FormatLongDate(StoredDateToParts(in));
      BirthdayKey(in);
    }
  }
}

// Digits means that a typed number would not survive, Words that only words would be lost, and
// Everything that nothing would be left to store. With "/" as separator, "3.4.1901" is read as
// words and cut at the first dot, so only day 3 remains and the loss is Digits.
TEST(NormalisingLoses, TellsWhenTypedDigitsOrTheWholeTextWouldGo) {
  struct Case {
    char separator;
    char order;
    const char* typed;
    DateTextLoss loss;
  };
  const std::vector<Case> cases = {
      {'/', '0', "", DateTextLoss::None},
      {'/', '0', "   ", DateTextLoss::None},
      {'/', '0', "3/4/1901", DateTextLoss::None},
      {'/', '0', "03/04/1901", DateTextLoss::None},  // leading zeros are the same numbers
      {'/', '0', "12/25/99", DateTextLoss::None},    // 99 is kept as 1999
      {'/', '0', "1/1/01", DateTextLoss::None},       // and 01 as 1901
      {'/', '0', "1 Jan 1901", DateTextLoss::None},  // 1 is the day, not the year 1901
      {'/', '0', "abt 12 jan 1900", DateTextLoss::None},
      {'/', '0', "12jan1900", DateTextLoss::None},
      {'/', '0', "SUBMITTED", DateTextLoss::None},
      {'/', '0', "summer 1900", DateTextLoss::Words},
      {'/', '0', "1900.04.03", DateTextLoss::Digits},
      {'/', '0', "1900-04-03", DateTextLoss::None},  // ISO, in every locale
      {'/', '0', "3.4.1901", DateTextLoss::Digits},
      {'/', '0', "JAN 12 1900", DateTextLoss::Digits},
      {'/', '0', "BET 1900 AND 1910", DateTextLoss::Digits},
      {'/', '0', "1/2/3/4", DateTextLoss::Digits},
      {'/', '0', "hello", DateTextLoss::Everything},
      {'/', '0', "--", DateTextLoss::Everything},
      {'9', '9', "3/4/1901", DateTextLoss::Digits},  // no separator known: kept as day 3
      {'.', '1', "3.4.1901", DateTextLoss::None},
      {'-', '2', "1901-04-03", DateTextLoss::None},
  };
  for (const auto& c : cases) {
    DateContext ctx = EnglishContext(c.separator, c.order);
    EXPECT_EQ(NormalisingLoses(ctx, c.typed), c.loss) << c.typed << " sep " << c.separator;
  }
}

// Losing numbers and losing the whole date have different wording, since in the second case there
// is no remaining text to quote.
TEST(DateLossWarning, NamesTheTypedTextAndWhatWouldBeStored) {
  DateContext ctx = EnglishContext('/', '0');
  EXPECT_EQ(DateLossWarning(ctx, "3/4/1901"), "");
  EXPECT_EQ(DateLossWarning(ctx, "3.4.1901"),
            "The date \"3.4.1901\" would be stored as \"3\", without some of the numbers "
            "typed. Store it like that?");
  EXPECT_EQ(DateLossWarning(ctx, "1900.04.03"),
            "The date \"1900.04.03\" would be stored as \"1900\", without some of the numbers "
            "typed. Store it like that?");
  EXPECT_EQ(DateLossWarning(ctx, "hello"),
            "The date \"hello\" is not understood and would be stored as no date at all. Store "
            "it like that?");
}

}  // namespace
}  // namespace norv
