// Faults a new user met on the desktop, each driven as that user met it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>
#include <QScrollBar>
#include <QToolButton>
#include <QWindow>

#include "gui/gui_actions.h"
#include "mainwindow/family_fixture.h"
#include "platform/help.h"
#include "gui/platform/help_window.h"
#include "storage/file_lock.h"
#include "storage/genfile.h"
#include "storage/settings.h"
#include "support/test_support.h"
#include "gui/mainwindow/main_window.h"
#include "gui/editor/person_editor_dialog.h"
#include "gui/window_fixture.h"

namespace norv::gui {
namespace {

namespace fs = std::filesystem;

// Adds a small family to the window fixture. The tests compare the two person numbers kept here
// with the session's current person and the stored records.
class DesktopTest : public MainWindowTest {
 protected:
  // Jim and his sister Sue, children of Tom and Ann.
  void MakeFamily() {
    // The builder fills the session the window works on, behind the window's back, so the lists
    // show nothing of it until DisplayFirst runs.
    test::FamilyBuilder b(session);
    const PersonNo dad = b.Person('M', "Hale", "Tom"), mum = b.Person('F', "Ames", "Ann");
    jim = b.Person('M', "Hale", "Jim", "1950 3 1");
    sue = b.Person('F', "Hale", "Sue", "1952");
    // The order of the children fixes the rows of list '3': Jim is row 0 and Sue row 1.
    b.Couple(dad, mum, {jim, sue});
    window->model().DisplayFirst(jim, 0);
  }
  // Both casts are unchecked: view must be the person editor, and f a field that is edited in a
  // QLineEdit.
  QLineEdit* Edit(QWidget* view, EditorField f) {
    return static_cast<QLineEdit*>(static_cast<PersonEditorDialog*>(view)->Field(f));
  }

  // Both stay 0 until MakeFamily has run.
  PersonNo jim = 0, sue = 0;
};

TEST_F(DesktopTest, ClickAfterADoubleClickThatOpenedTheEditorMovesTheCurrentPerson) {
  MakeFamily();
  QListWidget* list = window->ListBox('3');
  ASSERT_EQ(Lines(list).size(), 2);
  bool opened = false;
  // Armed before the double click, because the editor runs its own message loop inside that call,
  // and the poll fires in that loop. Pressing Cancel ends the loop and lets DoubleClickLine
  // return.
  WhenModal([&](QWidget* w) {
    opened = true;
    Press(w, "CancelBtn");
  });
  // The editor opens inside the double click and takes its last release.
  DoubleClickLine(list, 0, false);
  ASSERT_TRUE(opened);
  // This is a plain press and release. A list that still waited for the release the editor took
  // would not treat it as a new click, and Jim would stay current.
  ClickLine(list, 1);
  EXPECT_EQ(session.CurrentPerson, sue);
  EXPECT_EQ(SelectedRows(list), QList<int>{1});
}

TEST_F(DesktopTest, TypedNumericDatesUnderTheCLocale) {
  test::ScopedEnv locale{"LC_ALL", "C"};
  // Read again here, after LC_ALL is set, so that the session's date order comes from the C
  // locale.
  ReadInternationalValues(SettingsFile(dir / "NorvFT.INI"), session.options, session.dates);
  MakeFamily();
  QString month_first, asked, caption, kept;
  bool focusBack = false;
  WhenModal([&](QWidget* view) {
    QLineEdit* dob = Edit(view, EditorField::DOB);
    Clear(dob);
    // Type ends with a focus-out event, and leaving the edit is what rewrites the text. With the
    // month first, 3/4/1901 becomes 4 Mar 1901.
    Type(dob, "3/4/1901");
    month_first = dob->text();
    Clear(dob);
    // Armed directly before the typing. This poll takes whatever modal window is active, so an
    // event loop run between the two could hand it the editor instead of the question.
    WhenModal([&](QWidget* box) {
      asked = static_cast<QMessageBox*>(box)->text();
      caption = box->windowTitle();
      Answer(box, QMessageBox::No);
    });
    Type(dob, "3.4.1901");
    // Lets events posted while the edit was left run before the text and the focus are read.
    QApplication::processEvents();
    kept = dob->text();
    focusBack = view->focusWidget() == dob;
    Press(view, "CancelBtn");
  });
  // The click returns only once the editor has closed, so the values captured above are set when
  // the checks below read them.
  window->SpeedButton("SpeedButtonView")->click();
  EXPECT_EQ(month_first, "4 Mar 1901");
  EXPECT_EQ(caption, "Warning");
  EXPECT_TRUE(asked.contains("\"3.4.1901\"") && asked.contains("\"3\"")) << asked.toStdString();
  EXPECT_EQ(kept, "3.4.1901");
  EXPECT_TRUE(focusBack);
  // Reads Jim's record afresh from the store: Cancel must have left the stored date as it was,
  // although one typed date had been accepted in the edit.
  LoadPerson(session.store, session.extras, session.person, jim);
  EXPECT_EQ(session.person.Field(pfDateOfBirth), "1950 3 1");
}

// Remembers whether a window was last told it is blocked by a modal one.
class BlockedWatch : public QObject {
 public:
  bool blocked = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::WindowBlocked) blocked = true;
    if (e->type() == QEvent::WindowUnblocked) blocked = false;
    // False passes the event on, so the watched window still handles it itself.
    return false;
  }
};

