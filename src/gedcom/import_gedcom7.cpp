// GEDCOM 7.0 files: told apart by the header's GEDC.VERS and read by the same stages as
// 5.5.1 files, with the few rules of their own gathered here: the 7.0 date grammar, @VOID@
// pointers, "@@" at the start of every line's text, the status of an LDS ordinance.

#include "gedcom/import_state.h"

#include <cstring>

#include "gedcom/gedcom7_date.h"

namespace norv::gedcom_import {

void HeaderLine(ImportState& st, int depth, Tag tag, std::string_view rest) {
  if (depth == 1) {
    st.headerGedc = tag == T("GEDC");
  } else if (depth == 2 && st.headerGedc && tag == T("VERS")) {
    const std::string_view v = ValueOf(rest);
    st.version7 = !v.empty() && v[0] == '7' && (v.size() == 1 || v[1] == '.');
  }
}

bool IsVoid(const ImportState& st, std::string_view xref) { return st.version7 && xref == "VOID"; }

std::string_view Unescape7(ImportState& st, std::string_view line) {
  st.escaped = false;
  if (std::memchr(line.data(), '@', line.size()) == nullptr) return line;
  // Level, then a cross-reference, then the tag: the value follows the blank after it.
  std::size_t p = 0;
  while (p < line.size() && line[p] != ' ') ++p;
  while (p < line.size() && line[p] == ' ') ++p;
  if (p < line.size() && line[p] == '@') {
    const std::size_t close = line.find('@', p + 1);
    if (close == std::string_view::npos) return line;
    p = close + 1;
    while (p < line.size() && line[p] == ' ') ++p;
  }
  while (p < line.size() && line[p] != ' ') ++p;
  ++p;
  if (p + 1 >= line.size() || line[p] != '@' || line[p + 1] != '@') return line;
  st.unescapedLine.assign(line.substr(0, p)).append(line.substr(p + 1));
  st.escaped = true;
  return st.unescapedLine;
}

GedcomDate ReadDateValue(const ImportState& st, std::string_view value) {
  return st.version7 ? ReadGedcom7Date(value) : ReadGedcomDate(value);
}

bool DeepLine7(ImportState& st, int depth, Tag tag, std::string_view rest) {
  if (depth != 3) return false;
  if (tag == T("CONT") && st.residence && st.currentField == pfPlaceOfAddress) {
    ContinueAddress(st, ValueOf(rest));
    return true;
  }
  if (tag == T("PAGE") && st.voidSourceField != 0) {
    SetValue(st, st.voidSourceField, ValueOf(rest));
    return true;
  }
  if (tag == T("PHRA") && st.phraseField != 0) {
    // A date the stored form holds without a year ("12 FEB"), as this program writes it.
    const GedcomDate date = ReadGedcomDate(ValueOf(rest));
    if (!date.Whole || date.Stored().empty()) return false;
    Assign(st, st.phraseField, date.Stored());
    return true;
  }
  return false;
}

void OrdinanceStatus(ImportState& st, const EventFields& event, std::string_view value) {
  // The LDS states that the stored date form holds; a date of its own wins.
  const std::string_view v = ValueOf(value);
  const char state = v == "SUBMITTED" ? '5' : v == "CLEARED" || v == "_CLEARED" ? '6' : ' ';
  const std::string& date = event.event > RelBase ? st.core.rel.Field(event.event - RelBase)
                                                  : st.core.person.Field(event.event);
  if (state != ' ' && date.empty()) Assign(st, event.event, std::string(8, ' ') + state);
}

}  // namespace norv::gedcom_import
