/*
 * Builds and runs the modal form for editing one person and the marriage shown with them, while
 * the model holds the texts, the rules and the decisions. CreateControls makes the widgets once;
 * after that, typed text goes through Typed into the model, and Refresh and its helpers copy the
 * model's state back to the widgets. The flag filling_ is set around those copies so that the
 * form's own writes are not taken for typing. Focus changes and key presses that need more than a
 * text update pass through eventFilter. Execute brackets the modal loop with the model's
 * BeginShowing and EndShowing.
 */
#include "gui/editor/person_editor_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QValidator>

#include "gui/platform/form_keys.h"

namespace norv::gui {

namespace {

using F = EditorField;

// Geometry of the form, in pixels of the client area.
// The fields' part of the form, then the other facts below it.
constexpr int kFieldsHeight = 433;
// The facts list starts where the fields end, at 433, and is 112 high; with a margin of 8 the form
// is 553 pixels high.
constexpr int kFactsTop = kFieldsHeight, kFactsHeight = 112;
constexpr int kWidth = 636, kHeight = kFieldsHeight + kFactsHeight + 8;
// The longest facts list that RefreshFacts opens by itself: four facts show their details, five
// start folded.
constexpr std::size_t kFactsShownOpen = 4;
constexpr int kLabelX = 8, kDateX = 88, kDateW = 150, kPlaceX = 244, kRight = 540;
constexpr int kRowH = 20;
// Cause lies over the right end of the death place, from 430 to 540, so ApplyPlaceSource narrows
// the place while Cause shows.
constexpr int kCauseX = 430;
constexpr int kSecondX = 308;  // edits after a label in the place column
constexpr int kButtonX = 552, kButtonW = 76;
constexpr int kRelTop = 292, kMarriageTop = 314, kDivorceTop = 336, kRelNotesTop = 360;

// Turns typed letters into capitals as they are typed, like the upper-case edits.
class UpperCase : public QValidator {
 public:
  using QValidator::QValidator;
  // QLineEdit takes back the string the validator changed, so rewriting input here is what makes
  // the capitals appear. The result is always Acceptable, because the aim is to convert and not to
  // refuse.
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

// Model texts are UTF-8; Typed goes the other way with toStdString, which also gives UTF-8.
QString Qt8(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

// The model asks its questions through prompts_, which has this dialog as its parent. The size is
// fixed because the controls sit at absolute positions and no layout would move them.
PersonEditorDialog::PersonEditorDialog(Session& s, platform::Help& help, QWidget* parent)
    : QDialog(parent), prompts_(this), model_(s, prompts_), help_(help) {
  setObjectName("TView");
  setModal(true);
  setFixedSize(kWidth, kHeight);
  QFont f("Arial");
  f.setPixelSize(11);
  setFont(f);
  // Comes after setFont, since AddLabel measures labels without a given width in the font they
  // inherit from the form.
  CreateControls();
}

// A width of 0 or less means as wide as the text needs. The name goes into controls_, which is how
// the refresh methods find the label again through Control.
QLabel* PersonEditorDialog::AddLabel(const QString& name, const QString& text, int x, int y, int w) {
  auto* l = new QLabel(text, this);
  l->setObjectName(name);
  if (w > 0)
    l->setGeometry(x, y, w, kRowH);
  else {
    l->move(x, y);
    l->resize(l->sizeHint().width(), kRowH);
  }
  controls_[name] = l;
  return l;
}

// Name, length limit, capitals and hint come from the field's InfoOf entry. The edit is stored in
// fields_ at the field's enum value, and eventFilter turns that position back into the field, so
// the two must stay in step.
QLineEdit* PersonEditorDialog::AddEdit(EditorField f, int x, int y, int w) {
  const EditorFieldInfo& info = InfoOf(f);
  auto* e = new QLineEdit(this);
  e->setObjectName(info.Name);
  e->setGeometry(x, y, w, kRowH);
  e->setMaxLength(info.MaxLength);
  if (info.Upper) e->setValidator(new UpperCase(e));
  if (*info.Hint) e->setToolTip(info.Hint);
  // textEdited is sent for the user's edits only, not for setText, so filling the form does not
  // come back through here.
  connect(e, &QLineEdit::textEdited, this, [this, f](const QString& t) { Typed(f, t); });
  e->installEventFilter(this);
  fields_[static_cast<std::size_t>(f)] = e;
  controls_[info.Name] = e;
  return e;
}

// The multi-line counterpart of AddEdit, registered in the same two tables. QPlainTextEdit has no
// maximum length and no signal for user edits alone, so the handler has to do both jobs itself.
QPlainTextEdit* PersonEditorDialog::AddMemo(EditorField f, int x, int y, int w, int h) {
  const EditorFieldInfo& info = InfoOf(f);
  auto* m = new QPlainTextEdit(this);
  m->setObjectName(info.Name);
  m->setGeometry(x, y, w, h);
  // Tab moves on to the next field instead of putting a tab character into the text.
  m->setTabChangesFocus(true);
  // textChanged is also sent when the program sets the text, so filling_ must be checked first;
  // otherwise a refresh would be written back to the model as typing.
  connect(m, &QPlainTextEdit::textChanged, this, [this, f, m] {
    if (filling_) return;
    QString t = m->toPlainText();
    const int max = InfoOf(f).MaxLength;
    if (t.size() > max) {
      // A memo has no length of its own: what goes past the field's capacity is cut.
      filling_ = true;
      // With a limit of 10, pasting 12 characters leaves the first 10. Setting the cut text sends
      // textChanged again, which filling_ stops, and puts the cursor at the start, so it is moved
      // to the end for typing to go on.
      t.truncate(max);
      m->setPlainText(t);
      m->moveCursor(QTextCursor::End);
      filling_ = false;
    }
    // Reached once per edit, with the text already cut, so the model does not receive more than
    // the field's limit from here.
    Typed(f, t);
  });
  m->installEventFilter(this);
  fields_[static_cast<std::size_t>(f)] = m;
  controls_[info.Name] = m;
  return m;
}

QPushButton* PersonEditorDialog::AddButton(const QString& name, const QString& text, int x, int y, int w,
                              const QString& hint) {
  auto* b = new QPushButton(text, this);
  b->setObjectName(name);
  b->setGeometry(x, y, w, 24);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
  // whichever one has the focus. Only OK is made the default, further down.
  b->setAutoDefault(false);
  if (!hint.isEmpty()) b->setToolTip(hint);
  controls_[name] = b;
  return b;
}

// ApplyVisibility uses the widget of each EditorField without a null check, so a new field needs
// an edit or memo made here. The names given here are also the keys that later Control calls
// depend on.
void PersonEditorDialog::CreateControls() {
  // Widgets are made in the order the Tab key walks them.
  AddLabel("Label1", "Family Name", kLabelX, 4);
  AddEdit(F::LastName, kDateX, 4, 180);
  AddLabel("Label2", "First Name", 278, 4);
  AddEdit(F::FirstName, 340, 4, kRight - 340);
  AddLabel("Label3", "Sex", kLabelX, 26);
  AddEdit(F::Sex, kDateX, 26, 24);
  AddLabel("Label4", "Title", 124, 26);
  AddEdit(F::Title, 156, 26, 72);
  AddLabel("Label5", "REFN", 238, 26);
  AddEdit(F::PREFN, 274, 26, 96);
  AddLabel("Label6", "Age", 380, 26);
  AddLabel("AgeofPerson", "", 410, 26, kRight - 410);

  AddLabel("LabelDate", "Date", kDateX, 46);
  AddLabel("LabelPlace", "Place", kPlaceX, 46, 80);
  const struct Row {
    const char* label;
    const char* text;
    F date, place;
    int top;
  } rows[] = {
      {"LabelBirth", "Birth", F::DOB, F::POB, 64},
      {"LabelDeath", "Death", F::DOD, F::POD, 84},
      {"LabelChristening", "", F::DOC, F::POC, 104},
      {"LabelBurial", "Burial", F::DOBu, F::POBu, 124},
  };
  for (const Row& r : rows) {
    AddLabel(r.label, r.text, kLabelX, r.top, kDateX - kLabelX - 2);
    AddEdit(r.date, kDateX, r.top, kDateW);
    AddEdit(r.place, kPlaceX, r.top, kRight - kPlaceX);
    // Made right after the death place so that Tab goes from the place to its cause. The place was
    // created at full width and runs beneath Cause until ApplyPlaceSource sets its width.
    if (r.date == F::DOD) AddEdit(F::Cause, kCauseX, r.top, kRight - kCauseX);
  }

  // Religion and Occupation share a row, Phone and Address the next, so that the notes
  // can start right below them.
  labelOf_[AddLabel("LabelReligion", "Religion", kLabelX, 144)] = F::Religion;
  AddEdit(F::Religion, kDateX, 144, kDateW);
  // labelOf_ ties a label to a field, and ApplyVisibility shows or hides the label together with
  // that field. Labels left out of the map are not touched by that loop.
  labelOf_[AddLabel("LabelOccupation", "Occupation", kPlaceX, 144)] = F::Occupation;
  AddEdit(F::Occupation, kSecondX, 144, kRight - kSecondX);
  labelOf_[AddLabel("LabelPhone", "Phone", kLabelX, 164)] = F::Phone;
  AddEdit(F::Phone, kDateX, 164, kDateW);
  labelOf_[AddLabel("LabelAddress", "Address", kPlaceX, 164)] = F::POA;
  // One row high at first; eventFilter enlarges it while it has the focus, which is why the scroll
  // bar stays off until then.
  auto* address = AddMemo(F::POA, kSecondX, 164, kRight - kSecondX, kRowH);
  address->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  // The LDS rows share the tops of the rows above; only one set shows at a time.
  const struct Lds {
    const char* label;
    const char* text;
    F date, place;
    int top;
  } lds[] = {
      {"LabelLDSBaptism", "LDS Baptism", F::DOLB, F::POLB, 144},
      {"LabelEndowment", "Endowment", F::DOLE, F::POLE, 164},
      {"LabelSealParents", "Seal to parents", F::DOLP, F::POLP, 184},
  };
  // The label follows the date field of its row, so the model should show or hide a row's date and
  // place together.
  for (const Lds& r : lds) {
    labelOf_[AddLabel(r.label, r.text, kLabelX, r.top, kDateX - kLabelX - 2)] = r.date;
    AddEdit(r.date, kDateX, r.top, kDateW);
    AddEdit(r.place, kPlaceX, r.top, 200);
  }
  labelOf_[AddLabel("LabelAFN", "AFN", 452, 144)] = F::AFN;
  AddEdit(F::AFN, 478, 144, kRight - 478);

  AddLabel("LabelNotes", "Notes", kLabelX, 194);
  AddMemo(F::PNote, kDateX, 194, kRight - kDateX, 93);

  // All three labels of the marriage part follow the Married field, including Label10, whose text
  // Refresh fills from the model.
  labelOf_[AddLabel("LabelMarriageTo", "Marriage To", kLabelX, kRelTop)] = F::Married;
  labelOf_[AddLabel("Label10", "", kDateX, kRelTop, kRight - kDateX)] = F::Married;
  labelOf_[AddLabel("LabelMarriage", "Marriage", kLabelX, kMarriageTop, kDateX - kLabelX - 2)] =
      F::Married;
  // The flag edit is 22 wide and the date starts 26 further right with a width of 124, so the pair
  // ends at 238, the same right edge as the dates above.
  AddEdit(F::Married, kDateX, kMarriageTop, 22);
  AddEdit(F::DOR, kDateX + 26, kMarriageTop, kDateW - 26);
  AddEdit(F::POR, kPlaceX, kMarriageTop, kRight - kPlaceX);
  labelOf_[AddLabel("LabelDivorce", "Divorce", kLabelX, kDivorceTop)] = F::Divorced;
  AddEdit(F::Divorced, kDateX, kDivorceTop, 22);
  AddEdit(F::DoDi, kDateX + 26, kDivorceTop, kDateW - 26);
  AddEdit(F::PODi, kPlaceX, kDivorceTop, kRight - kPlaceX);
  // This row has the same top as the divorce row, so the model's visibility decides which of the
  // two is seen.
  labelOf_[AddLabel("LabelSealSpouse", "Seal to spouse", kLabelX, kDivorceTop,
                    kDateX - kLabelX - 2)] = F::DOLS;
  AddEdit(F::DOLS, kDateX, kDivorceTop, kDateW);
  AddEdit(F::POLS, kPlaceX, kDivorceTop, kRight - kPlaceX);
  labelOf_[AddLabel("LabelRelNotes", "Notes", kLabelX, kRelNotesTop)] = F::RNote;
  AddMemo(F::RNote, kDateX, kRelNotesTop, kRight - kDateX, kFieldsHeight - kRelNotesTop - 8);

  auto* lds1 = new QCheckBox("Show LDS Details", this);
  lds1->setObjectName("ShowLDS1");
  lds1->setGeometry(330, 45, 130, 18);
  controls_["ShowLDS1"] = lds1;
  // clicked is not sent by setChecked, so Refresh can set the box from the model without
  // triggering this.
  connect(lds1, &QCheckBox::clicked, this, [this](bool on) {
    model_.ShowLdsClick(on);
    ApplyVisibility();
  });
  auto* placeSource =
      AddButton("SpeedButtonPlaceSource", "Sources", 470, 42, kRight - 470, "Show Sources/Places");
  placeSource->setFixedHeight(21);
  connect(placeSource, &QPushButton::clicked, this, [this] {
    // The model changes mode first, because RefreshText then reads the column's texts for the new
    // mode. filling_ keeps those texts from being sent back as edits.
    model_.SpeedButtonPlaceSourceClick();
    filling_ = true;
    for (F f : PlaceColumn) RefreshText(f);
    filling_ = false;
    ApplyPlaceSource();
  });

  auto* ok = AddButton("OKBtn", "OK", kButtonX, 4, kButtonW);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] {
    // A refused save leaves the focus where the user was typing.
    if (model_.OKBtnClick())
      accept();
    else
      Refresh(false);
  });
  // A click on Cancel or Help takes no focus, so it does not leave a half-typed date
  // edit (and ask about it) first; Tab still reaches both.
  auto* cancel = AddButton("CancelBtn", "Cancel", kButtonX, 32, kButtonW);
  cancel->setFocusPolicy(Qt::TabFocus);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* help = AddButton("HelpBtn", "Help", kButtonX, 60, kButtonW);
  help->setFocusPolicy(Qt::TabFocus);
  // The Help button and the help key share this function, so both open the model's HelpContext as
  // it is at that moment.
  auto showHelp = [this] { help_.ShowContext(model_.HelpContext); };
  connect(help, &QPushButton::clicked, this, showHelp);
  InstallHelpKey(this, showHelp);
  connect(AddButton("FindPreviousBtn", "<", kButtonX, 100, 36), &QPushButton::clicked, this,
          [this] {
            if (model_.FindNextBtnClick(false)) Refresh();
          });
  connect(AddButton("FindNextBtn", ">", kButtonX + 40, 100, 36), &QPushButton::clicked, this,
          [this] {
            if (model_.FindNextBtnClick(true)) Refresh();
          });
  connect(AddButton("MarkBtn", "Mark", kButtonX, 128, kButtonW, "Add Bookmark"),
          &QPushButton::clicked, this, [this] { model_.MarkBtnClick(); });
  connect(AddButton("GoToMarkBtn", ">>Mark", kButtonX, 156, kButtonW, "Go to Bookmark"),
          &QPushButton::clicked, this, [this] {
            // Refresh leaves this button disabled while bookmarkList_ is empty, so the function is
            // there to be called when the click arrives.
            if (model_.GoToMarkBtnClick(bookmarkList_)) Refresh();
          });
  connect(AddButton("SpeedButtonNextMarriage", "M>", kButtonX, kRelTop - 2, 40,
                    "Show Next Marriage"),
          &QPushButton::clicked, this, [this] {
            if (model_.SpeedButtonNextMarriageClick()) Refresh();
          });

