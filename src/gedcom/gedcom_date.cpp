#include "gedcom/gedcom_date.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace norv {

namespace {

constexpr char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A word equal to name in any case, with or without one full stop after it.
bool Is(std::string_view word, std::string_view name) {
  if (!word.empty() && word.back() == '.') word.remove_suffix(1);
  if (word.size() != name.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Upper(word[i]) != name[i]) return false;
  return true;
}

// A word of up to four letters as one number, upper case, without a full stop after it;
// 0 for a longer word. Month and qualifier words are told apart by one compare each.
using Key = std::uint32_t;
constexpr Key KeyOf(std::string_view w) {
  if (!w.empty() && w.back() == '.') w.remove_suffix(1);
  if (w.empty() || w.size() > 4) return 0;
  Key k = 0;
  for (std::size_t i = 0; i < 4; ++i)
    k = (k << 8) | static_cast<unsigned char>(i < w.size() ? Upper(w[i]) : ' ');
  return k;
}

bool AllDigits(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w)
    if (!IsDigit(c)) return false;
  return true;
}

// The number KeyOf gives the three bytes at p, which hold no full stop.
inline Key Key3(const char* p) {
  return (Key{static_cast<unsigned char>(Upper(p[0]))} << 24) |
         (Key{static_cast<unsigned char>(Upper(p[1]))} << 16) |
         (Key{static_cast<unsigned char>(Upper(p[2]))} << 8) | Key{' '};
}

// By one switch on the word's number, not twelve compares in turn.
inline int MonthOfKey(Key k) {
  switch (k) {
    case KeyOf("JAN"): return 1;
    case KeyOf("FEB"): return 2;
    case KeyOf("MAR"): return 3;
    case KeyOf("APR"): return 4;
    case KeyOf("MAY"): return 5;
    case KeyOf("JUN"): return 6;
    case KeyOf("JUL"): return 7;
    case KeyOf("AUG"): return 8;
    case KeyOf("SEP"): return 9;
    case KeyOf("OCT"): return 10;
    case KeyOf("NOV"): return 11;
    case KeyOf("DEC"): return 12;
    default: return 0;
  }
}

int MonthOf(std::string_view w) {
  if (w.size() < 3 || w.size() > 4 || IsDigit(w[0])) return 0;
  return MonthOfKey(KeyOf(w));
}

class Words {
 public:
  explicit Words(std::string_view text) : text_(text) { Advance(); }
  bool AtEnd() const { return word_.empty(); }
  std::string_view Peek() const { return word_; }
  std::string_view Take() {
    std::string_view w = word_;
    Advance();
    return w;
  }

 private:
  void Advance() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsBlank(text_[pos_])) ++pos_;
    word_ = text_.substr(start, pos_ - start);
  }
  std::string_view text_;
  std::size_t pos_ = 0;
  std::string_view word_;
};

struct Date {
  int Day = 0, Month = 0;
  std::string_view Year;  // its digits; empty when none
  bool Lossy = false;     // Julian, a dual year
  bool NoDate = false;    // before Christ, another calendar
};

bool IsKeyword(std::string_view w) {
  if (w.size() < 2 || w.size() > 4 || IsDigit(w[0])) return false;
  const Key k = KeyOf(w);
  return k == KeyOf("AND") || k == KeyOf("TO");
}

