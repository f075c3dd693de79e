#include "mainwindow/main_window.h"


#include <fstream>
#include <iostream>
#include <system_error>

#include "core/codepage.h"
#include "core/text.h"
#include "core/unicode.h"
#include "gedcom/export.h"
#include "gedcom/import.h"
#include "platform/paths.h"
#include "storage/genfile.h"
#include "storage/language.h"
#include "storage/undo.h"

namespace norv {

namespace fs = std::filesystem;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

std::string MainCaption(const std::string& fileName, bool changed) {
  const std::string mark = changed ? "*" : "";
  return fileName.empty() ? mark + ProgramTitle : std::string(ProgramTitle) + " - " + mark + fileName;
}

namespace {

// The extension of a file name in upper case, with its dot; empty when it has none.
std::string UpperExtension(const std::string& name) {
  auto slash = name.find_last_of('/');
  auto dot = name.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1))
    return UpperAscii(name.substr(dot));
  return {};
}

}  // namespace

bool IsGedcomFileName(const std::string& name) { return UpperExtension(name) == ".GED"; }

std::string GedcomNotGenMessage(const std::string& name) {
  return "\"" + FromWindows1252OrUtf8(name) +
         "\" is a GEDCOM file, not a GEN file. Use File > Import to read it into the family.";
}

std::string OpenedFileName(const std::string& chosen) {
  const std::string ext = UpperExtension(chosen);
  // A file system that tells letter cases apart would not find "family.GEN" for a
  // chosen "family.gen", so a GEN file keeps its own spelling as a backup does.
  if (ext == ".BAK" || ext == ".GEN") return chosen;
  return ChangeExtension(chosen, ".GEN");
}

std::array<std::string, 4> UpdatedRecentFiles(const std::array<std::string, 4>& list,
                                              const std::string& name, char mode) {
  std::array<std::string, 4> r = list;
  std::size_t k = 3;  // 0-based; the fourth entry when none is equal
  for (std::size_t i = 0; i < 4; ++i)
    if (r[i] == name) {
      k = i;
      break;
    }
  if (k < 3)
    for (std::size_t i = k; i < 3; ++i) r[i] = r[i + 1];
  if (mode == 'U') {
    for (std::size_t i = 3; i > 0; --i) r[i] = r[i - 1];
    r[0] = name;
  } else {
    r[3].clear();
  }
  return r;
}

std::string FileInUseQuestion(const std::string& file, const std::vector<LockHolder>& holders,
                              bool saving) {
  return "\"" + FromWindows1252OrUtf8(file) + "\" is in use by " + FromWindows1252OrUtf8(DescribeHolders(holders)) +
         ". What one window saves, the other's next save would overwrite. " +
         (saving ? "Save it anyway?" : "Open it anyway?");
}

MainWindowModel::MainWindowModel(Session& s, platform::Prompts& prompts,
                                 platform::Hourglass& hourglass, platform::Help& help,
                                 SettingsFile& settings, MainView& view)
    : ImportLog(PrimaryImportLog()),
      ImportFallbackLog(FallbackImportLog()),
      s_(s),
      prompts_(prompts),
      hourglass_(hourglass),
      help_(help),
      settings_(settings),
      view_(view) {}

void MainWindowModel::ShowError(const std::string& text) {
  prompts_.Message(text, "Error", Buttons::Ok, Icon::Error);
}

fs::path MainWindowModel::SampleFamilyPath() const {
  return platform::ProgramDataFolder() / "samples" / "SAMPLE.GEN";
}

fs::path MainWindowModel::LanguagePath() const { return LanguageFilePath(s_.options.Language); }

