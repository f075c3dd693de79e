// The person editor opened from the main window, driven as a user drives it: speed
// buttons and menu items, typing into the edits, leaving them, OK and the Yes/No boxes.
#include "gui/editor/person_editor_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "core/display.h"
#include "mainwindow/family_fixture.h"
#include "mainwindow/editing.h"
#include "storage/genfile.h"
#include "support/script_names.h"
#include "support/test_support.h"
#include "gui/gui_actions.h"
#include "gui/window_fixture.h"
#include "gui/mainwindow/spouse_choice_dialog.h"
#include "gui/mainwindow/main_window.h"

namespace norv::gui {
namespace {

// Every test hands WhenModal its handler before the click that opens the dialog, and checks the
// session and the lists once the click has returned. An ASSERT inside a handler leaves only the
// handler, not the test, so some tests also record that it ran.
class ViewTest : public MainWindowTest {
 protected:

  // Tom and Ann Hale with their son Jim (1950).
  void MakeFamily() {
    // The people go straight into the session without the editor, and Tom is then displayed with
    // this relationship, so the buttons act on him and his family.
    test::FamilyBuilder b(session);
    tom = b.Person('M', "Hale", "Tom", "1920");
    ann = b.Person('F', "Ames", "Ann", "1922");
    jim = b.Person('M', "Hale", "Jim", "1950 3 1");
    rel = b.Couple(tom, ann, {jim});
    window->model().DisplayFirst(tom, rel);
  }

  PersonEditorDialog* View() { return window->findChild<PersonEditorDialog*>(); }

  // Filled by MakeFamily. 0 stands for none, as where a test displays a person without naming a
  // relationship.
  PersonNo tom = 0, ann = 0, jim = 0;
  RelNo rel = 0;
};

// Follows one new child from the typed text to the store: the editor tidies the entry, OK stores
// the person and links her to the displayed relationship, and the list of children is drawn again.
TEST_F(ViewTest, AddChildTypedInTheEditorJoinsTheChildren) {
  MakeFamily();
  bool shown = false;
  WhenModal([&](QWidget* w) {
    shown = true;
    auto* view = qobject_cast<PersonEditorDialog*>(w);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), "Add Child");
    EXPECT_EQ(view->size(), QSize(636, 553));
    auto* last = static_cast<QLineEdit*>(view->Field(EditorField::LastName));
    // Already filled in with the family's surname, which is why the test types only the first
    // name, sex and date.
    EXPECT_EQ(last->text(), "Hale");
    EXPECT_EQ(last->maxLength(), 50);
    // isHidden asks whether the widget itself was hidden, so the answer does not depend on its
    // window being on the screen.
    EXPECT_TRUE(view->Field(EditorField::RNote)->isHidden());
    EXPECT_TRUE(view->Control("FindNextBtn")->isHidden());
    Type(view->Field(EditorField::FirstName), "Sue");
    Type(view->Field(EditorField::Sex), "f");
    // The edit changes what is typed: "f" becomes "F" here, and "3 mar 1948" gets its capital
    // below.
    EXPECT_EQ(static_cast<QLineEdit*>(view->Field(EditorField::Sex))->text(), "F");
    Type(view->Field(EditorField::DOB), "3 mar 1948");
    EXPECT_EQ(static_cast<QLineEdit*>(view->Field(EditorField::DOB))->text(), "3 Mar 1948");
    EXPECT_FALSE(static_cast<QLabel*>(view->Control("AgeofPerson"))->text().isEmpty());
    Press(view, "OKBtn");
  });
  window->SpeedButton("SpeedButtonAddChild1")->click();
  ASSERT_TRUE(shown);
  ASSERT_EQ(session.store.PersonCount, 4);
  // Sue is the person added last, so the highest number is hers.
  const PersonNo sue = session.store.LastPersonNo;
  const QStringList children = Lines(window->ListBox('4'));
  ASSERT_EQ(children.size(), 2);
  // Sue was added after Jim but is expected before him: the children stand by birth date, 1948
  // before 1950.
  EXPECT_TRUE(children[0].startsWith("HALE Sue 3 Mar 1948")) << children[0].toStdString();
  EXPECT_TRUE(children[1].startsWith("HALE Jim")) << children[1].toStdString();
  // session.person is a working copy. Loading it again by number makes the checks below look at
  // what OK wrote to the store.
  LoadPerson(session.store, session.extras, session.person, sue);
  EXPECT_EQ(session.person.Field(pfFirstName), "Sue");
  EXPECT_EQ(session.person.Field(pfSex), "F");
  // Dates are stored as year, month, day in numbers, so "3 Mar 1948" becomes "1948 3 3".
  EXPECT_EQ(session.person.Field(pfDateOfBirth), "1948 3 3");
  EXPECT_EQ(session.person.Field(pfCauseOfDeath), "");
  EXPECT_EQ(ParentsRelOf(session.store, sue), rel);
  EXPECT_TRUE(session.DataChanged);
  // Adding a child must not move the view away from the parent.
  EXPECT_EQ(session.CurrentPerson, tom);
}

