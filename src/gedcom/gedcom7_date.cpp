#include "gedcom/gedcom7_date.h"

#include <array>
#include <cstddef>
#include <vector>

#include "core/dates.h"
#include "gedcom/gedcom_date.h"

namespace norv {

namespace {

constexpr char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w)
    if (!IsDigit(c)) return false;
  return true;
}

// An extension tag: "_" and at least one of A-Z, 0-9, "_".
bool IsExtTag(std::string_view w) {
  if (w.size() < 2 || w[0] != '_') return false;
  for (char c : w.substr(1))
    if (!((c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_')) return false;
  return true;
}

// Words between single blanks; false when the text has other blanks (strict form).
bool SplitStrict(std::string_view text, std::vector<std::string_view>& words) {
  words.clear();
  if (text.empty()) return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = text.find(' ', start);
    const std::string_view w = text.substr(start, blank == std::string_view::npos ? blank : blank - start);
    if (w.empty()) return false;
    words.push_back(w);
    if (blank == std::string_view::npos) return true;
    start = blank + 1;
  }
}

enum class Calendar { Gregorian, Julian, French, Hebrew, Other };

constexpr std::array<std::string_view, 12> GregorianMonths = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<std::string_view, 13> FrenchMonths = {
    "VEND", "BRUM", "FRIM", "NIVO", "PLUV", "VENT", "GERM", "FLOR", "PRAI", "MESS", "THER", "FRUC", "COMP"};
constexpr std::array<std::string_view, 13> HebrewMonths = {
    "TSH", "CSH", "KSL", "TVT", "SHV", "ADR", "ADS", "NSN", "IYR", "SVN", "TMZ", "AAV", "ELL"};

template <std::size_t N>
int IndexIn(const std::array<std::string_view, N>& names, std::string_view w) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == w) return static_cast<int>(i) + 1;
  return 0;
}

// The words no calendar, month or epoch may be.
bool IsRestricted(std::string_view w) {
  return w == "FROM" || w == "TO" || w == "BET" || w == "AND" || w == "BEF" || w == "AFT" ||
         w == "ABT" || w == "CAL" || w == "EST";
}

bool CalendarOf(std::string_view w, Calendar& c) {
  if (w == "GREGORIAN") c = Calendar::Gregorian;
  else if (w == "JULIAN") c = Calendar::Julian;
  else if (w == "FRENCH_R") c = Calendar::French;
  else if (w == "HEBREW") c = Calendar::Hebrew;
  else if (IsExtTag(w)) c = Calendar::Other;
  else return false;
  return true;
}

// One date of the grammar: [calendar] [[day] month] year [epoch].
struct Parsed {
  Calendar Cal = Calendar::Gregorian;
  bool NamedCalendar = false;
  int Day = 0;    // 0: none
  int Month = 0;  // 0: none; for an extension month -1
  std::string_view Year;
  bool Bce = false;
  bool OtherEpoch = false;
};

// The largest day of a month of a known calendar (Gregorian and Julian February 29). The
// complementary days of the French calendar are counted on as their files write them.
int MaxDay(Calendar c, int month) {
  switch (c) {
    case Calendar::Gregorian:
    case Calendar::Julian: {
      constexpr std::array<int, 12> days = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      return days[static_cast<std::size_t>(month - 1)];
    }
    case Calendar::French:
    case Calendar::Hebrew: return 30;
    case Calendar::Other: break;
  }
  return 36;
}

bool MonthOf(Calendar c, std::string_view w, int& month) {
  if (IsExtTag(w)) {
    month = -1;
    return true;
  }
  if (IsRestricted(w)) return false;
  switch (c) {
    case Calendar::Gregorian:
    case Calendar::Julian: month = IndexIn(GregorianMonths, w); break;
    case Calendar::French: month = IndexIn(FrenchMonths, w); break;
    case Calendar::Hebrew: month = IndexIn(HebrewMonths, w); break;
    case Calendar::Other:
      // A calendar of an extension names its own months, as tags.
      month = !w.empty() && w[0] >= 'A' && w[0] <= 'Z' ? -1 : 0;
      for (char ch : w)
        if (!((ch >= 'A' && ch <= 'Z') || IsDigit(ch) || ch == '_')) month = 0;
      break;
  }
  return month != 0;
}

bool EpochOf(Calendar c, std::string_view w, Parsed& d) {
  if (w == "BCE" && (c == Calendar::Gregorian || c == Calendar::Julian)) {
    d.Bce = true;
    return true;
  }
  if (IsExtTag(w)) {
    d.OtherEpoch = true;
    return true;
  }
  return false;
}

