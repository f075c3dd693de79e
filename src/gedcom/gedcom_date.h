#pragma once
// The value of a GEDCOM DATE line read into the stored date form, and whether that form
// holds all of it. What it cannot hold (ranges, periods, calculated and interpreted
// dates, dates before Christ, dual years, other calendars, texts that are no GEDCOM
// date) gets the nearest stored date the form can say, and the caller keeps the text.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/dates.h"

namespace norv {

struct GedcomDate {
  GedcomDate() = default;
  // stored: at most nine characters (the rest is dropped).
  GedcomDate(std::string_view stored, bool whole) : Whole(whole) {
    size_ = static_cast<std::uint8_t>(std::min(stored.size(), text_.size()));
    std::copy_n(stored.data(), size_, text_.data());
  }
  // At most nine characters, no trailing blanks; empty: no date. Held in place, as nearly
  // every record has dates.
  std::string_view Stored() const { return {text_.data(), size_}; }
  bool Whole = true;  // false: the stored date says less than the text did

 private:
  std::array<char, 9> text_{};
  std::uint8_t size_ = 0;
};

// Qualifiers, day, month and year words in any case; a zero-padded day is stored as a
// typed one is (" 7"). Forms the stored date holds: [ABT|AFT|BEF|EST] [[day] month] year,
// SUBMITTED and CLEARED. Nearest forms of the others: "BET x AND y", "FROM x TO y" and
// "FROM x" as "AFT x"; "TO y" as "BEF y"; "CAL x" and "INT x (...)" as "EST x"; a Julian
// date as it stands; a dual year ("1750/51") by its first year; a date before Christ, of
// another calendar or no GEDCOM date at all as no date.
GedcomDate ReadGedcomDate(std::string_view text);

// The stored form of a year (at most four digits, no leading zeros), a month (0: none), a
// day (0: none) and a qualifier, trailing blanks removed.
std::string StoredDateOf(std::string_view year, int month, int day, char qualifier);

// The stored date as a DATE line gives it: single blanks, no padding, English month words
// in upper case ("ABT 1900", "7 FEB 1827", "SUBMITTED"), a line break as a blank. Written
// into out (room for 24 characters); returns its length, 0 for a date with nothing in it
// (nothing but a qualifier, or nothing at all). Inline, as an export writes hundreds of
// thousands of them.
inline std::size_t GedcomDateInto(char* out, std::string_view stored) {
  constexpr char MonthTexts[] = "   JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
  // The stored date, cut or padded with blanks to its nine characters.
  char s[9];
  const std::size_t n = stored.size();
  if (n >= 8) {
    std::memcpy(s, stored.data(), 8);
    s[8] = n > 8 ? stored[8] : ' ';
  } else {
    std::memset(s, ' ', sizeof s);
    if (n >= 4) {
      std::memcpy(s, stored.data(), 4);
      std::memcpy(s + n - 4, stored.data() + n - 4, 4);
    } else {
      std::memcpy(s, stored.data(), n);
    }
  }
  if (s[8] == '5') {
    std::memcpy(out, "SUBMITTED", 9);
    return 9;
  }
  if (s[8] == '6') {
    std::memcpy(out, "CLEARED", 7);
    return 7;
  }
  char* p = out;
  if (s[8] >= '1' && s[8] <= '4') {
    std::memcpy(p, QualifierWords[static_cast<std::size_t>(s[8] - '1')], 3);
    p[3] = ' ';
    p += 4;
  }
  // A line break in the stored text is written as a blank; the characters are told as
  // they go out, as reading the finished text back costs more than the rest.
  auto text = [](char c) { return c == '\r' || c == '\n' ? ' ' : c; };
  char* const value = p;
  // The day without its leading zero or blank.
  if (s[6] != ' ' && s[6] != '0') *p++ = text(s[6]);
  if (s[7] != ' ') *p++ = text(s[7]);
  if (p != value) *p++ = ' ';
  const int month = (s[4] == '1' ? 10 : 0) + (s[5] >= '0' && s[5] <= '9' ? s[5] - '0' : 0);
  if (month >= 1 && month <= 12) {
    std::memcpy(p, &MonthTexts[3 * static_cast<std::size_t>(month)], 3);
    p[3] = ' ';
    p += 4;
  }
  bool year = false;
  for (int i = 0; i < 4; ++i)
    if (s[i] != ' ') {
      *p++ = text(s[i]);
      year = true;
    }
  if (p == value) return 0;
  // Without a year the text ends in the blank after its day or month.
  if (!year) --p;
  return static_cast<std::size_t>(p - out);
}

inline std::string GedcomDateText(std::string_view stored) {
  char buf[32];
  return std::string(buf, GedcomDateInto(buf, stored));
}

}  // namespace norv