// Changes an exact date into an approximate one and follows it through the edit, the store and the
// list in the window.
TEST_F(ViewTest, EditPersonWithAChangedDateStoresIt) {
  MakeFamily();
  // The View button opens the person on display, so Jim has to be shown first.
  window->model().DisplayFirst(jim, 0);
  WhenModal([&](QWidget* w) {
    auto* view = qobject_cast<PersonEditorDialog*>(w);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle().toStdString(), "Edit Person  (" + std::to_string(jim) + ")");
    auto* dob = view->Field(EditorField::DOB);
    EXPECT_EQ(static_cast<QLineEdit*>(dob)->text(), "1 Mar 1950");
    // The edit already holds "1 Mar 1950"; without clearing it the new text would be mixed with
    // the old.
    Clear(dob);
    Type(dob, "abt 1951");
    const QString typed = static_cast<QLineEdit*>(dob)->text();
    // Only the two ends are compared, which leaves the spacing between ABT and the year open.
    EXPECT_TRUE(typed.startsWith("ABT") && typed.endsWith("1951")) << typed.toStdString();
    Press(view, "OKBtn");
  });
  window->SpeedButton("SpeedButtonView")->click();
  LoadPerson(session.store, session.extras, session.person, jim);
  // A year alone leaves month and day blank, and the last digit holds the qualifier: 1 for ABT
  // here, 3 for BEF in the next test.
  EXPECT_EQ(session.person.Field(pfDateOfBirth), "1951    1");
  EXPECT_TRUE(Lines(window->ListBox('3'))[0].startsWith("HALE Jim ABT")) << Lines(window->ListBox('3'))[0].toStdString();
}

