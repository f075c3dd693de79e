#include "core/dates.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>

#include "core/text.h"

namespace norv {

namespace {

constexpr std::size_t kStoredLength = 9;
constexpr std::size_t kTypedLength = 30;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// The character at 1-based position pos, or a blank past either end: the layout steps
// below address positions that a short text does not have.
char At(const std::string& s, std::size_t pos) {
  return pos >= 1 && pos <= s.size() ? s[pos - 1] : ' ';
}

void SetAt(std::string& s, std::size_t pos, char c) {
  if (pos >= 1 && pos <= s.size()) s[pos - 1] = c;
}

void InsertAt(std::string& s, std::size_t pos, std::string_view what) {
  s.insert(std::min(pos - 1, s.size()), what);
}

// Qualifier digit 1 to 6 of a three-letter word, 0 when it is none of them.
int QualifierDigit(std::string_view word) {
  for (int i = 0; i < 6; ++i)
    if (word == QualifierWords[static_cast<std::size_t>(i)]) return i + 1;
  return 0;
}

// Month text of positions 5-6 for month m (1 to 12): " 1" .. "12".
std::string MonthText(int m) {
  std::string out(2, ' ');
  if (m >= 10) out[0] = '1';
  out[1] = static_cast<char>('0' + m % 10);
  return out;
}

// A two-character month or day read from a numeric date: a leading "0" becomes a blank.
std::string BlankLeadingZero(std::string part) {
  if (!part.empty() && part[0] == '0') part[0] = ' ';
  return part;
}

// Blanks stand for absent digits; anything else that is not a digit counts as 0 too,
// so a damaged date reads as a number and never as an error.
int DigitsValue(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (IsDigit(c) ? c - '0' : 0);
  return v;
}

std::int16_t ClampToInt16(int v) {
  return static_cast<std::int16_t>(std::clamp<int>(v, std::numeric_limits<std::int16_t>::min(),
                                                  std::numeric_limits<std::int16_t>::max()));
}

// The date arithmetic runs on int so that sums of two 16-bit parts cannot overflow; the
// result is clamped back into DateParts.
struct WideParts {
  int Year = 0;
  int Month = 0;
  int Day = 0;
};

void NormaliseMonths(WideParts& p) {
  if (p.Month < 0) {
    int years = (-p.Month + 11) / 12;
    p.Year -= years;
    p.Month += years * 12;
  }
  if (p.Month > 11) {
    p.Year += p.Month / 12;
    p.Month %= 12;
  }
}

// Each pass of the day loops moves at least 28 days, and the parts are bounded by the
// 16-bit range (plus one addition), so they end after a few thousand passes at most.
void NormaliseWide(WideParts& p) {
  NormaliseMonths(p);
  while (p.Day < 0) {
    --p.Month;
    if (p.Month < 0) {
      --p.Year;
      p.Month = 11;
      p.Day += 31;
    } else {
      p.Day += DaysInMonth(p.Year, p.Month);
    }
  }
  while (p.Day > DaysInMonth(p.Year, p.Month)) {
    p.Day -= DaysInMonth(p.Year, p.Month);
    ++p.Month;
    NormaliseMonths(p);
  }
}

DateParts Narrow(const WideParts& p) {
  return {ClampToInt16(p.Year), ClampToInt16(p.Month), ClampToInt16(p.Day)};
}

DateParts CombineParts(DateParts a, DateParts b, int sign) {
  WideParts p{a.Year + sign * b.Year, a.Month + sign * b.Month, a.Day + sign * b.Day};
  NormaliseWide(p);
  return Narrow(p);
}

// Day of the week of a proleptic Gregorian date, 0 for Sunday.
int Weekday(int year, int month, int day) {
  static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) --year;
  int w = (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
  return w < 0 ? w + 7 : w;
}

// Steps 1 and 3 of the day-month-year layouts, at positions p and p + 1: the component
// becomes two right-aligned characters.
void AlignPair(std::string& s, std::size_t p, char sep) {
  if (At(s, p) == sep) InsertAt(s, p, "  ");
  if (At(s, p + 1) == sep) InsertAt(s, p, " ");
  if (At(s, p + 1) == ' ') {
    SetAt(s, p + 1, At(s, p));
    SetAt(s, p, ' ');
  }
}

void EnsureSeparator(std::string& s, std::size_t p, char sep) {
  if (At(s, p) != sep) InsertAt(s, p, std::string(1, sep));
}

}  // namespace

bool IsUsableDateSeparator(char c) {
  auto u = static_cast<unsigned char>(c);
  // Control characters are blanks too here: none of them can be typed between numbers.
  if (u <= 0x20 || u == 0x7F) return false;
  if (IsDigit(c) || IsUpperLetter(c) || (c >= 'a' && c <= 'z')) return false;
  return true;
}

void SetParseMonthsFromDisplay(DateContext& ctx) {
  for (std::size_t i = 1; i <= 12; ++i)
    ctx.ParseMonthNames[i] = CutTo(UpperAscii(ctx.DisplayMonthNames[i]), 3);
  ctx.ParseMonthNames[13].clear();
}

void SetGedcomParseMonths(DateContext& ctx) {
  static constexpr const char* kEnglish[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (std::size_t i = 1; i <= 12; ++i) ctx.ParseMonthNames[i] = kEnglish[i - 1];
  ctx.ParseMonthNames[13] = "???";
}

std::string FormatDate(const DateContext& ctx, std::string_view stored) {
  std::string s = CutTo(stored, kStoredLength);
  if (s.empty()) return {};
  s.resize(kStoredLength, ' ');

  std::string body;
  body += s[6] == '0' ? ' ' : s[6];
  body += s[7];
  body += ' ';
  int month = (s[4] == '1' ? 10 : 0) + (IsDigit(s[5]) ? s[5] - '0' : 0);
  // The names are three-character texts; a longer one from a language file is cut so
  // that the date keeps its fixed layout.
  body += month >= 1 && month <= 12
              ? PadRight(ctx.DisplayMonthNames[static_cast<std::size_t>(month)], 3)
              : std::string(3, ' ');
  body += ' ';
  body += s.substr(0, 4);

  switch (s[8]) {
    case '5':
      return "SUBMITTED";
    case '6':
      return "CLEARED";
    case '1':
    case '2':
    case '3':
    case '4':
      return std::string(QualifierWords[static_cast<std::size_t>(s[8] - '1')]) + " " + body;
    default:
      // Blank, or a damaged qualifier that names no word: the date alone.
      return body;
  }
}

std::string ParseTextDate(const DateContext& ctx, std::string_view text) {
  std::string out(kStoredLength, ' ');
  bool seenDay = false, seenMonth = false, seenQualifier = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t begin = text.find_first_not_of(' ', pos);
    if (begin == std::string_view::npos) break;
    std::size_t end = text.find(' ', begin);
    if (end == std::string_view::npos) end = text.size();
    pos = end;
    std::string word = UpperAscii(text.substr(begin, end - begin));

    if (IsDigit(word[0])) {
      if (word.size() >= 3 && !IsDigit(word[2])) word.resize(2);
      if (word.size() >= 2 && !IsDigit(word[1])) word.resize(1);
      if (seenDay || seenMonth || word.size() > 2) {
        if (word.size() < 4) word.insert(0, 4 - word.size(), ' ');
        for (std::size_t i = 0; i < 4; ++i) out[i] = IsDigit(word[i]) ? word[i] : ' ';
        break;  // the year ends the date: later words are ignored
      }
      if (word.size() == 1) {
        out[7] = word[0];
      } else {
        out[6] = word[0];
        out[7] = word[1];
      }
      seenDay = true;
      continue;
    }

    word = CutTo(word, 3);
    if (!seenDay && !seenMonth && !seenQualifier) {
      if (int q = QualifierDigit(word)) {
        out[8] = static_cast<char>('0' + q);
        seenQualifier = true;
      }
    }
    for (int i = 1; i <= 12; ++i) {
      if (word == ctx.ParseMonthNames[static_cast<std::size_t>(i)]) {
        std::string m = MonthText(i);
        out[4] = m[0];
        out[5] = m[1];
        seenMonth = true;
      }
    }
  }
  return TrimRight(out);
}

std::string ParseNumericDate(const DateContext& ctx, std::string_view text) {
  std::string s = TrimBoth(CutTo(text, kTypedLength));
  if (s.empty()) return {};
  const char sep = ctx.DateSeparator;

  std::size_t run = 0;
  while (run < s.size() && IsUpperLetter(s[run])) ++run;
  std::string qualifier = PadRight(s.substr(0, run), 3);
  std::size_t rest = s.find_first_not_of(' ', run);
  s.erase(0, rest == std::string::npos ? s.size() : rest);
  s.append(10, ' ');

  const bool yearLast = ctx.DateOrder == '0' || ctx.DateOrder == '1';
  if (yearLast) {
    AlignPair(s, 1, sep);
    EnsureSeparator(s, 3, sep);
    AlignPair(s, 4, sep);
    EnsureSeparator(s, 6, sep);
    if (At(s, 7) != ' ' && At(s, 8) != ' ' && At(s, 9) == ' ' && At(s, 10) == ' ')
      InsertAt(s, 7, "19");
  } else {
    if (At(s, 1) == sep) InsertAt(s, 1, "    ");
    if (At(s, 2) == sep) InsertAt(s, 1, "   ");
    if (At(s, 3) == sep) InsertAt(s, 1, "  ");
    if (At(s, 4) == sep) InsertAt(s, 1, " ");
    EnsureSeparator(s, 5, sep);
    AlignPair(s, 6, sep);
    EnsureSeparator(s, 8, sep);
    if (At(s, 10) == ' ') {
      SetAt(s, 10, At(s, 9));
      SetAt(s, 9, ' ');
    }
  }
  s.resize(10, ' ');

  std::string year, month, day;
  if (yearLast) {
    year = s.substr(6, 4);
    month = ctx.DateOrder == '0' ? s.substr(0, 2) : s.substr(3, 2);
    day = ctx.DateOrder == '0' ? s.substr(3, 2) : s.substr(0, 2);
  } else {
    year = s.substr(0, 4);
    month = s.substr(5, 2);
    day = s.substr(8, 2);
  }
  std::string out = year + BlankLeadingZero(month) + BlankLeadingZero(day);
  // Whatever the layout left that is not a digit (a separator, a stray letter) would
  // break the sort order and the arithmetic of the stored form: it is an absent digit.
  for (char& c : out)
    if (!IsDigit(c)) c = ' ';
  out += ' ';
  if (int q = QualifierDigit(qualifier)) out[8] = static_cast<char>('0' + q);
  return TrimRight(out);
}

std::string NormaliseDateText(const DateContext& ctx, std::string_view text) {
  std::string s = CutTo(UpperAscii(text), kTypedLength);
  std::string stored;
  if (IsUsableDateSeparator(ctx.DateSeparator) &&
      std::count(s.begin(), s.end(), ctx.DateSeparator) >= 2) {
    stored = ParseNumericDate(ctx, s);
  } else {
    std::size_t run = 0;
    while (run < s.size() && IsUpperLetter(s[run])) ++run;
    if (run >= 5) s.insert(3, 1, ' ');  // 'ABTJAN 1900' -> 'ABT JAN 1900'
    std::string spaced;
    spaced.reserve(s.size() * 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (i > 0 && ((IsUpperLetter(s[i]) && IsDigit(s[i - 1])) ||
                    (IsDigit(s[i]) && IsUpperLetter(s[i - 1]))))
        spaced += ' ';
      spaced += s[i];
    }
    stored = ParseTextDate(ctx, spaced);
  }
  return FormatDate(ctx, stored);
}

std::string DateTextToStored(const DateContext& ctx, std::string_view text) {
  return ParseTextDate(ctx, NormaliseDateText(ctx, text));
}

std::string TodayStoredDate(const DateContext& ctx) {
  if (!ctx.TodayOverride.empty()) return ctx.TodayOverride;
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%4d%2d%2d", std::clamp(local.tm_year + 1900, 0, 9999),
                local.tm_mon + 1, local.tm_mday);
  return buf;
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  // 0 is December of the previous year; a month outside the calendar counts as a long
  // one so that no caller can be handed a month without days.
  if (month < 1 || month > 12) return 31;
  return kDays[month - 1];
}

