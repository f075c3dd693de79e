// The Search menu driven as a user drives it: shortcuts, the dialogs it opens, their
// buttons and lists, and where the main window moves afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "mainwindow/family_fixture.h"
#include "tmain.h"
#include "tmark.h"
#include "window_fixture.h"

namespace norv::gui {
namespace {

// Runs act on the next modal window that opens, from inside its own message loop.
void WhenModal(std::function<void(QWidget*)> act) {
  // The dialog does not exist yet when this is called, so a timer looks for it. It has no parent
  // and must delete itself.
  auto* timer = new QTimer;
  timer->setInterval(10);
  // The timer pointer and act are captured by value, because the function has returned long before
  // the first tick.
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    QWidget* modal = QApplication::activeModalWidget();
    // Not open yet, or not yet on screen: leave the timer running and look again 10 ms later.
    if (!modal || !modal->isVisible()) return;
    // Stopped before act runs, since act may enter an event loop of its own and a further tick
    // would call it a second time.
    timer->stop();
    // Deleted later and not at once, because this code is running inside the timer's own signal.
    timer->deleteLater();
    // The act must close the dialog; until then the call that opened it does not return to the
    // test.
    act(modal);
  });
  timer->start();
}

// Copies the texts from top to bottom, so they can still be checked after the dialog and its items
// are gone.
QStringList Lines(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Adds a known family to the main window fixture. Tests compare the session with the numbers
// stored here, so MakeFamily has to run before they are used.
class SearchTest : public MainWindowTest {
 protected:
  // Tom and Ann Hale with their children Jim and Sue, and Ned Hale on his own.
  void MakeFamily() {
    test::FamilyBuilder b(session);
    tom = b.Person('M', "Hale", "Tom", "1920");
    ann = b.Person('F', "Ames", "Ann", "1922");
    jim = b.Person('M', "Hale", "Jim", "1950");
    sue = b.Person('F', "Hale", "Sue", "1952");
    ned = b.Person('M', "Hale", "Ned", "1890");
    rel = b.Couple(tom, ann, {jim, sue});
    window->model().DisplayFirst(tom, rel);
    window->activateWindow();
    // Lets the activation take effect before a shortcut is sent to the window.
    QApplication::processEvents();
  }
  // Goes to the main window only; the callbacks send keys to their dialog directly.
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(window.get(), static_cast<Qt::Key>(key), mods);
  }

  // Zero means none, which is also what tests pass to DisplayFirst for a person shown without a
  // relationship.
  PersonNo tom = 0, ann = 0, jim = 0, sue = 0, ned = 0;
  RelNo rel = 0;
};

