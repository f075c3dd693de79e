// A person's lines by the person's table of handlers, and the events of persons and
// families by the event's: each takes its line into the fields it fills and keeps, beside
// them, what the export would not write back from them.

#include "core/text.h"
#include "core/unicode.h"
#include "gedcom/import_state.h"

namespace norv::gedcom_import {

void SetValue(ImportState& st, int field, std::string_view value) {
  if (!value.empty()) Assign(st, field, value);
}

void Assign(ImportState& st, int field, std::string_view value) {
  const FieldInfo& info =
      field > RelBase ? RelationshipFieldTable[static_cast<std::size_t>(field - RelBase)]
                      : PersonFieldTable[static_cast<std::size_t>(field)];
  if (value.size() > info.Width && CharacterCount(value) > info.Width) {
    // A value ends without blanks, also where it was cut, so that it reads back the same.
    value = CutCharacters(value, info.Width);
    if (info.Width != 9) value = TrimRightView(value);
  }
  if (field > RelBase)
    st.core.rel.SetField(field - RelBase, value);
  else
    st.core.person.SetField(field, value);
}

std::string_view FieldText(const ImportState& st, int field) {
  if (field == PersonNotesField) return st.core.person.Notes;
  if (field == RelationshipNotesField) return st.core.rel.Notes;
  if (field > RelBase) return st.core.rel.Field(field - RelBase);
  return st.core.person.Field(field);
}

bool Taken(const ImportState& st, int field) { return (st.taken >> field) & 1; }
void MarkTaken(ImportState& st, int field) { st.taken |= std::uint64_t{1} << field; }

// The address goes on in its CONT and CONC lines, each on a line of its own; an address
// that is still empty starts with the continuation itself. What does not fit stays out
// of the field (the original keeps it).
void ContinueAddress(ImportState& st, std::string_view value) {
  const std::size_t width = PersonFieldTable[pfPlaceOfAddress].Width;
  const std::string& old = st.core.person.Field(pfPlaceOfAddress);
  if (CharacterCount(old) + std::min(CharacterCount(value), width) >= width - 1) return;
  st.core.person.SetField(pfPlaceOfAddress,
                          old.empty() ? std::string(value) : old + "\r\n" + std::string(value));
}

namespace {

// Whether the file's tag of a line is the one the export writes for it.
bool WrittenTag(const ImportState& st, std::size_t line, std::string_view tag) {
  return st.record.TagIs(line, tag);
}

// The sub-lines of a line that hold no text of its own (CONT and CONC are part of its value).
std::vector<std::uint32_t> OtherSubLines(const GedcomRecord& r, std::size_t line) {
  std::vector<std::uint32_t> out;
  for (std::size_t j = r.First(line); j < r.End(line); j = r.End(j))
    if (r.Word(j) != T("CONT") && r.Word(j) != T("CONC")) out.push_back(static_cast<std::uint32_t>(j));
  return out;
}

// A line whose value goes into one field, with whatever is under it: TITL, RELI, OCCU,
// PHON, REFN, AFN. A second one is kept whole.
bool TakeField(ImportState& st, std::size_t line, int field, std::string_view tag) {
  if (Taken(st, field)) return false;
  MarkTaken(st, field);
  const GedcomRecord& r = st.record;
  SetValue(st, field, r.Value(line));
  const std::string_view written = FieldText(st, field);
  if (!written.empty()) KeepValue(st, line, {field}, written);
  KeepRest(st, line, field, r.HasSub(line) ? OtherSubLines(r, line) : std::vector<std::uint32_t>{},
           !WrittenTag(st, line, tag), written);
  return true;
}

// M and F (or Male and Female), in any case; U, another value or none leave the sex
// unknown, which the export writes as U.
bool TakeSex(ImportState& st, std::size_t line) {
  if (Taken(st, pfSex)) return false;
  MarkTaken(st, pfSex);
  const GedcomRecord& r = st.record;
  const std::string upper = UpperAscii(r.Value(line));
  st.core.person.SetField(pfSex, upper == "M" || upper == "MALE"     ? "M"
                                 : upper == "F" || upper == "FEMALE" ? "F"
                                                                     : "");
  const std::string_view field = st.core.person.Field(pfSex);
  const std::string_view written = field.empty() ? "U" : field;
  KeepValue(st, line, {pfSex}, written);
  if (r.HasSub(line) || !WrittenTag(st, line, "SEX"))
    KeepRest(st, line, pfSex, OtherSubLines(r, line), !WrittenTag(st, line, "SEX"), written);
  return true;
}

bool TakeAddress(ImportState& st, std::size_t line) {
  if (Taken(st, pfPlaceOfAddress)) return false;
  MarkTaken(st, pfPlaceOfAddress);
  const GedcomRecord& r = st.record;
  SetValue(st, pfPlaceOfAddress, r.Value(line));
  for (std::size_t j = r.First(line); j < r.End(line); j = r.End(j))
    if (r.Word(j) == T("CONT") || r.Word(j) == T("CONC")) ContinueAddress(st, r.Value(j));
  // The export writes each line of the address on a line of its own.
  std::string written(FieldText(st, pfPlaceOfAddress));
  for (std::size_t at; (at = written.find("\r\n")) != std::string::npos;) written.replace(at, 2, "\n");
  if (!written.empty()) KeepValue(st, line, {pfPlaceOfAddress}, written);
  KeepRest(st, line, pfPlaceOfAddress, OtherSubLines(r, line), !WrittenTag(st, line, "ADDR"),
           written);
  return true;
}

bool TakeFams(ImportState& st, std::size_t line) {
  if (!AddListed(st, line)) return false;
  // Written in place of the link's own line, with what is under it.
  if (st.record.HasSub(line)) KeepWhole(st, line);
  return true;
}

// The first FAMC names the parents' family; the links choose between it and a second one
// (see LinkRecords), which is kept as it is. A further one is kept as it is too.
bool TakeFamc(ImportState& st, std::size_t line) {
  const GedcomRecord& r = st.record;
  if (st.famc.empty()) {
    if (!ReadPointer(st, r.LineNo(line), r.Rest(line), st.famc)) return false;
    st.famcLine = r.LineNo(line);
    if (r.HasSub(line)) KeepWhole(st, line);
    return true;
  }
  if (st.famc2.empty() && ReadPointer(st, r.LineNo(line), r.Rest(line), st.famc2))
    st.famc2Line = r.LineNo(line);
  return false;
}

constexpr std::array<Handler, 25> PersonHandlers = {{
    {T("NAME"), TakeName},
    {T("SEX "), TakeSex},
    {T("BIRT"), [](ImportState& st, std::size_t l) { return TakeEvent(st, l, Birth); }},
    {T("DEAT"), [](ImportState& st, std::size_t l) { return TakeEvent(st, l, Death); }},
    {T("BURI"), [](ImportState& st, std::size_t l) { return TakeEvent(st, l, Burial); }},
    {T("CHR "), [](ImportState& st, std::size_t l) { return TakeEvent(st, l, Christening); }},
    {T("BAPM"), [](ImportState& st, std::size_t l) { return TakeEvent(st, l, Christening); }},
    {T("FAMS"), TakeFams},
    {T("FAMC"), TakeFamc},
    {T("NOTE"), TakeNote},
    {T("CONT"), TakeNotesText},
    {T("CONC"), TakeNotesText},
    {T("TITL"), [](ImportState& st, std::size_t l) { return TakeField(st, l, pfTitle, "TITL"); }},
    {T("RELI"), [](ImportState& st, std::size_t l) { return TakeField(st, l, pfReligion, "RELI"); }},
    {T("OCCU"), [](ImportState& st, std::size_t l) { return TakeField(st, l, pfOccupation, "OCCU"); }},
    {T("PHON"), [](ImportState& st, std::size_t l) { return TakeField(st, l, pfPhone, "PHON"); }},
    {T("ADDR"), TakeAddress},
    {T("REFN"), [](ImportState& st, std::size_t l) { return TakeField(st, l, pfREFN, "REFN"); }},
    // The LDS data are read whatever "ShowLDSDetails" says: the option is about showing
    // them, and a round trip must not lose them.
    {T("AFN "), [](ImportState& st, std::size_t l) { return TakeField(st, l, pfAFN, "AFN"); }},
    {T("BAPL"), [](ImportState& st, std::size_t l) { return TakeEvent(st, l, LdsBaptism); }},
    {T("ENDL"), [](ImportState& st, std::size_t l) { return TakeEvent(st, l, Endowment); }},
    {T("SLGC"), [](ImportState& st, std::size_t l) { return TakeEvent(st, l, SealToParents); }},
    {T("SNOT"), TakeNote},
    {T("RESI"), TakeResidence},
    {T("_AFN"),
     [](ImportState& st, std::size_t l) { return st.version7 && TakeField(st, l, pfAFN, "_AFN"); }},
}};

// The value the export writes on an event's own line: "N" for an unmarried couple, the
// Divorced field for a divorce, nothing for the others.
std::string_view HeadValue(const ImportState& st, const EventFields& e) {
  if (e.event == Marriage.event) return FieldText(st, RelBase + rfMarried);
  if (e.event == Divorce.event) {
    const std::string_view d = FieldText(st, RelBase + rfDivorced);
    return d == " " ? std::string_view{} : d;
  }
  return {};
}

// Whether the export writes the event from its fields: when its date, place, cause or
// source is given, or (marriage, divorce) its own value.
bool Opens(const ImportState& st, const EventFields& e) {
  return !FieldText(st, e.event).empty() || !FieldText(st, e.place).empty() ||
         !FieldText(st, e.source).empty() || (e.cause && !FieldText(st, e.cause).empty()) ||
         !HeadValue(st, e).empty();
}

// A PLAC or CAUS line into its field; the original keeps it when the export would write
// another value, or when something is under it (a place's map, its parts).
void TakeValueLine(ImportState& st, std::size_t line, int field, std::string_view tag) {
  const GedcomRecord& r = st.record;
  SetValue(st, field, r.Value(line));
  const std::string_view written = FieldText(st, field);
  if ((r.HasSub(line) && !OtherSubLines(r, line).empty()) || !WrittenTag(st, line, tag))
    KeepOriginal(st, line, {field}, true);
  else
    KeepValue(st, line, {field}, written);
}

}  // namespace

bool TakeEvent(ImportState& st, std::size_t line, const EventFields& e) {
  if (Taken(st, e.event)) return false;
  MarkTaken(st, e.event);
  const GedcomRecord& r = st.record;
  // An LDS ordinance may carry its date and temple on its own line.
  const bool ordinance = e.event == LdsBaptism.event || e.event == Endowment.event ||
                         e.event == SealToParents.event || e.event == SealToSpouse.event;
  if (ordinance && !r.Value(line).empty()) ReadOrdinance(st, r.Value(line), e.event, e.place);
  std::vector<std::uint32_t> rest;
  bool date = false, place = false, source = false, cause = false;
  for (std::size_t j = r.First(line); j < r.End(line); j = r.End(j)) {
    const Tag w = r.Word(j);
    if (w == T("DATE") && !date) {
      date = true;
      TakeDate(st, j, e.event);
      continue;
    }
    if (w == T("PLAC") && !place) {
      place = true;
      TakeValueLine(st, j, e.place, "PLAC");
      continue;
    }
    if (w == T("SOUR") && !source) {
      source = true;
      TakeSource(st, j, e.source);
      continue;
    }
    if (w == T("CAUS") && e.cause != 0 && !cause) {
      cause = true;
      TakeValueLine(st, j, e.cause, "CAUS");
      continue;
    }
    if (w == T("STAT") && ordinance) OrdinanceStatus(st, e.event, r.Value(j));
    // A shared note of an event goes to the record's notes as well.
    if ((w == T("NOTE") || w == T("SNOT")) && r.PointerValue(j)) {
      NotePointer(st, r.LineNo(j), PointerWord(r.Text(j)));
      st.notesElsewhere = true;
    }
    rest.push_back(static_cast<std::uint32_t>(j));
  }
  // The value of the event's own line where the export writes another (a DIV text of
  // more than its one character).
  const std::string_view written = HeadValue(st, e);
  if (!written.empty())
    KeepValue(st, line, {e.event == Marriage.event ? RelBase + rfMarried : RelBase + rfDivorced},
              written);
  // A source read later fills its field then.
  const bool later = !st.openPending.empty() && st.openPending.back().Field == e.source;
  KeepRest(st, line, e.event, rest, !(Opens(st, e) || later) || !WrittenTag(st, line, e.tag),
           written);
  return true;
}

void ReadPerson(ImportState& st) {
  const GedcomRecord& r = st.record;
  for (std::size_t j = r.First(0); j < r.End(0); j = r.End(j)) {
    const Take take = HandlerFor(PersonHandlers, r.Word(j));
    if (!take || !take(st, j)) KeepWhole(st, j);
  }
}

}  // namespace norv::gedcom_import