TEST_F(DesktopTest, HelpFromAModalDialogComesUpInFrontAndTakesInput) {
  MakeFamily();
  // Open already from the main window: the editor's showing blocks it at first.
  window->Item("Contents1")->trigger();
  // This one pointer serves the whole test, as the editor's Help button and the later menu command
  // must reuse the same window rather than make another.
  HelpWindow* help = window->help().window();
  ASSERT_NE(help, nullptr);
  BlockedWatch watch;
  help->installEventFilter(&watch);
  bool blockedInEditor = false, unblockedByHelp = false, inFront = false;
  WhenModal([&](QWidget* view) {
    QApplication::processEvents();
    // Shows that the editor really blocked the help window. Without this, the unblocked state
    // checked later could be one that never changed.
    blockedInEditor = watch.blocked;
    Press(view, "HelpBtn");
    QApplication::processEvents();
    unblockedByHelp = !watch.blocked && help->isVisible();
    // A window stays in front of its transient parent, so the help must now belong to the editor's
    // window and no longer to the main one.
    inFront = help->windowHandle()->transientParent() == view->windowHandle();
    Press(view, "CancelBtn");
  });
  window->SpeedButton("SpeedButtonView")->click();
  EXPECT_TRUE(blockedInEditor);
  EXPECT_TRUE(unblockedByHelp);
  EXPECT_TRUE(inFront);
  // 6 is the help context of the person editor.
  EXPECT_EQ(help->CurrentPage(), QString::fromStdString(platform::HelpPageFor(6)));
  // Asked from the main window again, it is a window of its own.
  window->Item("Contents1")->trigger();
  EXPECT_EQ(help->windowHandle()->transientParent(), nullptr);
}

TEST_F(DesktopTest, FamilyNamesInUpperCaseTakeEveryAccentedLetter) {
  test::FamilyBuilder b(session);
  const PersonNo p = b.Person('M', "M\xFCller", "Fran\xE7ois");  // Windows-1252, as stored
  // The literal is split before the d because a hex escape takes in every hex digit that follows
  // it. Byte 9A is Š in Windows-1252 but a control code in Latin-1, so this name tells the two
  // encodings apart.
  b.Person('F', "\x9A" "iler\xF8" "d", "\xC9lise");
  window->model().DisplayFirst(p, 0);
  EXPECT_TRUE(Lines(window->ListBox('3')).value(0).startsWith(QString::fromUtf8("MÜLLER François")))
      << Lines(window->ListBox('3')).value(0).toStdString();
  // The builder numbers persons in the order they are made, so p + 1 is the second one.
  window->model().DisplayFirst(p + 1, 0);
  EXPECT_TRUE(Lines(window->ListBox('3')).value(0).startsWith(QString::fromUtf8("ŠILERØD Élise")));
}