// The date after an optional calendar: year | year epoch | month year | month year epoch |
// day month year | day month year epoch.
bool ParseAfterCalendar(const std::string_view* w, std::size_t n, Parsed& d) {
  std::size_t i = 0;
  const bool hasDay = n >= 3 && AllDigits(w[0]);
  if (hasDay) {
    // A day comes only before a month; its digits are counted before they are summed.
    if (w[0].size() > 2) return false;
    d.Day = (w[0].size() == 2 ? (w[0][0] - '0') * 10 : 0) + (w[0].back() - '0');
    i = 1;
  }
  if (n - i >= 2 && !AllDigits(w[i])) {
    if (!MonthOf(d.Cal, w[i], d.Month)) return false;
    ++i;
  } else if (hasDay) {
    return false;
  }
  if (i >= n || !AllDigits(w[i])) return false;
  d.Year = w[i++];
  if (i < n && !EpochOf(d.Cal, w[i++], d)) return false;
  if (i != n) return false;
  if (hasDay) {
    if (d.Day < 1) return false;
    if (d.Month > 0 && d.Day > MaxDay(d.Cal, d.Month)) return false;
    if (d.Day > 36) return false;
  }
  return true;
}

bool ParseOne(const std::string_view* w, std::size_t n, Parsed& d) {
  if (n == 0) return false;
  Calendar c;
  // A leading extension tag may be a calendar or (after none) a month: try the calendar.
  if (n >= 2 && CalendarOf(w[0], c)) {
    Parsed withCalendar;
    withCalendar.Cal = c;
    withCalendar.NamedCalendar = true;
    if (ParseAfterCalendar(w + 1, n - 1, withCalendar)) {
      d = withCalendar;
      return true;
    }
    if (c != Calendar::Other) return false;
  }
  d = Parsed{};
  return ParseAfterCalendar(w, n, d);
}

enum class Form { Empty, Plain, Bet, Aft, Bef, Abt, Cal, Est, From, FromTo, To };

struct ParsedValue {
  Form F = Form::Empty;
  Parsed First, Second;
};

bool ParseValue(const std::vector<std::string_view>& w, ParsedValue& v) {
  const std::size_t n = w.size();
  if (n == 0) {
    v.F = Form::Empty;
    return true;
  }
  const std::string_view head = w[0];
  auto one = [&](Form f) {
    v.F = f;
    return ParseOne(w.data() + 1, n - 1, v.First);
  };
  auto two = [&](Form f, std::string_view joint, bool secondOptional) {
    std::size_t at = 1;
    while (at < n && w[at] != joint) ++at;
    if (at == n) {
      if (!secondOptional) return false;
      return one(Form::From);
    }
    v.F = f;
    return ParseOne(w.data() + 1, at - 1, v.First) && ParseOne(w.data() + at + 1, n - at - 1, v.Second);
  };
  if (head == "BET") return two(Form::Bet, "AND", false);
  if (head == "FROM") return two(Form::FromTo, "TO", true);
  if (head == "TO") return one(Form::To);
  if (head == "AFT") return one(Form::Aft);
  if (head == "BEF") return one(Form::Bef);
  if (head == "ABT") return one(Form::Abt);
  if (head == "CAL") return one(Form::Cal);
  if (head == "EST") return one(Form::Est);
  v.F = Form::Plain;
  return ParseOne(w.data(), n, v.First);
}

// The stored form of one date of the Gregorian or Julian calendar; empty when it has none.
std::string StoredOf(const Parsed& d, char qualifier) {
  if (d.Bce || d.OtherEpoch || d.Month < 0) return {};
  if (d.Cal != Calendar::Gregorian && d.Cal != Calendar::Julian) return {};
  std::string_view year = d.Year;
  while (year.size() > 1 && year[0] == '0') year.remove_prefix(1);
  if (year.size() > 4) return {};
  return StoredDateOf(year, d.Month, d.Day, qualifier);
}

// Upper case, single blanks, none at either end: the strict form of a leniently written
// value.
std::string Normalised(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += Upper(c);
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool IsAgeGrammar(std::string_view text) {
  if (text.empty()) return true;
  std::vector<std::string_view> w;
  if (!SplitStrict(text, w)) return false;
  std::size_t i = 0;
  if (w[0] == "<" || w[0] == ">") i = 1;
  if (i == w.size()) return false;
  constexpr std::string_view units = "ymwd";
  std::size_t next = 0;  // the first unit still allowed
  for (; i < w.size(); ++i) {
    const std::string_view part = w[i];
    if (part.size() < 2 || !AllDigits(part.substr(0, part.size() - 1))) return false;
    const std::size_t unit = units.find(part.back());
    if (unit == std::string_view::npos || unit < next) return false;
    next = unit + 1;
  }
  return true;
}

}  // namespace

