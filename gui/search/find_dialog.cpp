/*
 * Presents the search model as a form of kinds, criteria rows, sort order and special selection.
 * User actions go straight to the model, and those that can alter other controls are followed by
 * Refresh, which redraws the form from the model. Leaving a value box runs the model's date check
 * through eventFilter, and OK runs the whole search. Two flags keep this from looping: filling_
 * while Refresh writes to the widgets, and asking_ while the model may have a question open.
 */
#include "gui/search/find_dialog.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/platform/form_keys.h"
#include "gui/platform/qt_text.h"

namespace norv::gui {

namespace {

// The order matches the radio buttons in kinds_. KindButton takes the enum value less one as
// index, so this order must also follow the enum's values from 1.
constexpr FindKind kKinds[] = {FindKind::Person, FindKind::Marriage, FindKind::Place, FindKind::Source};

// Brings a combo box to the given list and choice without emitting its signals. The items are
// replaced only when they differ, so an unchanged list is not rebuilt on each Refresh. An index
// outside the list clears the choice: with three items, 3 becomes -1 and the box shows nothing.
void Fill(QComboBox* box, const std::vector<std::string>& items, int index) {
  const QSignalBlocker block(box);
  QStringList texts;
  for (const std::string& item : items) texts << ToQt(item);
  bool same = box->count() == texts.size();
  for (int i = 0; same && i < texts.size(); ++i) same = box->itemText(i) == texts[i];
  if (!same) {
    box->clear();
    box->addItems(texts);
  }
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

}  // namespace

// prompts_ and hourglass_ are declared before model_ and so exist when it is given them.
// CreateControls must run before Refresh, which uses the widget pointers without testing them.
FindDialog::FindDialog(Session& s, platform::Help& help, std::function<void()> showFindList,
                 QWidget* parent)
    : QDialog(parent),
      prompts_(this),
      model_(s, prompts_, hourglass_),
      help_(help),
      showFindList_(std::move(showFindList)) {
  setObjectName("TFindex");
  setWindowTitle(norv::FindDialog::Caption);
  setModal(true);
  CreateControls();
  Refresh();
}

void FindDialog::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* select = new QGroupBox("Select", this);
  select->setObjectName("SelectGroup");
  auto* selectLayout = new QHBoxLayout(select);
  const char* kindNames[][2] = {{"SelectPersonRadioButton", "Person"},
                                {"SelectMarriageRadioButton", "Marriage"},
                                {"SelectPlaceRadioButton", "Place"},
                                {"SelectSourceRadioButton", "Source"}};
  for (std::size_t i = 0; i < 4; ++i) {
    auto* b = new QRadioButton(kindNames[i][1], select);
    b->setObjectName(kindNames[i][0]);
    selectLayout->addWidget(b);
    kinds_[i] = b;
    const FindKind k = kKinds[i];
    // clicked comes from the user and not from setChecked, so Refresh can set the buttons without
    // calling SelectChange again.
    connect(b, &QRadioButton::clicked, this, [this, k] {
      model_.SelectChange(k);
      Refresh();
    });
  }
  top->addWidget(select, 1);
  auto* sortColumn = new QVBoxLayout;
  auto* sortLabel = new QLabel("Sort Order", this);
  sortLabel->setObjectName("SortLabel");
  sort_ = new QComboBox(this);
  sort_->setObjectName("SortChoice");
  sort_->setMinimumWidth(190);
  sortLabel->setBuddy(sort_);
  sortColumn->addWidget(sortLabel);
  sortColumn->addWidget(sort_);
  top->addLayout(sortColumn);
  layout->addLayout(top);
  // Unlike a kind, field or condition, a new sort order is only stored; no Refresh follows.
  connect(sort_, &QComboBox::activated, this, [this](int i) { model_.SortChange(i); });