// Guards the way from stored form to display form and back. Opening a person and pressing OK must
// not count as a change, even for dates with a qualifier.
TEST_F(ViewTest, DateEditsShowTheDisplayFormAndOkWithoutEditsChangesNothing) {
  MakeFamily();
  // The dates are written to the store directly, past the editor. DataChanged is expected to be
  // still false after OK, so this step must not raise it either.
  LoadPerson(session.store, session.extras, session.person, ann);
  session.person.SetField(pfDateOfDeath, "1990    3");
  session.person.SetField(pfDateOfBurial, "1990 1 8");
  StorePerson(session.store, session.extras, session.person, ann);
  window->model().DisplayFirst(ann, rel);
  auto text = [](QWidget* edit) { return static_cast<QLineEdit*>(edit)->text().toStdString(); };
  WhenModal([&](QWidget* w) {
    auto* view = qobject_cast<PersonEditorDialog*>(w);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(text(view->Field(EditorField::DOB)), "1922");
    EXPECT_EQ(text(view->Field(EditorField::DOD)), "BEF 1990");
    EXPECT_EQ(text(view->Field(EditorField::DOBu)), "8 Jan 1990");
    // Through every date edit and out again without typing.
    for (EditorField f : {EditorField::DOB, EditorField::DOD, EditorField::DOBu}) {
      // Entering and leaving an edit is where a date could be read and written anew; processEvents
      // lets the events of each move arrive before the next one.
      view->Field(f)->setFocus();
      QApplication::processEvents();
    }
    // Moves the focus out of the last date edit as well, so that all three have been left before
    // OK.
    view->Field(EditorField::FirstName)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(text(view->Field(EditorField::DOD)), "BEF 1990");
    Press(view, "OKBtn");
  });
  window->SpeedButton("SpeedButtonView")->click();
  // Checked before the second visit below, which does type into the edits and may raise the flag.
  EXPECT_FALSE(session.DataChanged);
  LoadPerson(session.store, session.extras, session.person, ann);
  EXPECT_EQ(session.person.Field(pfDateOfDeath), "1990    3");
  EXPECT_EQ(session.person.Field(pfDateOfBurial), "1990 1 8");

  // The display form typed again is the same date.
  WhenModal([&](QWidget* w) {
    auto* view = qobject_cast<PersonEditorDialog*>(w);
    ASSERT_NE(view, nullptr);
    Clear(view->Field(EditorField::DOD));
    Type(view->Field(EditorField::DOD), "bef 1990");
    EXPECT_EQ(text(view->Field(EditorField::DOD)), "BEF 1990");
    Clear(view->Field(EditorField::DOBu));
    Type(view->Field(EditorField::DOBu), "8 Jan 1990");
    EXPECT_EQ(text(view->Field(EditorField::DOBu)), "8 Jan 1990");
    Press(view, "OKBtn");
  });
  window->SpeedButton("SpeedButtonView")->click();
  LoadPerson(session.store, session.extras, session.person, ann);
  // Lower-case "bef 1990" has to end as exactly the text stored at the start, blanks included.
  EXPECT_EQ(session.person.Field(pfDateOfDeath), "1990    3");
  EXPECT_EQ(session.person.Field(pfDateOfBurial), "1990 1 8");
}

// The text is typed into the first name, which already holds "Tom". After Cancel the store must
// give back "Tom" and the session must not count as changed.
TEST_F(ViewTest, CancelDiscardsWhatWasTyped) {
  MakeFamily();
  WhenModal([&](QWidget* w) {
    auto* view = qobject_cast<PersonEditorDialog*>(w);
    ASSERT_NE(view, nullptr);
    Type(view->Field(EditorField::FirstName), "my");
    Press(view, "CancelBtn");
  });
  window->SpeedButton("SpeedButtonView")->click();
  LoadPerson(session.store, session.extras, session.person, tom);
  EXPECT_EQ(session.person.Field(pfFirstName), "Tom");
  EXPECT_FALSE(session.DataChanged);
}

// Runs the same command twice, first answered No and then Yes, so that the first half proves that
// nothing happens before the answer.
TEST_F(ViewTest, DeletePersonAsksNamingThePerson) {
  MakeFamily();
  window->model().DisplayFirst(jim, 0);
  // DeleteQuestion takes the person from the session, so the current person is set before the
  // expected text is built.
  session.CurrentPerson = jim;
  // The expected text comes from the same function of the core, so the test holds the box to that
  // wording without repeating it. It is taken while Jim still exists.
  const QString line = QString::fromStdString(DeleteQuestion(session, eaDeletePerson));
  QString asked, caption;
  WhenModal([&](QWidget* w) {
    asked = static_cast<QMessageBox*>(w)->text();
    caption = w->windowTitle();
    Answer(w, QMessageBox::No);
  });
  window->Item("DeletePerson")->trigger();
  EXPECT_EQ(asked, line);
  EXPECT_EQ(caption, "Delete Person");
  // After No the person is still in the store and the file does not count as changed.
  EXPECT_NE(session.store.PersonAt(jim), nullptr);
  EXPECT_FALSE(session.DataChanged);

  WhenModal([&](QWidget* w) { Answer(w, QMessageBox::Yes); });
  window->Item("DeletePerson")->trigger();
  EXPECT_EQ(session.store.PersonAt(jim), nullptr);
  // Of Tom, Ann and Jim the two parents remain.
  EXPECT_EQ(session.store.PersonCount, 2);
  EXPECT_TRUE(session.DataChanged);
  EXPECT_EQ(session.CurrentPerson, tom);  // no sibling left: the first person
  EXPECT_TRUE(Lines(window->ListBox('4')).isEmpty());
}

