// The Search menu driven as a user drives it: shortcuts, the dialogs it opens, their
// buttons and lists, and where the main window moves afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include "editor/person_editor.h"
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "gui/gui_actions.h"
#include "mainwindow/family_fixture.h"
#include "gui/mainwindow/main_window.h"
#include "gui/search/easy_find_dialog.h"
#include "gui/search/find_dialog.h"
#include "gui/search/find_list_dialog.h"
#include "gui/mainwindow/bookmark_dialog.h"
#include "gui/editor/person_editor_dialog.h"
#include "gui/window_fixture.h"

namespace norv::gui {
namespace {

// Builds a small family in the session, works the main window through its menu items, shortcuts
// and speed buttons, and then checks the session and the list boxes. A callback for a dialog is
// registered before the key or click that opens it, because that call returns only after the
// dialog has closed. Where one dialog opens another, the callback for the inner one is registered
// inside the callback of the outer one. Locals captured by reference carry what was seen in a
// dialog back to the test. The fixture's window and session are shared by these steps, and
// MakeFamily comes first wherever a test uses the named persons.
class SearchTest : public MainWindowTest {
 protected:
  // Tom and Ann Hale with their children Jim and Sue, and Ned Hale on his own.
  void MakeFamily() {
    // The builder writes straight into the session, and the numbers it returns are kept in the
    // fields so that tests can compare them with CurrentPerson.
    test::FamilyBuilder b(session);
    tom = b.Person('M', "Hale", "Tom", "1920");
    ann = b.Person('F', "Ames", "Ann", "1922");
    jim = b.Person('M', "Hale", "Jim", "1950");
    sue = b.Person('F', "Hale", "Sue", "1952");
    ned = b.Person('M', "Hale", "Ned", "1890");
    rel = b.Couple(tom, ann, {jim, sue});
    // Tests that call this start at Tom in his marriage, so a cancelled dialog must leave
    // CurrentPerson equal to tom.
    window->model().DisplayFirst(tom, rel);
    window->activateWindow();
    // Activation arrives as an event, so pending events are handled before the first key is sent.
    QApplication::processEvents();
  }
  // Only for keys meant for the main window. Keys for a dialog are sent to that dialog or its list
  // with QTest::keyClick.
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Shortcuts go to the active window; a dialog that just closed may still hold that,
    // and the window system's word on it may come late.
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), static_cast<Qt::Key>(key), mods);
  }

  // Zero stands for no person; MakeFamily replaces these values.
  PersonNo tom = 0, ann = 0, jim = 0, sue = 0, ned = 0;
  RelNo rel = 0;
};

TEST_F(SearchTest, MenuItemsAndSpeedButtonsCarryTheirCaptionsShortcutsAndHints) {
  // An empty QKeySequence in the last row requires that the item has no shortcut at all.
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
    // Stops the test here for an unknown name, since the checks below dereference the pointer.
    ASSERT_NE(a, nullptr) << i.item;
    EXPECT_EQ(a->text(), i.caption);
    EXPECT_EQ(a->shortcut(), i.key) << i.item;
    EXPECT_TRUE(window->HasCommand(a)) << i.item;
    EXPECT_TRUE(a->isEnabled()) << i.item;
  }
  // The columns are the name used for the lookup, the text on the button and its tool tip.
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

// Tom is marked by shortcut and Ned by button, so both ways must add to the same bookmark list.
TEST_F(SearchTest, CtrlMMarksAndCtrlGGoesBackToAMark) {
  MakeFamily();
  Key(Qt::Key_M, Qt::ControlModifier);
  window->model().DisplayFirst(ned, 0);
  window->SpeedButton("MarkBtn")->click();
  EXPECT_EQ(session.header.BookmarkCount, 2);
  // Jim is shown before the list opens, so arriving at Tom can only come from the choice made in
  // it.
  window->model().DisplayFirst(jim, 0);

  // Filled inside the dialog and read after it has closed, when its list can no longer be asked.
  QStringList shown;
  WhenModal([&](QWidget* w) {
    auto* marks = qobject_cast<BookmarkDialog*>(w);
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->windowTitle(), "Book Mark List");
    shown = Lines(marks->MarkList());
    marks->MarkList()->setCurrentRow(1);  // the older mark: Tom
    QTest::keyClick(marks->MarkList(), Qt::Key_Return);
  });
  Key(Qt::Key_G, Qt::ControlModifier);
  // Guards the index below; the list shows the newest mark first, so Ned stands above Tom.
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shown[0].startsWith("HALE Ned")) << shown[0].toStdString();
  EXPECT_EQ(session.CurrentPerson, tom);
  // The marriage comes back as well, although Ned and Jim were displayed with relationship 0 in
  // between.
  EXPECT_EQ(session.CurrentRelationship, rel);
  // Tom is now the newest mark.
  EXPECT_EQ(session.header.Bookmarks[1], tom);
  EXPECT_TRUE(window->ListBox('3')->item(0)->text().startsWith("HALE Tom"));
}

