#pragma once
// The mass change dialog in its three modes (place, source, family name): Old and New,
// the plan of every change shown and confirmed before anything is written, the report.
// Old form name: TMPlace (the models under src/ refer to it in their comments).
#include <QDialog>

#include "platform/help.h"
#include "gui/platform/qt_prompts.h"
#include "tools/mass_change.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace norv::gui {

class MassChangeDialog : public QDialog {
  Q_OBJECT
 public:
  MassChangeDialog(Session& s, MassChangeMode mode, platform::Help& help,
          QWidget* parent, platform::Prompts* prompts = nullptr);

  QLineEdit* Edit1() const { return edit1_; }
  QLineEdit* Edit2() const { return edit2_; }
  QPushButton* LoadPlace1() const { return load_; }
  QListWidget* PlanList() const { return list_; }
  QLabel* Label1() const { return label1_; }
  QLabel* Label2() const { return label2_; }

  void LoadPlace1Click();
  // Plans, shows the plan, asks, applies and reports. True when the dialog closed.
  bool OKBtnClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  Session& s_;
  MassChangeMode mode_;
  platform::Help& help_;
  QtPrompts ownPrompts_;
  platform::Prompts& prompts_;
  QLabel* label1_;
  QLabel* label2_;
  QLineEdit* edit1_;
  QLineEdit* edit2_;
  QPushButton* load_;
  QListWidget* list_;
  QLabel* planLabel_;
};

}  // namespace norv::gui
