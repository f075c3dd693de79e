/*
 * Builds the calculator's grid and turns a typed family name into its code. The constructor makes
 * the controls and connects OK to OKBtnClick, which takes the text through FromQt, SoundexOfTyped
 * and ToQt into the result label. That label is empty until the first OK.
 */
#include "gui/tools/soundex_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/platform/dialog_parts.h"
#include "gui/platform/qt_text.h"
#include "tools/information.h"

namespace norv::gui {

SoundexDialog::SoundexDialog(platform::Help& help, QWidget* parent) : QDialog(parent), help_(help) {
  setObjectName("TSoundex");
  setWindowTitle("Soundex Calculator");
  setModal(true);
  auto* grid = new QGridLayout(this);
  auto* nameLabel = new QLabel("Family Name", this);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("Edit1");
  edit_->setMaxLength(50);
  edit_->setMinimumWidth(220);
  edit_->setValidator(new CaseValidator(edit_, true));
  nameLabel->setBuddy(edit_);
  auto* valueLabel = new QLabel("Soundex Value", this);
  result_ = new QLabel(this);
  result_->setObjectName("Label3");
  result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(edit_, 0, 1);
  grid->addWidget(valueLabel, 1, 0);
  grid->addWidget(result_, 1, 1);

  const DialogButtons buttons = MakeDialogButtons(this, help_, SoundexHelpContext);
  ok_ = buttons.OK;
  grid->addLayout(buttons.Layout, 2, 0, 1, 2);
  // Connected to the slot alone, which neither accepts nor rejects, so name after name can be
  // tried.
  connect(ok_, &QPushButton::clicked, this, &SoundexDialog::OKBtnClick);
}

void SoundexDialog::OKBtnClick() { result_->setText(ToQt(SoundexOfTyped(FromQt(edit_->text())))); }

// Focus is set on each show, so a dialog that is hidden and shown again also starts in the name
// field.
void SoundexDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  edit_->setFocus(Qt::OtherFocusReason);
}

}  // namespace norv::gui
