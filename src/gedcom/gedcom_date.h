#pragma once
// The value of a GEDCOM DATE line read into the stored date form, and whether that form
// holds all of it. What it cannot hold (ranges, periods, calculated and interpreted
// dates, dates before Christ, dual years, other calendars, texts that are no GEDCOM
// date) gets the nearest stored date the form can say, and the caller keeps the text.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace norv
