/*
 * Loads one person or relationship into the working copy (c.person, c.rel) and derives from it the
 * texts in c.texts that lists and headings show. The person loaders build on one another: dates
 * alone, then trimmed dates and names joined into a line, then that line with christening and
 * burial standing in. Number 0 clears the texts and stops there. NameWithTitle loads nothing: it
 * reads what LoadPersonLine left behind and so has to follow it.
 */
#include "core/display.h"

#include "core/text.h"
#include "core/unicode.h"

namespace norv {

namespace {

std::string DateText(const CoreState& c, int field) {
  return CutTo(FormatDate(c.dates, c.person.Field(field)), DisplayDateCapacity);
}

// Joins the texts as they stand now, so it has to run again once a date text changes. With both
// dates empty, the name "Ann" gives "Ann  - ".
void BuildDisplayLine(CoreState& c) {
  auto& t = c.texts;
  t.DisplayLine = CutTo(t.DisplayName + " " + t.BirthText + " - " + t.DeathText, DisplayNameCapacity);
}

// "*" and the christening (burial) place stand in for a missing birth (death) place.
void SubstitutePlace(PersonBuffer& b, int place, int from) {
  if (!b.Field(place).empty() || b.Field(from).empty()) return;
  const std::size_t width = PersonFieldTable[static_cast<std::size_t>(place)].Width;
  std::string source = b.Field(from);
  // Leaves room for the "*": with a width of 40, a source of 40 characters is cut to 39 before the
  // mark goes in front.
  if (CharacterCount(source) >= width) source = CutTo(source, width - 1);
  b.SetField(place, "*" + source);
}

}  // namespace

void LoadPersonDates(CoreState& c, PersonNo n) {
  ClearPerson(c.person);
  LoadPerson(c.store, c.extras, c.person, n);
  auto& t = c.texts;
  if (n == 0) {
    t.FamilyNameText.clear();
    t.BirthText.clear();
    t.DeathText.clear();
    t.ChristeningText.clear();
    t.BurialText.clear();
    t.LdsBaptismText.clear();
    t.EndowmentText.clear();
    t.SealParentsText.clear();
    t.DisplayName.clear();
    t.DisplayLine.clear();
    return;
  }
  // For a real person the name texts and DisplayLine are not touched here; until LoadPersonLine
  // fills them they still hold the person loaded before.
  t.BirthText = DateText(c, pfDateOfBirth);
  t.DeathText = DateText(c, pfDateOfDeath);
  t.ChristeningText = DateText(c, pfDateOfChristening);
  t.BurialText = DateText(c, pfDateOfBurial);
  t.LdsBaptismText = DateText(c, pfDateOfLdsBaptism);
  t.EndowmentText = DateText(c, pfDateOfEndowment);
  t.SealParentsText = DateText(c, pfDateSealToParents);
}

void LoadPersonLine(CoreState& c, PersonNo n) {
  LoadPersonDates(c, n);
  if (n == 0) return;
  auto& t = c.texts;
  const std::string& last = c.person.Field(pfLastName);
  t.FamilyNameText = last.empty() ? "____" : (c.options.Upper ? UpperCase(last) : last);
  // The blanks of absent date parts would show as gaps in every line ("ABT        1853").
  t.BirthText = TrimBoth(CollapseBlanks(t.BirthText));
  t.DeathText = TrimBoth(CollapseBlanks(t.DeathText));
  const std::string& first = c.person.Field(pfFirstName);
  t.DisplayName = CutTo(c.options.First ? first + " " + t.FamilyNameText
                                        : t.FamilyNameText + " " + first,
                        DisplayNameCapacity);
  BuildDisplayLine(c);
}

void LoadPersonLineSubst(CoreState& c, PersonNo n) {
  LoadPersonLine(c, n);
  if (n == 0 || c.DisplayContext >= 3 || !c.options.ShowBapforBirth) return;
  auto& t = c.texts;
  // The place is borrowed only together with the date: a person with a birth date but no birth
  // place keeps the place empty.
  if (t.BirthText.empty() && !t.ChristeningText.empty()) {
    t.BirthText = CutTo("*" + t.ChristeningText, DisplayDateCapacity);
    SubstitutePlace(c.person, pfPlaceOfBirth, pfPlaceOfChristening);
  }
  if (t.DeathText.empty() && !t.BurialText.empty()) {
    t.DeathText = CutTo("*" + t.BurialText, DisplayDateCapacity);
    SubstitutePlace(c.person, pfPlaceOfDeath, pfPlaceOfBurial);
  }
  BuildDisplayLine(c);
}

void LoadRelationshipDates(CoreState& c, RelNo n) {
  ClearRelationship(c.rel);
  LoadRelationship(c.store, c.extras, c.rel, n);
  auto& t = c.texts;
  if (n == 0) {
    t.RelDateText.clear();
    t.DivorceDateText.clear();
    t.SealSpouseText.clear();
    t.RelationshipLine.clear();
    return;
  }
  // RelationshipLine keeps its former text here; LoadRelationshipLine is what renews it.
  t.RelDateText = CutTo(FormatDate(c.dates, c.rel.Field(rfDateOfRel)), DisplayDateCapacity);
  t.DivorceDateText = CutTo(FormatDate(c.dates, c.rel.Field(rfDateOfDivorce)), DisplayDateCapacity);
  t.SealSpouseText = CutTo(FormatDate(c.dates, c.rel.Field(rfDateSealToSpouse)), DisplayDateCapacity);
}

void LoadRelationshipLine(CoreState& c, RelNo n) {
  LoadRelationshipDates(c, n);
  if (n == 0) return;
  auto& t = c.texts;
  t.RelDateText = TrimBoth(CollapseBlanks(t.RelDateText));
  // Only an exact "N" selects label 14; an empty field counts like any other value and gets label
  // 13.
  const std::string& wording =
      c.language.LanguageLabel[c.rel.Field(rfMarried) == "N" ? 14 : 13];
  t.RelationshipLine = CutTo(" " + wording + " " + t.RelDateText, RelationshipLineCapacity);
}

std::string NameWithTitle(CoreState& c) {
  auto& b = c.person;
  // The blank between title and given names, also after a title of the field's full
  // width, which the field itself has no room to keep.
  const std::string title = b.Field(pfTitle).empty() ? std::string() : TrimRight(b.Field(pfTitle)) + " ";
  // Trimming before adding the blank keeps a second call from piling up blanks.
  if (!title.empty()) b.SetField(pfTitle, title);
  // DisplayName begins with the given names here, so the title can go in front. In the other order
  // it belongs in the middle, and the name is put together again from its parts.
  if (c.options.First) return title + c.texts.DisplayName;
  return c.texts.FamilyNameText + " " + title + b.Field(pfFirstName);
}

}  // namespace norv
