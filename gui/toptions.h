#pragma once
// The options dialog: the settings a user may change, written by OK in their order.
#include <QDialog>
#include <map>

#include "platform/help.h"
#include "platform/qt_prompts.h"
#include "tools/options_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace norv::gui {

class TOptions : public QDialog {
  Q_OBJECT
 public:
  TOptions(Session& s, SettingsFile& settings, platform::Help& help, QWidget* parent);

  OptionsDialog& model() { return model_; }
  // Controls by their form names ("ComboBox1", "CheckUpperCase", "Submitter", "LanguageText").
  QWidget* Control(const QString& name) const;
  // OK: true when the dialog closed.
  bool OKBtnClick();

 private:
  void FromModel();
  void ToModel();

  QtPrompts prompts_;
  OptionsDialog model_;
  platform::Help& help_;
  QComboBox* generations_;
  QComboBox* charset_;
  std::map<QString, QCheckBox*> checks_;
  std::map<QString, QLineEdit*> edits_;
};

}  // namespace norv::gui