GedcomDate ReadGedcom7Date(std::string_view text) {
  // The usual forms read alike in both versions.
  GedcomDate date = ReadGedcomDate(text);
  if (date.Whole) return date;
  std::vector<std::string_view> words;
  const std::string norm = Normalised(text);
  ParsedValue v;
  if (!SplitStrict(norm, words) || !ParseValue(words, v)) return date;
  char qualifier = ' ';
  bool lossy = true;
  switch (v.F) {
    case Form::Empty: return {};
    case Form::Plain: lossy = false; break;
    case Form::Abt: qualifier = '1'; lossy = false; break;
    case Form::Aft: qualifier = '2'; lossy = false; break;
    case Form::Bef: qualifier = '3'; lossy = false; break;
    case Form::Est: qualifier = '4'; lossy = false; break;
    case Form::Cal: qualifier = '4'; break;
    case Form::Bet:
    case Form::From:
    case Form::FromTo: qualifier = '2'; break;
    case Form::To: qualifier = '3'; break;
  }
  const std::string stored = StoredOf(v.First, qualifier);
  if (stored.empty()) return {std::string(), false};
  // An explicit GREGORIAN says no more than none; a Julian date is kept as it stands.
  return {stored, !lossy && v.First.Cal == Calendar::Gregorian};
}

bool IsGedcom7Date(std::string_view text, Gedcom7DateKind kind) {
  std::vector<std::string_view> words;
  if (!SplitStrict(text, words)) return false;
  if (kind == Gedcom7DateKind::Exact) {
    if (words.size() != 3 || !AllDigits(words[0]) || !AllDigits(words[2]) || words[0].size() > 2)
      return false;
    const int month = IndexIn(GregorianMonths, words[1]);
    const int day = (words[0].size() == 2 ? (words[0][0] - '0') * 10 : 0) + (words[0].back() - '0');
    return month != 0 && day >= 1 && day <= MaxDay(Calendar::Gregorian, month);
  }
  ParsedValue v;
  if (!ParseValue(words, v)) return false;
  if (kind == Gedcom7DateKind::Period)
    return v.F == Form::Empty || v.F == Form::From || v.F == Form::FromTo || v.F == Form::To;
  return true;
}

std::string_view StoredDateStatus(std::string_view stored) {
  if (stored.size() < 9) return {};
  if (stored[8] == '5') return "SUBMITTED";
  if (stored[8] == '6') return "CLEARED";
  return {};
}

std::string StoredDateToGedcom7(std::string_view stored) {
  if (!StoredDateStatus(stored).empty()) return {};
  std::string s(stored.substr(0, 9));
  s.resize(9, ' ');
  std::string year;
  for (int i = 0; i < 4; ++i)
    if (s[static_cast<std::size_t>(i)] != ' ') year += s[static_cast<std::size_t>(i)];
  if (!AllDigits(year)) return {};
  std::string out;
  if (s[8] >= '1' && s[8] <= '4') {
    out += QualifierWords[static_cast<std::size_t>(s[8] - '1')];
    out += ' ';
  }
  const int month = (s[4] == '1' ? 10 : 0) + (IsDigit(s[5]) ? s[5] - '0' : 0);
  if (month >= 1 && month <= 12) {
    int day = 0;
    if (IsDigit(s[7])) day = (IsDigit(s[6]) ? (s[6] - '0') * 10 : 0) + (s[7] - '0');
    if (day >= 1 && day <= MaxDay(Calendar::Gregorian, month)) out += std::to_string(day) + ' ';
    out += GregorianMonths[static_cast<std::size_t>(month - 1)];
    out += ' ';
  }
  // Leading zeros say nothing ("0850" is 850).
  std::size_t z = 0;
  while (z + 1 < year.size() && year[z] == '0') ++z;
  out += year.substr(z);
  return out;
}

