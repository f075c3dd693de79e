// The Tools menu's forms over their models: what the widgets show and that typing,
// OK, Help and F1 reach the model.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMenu>
#include <QShortcut>
#include <QTimer>

#include "core/records.h"
#include "platform/scripted_help.h"
#include "platform/scripted_prompts.h"
#include "support/test_support.h"
#include "gui/tools/information_dialog.h"
#include "gui/tools/date_calculator_dialog.h"
#include "gui/tools/mass_change_dialog.h"
#include "gui/tools/tools_commands.h"
#include "gui/tools/options_dialog.h"
#include "gui/tools/soundex_dialog.h"
#include "gui/window_fixture.h"

namespace norv::gui {
namespace {

// Feeds the text one character at a time as key presses with key code 0, so the widget has just
// the event's text to go by. sendEvent returns after delivery, so a filter or an upper-casing step
// in the form has dealt with one character before the next arrives.
void Type(QWidget* w, const QString& text) {
  w->setFocus();
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

void Key(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

// F1 of a form: its help shortcut, as the window system triggers it.
void PressF1(QWidget* form) {
  // The lookup is by object name, so the form has to name its shortcut HelpKey. A failed ASSERT
  // leaves just this helper and the calling test runs on. Emitting the signal directly works
  // without the form being the active window.
  auto* f1 = form->findChild<QShortcut*>("HelpKey");
  ASSERT_NE(f1, nullptr);
  EXPECT_EQ(f1->key(), QKeySequence(Qt::Key_F1));
  emit f1->activated();
}

TEST_F(MainWindowTest, TheToolsItemsAreWired) {
  for (const char* name : {"OptionsMenu1", "Information1", "About1", "SoundexCalculator1",
                           "DateCalculator1", "MassChangePlace1", "MassChangeSource1",
                           "MassChangeFamilyName1"}) {
    EXPECT_TRUE(window->HasCommand(window->Item(name))) << name;
  }
  EXPECT_TRUE(window->Item("DateCalculator1")->isEnabled());
}

// Runs `act` on the first modal dialog of type D once it shows.
template <class D, class Fn>
void WhenShown(Fn act) {
  // Must be called before the dialog opens: a modal dialog blocks the test inside its own event
  // loop, and the zero timer queued here fires in that loop. The action is captured by copy
  // because this function has returned by then. It has to close the dialog, or the blocked call
  // would not come back.
  QTimer::singleShot(0, [act] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) {
        act(*d);
        return;
      }
  });
}

TEST_F(MainWindowTest, OptionsApplyAtOnceAndThreeGenerationsHideTheGrandparents) {
  // In Auto the grandparents' list needs a high enough window, so the test fixes the size. A
  // maximised window would not keep to it, hence the normal state first; processing the events
  // lets the layout catch up before the check.
  window->setWindowState(Qt::WindowNoState);
  window->resize(800, 700);
  QApplication::processEvents();
  ASSERT_TRUE(window->ListBox('A')->isVisibleTo(window.get()));
  WhenShown<OptionsDialog>([](OptionsDialog& d) {
    static_cast<QComboBox*>(d.Control("ComboBox1"))->setCurrentIndex(1);
    static_cast<QCheckBox*>(d.Control("CheckShowLDSDetails"))->setChecked(true);
    d.OKBtnClick();
  });
  window->Item("OptionsMenu1")->trigger();
  EXPECT_FALSE(window->ListBox('A')->isVisibleTo(window.get()));
  EXPECT_TRUE(window->Item("Report14")->isVisible());
  EXPECT_EQ(session.options.MainGenerations, '3');

  // Back to Auto: the window is high enough for the grandparents again.
  WhenShown<OptionsDialog>([](OptionsDialog& d) {
    static_cast<QComboBox*>(d.Control("ComboBox1"))->setCurrentIndex(0);
    d.OKBtnClick();
  });
  window->Item("OptionsMenu1")->trigger();
  EXPECT_TRUE(window->ListBox('A')->isVisibleTo(window.get()));
}

class ToolFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The empty first entry makes the index equal the month number, 1 for Jan to 12 for Dec. The
    // parse months are taken from these names, so the names have to be set first.
    s.dates.DisplayMonthNames = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    SetParseMonthsFromDisplay(s.dates);
    s.dates.DateSeparator = '/';
    s.dates.DateOrder = '1';
    // A fixed today, 22 December 2026, keeps the expected periods from changing with the clock.
    s.dates.TodayOverride = "20261222";
  }
  Session s;
  platform::ScriptedHelp help;
  platform::ScriptedPrompts prompts;
};

