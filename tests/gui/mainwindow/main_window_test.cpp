/*
 * Drives the main window through menu items, speed buttons, list clicks and keys, then checks the
 * session, the list texts and the title. Window and test share one session, so a test can set
 * state directly and see what the window makes of it. Tests that need a family first save one to
 * disk, put its name in the session and let the model read it. A modal dialog blocks the call that
 * opens it, so its answer is armed beforehand and reports back through captured locals. Tests
 * without the fixture cover help pages, the splash window, click timing and the Qt prompts.
 */
#include "gui/mainwindow/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <chrono>
#include <iostream>

#include "mainwindow/family_fixture.h"
#include "platform/prompts.h"
#include "storage/genfile.h"
#include "support/test_support.h"
#include "gui/gui_actions.h"
#include "gui/window_fixture.h"
#include "gui/mainwindow/splash_window.h"

namespace norv::gui {
namespace {

namespace fs = std::filesystem;

// Adds a family file with known person numbers and a way to size the client area exactly.
class TMainTest : public MainWindowTest {
 protected:

  // Grandparents, parents, the person with a sister, a wife and a child.
  std::string WriteFamily() {
    // A session of its own, so that the fixture's session stays empty until the window reads the
    // file.
    Session s;
    test::FamilyBuilder b(s);
    // Numbers are given in the order of creation, from 1: Gramps 1, Granny 2, Tom 3, Ann 4, Jim 5,
    // Sue 6, Eve 7, Bob 8. The tests compare against these plain numbers, so a person inserted
    // here would shift them.
    PersonNo gf = b.Person('M', "Hale", "Gramps"), gm = b.Person('F', "Wood", "Granny");
    PersonNo dad = b.Person('M', "Hale", "Tom"), mum = b.Person('F', "Ames", "Ann");
    PersonNo me = b.Person('M', "Hale", "Jim"), sis = b.Person('F', "Hale", "Sue");
    PersonNo wife = b.Person('F', "Cole", "Eve"), kid = b.Person('M', "Hale", "Bob");
    // Relationships are numbered in order too: the grandparents are 1, the parents 2, Jim and Eve
    // 3.
    b.Couple(gf, gm, {dad});
    b.Couple(dad, mum, {me, sis});
    b.Couple(me, wife, {kid});
    // The current person and relationship are saved with the family, so opening the file shows Jim
    // with his marriage selected.
    s.CurrentPerson = me;
    s.CurrentRelationship = 3;
    s.CurrentFileName = (dir / "HALE.GEN").string();
    platform::SilentPrompts silent;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(SaveGenFile(s, silent));
    return s.CurrentFileName;
  }