// Ned is marked first and Sue second, so row 0 of the list is Sue. Deleting that row must leave
// only Ned.
TEST_F(SearchTest, BookmarkListEscapeAndDeleteChooseNothing) {
  MakeFamily();
  for (PersonNo p : {ned, sue}) {
    window->model().DisplayFirst(p, 0);
    window->Item("Mark1")->trigger();
  }
  window->model().DisplayFirst(jim, 0);
  // Starts at a count no list can have, so the check below fails if the callback never ran.
  int left = -1;
  WhenModal([&](QWidget* w) {
    auto* marks = qobject_cast<BookmarkDialog*>(w);
    ASSERT_NE(marks, nullptr);
    marks->MarkList()->setCurrentRow(0);
    // The deletion holds even though the dialog is then left with Escape: the header's count drops
    // from 2 to 1. Escape gives up only the jump to a mark.
    marks->Delete1()->click();
    left = marks->MarkList()->count();
    QTest::keyClick(marks, Qt::Key_Escape);
  });
  window->SpeedButton("SpeedButtonGoToBookmarkBtn")->click();
  EXPECT_EQ(left, 1);
  EXPECT_EQ(session.header.BookmarkCount, 1);
  EXPECT_EQ(session.header.Bookmarks[0], ned);
  EXPECT_EQ(session.CurrentPerson, jim);
  // The close box is Cancel too.
  WhenModal([&](QWidget* w) {
    auto* marks = qobject_cast<BookmarkDialog*>(w);
    // A row is made current first, so closing has a possible choice to ignore.
    marks->MarkList()->setCurrentRow(0);
    marks->close();
  });
  window->Item("GotoMarkList1")->trigger();
  EXPECT_EQ(session.CurrentPerson, jim);
}

// Covers the whole path of a find: Ctrl+F opens the find dialog, Return there opens the find list,
// and Return in the list closes both and moves the main window.
TEST_F(SearchTest, CtrlFTypeEnterAndTheMainWindowMoves) {
  MakeFamily();
  // Expectations inside a callback count for nothing if it never runs, so the flag proves that the
  // list did open.
  bool listed = false;
  WhenShown<FindDialog>([&](FindDialog* find) {
    EXPECT_EQ(find->windowTitle(), "Find");
    EXPECT_TRUE(find->KindButton(FindKind::Place)->isEnabled());
    QLineEdit* first = find->ValueBox(0, 0);
    // The first name box has the focus from the start, so a user can type at once.
    EXPECT_EQ(find->focusWidget(), first);
    // Lower case "ji" has to find Jim, and in this family only him, hence the "1 record" in the
    // list's title.
    QTest::keyClicks(first, "ji");
    // Registered before Return is pressed below, because that key click does not come back until
    // the list has closed.
    WhenShown<FindListDialog>([&](FindListDialog* list) {
      listed = true;
      EXPECT_EQ(list->windowTitle(), "FindList - People - 1 record");
      ASSERT_EQ(list->ListBox1()->count(), 1);
      EXPECT_TRUE(list->ListBox1()->item(0)->text().startsWith("HALE Jim"));
      list->ListBox1()->setCurrentRow(0);
      QTest::keyClick(list->ListBox1(), Qt::Key_Return);
    });
    QTest::keyClick(first, Qt::Key_Return);
  });
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(listed);
  EXPECT_EQ(session.CurrentPerson, jim);
  EXPECT_TRUE(window->ListBox('3')->item(0)->text().startsWith("HALE Jim"));
  // F3 and Ctrl+F3 step through the list; there is only the one entry.
  Key(Qt::Key_F3);
  Key(Qt::Key_F3, Qt::ControlModifier);
  EXPECT_EQ(session.CurrentPerson, jim);
}