  auto* criteria = new QGroupBox("Criteria", this);
  criteria->setObjectName("CriteriaGroup");
  auto* grid = new QGridLayout(criteria);
  const char* headings[] = {"Field", "Condition", "Value", "Value"};
  for (int c = 0; c < 4; ++c) {
    auto* l = new QLabel(headings[c], criteria);
    l->setObjectName(QString("Heading%1").arg(c + 1));
    grid->addWidget(l, 0, c);
  }
  for (int r = 0; r < norv::FindDialog::Rows; ++r) {
    const auto i = static_cast<std::size_t>(r);
    auto* field = new QComboBox(criteria);
    // Field boxes get the odd numbers and condition boxes the even ones: row 0 has ComboBox1 and
    // ComboBox2, row 2 has ComboBox5 and ComboBox6.
    field->setObjectName(QString("ComboBox%1").arg(r * 2 + 1));
    field->setMinimumWidth(170);
    field->setMaxVisibleItems(30);
    auto* condition = new QComboBox(criteria);
    condition->setObjectName(QString("ComboBox%1").arg(r * 2 + 2));
    condition->setMinimumWidth(170);
    fields_[i] = field;
    conditions_[i] = condition;
    grid->addWidget(field, r + 1, 0);
    grid->addWidget(condition, r + 1, 1);
    connect(field, &QComboBox::activated, this, [this, r](int item) {
      model_.FieldChange(r, item);
      Refresh();
    });
    connect(condition, &QComboBox::activated, this, [this, r](int position) {
      model_.ConditionChange(r, position);
      Refresh();
    });
    for (int box = 0; box < 2; ++box) {
      auto* edit = new QLineEdit(criteria);
      // Names count from 1 and indexes from 0: row 1, box 1 is Edit4 and sits at values_[3].
      edit->setObjectName(QString("Edit%1").arg(r * 2 + box + 1));
      edit->setMaxLength(static_cast<int>(norv::FindDialog::ValueLength));
      edit->setMinimumWidth(140);
      // A hidden box keeps its place, so the rows do not shift as boxes come and go.
      QSizePolicy keep = edit->sizePolicy();
      keep.setRetainSizeWhenHidden(true);
      edit->setSizePolicy(keep);
      // Sends the box's focus changes through eventFilter, where the date check on leaving is
      // made.
      edit->installEventFilter(this);
      values_[static_cast<std::size_t>(r * 2 + box)] = edit;
      grid->addWidget(edit, r + 1, 2 + box);
      // Only the model's value is updated here. Half-typed dates are not questioned until the box
      // is left or OK is pressed.
      connect(edit, &QLineEdit::textEdited, this, [this, r, box](const QString& text) {
        if (!filling_) model_.SetValue(r, box, FromQt(text));
      });
    }
  }
  layout->addWidget(criteria);

  auto* bottom = new QHBoxLayout;
  auto* specialLabel = new QLabel("Special Selection", this);
  specialLabel->setObjectName("SpecialLabel");
  special_ = new QComboBox(this);
  special_->setObjectName("Special");
  special_->setMinimumWidth(190);
  specialLabel->setBuddy(special_);
  connect(special_, &QComboBox::activated, this, [this](int i) { model_.SpecialChange(i); });
  bottom->addWidget(specialLabel);
  bottom->addWidget(special_);
  bottom->addStretch(1);
  layout->addLayout(bottom);