  void ResizeClient(int w, int h) {
    QWidget* client = window->centralWidget();
    window->setWindowState(Qt::WindowNoState);
    // Adds what the window has beyond its client area. If the window were 30 pixels taller than
    // the client, asking for 461 would make it 491 high.
    window->resize(w + window->width() - client->width(), h + window->height() - client->height());
    // Lets the new size reach the layout before a test reads any geometry.
    QApplication::processEvents();
  }

};

TEST_F(TMainTest, StartsEmptyWithTheFullMenuAndOnlyWorkingCommandsEnabled) {
  EXPECT_EQ(window->windowTitle(), "Norv");
  for (const char* name : {"New1", "Open1", "Save1", "SaveAs1", "Import1", "ExportAll", "Exit1",
                           "Contents1", "GettingStarted1", "Support1", "WhatsNew1", "SampleFamily1"})
    EXPECT_TRUE(window->Item(name)->isEnabled()) << name;
  // Every item and button is there; those whose command is not part of the program
  // (yet) are disabled rather than pretending to work.
  EXPECT_EQ(window->SpeedButtons().size(), 15u);
  // The check goes one way only: an item without a command must be off, while one with a command
  // may be on or off, depending on the state of the family.
  for (const auto& [name, item] : window->Items()) {
    if (!window->HasCommand(item)) {
      EXPECT_FALSE(item->isEnabled()) << name.toStdString();
    }
  }
  for (const auto& [name, button] : window->SpeedButtons()) {
    if (!window->HasCommand(button)) {
      EXPECT_FALSE(button->isEnabled()) << name.toStdString();
    }
  }
  // Without a current person the editing items are off whether wired or not.
  for (const char* name : {"AddFather", "AddSibling", "DeletePerson", "ConnectChild", "Modify"})
    EXPECT_FALSE(window->Item(name)->isEnabled()) << name;
  EXPECT_FALSE(window->Item("Report14")->isVisible());
  // The lines for recent files stay hidden until a file has been opened.
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(window->Item(QString("MenuFile%1").arg(k))->isVisible());
  EXPECT_EQ(window->Item("AddSibling")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
  EXPECT_EQ(window->Item("FindNext1")->shortcut(), QKeySequence(Qt::Key_F3));
  QToolButton* f = window->SpeedButton("SpeedButtonAddFather1");
  EXPECT_EQ(f->text(), "F");
  EXPECT_EQ(f->toolTip(), "Add Father");
  EXPECT_FALSE(f->isEnabled());
  EXPECT_EQ(window->Label('4')->toolTip(), "Children of Selected Relationship");
}

TEST_F(TMainTest, OpenedFileFillsTheListsAndClicksMoveThroughTheFamily) {
  const std::string file = WriteFamily();
  // OpenRead takes no argument; it reads the file named in the session, so the name must be set
  // first.
  session.CurrentFileName = file;
  window->model().OpenRead();
  EXPECT_EQ(window->windowTitle().toStdString(), "Norv - " + file);
  EXPECT_TRUE(window->Item("MenuFile1")->isVisible());
  EXPECT_EQ(window->Item("MenuFile1")->text().toStdString(), "&1 " + file);

  FamilyList* l1 = window->ListBox('1');
  FamilyList* l3 = window->ListBox('3');
  FamilyList* l4 = window->ListBox('4');
  // The relationship wording comes from the language file.
  const QString married = QString::fromStdString(session.language.LanguageLabel[13]);
  // Each person line is the surname in capitals, the given name, then the dates around a dash,
  // empty here. In the parents' list the relationship stands on a line of its own between the two.
  EXPECT_EQ(Lines(l1), (QStringList{"HALE Tom  - ", "       " + married + " ", "AMES Ann  - "}));
  // Among the siblings, a marriage and its spouse share one line below the person.
  EXPECT_EQ(Lines(l3), (QStringList{"HALE Jim  - ", "       " + married + "  COLE Eve  - ",
                                    "HALE Sue  - "}));
  // Two rows are selected at once: Jim himself and his current marriage.
  EXPECT_EQ(SelectedRows(l3), (QList<int>{0, 1}));
  EXPECT_EQ(Lines(l4), (QStringList{"HALE Bob  - "}));
  // List '2' holds the parents of the spouse, and Eve has none in the file.
  EXPECT_EQ(Lines(window->ListBox('2')).value(0), "");
  EXPECT_EQ(window->ListBox('B')->count(), 6);
  // With a current person the state table applies; the editor's items still wait for it.
  EXPECT_FALSE(window->LastMenuState().AddFather);
  // Jim already has a father, so adding one is off, while another spouse can still be added.
  EXPECT_TRUE(window->LastMenuState().AddSpouse);
  EXPECT_TRUE(window->SpeedButton("SpeedButtonSwap")->isEnabled());

  // Sue stays in row 2, as she has the same siblings. With no marriage of her own, her children's
  // list empties.
  ClickLine(l3, 2);  // the sister
  EXPECT_EQ(session.CurrentPerson, 6);
  EXPECT_EQ(SelectedRows(l3), (QList<int>{2}));
  EXPECT_EQ(l4->count(), 0);

  // Moving to Tom refills list '1' with his own parents, so the line just clicked now reads Gramps
  // and nothing in it is selected.
  ClickLine(l1, 0);  // the father
  EXPECT_EQ(session.CurrentPerson, 3);
  EXPECT_TRUE(SelectedRows(l1).isEmpty());
  EXPECT_EQ(Lines(l1).value(0), "HALE Gramps  - ");
  EXPECT_EQ(Lines(window->ListBox('2')).value(0), "");
  // The children's list now shows Tom's children, which puts Jim in row 0 for the next click.
  EXPECT_EQ(Lines(l4), (QStringList{"HALE Jim  - ", "HALE Sue  - "}));

  ClickLine(l4, 0);  // back to Jim, with his marriage
  EXPECT_EQ(session.CurrentPerson, 5);
  EXPECT_EQ(session.CurrentRelationship, 3);
  // Swap makes the spouse current. Seen from Eve, list '2' shows Jim's parents, so its first line
  // is Tom.
  window->SpeedButton("SpeedButtonSwap")->click();
  EXPECT_EQ(session.CurrentPerson, 7);
  EXPECT_EQ(Lines(window->ListBox('2')).value(0), "HALE Tom  - ");
}

TEST_F(TMainTest, DoubleClickIsOneClickNotTwo) {
  session.CurrentFileName = WriteFamily();
  window->model().OpenRead();
  // The father; after the first click the same line names his father, whom a second
  // click would move on to.
  DoubleClickLine(window->ListBox('1'), 0);
  // Counting both clicks would give 1: the first moves from Jim to Tom, and the second would hit
  // Gramps, who is now in the same row.
  EXPECT_EQ(session.CurrentPerson, 3);
}

TEST_F(TMainTest, GrandparentListsFollowTheHeight) {
  // The limit lies between these two heights: at 461 the grandparents are shown, at 460 they are
  // gone.
  ResizeClient(800, 461);
  // isVisibleTo asks whether the list would show whenever the window does, so the answer does not
  // depend on the window being on the screen.
  EXPECT_TRUE(window->ListBox('A')->isVisibleTo(window.get()));
  EXPECT_TRUE(window->Label('B')->isVisibleTo(window.get()));
  ResizeClient(800, 460);
  EXPECT_FALSE(window->ListBox('A')->isVisibleTo(window.get()));
  // With the grandparents hidden, the first list moves up to just below its label. A label 15
  // pixels high would put its top at 22 + 15 + 2 = 39.
  EXPECT_EQ(window->ListBox('1')->geometry().top(), 22 + window->Label('1')->sizeHint().height() + 2);
  // Whole lines only in the Individuals list.
  EXPECT_EQ((window->ListBox('3')->height() - 4) % FamilyList::ItemHeight, 0);
}

TEST_F(TMainTest, HelpOpensAtTheContextPage) {
  window->Item("GettingStarted1")->trigger();
  ASSERT_NE(window->help().window(), nullptr);
  EXPECT_EQ(window->help().window()->CurrentPage(), "getting-started.html");
  window->Item("Contents1")->trigger();
  EXPECT_EQ(window->help().window()->CurrentPage(), "contents.html");
  // F1, a key of the main window (made the active one first), does the same.
  window->Item("GettingStarted1")->trigger();
  // The help is back on the getting-started page by now, so the contents page below can only come
  // from the key. The window is made active because shortcuts are matched against the active
  // window.
  QApplication::setActiveWindow(window.get());
  QTest::keyClick(window.get(), Qt::Key_F1);
  EXPECT_EQ(window->help().window()->CurrentPage(), "contents.html");
  EXPECT_TRUE(window->help().window()->isVisible());
}

// Each number must map to a page other than the contents, as that is the fallback for unknown
// numbers, and the page must exist among the shared files.
TEST(HelpPagesTest, EveryContextOfTheFormsHasItsPage) {
  for (int context : {4, 5, 6, 7, 8, 9, 12, 21, 27, 32, 33, 34, 35, 36, 42}) {
    const std::string page = platform::HelpPageFor(context);
    EXPECT_NE(page, platform::HelpContentsPage) << context;
    EXPECT_TRUE(fs::exists(test::ShareDir() / "help" / page)) << page;
  }
  // An unknown number falls back to the contents page instead of failing.
  EXPECT_EQ(platform::HelpPageFor(999), platform::HelpContentsPage);
  EXPECT_TRUE(fs::exists(test::ShareDir() / "help" / platform::HelpContentsPage));
}

TEST_F(TMainTest, SampleFamilyOpensWithoutAFileName) {
  window->Item("SampleFamily1")->trigger();
  EXPECT_GT(session.store.PersonCount, 10);
  EXPECT_EQ(window->windowTitle(), "Norv");
  // The sample counts as a family not yet saved under any name, so the title stays the same as at
  // the start.
  EXPECT_TRUE(session.CurrentFileName.empty());
  EXPECT_GT(window->ListBox('3')->count(), 0);
}

TEST_F(TMainTest, CloseWithoutChangesCloses) {
  const std::string file = WriteFamily();
  session.CurrentFileName = file;
  window->model().OpenRead();
  // No answer is armed here, so a question would keep close() from returning.
  EXPECT_TRUE(window->close());
  // Closing also empties the session.
  EXPECT_EQ(session.store.PersonCount, 0);
}

TEST_F(TMainTest, DesktopShortcutsMnemonicsAndF10) {
  const std::pair<const char*, QKeySequence> keys[] = {
      {"New1", QKeySequence(Qt::CTRL | Qt::Key_N)},
      {"Open1", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"Save1", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"SaveAs1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
      {"Print1", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {"Exit1", QKeySequence(Qt::CTRL | Qt::Key_Q)},
  };
  for (const auto& [name, key] : keys) {
    EXPECT_EQ(window->Item(name)->shortcut(), key) << name;
    EXPECT_TRUE(window->HasCommand(window->Item(name))) << name;
  }
  // Undo's keys belong to Undo and Redo alone.
  EXPECT_EQ(window->Item("Undo1")->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z)});
  // The lists are compared in order, so Ctrl+Shift+Z must come first; it is the one shortcut()
  // returns.
  EXPECT_EQ(window->Item("Redo1")->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}));
  // Qt treats a key held by two enabled actions as ambiguous and triggers neither, so one stray
  // duplicate would silence Undo or Redo.
  for (const auto& [name, item] : window->Items())
    for (QKeySequence undo : {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
      if (name != "Undo1" && name != "Redo1") {
        EXPECT_FALSE(item->shortcuts().contains(undo)) << name.toStdString();
      }
  // Every menu of the bar has its Alt letter, and no two share one.
  QSet<QChar> letters;
  for (QAction* menu : window->menuBar()->actions()) {
    const QString text = menu->text();
    const qsizetype amp = text.indexOf('&');
    // Fatal, because the lines below read the letter after the ampersand, and without one they
    // would take the first letter instead.
    ASSERT_GE(amp, 0) << text.toStdString();
    // Compared in lower case, as Alt letters ignore case: &File and &format would clash.
    EXPECT_FALSE(letters.contains(text[amp + 1].toLower())) << text.toStdString();
    letters.insert(text[amp + 1].toLower());
  }
  // F10 opens the first menu.
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  QTest::keyClick(window.get(), Qt::Key_F10);
  QApplication::processEvents();
  EXPECT_EQ(window->menuBar()->activeAction(), window->menuBar()->actions().first());
  // An open popup takes the keyboard and mouse, so it is closed before the test ends.
  if (QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) open->close();
}

TEST_F(TMainTest, CtrlPShowsTheReportDialogOfTheLastReport) {
  const std::string file = WriteFamily();
  session.CurrentFileName = file;
  window->model().OpenRead();
  QString first, second;
  WhenModal([&](QWidget* dialog) {
    // The report's title edit tells which report the dialog was opened for. At this point no
    // report has been asked for, so Print falls back to the Current Person one.
    first = dialog->findChild<QLineEdit*>("Edit3")->text();
    dialog->close();
  });
  window->Item("Print1")->trigger();
  // Opening the Descendant report and closing it again is enough to make it the last one; nothing
  // has to be printed.
  WhenModal([&](QWidget* dialog) { dialog->close(); });
  window->Item("Report2")->trigger();
  WhenModal([&](QWidget* dialog) {
    second = dialog->findChild<QLineEdit*>("Edit3")->text();
    dialog->close();
  });
  window->Item("Print1")->trigger();
  EXPECT_TRUE(first.startsWith("Current Person")) << first.toStdString();
  EXPECT_TRUE(second.startsWith("Descendant")) << second.toStdString();
}

TEST_F(TMainTest, UnsavedChangesShowInTheTitleAndClosingAsksSaveDiscardCancel) {
  const std::string file = WriteFamily();
  session.CurrentFileName = file;
  window->model().OpenRead();
  session.DataChanged = true;
  // Setting the flag by hand changes nothing on the screen; showing a person again refreshes the
  // title with its star.
  window->model().DisplayFirst(1, 0);
  EXPECT_EQ(window->windowTitle().toStdString(), "Norv - *" + file);
  QMessageBox::StandardButtons buttons;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // The question opens inside close(). Checking the default button here, while the box still
  // exists, avoids touching it after it is gone.
  WhenShown<QMessageBox>([&](QMessageBox* box) {
    buttons = box->standardButtons();
    icon = box->icon();
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Save));
    box->button(QMessageBox::Cancel)->click();
  });
  // Cancel makes close() return false, and both the window and the unsaved state must survive it.
  EXPECT_FALSE(window->close());
  EXPECT_EQ(buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(session.DataChanged);
  // Save writes the file and lets the window close.
  WhenShown<QMessageBox>([&](QMessageBox* box) { box->button(QMessageBox::Save)->click(); });
  EXPECT_TRUE(window->close());
  // Saving over the existing file keeps the former one as a backup, so HALE.BAK shows that Save
  // really wrote.
  EXPECT_TRUE(fs::exists(dir / "HALE.BAK"));
}

TEST_F(TMainTest, EnterOnTheDeleteQuestionDeletesNothing) {
  const std::string file = WriteFamily();
  session.CurrentFileName = file;
  window->model().OpenRead();
  // Taken before the command, so that the checks at the end can show that neither the count nor
  // the current person has changed.
  const PersonNo current = session.CurrentPerson;
  const unsigned persons = session.store.PersonCount;
  QString text;
  WhenShown<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    // The key goes to the box itself, which passes Return to its default button, here No.
    QTest::keyClick(box, Qt::Key_Return);
  });
  window->Item("DeletePerson")->trigger();
  // The question names the person and also the spouse, who would lose the relationship.
  EXPECT_TRUE(text.startsWith("Delete HALE Jim")) << text.toStdString();
  EXPECT_TRUE(text.contains("COLE Eve")) << text.toStdString();
  EXPECT_EQ(session.store.PersonCount, persons);
  EXPECT_EQ(session.CurrentPerson, current);
}