// [calendar] [[day] month] year [B.C.]; false when the words are no such date.
bool ReadDate(Words& words, Date& d) {
  std::string_view w = words.Peek();
  if (w.size() >= 3 && w[0] == '@' && w[1] == '#' && Upper(w[2]) == 'D') {
    // The calendar escape may hold a blank ("@#DFRENCH R@").
    std::string name;
    for (;;) {
      std::string_view part = words.Take();
      if (!name.empty()) name += ' ';
      for (char c : part) name += Upper(c);
      if (part.size() > 1 && part.back() == '@') break;
      if (words.AtEnd()) return false;
    }
    if (name == "@#DJULIAN@")
      d.Lossy = true;
    else if (name != "@#DGREGORIAN@")
      d.NoDate = true;
  }
  int numbers = 0;
  std::string_view first;
  while (!words.AtEnd() && !IsKeyword(words.Peek())) {
    w = words.Peek();
    if (w[0] == '(') break;
    if (const int m = MonthOf(w); m != 0) {
      if (d.Month != 0 || !d.Year.empty() || numbers > 1) return false;
      d.Month = m;
      words.Take();
      continue;
    }
    if (Is(w, "BC") || Is(w, "B.C") || Is(w, "BCE")) {
      if (d.Year.empty()) return false;
      d.NoDate = true;
      words.Take();
      continue;
    }
    if (!IsDigit(w[0]) || !d.Year.empty()) return false;
    // A number before the month is the day, else the year ("1750/51": dual dating).
    const std::size_t slash = w.find('/');
    std::string_view digits = w.substr(0, slash);
    if (!AllDigits(digits)) return false;
    if (slash != std::string_view::npos) {
      if (!AllDigits(w.substr(slash + 1))) return false;
      d.Lossy = true;
    }
    words.Take();
    ++numbers;
    if (d.Month == 0 && numbers == 1 && slash == std::string_view::npos && MonthOf(words.Peek())) {
      first = digits;
      continue;
    }
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    if (digits.size() > 4) return false;
    d.Year = digits;
  }
  if (!first.empty()) {
    // The digits are counted before they are summed: a long run would overflow the day.
    if (first.size() > 2) return false;
    int day = 0;
    for (char c : first) day = day * 10 + (c - '0');
    if (day < 1 || day > 31) return false;
    d.Day = day;
  }
  return d.Month != 0 || !d.Year.empty();
}

std::string StoredOf(const Date& d, char qualifier) { return StoredDateOf(d.Year, d.Month, d.Day, qualifier); }

// The form nearly every file writes, read by position: [ABT |AFT |BEF |EST ][[D]D ]MON
// YYYY or a year alone, upper case, single blanks. False for anything else, which the
// general reading then takes.
bool ReadUsualDate(std::string_view t, GedcomDate& out) {
  char s[9] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::size_t p = 0;
  if (t.size() > 4 && t[3] == ' ' && !IsDigit(t[0])) {
    const Key k = t[2] == '.' ? KeyOf(t.substr(0, 3)) : Key3(t.data());
    if (k == KeyOf("ABT")) s[8] = '1';
    else if (k == KeyOf("AFT")) s[8] = '2';
    else if (k == KeyOf("BEF")) s[8] = '3';
    else if (k == KeyOf("EST")) s[8] = '4';
    if (s[8] != ' ') p = 4;
  }
  // A day of one or two digits before a month.
  std::size_t d = p;
  while (d < t.size() && d - p < 3 && IsDigit(t[d])) ++d;
  if (d > p && d < t.size() && t[d] == ' ') {
    if (d - p > 2 || (t[p] == '0' && d - p == 1)) return false;
    const int day = d - p == 2 ? (t[p] - '0') * 10 + (t[p + 1] - '0') : t[p] - '0';
    if (day < 1 || day > 31) return false;
    s[6] = day >= 10 ? static_cast<char>('0' + day / 10) : ' ';
    s[7] = static_cast<char>('0' + day % 10);
    p = d + 1;
    if (p + 4 > t.size() || t[p + 3] != ' ') return false;
  }
  if (p + 4 <= t.size() && t[p + 3] == ' ' && !IsDigit(t[p])) {
    const int m = t[p + 2] == '.' ? MonthOf(t.substr(p, 3)) : MonthOfKey(Key3(t.data() + p));
    if (m == 0) return false;
    if (m >= 10) s[4] = '1';
    s[5] = static_cast<char>('0' + m % 10);
    p += 4;
  } else if (s[7] != ' ') {
    return false;  // a day without a month
  }
  const std::size_t digits = t.size() - p;
  if (digits < 1 || digits > 4 || t[p] == '0') return false;
  for (std::size_t i = 0; i < digits; ++i) {
    if (!IsDigit(t[p + i])) return false;
    s[4 - digits + i] = t[p + i];
  }
  std::size_t n = 9;
  while (n > 0 && s[n - 1] == ' ') --n;
  out = GedcomDate(std::string_view(s, n), true);
  return true;
}