DateParts NormaliseDateParts(DateParts parts) {
  WideParts p{parts.Year, parts.Month, parts.Day};
  NormaliseWide(p);
  return Narrow(p);
}

DateParts AddDateParts(DateParts a, DateParts b) { return CombineParts(a, b, 1); }

DateParts SubtractDateParts(DateParts a, DateParts b) { return CombineParts(a, b, -1); }

DateParts StoredDateToParts(std::string_view stored) {
  std::string s = CutTo(stored, kStoredLength);
  s.resize(8, ' ');
  if (s[4] == ' ' && s[5] == ' ') s[5] = '1';
  if (s[6] == ' ' && s[7] == ' ') s[7] = '1';
  return {static_cast<std::int16_t>(DigitsValue(s.substr(0, 4))),
          static_cast<std::int16_t>(DigitsValue(s.substr(4, 2))),
          static_cast<std::int16_t>(DigitsValue(s.substr(6, 2)))};
}

std::string FormatDifference(DateParts parts) {
  std::string out;
  if (parts.Year != 0) out += std::to_string(parts.Year) + "y";
  if (parts.Month != 0) out += std::to_string(parts.Month) + "m";
  if (parts.Day != 0 || out.empty()) out += std::to_string(parts.Day) + "d";
  return CutTo(out, 20);
}