// A new user's first session: three generations from an empty file with the buttons and
// the keyboard, saved, and opened again.
TEST_F(ViewTest, ThreeGenerationsFromAnEmptyFileSurviveSaveAndOpen) {
  EXPECT_FALSE(window->SpeedButton("SpeedButtonAddFather1")->isEnabled());
  // Opens the editor with the given button, fills the listed edits and presses OK. The final
  // ASSERT leaves only this lambda, so a failed step is reported with its button's name and the
  // test goes on.
  auto add = [&](const char* button, std::initializer_list<std::pair<EditorField, QString>> typed) {
    bool shown = false;
    WhenModal([&](QWidget* w) {
      shown = true;
      auto* view = qobject_cast<PersonEditorDialog*>(w);
      ASSERT_NE(view, nullptr);
      for (const auto& [f, text] : typed) Type(view->Field(f), text);
      Press(view, "OKBtn");
    });
    window->SpeedButton(button)->click();
    ASSERT_TRUE(shown) << button;
  };
  using F = EditorField;
  add("SpeedButtonAddUnrelated1", {{F::LastName, "Hale"}, {F::FirstName, "Jim"}, {F::Sex, "m"},
                                   {F::DOB, "4 jul 1950"}});
  // The first person of an empty file gets number 1 and becomes the current one; the test displays
  // this number again after opening.
  ASSERT_EQ(session.CurrentPerson, 1);
  EXPECT_TRUE(window->SpeedButton("SpeedButtonAddFather1")->isEnabled());
  // Tom is typed without a surname, yet the list of parents further down expects "HALE Tom", so
  // the editor has to supply it.
  add("SpeedButtonAddFather1", {{F::FirstName, "Tom"}, {F::DOB, "1920"}});
  add("SpeedButtonAddMother1", {{F::LastName, "Ames"}, {F::FirstName, "Ann"}});
  add("SpeedButtonSpouse1", {{F::LastName, "Cole"}, {F::FirstName, "Eve"}, {F::DOR, "1975"}});
  // The children are added to the current relationship, so the one made with Eve has to be set
  // before going on.
  ASSERT_NE(session.CurrentRelationship, 0);
  // Bob, born 1980, is entered before Amy, born 1978; the list after opening has to show them the
  // other way round.
  add("SpeedButtonAddChild1", {{F::FirstName, "Bob"}, {F::Sex, "M"}, {F::DOB, "1980"}});
  add("SpeedButtonAddChild1", {{F::FirstName, "Amy"}, {F::Sex, "F"}, {F::DOB, "1978"}});
  // Jim, his two parents, his wife and two children.
  EXPECT_EQ(session.store.PersonCount, 6);

  // Save1 and OpenRead both work on this name, so the file read is the one just written.
  session.CurrentFileName = (dir / "HALE.GEN").string();
  window->Item("Save1")->trigger();
  EXPECT_FALSE(session.DataChanged);
  // Reads the file back over the session, so the checks from here on see what was saved rather
  // than what was typed.
  window->model().OpenRead();
  EXPECT_EQ(session.store.PersonCount, 6);
  window->model().DisplayFirst(1, 0);
  const QStringList parents = Lines(window->ListBox('1'));
  // The size is asserted first because the lines are then taken by index. Tom is expected in the
  // first line and Ann in the third.
  ASSERT_EQ(parents.size(), 3);
  EXPECT_TRUE(parents[0].startsWith("HALE Tom 1920")) << parents[0].toStdString();
  EXPECT_TRUE(parents[2].startsWith("AMES Ann")) << parents[2].toStdString();
  const QStringList individuals = Lines(window->ListBox('3'));
  ASSERT_EQ(individuals.size(), 2);
  EXPECT_TRUE(individuals[0].startsWith("HALE Jim 4 Jul 1950")) << individuals[0].toStdString();
  EXPECT_TRUE(individuals[1].contains("COLE Eve")) << individuals[1].toStdString();
  const QStringList children = Lines(window->ListBox('4'));
  ASSERT_EQ(children.size(), 2);
  EXPECT_TRUE(children[0].startsWith("HALE Amy 1978"));
  EXPECT_TRUE(children[1].startsWith("HALE Bob 1980"));
  // Jim was displayed with 0 for the relationship, and the session is still expected to hold the
  // one with Eve, dated 1975.
  LoadRelationship(session.store, session.extras, session.rel, session.CurrentRelationship);
  EXPECT_EQ(session.rel.Field(rfDateOfRel), "1975");
}