TEST_F(SearchTest, MenuItemsAndSpeedButtonsCarryTheirCaptionsShortcutsAndHints) {
  const struct {
    const char* item;
    const char* caption;
    QKeySequence key;
  } items[] = {
      {"QuickFind1", "&Easy Find", QKeySequence(Qt::CTRL | Qt::Key_E)},
      {"Find1", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {"FindNext1", "Find &Next", QKeySequence(Qt::Key_F3)},
      {"FindPrevious1", "Find &Previous", QKeySequence(Qt::CTRL | Qt::Key_F3)},
      {"FindList1", "Find &List", QKeySequence(Qt::CTRL | Qt::Key_L)},
      {"Mark1", "Mark", QKeySequence(Qt::CTRL | Qt::Key_M)},
      {"GotoMarkList1", "Go to Mark", QKeySequence(Qt::CTRL | Qt::Key_G)},
      {"SwapPersonandSpouse1", "Swap Person and Spouse", QKeySequence()},
  };
  for (const auto& i : items) {
    QAction* a = window->Item(i.item);
    // Ends the test on a wrong name before the pointer is used; the name is printed with the
    // failure.
    ASSERT_NE(a, nullptr) << i.item;
    EXPECT_EQ(a->text(), i.caption);
    EXPECT_EQ(a->shortcut(), i.key) << i.item;
    EXPECT_TRUE(window->HasCommand(a)) << i.item;
    EXPECT_TRUE(a->isEnabled()) << i.item;
  }
  // Per row: lookup name, button text, tool tip.
  const char* buttons[][3] = {
      {"EasyFindSpeedButton1", "Easy Find", "Easy Find of People"},
      {"SpeedButtonFind", "Find ...", "Find People, Marriages, Places and Sources"},
      {"FindNextBtn", ">", "Next Person from FindList"},
      {"FindPreviousBtn", "<", "Previous Person from FindList"},
      {"SpeedButtonFindList", "Find List", "Display FindList"},
      {"MarkBtn", "Mark", "Add Bookmark"},
      {"SpeedButtonGoToBookmarkBtn", ">>Mark", "Go to Bookmark"},
      {"SpeedButtonSwap", "<--->", "Swap Person and Spouse"},
  };
  for (const auto& b : buttons) {
    QToolButton* button = window->SpeedButton(b[0]);
    ASSERT_NE(button, nullptr) << b[0];
    EXPECT_EQ(button->text(), b[1]);
    EXPECT_EQ(button->toolTip(), b[2]);
    EXPECT_TRUE(window->HasCommand(button)) << b[0];
  }
}

TEST_F(SearchTest, CtrlMMarksAndCtrlGGoesBackToAMark) {
  MakeFamily();
  // The first mark, Tom, comes from the shortcut; the second, Ned, comes from the button below.
  Key(Qt::Key_M, Qt::ControlModifier);
  window->model().DisplayFirst(ned, 0);
  window->SpeedButton("MarkBtn")->click();
  EXPECT_EQ(session.header.BookmarkCount, 2);
  // Moves away from both marked persons, so the jump to Tom can be seen.
  window->model().DisplayFirst(jim, 0);

  QStringList shown;
  WhenModal([&](QWidget* w) {
    auto* marks = qobject_cast<TMark*>(w);
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->windowTitle(), "Book Mark List");
    shown = Lines(marks->MarkList());
    marks->MarkList()->setCurrentRow(1);  // the older mark: Tom
    QTest::keyClick(marks->MarkList(), Qt::Key_Return);
  });
  Key(Qt::Key_G, Qt::ControlModifier);
  // Must hold before shown[0] is read, and it also fails if the dialog never opened.
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shown[0].startsWith("HALE Ned")) << shown[0].toStdString();
  EXPECT_EQ(session.CurrentPerson, tom);
  // Going to the mark restores Tom's marriage too, not just his person number.
  EXPECT_EQ(session.CurrentRelationship, rel);
  // Tom is now the newest mark.
  EXPECT_EQ(session.header.Bookmarks[1], tom);
  EXPECT_TRUE(window->ListBox('3')->item(0)->text().startsWith("HALE Tom"));
}

TEST_F(SearchTest, BookmarkListEscapeAndDeleteChooseNothing) {
  MakeFamily();
  // Sue is marked last and therefore heads the list, so deleting row 0 below removes her and keeps
  // Ned.
  for (PersonNo p : {ned, sue}) {
    window->model().DisplayFirst(p, 0);
    window->Item("Mark1")->trigger();
  }
  window->model().DisplayFirst(jim, 0);
  // Stays at -1 if the callback does not run, which the check for 1 would catch.
  int left = -1;
  WhenModal([&](QWidget* w) {
    auto* marks = qobject_cast<TMark*>(w);
    ASSERT_NE(marks, nullptr);
    marks->MarkList()->setCurrentRow(0);
    marks->Delete1()->click();
    left = marks->MarkList()->count();
    QTest::keyClick(marks, Qt::Key_Escape);
  });
  window->SpeedButton("SpeedButtonGoToBookmarkBtn")->click();
  EXPECT_EQ(left, 1);
  // Delete has changed the stored marks, although Escape then closed the dialog without a choice.
  EXPECT_EQ(session.header.BookmarkCount, 1);
  EXPECT_EQ(session.header.Bookmarks[0], ned);
  EXPECT_EQ(session.CurrentPerson, jim);
  // The close box is Cancel too.
  WhenModal([&](QWidget* w) {
    auto* marks = qobject_cast<TMark*>(w);
    // Puts the remaining mark, Ned, up for choice, so closing must really decline it for Jim to
    // stay current.
    marks->MarkList()->setCurrentRow(0);
    marks->close();
  });
  window->Item("GotoMarkList1")->trigger();
  EXPECT_EQ(session.CurrentPerson, jim);
}

}  // namespace
}  // namespace norv::gui
