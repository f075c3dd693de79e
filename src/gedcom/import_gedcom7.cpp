// GEDCOM 7.0 files: told apart by the header's GEDC.VERS and read by the same stages as
// 5.5.1 files, with the few rules of their own gathered here: the 7.0 date grammar, @VOID@
// pointers, the residence that holds the address, "NO MARR", the status of an LDS
// ordinance.

#include "gedcom/gedcom7_date.h"
#include "gedcom/import_state.h"

namespace norv::gedcom_import {

void ReadHeader(ImportState& st) {
  const GedcomRecord& r = st.record;
  for (std::size_t j = r.First(0); j < r.End(0); j = r.End(j)) {
    if (r.Word(j) != T("GEDC")) continue;
    for (std::size_t k = r.First(j); k < r.End(j); k = r.End(k))
      if (r.Word(k) == T("VERS")) {
        const std::string_view v = r.Value(k);
        st.version7 = !v.empty() && v[0] == '7' && (v.size() == 1 || v[1] == '.');
      }
  }
}

bool IsVoid(const ImportState& st, std::string_view xref) { return st.version7 && xref == "VOID"; }

GedcomDate ReadDateValue(const ImportState& st, std::string_view value) {
  return st.version7 ? ReadGedcom7Date(value) : ReadGedcomDate(value);
}

// 7.0 writes the address and phone as a residence: the first one that holds nothing else
// (no date, place or type: a residence of its own) fills them while they are empty, and is
// kept as the file gave it for as long as they hold what it gave.
bool TakeResidence(ImportState& st, std::size_t line) {
  if (!st.version7 || Taken(st, pfPlaceOfAddress) || Taken(st, pfPhone)) return false;
  const GedcomRecord& r = st.record;
  if (!r.Value(line).empty()) return false;
  for (std::size_t j = r.First(line); j < r.End(line); j = r.End(j)) {
    if (r.Word(j) != T("ADDR") && r.Word(j) != T("PHON")) return false;
    for (std::size_t k = r.First(j); k < r.End(j); k = r.End(k))
      if (r.Word(k) != T("CONT")) return false;
  }
  bool address = false, phone = false;
  for (std::size_t j = r.First(line); j < r.End(line); j = r.End(j)) {
    if (r.Word(j) == T("ADDR") && !address) {
      address = true;
      SetValue(st, pfPlaceOfAddress, r.Value(j));
      for (std::size_t k = r.First(j); k < r.End(j); k = r.End(k))
        if (r.Word(k) == T("CONT")) ContinueAddress(st, r.Value(k));
    } else if (r.Word(j) == T("PHON") && !phone) {
      phone = true;
      SetValue(st, pfPhone, r.Value(j));
    }
  }
  if (!address && !phone) return false;
  MarkTaken(st, pfPlaceOfAddress);
  MarkTaken(st, pfPhone);
  // A residence the fields hold whole is what the 7.0 export writes of them; any other is
  // kept as the file gave it.
  std::string given, phoneGiven;
  for (std::size_t j = r.First(line); j < r.End(line); j = r.End(j)) {
    if (r.Word(j) == T("ADDR") && given.empty()) {
      given.assign(r.Value(j));
      for (std::size_t k = r.First(j); k < r.End(j); k = r.End(k)) given.append("\r\n").append(r.Value(k));
    } else if (r.Word(j) == T("PHON") && phoneGiven.empty()) {
      phoneGiven.assign(r.Value(j));
    }
  }
  const std::size_t lines = static_cast<std::size_t>(address) + static_cast<std::size_t>(phone);
  std::size_t subs = 0;
  for (std::size_t j = r.First(line); j < r.End(line); j = r.End(j)) ++subs;
  if (subs == lines && FieldText(st, pfPlaceOfAddress) == given && FieldText(st, pfPhone) == phoneGiven)
    return true;
  KeepOriginal(st, line, {pfPlaceOfAddress, pfPhone}, true);
  return true;
}

// "NO MARR": a couple that did not marry; "NO DIV": one that did not divorce.
bool TakeNo(ImportState& st, std::size_t line) {
  const GedcomRecord& r = st.record;
  const std::string_view v = r.Value(line);
  if (!st.version7 || (v != "MARR" && v != "DIV") || r.HasSub(line)) return false;
  const int field = v == "MARR" ? rfMarried : rfDivorced;
  if (!st.core.rel.Field(field).empty() && st.core.rel.Field(field) != " ") return false;
  st.core.rel.SetField(field, "N");
  // The export writes its own form ("MARR N") while the field holds what this gave.
  KeepOriginal(st, line, {RelBase + field}, false);
  return true;
}

void OrdinanceStatus(ImportState& st, int dateField, std::string_view value) {
  // The LDS states that the stored date form holds; a date of its own wins.
  const char state = value == "SUBMITTED" ? '5' : value == "CLEARED" || value == "_CLEARED" ? '6' : ' ';
  if (state != ' ' && FieldText(st, dateField).empty())
    Assign(st, dateField, std::string(8, ' ') + state);
}

}  // namespace norv::gedcom_import