TEST_F(TMainTest, CtrlZUndoesADeleteAndTheMenuNamesIt) {
  const std::string file = WriteFamily();
  session.CurrentFileName = file;
  window->model().OpenRead();
  QApplication::processEvents();
  QAction* undo = window->Item("Undo1");
  QAction* redo = window->Item("Redo1");
  // Reading a file is not a step that can be undone.
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(undo->text(), "&Undo");
  const PersonNo jim = session.CurrentPerson;
  const unsigned persons = session.store.PersonCount;
  WhenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  window->Item("DeletePerson")->trigger();
  // Fatal, since without a delete the rest of the test has nothing to undo.
  ASSERT_EQ(session.store.PersonCount, persons - 1);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(undo->text(), "&Undo Delete Person HALE Jim");
  // Saved, then undone: the family is unsaved again, with Jim back in view.
  platform::SilentPrompts silent;
  // Saves directly, past the window's own command, so the window must be told to refresh its title
  // next.
  ASSERT_TRUE(SaveGenFile(session, silent));
  window->SetOnOffMenu();
  EXPECT_FALSE(window->windowTitle().contains('*'));
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  // Sent as a key rather than triggered, so the shortcut itself is tested; that needs the window
  // to be active.
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(session.store.PersonCount, persons);
  EXPECT_EQ(session.CurrentPerson, jim);
  // The file on disk now lacks Jim while the session has him again, so undoing after a save must
  // mark the family as changed.
  EXPECT_TRUE(session.DataChanged);
  EXPECT_TRUE(window->windowTitle().contains('*'));
  EXPECT_TRUE(window->ListBox('3')->item(0)->text().contains("Jim"));
  EXPECT_EQ(redo->text(), "&Redo Delete Person HALE Jim");
  // From here the count goes from 8 to 7 with Ctrl+Y, back to 8 with Ctrl+Z, and to 7 again with
  // Ctrl+Shift+Z, so both redo keys are tried.
  QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(session.store.PersonCount, persons - 1);
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(session.store.PersonCount, persons - 1);
  // A new family has no history.
  session.DataChanged = false;
  // The changed flag was cleared just before, because New would otherwise ask about saving, and no
  // answer is armed.
  window->Item("New1")->trigger();
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_EQ(undo->text(), "&Undo");
}

