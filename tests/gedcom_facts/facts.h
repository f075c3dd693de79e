#pragma once
// The facts of a GEDCOM file, for measuring what an import followed by an export keeps.
// A fact is one line's tag path and value ("INDI.BIRT.DATE" "12 JAN 1900"): CONT and CONC
// are joined into the value of the line they continue, "@@" is read as "@", and a pointer
// is replaced by what it points to (the record's tag and its place among the records of
// that tag, "INDI#12"), so that the cross-reference texts a writer chooses do not count.
// Bookkeeping is left out: the header and the trailer, CHAN, _UID, UID and RIN.
//
// It reads the file on its own (character sets included), knowing nothing of the
// program's GEDCOM code, so that a fault there cannot hide itself here.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norv::gedcom_facts {

struct Fact {
  std::string Path;
  std::string Value;
  friend auto operator<=>(const Fact&, const Fact&) = default;
};

// The facts of a file's bytes, in file order; the text is UTF-8 (NFC) whatever the file's
// character set was.
std::vector<Fact> FactsOf(std::string_view bytes);

struct Comparison {
  std::size_t Facts = 0;  // facts of the original
  std::size_t Kept = 0;   // of them, found in the other file (each one once)
  // The facts of the original not found, counted by path.
  std::map<std::string, std::size_t> LostByPath;
  // Examples of lost facts, at most a few per path.
  std::vector<Fact> LostExamples;
  double Percent() const { return Facts == 0 ? 100.0 : 100.0 * static_cast<double>(Kept) / static_cast<double>(Facts); }
};

// How many of original's facts the other holds exactly (as a multiset).
Comparison Compare(const std::vector<Fact>& original, const std::vector<Fact>& other);

}  // namespace norv::gedcom_facts
