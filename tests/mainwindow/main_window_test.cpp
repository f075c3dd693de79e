/*
 * Drives the main window's model without a screen. A recording view logs the calls it receives,
 * scripted prompts play the user, and a scratch directory holds the files. A test queues its
 * answers and dialog results first, then runs a command such as Open1Click or Shutdown, then
 * checks the session, the recorded calls, the messages and the files on disk. The fixture's model
 * works on the fixture's session, so tests change and read that session directly. Tests that loop
 * over cases, or start up twice, build further sessions and models beside it.
 */
#include "mainwindow/main_window.h"

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include "family_fixture.h"
#include "gedcom/export.h"
#include "platform/scripted_help.h"
#include "platform/scripted_prompts.h"
#include "storage/file_lock.h"
#include "storage/genfile.h"
#include "support/test_support.h"

namespace norv {
namespace {

namespace fs = std::filesystem;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

// Records what the model asked of the window, in order.
class RecordingView : public MainView {
 public:
  // One log for the whole view, so a test can check the order of different calls as well as their
  // presence.
  std::vector<std::string> calls;
  std::string caption = "Norv";
  void Build() override { calls.push_back("Build"); }
  void ClearLists() override { calls.push_back("ClearLists"); }
  // Keeps the latest caption for tests of the end state, and a log entry with its text for tests
  // that must tell two captions apart in order.
  void SetCaption(const std::string& c) override {
    caption = c;
    calls.push_back("SetCaption " + c);
  }
  void SetOnOffMenu() override { calls.push_back("SetOnOffMenu"); }
  void Maximise() override { calls.push_back("Maximise"); }
  void ShowSplash() override { calls.push_back("ShowSplash"); }
  void FocusFirstList() override { calls.push_back("FocusFirstList"); }
  void SetLdsVisible(bool v) override { calls.push_back(v ? "Lds on" : "Lds off"); }
  // Matches a whole entry: Called("SetCaption") finds nothing, because those entries also carry
  // the caption text.
  bool Called(const std::string& what) const {
    return std::find(calls.begin(), calls.end(), what) != calls.end();
  }
};

// With 'U', "C" leaves place 3 for the front while A and B move down one, and D stays. The new
// name "E" pushes all four down, so D drops off the end.
TEST(RecentFilesTest, UpdateRules) {
  const std::array<std::string, 4> abcd{"A", "B", "C", "D"};
  struct Case {
    std::array<std::string, 4> before;
    std::string name;
    // 'U' puts the name at the front, 'D' takes it out and closes the gap, leaving "" in the last
    // place.
    char mode;
    std::array<std::string, 4> after;
  };
  const Case cases[] = {
      {abcd, "C", 'U', {"C", "A", "B", "D"}},
      {abcd, "E", 'U', {"E", "A", "B", "C"}},
      {abcd, "A", 'U', {"A", "B", "C", "D"}},
      {abcd, "D", 'U', {"D", "A", "B", "C"}},
      {abcd, "B", 'D', {"A", "C", "D", ""}},
      {abcd, "E", 'D', {"A", "B", "C", ""}},  // not among the first three: entry 4 goes
      {{"", "", "", ""}, "X", 'U', {"X", "", "", ""}},
  };
  for (const Case& c : cases) {
    // Joins name and mode into a label such as "CU", which marks the failing row in the test
    // output.
    SCOPED_TRACE(c.name + c.mode);
    EXPECT_EQ(UpdatedRecentFiles(c.before, c.name, c.mode), c.after);
  }
}

// The extension is compared without regard to case, and an accepted name keeps its own spelling.
// Another extension is replaced by .GEN; a name without one gets it appended.
TEST(OpenedFileNameTest, BackupAndGenKeepTheirNamesOthersBecomeGen) {
  EXPECT_EQ(OpenedFileName("/x/family.bak"), "/x/family.bak");
  EXPECT_EQ(OpenedFileName("/x/family.BAK"), "/x/family.BAK");
  EXPECT_EQ(OpenedFileName("/x/family.txt"), "/x/family.GEN");
  EXPECT_EQ(OpenedFileName("/x/family.gen"), "/x/family.gen");
  EXPECT_EQ(OpenedFileName("/x/family"), "/x/family.GEN");
  // The dot belongs to the folder. Cutting at the last dot of the whole path would give "/x.GEN".
  EXPECT_EQ(OpenedFileName("/x.y/family"), "/x.y/family.GEN");
}

TEST(CaptionTest, NamesTheOpenFileAndMarksUnsavedChanges) {
  EXPECT_EQ(MainCaption(""), "Norv");
  EXPECT_EQ(MainCaption("/home/a/F.GEN"), "Norv - /home/a/F.GEN");
  EXPECT_EQ(MainCaption("", true), "*Norv");
  // The star stands directly before the file name, or before the program name when no file is
  // open.
  EXPECT_EQ(MainCaption("/home/a/F.GEN", true), "Norv - */home/a/F.GEN");
}

// GoogleTest builds a new fixture for each test, so files, session and queued answers do not carry
// over from one test to the next.
class MainWindowTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, not in the order written here. The
  // directory must therefore come before settings, and everything passed to the model before the
  // model.
  MainWindowTest()
      : settings(dir / "NorvFT.INI"), model(s, prompts, hourglass, help, settings, view) {}

