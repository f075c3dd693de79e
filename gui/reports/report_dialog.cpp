/*
 * Builds the dialog's widgets and carries values between them and model_.controls. Refresh writes
 * the model's state into the widgets and Collect reads the user's entries back, so the two must
 * agree on indexes and on which widget holds which value. Execute prepares the model for a report
 * kind, refreshes and runs the dialog modally. OK and Find collect before the model acts, while
 * Reset does not, as its result replaces what the widgets hold. The hooks may be empty, so each is
 * tested before it is used.
 */
#include "gui/reports/report_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "gui/platform/form_keys.h"
#include "gui/platform/qt_text.h"

namespace norv::gui {

using reports::OutputChoice;

namespace {

// NrOfLevelsEdit takes digits only (and backspace, which the edit handles itself).
class DigitsValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Characters above 0x7f are refused before the cast to char, which would otherwise fold them
  // into ASCII: U+0131 would become 0x31, the digit 1. Empty text passes the loop and is
  // acceptable, so the box can be cleared.
  State validate(QString& input, int&) const override {
    for (QChar c : input)
      if (c.unicode() > 0x7f || !reports::ReportDialogModel::NrOfLevelsEditKeyPress(static_cast<char>(c.unicode())))
        return Invalid;
    return Acceptable;
  }
};

}  // namespace

// prompts_ is declared ahead of model_ in the class and so exists when the model is given it. The
// body only builds and connects widgets; the model's values arrive with the first Refresh.
ReportDialog::ReportDialog(reports::ReportContext& ctx, reports::ReportTargets& targets,
                 platform::Help& help, Hooks hooks, QWidget* parent)
    : QDialog(parent), prompts_(this), model_(ctx, prompts_, targets), help_(help), hooks_(std::move(hooks)) {
  setObjectName("TPrintS");
  setWindowTitle(reports::ReportDialogModel::Caption);
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  top->addLayout(left, 1);

  left->addWidget(Add(new QLabel("Report Title", this), "Label4"));
  edit3_ = Add(new QLineEdit(this), "Edit3");
  edit3_->setMaxLength(static_cast<int>(reports::ReportDialogModel::TitleMaxLength));
  edit3_->setMinimumWidth(320);
  left->addWidget(edit3_);

  label1_ = Add(new QLabel(this), "Label1");
  label1_->setWordWrap(false);
  left->addWidget(label1_);
  list_ = Add(new QListWidget(this), "ListBox1");
  list_->setMaximumHeight(100);
  left->addWidget(list_);
  auto* findRow = new QHBoxLayout;
  // i is captured by value, so the buttons pass 1 and 2 to FindPersonClick.
  for (int i = 0; i < 2; ++i) {
    finds_[i] = Add(new QPushButton("Find", this), i == 0 ? "FindPerson1" : "FindPerson2");
    finds_[i]->setAutoDefault(false);
    findRow->addWidget(finds_[i]);
    connect(finds_[i], &QPushButton::clicked, this, [this, i] { FindPersonClick(i + 1); });
  }
  findRow->addStretch(1);
  left->addLayout(findRow);

  auto* levelRow = new QHBoxLayout;
  label3_ = Add(new QLabel("Nr of Levels", this), "Label3");
  levels_ = Add(new QLineEdit("99", this), "NrOfLevelsEdit");
  levels_->setMaxLength(2);
  levels_->setFixedWidth(40);
  // QLineEdit does not own its validator; making the edit its parent frees the two together.
  levels_->setValidator(new DigitsValidator(levels_));
  levelRow->addWidget(label3_);
  levelRow->addWidget(levels_);
  levelRow->addStretch(1);
  left->addLayout(levelRow);

  for (int i = 0; i < 3; ++i) {
    const char* names[] = {"CheckBox1", "CheckBox2", "CheckBox3"};
    checks_[i] = Add(new QCheckBox(this), names[i]);
    left->addWidget(checks_[i]);
  }

  auto* output = new QGroupBox(this);
  auto* ol = new QVBoxLayout(output);
  // The order here fixes the indexes into outputs_ that Refresh and Collect use: 0 preview, 1
  // print, 2 PDF, 3 file.
  const char* outs[][2] = {{"PrintPreviewRadioButton", "Print Preview"},
                           {"PrintRadioButton", "Print"},
                           {"PrintToPdfRadioButton", "Print to PDF"},
                           {"PrintToFileRadioButton", "Print to File"}};
  for (int i = 0; i < 4; ++i) {
    // The shared parent, the group box, makes the radio buttons exclude one another.
    outputs_[i] = Add(new QRadioButton(outs[i][1], output), outs[i][0]);
    ol->addWidget(outputs_[i]);
  }
  left->addWidget(output);

  auto* range = new QHBoxLayout;
  range->addWidget(new QLabel("Page Range", this));
  edit1_ = Add(new QLineEdit(this), "Edit1");
  edit2_ = Add(new QLineEdit(this), "Edit2");
  // No validator here: whatever is typed, up to nine characters, reaches the model as text.
  for (QLineEdit* e : {edit1_, edit2_}) {
    e->setMaxLength(9);
    e->setFixedWidth(60);
  }
  range->addWidget(edit1_);
  range->addWidget(new QLabel("to", this));
  range->addWidget(edit2_);
  range->addStretch(1);
  left->addLayout(range);
  left->addStretch(1);

  auto* right = new QVBoxLayout;
  top->addLayout(right);
  auto button = [&](const char* name, const char* caption) {
    auto* b = Add(new QPushButton(caption, this), name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would press the
    // one with the focus. With this off, Enter goes to OK.
    b->setAutoDefault(false);
    right->addWidget(b);
    return b;
  };
  QPushButton* ok = button("OKBtn", "OK");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &ReportDialog::OKBtnClick);
  // Cancel skips Collect, so entries made since the last Collect never reach the model, and the
  // next Execute overwrites them in the widgets.
  connect(button("CancelBtn", "Cancel"), &QPushButton::clicked, this, &QDialog::reject);
  connect(button("HelpBtn", "Help"), &QPushButton::clicked, this,
          [this] { help_.ShowContext(reports::ReportDialogModel::HelpContext); });
  InstallHelpKey(this, [this] { help_.ShowContext(reports::ReportDialogModel::HelpContext); });
  right->addSpacing(12);
  connect(button("PrintPageSetup", "Page Setup"), &QPushButton::clicked, this, &ReportDialog::PrintPageSetupClick);
  connect(button("Reset1", "Reset Parameters"), &QPushButton::clicked, this, &ReportDialog::Reset1Click);
  right->addStretch(1);
}