std::string DateDifference(const DateContext& ctx, std::string_view first,
                           std::string_view second) {
  std::string later = CutTo(first, kStoredLength);
  if (later.empty()) return {};
  std::string earlier = CutTo(second, kStoredLength);
  if (earlier.empty()) earlier = CutTo(TodayStoredDate(ctx), kStoredLength);
  if (earlier > later) std::swap(earlier, later);
  return FormatDifference(SubtractDateParts(StoredDateToParts(later), StoredDateToParts(earlier)));
}

std::string FormatLongDate(DateParts parts) {
  static constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  WideParts p{parts.Year, parts.Month, parts.Day};
  NormaliseWide(p);
  if (p.Month == 0) {
    --p.Year;
    p.Month = 12;
  }
  if (p.Day == 0) {
    --p.Month;
    if (p.Month == 0) {
      --p.Year;
      p.Month = 12;
    }
    p.Day = DaysInMonth(p.Year, p.Month);
  }
  p.Year = std::max(p.Year, 1);
  p.Month = std::max(p.Month, 1);
  p.Day = std::clamp(p.Day, 1, DaysInMonth(p.Year, p.Month));  // 29 Feb moved to year 1
  // Years past 9999 are written with all their digits; the weekday formula holds for
  // them as for any other year of the proleptic calendar.
  char buf[72];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d", kWeekdays[Weekday(p.Year, p.Month, p.Day)],
                p.Day, kMonths[p.Month - 1], p.Year);
  return buf;
}

int BirthdayKey(std::string_view stored) {
  std::string s = std::string(stored) + "000000000";
  return DigitsValue(s.substr(4, 5));
}

}  // namespace norv
