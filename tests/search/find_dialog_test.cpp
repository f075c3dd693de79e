/*
 * Drives the find dialog and the easy find box without a window, through the calls a form would
 * make. A test shows the dialog, changes kinds, fields, conditions and values, then presses OK or
 * Cancel and closes it. It reads the outcome from the dialog's lists, the Session and the messages
 * the scripted prompts recorded. One dialog object lives through each test, so closing and showing
 * it again tests what it remembers. Easy find works on that same dialog, so its criteria can be
 * read back there.
 */
#include "search/find_dialog.h"

#include <gtest/gtest.h>

#include "core/records.h"
#include "mainwindow/family_fixture.h"
#include "platform/scripted_prompts.h"
#include "search/easy_find.h"
#include "search/find_list.h"
#include "storage/language.h"
#include "support/test_support.h"

namespace norv {
namespace {

using platform::Answer;

// Each test gets a new session, dialog and family of three: Tom Hale, his wife Ann Ames and their
// son Jim Hale. The expected counts rest on these names: "ji" finds one person, "hal" two, and
// empty criteria all three.
class FindDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The language file comes first because the tests compare captions with its English texts; the
    // ASSERT ends the set-up if it can't be read.
    ASSERT_TRUE(ReadLanguageFile(test::ShareDir() / "ENGLISH.LNG", s.language, s.dates, s.options));
    test::FamilyBuilder b(s);
    tom = b.Person('M', "Hale", "Tom", "1920");
    ann = b.Person('F', "Ames", "Ann", "1922");
    jim = b.Person('M', "Hale", "Jim", "1950");
    rel = b.Couple(tom, ann, {jim}, "1945");
    s.CurrentPerson = tom;
    // With 2, a successful find answers ShowFindList; OkSearchesAndSaysWhatFollows switches to 3
    // to get Done.
    s.EditAction = 2;
  }
  // Looks a caption up in row 0's list, yet the tests use the result for rows 1 and 2 as well. A
  // caption that isn't there fails the test without stopping it, and the 0 returned then picks the
  // first field.
  int ItemOf(const std::string& caption) const {
    const auto& list = dialog.FieldList(0);
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i] == caption) return static_cast<int>(i);
    ADD_FAILURE() << "no field " << caption;
    return 0;
  }
  std::string FieldOf(int r) const { return dialog.FieldList(r)[static_cast<std::size_t>(dialog.FieldIndex(r))]; }
  std::string ConditionOf(int r) const {
    return dialog.ConditionList(r)[static_cast<std::size_t>(dialog.ConditionIndex(r))];
  }

  // The session, prompts and hourglass must stay declared above the dialog: members are built in
  // the order of declaration, and the dialog is given all three.
  Session s;
  platform::ScriptedPrompts prompts;
  platform::NoHourglass hourglass;
  FindDialog dialog{s, prompts, hourglass};
  PersonNo tom = 0, ann = 0, jim = 0;
  RelNo rel = 0;
};

TEST_F(FindDialogTest, StartsOnPersonWithTheDefaultRows) {
  dialog.FormShow();
  EXPECT_EQ(dialog.Kind(), FindKind::Person);
  // The session holds the kind as a number, and 1 goes with Person.
  EXPECT_EQ(s.FindKind, 1);
  EXPECT_EQ(FieldOf(0), "First Name");
  EXPECT_EQ(FieldOf(1), "Family Name");
  EXPECT_EQ(FieldOf(2), "Sex");
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(dialog.ConditionList(r).size(), 9u);
    EXPECT_EQ(ConditionOf(r), "starts with");
    EXPECT_TRUE(dialog.FirstBoxVisible(r));
    EXPECT_FALSE(dialog.SecondBoxVisible(r));
  }
  EXPECT_EQ(dialog.SortList().front(), "Family Name");
  EXPECT_EQ(dialog.SortIndex(), 0);
  EXPECT_EQ(dialog.SpecialList().size(), 10u);
  EXPECT_EQ(dialog.SpecialIndex(), 0);
  // Person offers the spouse and LDS items; Marriage ends with the blank item after the
  // marriage notes.
  EXPECT_EQ(dialog.FieldList(0).size(), 30u);
  dialog.SelectChange(FindKind::Marriage);
  EXPECT_EQ(dialog.FieldList(0).size(), 27u);
  EXPECT_EQ(dialog.FieldList(0)[25], "Marriage Notes");
  EXPECT_EQ(dialog.SortList(), (std::vector<std::string>{"Family Name", "Date of Marriage"}));
}