TEST(TWelcomeTest, SplashHasItsSizeAndClosesItself) {
  SplashWindow splash(nullptr);
  EXPECT_EQ(splash.size(), QSize(SplashWidth, SplashHeight));
  QElapsedTimer t;
  t.start();
  bool closedByTimer = false;
  // A safety net: should the timer fail, the test ends instead of hanging.
  QTimer::singleShot(6000, &splash, [&] { splash.reject(); });
  // Only the splash's own timer ends it as accepted; the safety net rejects it, so the result
  // tells which came first.
  closedByTimer = splash.exec() == QDialog::Accepted;
  EXPECT_TRUE(closedByTimer);
  // The 50 ms allow for timers that fire slightly early.
  EXPECT_GE(t.elapsed(), SplashMilliseconds - 50);
}

// The figure of a click in the Individuals list: compute and refill, in the window.
TEST(TMainTiming, ClickInALargeFile) {
  // Declared before the session and the window, so the folder is removed only after both are gone.
  test::ScratchDir dir;
  test::WriteFile(dir / "NorvFT.INI", "[NorvFT]\nDelay=n\nAutoOpen=F\n");
  Session s;
  MainWindow window(s, dir / "NorvFT.INI");
  window.StartUp();
  window.show();
  test::FamilyBuilder b(s);
  PersonNo dad = b.Person('M', "Hale", "Tom"), mum = b.Person('F', "Ames", "Ann");
  std::vector<PersonNo> kids;
  // Even numbers are sons and odd ones daughters, so both orders of the couple are used below.
  for (int i = 0; i < 31; ++i) kids.push_back(b.Person(i % 2 ? 'F' : 'M', "Hale", "Kid" + std::to_string(i)));
  b.Couple(dad, mum, kids);
  for (PersonNo k : kids)
    for (int j = 0; j < 2; ++j) {
      // Two spouses for each child, of the opposite sex; Couple takes the husband first, hence the
      // two branches.
      PersonNo spouse = b.Person(SexOf(s.store, k) == 'M' ? 'F' : 'M', "Other", "Spouse");
      if (SexOf(s.store, k) == 'M') b.Couple(k, spouse, {}, "19200101");
      else b.Couple(spouse, k, {}, "19200101");
    }
  while (s.store.PersonCount < 65534) b.Person('M', "Filler", "Person");
  // The store is full by now: 2 parents, 31 children and 62 spouses make 95 persons, and fillers
  // make up the rest to 65534.
  window.model().DisplayFirst(kids[0], 0);
  const int lines = window.ListBox('3')->count();
  const int rounds = 200;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    // The highlighted relationship line is stepped over: it would swap to the spouse.
    int line = (i * 7) % lines;
    if (line + 1 == window.model().family.CurrentRelationshipLine) line = (line + 1) % lines;
    // Calls the window's handler directly, so the time covers the click's work and not the
    // delivery of mouse events.
    window.ListClick('3', line);
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::cout << "[ timing ] ListBox3 click in a 65534-person file, 31 siblings married twice: "
            << ms / rounds << " ms per click (" << lines << " lines)\n";
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) window.ListClick('4', -1), window.model().Click('6', 0);
  ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::cout << "[ timing ] full redraw of every list: " << ms / rounds << " ms\n";
  // 31 siblings with one line each and two marriage lines each: 31 * 3 = 93.
  EXPECT_EQ(lines, 93);
  EXPECT_EQ(window.ListBox('3')->count(), 93);  // still among the siblings
}

}  // namespace
}  // namespace norv::gui