  // Writes a GEN file of two people married to each other.
  std::string WriteFamily(const std::string& name) {
    // A session of its own keeps the fixture's session and model untouched while the file is made.
    Session other;
    test::FamilyBuilder b(other);
    PersonNo h = b.Person('M', "Hale", "Tom");
    PersonNo w = b.Person('F', "Ames", "Ann");
    b.Couple(h, w);
    other.CurrentFileName = (dir / name).string();
    // Anything this save reports stays out of the fixture's prompts, where tests count messages.
    platform::SilentPrompts silent;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(SaveGenFile(other, silent));
    return other.CurrentFileName;
  }
  // Goes straight to the read, past the dialog and the question about unsaved changes.
  void Open(const std::string& file) {
    s.CurrentFileName = file;
    model.OpenRead();
  }
  // Adds the section heading, so callers pass just the key lines. Call it before StartUp, which
  // reads the settings.
  void Settings(const std::string& text) { test::WriteFile(dir / "NorvFT.INI", "[NorvFT]\n" + text); }

  test::ScratchDir dir;
  Session s;
  platform::ScriptedPrompts prompts;
  platform::ScriptedHourglass hourglass;
  platform::ScriptedHelp help;
  SettingsFile settings;
  RecordingView view;
  // Declared last, so it is destroyed first, while the objects it was given still exist.
  MainWindowModel model;
};

TEST_F(MainWindowTest, OpenReadLoadsShowsAndRemembers) {
  const std::string file = WriteFamily("F.GEN");
  Open(file);
  EXPECT_EQ(s.store.PersonCount, 2);
  EXPECT_EQ(view.caption, "Norv - " + file);
  // The opened file goes to the front of the list in memory, and the next check finds it in the
  // settings file too.
  EXPECT_EQ(s.options.RecentFiles[0], file);
  EXPECT_EQ(settings.ReadValue("NorvFT", "File1").value_or(""), file);
  EXPECT_TRUE(view.Called("Build"));
  EXPECT_EQ(s.CurrentPerson, 1);
  EXPECT_FALSE(hourglass.busy());
  // Shown once and no longer busy: the load put the hourglass up a single time and took it down
  // again.
  EXPECT_EQ(hourglass.shown, 1);
}

TEST_F(MainWindowTest, MissingRecentFileIsReportedAndLeavesTheList) {
  const std::string a = WriteFamily("A.GEN"), c = WriteFamily("C.GEN"), d = WriteFamily("D.GEN");
  // B.GEN is listed but was not written, so choosing it must fail.
  s.options.RecentFiles = {a, (dir / "B.GEN").string(), c, d};
  Open(a);
  view.calls.clear();
  // Menu entries count from 1, so 2 means RecentFiles[1], the missing B.GEN.
  model.MenuFile1Click(2);
  EXPECT_EQ(prompts.LastText(), "File does not exist");
  EXPECT_EQ(prompts.messages.back().Caption, "Error");
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(s.options.RecentFiles, (std::array<std::string, 4>{a, c, d, ""}));
  // The family shown before stays open, with its own file and lock.
  EXPECT_EQ(s.CurrentFileName, a);
  EXPECT_TRUE(model.Lock().Holds());
  EXPECT_EQ(s.store.PersonCount, 2);
  EXPECT_EQ(view.caption, "Norv - " + a);
}

TEST_F(MainWindowTest, UnchangedDataAsksNothingAndRewritesTheHeader) {
  const std::string file = WriteFamily("F.GEN");
  Open(file);
  // Tom is shown with his marriage: its highlighted line again makes Ann current.
  model.Click('3', 1);
  ASSERT_EQ(s.CurrentPerson, 2);
  // DataChanged is still false, so New goes ahead without the save question, yet it writes the
  // position back to the file.
  model.New1Click();
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(s.store.PersonCount, 0);
  EXPECT_EQ(view.caption, "Norv");
  EXPECT_TRUE(view.Called("ClearLists"));
  GenHeader h;
  ASSERT_TRUE(DecodeGenHeader(test::ReadFile(file).substr(0, GenHeaderSize), h));
  // Person 1 was current after the load and the click moved to 2, so a 2 read from disk shows the
  // header was written after the click.
  EXPECT_EQ(h.CurrentPerson, 2);
  EXPECT_EQ(h.CurrentRelationship, 1);
}

// The save question before data are replaced, answered every way.
TEST_F(MainWindowTest, SaveQuestionFlows) {
  struct Case {
    const char* name;
    bool named;                               // a file is open
    Answer answer;
    std::optional<std::string> dialog;        // the save dialog's result when it is asked
    bool stillChanged;                        // the command must be abandoned
  };
  const Case cases[] = {
      {"yes with a file", true, Answer::Yes, std::nullopt, false},
      {"no with a file", true, Answer::No, std::nullopt, false},
      {"cancel with a file", true, Answer::Cancel, std::nullopt, true},
      {"yes without a name, dialog cancelled", false, Answer::Yes, std::nullopt, true},
      {"yes without a name, named", false, Answer::Yes, std::string("NEW.GEN"), false},
      {"no without a name", false, Answer::No, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session fresh;
    platform::ScriptedPrompts p;
    RecordingView v;
    MainWindowModel m(fresh, p, hourglass, help, settings, v);
    // Written again for each case, so what an earlier case saved does not reach the next.
    const std::string file = WriteFamily("Q.GEN");
    if (c.named) {
      fresh.CurrentFileName = file;
      m.OpenRead();
    } else {
      // Gives the unnamed family one person, so the later check can tell an abandoned New from a
      // finished one.
      test::FamilyBuilder(fresh).Person('M', "New", "one");
    }
    fresh.DataChanged = true;
    p.answers.push_back(c.answer);
    // The save dialog appears just for Yes without a file name, so a result is queued for that
    // case alone. An empty result plays a cancelled dialog.
    if (!c.named && c.answer == Answer::Yes)
      p.saveResults.push_back(c.dialog ? std::optional<std::string>((dir / *c.dialog).string())
                                       : std::nullopt);
    m.New1Click();
    ASSERT_FALSE(p.messages.empty());
    EXPECT_EQ(p.messages[0].Text, SaveQuestion);
    EXPECT_EQ(p.messages[0].Caption, "");
    EXPECT_EQ(p.messages[0].ButtonSet, Buttons::SaveDiscardCancel);
    EXPECT_EQ(p.messages[0].IconKind, Icon::Question);
    // The flag survives Cancel, and also Yes followed by a cancelled dialog. Saving or answering
    // No clears it.
    EXPECT_EQ(fresh.DataChanged, c.stillChanged);
    // An abandoned New keeps the data; a finished one empties the store.
    EXPECT_EQ(fresh.store.PersonCount == 0, !c.stillChanged);
    // Reached by the one case that names a file: the data went to disk before New emptied the
    // store.
    if (!c.named && c.dialog) {
      EXPECT_TRUE(fs::exists(dir / *c.dialog));
      EXPECT_EQ(p.saveDialogs[0].Filter, "Gen files|*.GEN");
      EXPECT_EQ(p.saveDialogs[0].InitialName, "");
    }
  }
}

TEST_F(MainWindowTest, YesSavesTheWholeFileAndNoOnlyTheHeader) {
  const std::string file = WriteFamily("F.GEN");
  Open(file);
  // The third person exists in memory alone until the Yes below writes the file.
  test::FamilyBuilder(s).Person('M', "Third", "one");
  s.DataChanged = true;
  prompts.answers = {Answer::No};
  model.CheckFileChanged();
  EXPECT_FALSE(s.DataChanged);
  EXPECT_FALSE(fs::exists(dir / "F.BAK"));  // only the header was written
  // The No above cleared the flag, so it must be set again for the question to come a second time.
  s.DataChanged = true;
  prompts.answers = {Answer::Yes};
  model.CheckFileChanged();
  // A full save leaves a backup beside the file, which tells it from a write of the header.
  EXPECT_TRUE(fs::exists(dir / "F.BAK"));
  // Reads back through a second session, so the count comes from disk: the two written first plus
  // the one added.
  Session reread;
  reread.CurrentFileName = file;
  platform::SilentPrompts silent;
  ASSERT_TRUE(LoadGenFile(reread, silent));
  EXPECT_EQ(reread.store.PersonCount, 3);
}

TEST_F(MainWindowTest, OpenAsksForAGenOrBackupFile) {
  const std::string file = WriteFamily("family.GEN");
  // There is no family.txt in the directory. The name becomes family.GEN, which does exist, and
  // that file is opened.
  prompts.openResults.push_back((dir / "family.txt").string());
  model.Open1Click();
  ASSERT_EQ(prompts.openDialogs.size(), 1u);
  EXPECT_EQ(prompts.openDialogs[0].Filter, "Gen files|*.GEN|Backup Gen files|*.BAK");
  EXPECT_EQ(prompts.openDialogs[0].Title, "Open");
  EXPECT_EQ(prompts.openDialogs[0].DefaultExtension, "GEN");
  EXPECT_EQ(s.CurrentFileName, file);
  fs::copy_file(file, dir / "family.bak");
  prompts.openResults.push_back((dir / "family.bak").string());
  model.Open1Click();
  // The dialog starts from the file that is open at that moment.
  EXPECT_EQ(prompts.openDialogs[1].InitialName, file);
  EXPECT_EQ(view.caption, "Norv - " + (dir / "family.bak").string());
  // A cancelled dialog changes nothing.
  prompts.openResults.push_back(std::nullopt);
  model.Open1Click();
  EXPECT_EQ(s.CurrentFileName, (dir / "family.bak").string());
}

TEST_F(MainWindowTest, OpenFileHoldsItsLockUntilAnotherFileOrNone) {
  const std::string a = WriteFamily("A.GEN"), b = WriteFamily("B.GEN");
  // Each Open1Click takes the next result, first A.GEN and then B.GEN.
  prompts.openResults = {a, b};
  model.Open1Click();
  // Must stop the test on failure, because the next line reads through the result.
  ASSERT_TRUE(HeldBy(a));
  EXPECT_EQ(HeldBy(a)->Pid, ::getpid());
  model.Open1Click();
  EXPECT_FALSE(HeldBy(a));
  EXPECT_TRUE(HeldBy(b));
  model.New1Click();
  EXPECT_FALSE(HeldBy(b));
  // Releasing removes the lock file from disk, so nothing is left beside the family file.
  EXPECT_FALSE(fs::exists(LockFilePath(b)));
}

TEST_F(MainWindowTest, FileHeldByAnotherWindowIsOpenedOnlyWhenTheUserSaysSo) {
  const std::string mine = WriteFamily("MINE.GEN"), theirs = WriteFamily("THEIRS.GEN");
  Open(mine);
  // A second lock object in the same process plays the other window, which is why the question
  // below names this test's own process number.
  GenFileLock otherWindow;
  ASSERT_EQ(otherWindow.Take(theirs), GenFileLock::Result::Taken);

  prompts.openResults = {theirs};
  prompts.answers = {Answer::No};
  model.Open1Click();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Caption, "Warning");
  EXPECT_EQ(prompts.messages[0].ButtonSet, Buttons::YesNo);
  EXPECT_EQ(prompts.messages[0].Text, FileInUseQuestion(theirs, HoldersOf(theirs), false));
  EXPECT_NE(prompts.messages[0].Text.find("process " + std::to_string(::getpid())),
            std::string::npos);
  // Cancelled: the file before stays open, and held.
  EXPECT_EQ(s.CurrentFileName, mine);
  EXPECT_EQ(view.caption, "Norv - " + mine);
  EXPECT_TRUE(model.Lock().Holds());

  prompts.openResults = {theirs};
  prompts.answers = {Answer::Yes};
  model.Open1Click();
  EXPECT_EQ(s.CurrentFileName, theirs);
  EXPECT_FALSE(HeldBy(mine));
  // Both windows hold it now: when the first one goes, a third is still asked.
  EXPECT_TRUE(model.Lock().Holds());
  // The model's lock and otherWindow count separately, although one process owns both.
  EXPECT_EQ(HoldersOf(theirs).size(), 2u);
  otherWindow.Release();
  std::vector<LockHolder> holders;
  // With otherWindow gone, one of the two holders is left: the model. That is enough for a
  // newcomer to be told the file is held.
  EXPECT_EQ(GenFileLock().Take(theirs, &holders), GenFileLock::Result::HeldElsewhere);
  EXPECT_EQ(holders.size(), 1u);

  // Save As over a file another window holds asks the same.
  const std::string held = WriteFamily("HELD.GEN");
  ASSERT_EQ(otherWindow.Take(held), GenFileLock::Result::Taken);
  prompts.saveResults = {held};
  prompts.answers = {Answer::No};
  // Read before the attempt, to show that a refused Save As leaves the other file's bytes alone.
  const std::string before = test::ReadFile(held);
  model.SaveAs1Click(false);
  EXPECT_NE(prompts.LastText().find("Save it anyway?"), std::string::npos);
  EXPECT_EQ(s.CurrentFileName, theirs);
  EXPECT_EQ(test::ReadFile(held), before);
}

TEST_F(MainWindowTest, FileGivenOnTheCommandLineIsOpenedOrImported) {
  // AutoOpen with a recent file gives the start file something to win over; without it the test
  // could not show which one takes precedence.
  Settings("Delay=n\nAutoOpen=T\nFile1=" + WriteFamily("RECENT.GEN") + "\n");
  const std::string gen = WriteFamily("GIVEN.GEN");
  model.StartFile = gen;
  ASSERT_TRUE(model.StartUp());
  EXPECT_EQ(s.CurrentFileName, gen);  // instead of the most recent file
  EXPECT_EQ(view.caption, "Norv - " + gen);

  // Needs a new model, because StartUp does its work once and returns false after that.
  Session fresh;
  RecordingView freshView;
  MainWindowModel started(fresh, prompts, hourglass, help, settings, freshView);
  // Keeps the import log inside the scratch directory.
  started.ImportLog = dir / "generr.txt";
  test::WriteFile(dir / "tree.ged",
                  "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME Ann /Hale/\r\n1 SEX F\r\n0 TRLR\r\n");
  started.StartFile = (dir / "tree.ged").string();
  prompts.messages.clear();
  ASSERT_TRUE(started.StartUp());
  EXPECT_EQ(fresh.store.PersonCount, 1);
  EXPECT_TRUE(fresh.CurrentFileName.empty());  // a new family, saved under a name of its own
  // The imported people are not in any GEN file yet, so they count as unsaved.
  EXPECT_TRUE(fresh.DataChanged);
  EXPECT_TRUE(prompts.openDialogs.empty());
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_EQ(prompts.messages.back().Caption, "GEDCOM Import");
}

TEST_F(MainWindowTest, OpenOfAGedcomFilePointsToImport) {
  const std::string file = WriteFamily("F.GEN");
  Open(file);
  test::WriteFile(dir / "family.ged", "0 HEAD\r\n0 TRLR\r\n");
  // Just family.ged was written. On a case-sensitive file system the second name has no file
  // behind it, so there the message comes from the name alone.
  for (const char* name : {"family.ged", "FAMILY.GED"}) {
    prompts.openResults.push_back((dir / name).string());
    model.Open1Click();
    EXPECT_EQ(prompts.messages.back().Caption, "Error");
    EXPECT_EQ(prompts.LastText(), "\"" + (dir / name).string() +
                                      "\" is a GEDCOM file, not a GEN file. Use File > Import "
                                      "to read it into the family.");
    // The open file stays open.
    EXPECT_EQ(s.CurrentFileName, file);
    EXPECT_GT(s.store.PersonCount, 0);
  }
}

// A file that cannot be read as a family leaves the family shown open: its lock, its
// caption and its unsaved changes, whichever way the file was chosen and the save
// question answered.
TEST_F(MainWindowTest, FailedOpenKeepsTheOpenFamilyAndItsChanges) {
  test::WriteFile(dir / "BAD.GEN", "not a family file at all, but long enough to be read as one"
                                   " and a little longer still");
  test::WriteFile(dir / "SHORT.GEN", "GEN");
  test::WriteFile(dir / "RO.GEN", test::ReadFile(WriteFamily("RO.GEN")));
  // RO.GEN holds a valid family, so the missing write permission is what makes its open fail.
  fs::permissions(dir / "RO.GEN", fs::perms::owner_write, fs::perm_options::remove);
  const bool root = ::geteuid() == 0;  // root writes a read-only file all the same
  struct Case {
    const char* file;
    const char* how;      // "open", "recent"
    Answer answer;        // to the save question
  };
  const Case cases[] = {
      {"BAD.GEN", "open", Answer::No},   {"SHORT.GEN", "open", Answer::No},
      {"GONE.GEN", "open", Answer::No},  {"GONE.GEN", "recent", Answer::No},
      {"BAD.GEN", "recent", Answer::No}, {"BAD.GEN", "open", Answer::Yes},
      {"RO.GEN", "open", Answer::No},
  };
  for (const Case& c : cases) {
    if (root && std::string(c.file) == "RO.GEN") continue;
    SCOPED_TRACE(std::string(c.file) + " " + c.how);
    Session fresh;
    platform::ScriptedPrompts p;
    RecordingView v;
    MainWindowModel m(fresh, p, hourglass, help, settings, v);
    // The Yes case saves three people into this file. Without a new copy, the RO.GEN case after it
    // would load three, add a fourth and fail the count below.
    const std::string mine = WriteFamily("MINE.GEN");
    fresh.CurrentFileName = mine;
    ASSERT_TRUE(m.OpenRead());
    test::FamilyBuilder(fresh).Person('M', "Third", "one");
    fresh.DataChanged = true;
    // The builder changes the store without a redraw, so the caption has to be refreshed by hand.
    m.UpdateCaption();
    EXPECT_EQ(v.caption, "Norv - *" + mine);
    const std::string bad = (dir / c.file).string();
    p.answers = {c.answer};
    // Drops the calls made by the successful open above, so the ClearLists check sees just the
    // failed one.
    v.calls.clear();
    if (std::string(c.how) == "open") {
      p.openResults.push_back(bad);
      m.Open1Click();
    } else {
      // The bad file is put in the second place, which menu entry 2 picks.
      fresh.options.RecentFiles = {mine, bad, "", ""};
      m.MenuFile1Click(2);
    }
    EXPECT_EQ(p.messages.back().Caption, "Error");
    EXPECT_EQ(fresh.CurrentFileName, mine);
    EXPECT_EQ(fresh.store.PersonCount, 3);
    EXPECT_FALSE(v.Called("ClearLists"));
    EXPECT_TRUE(m.Lock().Holds());
    // Discarded for an open that did not happen: the changes are still unsaved.
    EXPECT_EQ(fresh.DataChanged, c.answer == Answer::No);
    EXPECT_EQ(v.caption, MainCaption(mine, c.answer == Answer::No));
  }
  // The refused file is unchanged: no header was written into it.
  EXPECT_EQ(test::ReadFile(dir / "SHORT.GEN"), "GEN");
}

TEST_F(MainWindowTest, DiscardThenCancelledOpenDialogKeepsTheChangesUnsaved) {
  Open(WriteFamily("F.GEN"));
  s.DataChanged = true;
  prompts.answers = {Answer::No};
  prompts.openResults.push_back(std::nullopt);
  model.Open1Click();
  // Answering No gives up the changes for the sake of an open. With the dialog cancelled nothing
  // replaces the family, so the flag must be on again.
  EXPECT_TRUE(s.DataChanged);
  // Closing still asks.
  prompts.answers = {Answer::Cancel};
  EXPECT_FALSE(model.Shutdown());
  EXPECT_EQ(prompts.messages.back().Text, SaveQuestion);
}

TEST_F(MainWindowTest, CaptionFollowsUnsavedChanges) {
  const std::string file = WriteFamily("F.GEN");
  Open(file);
  EXPECT_EQ(view.caption, "Norv - " + file);
  s.DataChanged = true;
  model.DisplayFirst(1, 0);  // every redraw after an edit
  EXPECT_EQ(view.caption, "Norv - *" + file);
  // True means Save: with a name already set it writes there and asks nothing, while false asks
  // for a name.
  model.SaveAs1Click(true);
  EXPECT_EQ(view.caption, "Norv - " + file);
  s.DataChanged = true;
  model.UpdateCaption();
  prompts.answers = {Answer::No};
  model.New1Click();
  EXPECT_EQ(view.caption, "Norv");
  test::FamilyBuilder(s).Person('M', "New", "one");
  s.DataChanged = true;
  model.UpdateCaption();
  EXPECT_EQ(view.caption, "*Norv");
}

TEST_F(MainWindowTest, SaveWithoutNameIsSaveAs) {
  test::FamilyBuilder(s).Person('M', "New", "one");
  s.DataChanged = true;
  prompts.saveResults.push_back((dir / "Mine.GEN").string());
  model.SaveAs1Click(true);
  ASSERT_EQ(prompts.saveDialogs.size(), 1u);
  EXPECT_EQ(prompts.saveDialogs[0].Title, "Save As");
  EXPECT_FALSE(s.DataChanged);
  EXPECT_EQ(view.caption, "Norv - " + (dir / "Mine.GEN").string());
  EXPECT_EQ(s.options.RecentFiles[0], (dir / "Mine.GEN").string());
  // With a name, Save asks nothing.
  s.DataChanged = true;
  model.SaveAs1Click(true);
  EXPECT_EQ(prompts.saveDialogs.size(), 1u);
  EXPECT_FALSE(s.DataChanged);
  // The second save replaced an existing Mine.GEN, so the earlier one was kept as the backup.
  EXPECT_TRUE(fs::exists(dir / "Mine.BAK"));
}

TEST_F(MainWindowTest, FailedSaveAsKeepsTheOldName) {
  const std::string file = WriteFamily("F.GEN");
  Open(file);
  s.DataChanged = true;
  // The folder does not exist, so the write is bound to fail after the dialog has returned a name.
  prompts.saveResults.push_back((dir / "no-such-folder" / "X.GEN").string());
  model.SaveAs1Click(false);
  EXPECT_EQ(s.CurrentFileName, file);
  EXPECT_TRUE(s.DataChanged);
  // No star, although changes are unsaved: the flag was set directly, without a redraw or
  // UpdateCaption.
  EXPECT_EQ(view.caption, "Norv - " + file);
  EXPECT_EQ(s.options.RecentFiles[0], file);
}

TEST_F(MainWindowTest, ShutdownCancelKeepsEverything) {
  const std::string file = WriteFamily("F.GEN");
  Open(file);
  s.DataChanged = true;
  prompts.answers = {Answer::Cancel};
  EXPECT_FALSE(model.Shutdown());
  EXPECT_EQ(s.store.PersonCount, 2);
  // Help is told to quit when the shutdown goes through, not when it is cancelled.
  EXPECT_TRUE(help.calls.empty());
  prompts.answers = {Answer::No};
  EXPECT_TRUE(model.Shutdown());
  EXPECT_EQ(s.store.PersonCount, 0);
  EXPECT_EQ(help.calls, (std::vector<std::string>{"quit"}));
}

TEST_F(MainWindowTest, ClosingUnchangedRewritesOnlyTheHeader) {
  const std::string file = WriteFamily("F.GEN");
  const std::string before = test::ReadFile(file);
  Open(file);
  // Makes Ann current, so the header has a new position to record.
  model.Click('3', 1);
  EXPECT_TRUE(model.Shutdown());
  const std::string after = test::ReadFile(file);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_NE(after.substr(0, GenHeaderSize), before.substr(0, GenHeaderSize));
  // Everything past the header must match byte for byte, so closing cannot disturb the family
  // data.
  EXPECT_EQ(after.substr(GenHeaderSize), before.substr(GenHeaderSize));
}

TEST_F(MainWindowTest, StartUpOrderAndAutoOpen) {
  const std::string file = WriteFamily("F.GEN");
  Settings("File1=" + file + "\nAutoOpen=T\nShowLDSDetails=T\n");
  EXPECT_TRUE(model.StartUp());
  EXPECT_EQ(s.CurrentFileName, file);
  // Delay absent: the splash shows, after the window was maximised.
  auto at = [&](const std::string& what) {
    // Gives the place of the first matching call; one that was not recorded gets the place past
    // the end.
    return std::find(view.calls.begin(), view.calls.end(), what) - view.calls.begin();
  };
  EXPECT_LT(at("Maximise"), at("ShowSplash"));
  // The plain caption is set first, and the recent file is opened after it.
  EXPECT_LT(at("ShowSplash"), at("SetCaption Norv"));
  EXPECT_LT(at("SetCaption Norv"), at("SetCaption Norv - " + file));
  EXPECT_LT(at("SetCaption Norv - " + file), at("FocusFirstList"));
  EXPECT_EQ(view.calls.back(), "Lds on");
  // A second activation reads nothing again.
  Settings("File1=\nDelay=n\n");
  view.calls.clear();
  // False means this activation was not the first, so the changed settings above have no effect.
  EXPECT_FALSE(model.StartUp());
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(MainWindowTest, StartUpWithoutAutoOpenOrSplashOrLanguage) {
  const std::string file = WriteFamily("F.GEN");
  Settings("File1=" + file + "\nAutoOpen=F\nDelay=n\nLanguage=NOLANG\n");
  model.StartUp();
  EXPECT_TRUE(s.CurrentFileName.empty());
  EXPECT_FALSE(view.Called("ShowSplash"));
  ASSERT_EQ(prompts.messages.size(), 1u);
  // Searching backwards from position 0 can match at the start alone, so this checks that the text
  // begins with these words.
  EXPECT_EQ(prompts.messages[0].Text.rfind("Cannot find Language file, ", 0), 0u);
  EXPECT_NE(prompts.messages[0].Text.find("NOLANG.LNG"), std::string::npos);
  EXPECT_EQ(prompts.messages[0].Caption, "Error");
  EXPECT_EQ(prompts.messages[0].IconKind, Icon::Error);
  // ShowLDSDetails is absent from the settings, which leaves the details off.
  EXPECT_EQ(view.calls.back(), "Lds off");
}

TEST_F(MainWindowTest, SampleFamilyOpensWithoutAName) {
  // The sample is built separately, so its absence skips the test instead of failing it.
  if (!fs::exists(model.SampleFamilyPath())) GTEST_SKIP() << "no sample family built";
  model.OpenSampleFamily();
  EXPECT_GT(s.store.PersonCount, 0);
  // Without a name, a later Save has to ask for one.
  EXPECT_TRUE(s.CurrentFileName.empty());
  EXPECT_EQ(view.caption, "Norv");
  EXPECT_TRUE(view.Called("Build"));
  // Saving asks where to: the installed sample is never written over.
  s.DataChanged = true;
  prompts.saveResults.push_back(std::nullopt);
  model.SaveAs1Click(true);
  EXPECT_EQ(prompts.saveDialogs.size(), 1u);
}

}  // namespace
}  // namespace norv