bool MainWindowModel::StartUp() {
  if (started_) return false;
  started_ = true;
  // The settings, on a store, file and header as at a new start.
  s_.store.PersonCount = s_.store.RelCount = 0;
  s_.store.LastPersonNo = s_.store.LastRelNo = 0;
  s_.CurrentFileName.clear();
  s_.LastGedcomFile.clear();
  s_.header = GenHeader{};
  ReadSettings(settings_, s_.options, s_.dates);
  s_.store.ReleaseAllRecords(false);
  // The working copies' notes hold their full capacity from the start, so that editing
  // and loading never have to grow them.
  s_.person.Notes.reserve(PersonNotesCapacity + 1);
  s_.rel.Notes.reserve(RelationshipNotesCapacity + 1);
  s_.store.OutOfMemoryFlag = false;

  const fs::path language = LanguagePath();
  std::error_code ec;
  // Without the file the program runs on with empty month names and report texts.
  const bool read = fs::is_regular_file(language, ec) &&
                    ReadLanguageFile(language, s_.language, s_.dates, s_.options);
  if (!read) ShowError("Cannot find Language file, " + FromWindows1252OrUtf8(language.string()));

  view_.Maximise();
  if (s_.options.Delay == 'z') view_.ShowSplash();
  ShowFile({});
  if (!StartFile.empty()) {
    if (IsGedcomFileName(StartFile))
      ImportFile(StartFile);
    else
      OpenFile(StartFile);
  } else if (s_.options.AutoOpen && !s_.options.RecentFiles[0].empty()) {
    OpenFile(s_.options.RecentFiles[0]);
  }
  view_.FocusFirstList();
  view_.SetOnOffMenu();
  view_.SetLdsVisible(s_.options.ShowLDSDetails);
  return true;
}

bool MainWindowModel::Shutdown() {
  CheckFileChanged();
  if (s_.DataChanged) return false;
  ResetStore(s_);
  lock_.Release();
  ComputeFamily(s_, family);
  help_.Quit();
  return true;
}

void MainWindowModel::DisplayFirst(PersonNo person, RelNo rel) {
  if (DisplayFirstPosition(s_, family, person, rel)) view_.Build();
  UpdateCaption();
}

void MainWindowModel::Click(char kind, int index) {
  FamilyClick(s_, family, kind, index);
  view_.Build();
}

void MainWindowModel::ShowFile(const std::string& name) {
  shownFile_ = name;
  UpdateCaption();
}

void MainWindowModel::UpdateCaption() {
  const std::string caption = MainCaption(shownFile_, s_.DataChanged);
  if (caption == caption_) return;
  caption_ = caption;
  view_.SetCaption(caption);
}

void MainWindowModel::KeepChanges(Answer answer) {
  if (answer == Answer::No) s_.DataChanged = true;
  UpdateCaption();
}

Answer MainWindowModel::CheckFileChanged() {
  Answer answer = Answer::Cancel;
  if (s_.DataChanged)
    answer = prompts_.Message(SaveQuestion, "", Buttons::SaveDiscardCancel, Icon::Question);
  bool named = false;
  if (answer == Answer::Yes && s_.CurrentFileName.empty()) {
    platform::FileDialog d{"Save As", GenFilter, "", "GEN"};
    if (auto chosen = prompts_.SaveFile(d)) {
      s_.CurrentFileName = *chosen;
      named = true;
    } else {
      answer = Answer::Cancel;
    }
  }
  if (answer == Answer::Yes) {
    platform::HourglassScope busy(hourglass_);
    if (SaveGenFile(s_, prompts_)) {
      if (named) {
        // The data now belong to the file just written, whatever the command does next.
        lock_.Take(s_.CurrentFileName);
        shownFile_ = s_.CurrentFileName;
        UpdateIniforFile('U');
      }
    } else {
      if (named) s_.CurrentFileName.clear();
      answer = Answer::Cancel;  // nothing was saved: the command must not go on
    }
  }
  if (answer == Answer::No) s_.DataChanged = false;
  if (answer != Answer::Yes && !s_.CurrentFileName.empty()) SaveGenHeader(s_);
  UpdateCaption();
  return answer;
}

