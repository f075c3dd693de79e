#pragma once
// The stored date form (year 4, month 2, day 2, qualifier 1; blanks for absent parts),
// what a user types turned into it, its display text and date arithmetic.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace norv {

// Everything the date operations read besides their arguments.
struct DateContext {
  // 1-based: [1] is January. Filled from the language file; index 0 is unused.
  std::array<std::string, 13> DisplayMonthNames{};
  // 1-based: [1..12] upper-case month names recognised when parsing, [13] closes the table.
  std::array<std::string, 14> ParseMonthNames{};
  char DateSeparator = '9';  // system date separator; a digit, letter or blank means none
  char DateOrder = '9';      // "0" month-day-year, "1" day-month-year, higher year-month-day
  // When not empty, TodayStoredDate returns it: tests and reproducible batch runs.
  std::string TodayOverride;
};

struct DateParts {
  std::int16_t Year = 0;
  std::int16_t Month = 0;
  std::int16_t Day = 0;
  friend bool operator==(const DateParts&, const DateParts&) = default;
};

inline constexpr std::array<const char*, 7> QualifierWords = {"ABT", "AFT", "BEF", "EST",
                                                              "SUB", "CLE", "???"};

std::string FormatDate(const DateContext& ctx, std::string_view stored);
// FormatDate into out, for callers that format many dates without a string each: the
// text, a view of out or of a fixed text. A month name is three characters of UTF-8.
inline constexpr std::size_t FormattedDateCapacity = 24;
std::string_view FormatDateTo(const DateContext& ctx, std::string_view stored,
                              char (&out)[FormattedDateCapacity]);
std::string NormaliseDateText(const DateContext& ctx, std::string_view text);
// A display text as a date box shows it: without the blanks that hold the places of absent
// parts ("BEF 1950", "8 Jan 1876"); it reads back as the same date.
std::string ShownDate(std::string_view displayText);
std::string DateTextToStored(const DateContext& ctx, std::string_view text);
std::string ParseTextDate(const DateContext& ctx, std::string_view text);
std::string ParseNumericDate(const DateContext& ctx, std::string_view text);
std::string TodayStoredDate(const DateContext& ctx);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
DateParts NormaliseDateParts(DateParts parts);
DateParts AddDateParts(DateParts a, DateParts b);
DateParts SubtractDateParts(DateParts a, DateParts b);
DateParts StoredDateToParts(std::string_view stored);
std::string FormatDifference(DateParts parts);
std::string DateDifference(const DateContext& ctx, std::string_view first, std::string_view second);
std::string FormatLongDate(DateParts parts);
int BirthdayKey(std::string_view stored);

// What normalising a typed date would throw away of what the user typed.
enum class DateTextLoss {
  None,        // every number and every word that means something is kept
  Digits,      // some digits typed would be dropped ('3.4.1901' kept as day 3)
  Words,       // a word that is no month, qualifier or filler would go ('3 foo 1901')
  Everything,  // a text that is not blank would become an empty date ('hello')
};
DateTextLoss NormalisingLoses(const DateContext& ctx, std::string_view typed);

inline constexpr const char* DateLossCaption = "Warning";
// The Yes/No question asked before a typed date that loses something is normalised: the
// typed text and what would be stored. Empty when nothing would be lost. Yes keeps the
// normalised date; No goes back to the typed text.
std::string DateLossWarning(const DateContext& ctx, std::string_view typed);

inline constexpr const char* ImpossibleDateCaption = "Error";
// What makes a stored date one that cannot be ("Apr 2020 has 30 days", "there is no
// month 13", "there is no day 0"); empty for a possible date, a partial one and an empty
// one. English words with the display month names, for messages.
std::string StoredDateProblem(std::string_view stored);
// The message shown instead of taking a typed date that cannot be (its text is kept for
// the user to correct): the typed text and what is wrong, also a year of five digits or
// more, which the stored form cannot hold. Empty when the date is possible.
std::string ImpossibleDateMessage(const DateContext& ctx, std::string_view typed);

// True when c can serve as a date separator: digits, letters and blanks cannot.
bool IsUsableDateSeparator(char c);

// ParseMonthNames 1..12 from the upper-case display names, 13 empty.
void SetParseMonthsFromDisplay(DateContext& ctx);
// The fixed English abbreviations "JAN".."DEC" and "???" used while a GEDCOM file is read.
void SetGedcomParseMonths(DateContext& ctx);

}  // namespace norv
