#pragma once
// The report dialog TPrintS: the options of the chosen report, where it goes (preview,
// printer, PDF file, text file) and the page range; its OK starts the run. The dialog
// keeps its controls between showings, so choosing the same report again shows the
// previous choices.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/context.h"
#include "reports/run.h"

namespace norv::platform {
class Prompts;
class Hourglass;
}  // namespace norv::platform

namespace norv::reports {

// What the dialog's run needs from the platform: the devices and the printer's paper.
class ReportTargets {
 public:
  virtual ~ReportTargets() = default;
  // The paper of the printer chosen in Print Setup (tenths of an inch), or the default
  // page when there is no usable printer.
  virtual PaperSize PrinterPaper() = 0;
  // Why the printer cannot print ("No printer installed"), empty when it can.
  virtual std::string PrinterProblem() = 0;
  // The printer's device for a Printer run (a fresh print job).
  virtual ReportDevice& Printer() = 0;
  // The screen, which measures text-file runs and the preview's preparing run.
  virtual ReportDevice& Screen(PaperSize paper) = 0;
  // The paper a PDF is made on: the sheet chosen in Print Setup, whole (not the part a
  // printer prints on), or the default page when there is no printer.
  virtual PaperSize PdfPaper() = 0;
  // A PDF file of that paper, moved into place by its Commit; null with error set when
  // it cannot be made.
  virtual std::unique_ptr<FileReportDevice> Pdf(const std::string& path, PaperSize paper,
                                                std::string& error) = 0;
};

enum class OutputChoice { Preview, Print, Pdf, File };

struct CheckBoxState {
  bool Visible = false;
  std::string Caption;
  bool Checked = false;
};

struct ReportDialogControls {
  std::string Title;  // Edit3, up to 50 typed characters
  bool Label1Visible = false;
  std::string Label1Caption = "Level of Detail";
  bool NrOfLevelsVisible = false;  // Label3 and NrOfLevelsEdit
  std::string NrOfLevels = "99";
  bool LevelListVisible = false;  // ListBox1
  std::vector<std::string> Levels;
  int LevelIndex = -1;  // the selected line, -1 none
  std::array<CheckBoxState, 3> Checks;
  bool FindButtonsVisible = false;
  OutputChoice Output = OutputChoice::Preview;
  bool PrintToFileEnabled = true;
  std::string FirstPage = "1";  // Edit1
  std::string LastPage = "9999";  // Edit2
};

class ReportDialogModel {
 public:
  ReportDialogModel(ReportContext& ctx, platform::Prompts& prompts, ReportTargets& targets,
                    const ReportRegistry& reports = Reports());

  ReportDialogControls controls;
  static constexpr const char* Caption = " Print Report";
  static constexpr int HelpContext = 8;
  static constexpr std::size_t TitleMaxLength = 50;

  // The Report menu's item: the report to show the dialog for.
  void SetKind(ReportKind kind) { kind_ = kind; }
  ReportKind Kind() const { return kind_; }

  void FormShow();
  void Reset1Click();
  // Whether a typed character may go into NrOfLevelsEdit: digits and backspace only.
  static bool NrOfLevelsEditKeyPress(char key);
  // Either Find button (1 or 2): the find dialog for one person; a person chosen there
  // becomes the first or second kinship person. openFind shows the find dialog (edit
  // action and kinds already set in the session).
  void FindPersonClick(int which, const std::function<void()>& openFind);

  enum class Outcome {
    Close,          // the dialog closes (the run, if any, is over)
    StayOpen,       // something needs another answer first
    ShowPreview,    // the dialog closes and the preview opens for the run prepared
  };
  Outcome OKBtnClick();

  PersonNo KinshipPerson(int which) const { return which == 1 ? ctx_.KinshipPerson1 : ctx_.KinshipPerson2; }

 private:
  void ResetControls();
  void ShowReportControls();
  void ShowKinship(bool justReset);
  std::optional<std::pair<int, int>> PageRange();
  Outcome RunToPrinter();
  Outcome RunToPdf();
  Outcome RunToFile();
  std::optional<std::string> ChooseFile(const char* title, const char* filter,
                                        const char* extension, std::string (*name)(std::string_view));
  void Tell(const std::string& text, const std::string& caption);

  ReportContext& ctx_;
  platform::Prompts& prompts_;
  ReportTargets& targets_;
  const ReportRegistry& reports_;
  ReportKind kind_ = ReportKind::CurrentPerson;
  // The kind the controls were last set up for; none before the first showing and after
  // Reset Parameters.
  std::optional<ReportKind> shown_;
};

// Tells the user how a Printer or File run ended: its failure, "Nothing to print in
// pages A to B", or that the page range cut it short. Silent for a run that went well
// or was cancelled.
void TellRunOutcome(const ReportContext& ctx, platform::Prompts& prompts);

// After a PDF run: the file takes its place when the run printed pages, was neither
// cancelled nor failed, and the document ended complete. Otherwise the old file stays and,
// for a failure of the file, ctx says why. True when the file was written.
bool FinishPdf(ReportContext& ctx, FileReportDevice& pdf);

// The name a chosen PDF file is saved under: folders whole, the file name's extension
// ".PDF" unless a ".pdf" in any letter case was typed.
std::string PdfFileName(std::string_view chosen);

}  // namespace norv::reports
