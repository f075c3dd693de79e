/*
 * Replaces one place, source or family name text by another across the records, in steps the user
 * can stop. OKBtnClick checks both texts, builds a plan, lists it and asks; only a Yes leads on to
 * ApplyMassChange. The mode, fixed at construction, sets the captions, the length of the new text
 * and whether a text can be loaded from the find list.
 */
#include "gui/tools/mass_change_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/platform/dialog_parts.h"
#include "gui/platform/qt_text.h"
#include "tools/find_list_access.h"

namespace norv::gui {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

// A caller may supply its own prompts, which must then outlive the dialog; with null the dialog's
// own are used. Every question and report goes through prompts_, so the two cases share one path.
MassChangeDialog::MassChangeDialog(Session& s, MassChangeMode mode, platform::Help& help,
                 QWidget* parent, platform::Prompts* prompts)
    : QDialog(parent),
      s_(s),
      mode_(mode),
      help_(help),
      ownPrompts_(this),
      prompts_(prompts ? *prompts : ownPrompts_) {
  const QString word = ModeWord(mode);
  setObjectName("TMPlace");
  setWindowTitle("Mass Change " + word);
  setModal(true);

  label1_ = new QLabel(word + " to Change", this);
  label1_->setObjectName("Label1");
  edit1_ = new QLineEdit(this);
  edit1_->setObjectName("Edit1");
  edit1_->setMaxLength(static_cast<int>(MassChangeTextLength));
  edit1_->setMinimumWidth(320);
  label1_->setBuddy(edit1_);
  label2_ = new QLabel("New " + word, this);
  label2_->setObjectName("Label2");
  edit2_ = new QLineEdit(this);
  edit2_->setObjectName("Edit2");
  // New can be no longer than the field it goes into.
  edit2_->setMaxLength(static_cast<int>(TargetWidth(mode)));
  label2_->setBuddy(edit2_);
  load_ = new QPushButton(mode == MassChangeMode::FamilyName ? QString() : "Load " + word, this);
  load_->setObjectName("LoadPlace1");
  load_->setToolTip("Load Current Place from FindList");
  // Keeps Enter in a text field from pressing this button.
  load_->setAutoDefault(false);
  load_->setVisible(mode != MassChangeMode::FamilyName);
  // Decided once, at construction; a find list that changes while the dialog exists does not
  // change the button.
  load_->setEnabled(mode != MassChangeMode::FamilyName &&
                    FindListOffers(s, static_cast<int>(mode)));
  connect(load_, &QPushButton::clicked, this, &MassChangeDialog::LoadPlace1Click);

  planLabel_ = new QLabel(this);
  planLabel_->setObjectName("PlanLabel");
  list_ = new QListWidget(this);
  list_->setObjectName("PlanList");
  list_->setMinimumHeight(140);
  list_->setToolTip("The changes OK makes, shown before they are made");

  const DialogButtons buttons = MakeDialogButtons(this, help_, MassChangeHelpContext);
  connect(buttons.OK, &QPushButton::clicked, this, &MassChangeDialog::OKBtnClick);

  auto* grid = new QGridLayout;
  grid->addWidget(label1_, 0, 0);
  grid->addWidget(edit1_, 0, 1);
  grid->addWidget(load_, 0, 2);
  grid->addWidget(label2_, 1, 0);
  grid->addWidget(edit2_, 1, 1);
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addWidget(planLabel_);
  top->addWidget(list_, 1);
  top->addLayout(buttons.Layout);
}

void MassChangeDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  edit1_->setFocus(Qt::OtherFocusReason);
}

void MassChangeDialog::LoadPlace1Click() {
  // When the find list gives no text, what was typed in Old stays.
  if (auto text = FindListText(s_, static_cast<int>(mode_))) edit1_->setText(ToQt(*text));
  edit1_->setFocus(Qt::OtherFocusReason);
}

// A false return means the dialog is still open, either because a text was refused or because the
// user did not say Yes.
bool MassChangeDialog::OKBtnClick() {
  const std::string oldUtf8 = edit1_->text().toStdString();
  const std::string newUtf8 = edit2_->text().toStdString();
  // Old is checked first, then New; the last argument tells the check which of them it has. The
  // first one refused gets the message and the focus, and no plan is made.
  for (int k = 0; k < 2; ++k) {
    const std::string why = CheckMassChangeText(mode_, k == 0 ? oldUtf8 : newUtf8, k == 1);
    if (why.empty()) continue;
    prompts_.Message(why, "Error", Buttons::Ok, Icon::Error);
    (k == 0 ? edit1_ : edit2_)->setFocus(Qt::OtherFocusReason);
    return false;
  }
  // The same plan object is listed, asked about, applied and reported, so the user confirms
  // exactly what is handed to ApplyMassChange.
  const MassChangePlan plan =
      PlanMassChange(s_, mode_, FromQt(edit1_->text()), FromQt(edit2_->text()));
  // After a No the dialog stays open, so a second OK would otherwise add its lines below the old
  // ones.
  list_->clear();
  for (const FieldChange& c : plan.Changes) list_->addItem(ToQt(ChangeDescription(s_, c)));
  for (const FactChange& c : plan.FactChanges) list_->addItem(ToQt(ChangeDescription(s_, plan, c)));
  // With nothing to change there is no question; the code goes straight on to the report and
  // closes.
  if (!plan.Changes.empty() || !plan.FactChanges.empty()) {
    // Field changes and fact lines are added up: 3 field changes and 2 fact lines show as "5
    // changes".
    const auto changes = static_cast<int>(plan.Changes.size()) + plan.FactLines();
    QString counts = QString("%1 changes, %2 People").arg(changes).arg(plan.People);
    if (mode_ != MassChangeMode::FamilyName) counts += QString(", %1 Marriages").arg(plan.Marriages);
    planLabel_->setText(counts);
    // An empty Old or New gets the warning icon in place of the question icon.
    const bool wholeFile = plan.Old.empty() || plan.New.empty();
    if (prompts_.Message(PlanQuestion(plan), MassChangeCaption, Buttons::YesNo,
                         wholeFile ? Icon::Warning : Icon::Question) != Answer::Yes)
      return false;
  }
  const MassChangeResult result = ApplyMassChange(s_, plan);
  prompts_.Message(ResultReport(plan, result), MassChangeCaption, Buttons::Ok, Icon::Information);
  accept();
  return true;
}

}  // namespace norv::gui