// Names of every script typed into the editor are saved, shown in the family view and
// come back whole after the file is saved and opened again.
TEST_F(ViewTest, NamesOfEveryScriptAreTypedSavedAndOpenedAgain) {
  using F = EditorField;
  // One person is added per name, in the order of the table. The second loop walks the same table
  // and counts n up from 1, so number and name stay together.
  for (const ScriptName& name : ScriptNames()) {
    WhenModal([&](QWidget* w) {
      auto* view = qobject_cast<PersonEditorDialog*>(w);
      ASSERT_NE(view, nullptr);
      Type(view->Field(F::LastName), QString::fromStdString(name.family));
      Type(view->Field(F::FirstName), QString::fromStdString(name.given));
      Type(view->Field(F::Sex), "m");
      Press(view, "OKBtn");
    });
    window->SpeedButton("SpeedButtonAddUnrelated1")->click();
  }
  // Stops here if an entry was lost, since the numbers used below would then belong to other
  // names.
  ASSERT_EQ(session.store.PersonCount, ScriptNames().size());
  session.CurrentFileName = (dir / "SCRIPTS.GEN").string();
  window->Item("Save1")->trigger();
  window->model().OpenRead();
  // Surnames are now shown in capitals, which for these scripts is more than a change of ASCII
  // letters; the expected form comes from the table.
  session.options.Upper = true;
  PersonNo n = 1;
  for (const ScriptName& name : ScriptNames()) {
    SCOPED_TRACE(name.script);
    window->model().DisplayFirst(n, 0);
    const QStringList individuals = Lines(window->ListBox('3'));
    ASSERT_FALSE(individuals.empty());
    EXPECT_TRUE(individuals[0].startsWith(QString::fromStdString(name.familyUpper + " " + name.given)))
        << individuals[0].toStdString();
    // Filled inside the handler and compared after the editor has closed, so a mismatch is
    // reported under this script's trace.
    QString shownFamily, shownGiven;
    WhenModal([&](QWidget* w) {
      auto* view = qobject_cast<PersonEditorDialog*>(w);
      ASSERT_NE(view, nullptr);
      // Read through Qt's property system, which needs no cast to the edit's class.
      shownFamily = view->Field(F::LastName)->property("text").toString();
      shownGiven = view->Field(F::FirstName)->property("text").toString();
      Press(view, "CancelBtn");
    });
    window->SpeedButton("SpeedButtonView")->click();
    EXPECT_EQ(shownFamily.toStdString(), name.family);
    EXPECT_EQ(shownGiven.toStdString(), name.given);
    ++n;
  }
}

