#pragma once
// The date calculator: two dates, a period and the answer lines. Created once and kept,
// so that what was typed is still there at the next opening.
// Old form name: TDateCal (the models under src/ refer to it in their comments).
#include <QDialog>
#include <array>

#include "platform/help.h"
#include "gui/platform/qt_prompts.h"
#include "storage/session.h"
#include "tools/date_calculator.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace norv::gui {

class DateCalculatorDialog : public QDialog {
  Q_OBJECT
 public:
  DateCalculatorDialog(Session& s, platform::Help& help, QWidget* parent);

  DateCalculator& model() { return model_; }
  QLineEdit* DateIn1() const { return date_[0]; }
  QLineEdit* DateIn2() const { return date_[1]; }
  // Edit1 (years), Edit2 (months), Edit3 (days).
  QLineEdit* Edit(int i) const { return period_[static_cast<std::size_t>(i)]; }
  QPlainTextEdit* Memo1() const { return memo_; }
  QPushButton* OKBtn() const { return ok_; }

  // Shows the form modally; the answer is computed afresh first.
  int Execute();
  // Leaving DateIn1 (1) or DateIn2 (2); false when the user kept the typed text.
  bool DateExit(int which);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void ShowAnswer();

  platform::Help& help_;
  QtPrompts prompts_;
  DateCalculator model_;
  std::array<QLineEdit*, 2> date_{};
  std::array<QLineEdit*, 3> period_{};
  QPlainTextEdit* memo_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace norv::gui
