/*
 * Shows the program's options as check boxes, text fields and lists, and copies them to and from
 * the norv::OptionsDialog model. Two tables describe most of the controls, and the same rows drive
 * their creation, FromModel and ToModel. The constructor builds the controls, loads the model and
 * fills the form. OK copies everything back and leaves it to the model to accept or refuse.
 */
#include "gui/tools/options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/platform/dialog_parts.h"
#include "gui/platform/qt_text.h"

namespace norv::gui {

namespace {

// One check box tied to one bool of the model through a member pointer. The norv:: prefix matters,
// because inside norv::gui the plain name OptionsDialog means the form.
struct CheckRow {
  const char* Name;
  const char* Caption;
  bool norv::OptionsDialog::*Value;
};

// A new row is created, filled and read back without further code. Its name is both the object
// name and the key in checks_, so it must be unique. The box lands in the Display group unless the
// constructor excludes it by name.
const CheckRow kChecks[] = {
    {"CheckUpperCase", "Display Family Name as Uppercase", &norv::OptionsDialog::UpperCase},
    {"CheckFirstNameFirst", "Display First Name first", &norv::OptionsDialog::FirstNameFirst},
    {"CheckAutoOpen", "Automatic Open of Genealogy file on Startup", &norv::OptionsDialog::AutoOpen},
    {"CheckShowBaptism", "Show \"Baptism\" instead of \"Christening\"", &norv::OptionsDialog::ShowBaptism},
    {"CheckShowLDSDetails", "Show LDS Details", &norv::OptionsDialog::ShowLDSDetails},
    {"CheckShowBapforBirth", "Show Baptism if Birth is empty", &norv::OptionsDialog::ShowBapforBirth},
    {"CheckGEDCOMTranslate", "GEDCOM Export as IBMPC characters", &norv::OptionsDialog::GEDCOMTranslate},
    {"CheckTxtAnsi", "Report Text Files in ANSI (Windows-1252, CR LF)", &norv::OptionsDialog::TextFilesAnsi},
};

// The same idea for text fields: for the Phone row, model_.*row.Value is model_.Phone.
struct EditRow {
  const char* Name;
  const char* Label;
  std::string norv::OptionsDialog::*Value;
};

// The rows appear in the form in this order; the empty labels let Address2 and Address3 read as
// further lines of the address.
const EditRow kEdits[] = {
    {"Submitter", "GEDCOM Submitter", &norv::OptionsDialog::Submitter},
    {"Address1", "Address", &norv::OptionsDialog::Address1},
    {"Address2", "", &norv::OptionsDialog::Address2},
    {"Address3", "", &norv::OptionsDialog::Address3},
    {"Phone", "Phone", &norv::OptionsDialog::Phone},
    {"Email", "Email Address", &norv::OptionsDialog::Email},
};

}  // namespace

OptionsDialog::OptionsDialog(Session& s, SettingsFile& settings, platform::Help& help, QWidget* parent)
    : QDialog(parent), prompts_(this), model_(s, settings, prompts_), help_(help) {
  setObjectName("TOptions");
  setWindowTitle("Options");
  setModal(true);

  auto* display = new QGroupBox("Display", this);
  auto* displayLayout = new QVBoxLayout(display);
  auto* genRow = new QHBoxLayout;
  generations_ = new QComboBox(this);
  generations_->setObjectName("ComboBox1");
  // Entries keep the order of the array because the model stores the chosen index, not the text.
  // The same holds for the date order and the character set.
  for (const char* choice : GenerationChoices) generations_->addItem(choice);
  auto* genLabel = new QLabel("Main Generations", this);
  genLabel->setBuddy(generations_);
  genRow->addWidget(genLabel);
  genRow->addWidget(generations_);
  genRow->addStretch();
  displayLayout->addLayout(genRow);
  auto* orderRow = new QHBoxLayout;
  dateOrder_ = new QComboBox(this);
  dateOrder_->setObjectName("ComboDateOrder");
  for (const char* choice : DateOrderChoices) dateOrder_->addItem(choice);
  // The first entry names the order it stands for.
  dateOrder_->setItemText(0, QString("%1 (%2)").arg(DateOrderChoices[0],
                                                    DateOrderWords(model_.LocaleOrder)));
  dateOrder_->setToolTip("How dates typed in numbers (3/4/1901) are read; 1901-04-03 is always "
                         "year, month and day");
  auto* orderLabel = new QLabel("Date Order", this);
  orderLabel->setBuddy(dateOrder_);
  orderRow->addWidget(orderLabel);
  orderRow->addWidget(dateOrder_);
  orderRow->addStretch();
  displayLayout->addLayout(orderRow);

  auto* gedcom = new QGroupBox("GEDCOM", this);
  auto* gedcomLayout = new QVBoxLayout(gedcom);
  auto* form = new QFormLayout;
  for (const CheckRow& row : kChecks) {
    auto* box = new QCheckBox(row.Caption, this);
    box->setObjectName(row.Name);
    checks_[row.Name] = box;
    // These two boxes are made here but placed further down, in the GEDCOM and Reports groups. The
    // names are compared as string_view because comparing the char pointers would compare
    // addresses.
    if (std::string_view(row.Name) != "CheckGEDCOMTranslate" && std::string_view(row.Name) != "CheckTxtAnsi")
      displayLayout->addWidget(box);
  }
  for (const EditRow& row : kEdits) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(row.Name);
    edit->setMaxLength(static_cast<int>(SubmitterTextLength));
    edit->setMinimumWidth(300);
    edits_[row.Name] = edit;
    form->addRow(row.Label, edit);
  }
  charset_ = new QComboBox(this);
  charset_->setObjectName("ComboCharset");
  for (const char* choice : CharsetChoices) charset_->addItem(choice);
  charset_->setToolTip("UTF-8 for today's programs, ANSI (Windows-1252) for older ones");
  form->addRow("GEDCOM Character Set", charset_);
  gedcomLayout->addLayout(form);
  // Relies on the loop above having made the box: looking up a missing name with [] would add a
  // null pointer to the map.
  gedcomLayout->addWidget(checks_["CheckGEDCOMTranslate"]);
  // The IBM PC characters replace whichever set is chosen.
  connect(checks_["CheckGEDCOMTranslate"], &QCheckBox::toggled, charset_,
          [this](bool on) { charset_->setEnabled(!on); });

