/*
 * Drives a PersonEditor without a window: the tests choose an action, type into fields through
 * SetText, press its buttons as method calls, and then check both the form and the stored records.
 * The editor, the store, the extras and the view selection work on one shared session object, s,
 * so a test can change the store behind the form and see what a save does to it. Questions and
 * error messages go to a scripted prompts object, which takes its answers from a list set
 * beforehand and records each message shown. A showing runs in a fixed order: select the person,
 * PrepareEditor, BeginShowing, FormShow, edits, OKBtnClick, then EndShowing and FinishEditor where
 * the test looks at what the main window gets back. The later tests, on EditorFacts, add extra
 * facts and preserved file text to the same family.
 */
#include "editor/person_editor.h"

#include <gtest/gtest.h>

#include "core/display.h"
#include "core/extras.h"
#include "core/unicode.h"
#include "support/editing_fixture.h"
#include "support/extras_fixture.h"
#include "support/script_names.h"

namespace norv {
namespace {

using F = EditorField;
using platform::Answer;
using test::PutFamily;
using test::PutPerson;

// The inherited family, as the tests rely on it: persons 1 (John, SMITH) and 2 (Mary, JONES) are
// the couple of relationship 1 with the children 3, 4 and 5 in that order, and person 6 (Ellen)
// has no relationship. The next free person number is 7.
class Editor : public test::FamilyFixture {
 protected:
  // Opens the editor as the main window does for the command on person p / relation r.
  void Open(int code, PersonNo p, RelNo r = 0) {
    Show(p, r);
    // A failing ASSERT leaves Open but not the test that called it, so the checks after a failed
    // Open still run and may report follow-on failures.
    ASSERT_TRUE(PrepareEditor(s, v, code));
    // The tests that read s.ReloadRequested after a showing call ed.EndShowing first, so the two
    // calls belong together there.
    ed.BeginShowing();
    ed.FormShow();
  }
  // Reads the stored record into s.person, the buffer the open editor works with too, and returns
  // a reference to it. A second Load therefore changes what an earlier reference shows, and
  // several tests use this by calling Load once and then reading further fields from s.person.
  PersonBuffer& Load(PersonNo p) {
    LoadPerson(s.store, s.extras, s.person, p);
    return s.person;
  }
  // Works as Load does, with s.rel as the shared buffer. The two buffers are separate, so a person
  // and a relationship can be held at the same time.
  RelationshipBuffer& LoadRel(RelNo r) {
    LoadRelationship(s.store, s.extras, s.rel, r);
    return s.rel;
  }