TEST_F(ToolFormsTest, DateCalculatorAnswersWhatWasTypedAndKeepsIt) {
  DateCalculatorDialog form(s, help, nullptr);
  form.show();
  // With date order '1' the day comes first, so 12/3/1900 is 12 March. From there it is 126 years
  // to 12 March 2026, 9 months to 12 December and 10 days more: 126y9m10d.
  Type(form.DateIn1(), "12/3/1900");
  // Enter before leaving the field: the numeric date is read as the editor reads it.
  Key(form.DateIn1(), Qt::Key_Return);
  EXPECT_TRUE(form.Memo1()->toPlainText().contains("Monday, 12 Mar 1900 is 126y9m10d ago"))
      << form.Memo1()->toPlainText().toStdString();
  EXPECT_TRUE(form.isVisible());  // OK answers, it does not close

  // The period field refuses a letter, so the x leaves it empty. The 1 counts as a month, taking
  // 12 March to 12 April, and the memo follows the typing without another OK.
  Type(form.Edit(1), "x");
  EXPECT_EQ(form.Edit(1)->text(), "");
  Type(form.Edit(1), "1");
  EXPECT_TRUE(form.Memo1()->toPlainText().contains(
      "Addition of period to first date is Thursday, 12 Apr 1900"));

  // Leaving the field rewrites the typed date in display form; the handler is called directly, so
  // no real focus change is needed.
  form.DateExit(1);
  EXPECT_EQ(form.DateIn1()->text(), "12 Mar 1900");
  PressF1(&form);
  form.findChild<QPushButton*>("HelpBtn")->click();
  EXPECT_EQ(help.calls, (std::vector<std::string>{"context 35", "context 35"}));
  form.hide();
  // The next opening finds the inputs as they were left.
  EXPECT_EQ(form.model().DateIn1, "12 Mar 1900");
  EXPECT_EQ(form.model().Period[1], "1");
}

TEST_F(ToolFormsTest, SoundexCalculatorCodesTheTypedNameWithoutClosing) {
  SoundexDialog form(help, nullptr);
  form.show();
  Type(form.Edit1(), " jackson");
  EXPECT_EQ(form.Edit1()->text(), " JACKSON");
  form.OKBtn()->click();
  // C, K and S share the Soundex digit 2. Coded one by one they give J222; taken as a single 2,
  // followed by 5 for N and a filling zero, they give J250. The leading blank stays in the field
  // but has no part in the code.
  EXPECT_EQ(form.Result()->text(), "J222 or J250");
  EXPECT_TRUE(form.isVisible());
  PressF1(&form);
  EXPECT_EQ(help.calls, std::vector<std::string>{"context 36"});
}

TEST_F(ToolFormsTest, InformationShowsTheCounts) {
  InformationDialog empty(s.store, help, nullptr);
  empty.show();
  EXPECT_EQ(empty.People()->text(), "0");
  EXPECT_EQ(empty.Relationships()->text(), "0");
  EXPECT_EQ(empty.windowTitle(), "About");
  // No records are stored, so the form shows the store's two counters and does not count records.
  s.store.PersonCount = 32;
  s.store.RelCount = 11;
  InformationDialog form(s.store, help, nullptr);
  form.show();
  EXPECT_EQ(form.People()->text(), "32");
  EXPECT_EQ(form.Relationships()->text(), "11");
}

TEST_F(ToolFormsTest, OptionsShowTheSettingsAndOkWritesThem) {
  test::ScratchDir dir;
  SettingsFile settings(dir / "NorvFT.INI");
  s.options.MainGenerations = '3';
  s.options.SUBM = "Ann";
  OptionsDialog form(s, settings, help, nullptr);
  auto* combo = static_cast<QComboBox*>(form.Control("ComboBox1"));
  EXPECT_EQ(combo->currentText(), "3");
  EXPECT_TRUE(static_cast<QCheckBox*>(form.Control("CheckUpperCase"))->isChecked());
  EXPECT_EQ(static_cast<QLineEdit*>(form.Control("Submitter"))->text(), "Ann");
  EXPECT_EQ(static_cast<QLineEdit*>(form.Control("LanguageText"))->text(), "");
  auto* language = static_cast<QLineEdit*>(form.Control("LanguageText"));
  Type(language, "EN/../x");
  EXPECT_EQ(language->text(), "enx");  // a name only: no slashes or dots
  language->clear();

  auto* charset = static_cast<QComboBox*>(form.Control("ComboCharset"));
  EXPECT_EQ(charset->currentText(), "UTF-8");
  static_cast<QCheckBox*>(form.Control("CheckGEDCOMTranslate"))->setChecked(true);
  // Translating takes the choice of charset away from the user, but setCurrentIndex still works on
  // a disabled box, and OK stores its value all the same.
  EXPECT_FALSE(charset->isEnabled());
  charset->setCurrentIndex(1);
  combo->setCurrentIndex(0);
  static_cast<QCheckBox*>(form.Control("CheckFirstNameFirst"))->setChecked(true);
  EXPECT_TRUE(form.OKBtnClick());
  EXPECT_EQ(s.options.MainGenerations, 'A');
  EXPECT_TRUE(s.options.First);
  EXPECT_TRUE(s.options.GTranslate);
  EXPECT_EQ(s.options.GCharset, "ANSI");
  EXPECT_NE(test::ReadFile(dir / "NorvFT.INI").find("First=T"), std::string::npos);

  // The date order: the first entry names the locale's order; a choice is written.
  OptionsDialog again(s, settings, help, nullptr);
  auto* order = static_cast<QComboBox*>(again.Control("ComboDateOrder"));
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->count(), 4);
  EXPECT_EQ(order->currentIndex(), 0);
  EXPECT_TRUE(order->itemText(0).startsWith("As the locale ("));
  order->setCurrentIndex(1);
  EXPECT_TRUE(again.OKBtnClick());
  EXPECT_EQ(s.dates.DateOrder, '1');
  EXPECT_NE(test::ReadFile(dir / "NorvFT.INI").find("iDate=1"), std::string::npos);
  // This dialog opens on the choice, though DateOrder was '1' before it as well: a chosen order is
  // told apart from the locale's.
  OptionsDialog third(s, settings, help, nullptr);
  EXPECT_EQ(static_cast<QComboBox*>(third.Control("ComboDateOrder"))->currentText(),
            "Day-Month-Year");
}