Gedcom7Text GedcomDateTo7(std::string_view text) {
  if (IsGedcom7Date(text)) return {std::string(text), {}};
  const std::string norm = Normalised(text);
  if (IsGedcom7Date(norm)) return {norm, {}};
  const std::string original = [&] {
    std::string t(text);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
    std::size_t b = 0;
    while (b < t.size() && (t[b] == ' ' || t[b] == '\t')) ++b;
    return t.substr(b);
  }();
  Gedcom7Text everything{{}, original};
  // A date phrase alone.
  if (norm.size() >= 2 && norm.front() == '(' && norm.back() == ')') {
    std::string_view inner = std::string_view(original).substr(1, original.size() - 2);
    return {{}, std::string(inner)};
  }
  // INT x (text): the date, with the whole value as its phrase, so that the words and the
  // reading of them both stay.
  std::string_view work = norm;
  std::string phrase;
  if (work.substr(0, 4) == "INT ") {
    const std::size_t open = work.find('(');
    work = work.substr(4, open == std::string_view::npos ? std::string_view::npos : open - 4);
    while (!work.empty() && work.back() == ' ') work.remove_suffix(1);
    phrase = original;
  }
  // Word by word: calendar escapes become the calendar names, B.C. becomes BCE, a dual
  // year its later year (the phrase keeps the original).
  std::string out;
  bool changedMeaning = false;
  std::size_t i = 0;
  while (i < work.size()) {
    while (i < work.size() && work[i] == ' ') ++i;
    if (i >= work.size()) break;
    std::size_t j = work.find(' ', i);
    if (j == std::string_view::npos) j = work.size();
    std::string_view w = work.substr(i, j - i);
    if (w.substr(0, 3) == "@#D") {
      // "@#DFRENCH R@" holds a blank.
      if (w.back() != '@' && j < work.size()) {
        const std::size_t k = work.find('@', j);
        if (k == std::string_view::npos) return everything;
        j = k + 1;
        w = work.substr(i, j - i);
      }
      std::string_view cal;
      if (w == "@#DJULIAN@") cal = "JULIAN";
      else if (w == "@#DGREGORIAN@") cal = "GREGORIAN";
      else if (w == "@#DFRENCH R@") cal = "FRENCH_R";
      else if (w == "@#DHEBREW@") cal = "HEBREW";
      else return everything;  // ROMAN, UNKNOWN: no 7.0 calendar
      if (!out.empty()) out += ' ';
      out += cal;
    } else if (w == "B.C." || w == "BC" || w == "B.C" || w == "BCE" || w == "(B.C.)") {
      out += " BCE";
    } else if (const std::size_t slash = w.find('/');
               slash != std::string_view::npos && AllDigits(w.substr(0, slash)) &&
               AllDigits(w.substr(slash + 1)) && slash + 1 < w.size()) {
      const std::string first(w.substr(0, slash));
      const std::string_view second = w.substr(slash + 1);
      // The later year's last digits follow the slash ("1648/49"); anything else is no
      // dual year.
      if (second.size() >= first.size()) return everything;
      std::string later = first;
      later.replace(later.size() - second.size(), second.size(), second);
      if (later < first) {
        // 1699/00: the next century, counted on in the digits before the suffix.
        std::size_t k = first.size() - second.size();
        while (k > 0 && later[k - 1] == '9') later[--k] = '0';
        if (k == 0)
          later = std::string(1, '1') + later;
        else
          ++later[k - 1];
      }
      if (!out.empty()) out += ' ';
      out += later;
      changedMeaning = true;
    } else {
      if (!out.empty()) out += ' ';
      out.append(w);
    }
    i = j;
  }
  // A missing blank before the calendar's words is the usual mistake; the rest must parse.
  if (!IsGedcom7Date(out)) return everything;
  if (changedMeaning && phrase.empty()) phrase = original;
  return {out, phrase};
}

bool IsGedcom7Age(std::string_view text) { return IsAgeGrammar(text); }

Gedcom7Text GedcomAgeTo7(std::string_view text) {
  if (IsAgeGrammar(text)) return {std::string(text), {}};
  const std::string norm = Normalised(text);
  std::string original(text);
  while (!original.empty() && original.back() == ' ') original.pop_back();
  if (norm == "CHILD") return {"< 8y", "Child"};
  if (norm == "INFANT") return {"< 1y", "Infant"};
  if (norm == "STILLBORN") return {"0y", "Stillborn"};
  // Bounds without their blank, units in upper case, a bare number of years.
  std::string out;
  std::size_t i = 0;
  if (!norm.empty() && (norm[0] == '<' || norm[0] == '>')) {
    out = std::string(1, norm[0]) + " ";
    i = 1;
  }
  std::string rest;
  for (; i < norm.size(); ++i) {
    char c = norm[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    rest += c;
    // "10y2m": a blank between the parts.
    if ((c == 'y' || c == 'm' || c == 'w' || c == 'd') && i + 1 < norm.size() && norm[i + 1] != ' ')
      rest += ' ';
  }
  std::size_t b = 0;
  while (b < rest.size() && rest[b] == ' ') ++b;
  rest = rest.substr(b);
  if (AllDigits(rest)) rest += 'y';
  const std::string age = out + rest;
  if (IsAgeGrammar(age)) return {age, {}};
  return {{}, original};
}

}  // namespace norv
