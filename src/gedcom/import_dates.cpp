// DATE lines into the stored date form, and the date and temple of an LDS ordinance
// line.

#include "gedcom/import_state.h"

#include <algorithm>

#include "core/dates.h"
#include "core/text.h"
#include "gedcom/gedcom_date.h"

namespace norv::gedcom_import {

void ReadDateLine(ImportState& st, const EventFields& event, std::string_view value) {
  const GedcomDate date = ReadDateValue(st, value);
  if (st.version7 && value.empty()) st.phraseField = event.event;
  Assign(st, event.event, date.Stored());
  if (date.Whole) return;
  Log(st, "Date kept in the notes: " + std::string(value), Look::Date);
  if (!st.keptLines.empty()) st.keptLines.append(LineBreak);
  st.keptLines.append(event.name).append(" date as imported: ").append(value);
}

void ReadOrdinance(ImportState& st, std::string_view rest, int dateField, int placeField) {
  std::string_view words = ValueOf(rest);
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