  // One editor serves the whole test. Calling Open again reuses it, which is how the tests see
  // that the place or source mode and the LDS box outlast a showing.
  PersonEditor ed{s, prompts};
};

struct PrefillCase {
  // Becomes the last part of the test name, so it may hold letters, digits and underscores but no
  // blanks.
  const char* what;
  int code;
  PersonNo person;
  // 0 stands for no relationship in view.
  RelNo rel;
  const char* lastName;
  const char* sex;
  bool sexReadOnly;
  // In the table the focus follows from the last name: where one is filled in, typing starts at
  // the first name, otherwise at the last name.
  F focus;
  bool relationshipShown;
};

class Prefill : public Editor, public ::testing::WithParamInterface<PrefillCase> {};

TEST_P(Prefill, NewPersonStartsFromTheAction) {
  const PrefillCase& c = GetParam();
  // Bob and Liz are added to the shared family because the child cases need a wife with a husband
  // of another name and a woman without a relationship.
  PutPerson(s.store, 7, "M", "JONES", "BOB");
  PutFamily(s.store, 2, 7, 6);  // Ellen married to Bob JONES
  PutPerson(s.store, 8, "F", "LONE", "LIZ");
  Open(c.code, c.person, c.rel);
  EXPECT_EQ(ed.Caption, ActionCaption(c.code));
  EXPECT_EQ(ed.HelpContext, 21);
  EXPECT_FALSE(ed.EditMode);
  EXPECT_FALSE(ed.StepButtonsVisible);
  EXPECT_EQ(ed.Text(F::LastName), c.lastName);
  EXPECT_EQ(ed.Text(F::FirstName), "");
  EXPECT_EQ(ed.Text(F::DOB), "");
  EXPECT_EQ(ed.Text(F::Sex), c.sex);
  // The sex is locked where the action settles it, as for a father, a mother or a spouse, and
  // stays open for siblings, children and unrelated persons.
  EXPECT_EQ(ed.SexReadOnly, c.sexReadOnly);
  EXPECT_EQ(ed.Focus, c.focus);
  EXPECT_EQ(ed.RelationshipShown, c.relationshipShown);
  // An empty cause of death shows this word as a placeholder. It is display text, and
  // CausePlaceholderGoesOnTypingAndIsNeverStored checks that it stays out of the record.
  EXPECT_EQ(ed.Text(F::Cause), "Cause");
  // Values filled in by the form do not count as the user's changes.
  EXPECT_FALSE(ed.RecordChanged);
}

// The last name comes from the father's side. A child added from Ellen's view gets JONES from her
// husband Bob, while a child of Liz LONE, who has no husband, starts with an empty name instead of
// hers. A new mother or spouse starts without a last name too.
INSTANTIATE_TEST_SUITE_P(
    All, Prefill,
    ::testing::Values(
        PrefillCase{"Father", eaAddFather, 3, 0, "SMITH", "M", true, F::FirstName, false},
        PrefillCase{"Mother", eaAddMother, 6, 2, "", "F", true, F::LastName, false},
        PrefillCase{"Sibling", eaAddSibling, 4, 0, "SMITH", "", false, F::FirstName, false},
        PrefillCase{"ChildOfMan", eaAddChild, 1, 1, "SMITH", "", false, F::FirstName, false},
        PrefillCase{"ChildOfWifeTakesHusbandsName", eaAddChild, 6, 2, "JONES", "", false,
                    F::FirstName, false},
        PrefillCase{"ChildOfWomanAlone", eaAddChild, 8, 0, "", "", false, F::LastName, false},
        PrefillCase{"SpouseOfMan", eaAddSpouseNew, 1, 1, "", "F", true, F::LastName, true},
        PrefillCase{"SpouseOfWoman", eaAddSpouseNew, 8, 0, "", "M", true, F::LastName, true},
        PrefillCase{"Unrelated", eaAddUnrelated, 1, 1, "", "", false, F::LastName, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Editor, AddSpouseShowsTheViewPersonAsPartner) {
  Open(eaAddSpouseNew, 1, 1);
  // The expected line is made by the same formatter the view uses, so the test checks which person
  // is named and does not fix the layout of the line.
  LoadPersonLine(s, 1);
  EXPECT_EQ(ed.MarriageToLine, s.texts.DisplayLine);
  EXPECT_TRUE(ed.Visible(F::Married));
  // The relationship is still being made, so there is no other marriage to move on to.
  EXPECT_FALSE(ed.NextMarriageVisible());
  EXPECT_EQ(ed.Text(F::Divorced), "");
}

TEST_F(Editor, EditLoadsThePersonAndTheRelationship) {
  // The stored layout has fixed columns: four for the year, two for the month and two for the day,
  // padded with blanks. "1924 612" is thus 1924, month 6, day 12, shown further down as "12 Jun
  // 1924".
  LoadRel(1).SetField(rfDateOfRel, "1924 612");
  s.rel.SetField(rfPlaceOfRel, "LEEDS");
  s.rel.SetField(rfSourceOfRel, "PARISH BOOK");
  s.rel.SetNotes("Wed in June");
  StoreRelationship(s.store, s.extras, s.rel, 1);
  Load(1).SetField(pfPlaceOfBirth, "YORK");
  s.person.SetField(pfCauseOfDeath, "FEVER");
  // The records have to be stored before Open, because the form reads them from the store and not
  // from what the buffers happen to hold.
  StorePerson(s.store, s.extras, s.person, 1);
  Open(eaEditPerson, 1, 1);
  EXPECT_EQ(ed.Caption, "Edit Person  (1)");
  EXPECT_EQ(ed.HelpContext, 6);
  EXPECT_TRUE(ed.EditMode);
  EXPECT_EQ(ed.Text(F::LastName), "SMITH");
  EXPECT_EQ(ed.Text(F::FirstName), "JOHN");
  EXPECT_EQ(ed.Text(F::DOB), "1 Jan 1900");
  EXPECT_EQ(ed.Text(F::POB), "YORK");
  EXPECT_EQ(ed.Text(F::Cause), "FEVER");
  EXPECT_EQ(ed.Text(F::DOR), "12 Jun 1924");
  EXPECT_EQ(ed.Text(F::POR), "LEEDS");
  EXPECT_EQ(ed.Text(F::RNote), "Wed in June");
  EXPECT_EQ(ed.Text(F::Divorced), "");  // the stored blank shows as empty
  EXPECT_EQ(ed.Text(F::Sex), "M");
  EXPECT_TRUE(ed.SexReadOnly);  // he has a relationship
  LoadPersonLine(s, 2);
  EXPECT_EQ(ed.MarriageToLine, s.texts.DisplayLine);
  // The fixture's current day is 1 January 2000, which makes a birth on 1 January 1900 exactly 100
  // years, with no months or days to show.
  EXPECT_EQ(ed.AgeText, "100y");
  // With a single relationship there is nothing to cycle to.
  EXPECT_FALSE(ed.NextMarriageEnabled);
  EXPECT_EQ(ed.Focus, F::LastName);
  // A person without a relationship may still change sex.
  Open(eaEditPerson, 6);
  EXPECT_FALSE(ed.SexReadOnly);
  EXPECT_FALSE(ed.RelationshipShown);
  EXPECT_FALSE(ed.Visible(F::RNote));
}

TEST_F(Editor, SiblingButtonsFollowThePlaceAmongTheChildren) {
  // The children of relationship 1 are 3, 4, 5, so the first lacks a previous sibling, the last
  // lacks a next one, and John, who has no siblings in the family, lacks both.
  struct Case { PersonNo p; bool prev, next; } cases[] = {{3, false, true}, {4, true, true},
                                                          {5, true, false}, {1, false, false}};
  for (const auto& c : cases) {
    Open(eaEditPerson, c.p);
    EXPECT_EQ(ed.PreviousEnabled, c.prev) << c.p;
    EXPECT_EQ(ed.NextEnabled, c.next) << c.p;
    EXPECT_EQ(ed.PreviousHint, "Previous Sibling");
  }
}

TEST_F(Editor, NextMarriageCyclesThroughTheRelationships) {
  PutFamily(s.store, 2, 1, 6);  // John's second relationship, first in his list
  Open(eaEditPerson, 1, 2);
  // John's list is now 2, 1 and the form shows 2. The first click goes to 1 and the second wraps
  // round to 2, which is why the button stays enabled at the end of the list.
  EXPECT_TRUE(ed.NextMarriageEnabled);
  EXPECT_TRUE(ed.NextMarriageVisible());
  ASSERT_TRUE(ed.SpeedButtonNextMarriageClick());
  EXPECT_EQ(s.ViewRelationship, 1);
  EXPECT_TRUE(ed.NextMarriageEnabled);
  ASSERT_TRUE(ed.SpeedButtonNextMarriageClick());
  EXPECT_EQ(s.ViewRelationship, 2);
  // Back on relationship 2, the partner line must name Ellen again and not Mary.
  LoadPersonLine(s, 6);
  EXPECT_EQ(ed.MarriageToLine, s.texts.DisplayLine);
}

TEST_F(Editor, LdsDetailsReplaceTheOtherRows) {
  // Set before Open, since the setting decides whether the check box is offered and which rows are
  // shown.
  s.options.ShowLDSDetails = true;
  Open(eaEditPerson, 1, 1);
  EXPECT_TRUE(ed.ShowLdsCheckVisible);
  auto visible = [&](std::initializer_list<F> fields) {
    for (F f : fields)
      if (!ed.Visible(f)) return false;
    return true;
  };
  // Not the opposite of visible: each helper demands that its whole list agrees, so a half
  // switched set of rows fails both.
  auto hidden = [&](std::initializer_list<F> fields) {
    for (F f : fields)
      if (ed.Visible(f)) return false;
    return true;
  };
  EXPECT_TRUE(visible({F::Religion, F::Occupation, F::Phone, F::POA, F::Divorced, F::DoDi, F::PODi}));
  EXPECT_TRUE(hidden({F::DOLB, F::POLB, F::DOLE, F::DOLP, F::AFN, F::DOLS, F::POLS}));
  EXPECT_EQ(ed.NotesTop(), 194);
  EXPECT_EQ(ed.NotesHeight(), 93);
  ed.ShowLdsClick(true);
  EXPECT_TRUE(hidden({F::Religion, F::Occupation, F::Phone, F::POA, F::Divorced, F::DoDi, F::PODi}));
  EXPECT_TRUE(visible({F::DOLB, F::POLB, F::DOLE, F::DOLP, F::AFN, F::DOLS, F::POLS}));
  // The notes box moves down 15 and loses 15 in height, so its lower edge stays put: 194 + 93 and
  // 209 + 78 are both 287.
  EXPECT_EQ(ed.NotesTop(), 209);
  EXPECT_EQ(ed.NotesHeight(), 78);
  // Without a relationship neither divorce nor seal to spouse shows.
  Open(eaEditPerson, 6);
  EXPECT_TRUE(hidden({F::DOLS, F::Divorced, F::Married}));
  EXPECT_TRUE(ed.ShowLds);  // the box keeps its state
  // When the setting is off the rows follow it, whatever the hidden box says.
  s.options.ShowLDSDetails = false;
  Open(eaEditPerson, 6);
  // ShowLds is still true here. LdsShown depends on the setting as well, so a ticked box that can
  // no longer be seen has no effect.
  EXPECT_FALSE(ed.LdsShown());
  EXPECT_TRUE(ed.Visible(F::Religion));
}

TEST_F(Editor, PlaceAndSourceColumnKeepsBothSets) {
  Open(eaEditPerson, 1, 1);
  EXPECT_EQ(ed.PlaceSourceCaption(), "Sources");
  EXPECT_EQ(ed.ColumnHeading(), "Place");
  EXPECT_EQ(ed.MarriageLabel, "Marriage");
  // F::POB and F::POR each stand for two stored fields, a place and a source. Text and SetText
  // reach the one whose column is showing, and the button swaps the columns.
  ed.SetText(F::POB, "YORK");
  ed.SetText(F::POR, "LEEDS");
  ed.SpeedButtonPlaceSourceClick();
  EXPECT_EQ(ed.PlaceSourceCaption(), "Places");
  EXPECT_EQ(ed.ColumnHeading(), "Source");
  // The label is plain "Marriage" until the button is first used. After that it names the column
  // that is showing.
  EXPECT_EQ(ed.MarriageLabel, "Date, Source");
  EXPECT_FALSE(ed.CauseVisible());
  // Empty because the source column is now showing. The YORK typed before is held back and returns
  // with the next click.
  EXPECT_EQ(ed.Text(F::POB), "");
  ed.SetText(F::POB, "BIRTH REGISTER");
  ed.SetText(F::POR, "CHURCH BOOK");
  ed.SpeedButtonPlaceSourceClick();
  EXPECT_EQ(ed.MarriageLabel, "Date, Place");
  EXPECT_TRUE(ed.CauseVisible());
  EXPECT_EQ(ed.Text(F::POB), "YORK");
  EXPECT_EQ(ed.Text(F::POR), "LEEDS");
  // Saved while the places are showing, yet both sets must reach the record, including the sources
  // that are out of sight.
  ASSERT_TRUE(ed.OKBtnClick());
  EXPECT_EQ(Load(1).Field(pfPlaceOfBirth), "YORK");
  EXPECT_EQ(s.person.Field(pfSourceOfBirth), "BIRTH REGISTER");
  EXPECT_EQ(LoadRel(1).Field(rfPlaceOfRel), "LEEDS");
  EXPECT_EQ(s.rel.Field(rfSourceOfRel), "CHURCH BOOK");
  // The mode stays for the next person.
  ed.SpeedButtonPlaceSourceClick();
  Open(eaEditPerson, 1, 1);
  EXPECT_TRUE(ed.SourceMode);
  EXPECT_EQ(ed.Text(F::POB), "BIRTH REGISTER");
}

TEST_F(Editor, DatesAreNormalisedOnLeavingAndTheAgeFollows) {
  Open(eaEditPerson, 6);
  ed.SetText(F::DOB, "abt 12 jan 1900");
  ed.DateExit(F::DOB);
  EXPECT_EQ(ed.Text(F::DOB), "ABT 12 Jan 1900");
  // Figures are read day first: the 3rd of April, not the 4th of March.
  ed.SetText(F::DOD, "3/4/1920");
  ed.DateExit(F::DOD);
  EXPECT_EQ(ed.Text(F::DOD), "3 Apr 1920");
  // From 12 January 1900, 20 years lead to 12 January 1920, two months to 12 March and 22 days to
  // 3 April. The ABT of the birth date is carried over because the age is no more exact than the
  // date it starts from.
  EXPECT_EQ(ed.AgeText, "ABT 20y2m22d");
  ed.SetText(F::DOD, "");
  ed.DateExit(F::DOD);
  // Without a death date the age runs to the current day: 99 years to 12 January 1999, 11 months
  // to 12 December, 20 days to 1 January 2000.
  EXPECT_EQ(ed.AgeText, "ABT 99y11m20d");
  ed.SetText(F::DOB, "");
  ed.DateExit(F::DOB);
  // Without a birth date there is nothing to count from, so the age is blank and not zero.
  EXPECT_EQ(ed.AgeText, "");
  ASSERT_TRUE(ed.OKBtnClick());
}

TEST_F(Editor, ImpossibleDateIsRefusedAndKeepsItsText) {
  Open(eaEditPerson, 6);
  ed.SetText(F::DOB, "31 Apr 2020");
  // False tells the caller that the field may not be left. The message gives the reason and the
  // focus goes back to the date.
  EXPECT_FALSE(ed.DateExit(F::DOB));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Caption, "Error");
  EXPECT_EQ(prompts.messages[0].Text, "The date \"31 Apr 2020\" is impossible: Apr 2020 has 30 days.");
  EXPECT_EQ(ed.Text(F::DOB), "31 Apr 2020");
  EXPECT_EQ(ed.Focus, F::DOB);
  // OK checks the dates again by itself, so a date cannot get into the store by skipping the exit
  // of its field.
  EXPECT_FALSE(ed.OKBtnClick());  // nor is it stored by OK
  EXPECT_EQ(ed.Text(F::DOB), "31 Apr 2020");
  ed.SetText(F::DOB, "30 Apr 2020");
  EXPECT_TRUE(ed.DateExit(F::DOB));
}

TEST_F(Editor, DateThatWouldLoseTypedDigitsAsksFirst) {
  Open(eaEditPerson, 6);
  // No: back to the field with the text as typed, nothing stored on OK either.
  const std::string age = ed.AgeText;
  // Just the year of this text can be read, so taking it would drop the typed month and day.
  ed.SetText(F::DOB, "1901.04.03");
  prompts.answers = {Answer::No};
  EXPECT_FALSE(ed.DateExit(F::DOB));
  // A refused reading must not reach the age either.
  EXPECT_EQ(ed.AgeText, age);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Caption, "Warning");
  EXPECT_EQ(prompts.messages[0].ButtonSet, platform::Buttons::YesNo);
  // The question quotes both the text as typed and what would be left of it, so the user can see
  // what gets lost.
  EXPECT_NE(prompts.messages[0].Text.find("\"1901.04.03\""), std::string::npos);
  EXPECT_NE(prompts.messages[0].Text.find("\"1901\""), std::string::npos);
  EXPECT_EQ(ed.Text(F::DOB), "1901.04.03");
  EXPECT_EQ(ed.Focus, F::DOB);
  prompts.answers = {Answer::No};
  EXPECT_FALSE(ed.OKBtnClick());  // OK by the keyboard asks the same
  EXPECT_EQ(ed.Text(F::DOB), "1901.04.03");
  // Yes: the normal form is taken, and asked no more.
  ed.SetText(F::DOD, "hello");
  // One answer for each of the two fields: the birth date shrinks to its year, and "hello", which
  // holds no date at all, becomes empty.
  prompts.answers = {Answer::Yes, Answer::Yes};
  EXPECT_TRUE(ed.DateExit(F::DOB));
  EXPECT_EQ(ed.Text(F::DOB), "1901");
  EXPECT_TRUE(ed.DateExit(F::DOD));
  EXPECT_EQ(ed.Text(F::DOD), "");
  EXPECT_TRUE(ed.OKBtnClick());
  // Two questions answered with No and two with Yes. The final OK adds none, because the accepted
  // texts are in normal form already.
  EXPECT_EQ(prompts.messages.size(), 4u);
  EXPECT_EQ(Load(6).Field(pfDateOfBirth), "1901");
}

TEST_F(Editor, MonthWordsOfOtherLanguagesAreReadAndOtherWordsAsk) {
  Open(eaEditPerson, 6);
  // "ś" has no Windows-1252 byte: the word is still read as September.
  ed.SetText(F::DOB, "3 wrze\xC5\x9Bnia 1901");
  EXPECT_TRUE(ed.DateExit(F::DOB));
  EXPECT_EQ(ed.Text(F::DOD), "");
  ed.SetText(F::DOD, "3 M\xC3\xA4rz 1950");
  EXPECT_TRUE(ed.DateExit(F::DOD));
  EXPECT_TRUE(prompts.messages.empty());
  // The day and the year can be read but "foo" is no month in any language known to the form, so
  // the user is asked instead of the word being dropped silently.
  ed.SetText(F::DOC, "3 foo 1901");
  prompts.answers = {Answer::No};
  EXPECT_FALSE(ed.DateExit(F::DOC));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Caption, "Warning");
  EXPECT_NE(prompts.messages[0].Text.find("without the word \"foo\""), std::string::npos);
  EXPECT_EQ(ed.Text(F::DOC), "3 foo 1901");
  // The refused text is still in the field and would make OK ask again, so it is cleared first.
  ed.SetText(F::DOC, "");
  ASSERT_TRUE(ed.OKBtnClick());
  EXPECT_EQ(Load(6).Field(pfDateOfBirth), "1901 9 3");
  EXPECT_EQ(Load(6).Field(pfDateOfDeath), "1950 3 3");
}

TEST_F(Editor, LeavingAnUnchangedDateLeavesTheRecordUnchanged) {
  Open(eaEditPerson, 1, 1);
  // Leaving a field runs the normalisation even when nothing was typed. It must not count as an
  // edit, or tabbing through the form would make the record look changed.
  ed.DateExit(F::DOB);
  ed.DateExit(F::DOR);
  EXPECT_FALSE(ed.RecordChanged);
}

// The date edits show the display form, not the stored layout with its blanks, and read
// it back as the same date; a date left as shown keeps its stored form to the byte.
TEST_F(Editor, DateEditsShowTheDisplayFormAndReadItBackTheSame) {
  struct Case {
    int field;
    F edit;
    // After year, month and day a ninth column may hold a code: "1950    3" is 1950 with blank
    // month and day and code 3, shown as BEF, and eight blanks followed by 5 show as SUBMITTED.
    const char* stored;
    const char* shown;
  };
  const Case cases[] = {
      {pfDateOfBirth, F::DOB, "1876 1 8", "8 Jan 1876"},
      {pfDateOfDeath, F::DOD, "1950    3", "BEF 1950"},
      {pfDateOfChristening, F::DOC, "1876 1", "Jan 1876"},
      {pfDateOfBurial, F::DOBu, "1950", "1950"},
      {pfDateOfLdsBaptism, F::DOLB, "        5", "SUBMITTED"},
      {pfDateOfEndowment, F::DOLE, "  99", "99"},          // no typed text gives this back
      {pfDateSealToParents, F::DOLP, "1900 105", "5 Jan 1900"},  // a day typed "05"
  };
  PersonBuffer& b = Load(1);
  for (const auto& c : cases) b.SetField(c.field, c.stored);
  StorePerson(s.store, s.extras, b, 1);
  Open(eaEditPerson, 1, 1);
  for (const auto& c : cases) {
    EXPECT_EQ(ed.Text(c.edit), c.shown) << c.stored;
    EXPECT_TRUE(ed.DateExit(c.edit)) << c.stored;
    EXPECT_EQ(ed.Text(c.edit), c.shown) << c.stored;
  }
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_FALSE(ed.RecordChanged);
  ASSERT_TRUE(ed.OKBtnClick());
  // An OK without edits leaves the odd forms alone, so "  99" and "1900 105" are neither trimmed
  // nor padded anew.
  for (const auto& c : cases) EXPECT_EQ(Load(1).Field(c.field), c.stored) << c.stored;

  // Typed back, the display form gives the same stored date.
  Open(eaEditPerson, 1, 1);
  for (const auto& c : cases) {
    // These two stored forms cannot come from typed text. Typing "5 Jan 1900", for example, gives
    // "1900 1 5" with a blank before the day, so a comparison with the stored form would fail.
    if (c.edit == F::DOLE || c.edit == F::DOLP) continue;
    // Clearing the field and adding a blank at the end make the text differ from what was shown,
    // so the date is really read again and not taken as untouched.
    ed.SetText(c.edit, "");
    ed.SetText(c.edit, std::string(c.shown) + " ");
    EXPECT_TRUE(ed.DateExit(c.edit)) << c.shown;
    EXPECT_EQ(ed.Text(c.edit), c.shown);
  }
  ed.SetText(F::DOR, "abt  3  mar  1924");
  EXPECT_TRUE(ed.DateExit(F::DOR));
  EXPECT_EQ(ed.Text(F::DOR), "ABT 3 Mar 1924");
  ASSERT_TRUE(ed.OKBtnClick());
  for (const auto& c : cases) {
    if (c.edit == F::DOLE || c.edit == F::DOLP) continue;
    EXPECT_EQ(Load(1).Field(c.field), c.stored);
  }
  // Year 1924, month " 3", day " 3", and the code 1 for ABT in the ninth column.
  EXPECT_EQ(LoadRel(1).Field(rfDateOfRel), "1924 3 31");
}

TEST_F(Editor, CausePlaceholderGoesOnTypingAndIsNeverStored) {
  Open(eaEditPerson, 6);
  // True means that this key press removed the placeholder. The second call finds none and returns
  // false.
  EXPECT_TRUE(ed.CauseKeyPress());
  EXPECT_EQ(ed.Text(F::Cause), "");
  EXPECT_FALSE(ed.CauseKeyPress());
  // Text equal to the placeholder counts as no cause, even when it was put there by typing.
  ed.SetText(F::Cause, "Cause");
  // A second edit whose arrival in the store shows that the save did run, so the empty cause is
  // not just an old value.
  ed.SetText(F::FirstName, "NELL");
  ASSERT_TRUE(ed.OKBtnClick());
  EXPECT_EQ(Load(6).Field(pfCauseOfDeath), "");
  EXPECT_EQ(s.person.Field(pfFirstName), "NELL");
}

TEST_F(Editor, SexMustBeMaleOrFemale) {
  // Nothing typed: a preset sex still creates the person ...
  Open(eaAddFather, 6);
  ASSERT_TRUE(ed.OKBtnClick());
  // The father exists although RecordChanged was false: for a new person, OK stores without
  // waiting for an edit.
  EXPECT_NE(GetParents(s.store, 6).Father, 0);
  // ... an empty one is refused, and the form stays open with what was typed.
  Open(eaAddSibling, 4);
  const unsigned count = s.store.PersonCount;
  EXPECT_FALSE(ed.OKBtnClick());
  EXPECT_EQ(prompts.LastText(), "Sex not valid");
  EXPECT_EQ(prompts.messages.back().Caption, "Error");
  // A new sibling starts with RecordChanged false, as Prefill checks, so it is the refused OK that
  // leaves it set.
  EXPECT_TRUE(ed.RecordChanged);
  EXPECT_EQ(s.store.PersonCount, count);
  ed.SetText(F::Sex, "f");
  EXPECT_EQ(ed.Text(F::Sex), "F");
  EXPECT_TRUE(ed.OKBtnClick());
  EXPECT_EQ(s.store.PersonCount, count + 1);
}

struct FlagCase {
  const char* divorced;
  const char* married;
  const char* error;  // empty when saved
  // A single character, compared with the raw byte in the relationship record, where no entry is
  // kept as a blank. This and the next member are not looked at when an error is expected.
  char storedDivorced;
  const char* storedMarried;
};

class Flags : public Editor, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(Flags, DivorcedAndMarriedAreChecked) {
  const FlagCase& c = GetParam();
  Open(eaEditPerson, 1, 1);
  ed.SetText(F::Divorced, c.divorced);
  ed.SetText(F::Married, c.married);
  const bool closed = ed.OKBtnClick();
  if (*c.error != '\0') {
    EXPECT_FALSE(closed);
    EXPECT_EQ(prompts.LastText(), c.error);
    return;
  }
  ASSERT_TRUE(closed);
  EXPECT_EQ(GetWord(s.store.RelationshipAt(1), rel_offset::TotalLength) > 0, true);
  // Read from the record itself because the form shows the stored blank as empty text, which would
  // hide the difference.
  EXPECT_EQ(static_cast<char>(s.store.RelationshipAt(1)[rel_offset::Divorced]), c.storedDivorced);
  EXPECT_EQ(LoadRel(1).Field(rfMarried), c.storedMarried);
}

// Small letters are stored as capitals, and a lone blank counts as empty. Married takes N or
// nothing, and even Y is refused, while Divorced takes Y, N or nothing.
INSTANTIATE_TEST_SUITE_P(All, Flags,
                         ::testing::Values(FlagCase{"y", "", "", 'Y', ""},
                                           FlagCase{"N", "n", "", 'N', "N"},
                                           FlagCase{"", " ", "", ' ', ""},
                                           FlagCase{"X", "", "Divorced not valid", ' ', ""},
                                           FlagCase{"", "Y", "Married not valid", ' ', ""}));

TEST_F(Editor, AddChildStoresAndLinksInBirthOrder) {
  Open(eaAddChild, 1, 1);
  ed.SetText(F::FirstName, "JANE");
  ed.SetText(F::Sex, "F");
  ed.SetText(F::DOB, "2 feb 1928");
  ed.DateExit(F::DOB);
  ASSERT_TRUE(ed.OKBtnClick());
  ed.EndShowing();
  const PersonNo jane = s.store.LastPersonNo;
  EXPECT_EQ(jane, 7);
  EXPECT_TRUE(s.DataChanged);
  // Jane, born 2 February 1928, is placed between 3 and 4 by her birth date and not added at the
  // end as the newest person.
  EXPECT_EQ(ChildrenOf(s.store, 1), (std::vector<PersonNo>{3, jane, 4, 5}));
  EXPECT_EQ(Load(jane).Field(pfDateOfBirth), "1928 2 2");
  EXPECT_EQ(s.person.Field(pfLastName), "SMITH");
  EXPECT_EQ(s.person.Field(pfCauseOfDeath), "");
  ASSERT_TRUE(FinishEditor(s, v));
  // The view returns to the person the command started from, and the new child appears in the list
  // of children.
  EXPECT_EQ(s.CurrentPerson, 1);
  EXPECT_EQ(v.ChildrenList, (std::vector<PersonNo>{3, jane, 4, 5}));
}

TEST_F(Editor, AddSpouseToTheExistingRelationshipStoresItsTypedFields) {
  // Relationship 2 has Ellen as wife and 0 in the husband's place, so a new spouse can either fill
  // that place or start another relationship.
  PutFamily(s.store, 2, 0, 6);
  Show(6, 2);
  // Shows that both ways are open before one is taken. This check has to come between Show and
  // PrepareEditor, so the steps of Open are written out here.
  ASSERT_TRUE(AddSpouseChoice(s).Ask);
  ASSERT_TRUE(PrepareEditor(s, v, eaAddSpouseExisting));
  ed.FormShow();
  ed.SetText(F::FirstName, "TOM");
  ed.SetText(F::DOR, "1931");
  ed.DateExit(F::DOR);
  ASSERT_TRUE(ed.OKBtnClick());
  const PersonNo tom = s.store.LastPersonNo;
  // The empty place was filled, and no further relationship was made for it.
  EXPECT_EQ(HusbandOf(s.store, 2), tom);
  EXPECT_EQ(LoadRel(2).Field(rfDateOfRel), "1931");
  EXPECT_EQ(SexOf(s.store, tom), 'M');
  // New: a second relationship, while the view stays on the first.
  Show(6, 2);
  ASSERT_TRUE(PrepareEditor(s, v, eaAddSpouseNew));
  ed.FormShow();
  ed.SetText(F::FirstName, "SAM");
  ASSERT_TRUE(ed.OKBtnClick());
  EXPECT_EQ(RelationshipsOf(s.store, 6).size(), 2u);
  ASSERT_TRUE(FinishEditor(s, v));
  // The view stays on relationship 2 although the save has just added a newer one.
  EXPECT_EQ(s.CurrentRelationship, 2);
}

TEST_F(Editor, AddUnrelatedInAnEmptyFileMakesTheFirstPerson) {
  ResetStore(s);
  // The view has to be emptied together with the store, or it would go on naming persons who are
  // gone. Open cannot be used, as there is no person to show.
  v = FamilyView{};
  ASSERT_TRUE(PrepareEditor(s, v, eaAddUnrelated));
  ed.FormShow();
  ed.SetText(F::LastName, "ADAMS");
  // An unrelated person gets no preset sex, so without this line OK would refuse the record.
  ed.SetText(F::Sex, "m");
  ASSERT_TRUE(ed.OKBtnClick());
  EXPECT_EQ(s.ViewPerson, 1);
  ASSERT_TRUE(FinishEditor(s, v));
  EXPECT_EQ(s.CurrentPerson, 1);
  EXPECT_EQ(LastName(1), "ADAMS");
}

TEST_F(Editor, EditWithAChangedBirthDateResortsTheSiblings) {
  Open(eaEditPerson, 5);
  ed.SetText(F::DOB, "1920");
  ed.DateExit(F::DOB);
  ASSERT_TRUE(ed.OKBtnClick());
  // The date 1920 is earlier than those of 3 and 4, so person 5 moves from the last place to the
  // first.
  EXPECT_EQ(ChildrenOf(s.store, 1), (std::vector<PersonNo>{5, 3, 4}));
  EXPECT_EQ(ParentsRelOf(s.store, 5), 1);  // links survive the save
}

TEST_F(Editor, OkWithoutChangesStoresNothing) {
  Open(eaEditPerson, 1, 1);
  // True means that the form may close, not that something was written.
  EXPECT_TRUE(ed.OKBtnClick());
  ed.EndShowing();
  EXPECT_FALSE(s.DataChanged);
  EXPECT_FALSE(s.ReloadRequested);
}

TEST_F(Editor, SteppingAsksAboutChanges) {
  // Yes saves and moves on.
  Open(eaEditPerson, 3);
  ed.SetText(F::FirstName, "PETE");
  prompts.answers = {Answer::Yes};
  ASSERT_TRUE(ed.FindNextBtnClick(true));
  EXPECT_EQ(prompts.messages.back().Text, "Record has been changed, Save?");
  EXPECT_EQ(prompts.messages.back().Caption, "");
  EXPECT_EQ(prompts.messages.back().ButtonSet, platform::Buttons::YesNoCancel);
  EXPECT_EQ(prompts.messages.back().IconKind, platform::Icon::Question);  // a question, no error
  EXPECT_EQ(s.ViewPerson, 4);
  // The form and s.person both hold the next child now, since stepping loads the new person into
  // the shared buffer.
  EXPECT_EQ(ed.Text(F::FirstName), "ANNE");
  EXPECT_EQ(ed.Caption, "Edit Person  (4)");
  EXPECT_EQ(s.person.Field(pfFirstName), "ANNE");
  EXPECT_EQ(Load(3).Field(pfFirstName), "PETE");
  // No drops the change and moves on.
  ed.SetText(F::FirstName, "ANNIE");
  prompts.answers = {Answer::No};
  ASSERT_TRUE(ed.FindNextBtnClick(true));
  EXPECT_EQ(s.ViewPerson, 5);
  EXPECT_EQ(Load(4).Field(pfFirstName), "ANNE");
  EXPECT_FALSE(ed.NextEnabled);
  // Cancel stays on the person with what was typed.
  ed.SetText(F::FirstName, "PAULO");
  prompts.answers = {Answer::Cancel};
  EXPECT_FALSE(ed.FindNextBtnClick(false));
  EXPECT_EQ(s.ViewPerson, 5);
  EXPECT_EQ(ed.Text(F::FirstName), "PAULO");
  EXPECT_TRUE(ed.RecordChanged);
  // Back without changes needs no question; the first child stays itself.
  prompts.answers = {Answer::No};
  // PAULO is still pending after Cancel, so this first step back does ask and the No drops it. The
  // steps counted from here on have nothing left to ask about.
  ASSERT_TRUE(ed.FindNextBtnClick(false));
  EXPECT_EQ(s.ViewPerson, 4);
  const std::size_t asked = prompts.messages.size();
  ASSERT_TRUE(ed.FindNextBtnClick(false));
  // Already at the first child: the call still succeeds and stays where it is, unlike a step past
  // the end of a find list, which returns false.
  ASSERT_TRUE(ed.FindNextBtnClick(false));
  EXPECT_EQ(s.ViewPerson, 3);
  EXPECT_EQ(prompts.messages.size(), asked);
  // The save on the way tells the main window to redraw, though the reloads cleared it.
  ed.OKBtnClick();
  ed.EndShowing();
  EXPECT_TRUE(s.ReloadRequested);
}

TEST_F(Editor, SaveFailingInTheQuestionStaysOnThePerson) {
  Open(eaEditPerson, 3);
  ed.SetText(F::Sex, "X");
  prompts.answers = {Answer::Yes};
  // The answer Yes leads to a save that is refused for the sex, and a refused save must cancel the
  // step, or the typed text would be lost.
  EXPECT_FALSE(ed.FindNextBtnClick(true));
  EXPECT_EQ(prompts.LastText(), "Sex not valid");
  EXPECT_EQ(s.ViewPerson, 3);
}

// A list held in memory that stands in for the find window. Positions count from 1, so the entry
// at position n is entries[n - 1].
class FakeFindList : public FindListCursor {
 public:
  std::vector<std::pair<PersonNo, RelNo>> entries;
  int pos = 1;
  int Position() const override { return pos; }
  int Count() const override { return static_cast<int>(entries.size()); }
  bool Step(bool forward, PersonNo& p, RelNo& r) override {
    const int to = pos + (forward ? 1 : -1);
    // At either end nothing is touched: the position, p and r keep their values and the caller
    // sees false.
    if (to < 1 || to > Count()) return false;
    pos = to;
    std::tie(p, r) = entries[static_cast<std::size_t>(pos) - 1];
    return true;
  }
};

TEST_F(Editor, WithTheFindListTheButtonsStepThroughIt) {
  FakeFindList list;
  list.entries = {{6, 0}, {2, 1}};
  ed.SetFindList(&list);
  // The state is set by hand because this showing starts from the find list and not from a command
  // on the main window, so PrepareEditor has no part in it.
  s.EditAction = eaFindEdit;
  s.ViewPerson = 6;
  s.ViewRelationship = 0;
  s.ReloadRequested = true;
  ed.FormShow();
  EXPECT_EQ(ed.PreviousHint, "Previous Person from FindList");
  EXPECT_EQ(ed.NextHint, "Next Person from FindList");
  EXPECT_FALSE(ed.PreviousEnabled);
  EXPECT_TRUE(ed.NextEnabled);
  ASSERT_TRUE(ed.FindNextBtnClick(true));
  EXPECT_EQ(s.ViewPerson, 2);
  EXPECT_EQ(s.ViewRelationship, 1);
  // The relationship comes from the list entry {2, 1}, so stepping from Ellen to Mary also brings
  // the relationship rows back.
  EXPECT_TRUE(ed.RelationshipShown);
  EXPECT_FALSE(ed.NextEnabled);
  EXPECT_FALSE(ed.FindNextBtnClick(true));
}

TEST_F(Editor, MarkAndGoToMark) {
  Open(eaEditPerson, 4);
  ed.MarkBtnClick();
  EXPECT_EQ(s.header.BookmarkCount, 1);
  EXPECT_EQ(s.header.Bookmarks[0], 4);
  // The function passed in plays the list of marks. If it leaves the session as it was, the form
  // stays on its person and the call returns false.
  EXPECT_FALSE(ed.GoToMarkBtnClick([] {}));  // list closed without a choice
  EXPECT_EQ(s.ViewPerson, 4);
  ASSERT_TRUE(ed.GoToMarkBtnClick([this] {
    s.ViewPerson = 1;
    s.ReloadRequested = true;
  }));
  EXPECT_EQ(s.ViewPerson, 1);
  // The chooser set just the person. Relationship 1 was found by the editor for John, since person
  // 4 had been opened without one.
  EXPECT_EQ(s.ViewRelationship, 1);
  EXPECT_EQ(ed.Text(F::FirstName), "JOHN");
}

TEST_F(Editor, EveryCharacterIsKeptAfterSaveAndReopen) {
  // Names of every script are saved without a question and come back as typed; the
  // record holds the stand-in, the extras the true text.
  for (const ScriptName& n : ScriptNames()) {
    SCOPED_TRACE(n.script);
    Open(eaEditPerson, 6);
    // Counted afresh in each round, so a question raised by one script is reported for that script
    // alone.
    const std::size_t asked = prompts.messages.size();
    ed.SetText(F::LastName, n.family);
    ed.SetText(F::FirstName, n.given);
    ed.SetText(F::PNote, n.given + "\r\n" + n.family);
    EXPECT_TRUE(ed.OKBtnClick());
    EXPECT_EQ(prompts.messages.size(), asked);
    Open(eaEditPerson, 6);
    EXPECT_EQ(ed.Text(F::LastName), n.family);
    EXPECT_EQ(ed.Text(F::FirstName), n.given);
    EXPECT_EQ(ed.Text(F::PNote), n.given + "\r\n" + n.family);
    // The raw record is decoded here because LoadPerson also takes the extras and would return the
    // true text, hiding what the record itself holds.
    const std::uint8_t* rec = s.store.PersonAt(6);
    DecodePackedStrings(rec, GetWord(rec, 0), PersonHeaderSize, rec[person_offset::StringCount],
                        pfLastName, 0, [&](int i, std::string_view bytes) {
                          if (i == pfLastName) {
                            EXPECT_EQ(FromWindows1252(bytes), n.familyStandIn);
                          }
                        });
  }
  // A typed text that fits Windows-1252 again leaves no true text behind.
  Open(eaEditPerson, 6);
  ed.SetText(F::LastName, "Walesa");
  // Both É and € have a byte in Windows-1252, so the record alone can hold this name although it
  // is not plain ASCII.
  ed.SetText(F::FirstName, "ÉLLA €");
  ed.SetText(F::PNote, "");
  EXPECT_TRUE(ed.OKBtnClick());
  EXPECT_EQ(Load(6).Field(pfFirstName), "ÉLLA €");
  // Either outcome is fine: the extras entry is gone, or it remains without any text.
  EXPECT_TRUE(s.extras.Person(6) == nullptr || s.extras.Person(6)->Texts.empty());
}

TEST_F(Editor, FieldLimitsCountCharacters) {
  // Seventy Cyrillic letters are 140 bytes, and the Place of Birth holds all 70.
  std::string place;
  for (int i = 0; i < 70; ++i) place += "Ж";
  Open(eaEditPerson, 6);
  // Types 72 letters. A limit counted in bytes would stop at 35 of them, as each takes two bytes
  // in UTF-8.
  ed.SetText(F::POB, place + "ЖЖ");
  EXPECT_EQ(ed.Text(F::POB), place);
  EXPECT_TRUE(ed.OKBtnClick());
  EXPECT_EQ(Load(6).Field(pfPlaceOfBirth), place);
}

TEST_F(Editor, TypedSourcesOfTheHiddenColumnAreKeptToo) {
  Open(eaEditPerson, 6);
  ed.SpeedButtonPlaceSourceClick();
  ed.SetText(F::POB, "中");  // the source column, hidden again before OK
  ed.SpeedButtonPlaceSourceClick();
  EXPECT_TRUE(ed.OKBtnClick());
  EXPECT_EQ(Load(6).Field(pfSourceOfBirth), "中");
}

TEST_F(Editor, NoPersonNumberLeftStoresNothing) {
  // Setting the counter reaches the end of the number range without creating thousands of records.
  s.store.LastPersonNo = 65534;
  Open(eaAddChild, 1, 1);
  ed.SetText(F::Sex, "M");
  const unsigned count = s.store.PersonCount;
  EXPECT_FALSE(ed.OKBtnClick());
  EXPECT_EQ(prompts.messages.back().Caption, "Error");
  EXPECT_NE(prompts.LastText().find("No more people"), std::string::npos);
  EXPECT_EQ(s.store.PersonCount, count);
  // The refusal has to come before any linking, so the parents keep their three children and the
  // data does not count as changed.
  EXPECT_EQ(ChildrenOf(s.store, 1).size(), 3u);
  EXPECT_FALSE(s.DataChanged);
}

TEST_F(Editor, NoRelationshipNumberLeftStopsAnAddThatNeedsOne) {
  s.store.LastRelNo = 65535;
  Open(eaAddFather, 6);
  EXPECT_FALSE(ed.OKBtnClick());
  EXPECT_NE(prompts.LastText().find("No more relationships"), std::string::npos);
  // The missing relationship number must be noticed before the father is stored, or he would be
  // left in the file without a link to his child.
  EXPECT_EQ(s.store.PersonCount, 6);
  // Joining the existing parents needs no new relationship.
  Open(eaAddSibling, 3);
  ed.SetText(F::Sex, "F");
  EXPECT_TRUE(ed.OKBtnClick());
  EXPECT_EQ(ChildrenOf(s.store, 1).size(), 4u);
}

TEST_F(Editor, APersonDeletedWhileShownIsNotBroughtBack) {
  Open(eaEditPerson, 6);
  // Removes the record behind the open form, so the later OK has unsaved text but no person to
  // write it to.
  DeletePersonRecord(s.store, 6);
  ed.SetText(F::FirstName, "NELL");
  EXPECT_TRUE(ed.OKBtnClick());
  EXPECT_EQ(s.store.PersonAt(6), nullptr);
  EXPECT_EQ(s.store.PersonCount, 5);
}

TEST_F(Editor, TypedTextIsCutAtTheFieldsLength) {
  Open(eaEditPerson, 6);
  ed.SetText(F::Title, "PROFESSORS");
  // Ten letters typed, eight kept.
  EXPECT_EQ(ed.Text(F::Title), "PROFESSO");
  ed.SetText(F::PREFN, "ab12");
  EXPECT_EQ(ed.Text(F::PREFN), "AB12");
  ed.SetText(F::Sex, "éx");  // one character, in upper case as every letter of the field
  EXPECT_EQ(ed.Text(F::Sex), "É");
}

}  // namespace
}  // namespace norv

