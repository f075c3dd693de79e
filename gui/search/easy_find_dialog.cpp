/*
 * Runs a small modal search form whose text boxes stay in step with model_ at each keystroke, so
 * OK has nothing to collect. Typed text goes to the model, and the model's version of it is
 * written back when it differs. Execute prepares the model, refreshes the boxes and blocks until
 * OK accepts or reject cancels. filling_ marks the times when the code itself writes to the boxes.
 */
#include "gui/search/easy_find_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/platform/form_keys.h"
#include "gui/platform/qt_text.h"

namespace norv::gui {

EasyFindDialog::EasyFindDialog(norv::FindDialog& dialog, platform::Help& help, std::function<void()> showFindList,
             QWidget* parent)
    : QDialog(parent), model_(dialog), help_(help), showFindList_(std::move(showFindList)) {
  setObjectName("TFind");
  setWindowTitle(EasyFind::Caption);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  const struct {
    EasyFind::Box box;
    const char* name;
    const char* label;
  } rows[] = {
      {EasyFind::FirstName, "FirstName", "First Name"},
      {EasyFind::LastName, "LastName", "Family Name"},
      {EasyFind::REFN, "REFN", "REFN"},
  };
  for (const auto& row : rows) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(row.name);
    edit->setMaxLength(static_cast<int>(EasyFind::Capacity[row.box]));
    edit->setMinimumWidth(row.box == EasyFind::REFN ? 120 : 260);
    form->addRow(row.label, edit);
    boxes_[row.box] = edit;
    // The lambda outlives the local table, so it takes a copy of the box number and no reference
    // into rows.
    const EasyFind::Box b = row.box;
    connect(edit, &QLineEdit::textEdited, this, [this, b, edit](const QString& text) {
      if (filling_) return;
      model_.SetText(b, FromQt(text));
      // Typed letters show as the capitals they are taken as.
      const QString shown = ToQt(model_.Text(b));
      if (shown != text) {
        // setText moves the cursor to the end, which would throw the user out of the middle of a
        // word. With the cursor at 2 in a five-letter text it returns to 2; if the model's text is
        // shorter, it stops at that text's end.
        const int at = edit->cursorPosition();
        filling_ = true;
        edit->setText(shown);
        edit->setCursorPosition(std::min(at, static_cast<int>(shown.size())));
        filling_ = false;
      }
    });
  }
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  const char* names[][2] = {
      {"OKBtn", "OK"}, {"CancelBtn", "Cancel"}, {"BitBtn1", "Help"}, {"ClearButton1", "Clear Values"}};
  for (const auto& n : names) {
    auto* b = new QPushButton(n[1], this);
    b->setObjectName(n[0]);
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  // The buttons are found again by the object names given in the loop above, so the names in both
  // places must match.
  auto* ok = findChild<QPushButton*>("OKBtn");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &EasyFindDialog::OK);
  connect(findChild<QPushButton*>("CancelBtn"), &QPushButton::clicked, this, &EasyFindDialog::reject);
  auto showHelp = [this] { help_.ShowContext(EasyFind::HelpContext); };
  connect(findChild<QPushButton*>("BitBtn1"), &QPushButton::clicked, this, showHelp);
  InstallHelpKey(this, showHelp);
  connect(findChild<QPushButton*>("ClearButton1"), &QPushButton::clicked, this, [this] {
    model_.ClearButton1Click();
    Refresh();
  });
}

void EasyFindDialog::Refresh() {
  filling_ = true;
  // Counts through the Box values as indexes, so they must run from 0 to 2. A box already showing
  // the right text is left alone, which keeps its cursor and undo history.
  for (int b = 0; b < 3; ++b) {
    const QString text = ToQt(model_.Text(static_cast<EasyFind::Box>(b)));
    if (boxes_[static_cast<std::size_t>(b)]->text() != text) boxes_[static_cast<std::size_t>(b)]->setText(text);
  }
  filling_ = false;
  boxes_[model_.Focus]->setFocus();
}

void EasyFindDialog::Execute() {
  // FormShow comes first because Refresh shows what it leaves in the model. selectAll comes after
  // Refresh, since setText would drop the selection.
  model_.FormShow();
  Refresh();
  boxes_[EasyFind::FirstName]->selectAll();
  exec();
}

void EasyFindDialog::OK() {
  switch (model_.OKBtnClick()) {
    case FindOutcome::Stay:
      // Nothing found: the user changes the values.
      return;
    case FindOutcome::ShowFindList:
      // The list runs while this dialog is still open; accept follows when the hook returns,
      // whatever was done there.
      if (showFindList_) showFindList_();
      break;
    default:
      break;
  }
  accept();
}

void EasyFindDialog::reject() {
  // Cancel, Escape and the close box alike.
  model_.CancelBtnClick();
  // The base class is named so that this closes the dialog; a plain reject() would call this
  // method again without end.
  QDialog::reject();
}

}  // namespace norv::gui
