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

void PersonLine(ImportState& st, Tag tag, std::string_view rest) {
  int& cf = st.currentField;
  switch (tag) {
    case T("SEX "):
      // M and F, in either case; U, an unknown value or none leave the sex unknown.
      if (std::string_view v = ValueOf(rest); !v.empty()) {
        SetValue(st, pfSex, v);
        const char sex = static_cast<char>(st.core.person.Sex() & ~0x20);
        // 7.0 adds X (neither): valid there, though the record holds M and F alone.
        if (sex != 'M' && sex != 'F' && sex != 'U' && !(st.version7 && sex == 'X'))
          Log(st, "Sex not valid");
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
      } else if (st.famc2.empty()) {
        // Kept for the links, which choose between the two.
        if (ReadPointer(st, rest, st.famc2)) st.famc2Line = st.counts.LinesRead;
      }
      return;
    case T("BIRT"): cf = pfDateOfBirth; return;
    case T("DEAT"): cf = pfDateOfDeath; return;
    case T("BURI"): cf = pfDateOfBurial; return;
    case T("CHR "):
    case T("BAPM"): cf = pfDateOfChristening; return;
    case T("CONT"):
    case T("CONC"):
    case T("NOTE"):
    case T("SNOT"): NotesLine(st, tag, rest, PersonNotesField); return;
    case T("RELI"): SetValue(st, cf = pfReligion, ValueOf(rest)); return;
    case T("OCCU"): SetValue(st, cf = pfOccupation, ValueOf(rest)); return;
    case T("PHON"): SetValue(st, cf = pfPhone, ValueOf(rest)); return;
    case T("ADDR"): SetValue(st, cf = pfPlaceOfAddress, ValueOf(rest)); return;
    case T("REFN"): SetValue(st, cf = pfREFN, ValueOf(rest)); return;
    case T("TITL"): SetValue(st, cf = pfTitle, ValueOf(rest)); return;
    case T("RESI"):
      // 7.0 writes the address and phone as a residence; the first one fills them.
      if (!st.version7 || !st.core.person.Field(pfPlaceOfAddress).empty() ||
          !st.core.person.Field(pfPhone).empty())
        break;
      st.residence = true;
      cf = pfPlaceOfAddress;
      return;
    case T("_AFN"):
      if (!st.version7) break;
      SetValue(st, cf = pfAFN, ValueOf(rest));
      return;
    // The LDS data are read whatever "ShowLDSDetails" says: the option is about showing
    // them, and a round trip must not lose them.
    case T("AFN "):
      SetValue(st, cf = pfAFN, ValueOf(rest));
      return;
    case T("BAPL"):
      ReadOrdinance(st, rest, cf = pfDateOfLdsBaptism, pfPlaceOfLdsBaptism);
      return;
    case T("ENDL"):
      ReadOrdinance(st, rest, cf = pfDateOfEndowment, pfPlaceOfEndowment);
      return;
    case T("SLGC"):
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
      if (std::string_view v = ValueOf(rest); !st.escaped && IsPointerWord(v))
        SourcePointer(st, cf = context->source, PointerWord(v));
      else
        SetValue(st, cf = context->source, st.version7 ? v : Unescaped(v));
      return;
    case T("NOTE"):
    case T("SNOT"):
      // A shared note of an event goes to the record's notes; inline text as before.
      if (std::string_view n = NotesOf(rest); !st.escaped && IsPointerWord(n)) {
        NotePointer(st, PointerWord(n));
        return;
      }
      break;
    case T("ADDR"):
    case T("PHON"):
      if (!st.residence) break;
      SetValue(st, cf = tag == T("ADDR") ? pfPlaceOfAddress : pfPhone, ValueOf(rest));
      return;
    case T("FAMC"):
      // The family of a sealing to parents: the person's parents, linked already.
      if (!st.version7 || st.eventContext != pfDateSealToParents) break;
      return;
    case T("STAT"):
      // The state of an LDS ordinance.
      if (!context || (context->event != pfDateOfLdsBaptism && context->event != pfDateOfEndowment &&
                       context->event != pfDateSealToParents &&
                       context->event != RelBase + rfDateSealToSpouse))
        break;
      OrdinanceStatus(st, *context, rest);
      return;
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
