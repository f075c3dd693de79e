/*
 * Builds the page setup form in code and moves values between its controls and PageSetupModel. The
 * constructor creates the controls and records them by name in controls_ and by PageLength in
 * lengths_. Execute lets the model load, copies its values into the controls with Refresh and runs
 * the dialog. OK copies them back with Collect and closes only if the model accepts them; Cancel
 * leaves without collecting.
 */
#include "gui/reports/page_setup_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/platform/form_keys.h"
#include "gui/platform/qt_text.h"

namespace norv::gui {

using reports::PageLength;

// prompts_ is declared before model_ and so is built first, which matters because the model is
// handed a reference to it. Boxes shown through it have this dialog as their parent.
PageSetupDialog::PageSetupDialog(Options& options, SettingsFile& settings, platform::Help& help,
                     reports::PageLimits paper, QWidget* parent)
    : QDialog(parent), prompts_(this), model_(options, settings, prompts_, paper), help_(help) {
  setWindowTitle(QString::fromStdString(model_.Caption));
  setObjectName("TPageSet1");
  // Read once, so the unit labels stay as they are for the life of the dialog.
  const QString unit = model_.Metric() ? "cm" : "inches";
  auto* top = new QVBoxLayout(this);

  // Creates a length field and files it under its PageLength. Refresh and Collect go through all
  // of lengths_ without a null check, so a new PageLength needs a field made here.
  auto edit = [this](PageLength f, const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(10);
    e->setFixedWidth(80);
    lengths_[static_cast<std::size_t>(f)] = e;
    controls_[name] = e;
    return e;
  };
  // Only the name ties a check box to its value: the strings in Refresh and Collect must match the
  // ones given here.
  auto check = [this](const char* name, const char* caption) {
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(name);
    controls_[name] = c;
    return c;
  };
  // Lays out one line of a group as label, field and unit, in columns 0 to 2. Check boxes span all
  // three.
  auto row = [&](QGridLayout* g, int r, const QString& label, QWidget* w) {
    g->addWidget(new QLabel(label, this), r, 0);
    g->addWidget(w, r, 1);
    g->addWidget(new QLabel(unit, this), r, 2);
  };

  auto* margins = new QGroupBox("Margins", this);
  auto* mg = new QGridLayout(margins);
  row(mg, 0, "Left", edit(PageLength::Left, "Left1"));
  row(mg, 1, "Right", edit(PageLength::Right, "Right1"));
  row(mg, 2, "Top", edit(PageLength::Top, "Top1"));
  row(mg, 3, "Bottom", edit(PageLength::Bottom, "Bottom1"));
  top->addWidget(margins);

  auto* trees = new QGroupBox("Trees", this);
  auto* tg = new QGridLayout(trees);
  row(tg, 0, "Indent for each generation", edit(PageLength::GenIndent, "Indent1"));
  tg->addWidget(check("PrintGenNrs", "Print Generation Number"), 1, 0, 1, 3);
  top->addWidget(trees);

  auto* box = new QGroupBox("Box Chart", this);
  auto* bg = new QGridLayout(box);
  bg->addWidget(check("PrintHeading1", "Print Heading"), 0, 0, 1, 3);
  bg->addWidget(check("ShrinkFonttoFit1", "Shrink Font to Fit"), 1, 0, 1, 3);
  // Made by hand rather than with edit because it is a size in points: it has no PageLength and
  // its text has a place of its own in the model's controls.
  minFont_ = new QLineEdit(this);
  minFont_->setObjectName("MinBoxFontSize1");
  minFont_->setMaxLength(3);
  minFont_->setFixedWidth(80);
  controls_["MinBoxFontSize1"] = minFont_;
  bg->addWidget(new QLabel("Minimum FontSize", this), 2, 0);
  bg->addWidget(minFont_, 2, 1);
  bg->addWidget(new QLabel("points", this), 2, 2);
  row(bg, 3, "Box Width", edit(PageLength::BoxWidth, "BoxWidth1"));
  // Kept in the settings only; no report reads it.
  check("PrintBoxBlankPagesCheck1", "Print Blank Pages")->setVisible(false);
  top->addWidget(box);

  auto* sel = new QGroupBox("Selected People", this);
  auto* sg = new QGridLayout(sel);
  row(sg, 0, "Dates", edit(PageLength::SelDatesOffset, "SelDatesOffset1"));
  row(sg, 1, "Number", edit(PageLength::SelNumberOffset, "SelNumberOffset1"));
  sg->addWidget(check("SelPrintPersonNumber1", "Print Person Number"), 2, 0, 1, 3);
  top->addWidget(sel);
  // Never shown, but it must exist: Refresh and Collect look it up by name, and it carries the
  // stored value through an OK unchanged.
  check("PrintLandscape1", "Print Landscape")->setVisible(false);

  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  auto* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  auto* helpBtn = buttons->addButton("Help", QDialogButtonBox::HelpRole);
  ok->setObjectName("OKBtn");
  cancel->setObjectName("CancelBtn");
  helpBtn->setObjectName("HelpBtn");
  // Enter in one of the fields presses OK.
  ok->setDefault(true);
  controls_["OKBtn"] = ok;
  controls_["CancelBtn"] = cancel;
  controls_["HelpBtn"] = helpBtn;
  connect(ok, &QPushButton::clicked, this, &PageSetupDialog::OKBtnClick);
  // Goes straight to reject, so typed values never reach the model.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(helpBtn, &QPushButton::clicked, this, [this] { help_.ShowContext(model_.HelpContext); });
  InstallHelpKey(this, [this] { help_.ShowContext(model_.HelpContext); });
  top->addWidget(buttons);
}

// Gives null for an unknown name. It uses find because operator[] would add an empty entry.
QWidget* PageSetupDialog::Control(const QString& name) const {
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

// Copies the model's values into the controls and overwrites whatever was typed there.
void PageSetupDialog::Refresh() {
  const auto& c = model_.controls;
  for (std::size_t i = 0; i < reports::PageLengthCount; ++i)
    lengths_[i]->setText(QString::fromStdString(c.Lengths[i]));
  minFont_->setText(QString::fromStdString(c.MinBoxFontSize));
  const std::pair<const char*, bool> checks[] = {
      {"PrintGenNrs", c.PrintGen},
      {"PrintHeading1", c.PrintBoxHeading},
      {"ShrinkFonttoFit1", c.ShrinkFonttoFit},
      {"PrintBoxBlankPagesCheck1", c.PrintBoxBlankPages},
      {"SelPrintPersonNumber1", c.SelPrintPersonNumber},
      {"PrintLandscape1", c.PrintLandscape},
  };
  // The cast is unchecked, so each name in the table must belong to a check box made in the
  // constructor. A misspelled one would insert a null pointer and then use it.
  for (const auto& [name, on] : checks) static_cast<QCheckBox*>(controls_[name])->setChecked(on);
}

// The reverse of Refresh: a value added to one must be added to the other. The texts are taken as
// typed, with no parsing or range check at this point.
void PageSetupDialog::Collect() {
  auto& c = model_.controls;
  for (std::size_t i = 0; i < reports::PageLengthCount; ++i) c.Lengths[i] = FromQt(lengths_[i]->text());
  c.MinBoxFontSize = FromQt(minFont_->text());
  auto on = [this](const char* name) { return static_cast<QCheckBox*>(controls_[name])->isChecked(); };
  c.PrintGen = on("PrintGenNrs");
  c.PrintBoxHeading = on("PrintHeading1");
  c.ShrinkFonttoFit = on("ShrinkFonttoFit1");
  c.PrintBoxBlankPages = on("PrintBoxBlankPagesCheck1");
  c.SelPrintPersonNumber = on("SelPrintPersonNumber1");
  c.PrintLandscape = on("PrintLandscape1");
}

void PageSetupDialog::OKBtnClick() {
  Collect();
  // When the model refuses, the dialog stays open with the typed text still in its fields.
  if (model_.OKBtnClick()) accept();
}

bool PageSetupDialog::Execute() {
  // Must run before Refresh, which shows what the model holds at that moment.
  model_.FormShow();
  Refresh();
  exec();
  // The answer comes from the model and not from the result of exec.
  return model_.Saved();
}

}  // namespace norv::gui
