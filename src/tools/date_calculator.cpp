#include "tools/date_calculator.h"

#include <algorithm>

#include "core/text.h"

namespace norv {

namespace {

// Days since 1 January 1970 of a proleptic Gregorian date, and back: the day steps of a
// period then cross month and year ends (and leap days) exactly.
long DaysFromCivil(long y, long m, long d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  long Year, Month, Day;
};

Civil CivilFromDays(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp + (mp < 10 ? 3 : -9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

long FloorDiv(long a, long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// A date's parts as a day number: a month past December runs into the next years and a
// day past the month's end into the next months, as the long date text reads them.
long DayNumber(long year, long month, long day) {
  const long m0 = month - 1;
  const long y = year + FloorDiv(m0, 12);
  const long m = m0 - FloorDiv(m0, 12) * 12 + 1;
  return DaysFromCivil(y, m, 1) + day - 1;
}

std::optional<DateParts> InRange(const Civil& c) {
  if (c.Year < FirstCalendarYear || c.Year > LastCalendarYear) return std::nullopt;
  return DateParts{static_cast<std::int16_t>(c.Year), static_cast<std::int16_t>(c.Month),
                   static_cast<std::int16_t>(c.Day)};
}

std::optional<DateParts> MoveBy(DateParts date, DateParts period, int sign) {
  const Civil start = CivilFromDays(DayNumber(date.Year, date.Month, date.Day));
  const long months = start.Month - 1 + sign * (12L * period.Year + period.Month);
  const long year = start.Year + FloorDiv(months, 12);
  const long month = months - FloorDiv(months, 12) * 12 + 1;
  // The calendar's own range bounds the day arithmetic below as well.
  if (year < FirstCalendarYear - 1 || year > LastCalendarYear + 1) return std::nullopt;
  const long day = std::min<long>(start.Day, DaysInMonth(static_cast<int>(year), static_cast<int>(month)));
  return InRange(CivilFromDays(DaysFromCivil(year, month, day) + sign * long{period.Day}));
}

// The stored date of a typed or shown date text, and its calendar date when it has a
// year the calendar can show.
struct ReadDate {
  std::string Stored;
  std::optional<DateParts> Parts;
};

ReadDate Read(const DateContext& dates, std::string_view text) {
  ReadDate r;
  r.Stored = DateTextToStored(dates, CutTo(text, DateCalculatorDateLength));
  // A date that cannot be is no date to count from (the field says why when it is left).
  if (r.Stored.empty() || !ImpossibleDateMessage(dates, CutTo(text, DateCalculatorDateLength)).empty()) return r;
  const DateParts p = StoredDateToParts(r.Stored);
  r.Parts = InRange(CivilFromDays(DayNumber(p.Year, p.Month, p.Day)));
  // A date without its year reads as year 0, which is no date to count from.
  if (p.Year < FirstCalendarYear) r.Parts.reset();
  return r;
}

std::string SinceToday(const DateContext& dates, const ReadDate& d, const std::string& today) {
  // The difference has no sign: a date still to come says so instead of "ago".
  const char* when = CutTo(d.Stored, 9) > CutTo(today, 9) ? " from now " : " ago ";
  return FormatLongDate(*d.Parts) + " is " + DateDifference(dates, d.Stored, today) + when;
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int PeriodValue(std::string_view text) {
  int v = 0;
  for (char c : text) v = std::min(v * 10 + (c - '0'), MaxPeriodValue + 1);
  return v;
}

}  // namespace

std::optional<DateParts> AddPeriod(DateParts date, DateParts period) {
  return MoveBy(date, period, 1);
}

std::optional<DateParts> SubtractPeriod(DateParts date, DateParts period) {
  return MoveBy(date, period, -1);
}

std::vector<std::string> DateCalculatorLines(const DateContext& dates, std::string_view first,
                                             std::string_view second, DateParts period) {
  std::vector<std::string> lines;
  const std::string today = TodayStoredDate(dates);
  lines.push_back("Today is " + FormatLongDate(StoredDateToParts(today)));
  lines.emplace_back();

  const ReadDate one = Read(dates, first);
  if (one.Parts) lines.push_back(SinceToday(dates, one, today));
  if (!TrimBoth(second).empty()) {
    const ReadDate two = Read(dates, second);
    if (two.Parts) lines.push_back(SinceToday(dates, two, today));
    if (one.Parts && two.Parts) {
      lines.emplace_back();
      lines.push_back("Difference between two dates is " +
                      DateDifference(dates, one.Stored, two.Stored));
    }
  }

  if (period.Year == 0 && period.Month == 0 && period.Day == 0) return lines;
  // Without a first date there is nothing to add the period to.
  if (!one.Parts) return lines;
  auto shown = [](const std::optional<DateParts>& d) {
    return d ? FormatLongDate(*d) : std::string("out of range");
  };
  lines.push_back("Addition of period to first date is " + shown(AddPeriod(*one.Parts, period)));
  lines.push_back("Subtraction of period from first date is " +
                  shown(SubtractPeriod(*one.Parts, period)));
  return lines;
}

void DateCalculator::Recompute() {
  DateParts period{static_cast<std::int16_t>(PeriodValue(Period[0])),
                   static_cast<std::int16_t>(PeriodValue(Period[1])),
                   static_cast<std::int16_t>(PeriodValue(Period[2]))};
  Lines = DateCalculatorLines(dates_, DateIn1, DateIn2, period);
}

bool DateCalculator::DateExit(int which, platform::Prompts& prompts) {
  std::string& text = which == 2 ? DateIn2 : DateIn1;
  const std::string typed = CutTo(text, DateCalculatorDateLength);
  if (const std::string impossible = ImpossibleDateMessage(dates_, typed); !impossible.empty()) {
    prompts.Message(impossible, ImpossibleDateCaption, platform::Buttons::Ok, platform::Icon::Error);
    Recompute();
    return false;
  }
  if (const std::string warning = DateLossWarning(dates_, typed); !warning.empty()) {
    if (prompts.Message(warning, DateLossCaption, platform::Buttons::YesNo,
                        platform::Icon::Warning) != platform::Answer::Yes) {
      Recompute();
      return false;
    }
  }
  text = ShownDate(NormaliseDateText(dates_, typed));
  Recompute();
  return true;
}

bool DateCalculator::SetPeriod(int field, std::string_view text) {
  if (field < 0 || field > 2) return false;
  if (text.size() > PeriodFieldLength || !AllDigits(text) || PeriodValue(text) > MaxPeriodValue)
    return false;
  Period[static_cast<std::size_t>(field)] = std::string(text);
  Recompute();
  return true;
}

std::string DateCalculator::Text() const {
  std::string out;
  for (std::size_t i = 0; i < Lines.size(); ++i) out += (i ? "\n" : "") + Lines[i];
  return out;
}

}  // namespace norv