TEST_F(FindDialogTest, ListsFollowTheBaptismOptionAndKeepTheChoices) {
  dialog.FormShow();
  // The caption is put together from the current label, since the baptism option changes its
  // wording.
  dialog.FieldChange(0, ItemOf("Date of " + s.language.LanguageLabel[7]));
  const std::string before = FieldOf(0);
  dialog.FormClose();
  s.options.ShowBaptism = !s.options.ShowBaptism;
  UpdateBaptismWording(s.language, s.options);
  dialog.FormShow();
  // The choice is kept as a position: item 10 stays chosen while its text changes with the option.
  EXPECT_EQ(dialog.FieldIndex(0), 10);
  EXPECT_NE(FieldOf(0), before);
  EXPECT_EQ(FieldOf(0), "Date of " + s.language.LanguageLabel[7]);
}

TEST_F(FindDialogTest, TheFieldDecidesTheConditionsAndTheConditionTheBoxes) {
  dialog.FormShow();
  const struct {
    const char* field;
    std::size_t conditions;
    const char* first;
    bool dateRow, second;
  } table[] = {
      {"Date of Birth", 6, "between (and includes)", true, true},
      {"Date of Marriage", 6, "between (and includes)", true, true},
      {"Date of Christening", 6, "between (and includes)", true, true},
      {"Notes", 1, "contains", false, false},
      {"Marriage Notes", 1, "contains", false, false},
      {"Any LDS data", 1, "not empty", false, false},
      {"Place of Birth", 9, "starts with", false, false},
      {"Divorced", 9, "starts with", false, false},
  };
  for (const auto& row : table) {
    // Puts a text in the box first, so that the empty value checked at the end of the pass shows
    // that changing the field cleared it.
    dialog.SetValue(1, 0, "x");
    dialog.FieldChange(1, ItemOf(row.field));
    EXPECT_EQ(dialog.ConditionList(1).size(), row.conditions) << row.field;
    EXPECT_EQ(ConditionOf(1), row.first) << row.field;
    EXPECT_EQ(dialog.DateRow(1), row.dateRow) << row.field;
    EXPECT_EQ(dialog.SecondBoxVisible(1), row.second) << row.field;
    EXPECT_EQ(dialog.Value(1, 0), "") << row.field;
  }
  // On a date row "is empty" is the fifth item and hides both boxes; "equal to" one.
  dialog.FieldChange(0, ItemOf("Date of Death"));
  dialog.ConditionChange(0, 4);
  EXPECT_EQ(ConditionOf(0), "is empty");
  // The criteria carry a condition code, not the position in the list. Position 4 has this meaning
  // in the six-item list of a date row; text rows have a list of nine.
  EXPECT_EQ(dialog.Criteria().Rows[0].Condition, ccIsEmpty);
  EXPECT_FALSE(dialog.FirstBoxVisible(0));
  EXPECT_FALSE(dialog.SecondBoxVisible(0));
  dialog.ConditionChange(0, 3);
  EXPECT_EQ(dialog.Criteria().Rows[0].Condition, ccEqual);
  EXPECT_TRUE(dialog.FirstBoxVisible(0));
  EXPECT_FALSE(dialog.SecondBoxVisible(0));
}

TEST_F(FindDialogTest, PlaceAndSourceRows) {
  dialog.FormShow();
  // Both kinds run through the same dialog. The Place pass leaves row 3 on another condition, so
  // the Source pass also shows that changing the kind brings back "between (and includes)".
  for (FindKind k : {FindKind::Place, FindKind::Source}) {
    dialog.SelectChange(k);
    const std::string word = k == FindKind::Place ? "Place" : "Source";
    EXPECT_EQ(dialog.FieldList(0), (std::vector<std::string>{word}));
    EXPECT_EQ(dialog.FieldList(1), (std::vector<std::string>{"Event"}));
    EXPECT_EQ(dialog.FieldList(2), (std::vector<std::string>{"Date of Event"}));
    EXPECT_EQ(dialog.ConditionList(0).size(), 9u);
    EXPECT_TRUE(dialog.FirstBoxVisible(0));
    // Row 2: the events, and never a value box.
    ASSERT_EQ(dialog.ConditionList(1).size(), 7u);
    EXPECT_EQ(dialog.ConditionList(1)[0], "Any");
    EXPECT_EQ(dialog.ConditionList(1)[1], s.language.LanguageLabel[1]);
    dialog.ConditionChange(1, 2);
    // For these kinds the condition list of row 2 holds events, so the item picked goes into
    // Event.
    EXPECT_EQ(dialog.Criteria().Event, 2);
    EXPECT_EQ(dialog.ConditionIndex(1), 2);
    EXPECT_FALSE(dialog.FirstBoxVisible(1));
    EXPECT_FALSE(dialog.SecondBoxVisible(1));
    // Row 3 is a date row whose boxes follow its condition.
    EXPECT_TRUE(dialog.DateRow(2));
    EXPECT_EQ(ConditionOf(2), "between (and includes)");
    EXPECT_TRUE(dialog.SecondBoxVisible(2));
    dialog.ConditionChange(2, 1);  // greater or equal to
    EXPECT_TRUE(dialog.FirstBoxVisible(2));
    EXPECT_FALSE(dialog.SecondBoxVisible(2));
  }
  // The loop ended on Source, so this is that kind's sort list.
  EXPECT_EQ(dialog.SortList().front(), "Source (then date)");
}