namespace norv {
namespace {

// --- Other facts ---

class EditorFacts : public Editor {
 protected:
  // The family has to exist before the extras are filled, because the facts belong to its persons
  // and its relationship.
  void SetUp() override {
    Editor::SetUp();
    test::FillExtras(s.extras);
  }
};

TEST_F(EditorFacts, TheListShowsThePersonsAndTheRelationshipsFacts) {
  Open(eaEditPerson, 1, 1);
  const auto& rows = ed.Facts().Rows();
  // Three facts of John followed by two of the couple. The Relationship flag tells the two groups
  // apart, and removal uses the same row numbers.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].Label, "Residence");
  EXPECT_EQ(rows[0].Date, "ABT 1851");
  EXPECT_EQ(rows[0].Place, "Kraków, Polska");
  EXPECT_EQ(rows[0].Details, (std::vector<std::string>{"Note: With his uncle's family",
                                                       "Source: Parish registers, folio 12"}));
  EXPECT_EQ(rows[1].Label, "Census");
  EXPECT_EQ(rows[2].Label, "Association: JONES MARY (Godfather)");
  EXPECT_FALSE(rows[2].Relationship);
  EXPECT_TRUE(rows[3].Relationship);
  EXPECT_EQ(rows[3].Label, "1 _WITN @I2@");
  EXPECT_EQ(rows[4].Label, "Engagement");
  EXPECT_EQ(rows[4].Date, "1874");
  // Naming the associate left the form's person as it was.
  EXPECT_EQ(s.person.Field(pfFirstName), "JOHN");
  EXPECT_EQ(ed.Text(F::FirstName), "JOHN");
  // Mary's own and the couple's; Ellen has none; a new person has none.
  Open(eaEditPerson, 2);
  // One fact of her own, listed first, and the two she shares with John through relationship 1.
  ASSERT_EQ(ed.Facts().Rows().size(), 3u);
  EXPECT_EQ(ed.Facts().Rows()[0].Label, "1 _MILT Royal Navy");
  Open(eaEditPerson, 6);
  EXPECT_TRUE(ed.Facts().Rows().empty());
  Open(eaAddSpouseExisting, 6);
  EXPECT_TRUE(ed.Facts().Rows().empty());
}

TEST_F(EditorFacts, RemovingAFactIsAnEditThatOkSavesAndCancelForgets) {
  Open(eaEditPerson, 1, 1);
  // The rows run from 0 to 4, so -1, as when nothing is selected, and 5, just past the end, must
  // both leave the button disabled.
  EXPECT_FALSE(ed.RemoveFactEnabled(-1));
  EXPECT_FALSE(ed.RemoveFactEnabled(5));
  prompts.answers = {Answer::No};
  EXPECT_FALSE(ed.RemoveFactClick(1));
  ASSERT_EQ(prompts.messages.size(), 1u);
  // The fact is named by its label, date and place, joined by commas.
  EXPECT_EQ(prompts.messages[0].Text,
            "Remove \"Census, 1861, Leeds\" from the other facts of this person? It is gone when "
            "the changes are saved with OK.");
  EXPECT_EQ(prompts.messages[0].Caption, "Remove Fact");
  EXPECT_EQ(ed.Facts().Rows().size(), 5u);
  EXPECT_FALSE(ed.RecordChanged);

  prompts.answers = {Answer::Yes, Answer::Yes};
  ASSERT_TRUE(ed.RemoveFactClick(1));
  ASSERT_TRUE(ed.RemoveFactClick(3));  // the engagement, now the fourth row
  EXPECT_TRUE(ed.RecordChanged);
  EXPECT_EQ(ed.Facts().Rows().size(), 3u);
  // The removals so far live in the form's own list, which is why opening it again without OK
  // brings all five rows back.
  EXPECT_EQ(s.extras.Person(1)->Facts.size(), 3u);  // nothing stored yet
  // Cancel: the next showing reads the store again.
  Open(eaEditPerson, 1, 1);
  EXPECT_EQ(ed.Facts().Rows().size(), 5u);

  prompts.answers = {Answer::Yes};
  ASSERT_TRUE(ed.RemoveFactClick(1));
  ASSERT_TRUE(ed.OKBtnClick());
  EXPECT_TRUE(s.DataChanged);
  ASSERT_EQ(s.extras.Person(1)->Facts.size(), 2u);
  // ASSO was the third fact of the person and has moved up to index 1, so the census was taken out
  // and not one of its neighbours.
  EXPECT_EQ(s.extras.Person(1)->Facts[1].Tag, "ASSO");
  EXPECT_EQ(s.extras.Relationship(1)->Facts.size(), 2u);
}

TEST_F(EditorFacts, SavingDropsWhatWasKeptForAFieldTheUserChanged) {
  RecordExtras& p1 = s.extras.EditPerson(1);
  p1.Originals.clear();
  // An original pairs the stored value of a field with the line the file had for it. It holds as
  // long as the field keeps that value, here John's birth date "1900 1 1".
  p1.Originals.push_back({{{pfDateOfBirth, "1900 1 1"}}, test::Line("DATE", "1 JAN 1900 (Julian)")});
  p1.Texts.clear();
  // The field, the text its record holds and the true text it stands for.
  p1.Texts.push_back({pfLastName, "SMITH", "SMITH-ŁĄCKA"});
  // The place of the marriage is empty in the record and in the kept line, so typing a place is
  // what makes the two differ. RelationshipFieldBase sets the numbers of relationship fields apart
  // from those of persons.
  s.extras.EditRelationship(1).Originals.push_back(
      {{{RelationshipFieldBase + rfPlaceOfRel, ""}}, test::Line("PLAC", "")});
  // Notes alone: the dates and names the file wrote stay.
  Open(eaEditPerson, 1, 1);
  ed.SetText(F::PNote, "A note");
  ASSERT_TRUE(ed.OKBtnClick());
  EXPECT_EQ(s.extras.Person(1)->Originals.size(), 1u);
  EXPECT_EQ(s.extras.Person(1)->Texts.size(), 1u);
  EXPECT_EQ(s.extras.Relationship(1)->Originals.size(), 1u);
  // The birth date and the marriage place typed anew: the user's values win.
  Open(eaEditPerson, 1, 1);
  ed.SetText(F::DOB, "2 Jan 1900");
  ed.DateExit(F::DOB);
  ed.SetText(F::POR, "Leeds");
  ASSERT_TRUE(ed.OKBtnClick());
  EXPECT_TRUE(s.extras.Person(1)->Originals.empty());
  // Each field is judged by itself: the new birth date drops the kept date line but not the true
  // text of the last name, which was not edited.
  EXPECT_EQ(s.extras.Person(1)->Texts.size(), 1u);
  EXPECT_TRUE(s.extras.Relationship(1)->Originals.empty());
  EXPECT_EQ(s.extras.Person(1)->Facts.size(), 3u);
  Open(eaEditPerson, 1);
  ed.SetText(F::LastName, "SMYTH");
  ASSERT_TRUE(ed.OKBtnClick());
  EXPECT_TRUE(s.extras.Person(1)->Texts.empty());
}

}  // namespace
}  // namespace norv
