/*
 * Puts a form over the DateCalculator model: typed text goes into the model and the memo shows the
 * model's answer. Periods are recomputed at each key, while a date is checked when its field is
 * left, through eventFilter and DateExit. The model keeps the texts between openings, and Execute
 * copies them back into the fields before showing the form.
 */
#include "gui/tools/date_calculator_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/platform/dialog_parts.h"
#include "gui/platform/qt_text.h"

namespace norv::gui {

// The handlers use textEdited, which Qt sends for typing but not for setText. Filling a field from
// code therefore does not write back into the model or start a recomputation.
DateCalculatorDialog::DateCalculatorDialog(Session& s, platform::Help& help, QWidget* parent)
    : QDialog(parent), help_(help), prompts_(this), model_(s.dates) {
  setObjectName("TDateCal");
  setWindowTitle("Date Calculator");
  setModal(true);

  auto* dates = new QGridLayout;
  for (int i = 0; i < 2; ++i) {
    auto* label = new QLabel("Date", this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(i == 0 ? "DateIn1" : "DateIn2");
    edit->setMaxLength(static_cast<int>(DateCalculatorDateLength));
    edit->setMinimumWidth(220);
    label->setBuddy(edit);
    dates->addWidget(label, i, 0);
    dates->addWidget(edit, i, 1);
    edit->installEventFilter(this);
    // The lambda below keeps a reference to this string, which stays valid because model_ is a
    // member of the dialog.
    std::string& text = i == 0 ? model_.DateIn1 : model_.DateIn2;
    connect(edit, &QLineEdit::textEdited, this, [&text](const QString& t) { text = FromQt(t); });
    date_[static_cast<std::size_t>(i)] = edit;
  }

  auto* periodBox = new QGroupBox("Time Period", this);
  auto* period = new QHBoxLayout(periodBox);
  const char* names[] = {"Y", "M", "D"};
  for (int i = 0; i < 3; ++i) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString("Edit%1").arg(i + 1));
    edit->setMaxLength(static_cast<int>(PeriodFieldLength));
    edit->setFixedWidth(60);
    auto* label = new QLabel(names[i], this);
    label->setBuddy(edit);
    period->addWidget(label);
    period->addWidget(edit);
    // Every key recomputes; a key that is no digit, or a number past 32767, leaves the
    // field as it was.
    connect(edit, &QLineEdit::textEdited, this, [this, i, edit](const QString& t) {
      if (!model_.SetPeriod(i, FromQt(t))) {
        // setText moves the cursor to the end, so its place is noted first. With "12" in the field
        // and "x" typed after the 1, the text is "1x2" and the cursor at 2; the field goes back to
        // "12" with the cursor at 1.
        const int at = edit->cursorPosition();
        edit->setText(ToQt(model_.Period[static_cast<std::size_t>(i)]));
        edit->setCursorPosition(std::max(0, at - 1));
      }
      ShowAnswer();
    });
    period_[static_cast<std::size_t>(i)] = edit;
  }
  period->addStretch();

  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("Memo1");
  memo_->setReadOnly(true);
  memo_->setMinimumSize(460, 150);
  memo_->setTabChangesFocus(true);

  const DialogButtons buttons = MakeDialogButtons(this, help_, DateCalculatorHelpContext, true);
  ok_ = buttons.OK;
  cancel_ = buttons.Cancel;
  // OK answers and stays open; the form is left with Cancel.
  connect(ok_, &QPushButton::clicked, this, [this] {
    model_.Recompute();
    ShowAnswer();
  });
  auto* left = new QVBoxLayout;
  left->addLayout(dates);
  left->addWidget(periodBox);
  left->addWidget(memo_);
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(buttons.Layout);
}

// Fields are filled from the model before the answer is computed, so that the fields and the memo
// agree when the form appears.
int DateCalculatorDialog::Execute() {
  for (int i = 0; i < 2; ++i) date_[static_cast<std::size_t>(i)]->setText(ToQt(i == 0 ? model_.DateIn1 : model_.DateIn2));
  for (int i = 0; i < 3; ++i) period_[static_cast<std::size_t>(i)]->setText(ToQt(model_.Period[static_cast<std::size_t>(i)]));
  model_.Recompute();
  ShowAnswer();
  return exec();
}

void DateCalculatorDialog::ShowAnswer() { memo_->setPlainText(ToQt(model_.Text())); }

// Stores the typed text, lets the model check it, and shows whatever text the model then holds,
// which may be rewritten. The parameter counts from 1 but the array from 0, so DateIn2 is
// date_[1].
bool DateCalculatorDialog::DateExit(int which) {
  QLineEdit* edit = date_[static_cast<std::size_t>(which - 1)];
  (which == 1 ? model_.DateIn1 : model_.DateIn2) = FromQt(edit->text());
  const bool left = model_.DateExit(which, prompts_);
  edit->setText(ToQt(which == 1 ? model_.DateIn1 : model_.DateIn2));
  ShowAnswer();
  // A refused exit puts the user back in the same field.
  if (!left) edit->setFocus(Qt::OtherFocusReason);
  return left;
}

bool DateCalculatorDialog::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusOut) {
    // Qt has already moved its focus widget when FocusOut arrives, so the test against cancel_
    // sees where the focus is going. The visibility test leaves out focus lost while the form is
    // being hidden.
    const auto reason = static_cast<QFocusEvent*>(e)->reason();
    // Another window coming to the front, or the form closing with Cancel, is no leaving
    // of the field that should normalise it or ask about it.
    const bool leaving = isVisible() && reason != Qt::ActiveWindowFocusReason &&
                         reason != Qt::PopupFocusReason &&
                         QApplication::focusWidget() != cancel_;
    for (int i = 0; i < 2; ++i)
      if (leaving && watched == date_[static_cast<std::size_t>(i)]) DateExit(i + 1);
  }
  // The event is only watched here; passing it on lets the line edit do its own work on losing
  // focus.
  return QDialog::eventFilter(watched, e);
}

void DateCalculatorDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The form is reused, so without this it could open with the focus where it was left last time.
  date_[0]->setFocus(Qt::OtherFocusReason);
}

}  // namespace norv::gui