bool MainWindowModel::LockFor(const std::string& file, bool saving) {
  GenFileLock fresh;
  std::vector<LockHolder> holders;
  switch (fresh.Take(file, &holders)) {
    case GenFileLock::Result::Taken:
      lock_ = std::move(fresh);
      return true;
    case GenFileLock::Result::NotPossible:
      lock_.Release();
      return true;
    case GenFileLock::Result::HeldElsewhere:
      break;
  }
  if (prompts_.Message(FileInUseQuestion(file, holders, saving), "Warning", Buttons::YesNo,
                       Icon::Warning) != Answer::Yes)
    return false;
  // This window holds the file beside the others: whoever opens it next is asked too,
  // also after the first holder has gone.
  if (fresh.Share(file) == GenFileLock::Result::Taken)
    lock_ = std::move(fresh);
  else
    lock_.Release();
  return true;
}

void MainWindowModel::ShowNoFile() {
  lock_.Release();
  ComputeFamily(s_, family);
  view_.ClearLists();
  ShowFile({});
  view_.SetOnOffMenu();
}

bool MainWindowModel::OpenFile(const std::string& name) {
  const std::string before = s_.CurrentFileName;
  s_.CurrentFileName = name;
  // Nothing opened: the data and the file shown before stay.
  if (OpenRead()) return true;
  s_.CurrentFileName = before;
  return false;
}

bool MainWindowModel::OpenRead() {
  std::error_code ec;
  if (fs::exists(s_.CurrentFileName, ec)) {
    const std::string name = s_.CurrentFileName;
    // A file that cannot be read as a family is found out before the family shown is
    // given up: it stays open, with its lock and its unsaved changes.
    if (const std::string problem = GenFileProblem(name); !problem.empty()) {
      ShowError(problem);
      return false;
    }
    if (!LockFor(name, false)) return false;
    platform::HourglassScope busy(hourglass_);
    ResetStore(s_);
    s_.CurrentFileName = name;
    LoadGenFile(s_, prompts_);
    if (!s_.CurrentFileName.empty()) {
      UpdateIniforFile('U');
      // Nothing of the file before may stay in the lists, also when this one is empty.
      ComputeFamily(s_, family);
      view_.ClearLists();
      ShowFile(s_.CurrentFileName);
      DisplayFirst(s_.header.CurrentPerson, s_.header.CurrentRelationship);
      view_.SetOnOffMenu();
    } else {
      // The store was emptied for the load: lists and caption must not go on showing
      // the people of the file before.
      ShowNoFile();
    }
    return true;
  }
  ShowError("File does not exist");
  // The name leaves the recent files; the family shown stays open, with its own file.
  UpdateIniforFile('D');
  return false;
}

void MainWindowModel::UpdateIniforFile(char mode) {
  s_.options.RecentFiles = UpdatedRecentFiles(s_.options.RecentFiles, s_.CurrentFileName, mode);
  WriteRecentFiles(settings_, s_.options);
  view_.SetOnOffMenu();
}

void MainWindowModel::New1Click() {
  CheckFileChanged();
  if (s_.DataChanged) return;
  ResetStore(s_);
  ShowNoFile();
}

void MainWindowModel::Open1Click() {
  const Answer answer = CheckFileChanged();
  if (s_.DataChanged) return;
  platform::FileDialog d{"Open", OpenGenFilter, s_.CurrentFileName, "GEN"};
  auto chosen = prompts_.OpenFile(d);
  if (!chosen) return KeepChanges(answer);
  // Read as a GEN file of the same name, it would only be reported missing.
  if (IsGedcomFileName(*chosen)) {
    ShowError(GedcomNotGenMessage(*chosen));
    return KeepChanges(answer);
  }
  if (!OpenFile(OpenedFileName(*chosen))) KeepChanges(answer);
}