  // What the record has no field for, read-only; a fact can be removed.
  auto* factsLabel = AddLabel("LabelOtherFacts", "Other facts", kLabelX, kFactsTop);
  factsLabel->setToolTip("Facts kept from a GEDCOM file that have no field of their own");
  auto* facts = new QTreeWidget(this);
  facts->setObjectName("OtherFacts");
  facts->setGeometry(kDateX, kFactsTop, kRight - kDateX, kFactsHeight);
  facts->setColumnCount(3);
  facts->setHeaderLabels({"Fact", "Date", "Place"});
  // Room for "Association: NAME Firstname" and for "BET 1850 AND 1851".
  facts->setColumnWidth(0, 190);
  facts->setColumnWidth(1, 110);
  facts->header()->setStretchLastSection(true);
  facts->setRootIsDecorated(true);
  facts->setSelectionMode(QAbstractItemView::SingleSelection);
  facts->setEditTriggers(QAbstractItemView::NoEditTriggers);
  factsLabel->setBuddy(facts);
  controls_["OtherFacts"] = facts;
  auto* remove = AddButton("RemoveFactBtn", "Remove Fact", kButtonX, kFactsTop, kButtonW,
                           "Remove the chosen fact (saved with OK)");
  // ChosenFact gives -1 when nothing is selected, so the model's RemoveFactEnabled has to accept
  // -1 as well as a row index.
  connect(facts, &QTreeWidget::itemSelectionChanged, this, [this] {
    Control("RemoveFactBtn")->setEnabled(model_.RemoveFactEnabled(ChosenFact()));
  });
  // A successful removal rebuilds the whole list, because the remaining rows move up and old
  // positions would point at the wrong facts.
  connect(remove, &QPushButton::clicked, this, [this] {
    if (model_.RemoveFactClick(ChosenFact())) RefreshFacts();
  });
}

// The result is an index into model_.Facts().Rows(), which holds because RefreshFacts adds one
// top-level item per row in the same order. Choosing any detail line under the third fact gives 2.
// A tree can have a current item that is not selected, so both are checked, and -1 means no
// choice.
int PersonEditorDialog::ChosenFact() const {
  auto* facts = static_cast<QTreeWidget*>(Control("OtherFacts"));
  QTreeWidgetItem* item = facts->currentItem();
  if (item == nullptr || !item->isSelected()) return -1;
  // A detail line stands for the fact it belongs to.
  while (item->parent() != nullptr) item = item->parent();
  return facts->indexOfTopLevelItem(item);
}

// Rebuilds the tree from the model's rows. Facts of the relationship get a "Marriage: " prefix to
// tell them from the person's own. The top-level order must stay that of Rows(), since ChosenFact
// hands positions back to the model.
void PersonEditorDialog::RefreshFacts() {
  auto* facts = static_cast<QTreeWidget*>(Control("OtherFacts"));
  facts->clear();
  for (const OtherFactRow& row : model_.Facts().Rows()) {
    const std::string label = row.Relationship ? "Marriage: " + row.Label : row.Label;
    auto* item = new QTreeWidgetItem(facts, {Qt8(label), Qt8(row.Date), Qt8(row.Place)});
    item->setToolTip(0, Qt8(label));
    for (const std::string& detail : row.Details) {
      auto* sub = new QTreeWidgetItem(item, {Qt8(detail)});
      // A detail is one line of text without date or place, so it may use the width of all three
      // columns.
      sub->setFirstColumnSpanned(true);
      sub->setToolTip(0, Qt8(detail));
    }
  }
  // A few facts show their details; a long list (a GEDCOM file's dozens of events) starts
  // folded, so that the facts themselves can be seen and opened one by one.
  if (model_.Facts().Rows().size() <= kFactsShownOpen) facts->expandAll();
  // Clearing the tree dropped the selection, so there is no fact to remove until the user picks
  // one.
  Control("RemoveFactBtn")->setEnabled(false);
}

// An unknown name gives null, but the callers here use the result unchecked, so the names they
// pass must match those registered in CreateControls.
QWidget* PersonEditorDialog::Control(const QString& name) const {
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

// The widgets are filled after FormShow has prepared the model and before exec() shows the form.
// exec() returns on OK, Cancel and the close box alike, so EndShowing runs in each case, and the
// caller gets the dialog's result code.
int PersonEditorDialog::Execute() {
  model_.BeginShowing();
  model_.FormShow();
  Refresh();
  const int result = exec();
  model_.EndShowing();
  return result;
}

// The text is set only when it differs, because setting it again would move the cursor and drop
// the widget's undo history. Callers set filling_ first, since a memo reports program changes too.
void PersonEditorDialog::RefreshText(EditorField f) {
  QWidget* w = Field(f);
  const QString text = Qt8(model_.Text(f));
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    if (e->text() != text) e->setText(text);
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
    if (m->toPlainText() != text) m->setPlainText(text);
  }
}

void PersonEditorDialog::RefreshTexts() {
  for (int i = 0; i < EditorFieldCount; ++i) RefreshText(static_cast<F>(i));
  static_cast<QLabel*>(Control("AgeofPerson"))->setText(Qt8(model_.AgeText));
}

// Brings the whole form in line with the model after a record is shown, changed or refused. Pass
// false to leave the focus where it is, as a refused OK does.
void PersonEditorDialog::Refresh(bool focus) {
  filling_ = true;
  setWindowTitle(Qt8(model_.Caption));
  static_cast<QLabel*>(Control("LabelChristening"))->setText(Qt8(model_.ChristeningLabel));
  static_cast<QLabel*>(Control("Label10"))->setText(Qt8(model_.MarriageToLine));
  RefreshTexts();
  static_cast<QLineEdit*>(Field(F::Sex))->setReadOnly(model_.SexReadOnly);
  auto* lds = static_cast<QCheckBox*>(Control("ShowLDS1"));
  lds->setChecked(model_.ShowLds);
  Control("FindPreviousBtn")->setToolTip(Qt8(model_.PreviousHint));
  Control("FindNextBtn")->setToolTip(Qt8(model_.NextHint));
  Control("FindPreviousBtn")->setEnabled(model_.PreviousEnabled);
  Control("FindNextBtn")->setEnabled(model_.NextEnabled);
  Control("GoToMarkBtn")->setEnabled(static_cast<bool>(bookmarkList_));
  Control("SpeedButtonNextMarriage")->setEnabled(model_.NextMarriageEnabled);
  RefreshFacts();
  ApplyVisibility();
  // Must follow ApplyVisibility, which sets Cause by the general Visible rule; here CauseVisible
  // has the last word.
  ApplyPlaceSource();
  filling_ = false;
  // Comes last, because FocusField skips hidden widgets and visibility is settled only now. Moving
  // the focus can also run the date check in eventFilter, which should find filling_ already
  // cleared.
  if (focus) FocusField(model_.Focus);
}

// Shows, hides and moves widgets but changes no text. Rows that share a position rely on it to
// keep only the right one visible.
void PersonEditorDialog::ApplyVisibility() {
  Control("ShowLDS1")->setVisible(model_.ShowLdsCheckVisible);
  for (int i = 0; i < EditorFieldCount; ++i) {
    const auto f = static_cast<F>(i);
    Field(f)->setVisible(model_.Visible(f));
  }
  for (const auto& [label, f] : labelOf_) label->setVisible(model_.Visible(f));
  for (const char* name : {"FindPreviousBtn", "FindNextBtn", "MarkBtn", "GoToMarkBtn"})
    Control(name)->setVisible(model_.StepButtonsVisible);
  Control("SpeedButtonNextMarriage")->setVisible(model_.NextMarriageVisible());
  const int top = model_.NotesTop();
  Control("LabelNotes")->move(kLabelX, top);
  // The notes begin where the model says the rows above them end, so they move and change height
  // with the set of rows shown.
  Field(F::PNote)->setGeometry(kDateX, top, kRight - kDateX, model_.NotesHeight());
  QWidget* address = Field(F::POA);
  // eventFilter sets the same height when the address gains or loses the focus; the two formulas
  // must agree. With a NotesHeight of 93 the opened address is 83 high.
  address->resize(address->width(), model_.AddressExpanded ? model_.NotesHeight() - 10 : kRowH);
}

void PersonEditorDialog::ApplyPlaceSource() {
  auto* button = static_cast<QPushButton*>(Control("SpeedButtonPlaceSource"));
  button->setText(Qt8(model_.PlaceSourceCaption()));
  static_cast<QLabel*>(Control("LabelPlace"))->setText(Qt8(model_.ColumnHeading()));
  static_cast<QLabel*>(Control("LabelMarriage"))->setText(Qt8(model_.MarriageLabel));
  // In place mode the death place becomes 430 - 244 + 1 = 187 wide, sharing one pixel with Cause
  // so that their borders meet. In source mode it takes the birth place's 296.
  QWidget* pod = Field(F::POD);
  QWidget* pob = Field(F::POB);
  QWidget* cause = Field(F::Cause);
  // In place mode the death place ends where Cause begins; sources use the full width.
  pod->resize(model_.SourceMode ? pob->width() : cause->x() - pod->x() + 1, kRowH);
  cause->setVisible(model_.CauseVisible());
  // Raised so that its left border is drawn over the pixel it shares with the death place.
  if (model_.CauseVisible()) cause->raise();
}

// The model may store something other than what was typed. The widget is then rewritten from the
// model, so that both hold the same text; when they already agree, the widget and its cursor are
// left alone.
void PersonEditorDialog::Typed(EditorField f, const QString& text) {
  if (filling_) return;
  model_.SetText(f, text.toStdString());
  if (Qt8(model_.Text(f)) != text) {
    filling_ = true;
    RefreshText(f);
    filling_ = false;
  }
}

void PersonEditorDialog::FocusField(EditorField f) {
  // isHidden is used rather than isVisible because Execute calls Refresh before the window is
  // shown: at that point no child is visible yet, but only those hidden on purpose count as
  // hidden.
  if (QWidget* w = Field(f); w && !w->isHidden()) w->setFocus(Qt::OtherFocusReason);
}

// Sees the events of the edits and memos before they do. It handles three cases: leaving a date,
// typing in Cause, and entering or leaving the address. The event is still passed on afterwards,
// so the widget's own handling goes ahead.
bool PersonEditorDialog::eventFilter(QObject* watched, QEvent* e) {
  const auto it = std::find(fields_.begin(), fields_.end(), watched);
  if (it == fields_.end()) return QDialog::eventFilter(watched, e);
  const auto f = static_cast<F>(it - fields_.begin());
  // askingDate_ blocks a second check while DateExit runs, since a question shown by the model
  // moves the focus itself and would bring this code in again.
  if (e->type() == QEvent::FocusOut && InfoOf(f).Date && !askingDate_) {
    // Leaving the form for another window, or for the date question itself, is no exit.
    const auto reason = static_cast<QFocusEvent*>(e)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
      return QDialog::eventFilter(watched, e);
    askingDate_ = true;
    const bool left = model_.DateExit(f);
    askingDate_ = false;
    // DateExit may have rewritten the date, and the age can depend on it, so both are read back
    // from the model.
    filling_ = true;
    RefreshText(f);
    static_cast<QLabel*>(Control("AgeofPerson"))->setText(Qt8(model_.AgeText));
    filling_ = false;
    // A false result means the date was not accepted as left, and the focus returns to the same
    // edit.
    if (!left) FocusField(f);
  } else if (f == F::Cause && e->type() == QEvent::KeyPress) {
    // A key that types or deletes, not one that moves the focus or closes the form.
    const auto* key = static_cast<QKeyEvent*>(e);
    const QString typed = key->text();
    // Escape, Tab and Enter carry control characters as their text, which are not printable, so
    // they do not count as editing; a letter, a digit or a space does.
    const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                         (!typed.isEmpty() && typed[0].isPrint());
    // When the model asks for it, the old text is cleared before the key reaches the edit, so
    // typing "a" leaves just "a". clear() does not send textEdited; the model hears of the new
    // text when the key itself is handled.
    if (editing && model_.CauseKeyPress()) {
      filling_ = true;
      static_cast<QLineEdit*>(Field(F::Cause))->clear();
      filling_ = false;
    }
  } else if (f == F::POA && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
    if (e->type() == QEvent::FocusIn)
      model_.POAEnter();
    else
      model_.POAExit();
    // The model has just switched AddressExpanded, and the memo follows: tall with a scroll bar as
    // needed while in use, one row without a bar afterwards.
    auto* address = static_cast<QPlainTextEdit*>(Field(F::POA));
    address->resize(address->width(),
                    model_.AddressExpanded ? model_.NotesHeight() - 10 : kRowH);
    address->setVerticalScrollBarPolicy(model_.AddressExpanded ? Qt::ScrollBarAsNeeded
                                                               : Qt::ScrollBarAlwaysOff);
    // The opened address reaches over the rows below it, so it must be on top of its sibling
    // widgets.
    address->raise();
  }
  return QDialog::eventFilter(watched, e);
}

// reject() ends the exec() loop, so Execute goes on to EndShowing here too.
void PersonEditorDialog::closeEvent(QCloseEvent* e) {
  // The close box discards what was typed, as Cancel does.
  reject();
  e->accept();
}

}  // namespace norv::gui
