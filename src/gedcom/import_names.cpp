// A person's NAME line: given names, the family name between slashes, and what follows
// it.

#include "gedcom/import_state.h"

#include <string>

namespace norv::gedcom_import {

void NameLine(ImportState& st, std::string_view rest) {
  std::string_view v = ValueOf(rest);
  // The first name line names the person; later ones (aliases, married names) would
  // replace it, so they are only reported.
  if (st.nameTaken) {
    if (!v.empty()) Log(st, "Second NAME not imported: " + std::string(v), Look::Name);
    return;
  }
  st.nameTaken = !v.empty();
  const std::size_t slash = v.find('/');
  const std::string_view given = TrimRightView(Head(v, slash));
  std::string_view family, suffix;
  if (slash != std::string_view::npos) {
    const std::string_view after = From(v, slash + 1);
    const std::size_t close = after.find('/');
    family = Head(after, close);
    if (close != std::string_view::npos) suffix = ValueOf(From(after, close + 1));
  }
  // Text after the family name ("Sr.", "II", "de CLERMONT") goes on after the given
  // names; when they are full, or it holds further slashes, the name goes to the notes.
  std::string first(given);
  if (!suffix.empty()) {
    const bool fits = suffix.find('/') == std::string_view::npos &&
                      first.size() + 1 + suffix.size() <= PersonFieldTable[pfFirstName].Width;
    if (fits) {
      Log(st, "Text after the family name kept in First Name: " + std::string(suffix), Look::Name);
      if (!first.empty()) first += ' ';
      first.append(suffix);
    } else {
      Log(st, "Text after the family name kept in the notes: " + std::string(suffix), Look::Name);
      if (!st.keptLines.empty()) st.keptLines.append(LineBreak);
      st.keptLines.append("Name as imported: ").append(v);
    }
  }
  if (!v.empty()) Assign(st, pfFirstName, first);
  if (slash != std::string_view::npos) {
    Assign(st, pfLastName, family);
    st.currentField = pfLastName;
  } else {
    st.currentField = pfFirstName;
  }
  return;
}

}  // namespace norv::gedcom_import
