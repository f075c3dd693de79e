// The lines of a person (level 1) and of an event or field under it (level 2), and the
// fields they fill.

#include "gedcom/import_state.h"

#include "core/text.h"

namespace norv::gedcom_import {

void SetValue(ImportState& st, int field, std::string_view value) {
  if (!value.empty()) Assign(st, field, value);
}

void Assign(ImportState& st, int field, std::string_view value) {
  const FieldInfo& info =
      field > RelBase ? RelationshipFieldTable[static_cast<std::size_t>(field - RelBase)]
                      : PersonFieldTable[static_cast<std::size_t>(field)];
  if (value.size() > info.Width) {
    Log(st, std::string(info.Name) + " too long, truncated to " + std::to_string(info.Width),
        Look::Cut);
    // A value ends without blanks, also where it was cut, so that it reads back the same.
    value = Head(value, info.Width);
    if (info.Width != 9) value = TrimRightView(value);
  }
  if (field > RelBase)
    st.core.rel.SetField(field - RelBase, value);
  else
    st.core.person.SetField(field, value);
}

namespace {

void ContinueAddress(ImportState& st, std::string_view value) {
  const std::size_t width = PersonFieldTable[pfPlaceOfAddress].Width;
  if (value.size() > width) {
    Log(st, std::string(PersonFieldTable[pfPlaceOfAddress].Name) + " too long, truncated to " +
        std::to_string(width));
    value = value.substr(0, width);
  }
  const std::string& old = st.core.person.Field(pfPlaceOfAddress);
  if (old.size() + value.size() >= width - 1) {
    Log(st, std::string(PersonFieldTable[pfPlaceOfAddress].Name) + " too long, truncated to " +
        std::to_string(width));
    return;
  }
  // An address that is still empty starts with the continuation itself.
  st.core.person.SetField(pfPlaceOfAddress,
                     old.empty() ? std::string(value) : old + "\r\n" + std::string(value));
}

}  // namespace

void PersonLine(ImportState& st, Tag tag, std::string_view rest) {
  const bool lds = st.core.options.ShowLDSDetails;
  int& cf = st.currentField;
  switch (tag) {
    case T("SEX "):
      // M and F, in either case; U, an unknown value or none leave the sex unknown.
      if (std::string_view v = ValueOf(rest); !v.empty()) {
        SetValue(st, pfSex, v);
        const char sex = static_cast<char>(st.core.person.Sex() & ~0x20);
        if (sex != 'M' && sex != 'F' && sex != 'U') Log(st, "Sex not valid");
        st.core.person.SetField(pfSex, sex == 'M' ? "M" : sex == 'F' ? "F" : "");
      }
      cf = pfSex;
      return;
    case T("NAME"): NameLine(st, rest); return;
    case T("FAMS"): AddListed(st, rest); return;
    case T("FAMC"):
      if (st.famc.empty()) {
        if (ReadPointer(st, rest, st.famc))
          st.famcLine = st.counts.LinesRead;
        else
          Log(st, "No FAMily Pointer");
      }
      return;
    case T("BIRT"): cf = pfDateOfBirth; return;
    case T("DEAT"): cf = pfDateOfDeath; return;
    case T("BURI"): cf = pfDateOfBurial; return;
    case T("CHR "):
    case T("BAPM"): cf = pfDateOfChristening; return;
    case T("CONT"):
    case T("CONC"):
    case T("NOTE"): NotesLine(st, tag, rest, PersonNotesField); return;
    case T("RELI"): SetValue(st, cf = pfReligion, ValueOf(rest)); return;
    case T("OCCU"): SetValue(st, cf = pfOccupation, ValueOf(rest)); return;
    case T("PHON"): SetValue(st, cf = pfPhone, ValueOf(rest)); return;
    case T("ADDR"): SetValue(st, cf = pfPlaceOfAddress, ValueOf(rest)); return;
    case T("REFN"): SetValue(st, cf = pfREFN, ValueOf(rest)); return;
    case T("TITL"): SetValue(st, cf = pfTitle, ValueOf(rest)); return;
    case T("AFN "):
      if (!lds) break;
      SetValue(st, cf = pfAFN, ValueOf(rest));
      return;
    case T("BAPL"):
      if (!lds) break;
      ReadOrdinance(st, rest, cf = pfDateOfLdsBaptism, pfPlaceOfLdsBaptism);
      return;
    case T("ENDL"):
      if (!lds) break;
      ReadOrdinance(st, rest, cf = pfDateOfEndowment, pfPlaceOfEndowment);
      return;
    case T("SLGC"):
      if (!lds) break;
      ReadOrdinance(st, rest, cf = pfDateSealToParents, pfPlaceSealToParents);
      return;
    default: break;
  }
  NotImported(st, 1, tag, "Level 1 tag " + TagText(tag) + "  not known");
}

void EventLine(ImportState& st, Tag tag, std::string_view rest) {
  int& cf = st.currentField;
  const EventFields* context = EventOf(st.eventContext);
  switch (tag) {
    case T("DATE"):
      // The date of the open event, also after its place or source; a date of anything
      // else has no field and is counted.
      if (context)
        ReadDateLine(st, *context, ValueOf(rest));
      else
        NotImported(st, 2, tag, "");
      return;
    case T("PLAC"):
      if (context) SetValue(st, cf = context->place, ValueOf(rest));
      return;
    case T("SOUR"):
      if (!context) return;
      if (std::string_view v = ValueOf(rest); IsPointerWord(v))
        SourcePointer(st, cf = context->source, PointerWord(v));
      else
        SetValue(st, cf = context->source, Unescaped(v));
      return;
    case T("NOTE"):
      // A shared note of an event goes to the record's notes; inline text as before.
      if (std::string_view n = NotesOf(rest); IsPointerWord(n)) {
        NotePointer(st, PointerWord(n));
        return;
      }
      break;
    case T("CAUS"):
      if (st.eventContext != pfDateOfDeath || st.kind != RecordKind::Person) break;
      SetValue(st, cf = pfCauseOfDeath, ValueOf(rest));
      return;
    case T("CONT"):
    case T("CONC"):
      if (cf == pfPlaceOfAddress && st.kind == RecordKind::Person)
        ContinueAddress(st, ValueOf(rest));
      else
        AddNotes(st, NotesOf(rest), tag == T("CONT") ? LineBreak : Joined);
      return;
    default: break;
  }
  NotImported(st, 2, tag, "Level 2 tag " + TagText(tag) + "  not known");
}

}  // namespace norv::gedcom_import