TEST_F(ToolFormsTest, MassChangeShowsThePlanAndAppliesItOnlyWhenConfirmed) {
  PersonBuffer b;
  ClearPerson(b);
  b.SetField(pfSex, "M");
  b.SetField(pfLastName, "HALE");
  b.SetField(pfFirstName, "Jim");
  b.SetField(pfPlaceOfBirth, "Londen");
  s.store.NewPersonNo();
  StorePerson(s.store, s.extras, b, s.store.LastPersonNo);
  ++s.store.PersonCount;

  MassChangeDialog form(s, MassChangeMode::Place, help, nullptr, &prompts);
  EXPECT_EQ(form.windowTitle(), "Mass Change Place");
  EXPECT_EQ(form.Label1()->text(), "Place to Change");
  EXPECT_EQ(form.Label2()->text(), "New Place");
  EXPECT_EQ(form.LoadPlace1()->text(), "Load Place");
  EXPECT_FALSE(form.LoadPlace1()->isEnabled());
  // After a place find, Load takes the place of the list's entry from the record.
  s.FindKind = 3;
  s.FindEntries.Add(1, ecBirth, "1900", "Londen", "HALE");
  s.FindListCount = 1;
  // A new dialog is built because the first one was opened before there was a find result. The two
  // do not share their fields, so Edit1 of the first is filled by hand afterwards.
  MassChangeDialog found(s, MassChangeMode::Place, help, nullptr, &prompts);
  ASSERT_TRUE(found.LoadPlace1()->isEnabled());
  found.LoadPlace1()->click();
  EXPECT_EQ(found.Edit1()->text(), "Londen");
  form.Edit1()->setText("Londen");
  form.Edit2()->setText("London");
  // The plan list is filled even when the answer is No, so it can still be read afterwards, while
  // DataChanged stays false.
  prompts.answers = {platform::Answer::No};
  EXPECT_FALSE(form.OKBtnClick());
  ASSERT_EQ(form.PlanList()->count(), 1);
  EXPECT_EQ(form.PlanList()->item(0)->text(), "Place of Birth of HALE Jim: 'Londen' -> 'London'");
  EXPECT_EQ(prompts.LastText(), "Change 1 field of 1 person and 0 marriages?");
  EXPECT_FALSE(s.DataChanged);

  prompts.answers = {platform::Answer::Yes};
  EXPECT_TRUE(form.OKBtnClick());
  EXPECT_TRUE(s.DataChanged);
  EXPECT_EQ(prompts.messages.back().Caption, "Mass Change");
  // rfind from position 0 compares only the beginning, so the text after the count is left open.
  EXPECT_EQ(prompts.LastText().rfind("Mass Change Complete\r\n1 change\r\n", 0), 0u);
  EXPECT_TRUE(s.history.CanUndo());

  MassChangeDialog names(s, MassChangeMode::FamilyName, help, nullptr, &prompts);
  EXPECT_FALSE(names.LoadPlace1()->isVisibleTo(&names));
  EXPECT_EQ(names.Edit2()->maxLength(), 50);
  // Any character goes: the record gets the stand-in, the extras the true text.
  names.Edit1()->setText("HALE");
  names.Edit2()->setText(QString::fromUtf8("Hałas"));
  prompts.answers = {platform::Answer::Yes};
  EXPECT_TRUE(names.OKBtnClick());
  // Loading reads the store and the extras together, which is what brings back the ł that the
  // stored record replaces.
  LoadPerson(s.store, s.extras, s.person, 1);
  EXPECT_EQ(s.person.Field(pfLastName), "Hałas");
}

}  // namespace
}  // namespace norv::gui
