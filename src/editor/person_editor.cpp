/*
 * Loads a person and the relationship shown beside them into form texts, reacts to edits and
 * buttons, and writes the result back as one undo step. FormShow fills text_ from the session's
 * working buffers once ReloadRequested is set; the events then change text_ alone until SaveRecord
 * validates it, reloads the shared buffers from the store, lays the texts over them and stores
 * them. Dates are kept both as stored and as shown, and the place column has two sets behind one
 * row of edits. RecordChanged ties it together: the stepping buttons ask before leaving while it
 * is set, and a save that worked clears it.
 */
#include "editor/person_editor.h"

#include <algorithm>
#include <cstdio>

#include "core/display.h"
#include "core/text.h"
#include "core/unicode.h"
#include "mainwindow/bookmarks.h"
#include "storage/undo.h"

namespace norv {

namespace {

using F = EditorField;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

// InfoOf finds a row by casting the enum to an index, so the rows must stand in the order of
// EditorField. A row left out would still compile: those after it would shift and the last would
// hold null pointers.
constexpr std::array<EditorFieldInfo, EditorFieldCount> kInfo = {{
    {"LastName", "Family Name", 50, false, false, ""},
    {"FirstName", "First Name", 70, false, false, ""},
    {"Sex", "Sex", 1, true, false, ""},
    {"Title", "Title", 8, false, false, ""},
    {"PREFN", "REFN", 12, true, false, ""},
    {"DOB", "Birth", 30, false, true, ""},
    {"POB", "Birth", 70, false, false, ""},
    {"DOD", "Death", 30, false, true, ""},
    {"POD", "Death", 70, false, false, ""},
    {"Cause", "Cause of Death", 50, false, false, "Cause of Death"},
    {"DOC", "Christening", 30, false, true, ""},
    {"POC", "Christening", 70, false, false, ""},
    {"DOBu", "Burial", 30, false, true, ""},
    {"POBu", "Burial", 70, false, false, ""},
    {"Religion", "Religion", 50, false, false, ""},
    {"Occupation", "Occupation", 70, false, false, ""},
    {"Phone", "Phone", 20, false, false, ""},
    {"POA", "Address", 255, false, false, ""},
    {"DOLB", "LDS Baptism", 30, false, true, ""},
    {"POLB", "LDS Baptism", 70, false, false, ""},
    {"DOLE", "Endowment", 30, false, true, ""},
    {"POLE", "Endowment", 70, false, false, ""},
    {"DOLP", "Seal to parents", 30, false, true, ""},
    {"POLP", "Seal to parents", 70, false, false, ""},
    {"AFN", "AFN", 12, false, false, ""},
    {"PNote", "Notes", static_cast<int>(PersonNotesCapacity), false, false, ""},
    {"Married", "Married", 1, true, false, "Married N or space"},
    {"DOR", "Marriage", 30, false, true, ""},
    {"POR", "Marriage", 70, false, false, ""},
    {"Divorced", "Divorced", 1, true, false, "Divorced Y/N"},
    {"DoDi", "Divorce", 30, false, true, ""},
    {"PODi", "Divorce", 70, false, false, ""},
    {"DOLS", "Seal to spouse", 30, false, true, ""},
    {"POLS", "Seal to spouse", 70, false, false, ""},
    {"RNote", "Relationship Notes", static_cast<int>(RelationshipNotesCapacity), false, false,
     ""},
}};

// Where each edit of the place column keeps its place and its source.
struct ColumnSlot {
  // Tells which record Place and Source are field numbers of: true for the person, false for the
  // relationship.
  bool Person;
  int Place;
  int Source;
};
// Row i describes the edit PlaceColumn[i] and the entries column_[0][i] and column_[1][i], so the
// two tables must keep the same order. Row 7, for example, is POR in PlaceColumn and rfPlaceOfRel
// with rfSourceOfRel here.
constexpr std::array<ColumnSlot, PlaceColumn.size()> kColumn = {{
    {true, pfPlaceOfBirth, pfSourceOfBirth},
    {true, pfPlaceOfDeath, pfSourceOfDeath},
    {true, pfPlaceOfChristening, pfSourceOfChristening},
    {true, pfPlaceOfBurial, pfSourceOfBurial},
    {true, pfPlaceOfLdsBaptism, pfSourceOfLdsBaptism},
    {true, pfPlaceOfEndowment, pfSourceOfEndowment},
    {true, pfPlaceSealToParents, pfSourceSealToParents},
    {false, rfPlaceOfRel, rfSourceOfRel},
    {false, rfPlaceOfDivorce, rfSourceOfDivorce},
    {false, rfPlaceSealToSpouse, rfSourceSealToSpouse},
}};

// Pairs an edit with its field number in the buffer, so that loading and saving run over the same
// table and a field added to it is handled both ways.
struct FieldSlot {
  F Field;
  int Number;
};
// Person fields typed as they are stored.
constexpr std::array<FieldSlot, 11> kPersonText = {{
    {F::LastName, pfLastName}, {F::FirstName, pfFirstName}, {F::Sex, pfSex},
    {F::Title, pfTitle}, {F::PREFN, pfREFN}, {F::Cause, pfCauseOfDeath},
    {F::Religion, pfReligion}, {F::Occupation, pfOccupation}, {F::Phone, pfPhone},
    {F::POA, pfPlaceOfAddress}, {F::AFN, pfAFN},
}};
// Date fields stand apart from the plain texts because they load through PutDate and save through
// StoredDate, which keep the stored form of an untouched date.
constexpr std::array<FieldSlot, 7> kPersonDates = {{
    {F::DOB, pfDateOfBirth}, {F::DOD, pfDateOfDeath}, {F::DOC, pfDateOfChristening},
    {F::DOBu, pfDateOfBurial}, {F::DOLB, pfDateOfLdsBaptism}, {F::DOLE, pfDateOfEndowment},
    {F::DOLP, pfDateSealToParents},
}};
constexpr std::array<FieldSlot, 3> kRelDates = {{
    {F::DOR, rfDateOfRel}, {F::DoDi, rfDateOfDivorce}, {F::DOLS, rfDateSealToSpouse},
}};

// The same 30 characters that kInfo allows in a date edit, applied again wherever a date text is
// built or read.
constexpr std::size_t kDateTextLength = 30;
constexpr std::size_t kMarriageToLength = 60;
constexpr std::size_t kAgeLength = 20;

// The working copies' UTF-8 as the form shows it.
std::string FromStore(std::string_view utf8) { return std::string(utf8); }

// A typed date as the date functions read it (they take every script's letters).
std::string DateOfText(std::string_view utf8) { return Nfc(utf8); }

// Both loading and normalising pass through here, so a date typed again can end up as exactly the
// text first shown, which is what the comparisons with shownDate_ rely on.
std::string ShownDateText(std::string_view displayText) {
  return FromStore(CutTo(ShownDate(displayText), kDateTextLength));
}

}  // namespace

const EditorFieldInfo& InfoOf(EditorField f) { return kInfo[static_cast<std::size_t>(f)]; }

PersonEditor::PersonEditor(Session& s, platform::Prompts& prompts) : s_(s), prompts_(prompts) {}

// LDS fields and standard rows exclude each other: ticking the LDS box hides Religion, Occupation,
// Phone and Address and shows the ordinances, and in a relationship the divorce fields give way to
// the seal to spouse. Hidden fields keep their texts and are still validated and saved.
bool PersonEditor::Visible(EditorField f) const {
  switch (f) {
    case F::Religion: case F::Occupation: case F::Phone: case F::POA:
      return StandardRowsVisible();
    case F::DOLB: case F::POLB: case F::DOLE: case F::POLE: case F::DOLP: case F::POLP:
    case F::AFN:
      return LdsShown();
    case F::Cause:
      return CauseVisible();
    case F::Married: case F::DOR: case F::POR: case F::RNote:
      return RelationshipShown;
    case F::Divorced: case F::DoDi: case F::PODi:
      return DivorceVisible();
    case F::DOLS: case F::POLS:
      return SealSpouseVisible();
    default:
      return true;
  }
}

// The christening label and the LDS box follow the options at each showing. The rest runs only
// when a reload was requested, so a plain showing again keeps what was typed.
void PersonEditor::FormShow() {
  ChristeningLabel = FromStore(s_.language.LanguageLabel[7]);
  ShowLdsCheckVisible = s_.options.ShowLDSDetails;
  if (!s_.ReloadRequested) return;
  const int action = s_.EditAction;
  // Relies on the numeric order of the actions: those up to eaEditPerson edit an existing person,
  // and eaFindEdit must stay among them for the find list branch below to be reached.
  EditMode = action <= eaEditPerson;
  const RecordStore& st = s_.store;

  HelpContext = EditMode ? 6 : 21;
  Caption = EditMode ? ActionCaption(eaEditPerson) + "  (" + std::to_string(s_.ViewPerson) + ")"
                     : ActionCaption(action);
  if (action == eaFindEdit) {
    PreviousHint = "Previous Person from FindList";
    NextHint = "Next Person from FindList";
  } else {
    PreviousHint = "Previous Sibling";
    NextHint = "Next Sibling";
  }

  s_.ReloadRequested = false;
  RelationshipShown = false;
  StepButtonsVisible = EditMode;
  PreviousEnabled = NextEnabled = false;
  if (EditMode) {
    if (action == eaFindEdit) {
      // Positions count from 1, so entry 1 has no previous and entry Count() no next. Without a
      // find list both buttons stay disabled.
      if (findList_ != nullptr) {
        PreviousEnabled = findList_->Position() != 1;
        NextEnabled = findList_->Position() != findList_->Count();
      }
    } else {
      const RelNo parents = ParentsRelOf(st, s_.ViewPerson);
      PreviousEnabled = parents != 0 && FirstChildOf(st, parents) != s_.ViewPerson;
      NextEnabled = NextSiblingOf(st, s_.ViewPerson) != 0;
    }
  }

  // The viewed person is loaded even when adding, because the family name to carry over is read
  // from this buffer before ClearPerson empties it.
  LoadPersonDates(s_, s_.ViewPerson);
  LoadRelationshipDates(s_, s_.ViewRelationship);
  presetSex_ = 0;
  MarriageToLine.clear();
  std::string carried;
  bool carriedIn = false;
  if (IsAddAction(action)) {
    const char viewSex = SexOf(st, s_.ViewPerson);
    // A new father or sibling takes the viewed person's family name. A new child takes it from the
    // viewed man, else from the husband of the relationship; with no husband it stays empty. A
    // mother, a spouse and an unrelated person start without one.
    if (action == eaAddFather || action == eaAddSibling) {
      carried = s_.person.Field(pfLastName);
      carriedIn = true;
    } else if (action == eaAddChild) {
      carriedIn = true;
      if (viewSex == 'M') {
        carried = s_.person.Field(pfLastName);
      } else if (PersonNo husband = HusbandOf(st, s_.ViewRelationship); husband != 0) {
        // Overwrites the viewed person in the working copy, which does no harm here since
        // ClearPerson follows in each add action.
        LoadPerson(st, s_.extras, s_.person, husband);
        carried = s_.person.Field(pfLastName);
      }
    }
    if (action == eaAddUnrelated) s_.ViewRelationship = 0;
    if (action == eaAddSpouseNew || action == eaAddSpouseExisting) {
      RelationshipShown = true;
      LoadPersonLine(s_, s_.ViewPerson);
      MarriageToLine = FromStore(CutTo(s_.texts.DisplayLine, kMarriageToLength));
      // The new spouse gets the opposite sex: 'M' gives 'F', while 'F' or an unknown sex gives
      // 'M'.
      presetSex_ = viewSex != 'M' ? 'M' : 'F';
    }
    if (action == eaAddFather) presetSex_ = 'M';
    if (action == eaAddMother) presetSex_ = 'F';
    ClearPerson(s_.person);
    // A spouse joining an existing relationship sees its marriage data in the form; in the other
    // add actions the relationship starts blank.
    if (action == eaAddSpouseExisting)
      LoadRelationship(st, s_.extras, s_.rel, s_.ViewRelationship);
    else
      ClearRelationship(s_.rel);
    s_.person.SetField(pfLastName, carried);
  } else if (s_.ViewRelationship != 0 && st.RelationshipAt(s_.ViewRelationship) != nullptr) {
    RelationshipShown = true;
    // Names the partner on the other side: the wife when the viewed person is 'M', the husband for
    // anything else.
    const PersonNo spouse = SexOf(st, s_.ViewPerson) != 'M' ? HusbandOf(st, s_.ViewRelationship)
                                                            : WifeOf(st, s_.ViewRelationship);
    LoadPersonLine(s_, spouse);
    MarriageToLine = FromStore(CutTo(s_.texts.DisplayLine, kMarriageToLength));
    // Loaded again after the spouse's line, so that the form is filled from the viewed person and
    // relationship whatever that call left in the shared working copies.
    LoadPersonDates(s_, s_.ViewPerson);
    LoadRelationshipDates(s_, s_.ViewRelationship);
  }

  // Fill the form from the working copies.
  const PersonBuffer& p = s_.person;
  for (const auto& slot : kPersonText) Put(slot.Field, FromStore(p.Field(slot.Number)));
  for (const auto& slot : kPersonDates) PutDate(slot.Field, p.Field(slot.Number));
  Put(F::PNote, FromStore(p.Notes));
  // Must follow the kPersonText loop, which has just put the empty sex of the cleared buffer.
  if (presetSex_ != 0) Put(F::Sex, std::string(1, presetSex_));
  // The sex picks the husband or wife side of a relationship, so it is locked once the person has
  // a spouse relationship, and also when the add action itself decides it.
  SexReadOnly = presetSex_ != 0 || (!IsAddAction(action) && p.FirstSpouseRel != 0);
  if (Text(F::Cause).empty()) Put(F::Cause, CausePlaceholder);

  const RelationshipBuffer& r = s_.rel;
  // Both sets are loaded whichever is visible, since the switch between places and sources never
  // goes back to the store. Without a relationship its rows are emptied, so nothing of the person
  // shown before remains.
  for (std::size_t i = 0; i < kColumn.size(); ++i) {
    const ColumnSlot& c = kColumn[i];
    for (int mode = 0; mode < 2; ++mode) {
      const int number = mode == 0 ? c.Place : c.Source;
      std::string value;
      if (c.Person)
        value = p.Field(number);
      else if (RelationshipShown)
        value = r.Field(number);
      column_[static_cast<std::size_t>(mode)][i] = FromStore(value);
    }
  }
  FillPlaceColumn();

  NextMarriageEnabled = false;
  if (RelationshipShown) {
    Put(F::Married, FromStore(r.Field(rfMarried)));
    Put(F::Divorced, FromStore(TrimRight(r.Field(rfDivorced))));
    for (const auto& slot : kRelDates) PutDate(slot.Field, r.Field(slot.Number));
    Put(F::RNote, FromStore(r.Notes));
    const char sex = SexOf(st, s_.ViewPerson);
    if (sex == 'M' || sex == 'F') {
      const RelNo next = sex == 'M' ? HusbandNextRelOf(st, s_.ViewRelationship)
                                    : WifeNextRelOf(st, s_.ViewRelationship);
      // Disabled when the relationship shown is the person's first and has no next, so there is
      // nowhere to go. On the last of several it stays enabled, because the button then wraps
      // round to the first.
      NextMarriageEnabled =
          !(s_.ViewRelationship == FirstSpouseRelOf(st, s_.ViewPerson) && next == 0);
    }
  } else {
    for (F f : {F::Married, F::Divorced, F::RNote}) Put(f, "");
    for (F f : {F::DOR, F::DoDi, F::DOLS}) PutDate(f, "");
  }
  UpdateAge();
  // A new person has no other facts yet; a new spouse's relationship is not made yet.
  const bool existingRel = RelationshipShown && action != eaAddSpouseNew &&
                           st.RelationshipAt(s_.ViewRelationship) != nullptr;
  facts_.Load(s_, IsAddAction(action) ? 0 : s_.ViewPerson, existingRel ? s_.ViewRelationship : 0);
  // With a family name carried in, typing starts at the first name. A child without a known father
  // has an empty name and so starts at the family name.
  Focus = carriedIn && !Text(F::LastName).empty() ? F::FirstName : F::LastName;
  AddressExpanded = false;
  RecordChanged = false;
}

// The row is checked before it becomes unsigned, so -1 for no choice cannot turn into a huge
// index. The stored extras keep the fact until SaveRecord runs facts_.Store.
bool PersonEditor::RemoveFactClick(int row) {
  if (!RemoveFactEnabled(row)) return false;
  const auto r = static_cast<std::size_t>(row);
  // Messages are UTF-8 text, as every message of the program.
  if (prompts_.Message(facts_.RemoveQuestion(r), "Remove Fact", Buttons::YesNoDefaultNo,
                       Icon::Question) !=
      Answer::Yes)
    return false;
  facts_.Remove(r);
  RecordChanged = true;
  return true;
}

void PersonEditor::FillPlaceColumn() {
  const auto& set = column_[SourceMode ? 1 : 0];
  for (std::size_t i = 0; i < PlaceColumn.size(); ++i) Put(PlaceColumn[i], set[i]);
}

void PersonEditor::SavePlaceSource() {
  auto& set = column_[SourceMode ? 1 : 0];
  for (std::size_t i = 0; i < PlaceColumn.size(); ++i) set[i] = Text(PlaceColumn[i]);
}

void PersonEditor::SpeedButtonPlaceSourceClick() {
  // The order matters: the visible texts must go into the set of the old mode before the flag
  // turns, or places would be kept as sources.
  SavePlaceSource();
  SourceMode = !SourceMode;
  MarriageLabel = SourceMode ? "Date, Source" : "Date, Place";
  FillPlaceColumn();
}

// Capitals or composition come before the cut, so the limit applies to the text as it will be
// kept. "male" typed in Sex becomes "MALE" and then, at length 1, "M".
void PersonEditor::SetText(EditorField f, const std::string& utf8) {
  const EditorFieldInfo& info = InfoOf(f);
  std::string t(CutCharacters(info.Upper ? UpperCase(utf8) : Nfc(utf8),
                              static_cast<std::size_t>(info.MaxLength)));
  Put(f, std::move(t));
  RecordChanged = true;
}

void PersonEditor::PutDate(EditorField f, std::string_view stored) {
  loadedDate_[Index(f)] = std::string(stored);
  shownDate_[Index(f)] = ShownDateText(FormatDate(s_.dates, stored));
  Put(f, shownDate_[Index(f)]);
}

// Compares texts, not a changed flag: typing a date away and back to what was shown gives the
// loaded bytes again. An emptied edit differs from a shown date and is read as empty text.
std::string PersonEditor::StoredDate(EditorField f) const {
  if (Text(f) == shownDate_[Index(f)]) return loadedDate_[Index(f)];
  return DateTextToStored(s_.dates, CutTo(DateOfText(Text(f)), kDateTextLength));
}

// Checks run from hard to soft: an impossible date is refused outright, a lossy one needs a Yes,
// and only then is the text rewritten. On false the typed text is still in the edit and Focus
// points to it.
bool PersonEditor::NormaliseDateField(EditorField f) {
  // A date shown as loaded is no typed date: nothing to check or normalise, even when
  // the file holds one that typing could not give (a two-digit year alone, a day "05").
  if (Text(f) == shownDate_[Index(f)]) return true;
  const std::string typed = CutTo(DateOfText(Text(f)), kDateTextLength);
  if (const std::string impossible = ImpossibleDateMessage(s_.dates, typed); !impossible.empty()) {
    ShowError(FromStore(impossible));
    Focus = f;
    return false;
  }
  if (const std::string warning = DateLossWarning(s_.dates, typed); !warning.empty()) {
    if (prompts_.Message(warning, DateLossCaption, Buttons::YesNo, Icon::Warning) != Answer::Yes) {
      Focus = f;
      return false;
    }
  }
  std::string normal = ShownDateText(NormaliseDateText(s_.dates, typed));
  // Rewriting counts as a change, but a text already in its normal form leaves RecordChanged as it
  // was.
  if (normal != Text(f)) {
    Put(f, std::move(normal));
    RecordChanged = true;
  }
  return true;
}

bool PersonEditor::DateExit(EditorField f) {
  if (!InfoOf(f).Date) return true;
  // A text kept as typed (No to the question) is no date yet: the age stays as it was.
  const bool left = NormaliseDateField(f);
  if (left) UpdateAge();
  return left;
}

// Reads the dates through StoredDate, so the age follows the edits before anything is saved.
void PersonEditor::UpdateAge() {
  const std::string birth = StoredDate(F::DOB);
  const std::string death = StoredDate(F::DOD);
  AgeText = CutTo(DateDifference(s_.dates, birth, death), kAgeLength);
}

bool PersonEditor::CauseKeyPress() {
  if (Text(F::Cause) != CausePlaceholder) return false;
  // Uses Put, not SetText, so removing the placeholder alone does not mark the record as changed.
  Put(F::Cause, "");
  return true;
}

void PersonEditor::ShowError(const std::string& text) {
  prompts_.Message(text, "Error", Buttons::Ok, Icon::Error);
}

std::string PersonEditor::ToStore(EditorField f) const { return Text(f); }

void PersonEditor::CopyIntoBuffers() {
  // The visible set may have been edited since the last switch, and the loop below reads column_,
  // so it has to be brought up to date first.
  SavePlaceSource();
  PersonBuffer& p = s_.person;
  for (const auto& slot : kPersonText) p.SetField(slot.Number, ToStore(slot.Field));
  // The loop above has copied the placeholder like any other text; this takes it out again so that
  // it never reaches the record.
  if (Text(F::Cause) == CausePlaceholder) p.SetField(pfCauseOfDeath, "");
  for (const auto& slot : kPersonDates) p.SetField(slot.Number, StoredDate(slot.Field));
  p.SetNotes(ToStore(F::PNote));
  RelationshipBuffer& r = s_.rel;
  for (std::size_t i = 0; i < kColumn.size(); ++i) {
    const ColumnSlot& c = kColumn[i];
    for (int mode = 0; mode < 2; ++mode) {
      const std::string& value = column_[static_cast<std::size_t>(mode)][i];
      const int number = mode == 0 ? c.Place : c.Source;
      if (c.Person)
        p.SetField(number, value);
      else if (RelationshipShown)
        r.SetField(number, value);
    }
  }
  // Field numbers start at 1. This trims the fields the form does not edit as well.
  for (int i = 1; i <= PersonFieldCount; ++i) p.SetField(i, TrimRight(p.Field(i)));
  if (!RelationshipShown) return;
  r.SetField(rfMarried, ToStore(F::Married));
  r.SetField(rfDivorced, ToStore(F::Divorced));
  for (const auto& slot : kRelDates) r.SetField(slot.Number, StoredDate(slot.Field));
  r.SetNotes(ToStore(F::RNote));
  for (int i = 1; i <= RelationshipFieldCount; ++i) {
    // The stored Divorced of a couple that is not divorced is a blank, not nothing.
    if (i == rfDivorced) continue;
    r.SetField(i, TrimRight(r.Field(i)));
  }
}

// Works in a fixed order: all checks, then the undo step, then fresh buffers with the form's texts
// laid over them, then storing. Each refusal comes before the undo step opens, so the store is
// untouched when false is returned.
bool PersonEditor::SaveRecord() {
  s_.ReloadRequested = true;
  RecordStore& st = s_.store;
  const int action = s_.EditAction;
  const bool adding = IsAddAction(action);
  // Taken before anything is stored, for linking a new person and for the comparison after the
  // sort at the end.
  RelNo parentsRel = ParentsRelOf(st, s_.ViewPerson);
  RelNo rel = s_.ViewRelationship;

  // OK pressed with the keyboard leaves no date edit, so a typed date is checked here too.
  for (int i = 0; i < EditorFieldCount; ++i)
    if (const auto f = static_cast<EditorField>(i); InfoOf(f).Date && !NormaliseDateField(f))
      return false;
  if (Text(F::Sex) != "M" && Text(F::Sex) != "F") {
    ShowError("Sex not valid");
    return false;
  }
  if (RelationshipShown) {
    // The two flags treat a blank in opposite ways: an empty Divorced becomes " ", while a " " in
    // Married becomes empty. Only after this are "Y", "N" or " " accepted for the one, and "N" or
    // nothing for the other.
    if (Text(F::Divorced).empty()) Put(F::Divorced, " ");
    if (Text(F::Divorced) != "Y" && Text(F::Divorced) != "N" && Text(F::Divorced) != " ") {
      ShowError("Divorced not valid");
      return false;
    }
    if (Text(F::Married) == " ") Put(F::Married, "");
    if (Text(F::Married) != "N" && !Text(F::Married).empty()) {
      ShowError("Married not valid");
      return false;
    }
  }
  if (!adding && st.PersonAt(s_.ViewPerson) == nullptr) {
    // The person was deleted meanwhile: storing would bring back an uncounted record.
    RecordChanged = false;
    return false;
  }
  if (adding) {
    // Asked before the undo step and NewPersonNo, so running out of numbers leaves no half-made
    // person behind.
    const std::string exhausted = NumberExhaustedMessage(st, action, parentsRel, rel, true);
    if (!exhausted.empty()) {
      ShowError(exhausted);
      return false;
    }
  }
  // Opened before the first change to the store. A person being added has no record to name yet,
  // so the step starts with 0 and is renamed once the person is stored.
  UndoStep step(s_, StepName(ActionCaption(action), s_, adding ? 0 : s_.ViewPerson));
  s_.DataChanged = true;
  // The working copies are shared: load afresh what the save builds on.
  if (adding) {
    // Makes the new number the last one, which is why the code below refers to the new person as
    // st.LastPersonNo.
    st.NewPersonNo();
    ClearPerson(s_.person);
    if (action == eaAddSpouseExisting)
      LoadRelationship(st, s_.extras, s_.rel, rel);
    else
      ClearRelationship(s_.rel);
  } else {
    // CopyIntoBuffers sets only what the form holds. The rest, such as the link to the first
    // spouse relationship, must come from the record as it is now, or saving would overwrite it.
    ClearPerson(s_.person);
    LoadPerson(st, s_.extras, s_.person, s_.ViewPerson);
    if (RelationshipShown) LoadRelationship(st, s_.extras, s_.rel, rel);
  }
  CopyIntoBuffers();

  if (adding) {
    // The relationship a spouse joins keeps its other facts as far as its fields allow; the
    // store then writes the true texts of the fields as they are now.
    if (action == eaAddSpouseExisting) facts_.Store(s_.extras, 0, s_.person, rel, s_.rel);
    // The person is stored under the new number before LinkPerson ties that number to parents,
    // spouse or children.
    StorePerson(st, s_.extras, s_.person, st.LastPersonNo);
    LinkPerson(s_, parentsRel, rel);
    // An unrelated person has no tie to the one viewed, so the view moves to them; the other add
    // actions leave it where it was.
    if (action == eaAddUnrelated) s_.ViewPerson = st.LastPersonNo;
    step.Rename(StepName(ActionCaption(action), s_, st.LastPersonNo));
  } else {
    // The other facts first: the stores then write the true texts of the fields as saved.
    facts_.Store(s_.extras, s_.ViewPerson, s_.person, RelationshipShown ? rel : 0, s_.rel);
    StorePerson(st, s_.extras, s_.person, s_.ViewPerson);
    if (RelationshipShown) StoreRelationship(st, s_.extras, s_.rel, rel);
    // A changed birth date moves the person among the siblings.
    SortChildren(st, ParentsRelOf(st, s_.CurrentPerson));
    // The edited person may belong to another family than the main window's current person, for
    // instance after stepping through the find list. Their own siblings are then sorted too.
    if (parentsRel != ParentsRelOf(st, s_.CurrentPerson)) SortChildren(st, parentsRel);
  }
  // The main window shows this family once the editor closes.
  step.ViewAfter(s_.ViewPerson, s_.ViewRelationship);
  // This is the sign of success that OKBtnClick and CheckRecordChanged go by; they ignore the
  // return value.
  RecordChanged = false;
  saved_ = true;
  return true;
}

// Yes lets the step go on only if the save succeeded: a refused date leaves the flag set and the
// form stays. No drops the changes, and any other answer keeps them and stops the step.
bool PersonEditor::CheckRecordChanged() {
  if (RecordChanged) {
    switch (prompts_.Message(RecordChangedQuestion, "", Buttons::YesNoCancel, Icon::Question)) {
      case Answer::Yes: SaveRecord(); break;
      case Answer::No: RecordChanged = false; break;
      default: break;
    }
  }
  return !RecordChanged;
}

bool PersonEditor::OKBtnClick() {
  // Adding saves even when nothing was typed, since the preset or carried texts do not count as
  // changes by themselves.
  if (IsAddAction(s_.EditAction)) RecordChanged = true;
  if (RecordChanged) SaveRecord();
  return !RecordChanged;
}

void PersonEditor::Reload() {
  // FormShow returns early without this flag, so the new view would not be loaded.
  s_.ReloadRequested = true;
  FormShow();
}

bool PersonEditor::FindNextBtnClick(bool forward) {
  if (!EditMode || !CheckRecordChanged()) return false;
  const RecordStore& st = s_.store;
  if (s_.EditAction == eaFindEdit) {
    PersonNo person = 0;
    RelNo rel = 0;
    if (findList_ == nullptr || !findList_->Step(forward, person, rel)) return false;
    s_.ViewPerson = person;
    s_.ViewRelationship = rel;
  } else {
    PersonNo to = s_.ViewPerson;
    if (forward) {
      to = NextSiblingOf(st, s_.ViewPerson);
      if (to == 0) return false;
    } else {
      const std::vector<PersonNo> children = ChildrenOf(st, ParentsRelOf(st, s_.ViewPerson));
      const auto it = std::find(children.begin(), children.end(), s_.ViewPerson);
      // For the first child, or a person without parents, the target stays the same person, who is
      // simply loaded again.
      if (it != children.end() && it != children.begin()) to = *(it - 1);
    }
    s_.ViewPerson = to;
    // The relationship shown belonged to the person just left, so it is replaced by the first one
    // of the new person, or by 0 when there is none.
    s_.ViewRelationship = FirstSpouseRelOf(st, to);
  }
  Reload();
  return true;
}

bool PersonEditor::SpeedButtonNextMarriageClick() {
  if (!CheckRecordChanged()) return false;
  const RecordStore& st = s_.store;
  const PersonNo p = s_.ViewPerson;
  RelNo next = 0;
  if (s_.ViewRelationship != 0)
    next = HusbandOf(st, s_.ViewRelationship) == p ? HusbandNextRelOf(st, s_.ViewRelationship)
                                                   : WifeNextRelOf(st, s_.ViewRelationship);
  // Wraps round at the end of the chain. With relationships 3 and 8, the button goes from 3 to 8;
  // from 8 the next is 0, so it returns to 3. It also serves when no relationship was shown.
  if (next == 0) next = FirstSpouseRelOf(st, p);
  if (next == 0) return false;
  s_.ViewRelationship = next;
  Reload();
  return true;
}

void PersonEditor::MarkBtnClick() {
  // The bookmark takes effect at once with an undo step of its own, apart from the form's unsaved
  // edits, which stay as they are.
  UndoStep step(s_, StepName("Add Bookmark", s_, s_.ViewPerson));
  AddBookmark(s_.header, s_.ViewPerson);
}

bool PersonEditor::GoToMarkBtnClick(const std::function<void()>& showList) {
  if (!CheckRecordChanged()) return false;
  // Cleared so that it can serve as the list's answer: still unset afterwards means nobody was
  // chosen, and the form stays on its person.
  s_.ReloadRequested = false;
  if (showList) showList();
  if (!s_.ReloadRequested) return false;
  s_.ViewRelationship = FirstSpouseRelOf(s_.store, s_.ViewPerson);
  FormShow();
  return true;
}

}  // namespace norv
