/*
 * Asks a question with two radio buttons and turns the answer into an edit action code. The
 * constructor builds the form once; Choose resets it, runs it modally and reads the buttons.
 */
#include "gui/mainwindow/spouse_choice_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "mainwindow/editing.h"
#include "gui/platform/qt_text.h"

namespace norv::gui {

SpouseChoiceDialog::SpouseChoiceDialog(const std::string& text, QWidget* parent) : QDialog(parent) {
  setObjectName("TCheckSp");
  setWindowTitle(SpouseChoiceCaption);
  setModal(true);
  // Wide enough for the whole caption.
  setMinimumWidth(400);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(ToQt(text).replace("\r\n", "\n"), this);
  label->setObjectName("Label1");
  layout->addWidget(label);
  existing_ = new QRadioButton("Existing", this);
  existing_->setObjectName("Existing1");
  new_ = new QRadioButton("New", this);
  new_->setObjectName("New1");
  layout->addWidget(existing_);
  layout->addWidget(new_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("Buttons");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

int SpouseChoiceDialog::Choose() {
  // Set on every call, so an earlier answer doesn't carry over when the dialog is used again.
  existing_->setChecked(true);
  existing_->setFocus();
  if (exec() != QDialog::Accepted) return eaNone;
  // Radio buttons with the same parent exclude each other, so when Existing is off, New is on.
  return existing_->isChecked() ? eaAddSpouseExisting : eaAddSpouseNew;
}

}  // namespace norv::gui