TEST_F(FindDialogTest, KeepsItsStateBetweenShowingsUntilClearedOrExcluded) {
  dialog.FormShow();
  dialog.FieldChange(2, ItemOf("Date of Birth"));
  dialog.SetValue(0, 0, "Jo");
  dialog.SortChange(2);
  dialog.SpecialChange(3);
  dialog.CancelBtnClick();
  dialog.FormClose();
  dialog.FormShow();
  EXPECT_EQ(dialog.Value(0, 0), "Jo");
  EXPECT_EQ(FieldOf(2), "Date of Birth");
  EXPECT_EQ(dialog.SortIndex(), 2);
  EXPECT_EQ(dialog.SpecialIndex(), 3);
  // The kind already shown: nothing changes.
  dialog.SelectChange(FindKind::Person);
  EXPECT_EQ(dialog.Value(0, 0), "Jo");
  // Clear Values keeps fields and conditions.
  dialog.SetValue(2, 1, "1900");
  // Row 2 is a date row here, with a text in its second box, so both boxes are seen to be emptied.
  dialog.ClearValuesClick();
  EXPECT_EQ(dialog.Value(0, 0), "");
  EXPECT_EQ(dialog.Value(2, 1), "");
  EXPECT_EQ(FieldOf(2), "Date of Birth");
  EXPECT_EQ(dialog.SortIndex(), 2);
  // Clear Selection returns everything to the kind's defaults.
  dialog.SetValue(0, 0, "Jo");
  dialog.ClearSelectionClick();
  EXPECT_EQ(dialog.Kind(), FindKind::Person);
  EXPECT_EQ(FieldOf(2), "Sex");
  EXPECT_EQ(dialog.Value(0, 0), "");
  EXPECT_EQ(dialog.SortIndex(), 0);
  EXPECT_EQ(dialog.SpecialIndex(), 0);
}

// EnabledKinds has one character for each kind, in the order Person, Marriage, Place, Source; a 1
// offers the kind and a blank disables it. The rows survive a showing as long as their kind is
// still offered.
TEST_F(FindDialogTest, EnabledKindsDecideWhatTheDialogOffers) {
  dialog.FormShow();
  dialog.SelectChange(FindKind::Place);
  dialog.SetValue(0, 0, "Boston");
  dialog.FormClose();
  // A report that allows only places, then the main window: still the Place rows.
  s.EnabledKinds = "  1 ";
  dialog.FormShow();
  EXPECT_FALSE(dialog.KindEnabled(FindKind::Person));
  EXPECT_TRUE(dialog.KindEnabled(FindKind::Place));
  dialog.SelectChange(FindKind::Person);  // a disabled button cannot be chosen
  EXPECT_EQ(dialog.Kind(), FindKind::Place);
  dialog.FormClose();
  s.EnabledKinds = "1111";
  dialog.FormShow();
  EXPECT_EQ(dialog.Kind(), FindKind::Place);
  EXPECT_EQ(dialog.Value(0, 0), "Boston");
  dialog.FormClose();
  // Connect offers only Person: the rows start afresh.
  s.EnabledKinds = "1   ";
  dialog.FormShow();
  // Place was the kind in use but is no longer offered, so the dialog falls back to Person and
  // "Boston" is gone.
  EXPECT_EQ(dialog.Kind(), FindKind::Person);
  EXPECT_EQ(FieldOf(0), "First Name");
  EXPECT_EQ(dialog.Value(0, 0), "");
  EXPECT_FALSE(dialog.KindEnabled(FindKind::Place));
}

