#pragma once
// The Soundex calculator: a family name and its code, computed by OK without closing.
// Old form name: TSoundex (the models under src/ refer to it in their comments).
#include <QDialog>

#include "platform/help.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace norv::gui {

class SoundexDialog : public QDialog {
  Q_OBJECT
 public:
  SoundexDialog(platform::Help& help, QWidget* parent);
  QLineEdit* Edit1() const { return edit_; }
  QLabel* Result() const { return result_; }
  QPushButton* OKBtn() const { return ok_; }
  void OKBtnClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  platform::Help& help_;
  QLineEdit* edit_;
  QLabel* result_;
  QPushButton* ok_;
};

}  // namespace norv::gui