// Covers a relationship with a wife and a child but no husband. The program asks whether the new
// spouse belongs to it or starts another, and the test takes the existing one.
TEST_F(ViewTest, AddSpouseToARelationshipWithoutHusbandOffersTheChoice) {
  test::FamilyBuilder b(session);
  const PersonNo sue = b.Person('F', "Hale", "Sue");
  const PersonNo kid = b.Person('M', "Hale", "Kid");
  // 0 in the husband's place leaves it open.
  const RelNo r = b.Couple(0, sue, {kid});
  window->model().DisplayFirst(sue, r);
  WhenModal([&](QWidget* w) {
    auto* choice = qobject_cast<SpouseChoiceDialog*>(w);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->windowTitle(), "Add Spouse for Existing or New Relationship");
    EXPECT_TRUE(choice->Existing1()->isChecked());
    // The editor opens after the choice is accepted, so its handler is set here, inside the first
    // one and before accept.
    WhenModal([&](QWidget* editor) {
      auto* view = qobject_cast<PersonEditorDialog*>(editor);
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(view->windowTitle(), "Add Spouse Existing Relationship");
      // The empty place is the husband's, so the editor already says M.
      EXPECT_EQ(static_cast<QLineEdit*>(view->Field(EditorField::Sex))->text(), "M");
      Type(view->Field(EditorField::FirstName), "Max");
      Press(view, "OKBtn");
    });
    choice->accept();
  });
  window->SpeedButton("SpeedButtonSpouse1")->click();
  EXPECT_NE(HusbandOf(session.store, r), 0);
  // Still one relationship: Max filled the gap and no second one was made.
  EXPECT_EQ(session.store.RelCount, 1);
}

TEST_F(ViewTest, ShowLdsDetailsAndTheSourceColumnChangeTheForm) {
  // Set before the editor is opened, because the check box is expected to be there from the start.
  session.options.ShowLDSDetails = true;
  MakeFamily();
  WhenModal([&](QWidget* w) {
    auto* view = qobject_cast<PersonEditorDialog*>(w);
    ASSERT_NE(view, nullptr);
    auto* lds = static_cast<QCheckBox*>(view->Control("ShowLDS1"));
    EXPECT_FALSE(lds->isHidden());
    EXPECT_FALSE(view->Field(EditorField::Religion)->isHidden());
    EXPECT_TRUE(view->Field(EditorField::AFN)->isHidden());
    // Swaps two groups of edits: Religion goes and AFN and DOLS appear, while the note edit takes
    // the position and height checked below. The second click swaps them back before the source
    // column is tried.
    lds->click();
    EXPECT_TRUE(view->Field(EditorField::Religion)->isHidden());
    EXPECT_FALSE(view->Field(EditorField::AFN)->isHidden());
    EXPECT_FALSE(view->Field(EditorField::DOLS)->isHidden());
    EXPECT_EQ(view->Field(EditorField::PNote)->y(), 209);
    EXPECT_EQ(view->Field(EditorField::PNote)->height(), 78);
    lds->click();
    auto* column = static_cast<QPushButton*>(view->Control("SpeedButtonPlaceSource"));
    EXPECT_EQ(column->text(), "Sources");
    QWidget* pod = view->Field(EditorField::POD);
    QWidget* cause = view->Field(EditorField::Cause);
    // The two edits share one pixel column: at x 100 and width 50 the last column is 149, and that
    // is where the next edit has to start.
    EXPECT_EQ(pod->x() + pod->width() - 1, cause->x());
    // The button names the view it leads to, so its text turns from "Sources" to "Places". The
    // cause of death gives way and the edit beside it grows to the full width of the birth place.
    column->click();
    EXPECT_EQ(column->text(), "Places");
    EXPECT_TRUE(cause->isHidden());
    EXPECT_EQ(pod->width(), view->Field(EditorField::POB)->width());
    EXPECT_EQ(static_cast<QLabel*>(view->Control("LabelPlace"))->text(), "Source");
    column->click();
    Press(view, "CancelBtn");
  });
  window->SpeedButton("SpeedButtonView")->click();
}

