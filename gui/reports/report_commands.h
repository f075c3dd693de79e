#pragma once
// The main window's Report menu and Page Setup: the one report context of the program,
// the report dialog (created on first use and kept), the preview and the page setup
// dialog. Wires itself to MainWindow's items; a report's item is enabled once its report is
// built.
#include <QObject>
#include <functional>
#include <memory>

#include "gui/platform/qt_hourglass.h"
#include "gui/platform/qt_prompts.h"
#include "reports/context.h"
#include "gui/reports/qt_targets.h"

namespace norv::gui {

class MainWindow;
class ReportDialog;
class PrintPreviewWindow;

class ReportCommands : public QObject, private reports::ReportHost {
  Q_OBJECT
 public:
  explicit ReportCommands(MainWindow& main);
  ~ReportCommands() override;

  reports::ReportContext& context() { return ctx_; }
  // The report dialog, created on first use.
  ReportDialog* Dialog();
  // The preview while it is open, else null.
  PrintPreviewWindow* Preview() const { return preview_; }

  // A Report menu item (1 to 16).
  void CurrentPerson1Click(int kind);
  // File > Page Setup, and the dialog's and the preview's Page Setup buttons: true when
  // it saved.
  bool PrintPageSetupClick(QWidget* parent);
  // Shows the preview for the run the dialog prepared.
  void ShowPreview(QWidget* parent);

  // The find dialog for a report's selection or a kinship person (lds: the LDS
  // Ordinances report's find): edit action and enabled kinds are set in the session
  // before it is called. The Search menu's find dialog unless replaced (tests).
  void SetFindDialog(std::function<void(bool lds)> show) { findDialog_ = std::move(show); }
  // Called with the preview each time one opens (tests drive it from here).
  std::function<void(PrintPreviewWindow&)> previewOpened;

 private:
  void FindSelection(Session& s, std::string_view enabledKinds) override;

  MainWindow& main_;
  QtPrompts prompts_;
  QtHourglass hourglass_;
  QtReportTargets targets_;
  reports::ReportContext ctx_;
  ReportDialog* dialog_ = nullptr;
  PrintPreviewWindow* preview_ = nullptr;
  std::function<void(bool)> findDialog_;
};

}  // namespace norv::gui