void MainWindowModel::SaveAs1Click(bool saveItem) {
  if (saveItem && !s_.CurrentFileName.empty()) {
    {
      platform::HourglassScope busy(hourglass_);
      SaveGenFile(s_, prompts_);
    }
    UpdateCaption();
    return;
  }
  platform::FileDialog d{"Save As", GenFilter, s_.CurrentFileName, "GEN"};
  auto chosen = prompts_.SaveFile(d);
  if (!chosen) return;
  const std::string before = s_.CurrentFileName;
  // The file written is the GEN file of the chosen name; another window may hold it.
  const std::string target =
      UpperExtension(*chosen) == ".GEN" ? *chosen : ChangeExtension(*chosen, ".GEN");
  if (!LockFor(target, true)) return;
  bool saved;
  {
    platform::HourglassScope busy(hourglass_);
    s_.CurrentFileName = *chosen;
    saved = SaveGenFile(s_, prompts_);
  }
  if (!saved) {
    // Nothing was written there: the data still belong where they came from.
    s_.CurrentFileName = before;
    if (!before.empty()) lock_.Take(before);
    return;
  }
  ShowFile(s_.CurrentFileName);
  UpdateIniforFile('U');
  view_.SetOnOffMenu();
}

void MainWindowModel::MenuFile1Click(int k) {
  const Answer answer = CheckFileChanged();
  if (!s_.DataChanged && k >= 1 && k <= 4 && !s_.options.RecentFiles[static_cast<std::size_t>(k - 1)].empty()) {
    if (!OpenFile(s_.options.RecentFiles[static_cast<std::size_t>(k - 1)])) KeepChanges(answer);
  }
  view_.SetOnOffMenu();
}

void MainWindowModel::Undo1Click() {
  if (!UndoLast(s_)) return;
  DisplayFirst(s_.CurrentPerson, s_.CurrentRelationship);
  view_.SetOnOffMenu();
}

void MainWindowModel::Redo1Click() {
  if (!RedoLast(s_)) return;
  DisplayFirst(s_.CurrentPerson, s_.CurrentRelationship);
  view_.SetOnOffMenu();
}

void MainWindowModel::Import1Click() { ImportFile({}); }

void MainWindowModel::ImportFile(const std::string& file) {
  ImportCommandOptions options;
  options.File = file;
  options.PrimaryLog = ImportLog;
  options.FallbackLog = ImportFallbackLog;
  Answer answer = Answer::Cancel;
  options.CheckFileChanged = [this, &answer] {
    answer = CheckFileChanged();
    return !s_.DataChanged;
  };
  // The trace of "DEBUG" = "1" goes to the terminal the program was started from.
  if (s_.options.Debug == '1') options.Trace = &std::clog;
  UndoStep step(s_, "Import");
  if (ImportGedcomCommand(s_, prompts_, hourglass_, options)) {
    step.Rename("Import " + fs::path(s_.LastGedcomFile).filename().string());
    DisplayFirst(1, 0);
  } else {
    KeepChanges(answer);
  }
  view_.SetOnOffMenu();
}

void MainWindowModel::ExportAllClick(int choice) {
  if (choice < 1 || choice > 10) return;
  const std::string before = s_.options.GExportFormat;
  ExportGedcom(s_, prompts_, static_cast<KinshipChoice>(choice), s_.CurrentPerson, &hourglass_);
  // The form chosen is offered first next time.
  if (s_.options.GExportFormat != before) WriteOption(settings_, "GExportFormat", s_.options);
}

void MainWindowModel::OpenSampleFamily() {
  const Answer answer = CheckFileChanged();
  if (s_.DataChanged) return;
  const fs::path sample = SampleFamilyPath();
  std::ifstream in(sample, std::ios::binary);
  if (!in) {
    ShowError("Cannot find the sample family, " + FromWindows1252OrUtf8(sample.string()));
    return KeepChanges(answer);
  }
  platform::HourglassScope busy(hourglass_);
  ResetStore(s_);
  GenLoadReport report;
  if (ReadGen(in, s_, report) == GenReadResult::NotGen) {
    ResetStore(s_);
    ShowNoFile();
    ShowError(NotGenFileMessage(sample.string()));
    return;
  }
  ShowNoFile();
  DisplayFirst(s_.header.CurrentPerson, s_.header.CurrentRelationship);
}

}  // namespace norv