// Both ways to the editor's help page: the F1 key typed into an edit, and the Help
// button. Each starts from the contents page, so that a way that opens nothing shows.
// The other facts of a person from a GEDCOM file: listed with their details, one removed
// after the question, kept by OK.
TEST_F(ViewTest, OtherFactsAreListedAndOneIsRemoved) {
  MakeFamily();
  // A fact is a line with its sub-lines. This one has a tag the editor can name and three details;
  // the other, "_MILT", has a tag it shows as written.
  ExtraLine resi{"RESI", "", ExtraPointer::None, 0, "", {}};
  resi.Sub = {{"DATE", "1851", ExtraPointer::None, 0, "", {}},
              {"PLAC", "Łódź", ExtraPointer::None, 0, "", {}},
              {"NOTE", "With the Hale cousins", ExtraPointer::None, 0, "", {}}};
  session.extras.EditPerson(tom).Facts = {resi, {"_MILT", "Navy", ExtraPointer::None, 0, "", {}}};
  QStringList shown, details;
  QString asked;
  bool enabledBefore = true, enabledAfter = false;
  WhenModal([&](QWidget* w) {
    auto* view = qobject_cast<PersonEditorDialog*>(w);
    ASSERT_NE(view, nullptr);
    auto* tree = static_cast<QTreeWidget*>(view->Control("OtherFacts"));
    // The three columns are joined with "|" so that a whole row can be compared as one text, empty
    // columns included: "1 _MILT Navy||".
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      shown << tree->topLevelItem(i)->text(0) + "|" + tree->topLevelItem(i)->text(1) + "|" +
                   tree->topLevelItem(i)->text(2);
    // Date and place have moved up into the columns, so the first line below the fact is the note.
    details << tree->topLevelItem(0)->child(0)->text(0);
    enabledBefore = view->Control("RemoveFactBtn")->isEnabled();
    // A detail line chosen stands for its fact.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    enabledAfter = view->Control("RemoveFactBtn")->isEnabled();
    // The question comes up while Press is still running, so its handler has to be set before the
    // button is pressed.
    WhenModal([&](QWidget* box) {
      asked = static_cast<QMessageBox*>(box)->text();
      Answer(box, QMessageBox::Yes);
    });
    Press(view, "RemoveFactBtn");
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "1 _MILT Navy");
    // With the fact gone nothing is chosen any more, so the button has to be disabled again.
    EXPECT_FALSE(view->Control("RemoveFactBtn")->isEnabled());
    Press(view, "OKBtn");
  });
  window->SpeedButton("SpeedButtonView")->click();
  EXPECT_EQ(shown, (QStringList{"Residence|1851|Łódź", "1 _MILT Navy||"}));
  EXPECT_EQ(details, QStringList{"Note: With the Hale cousins"});
  EXPECT_FALSE(enabledBefore);
  EXPECT_TRUE(enabledAfter);
  EXPECT_TRUE(asked.startsWith(QString::fromUtf8("Remove \"Residence, 1851, Łódź\""))) << asked.toStdString();
  // Ends the test here if Tom has no extras left, since the lines below follow the pointer.
  ASSERT_NE(session.extras.Person(tom), nullptr);
  ASSERT_EQ(session.extras.Person(tom)->Facts.size(), 1u);
  EXPECT_EQ(session.extras.Person(tom)->Facts[0].Tag, "_MILT");
  EXPECT_TRUE(session.DataChanged);
}

// Runs the same visit twice, with the key and with the button, and expects the same page from
// both.
TEST_F(ViewTest, F1AndHelpOpenTheEditorsPage) {
  MakeFamily();
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "F1" : "Help");
    window->help().ShowContents();
    ASSERT_NE(window->help().window(), nullptr);
    QString page;
    WhenModal([&](QWidget* w) {
      auto* view = qobject_cast<PersonEditorDialog*>(w);
      ASSERT_NE(view, nullptr);
      if (byKey) {
        // F1 is a key of the editor's window: it has to be the active one.
        QApplication::setActiveWindow(view);
        QWidget* edit = view->Field(EditorField::LastName);
        edit->setFocus();
        // The key goes to the edit with the focus, as it would for a user, so it also shows that
        // the edit does not swallow F1.
        QTest::keyClick(edit, Qt::Key_F1);
      } else {
        Press(view, "HelpBtn");
      }
      // Read while the editor is still open, so the help page must come up beside the modal dialog
      // and not after it. Cancel then ends the visit and lets the click below return.
      page = window->help().window()->CurrentPage();
      Press(view, "CancelBtn");
    });
    window->SpeedButton("SpeedButtonView")->click();
    EXPECT_EQ(page, "edit.html");
  }
}

}  // namespace
}  // namespace norv::gui