TEST_F(DesktopTest, SmallWindowKeepsEveryControlReachable) {
  MakeFamily();
  // A line wider than any list: the Individuals list scrolls sideways.
  const PersonNo wide = test::FamilyBuilder(session).Person('M', "Hale", std::string(60, 'W'));
  window->model().DisplayFirst(wide, 0);
  // Leaves any maximized state first, in which the size asked for next might not apply.
  window->setWindowState(Qt::WindowNoState);
  window->resize(200, 150);
  QApplication::processEvents();
  QWidget* client = window->centralWidget();
  for (const auto& [name, button] : window->SpeedButtons())
    EXPECT_LE(button->geometry().right(), client->width()) << name.toStdString();
  for (char k : {'3', '4'}) {
    FamilyList* list = window->ListBox(k);
    // Room for two whole lines, plus 4 pixels that belong to no line.
    EXPECT_GE(list->height(), 2 * FamilyList::ItemHeight + 4) << k;
    EXPECT_LE(list->geometry().bottom(), client->height()) << k;
  }
  QListWidget* list3 = window->ListBox('3');
  EXPECT_NE(list3->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  // A maximum above 0 means there is hidden text to scroll to; the policy check before it makes
  // sure the bar can appear.
  EXPECT_GT(list3->horizontalScrollBar()->maximum(), 0);
}

TEST_F(DesktopTest, FileDialogsStartInTheOpenFilesFolderWithWholeColumns) {
  fs::create_directories(dir / "families");
  session.CurrentFileName = (dir / "families" / "HALE.GEN").string();
  // Import only takes the folder from this name, so an empty file is enough.
  test::WriteFile(session.CurrentFileName, "");
  QString folder;
  bool columnsWhole = true;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    // A fatal failure leaves only this lambda. WhenShown then closes the dialog, so that the
    // trigger below can return.
    ASSERT_NE(dialog, nullptr);
    folder = dialog->directory().absolutePath();
    // The columns are checked only where the dialog has a tree view; without one, columnsWhole
    // keeps its true.
    if (auto* view = dialog->findChild<QTreeView*>()) {
      QApplication::processEvents();
      QHeaderView* header = view->header();
      // Starts at 1, so the first column is left out of the check.
      for (int i = 1; i < header->count(); ++i)
        if (!header->isSectionHidden(i) && header->sectionSize(i) < header->sectionSizeHint(i))
          columnsWhole = false;
    }
    dialog->reject();
  });
  // Import starts with no file name of its own.
  window->Item("Import1")->trigger();
  EXPECT_EQ(folder, QString::fromStdString((dir / "families").string()));
  EXPECT_TRUE(columnsWhole);
}

TEST_F(DesktopTest, SecondWindowAsksBeforeOpeningAHeldFile) {
  Session other;
  test::FamilyBuilder(other).Person('M', "Hale", "Tom");
  other.CurrentFileName = (dir / "HELD.GEN").string();
  platform::SilentPrompts silent;
  ASSERT_TRUE(SaveGenFile(other, silent));
  // Stands for the other window. It lives to the end of the test, so both attempts to open the
  // file meet a held lock.
  GenFileLock firstWindow;
  ASSERT_EQ(firstWindow.Take(other.CurrentFileName), GenFileLock::Result::Taken);
  QString caption, asked;
  WhenModal([&](QWidget* box) {
    caption = box->windowTitle();
    asked = static_cast<QMessageBox*>(box)->text();
    Answer(box, QMessageBox::No);
  });
  // Answering No must leave the session empty and the title without a file name.
  window->model().OpenFile(other.CurrentFileName);
  EXPECT_EQ(caption, "Warning");
  EXPECT_TRUE(asked.contains("in use") && asked.endsWith("Open it anyway?")) << asked.toStdString();
  EXPECT_EQ(session.store.PersonCount, 0);
  EXPECT_EQ(window->windowTitle(), "Norv");
  // The second attempt must ask again, since the first answer is not remembered; Yes then loads
  // the one person despite the lock.
  WhenModal([&](QWidget* box) { Answer(box, QMessageBox::Yes); });
  window->model().OpenFile(other.CurrentFileName);
  EXPECT_EQ(session.store.PersonCount, 1);
  EXPECT_EQ(window->windowTitle(), QString::fromStdString("Norv - " + other.CurrentFileName));
}

}  // namespace
}  // namespace norv::gui