TEST_F(FindDialogTest, ANewFileStartsTheRowsAfresh) {
  dialog.FormShow();
  dialog.SelectChange(FindKind::Marriage);
  dialog.SetValue(0, 0, "Tom");
  ASSERT_EQ(dialog.OKBtnClick(), FindOutcome::ShowFindList);
  dialog.FormClose();
  ResetStore(s);
  // The same dialog object is shown again, so it must notice by itself that the store was reset.
  dialog.FormShow();
  EXPECT_EQ(dialog.Kind(), FindKind::Person);
  EXPECT_EQ(dialog.Value(0, 0), "");
}

TEST_F(FindDialogTest, AKindPickedAndCancelledLeavesTheFindListAsItWas) {
  dialog.FormShow();
  ASSERT_EQ(dialog.OKBtnClick(), FindOutcome::ShowFindList);
  dialog.FormClose();
  ASSERT_EQ(s.FindKind, 1);
  dialog.FormShow();
  dialog.SelectChange(FindKind::Place);
  dialog.CancelBtnClick();
  dialog.FormClose();
  // The session's kind describes the list already found, not the choice in the dialog. If Cancel
  // left it on Place, the caption would give the three people found the wrong kind.
  EXPECT_EQ(s.FindKind, 1);
  EXPECT_EQ(FindListCaption(s), "FindList - People - 3 records");
  // The dialog itself comes back as it was left.
  dialog.FormShow();
  EXPECT_EQ(dialog.Kind(), FindKind::Place);
}

TEST_F(FindDialogTest, TypedDatesAreShownAsTheyWillBeRead) {
  dialog.FormShow();
  dialog.FieldChange(0, ItemOf("Date of Birth"));
  dialog.SetValue(0, 0, "12jan1900");
  EXPECT_TRUE(dialog.DateExit(0, 0));
  EXPECT_EQ(dialog.Value(0, 0), "12 Jan 1900");
  EXPECT_TRUE(prompts.messages.empty());
  // Text rows are left alone.
  dialog.SetValue(1, 0, "12jan1900");
  // Row 1 still holds Family Name, so the same text that became "12 Jan 1900" in a date row stays
  // as typed.
  EXPECT_TRUE(dialog.DateExit(1, 0));
  EXPECT_EQ(dialog.Value(1, 0), "12jan1900");
}

TEST_F(FindDialogTest, ADateThatWouldLoseDigitsAsksFirst) {
  dialog.FormShow();
  dialog.FieldChange(0, ItemOf("Date of Birth"));
  const std::string typed = "3.4.1901x";
  dialog.SetValue(0, 1, typed);
  prompts.answers = {Answer::No};
  EXPECT_FALSE(dialog.DateExit(0, 1));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Caption, "Warning");
  EXPECT_EQ(prompts.messages[0].ButtonSet, platform::Buttons::YesNo);
  EXPECT_EQ(prompts.messages[0].Text, DateLossWarning(s.dates, typed));
  EXPECT_EQ(dialog.Value(0, 1), typed);
  // OK asks again; No keeps the dialog open on that box, and nothing is searched.
  prompts.answers = {Answer::No};
  EXPECT_EQ(dialog.OKBtnClick(), FindOutcome::Stay);
  // The refused row and box both count from 0, so this is the second box of the first row, the one
  // holding the doubtful date.
  EXPECT_EQ(dialog.RefusedRow(), 0);
  EXPECT_EQ(dialog.RefusedBox(), 1);
  EXPECT_EQ(s.FindListCount, 0u);
  EXPECT_EQ(dialog.Value(0, 1), typed);
  // Yes takes the normalised text, as a date box shows it.
  prompts.answers = {Answer::Yes};
  EXPECT_TRUE(dialog.DateExit(0, 1));
  // The expected text comes from the program's own date functions, so the test doesn't fix what
  // remains of the typed text, only that the box shows it.
  EXPECT_EQ(dialog.Value(0, 1), ShownDate(NormaliseDateText(s.dates, typed)));
}

TEST_F(FindDialogTest, OkSearchesAndSaysWhatFollows) {
  dialog.FormShow();
  // Nothing found: the message, the dialog stays.
  dialog.SetValue(0, 0, "Zed");
  EXPECT_EQ(dialog.OKBtnClick(), FindOutcome::Stay);
  EXPECT_EQ(prompts.LastText(), "No Records Selected");
  EXPECT_EQ(prompts.messages.back().Caption, "Message");
  EXPECT_FALSE(s.ReloadRequested);
  EXPECT_EQ(dialog.Value(0, 0), "Zed");
  // Found: the find list is shown, whatever the count.
  dialog.SetValue(0, 0, "ji");
  // "ji" finds Jim although his name has a capital. Even this single match leads to the find list,
  // whereas easy find takes it at once.
  EXPECT_EQ(dialog.OKBtnClick(), FindOutcome::ShowFindList);
  EXPECT_TRUE(s.ReloadRequested);
  EXPECT_EQ(FindListSize(s), 1u);
  // A report's selection shows nothing.
  s.EditAction = 3;
  EXPECT_EQ(dialog.OKBtnClick(), FindOutcome::Done);
}

