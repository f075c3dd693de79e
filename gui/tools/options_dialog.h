#pragma once
// The options dialog: the settings a user may change, written by OK in their order.
// Old form name: TOptions (the models under src/ refer to it in their comments).
#include <QDialog>
#include <map>

#include "platform/help.h"
#include "gui/platform/qt_prompts.h"
#include "tools/options_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace norv::gui {

class OptionsDialog : public QDialog {
  Q_OBJECT
 public:
  OptionsDialog(Session& s, SettingsFile& settings, platform::Help& help, QWidget* parent);

  norv::OptionsDialog& model() { return model_; }
  // Controls by their form names ("ComboBox1", "CheckUpperCase", "Submitter", "LanguageText").
  QWidget* Control(const QString& name) const;
  // OK: true when the dialog closed.
  bool OKBtnClick();

 private:
  void FromModel();
  void ToModel();

  QtPrompts prompts_;
  norv::OptionsDialog model_;
  platform::Help& help_;
  QComboBox* generations_;
  QComboBox* dateOrder_ = nullptr;
  QComboBox* charset_;
  std::map<QString, QCheckBox*> checks_;
  std::map<QString, QLineEdit*> edits_;
};

}  // namespace norv::gui
