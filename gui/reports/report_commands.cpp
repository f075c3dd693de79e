/*
 * Connects the main window's report items to the dialog, preview and page setup. A menu choice
 * runs the report dialog, whose hooks lead back here for the other windows. They share ctx_ and
 * targets_, so a run prepared in the dialog is what the preview shows.
 */
#include "gui/reports/report_commands.h"

#include <QAction>

#include "reports/run.h"
#include "gui/search/search_commands.h"
#include "gui/search/find_dialog.h"
#include "gui/mainwindow/main_window.h"
#include "gui/reports/page_setup_dialog.h"
#include "gui/reports/print_preview_window.h"
#include "gui/reports/report_dialog.h"

namespace norv::gui {

using reports::ReportKind;

ReportCommands::ReportCommands(MainWindow& main)
    : QObject(&main), main_(main), prompts_(&main), targets_(main.printer(), &main) {
  InstallFontSubstitutions();
  ctx_.session = &main.session();
  ctx_.prompts = &prompts_;
  ctx_.hourglass = &hourglass_;
  ctx_.host = this;
  // Without search commands findDialog_ stays empty, which its callers check. The finder is looked
  // up at each call, as it may be null.
  if (auto* search = main.findChild<SearchCommands*>())
    findDialog_ = [search](bool lds) {
      if (search->Finder()) search->Finder()->Execute(lds);
    };
  for (int k = 1; k <= reports::ReportKindCount; ++k)
    if (reports::Reports().Built(static_cast<ReportKind>(k)))
      main_.Wire(main_.Item(QString("Report%1").arg(k)), [this, k] { CurrentPerson1Click(k); });
  main_.Wire(main_.Item("PrintPageSetup"), [this] { PrintPageSetupClick(&main_); });
  // Ctrl+P: the report dialog again for the report chosen last.
  main_.Wire(main_.Item("Print1"), [this] {
    // Before the dialog exists there is no last choice, so the current person report is used.
    CurrentPerson1Click(static_cast<int>(dialog_ ? dialog_->model().Kind() : ReportKind::CurrentPerson));
  });
}

ReportCommands::~ReportCommands() = default;

ReportDialog* ReportCommands::Dialog() {
  if (!dialog_) {
    ReportDialog::Hooks hooks;
    // dialog_ is read when the hook runs; while the hooks are built it is still null.
    hooks.pageSetup = [this] { return PrintPageSetupClick(dialog_); };
    hooks.findPerson = [this] {
      main_.session().EnabledKinds = "1   ";
      if (findDialog_) findDialog_(false);
    };
    hooks.preview = [this] { ShowPreview(&main_); };
    // The main window is its parent and deletes it, so the kept pointer needs no cleanup here.
    dialog_ = new ReportDialog(ctx_, targets_, main_.help(), std::move(hooks), &main_);
  }
  return dialog_;
}

void ReportCommands::CurrentPerson1Click(int kind) {
  if (kind < 1 || kind > reports::ReportKindCount) return;
  Dialog()->Execute(static_cast<ReportKind>(kind));
  // After a file dialog on top of the report dialog the window system may leave no
  // window active, and the main window's shortcuts (Ctrl+Q, Ctrl+P) would go nowhere.
  main_.activateWindow();
}

bool ReportCommands::PrintPageSetupClick(QWidget* parent) {
  const reports::PaperSize paper = targets_.PrinterPaper();
  PageSetupDialog dialog(main_.session().options, main_.settings(), main_.help(),
                   reports::PageLimits{paper.Width, paper.Height}, parent);
  const bool saved = dialog.Execute();
  // A cancelled setup leaves the flag as it was.
  if (saved) ctx_.BoxChartConfirmPending = true;
  return saved;
}

void ReportCommands::ShowPreview(QWidget* parent) {
  PrintPreviewWindow preview(ctx_, targets_, main_.help(), [this] { return PrintPageSetupClick(preview_); },
                        parent);
  // Must be set before exec, because the page setup callback and Preview() read it while the
  // window is open. The window lives on the stack, so the pointer is cleared afterwards.
  preview_ = &preview;
  if (previewOpened) previewOpened(preview);
  preview.exec();
  preview_ = nullptr;
}

// The session is prepared first, since the find dialog is started in the last step.
void ReportCommands::FindSelection(Session& s, std::string_view enabledKinds) {
  s.EditAction = 3;
  s.EnabledKinds = std::string(enabledKinds);
  s.ReloadRequested = false;
  if (findDialog_) findDialog_(ctx_.Kind == ReportKind::LdsOrdinances);
}

}  // namespace norv::gui
