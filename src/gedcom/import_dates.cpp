// DATE lines into the stored date form, and the date and temple of an LDS ordinance
// line.

#include "gedcom/import_state.h"

#include <algorithm>

#include "core/dates.h"
#include "core/text.h"
#include "gedcom/gedcom7_date.h"
#include "gedcom/gedcom_date.h"

namespace norv::gedcom_import {

void TakeDate(ImportState& st, std::size_t line, int field) {
  const GedcomRecord& r = st.record;
  const GedcomDate date = ReadDateValue(st, r.Value(line));
  Assign(st, field, date.Stored());
  // A 7.0 date's PHRASE may be the 5.5.1 value its date was made from, as the 7.0 export
  // writes a dual year ("1742" with "1741/42"), an interpreted date or a date without a year
  // ("12 FEB"): read back as the 5.5.1 import reads that value.
  if (st.version7)
    for (std::size_t j = r.First(line); j < r.End(line); j = r.End(j))
      if (r.Word(j) == T("PHRA")) {
        const std::string_view text = r.Value(j);
        const GedcomDate phrase = ReadGedcomDate(text);
        // An empty date takes the nearest date its phrase gives ("1815?" as 1815).
        const bool madeFrom = r.Value(line).empty() || GedcomDateTo7(text).Value == r.Value(line);
        if (madeFrom && !phrase.Stored().empty()) Assign(st, field, phrase.Stored());
        break;
      }
  // What the stored form cannot hold (a range, another calendar, a text), a date written
  // otherwise than the export writes it, and what is under it (a time) stay as the file
  // gave them, for as long as the field holds the date they gave.
  const bool more = r.HasSub(line);
  char written[32];
  const std::size_t n = GedcomDateInto(written, FieldText(st, field));
  if (more || !r.TagIs(line, "DATE") ||
      std::string_view(written, n) != TrimRightView(r.Text(line)))
    KeepOriginal(st, line, {field}, more);
}

void ReadOrdinance(ImportState& st, std::string_view words, int dateField, int placeField) {
  std::string date = ParseTextDate(st.core.dates, words);
  // The place is the word after the one that gave the year: find that word by parsing
  // ever longer beginnings of the text.
  std::string place;
  if (date.find_first_not_of(' ') < 4) {
    std::size_t at = 0;
    while (at < words.size()) {
      std::size_t begin = words.find_first_not_of(' ', at);
      if (begin == std::string_view::npos) break;
      std::size_t end = std::min(words.find(' ', begin), words.size());
      at = end;
      std::string upTo = ParseTextDate(st.core.dates, words.substr(0, end));
      if (upTo.find_first_not_of(' ') < 4) {
        std::string_view next = SkipBlanks(words.substr(end));
        place = UpperAscii(CutTo(next.substr(0, next.find(' ')), 30));
        break;
      }
    }
  }
  Assign(st, dateField, date);
  Assign(st, placeField, place);
}

}  // namespace norv::gedcom_import