  auto* buttons = new QHBoxLayout;
  const char* names[][2] = {{"OKBtn", "OK"},
                            {"CancelBtn", "Cancel"},
                            {"HelpBtn", "Help"},
                            {"ClearValues", "Clear Values"},
                            {"ClearSelection", "Clear Selection"}};
  for (const auto& n : names) {
    auto* b = new QPushButton(n[1], this);
    b->setObjectName(n[0]);
    // Leaves OK, made the default below, as the button that Enter presses.
    b->setAutoDefault(false);
    // Pressing a button is not leaving a value box: OK checks the dates itself, and
    // Cancel must not ask about a date that is being thrown away.
    b->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  layout->addLayout(buttons);
  auto* ok = findChild<QPushButton*>("OKBtn");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &FindDialog::OK);
  connect(findChild<QPushButton*>("CancelBtn"), &QPushButton::clicked, this, &FindDialog::reject);
  auto showHelp = [this] { help_.ShowContext(norv::FindDialog::HelpContext); };
  connect(findChild<QPushButton*>("HelpBtn"), &QPushButton::clicked, this, showHelp);
  InstallHelpKey(this, showHelp);
  connect(findChild<QPushButton*>("ClearValues"), &QPushButton::clicked, this, [this] {
    model_.ClearValuesClick();
    Refresh();
  });
  connect(findChild<QPushButton*>("ClearSelection"), &QPushButton::clicked, this, [this] {
    model_.ClearSelectionClick();
    Refresh();
  });
}

// Searches the child widgets by object name, and gives nullptr when none has it.
QWidget* FindDialog::Control(const QString& name) const { return findChild<QWidget*>(name); }

QRadioButton* FindDialog::KindButton(FindKind k) const {
  // The enum value 1 maps to index 0 and 4 to index 3; a value outside that range gives nullptr.
  const int i = static_cast<int>(k) - 1;
  return i >= 0 && i < 4 ? kinds_[static_cast<std::size_t>(i)] : nullptr;
}

void FindDialog::Refresh() {
  // Hiding a box that has the focus sends it a FocusOut. The flag makes eventFilter ignore that,
  // or the date check would start in the middle of the redraw.
  filling_ = true;
  for (std::size_t i = 0; i < 4; ++i) {
    kinds_[i]->setEnabled(model_.KindEnabled(kKinds[i]));
    // A checked radio button in an exclusive group ignores setChecked(false); it is cleared when
    // the new kind's button is checked. The loop therefore works whichever of the two comes first.
    kinds_[i]->setChecked(model_.Kind() == kKinds[i]);
  }
  for (int r = 0; r < norv::FindDialog::Rows; ++r) {
    const auto i = static_cast<std::size_t>(r);
    Fill(fields_[i], model_.FieldList(r), model_.FieldIndex(r));
    Fill(conditions_[i], model_.ConditionList(r), model_.ConditionIndex(r));
    const bool shown[2] = {model_.FirstBoxVisible(r), model_.SecondBoxVisible(r)};
    for (int box = 0; box < 2; ++box) {
      QLineEdit* edit = ValueBox(r, box);
      const QString text = ToQt(model_.Value(r, box));
      // Writing the same text again would move the cursor to the end, so it is skipped.
      if (edit->text() != text) edit->setText(text);
      edit->setVisible(shown[box]);
    }
  }
  Fill(sort_, model_.SortList(), model_.SortIndex());
  Fill(special_, model_.SpecialList(), model_.SpecialIndex());
  filling_ = false;
}

// FormShow must come before Refresh, which shows the state it prepares. The search for the first
// box asks isHidden, as isVisible would be false for every box until the dialog itself is shown.
void FindDialog::Execute(bool lds) {
  model_.FormShow(lds);
  Refresh();
  // The first box that takes text, as the user starts there.
  for (QLineEdit* edit : values_)
    if (!edit->isHidden()) {
      edit->setFocus();
      break;
    }
  exec();
  // Runs however the dialog was closed, after OK as well as after reject.
  model_.FormClose();
}

void FindDialog::FocusBox(int row, int box) {
  // A negative row or box means there is no box to return to, and the focus stays where it is.
  if (row < 0 || box < 0) return;
  QLineEdit* edit = ValueBox(row, box);
  // After the question box has closed, so that the focus stays.
  QTimer::singleShot(0, edit, [edit] {
    // The edit is also the timer's context object, so this does not run if the edit has been
    // destroyed by then.
    edit->setFocus();
    edit->selectAll();
  });
}

void FindDialog::OK() {
  // The model may ask about a date during the search, and the question box takes the focus from
  // the value box. The flag stops eventFilter from treating that as an exit and asking a second
  // time.
  asking_ = true;
  const FindOutcome outcome = model_.OKBtnClick(FindSender::OKBtn);
  asking_ = false;
  // Done for every outcome, so a dialog that stays open shows the model's current values before
  // the focus moves to the refused box.
  Refresh();
  switch (outcome) {
    case FindOutcome::Stay:
      FocusBox(model_.RefusedRow(), model_.RefusedBox());
      return;
    case FindOutcome::ShowFindList:
      if (showFindList_) showFindList_();
      break;
    case FindOutcome::Chosen:
    case FindOutcome::Done:
      break;
  }
  accept();
}

bool FindDialog::eventFilter(QObject* watched, QEvent* e) {
  // Visibility is tested too, so a focus loss while the dialog is not on the screen starts no
  // check.
  if (e->type() == QEvent::FocusOut && !asking_ && !filling_ && isVisible()) {
    for (int i = 0; i < 6; ++i)
      if (watched == values_[static_cast<std::size_t>(i)]) {
        // Undoes the row * 2 + box numbering: index 3 gives row 1, box 1.
        const int row = i / 2, box = i % 2;
        asking_ = true;
        const bool kept = model_.DateExit(row, box);
        asking_ = false;
        Refresh();
        // If the value was not kept, the user is taken back to the box just left, with its text
        // selected.
        if (!kept) FocusBox(row, box);
        break;
      }
  }
  // The event is passed on after the check, so the edit still does its own work on losing the
  // focus.
  return QDialog::eventFilter(watched, e);
}

void FindDialog::reject() {
  // Cancel, Escape and the close box alike.
  model_.CancelBtnClick();
  // The model is told of the cancel before the base class closes the dialog and lets exec return
  // to Execute, which then calls FormClose.
  QDialog::reject();
}

}  // namespace norv::gui
