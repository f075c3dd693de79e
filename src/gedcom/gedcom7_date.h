#pragma once
// GEDCOM 7.0 dates and ages, both ways: a 7.0 date value read into the stored date form
// (as ReadGedcomDate does for 5.5.1, the caller keeping the text when the form cannot hold
// all of it), a stored date and a 5.5.1 date value written in 7.0 syntax, and the 7.0
// grammar of dates and ages.
#include <string>
#include <string_view>

#include "gedcom/gedcom_date.h"

namespace norv {

// A 7.0 date value: [calendar] [[day] month] year [BCE], after ABT, CAL, EST, BEF, AFT,
// between BET and AND, after FROM and TO. The stored form holds the Gregorian forms of
// ReadGedcomDate; the nearest of the others as ReadGedcomDate gives them ("BET x AND y"
// and "FROM x" as "AFT x", "TO y" as "BEF y", "CAL x" as "EST x", a Julian date as it
// stands, BCE and the other calendars as no date). A text that is no 7.0 date is read as a
// 5.5.1 one, as files that say 7.0 sometimes write those.
GedcomDate ReadGedcom7Date(std::string_view text);

// Which of the three 7.0 date types a payload is checked against.
enum class Gedcom7DateKind {
  Value,   // any date value, the empty one included
  Exact,   // day month year, Gregorian
  Period,  // empty, "TO x", "FROM x" or "FROM x TO y"
};
bool IsGedcom7Date(std::string_view text, Gedcom7DateKind kind = Gedcom7DateKind::Value);

// The stored date as a 7.0 date value: single blanks, English month words ("ABT 1900",
// "7 FEB 1827"). Empty for a date without a year, and for the LDS states SUBMITTED and
// CLEARED, which 7.0 writes as a status (StoredDateStatus).
std::string StoredDateToGedcom7(std::string_view stored);
// "SUBMITTED" or "CLEARED" when the stored date is that LDS state, else empty.
std::string_view StoredDateStatus(std::string_view stored);

// A value in 7.0 form and, for what 7.0 has no words for, the phrase that goes under it.
struct Gedcom7Text {
  std::string Value;
  std::string Phrase;  // empty: none
  friend bool operator==(const Gedcom7Text&, const Gedcom7Text&) = default;
};

// A 5.5.1 date value written the 7.0 way: "@#DJULIAN@ 1 JAN 1700" as "JULIAN 1 JAN 1700",
// "@#DFRENCH R@" as FRENCH_R, "B.C." as BCE, "INT x (text)" as x with the whole value as
// its phrase, a date phrase "(text)" as an empty value with its phrase, a dual year
// "1750/51" as its later year with the phrase "1750/51". A value that is already a 7.0
// date stays. Anything else keeps its text as the phrase of an empty value. A phrase that
// is not "(text)" is thus the 5.5.1 value itself, which a 7.0 reader may read back.
Gedcom7Text GedcomDateTo7(std::string_view text);

// The 7.0 age grammar: [< | >] then years, months, weeks and days as "35y 11m 8w 21d",
// each optional but in that order; empty is an age too (one given by its phrase).
bool IsGedcom7Age(std::string_view text);
// A 5.5.1 age the 7.0 way: "72" as "72y", "<10y 2m" as "< 10y 2m", CHILD, INFANT and
// STILLBORN as the bounds they stand for with their word as the phrase.
Gedcom7Text GedcomAgeTo7(std::string_view text);

}  // namespace norv
