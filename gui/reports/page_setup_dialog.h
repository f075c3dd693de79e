#pragma once
// The page setup dialog: a modal form over PageSetupModel, created for each use.
// Old form name: TPageSet1 (the models under src/ refer to it in their comments).
#include <QDialog>
#include <array>
#include <map>

#include "platform/help.h"
#include "gui/platform/qt_prompts.h"
#include "reports/page_setup.h"

class QCheckBox;
class QLineEdit;

namespace norv::gui {

class PageSetupDialog : public QDialog {
  Q_OBJECT
 public:
  PageSetupDialog(Options& options, SettingsFile& settings, platform::Help& help,
            reports::PageLimits paper, QWidget* parent);

  reports::PageSetupModel& model() { return model_; }
  // A control by its form name ("Left1", "MinBoxFontSize1", "PrintGenNrs", "OKBtn" ...).
  QWidget* Control(const QString& name) const;
  // FormShow, then the dialog modally; true when OK saved the values.
  bool Execute();

  void OKBtnClick();

 private:
  void Refresh();
  void Collect();

  QtPrompts prompts_;
  reports::PageSetupModel model_;
  platform::Help& help_;
  std::array<QLineEdit*, reports::PageLengthCount> lengths_{};
  QLineEdit* minFont_ = nullptr;
  std::map<QString, QWidget*> controls_;
};

}  // namespace norv::gui