namespace norv {
namespace {

TEST_F(MainWindowTest, ImportMergesAfterBothQuestionsAndRedraws) {
  const std::string file = WriteFamily("F.GEN");
  Open(file);
  model.ImportLog = dir / "generr.txt";
  model.ImportFallbackLog = dir / "fallback" / "generr.txt";
  test::WriteFile(dir / "in.GED",
                  "0 HEAD\r\n1 SOUR X\r\n0 @I1@ INDI\r\n1 NAME John /Smith/\r\n1 SEX M\r\n"
                  "0 TRLR\r\n");
  // Unsaved changes bring up the second question; an unchanged family would get the merge question
  // alone.
  s.DataChanged = true;
  prompts.answers = {Answer::Yes, Answer::No};  // merge: yes; save first: no
  prompts.openResults.push_back((dir / "in.GED").string());
  view.calls.clear();
  model.Import1Click();
  // Two questions and the closing report make three; further messages may come between them.
  ASSERT_GE(prompts.messages.size(), 3u);
  EXPECT_EQ(prompts.messages[0].Text, "Import will merge input with loaded file, Continue?");
  EXPECT_EQ(prompts.messages[1].Text, SaveQuestion);
  EXPECT_EQ(prompts.messages.back().Caption, "GEDCOM Import");
  EXPECT_EQ(prompts.openDialogs[0].Title, "Import");
  // The two people of F.GEN stay and John is added to them.
  EXPECT_EQ(s.store.PersonCount, 3);
  EXPECT_TRUE(s.DataChanged);
  EXPECT_EQ(s.CurrentPerson, 1);
  EXPECT_TRUE(view.Called("Build"));
  EXPECT_FALSE(hourglass.busy());
}

TEST_F(MainWindowTest, ImportCancelledAtTheSaveQuestionReadsNothing) {
  Open(WriteFamily("F.GEN"));
  s.DataChanged = true;
  prompts.answers = {Answer::Yes, Answer::Cancel};
  model.Import1Click();
  // The save question comes before the file dialog, so cancelling there ends the import before a
  // file is chosen.
  EXPECT_TRUE(prompts.openDialogs.empty());
  EXPECT_EQ(s.store.PersonCount, 2);
}

TEST_F(MainWindowTest, ExportWritesTheChosenGroup) {
  model.ExportAllClick(1);  // no current person: nothing is asked
  EXPECT_TRUE(prompts.saveDialogs.empty());
  Open(WriteFamily("F.GEN"));
  prompts.saveResults.push_back((dir / "out.GED").string());
  // Group 2 writes the current person alone: Tom, number 1, without his wife Ann, number 2.
  model.ExportAllClick(2);
  ASSERT_EQ(prompts.saveDialogs.size(), 1u);
  EXPECT_EQ(prompts.saveDialogs[0].Title, "Export");
  EXPECT_EQ(prompts.saveDialogs[0].Filter, std::string(ExportFilter));
  const std::string out = test::ReadFile(dir / "out.GED");
  EXPECT_NE(out.find("0 @I1@ INDI\r\n"), std::string::npos);
  EXPECT_EQ(out.find("0 @I2@ INDI"), std::string::npos);  // the current person only
  // A GEDCOM 7.0 export is remembered in the settings file, and offered first next time.
  prompts.saveResults.push_back((dir / "out7.ged").string());
  // Plays the user picking filter 1 in the dialog, which selects GEDCOM 7.0.
  prompts.saveFilters.push_back(1);
  model.ExportAllClick(1);
  EXPECT_NE(test::ReadFile(dir / "out7.ged").find("2 VERS 7.0\r\n"), std::string::npos);
  EXPECT_EQ(settings.ReadString(SettingsSection, "GExportFormat", ""), "7.0");
  // This dialog is cancelled; it is opened just to see which format it offers.
  prompts.saveResults.push_back(std::nullopt);
  model.ExportAllClick(1);
  EXPECT_EQ(prompts.saveDialogs.back().FilterIndex, 1);
}

}  // namespace
}  // namespace norv
