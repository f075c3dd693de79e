#pragma once
// The main window's behaviour without a window: start-up and shutdown, the redraw of the
// family view, the file commands with their save question, the recent-file list, GEDCOM
// import and export and the sample family. The Qt form implements MainView and forwards
// its menu items, buttons and list clicks here.
#include <filesystem>
#include <string>
#include <vector>

#include "mainwindow/family_view.h"
#include "platform/help.h"
#include "platform/hourglass.h"
#include "platform/prompts.h"
#include "storage/file_lock.h"
#include "storage/session.h"
#include "storage/settings.h"

namespace norv {

inline constexpr const char* ProgramTitle = "Norv";
inline constexpr const char* SaveQuestion = "File has been changed, Save file?";
inline constexpr const char* GenFilter = "Gen files|*.GEN";
inline constexpr const char* OpenGenFilter = "Gen files|*.GEN|Backup Gen files|*.BAK";
inline constexpr const char* GedcomFilter = "GEDCOM files|*.GED";

// What the window shows. Captions are UTF-8 (file names are the file system's bytes).
class MainView {
 public:
  virtual ~MainView() = default;
  // TMain::Build: refill the lists that the refresh flags name from the computed family,
  // highlight the current lines, update the menu state and focus the Individuals list.
  virtual void Build() = 0;
  virtual void ClearLists() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetOnOffMenu() = 0;
  virtual void Maximise() = 0;
  // The splash window, modal, closing itself after 2000 ms.
  virtual void ShowSplash() = 0;
  virtual void FocusFirstList() = 0;
  virtual void SetLdsVisible(bool visible) = 0;
};

class MainWindowModel {
 public:
  MainWindowModel(Session& s, platform::Prompts& prompts, platform::Hourglass& hourglass,
                  platform::Help& help, SettingsFile& settings, MainView& view);

  Session& session() { return s_; }
  FamilyView family;

  // A file named on the command line: StartUp opens it (a GEDCOM file is imported into
  // the new family) instead of the most recent file.
  std::string StartFile;

  // Once, at the first activation of the window; false on every later call.
  bool StartUp();
  // FormCloseQuery: true when the window may close (the store has then been released).
  bool Shutdown();

  // Redraws around the person (or the next existing one) and relationship.
  void DisplayFirst(PersonNo person, RelNo rel);
  // A list click (kinds 'A', 'B', '1', '2', '3', '4'; index 0-based, -1 for none), the
  // swap ('5') or a refresh ('6'), followed by the redraw.
  void Click(char kind, int index);

  // The save question (Save, Discard, Cancel). DataChanged still set on return means:
  // abandon the command. Returns Yes when the data were saved, No when the user chose
  // to discard them (DataChanged is then clear until the data are really replaced, see
  // KeepChanges), Cancel otherwise.
  platform::Answer CheckFileChanged();
  // After a command whose save question was answered with Discard but that then
  // replaced nothing (a cancelled dialog, a file that could not be read): the changes
  // are still there and still unsaved.
  void KeepChanges(platform::Answer answer);
  // TMain.OpenRead of CurrentFileName. False when nothing was opened: the file does not
  // exist (it leaves the recent files), is held by another window and the user
  // cancelled, or cannot be read as a GEN file. The family shown before then stays
  // open with its changes; CurrentFileName is still the name tried (OpenFile puts the
  // one before back).
  bool OpenRead();
  // Shows the window caption for the file shown and the unsaved changes ("*" before
  // the name); the window calls it whenever it redraws, as the data may have changed.
  void UpdateCaption();
  // Opens the GEN file of that name; CurrentFileName stays as it was when nothing was
  // opened. False then.
  bool OpenFile(const std::string& name);
  // 'U' puts CurrentFileName on top of the recent files, 'D' removes it.
  void UpdateIniforFile(char mode);
  // Edit > Undo and Redo: the family as before (after) the step, the view on the person
  // it was about, the family unsaved.
  void Undo1Click();
  void Redo1Click();
  void New1Click();
  void Open1Click();
  // The handler of Save (saveItem) and Save As.
  void SaveAs1Click(bool saveItem);
  // Recent file k, 1 to 4.
  void MenuFile1Click(int k);
  void Import1Click();
  // File > Import of the named file, without the open dialog; empty: as Import1Click.
  void ImportFile(const std::string& file);
  // An Export item: its KinshipChoice number, 1 to 10.
  void ExportAllClick(int choice);
  // Loads the bundled sample as a file that has no name yet, so that the installed
  // copy is never written over: Save asks where the user's copy goes.
  void OpenSampleFamily();

  // Where the import writes its error log (tests point them elsewhere).
  std::filesystem::path ImportLog, ImportFallbackLog;

  std::filesystem::path SampleFamilyPath() const;
  std::filesystem::path LanguagePath() const;
  // The lock on the open GEN file, shared with the other holders when the user opened a
  // file in use (none when no lock can be made beside it).
  const GenFileLock& Lock() const { return lock_; }

 private:
  // Takes the lock of file before it is opened or saved as: true when this window holds
  // it now (alone, or beside another program when the user chose to go on; the lock of
  // the file before is then given up); false when the user cancelled.
  bool LockFor(const std::string& file, bool saving);
  void ShowError(const std::string& text);
  // After a load that left no file: the window shows nothing of a file any more.
  void ShowNoFile();
  // The file the caption names from now on (empty: none).
  void ShowFile(const std::string& name);

  Session& s_;
  platform::Prompts& prompts_;
  platform::Hourglass& hourglass_;
  platform::Help& help_;
  SettingsFile& settings_;
  MainView& view_;
  GenFileLock lock_;
  std::string shownFile_;   // the file the caption names
  std::string caption_;     // the caption last shown
  bool started_ = false;
};

// The question when another program holds a GEN file that is to be opened (saving false)
// or saved over.
std::string FileInUseQuestion(const std::string& file, const std::vector<LockHolder>& holders,
                              bool saving);

// "Norv" with no file, "Norv - " and the full name with one; with unsaved changes a "*"
// stands before the name ("Norv - *NAME", or "*Norv" for a family without a file).
std::string MainCaption(const std::string& fileName, bool changed = false);

// The name Open reads for a chosen name: a backup or GEN file keeps its own name (in any
// letter case), any other name is read with the extension ".GEN".
std::string OpenedFileName(const std::string& chosen);

// True for a name with the extension ".GED" in any letter case.
bool IsGedcomFileName(const std::string& name);
// What Open says for a GEDCOM file: it is none of its files, and Import reads it.
std::string GedcomNotGenMessage(const std::string& name);

// The recent-file rule: the list with name removed (mode 'D') or put on top (mode 'U').
std::array<std::string, 4> UpdatedRecentFiles(const std::array<std::string, 4>& list,
                                              const std::string& name, char mode);

}  // namespace norv
