#pragma once
// The date calculator: how long ago a date was, how far apart two dates are, and which
// date lies a period of years, months and days after or before the first one. The form
// keeps this model for the whole run, so its inputs survive from one opening to the next.
// Texts are UTF-8, as everywhere in memory.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"
#include "platform/prompts.h"

namespace norv {

inline constexpr std::size_t DateCalculatorDateLength = 30;
// The period fields hold a 16-bit whole number, at most five digits.
inline constexpr int MaxPeriodValue = 32767;
inline constexpr std::size_t PeriodFieldLength = 5;
inline constexpr int DateCalculatorHelpContext = 35;
inline constexpr int FirstCalendarYear = 1;
inline constexpr int LastCalendarYear = 9999;

// A calendar date moved by a period: years and months first, a day past the end of the
// month they reach becoming that month's last day, then the days one by one across
// month and year ends. Nothing when the result lies outside years 1 to 9999.
std::optional<DateParts> AddPeriod(DateParts date, DateParts period);
std::optional<DateParts> SubtractPeriod(DateParts date, DateParts period);

class DateCalculator {
 public:
  explicit DateCalculator(const DateContext& dates) : dates_(dates) {}

  // DateIn1, DateIn2 and the period fields Edit1 (years), Edit2 (months), Edit3 (days).
  std::string DateIn1, DateIn2;
  std::array<std::string, 3> Period{};
  // Memo1, one entry a line.
  std::vector<std::string> Lines;

  // OK, and after every change: the answer lines from the inputs as they are now.
  void Recompute();
  // Leaving DateIn1 (1) or DateIn2 (2): the text becomes its normal form and the answer
  // follows. When normalising would drop digits or the whole text, the user is asked
  // first; No keeps the text as typed and returns false (the field keeps the focus).
  bool DateExit(int which, platform::Prompts& prompts);
  // Typing into period field 0..2: the text the field would hold. Digits only, at most
  // 32767; anything else leaves the field as it was. True when the field took the text.
  bool SetPeriod(int field, std::string_view text);

  // The answer as one text, lines joined by line breaks.
  std::string Text() const;

 private:
  const DateContext& dates_;
};

// The answer lines for two date texts and a period, as the calculator shows them. An
// empty or non-date text gives no line of its own; the difference needs both dates, the
// period lines need the first.
std::vector<std::string> DateCalculatorLines(const DateContext& dates, std::string_view first,
                                             std::string_view second, DateParts period);

}  // namespace norv