TEST_F(SearchTest, AfterAFindTheFirstLineIsCurrentForEnterAndOk) {
  // The list opens with its first line selected: Enter and OK take it at once; Down
  // moves to the second line and Up stays on the first.
  MakeFamily();
  // Here first is the text typed as first name, key an optional key pressed in the list before
  // accepting, and press the way of accepting. The expected entry is line, counted from 1.
  struct Case { const char* first; int key; const char* press; int line; };
  // With {"", Down, "Enter", 2} the selection goes from row 0 to row 1, and entry 2 must become
  // the current person. With "ji" there is a single line, so Up leaves entry 1.
  const Case cases[] = {{"", 0, "Enter", 1},         {"ji", 0, "Enter", 1}, {"", 0, "OK", 1},
                        {"", Qt::Key_Down, "Enter", 2}, {"ji", Qt::Key_Up, "Enter", 1}};
  for (const Case& c : cases) {
    PersonNo firstLine = 0;
    WhenShown<FindDialog>([&](FindDialog* find) {
      // Empties the boxes so that a case searches for its own text only, whatever the case before
      // it typed.
      find->findChild<QPushButton*>("ClearValues")->click();
      QTest::keyClicks(find->ValueBox(0, 0), c.first);
      WhenShown<FindListDialog>([&](FindListDialog* list) {
        ASSERT_GT(list->ListBox1()->count(), 0);
        EXPECT_EQ(SelectedRows(list->ListBox1()), QList<int>{0});
        firstLine = session.FindEntries.At(static_cast<std::uint32_t>(c.line)).Number;
        if (c.key) QTest::keyClick(list->ListBox1(), static_cast<Qt::Key>(c.key));
        // Made a std::string so that the text is compared and not the pointers.
        if (std::string(c.press) == "OK")
          list->Button("OKBtn")->click();
        else
          QTest::keyClick(list->ListBox1(), Qt::Key_Return);
        // If the choice did not close the list, Escape does. The case then fails in the checks
        // below instead of waiting in the dialog for ever.
        if (list->isVisible()) QTest::keyClick(list, Qt::Key_Escape);
      });
      QTest::keyClick(find->ValueBox(0, 0), Qt::Key_Return);
    });
    Key(Qt::Key_F, Qt::ControlModifier);
    // Still 0 if the list never opened, which the comparison below should not be left to reveal.
    EXPECT_NE(firstLine, 0);
    EXPECT_EQ(session.CurrentPerson, firstLine) << c.first << " " << c.key << " " << c.press;
    // Back to Tom, so that the next case must move the window by its own choice.
    window->model().DisplayFirst(tom, rel);
  }
}

