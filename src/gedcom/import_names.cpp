// A person's NAME line: the given names, the family name between slashes, and what follows
// it. The first name names the person; later ones (aliases, married names) are kept whole.

#include <string>

#include "core/unicode.h"
#include "gedcom/import_state.h"

namespace norv::gedcom_import {

bool TakeName(ImportState& st, std::size_t line) {
  const GedcomRecord& r = st.record;
  const std::string_view v = r.Value(line);
  // A name line without a name takes nothing, so the next one is the first.
  if (Taken(st, pfFirstName) || v.empty()) return false;
  MarkTaken(st, pfFirstName);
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
  // names when it fits there; the name as the file gave it is kept beside the fields.
  std::string first(given);
  if (!suffix.empty() && suffix.find('/') == std::string_view::npos &&
      CharacterCount(first) + 1 + CharacterCount(suffix) <= PersonFieldTable[pfFirstName].Width) {
    if (!first.empty()) first += ' ';
    first.append(suffix);
  }
  Assign(st, pfFirstName, first);
  Assign(st, pfLastName, family);
  // The export writes the given names, a blank and the family name between slashes.
  const std::string_view firstField = FieldText(st, pfFirstName);
  const std::string_view lastField = FieldText(st, pfLastName);
  const std::string_view text = TrimRightView(r.Text(line));
  const std::size_t g = firstField.size();
  const bool same = !r.HasSub(line) && text.size() == g + lastField.size() + 3 &&
                    text.substr(0, g) == firstField && text.substr(g, 2) == " /" &&
                    text.substr(g + 2, lastField.size()) == lastField && text.back() == '/';
  const std::string written =
      same ? std::string() : std::string(firstField) + " /" + std::string(lastField) + "/";
  if (!same) KeepValue(st, line, {pfFirstName, pfLastName}, written);
  if (!r.HasSub(line) && r.TagIs(line, "NAME")) return true;
  std::vector<std::uint32_t> rest;
  for (std::size_t j = r.First(line); j < r.End(line); j = r.End(j))
    if (r.Word(j) != T("CONT") && r.Word(j) != T("CONC")) rest.push_back(static_cast<std::uint32_t>(j));
  // The export always writes a name line with a value: the rest keeps none of its own.
  KeepRest(st, line, pfFirstName, rest, !r.TagIs(line, "NAME"), "//");
  return true;
}

}  // namespace norv::gedcom_import