// Every form but the usual one.
GedcomDate ReadOtherDate(std::string_view text) {
  Words words(text);
  if (words.AtEnd()) return {};
  const std::string_view head = words.Peek();
  if (Is(head, "SUBMITTED") || Is(head, "CLEARED")) {
    words.Take();
    GedcomDate status{std::string(8, ' ') + (Is(head, "SUBMITTED") ? '5' : '6'), true};
    status.Whole = words.AtEnd();
    return status;
  }
  char qualifier = ' ';
  bool lossy = false;
  enum { Plain, Range, Period, Interpreted } form = Plain;
  if (IsDigit(head[0])) {
    // The usual date: no qualifier.
  } else if (Is(head, "ABT") || Is(head, "ABOUT") || Is(head, "CIRCA") || Is(head, "CA") ||
      Is(head, "C")) {
    qualifier = '1';
  } else if (Is(head, "AFT") || Is(head, "AFTER")) {
    qualifier = '2';
  } else if (Is(head, "BEF") || Is(head, "BEFORE")) {
    qualifier = '3';
  } else if (Is(head, "EST") || Is(head, "ESTIMATED")) {
    qualifier = '4';
  } else if (Is(head, "CAL")) {
    qualifier = '4';
    lossy = true;
  } else if (Is(head, "INT")) {
    qualifier = '4';
    lossy = true;
    form = Interpreted;
  } else if (Is(head, "BET")) {
    qualifier = '2';
    lossy = true;
    form = Range;
  } else if (Is(head, "FROM")) {
    qualifier = '2';
    lossy = true;
    form = Period;
  } else if (Is(head, "TO")) {
    qualifier = '3';
    lossy = true;
  }
  if (qualifier != ' ') words.Take();
  Date d;
  const GedcomDate none{std::string(), false};
  if (!ReadDate(words, d)) return none;
  if (form == Range || form == Period) {
    // The second date only has to be a date; the stored form keeps the first.
    if (!words.AtEnd()) {
      const std::string_view joint = words.Take();
      if (!(form == Range ? Is(joint, "AND") : Is(joint, "TO"))) return none;
      Date second;
      if (!ReadDate(words, second)) return none;
    } else if (form == Range) {
      return none;
    }
  }
  if (form == Interpreted && !words.AtEnd() && words.Peek()[0] == '(') return {StoredOf(d, qualifier), false};
  if (!words.AtEnd() || d.NoDate) return none;
  return {StoredOf(d, qualifier), !lossy && !d.Lossy};
}

}  // namespace

std::string StoredDateOf(std::string_view year, int month, int day, char qualifier) {
  if (year.size() > 4) year = year.substr(year.size() - 4);
  std::string s(9, ' ');
  for (std::size_t i = 0; i < year.size(); ++i) s[4 - year.size() + i] = year[i];
  if (month >= 10) s[4] = '1';
  if (month != 0) s[5] = static_cast<char>('0' + month % 10);
  if (day >= 10) s[6] = static_cast<char>('0' + day / 10);
  if (day != 0) s[7] = static_cast<char>('0' + day % 10);
  s[8] = qualifier;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

GedcomDate ReadGedcomDate(std::string_view text) {
  // One result for both ways, so that it is built in place and not moved out.
  GedcomDate date;
  if (!ReadUsualDate(text, date)) date = ReadOtherDate(text);
  return date;
}

}  // namespace norv