TEST_F(FindDialogTest, LdsPreselectionIsForTheReportsPersonFindOnly) {
  dialog.FormShow(true);
  EXPECT_EQ(FieldOf(2), "Any LDS data");
  EXPECT_EQ(ConditionOf(2), "not empty");
  dialog.FormClose();
  dialog.FormShow();
  // The preselected LDS row lasts for one showing: left untouched, it goes back to the default
  // field.
  EXPECT_EQ(FieldOf(2), "Sex");
  dialog.FormClose();
  // A row 3 the user chose during that showing stays.
  dialog.FormShow(true);
  dialog.FieldChange(2, ItemOf("Title"));
  dialog.FormClose();
  dialog.FormShow();
  EXPECT_EQ(FieldOf(2), "Title");
  dialog.FormClose();
  // Other kinds are not touched.
  dialog.SelectChange(FindKind::Marriage);
  dialog.FormClose();
  dialog.FormShow(true);
  EXPECT_EQ(dialog.Kind(), FindKind::Marriage);
  EXPECT_EQ(FieldOf(2), "Sex");
}

TEST_F(FindDialogTest, EasyFindFillsThePersonRowsAndTakesASingleMatch) {
  test::FamilyBuilder b(s);
  const std::string longName(50, 'Q');
  const PersonNo q = b.Person('M', longName, "Al");
  EasyFind easy(dialog);
  dialog.FormShow();
  // Leaves the dialog on Marriage, so that the later check for Person shows that easy find
  // switches the kind itself.
  dialog.SelectChange(FindKind::Marriage);
  dialog.FormClose();
  // The whole family name takes part: no cut at the value box's 30 characters.
  easy.SetText(EasyFind::LastName, std::string(49, 'q') + "q");
  // Fifty small letters come back as the fifty capitals of the stored name, neither cut nor left
  // in small letters.
  EXPECT_EQ(easy.Text(EasyFind::LastName), longName);
  EXPECT_EQ(easy.OKBtnClick(), FindOutcome::Chosen);
  EXPECT_EQ(s.ViewPerson, q);
  EXPECT_TRUE(s.ReloadRequested);
  EXPECT_EQ(dialog.Kind(), FindKind::Person);
  EXPECT_EQ(FieldOf(0), "First Name");
  EXPECT_EQ(FieldOf(1), "Family Name");
  EXPECT_EQ(FieldOf(2), "REFN");
  EXPECT_EQ(dialog.SortList()[static_cast<std::size_t>(dialog.SortIndex())], "First Name");
  // Two matches: the find list; none: the message, and easy find stays.
  easy.ClearButton1Click();
  easy.SetText(EasyFind::LastName, "hal");
  // "hal" fits both Tom and Jim, and with more than one match the user has to pick from the list.
  EXPECT_EQ(easy.OKBtnClick(), FindOutcome::ShowFindList);
  easy.SetText(EasyFind::FirstName, "zz");
  // The family name is still "HAL", and a person must fit every filled box, so "zz" as first name
  // leaves nobody.
  EXPECT_EQ(easy.OKBtnClick(), FindOutcome::Stay);
  EXPECT_EQ(prompts.LastText(), "No Records Selected");
  // A married person comes with the first relationship.
  easy.SetText(EasyFind::FirstName, "to");
  // "to" together with the "HAL" still in the other box leaves only Tom, so he is taken directly.
  EXPECT_EQ(easy.OKBtnClick(), FindOutcome::Chosen);
  EXPECT_EQ(s.ViewPerson, tom);
  EXPECT_EQ(s.ViewRelationship, rel);
  // The REFN box takes 12 characters; every box types capitals.
  easy.SetText(EasyFind::REFN, "abcdefghijklmnop");
  EXPECT_EQ(easy.Text(EasyFind::REFN), "ABCDEFGHIJKL");
  easy.SetText(EasyFind::FirstName, "josé");
  // Capitals must also work for letters outside ASCII, such as é.
  EXPECT_EQ(easy.Text(EasyFind::FirstName), "JOSÉ");
}

}  // namespace
}  // namespace norv