namespace norv::gui {
namespace {

TEST(QtPromptsTest, FiltersTakeBothLetterCases) {
  // Names and patterns alternate between the bars, and Qt wants the pairs joined by two
  // semicolons. The lower-case pattern is added for file systems that tell the cases apart.
  EXPECT_EQ(QtNameFilters("Gen files|*.GEN|Backup Gen files|*.BAK"),
            "Gen files (*.GEN *.gen);;Backup Gen files (*.BAK *.bak)");
  EXPECT_EQ(QtNameFilters("GEDCOM files|*.GED"), "GEDCOM files (*.GED *.ged)");
}

TEST(QtPromptsTest, MessageShowsTextCaptionButtonsAndIconInUnicode) {
  QWidget parent;
  QtPrompts prompts(&parent);
  QString text, title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  // Scheduled before Message, which blocks until the box is answered. The zero timer fires once
  // the box's own loop runs, when the box is the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text();
    title = box->windowTitle();
    icon = box->icon();
    buttons = box->standardButtons();
    box->button(QMessageBox::No)->click();
  });
  // The answer must be the button clicked, carried over into the platform's own type, and the
  // Polish and Spanish letters must arrive in the box unchanged.
  EXPECT_EQ(prompts.Message("José Wałęsa?", "", platform::Buttons::YesNoCancel, platform::Icon::Error),
            platform::Answer::No);
  EXPECT_EQ(text, QString::fromUtf8("José Wałęsa?"));
  EXPECT_EQ(title, "");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

}  // namespace
}  // namespace norv::gui