// Finds only widgets registered through Add; an unknown name gives nullptr.
QWidget* ReportDialog::Control(const QString& name) const {
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

void ReportDialog::Refresh() {
  const auto& c = model_.controls;
  edit3_->setText(ToQt(c.Title));
  label1_->setVisible(c.Label1Visible);
  label1_->setText(ToQt(c.Label1Caption));
  list_->setVisible(c.LevelListVisible);
  list_->clear();
  for (const auto& line : c.Levels) list_->addItem(ToQt(line));
  // An index outside the list selects no row here, instead of pointing past the lines just added.
  if (c.LevelIndex >= 0 && c.LevelIndex < list_->count()) list_->setCurrentRow(c.LevelIndex);
  label3_->setVisible(c.NrOfLevelsVisible);
  levels_->setVisible(c.NrOfLevelsVisible);
  levels_->setText(ToQt(c.NrOfLevels));
  for (std::size_t i = 0; i < 3; ++i) {
    checks_[i]->setVisible(c.Checks[i].Visible);
    checks_[i]->setText(ToQt(c.Checks[i].Caption));
    checks_[i]->setChecked(c.Checks[i].Checked);
  }
  for (QPushButton* b : finds_) b->setVisible(c.FindButtonsVisible);
  outputs_[3]->setEnabled(c.PrintToFileEnabled);
  // Maps the choice to its place in outputs_; whatever is not preview, print or PDF ends at 3, the
  // file button.
  const int out = c.Output == OutputChoice::Preview ? 0
                  : c.Output == OutputChoice::Print ? 1
                  : c.Output == OutputChoice::Pdf   ? 2
                                                    : 3;
  // Checking one button is enough, as the group clears the others.
  outputs_[static_cast<std::size_t>(out)]->setChecked(true);
  edit1_->setText(ToQt(c.FirstPage));
  edit2_->setText(ToQt(c.LastPage));
}

// Reads back only what the user can change. Captions, visibility and the list's lines stay the
// model's.
void ReportDialog::Collect() {
  auto& c = model_.controls;
  c.Title = FromQt(edit3_->text());
  c.LevelIndex = list_->currentRow();
  c.NrOfLevels = FromQt(levels_->text());
  for (std::size_t i = 0; i < 3; ++i) c.Checks[i].Checked = checks_[i]->isChecked();
  if (outputs_[0]->isChecked()) c.Output = OutputChoice::Preview;
  else if (outputs_[1]->isChecked()) c.Output = OutputChoice::Print;
  else if (outputs_[2]->isChecked()) c.Output = OutputChoice::Pdf;
  else c.Output = OutputChoice::File;
  c.FirstPage = FromQt(edit1_->text());
  c.LastPage = FromQt(edit2_->text());
}

void ReportDialog::Execute(reports::ReportKind kind) {
  // The kind must be set before FormShow prepares the controls, and Refresh must follow so that
  // the dialog opens with the result.
  model_.SetKind(kind);
  model_.FormShow();
  Refresh();
  exec();
}

void ReportDialog::OKBtnClick() {
  Collect();
  using Outcome = reports::ReportDialogModel::Outcome;
  // StayOpen leaves the widgets as they are, without a Refresh, so the user goes on from the same
  // entries.
  switch (model_.OKBtnClick()) {
    case Outcome::StayOpen: return;
    case Outcome::Close: accept(); return;
    case Outcome::ShowPreview:
      // Hiding first takes the dialog off the screen while the preview runs. exec returns only
      // after this handler ends, so accept still sets the result.
      hide();
      if (hooks_.preview) hooks_.preview();
      accept();
      return;
  }
}

void ReportDialog::Reset1Click() {
  // No Collect comes first: unsaved entries in the widgets are dropped when Refresh writes the
  // reset values.
  model_.Reset1Click();
  Refresh();
}

void ReportDialog::FindPersonClick(int which) {
  // Refresh below rewrites every entry, so text typed but not yet collected would be lost without
  // this.
  Collect();
  if (!hooks_.findPerson) return;
  model_.FindPersonClick(which, hooks_.findPerson);
  Refresh();
}

void ReportDialog::PrintPageSetupClick() {
  // The hook's result is not used, as nothing in this dialog is refreshed from it.
  if (hooks_.pageSetup) hooks_.pageSetup();
}

}  // namespace norv::gui