TEST_F(SearchTest, EscapeAndTheCloseBoxCancelFindAndEasyFind) {
  MakeFamily();
  WhenShown<FindDialog>([&](FindDialog* find) {
    // Text that would find Jim is typed before cancelling, so a search run by mistake could show
    // up as a move away from Tom.
    QTest::keyClicks(find->ValueBox(0, 0), "ji");
    QTest::keyClick(find, Qt::Key_Escape);
  });
  window->Item("Find1")->trigger();
  EXPECT_EQ(session.CurrentPerson, tom);
  WhenShown<EasyFindDialog>([&](EasyFindDialog* easy) {
    EXPECT_EQ(easy->windowTitle(), "Easy Find");
    QTest::keyClicks(easy->findChild<QLineEdit*>("FirstName"), "ji");
    // The close box must cancel just as Escape does in the find dialog above.
    easy->close();
  });
  Key(Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(session.CurrentPerson, tom);
  // Easy find with a single match moves at once, without the find list.
  WhenShown<EasyFindDialog>([&](EasyFindDialog* easy) {
    auto* first = easy->findChild<QLineEdit*>("FirstName");
    EXPECT_EQ(first->text(), "JI");  // kept, in capitals
    QTest::keyClick(first, Qt::Key_Return);
  });
  // Opened by the button this time; the text kept from the cancelled dialog is enough to find Jim.
  window->SpeedButton("EasyFindSpeedButton1")->click();
  EXPECT_EQ(session.CurrentPerson, jim);
}

TEST_F(SearchTest, AfterTheFindListTheMainWindowIsActiveForItsShortcuts) {
  // Cancelled or chosen, the find list closes inside the find dialog; afterwards the main
  // window must be the active one, or Ctrl+M and F3 typed next would go nowhere.
  MakeFamily();
  for (bool choose : {false, true}) {
    WhenShown<FindDialog>([&](FindDialog* find) {
      WhenShown<FindListDialog>([&](FindListDialog* list) {
        if (choose) {
          // No value was typed, so the list holds several persons and row 1 exists.
          list->ListBox1()->setCurrentRow(1);
          QTest::keyClick(list->ListBox1(), Qt::Key_Return);
        } else {
          QTest::keyClick(list, Qt::Key_Escape);
        }
      });
      // Sent to the dialog itself and not to a value box; Return must start the find from there
      // too.
      QTest::keyClick(find, Qt::Key_Return);
    });
    // Sent directly because Key() would activate the main window by itself. The second pass has to
    // work with the activation that the first one left.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    // Lets outstanding activation events arrive before the active window is read.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), window.get()) << "choose " << choose;
  }
}

// The same dialogs serve here to pick a relative. The first half cancels and expects no link, the
// second accepts and expects one.
TEST_F(SearchTest, ConnectChoosesThePersonThroughTheFindDialog) {
  MakeFamily();
  window->model().DisplayFirst(ned, 0);
  ASSERT_TRUE(window->Item("ConnectChild")->isEnabled());
  // The find list's Edit Person opens the editor, which sets ViewPerson; then Cancel:
  // nothing is linked.
  bool edited = false;
  WhenShown<FindDialog>([&](FindDialog* find) {
    EXPECT_TRUE(find->KindButton(FindKind::Person)->isChecked());
    // Only a person can be connected, so the other kinds must be disabled in this use of the
    // dialog.
    for (FindKind k : {FindKind::Marriage, FindKind::Place, FindKind::Source})
      EXPECT_FALSE(find->KindButton(k)->isEnabled());
    QTest::keyClicks(find->ValueBox(0, 0), "sue");
    WhenShown<FindListDialog>([&](FindListDialog* list) {
      list->ListBox1()->setCurrentRow(0);
      WhenShown<PersonEditorDialog>([&](PersonEditorDialog* view) {
        edited = true;
        view->reject();
      });
      // Returns once the editor has been rejected by the callback above, so Cancel is clicked on a
      // find list that is in front again.
      list->Button("ViewBtn")->click();
      list->Button("CancelBtn")->click();
    });
    find->findChild<QPushButton*>("OKBtn")->click();
  });
  window->Item("ConnectChild")->trigger();
  EXPECT_TRUE(edited);
  // Ned has no child, and the next check shows that Sue still belongs to her own parents'
  // marriage.
  EXPECT_EQ(FirstChildOf(session.store, FirstSpouseRelOf(session.store, ned)), 0);
  EXPECT_EQ(ParentsRelOf(session.store, sue), rel);
  // Chosen with OK: linked, and the view shows Tom with his new father.
  window->model().DisplayFirst(tom, rel);
  WhenShown<FindDialog>([&](FindDialog* find) {
    // Empties the box so that "ned" is not appended to earlier text.
    find->findChild<QPushButton*>("ClearValues")->click();
    QTest::keyClicks(find->ValueBox(0, 0), "ned");
    WhenShown<FindListDialog>([&](FindListDialog* list) {
      list->ListBox1()->setCurrentRow(0);
      list->Button("OKBtn")->click();
    });
    QTest::keyClick(find->ValueBox(0, 0), Qt::Key_Return);
  });
  window->Item("ConnectFather")->trigger();
  EXPECT_EQ(GetParents(session.store, tom).Father, ned);
  // Choosing Ned as father must not move the window to him; only the father's box changes.
  EXPECT_EQ(session.CurrentPerson, tom);
  // The first 8 characters are exactly "HALE Ned"; whatever follows the name on that line is left
  // out of the comparison.
  EXPECT_EQ(window->ListBox('1')->item(0)->text().left(8), "HALE Ned");
  EXPECT_TRUE(session.DataChanged);
}

TEST_F(SearchTest, FindListPagesWithItsScrollBarAndNeedsASelectedLine) {
  test::FamilyBuilder b(session);
  // The names run from P100 to P139. With three digits throughout, name order equals the order of
  // creation, so the person on entry n has number n.
  for (int i = 0; i < 40; ++i) b.Person('M', "Page", "P" + std::to_string(100 + i));
  window->model().DisplayFirst(1, 0);
  window->activateWindow();
  QStringList first, second, last;
  int afterOk = 0;
  WhenShown<FindDialog>([&](FindDialog* find) {
    find->findChild<QPushButton*>("ClearSelection")->click();
    WhenShown<FindListDialog>([&](FindListDialog* list) {
      EXPECT_EQ(list->windowTitle(), "FindList - People - 40 records");
      first = Lines(list->ListBox1());
      // OK with no line selected is no choice: the list stays open.
      list->ListBox1()->clearSelection();
      // Both the selection and the current row are cleared, so OK has no line it could take.
      list->ListBox1()->setCurrentRow(-1);
      list->Button("OKBtn")->click();
      // Read right after the click: a list that had accepted OK would no longer be visible.
      afterOk = list->isVisible();
      QTest::keyClick(list->ListBox1(), Qt::Key_PageDown);
      second = Lines(list->ListBox1());
      // A Qt scroll bar limits a value to its maximum, so 1000 goes to the end of the 40 entries.
      list->ScrollBar1()->setValue(1000);
      last = Lines(list->ListBox1());
      // Position 1 stands for the first entry, so the first page must come back unchanged.
      list->ScrollBar1()->setValue(1);
      EXPECT_EQ(Lines(list->ListBox1()), first);
      list->ListBox1()->setCurrentRow(2);
      // Selected explicitly, because OK goes by a selected line. Row 2 of the first page is P102,
      // person 3.
      list->ListBox1()->item(2)->setSelected(true);
      list->Button("OKBtn")->click();
    });
    find->findChild<QPushButton*>("OKBtn")->click();
  });
  window->SpeedButton("SpeedButtonFind")->click();
  EXPECT_TRUE(afterOk);
  // A page has 15 lines, here P100 to P114.
  ASSERT_EQ(first.size(), 15);
  EXPECT_TRUE(first[0].startsWith("PAGE P100")) << first[0].toStdString();
  ASSERT_FALSE(second.isEmpty());
  // Page Down moves on by 14 entries, so the last line of the first page, P114, opens the second.
  EXPECT_TRUE(second[0].startsWith("PAGE P114")) << second[0].toStdString();
  ASSERT_FALSE(last.isEmpty());
  EXPECT_TRUE(last.back().startsWith("PAGE P139")) << last.back().toStdString();
  EXPECT_EQ(session.CurrentPerson, 3);
  // Find List shows the list again where it was left.
  WhenShown<FindListDialog>([&](FindListDialog* list) {
    // value(0) gives an empty string for an empty list, so the check fails without an index out of
    // range.
    EXPECT_TRUE(Lines(list->ListBox1()).value(0).startsWith("PAGE P100"));
    EXPECT_EQ(list->ListBox1()->currentRow(), 2);
    QTest::keyClick(list, Qt::Key_Escape);
  });
  Key(Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(session.CurrentPerson, 3);
  // F3 continues from the entry chosen last: from the third, P102, to the fourth, P103, which is
  // person 4.
  Key(Qt::Key_F3);
  EXPECT_EQ(session.CurrentPerson, 4);
}

TEST_F(SearchTest, TheEditorStepsThroughTheFindListAndGoesToAMark) {
  MakeFamily();
  window->model().DisplayFirst(ned, 0);
  // Ned becomes the only mark, so row 0 of the bookmark list opened from the editor is his.
  window->Item("Mark1")->trigger();
  window->model().DisplayFirst(tom, rel);
  QStringList titles;
  WhenShown<FindDialog>([&](FindDialog* find) {
    find->findChild<QPushButton*>("ClearSelection")->click();
    // Column 1 is the family name. Ann was entered as Ames and drops out, leaving four entries.
    QTest::keyClicks(find->ValueBox(1, 0), "hale");
    WhenShown<FindListDialog>([&](FindListDialog* list) {
      // Family name order: Jim, Ned, Sue, Tom.
      list->ListBox1()->setCurrentRow(0);
      WhenShown<PersonEditorDialog>([&](PersonEditorDialog* view) {
        titles << view->windowTitle();
        // Steps the open editor from Jim to the next entry, Ned, without going back to the list.
        static_cast<QPushButton*>(view->Control("FindNextBtn"))->click();
        titles << view->windowTitle();
        // Past the first entry there is one to step back to, so the button must be enabled.
        EXPECT_TRUE(view->Control("FindPreviousBtn")->isEnabled());
        WhenShown<BookmarkDialog>([&](BookmarkDialog* marks) {
          marks->MarkList()->setCurrentRow(0);
          marks->OKBtn()->click();
        });
        static_cast<QPushButton*>(view->Control("GoToMarkBtn"))->click();
        titles << view->windowTitle();
        view->reject();
      });
      list->Button("ViewBtn")->click();
      list->Button("CancelBtn")->click();
    });
    find->findChild<QPushButton*>("OKBtn")->click();
  });
  window->Item("Find1")->trigger();
  const auto title = [](PersonNo p) { return QString("Edit Person  (%1)").arg(p); };
  // The three titles are Jim on opening, Ned after the step, and Ned again from the bookmark.
  EXPECT_EQ(titles, (QStringList{title(jim), title(ned), title(ned)}));
  // The editor moved through other persons, but with the list cancelled the main window stays at
  // Tom.
  EXPECT_EQ(session.CurrentPerson, tom);
}

TEST_F(SearchTest, WhatTheEditorChangedShowsAlsoWhenNothingIsChosen) {
  MakeFamily();
  WhenShown<FindDialog>([&](FindDialog* find) {
    find->findChild<QPushButton*>("ClearSelection")->click();
    QTest::keyClicks(find->ValueBox(0, 0), "tom");
    WhenShown<FindListDialog>([&](FindListDialog* list) {
      list->ListBox1()->setCurrentRow(0);
      WhenShown<PersonEditorDialog>([&](PersonEditorDialog* view) {
        auto* first = static_cast<QLineEdit*>(view->Field(EditorField::FirstName));
        // Selects the old name so that typing replaces it; otherwise the new text would be added
        // to "Tom".
        first->selectAll();
        QTest::keyClicks(first, "Thomas");
        static_cast<QPushButton*>(view->Control("OKBtn"))->click();
      });
      list->Button("ViewBtn")->click();
      // The list is still open at this point, so its line has to be renewed as soon as the editor
      // closes.
      EXPECT_TRUE(list->ListBox1()->item(0)->text().startsWith("HALE Thomas"));
      list->Button("CancelBtn")->click();
    });
    find->findChild<QPushButton*>("OKBtn")->click();
  });
  window->Item("Find1")->trigger();
  EXPECT_EQ(session.CurrentPerson, tom);
  // CurrentPerson is unchanged, so the window must redraw the same person to show the new name.
  EXPECT_TRUE(window->ListBox('3')->item(0)->text().startsWith("HALE Thomas"))
      << window->ListBox('3')->item(0)->text().toStdString();
}

TEST_F(SearchTest, F1AndHelpOpenEachFormsPage) {
  MakeFamily();
  // Gives the bookmark list an entry before the table below opens it.
  window->Item("Mark1")->trigger();
  window->Item("FindNext1")->trigger();
  const struct {
    const char* item;
    const char* page;
  } table[] = {
      {"Find1", "find.html"},
      {"QuickFind1", "easy-find.html"},
      {"GotoMarkList1", "bookmarks.html"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.item);
    QString page;
    // The three forms are of different classes, so the callback takes whichever modal window
    // opens.
    WhenModal([&](QWidget* form) {
      // F1 is a key of the form's window: it has to be the active one.
      QApplication::setActiveWindow(form);
      QTest::keyClick(form, Qt::Key_F1);
      // Read while the form is open. Without a help window page stays empty and the comparison
      // below fails.
      if (HelpWindow* help = window->help().window()) page = help->CurrentPage();
      // Closes the form, without which trigger() below would not return.
      QTest::keyClick(form, Qt::Key_Escape);
    });
    window->Item(row.item)->trigger();
    EXPECT_EQ(page, row.page);
  }
  // The find list, with the Help button.
  WhenShown<FindDialog>([&](FindDialog* find) {
    WhenShown<FindListDialog>([&](FindListDialog* list) {
      list->Button("HelpBtn")->click();
      list->Button("CancelBtn")->click();
    });
    find->findChild<QPushButton*>("OKBtn")->click();
  });
  window->Item("Find1")->trigger();
  // Stops before the pointer is used in case no help window was opened.
  ASSERT_NE(window->help().window(), nullptr);
  EXPECT_EQ(window->help().window()->CurrentPage(), "findlist.html");
}

}  // namespace
}  // namespace norv::gui
