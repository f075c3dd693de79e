#pragma once
// The report dialog: a modal form over ReportDialogModel, created once and kept, so a
// report chosen again shows the previous choices.
// Old form name: TPrintS (the models under src/ refer to it in their comments).
#include <QDialog>
#include <array>
#include <functional>
#include <map>

#include "platform/help.h"
#include "gui/platform/qt_prompts.h"
#include "reports/report_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace norv::gui {

class ReportDialog : public QDialog {
  Q_OBJECT
 public:
  struct Hooks {
    // Shows the page setup dialog; true when it saved.
    std::function<bool()> pageSetup;
    // Shows the find dialog for one person (edit action and kinds set in the session).
    std::function<void()> findPerson;
    // Shows the preview for the run the dialog prepared.
    std::function<void()> preview;
  };
  ReportDialog(reports::ReportContext& ctx, reports::ReportTargets& targets, platform::Help& help,
          Hooks hooks, QWidget* parent);

  reports::ReportDialogModel& model() { return model_; }
  QtPrompts& prompts() { return prompts_; }
  // A control by its form name ("Edit3", "ListBox1", "CheckBox2", "PrintRadioButton" ...).
  QWidget* Control(const QString& name) const;

  // The Report menu's item: FormShow for the kind, then the dialog modally.
  void Execute(reports::ReportKind kind);
  // Copies the controls into the model (the tests set widgets, then call this).
  void Collect();

  void OKBtnClick();
  void Reset1Click();
  void FindPersonClick(int which);
  void PrintPageSetupClick();

 private:
  void Refresh();
  template <class W>
  W* Add(W* w, const char* name) {
    w->setObjectName(name);
    controls_[name] = w;
    return w;
  }

  QtPrompts prompts_;
  reports::ReportDialogModel model_;
  platform::Help& help_;
  Hooks hooks_;
  QLineEdit* edit3_ = nullptr;
  QLabel* label1_ = nullptr;
  QListWidget* list_ = nullptr;
  QLabel* label3_ = nullptr;
  QLineEdit* levels_ = nullptr;
  std::array<QCheckBox*, 3> checks_{};
  std::array<QPushButton*, 2> finds_{};
  std::array<QRadioButton*, 4> outputs_{};
  QLineEdit* edit1_ = nullptr;
  QLineEdit* edit2_ = nullptr;
  std::map<QString, QWidget*> controls_;
};

}  // namespace norv::gui