  auto* reports = new QGroupBox("Reports", this);
  auto* reportsLayout = new QVBoxLayout(reports);
  checks_["CheckTxtAnsi"]->setToolTip(
      "Off: Print to File writes UTF-8 with LF line ends, which keeps every character; on: "
      "Windows-1252 with CR LF, for older programs");
  reportsLayout->addWidget(checks_["CheckTxtAnsi"]);

  auto* langRow = new QHBoxLayout;
  auto* language = new QLineEdit(this);
  language->setObjectName("LanguageText");
  language->setMaxLength(static_cast<int>(LanguageTextLength));
  language->setValidator(new CaseValidator(language, false, true));
  language->setFixedWidth(120);
  language->setToolTip("Name of a language file (.LNG) in the program's folder; empty keeps the current one");
  // This field has no row in kEdits, as its text goes into the model through SetLanguageText.
  // Entering it by hand lets Control, FromModel, ToModel and OKBtnClick find it like the others.
  edits_["LanguageText"] = language;
  auto* langLabel = new QLabel("Language", this);
  langLabel->setBuddy(language);
  langRow->addWidget(langLabel);
  langRow->addWidget(language);
  langRow->addStretch();

  const DialogButtons buttons = MakeDialogButtons(this, help_, OptionsHelpContext);
  connect(buttons.OK, &QPushButton::clicked, this, &OptionsDialog::OKBtnClick);

  auto* top = new QVBoxLayout(this);
  top->addWidget(display);
  top->addWidget(gedcom);
  top->addWidget(reports);
  top->addLayout(langRow);
  top->addLayout(buttons.Layout);

  // The model must be loaded before FromModel copies it, and every control must exist by then.
  // Both happen only at construction, so showing the same dialog again does not reload the
  // options.
  model_.FormShow();
  FromModel();
}

// Finds a control by its object name and returns null for an unknown one. It uses find because []
// would insert an entry and cannot be used in a const method.
QWidget* OptionsDialog::Control(const QString& name) const {
  if (name == "ComboBox1") return generations_;
  if (name == "ComboCharset") return charset_;
  if (name == "ComboDateOrder") return dateOrder_;
  if (auto it = checks_.find(name); it != checks_.end()) return it->second;
  if (auto it = edits_.find(name); it != edits_.end()) return it->second;
  return nullptr;
}

// Overwrites whatever the controls hold with the model's values; the lists are set by index.
void OptionsDialog::FromModel() {
  generations_->setCurrentIndex(model_.Generations);
  for (const CheckRow& row : kChecks) checks_[row.Name]->setChecked(model_.*row.Value);
  for (const EditRow& row : kEdits) edits_[row.Name]->setText(ToQt(model_.*row.Value));
  edits_["LanguageText"]->setText(ToQt(model_.LanguageText));
  charset_->setCurrentIndex(model_.Charset);
  dateOrder_->setCurrentIndex(model_.DateOrder);
  // toggled is sent only when a box changes, so the state of the list is set here directly and
  // does not depend on the signal.
  charset_->setEnabled(!model_.GEDCOMTranslate);
}

// Copies every control without checking anything; accepting or refusing is left to the model's
// OKBtnClick.
void OptionsDialog::ToModel() {
  model_.Generations = generations_->currentIndex();
  for (const CheckRow& row : kChecks) model_.*row.Value = checks_[row.Name]->isChecked();
  for (const EditRow& row : kEdits) model_.*row.Value = FromQt(edits_[row.Name]->text());
  model_.SetLanguageText(FromQt(edits_["LanguageText"]->text()));
  // Stored even while the list is disabled, so the chosen set is not lost when the IBM PC
  // characters are switched on.
  model_.Charset = charset_->currentIndex();
  model_.DateOrder = dateOrder_->currentIndex();
}

// The model already holds the typed values when it refuses, and the next OK copies them all again.
// A refusal keeps the form open.
bool OptionsDialog::OKBtnClick() {
  ToModel();
  if (!model_.OKBtnClick()) {
    // A refusal is taken to concern the language name, so that text is selected ready to be typed
    // over.
    edits_["LanguageText"]->setFocus(Qt::OtherFocusReason);
    edits_["LanguageText"]->selectAll();
    return false;
  }
  accept();
  return true;
}

}  // namespace norv::gui
