/*
 * Builds the main window, with its menus, speed buttons and six family lists, and shows the
 * model's state in them. Controls are registered by name and start disabled; Wire gives one a
 * command, and SetEnabled keeps any control without a command grey. A click on a list goes to the
 * model with the list's kind character, and Build copies the computed lines back into the lists.
 * The controls must exist before the command objects that look them up. Placement is done in
 * FormResize, which runs whenever the central widget changes size.
 */
#include "gui/mainwindow/main_window.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QShortcut>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include "gui/mainwindow/editing_commands.h"
#include "gui/tools/tools_commands.h"
#include "platform/paths.h"
#include "gui/platform/qt_text.h"
#include "gui/search/search_commands.h"
#include "gui/reports/report_commands.h"
#include "gui/mainwindow/splash_window.h"

namespace norv::gui {

namespace {

QFont ListFont() {
  QFont f("Arial");
  f.setPixelSize(13);
  f.setBold(true);
  return f;
}

// Every line exactly 16 pixels high, whatever the font would ask for.
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Only the height is overridden; the width stays what the base class measures for the text.
    // FormResize computes the list heights from the same ItemHeight.
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    return {s.width(), FamilyList::ItemHeight};
  }
};

// A file name in a menu caption: its ampersands are not mnemonics.
QString MenuText(const std::string& caption) {
  // "&1 a&b" becomes "&1 a&&b": the first three characters keep their mnemonic, and each later
  // ampersand is doubled so that the menu shows it as a character.
  QString text = PathToQt(caption);
  // The caption starts with "&1 "; only what follows is the name.
  return text.left(3) + text.mid(3).replace('&', "&&");
}

// Blanks at the start of a line are its indent: the list must not eat them.
QListWidgetItem* LineItem(const QString& text) { return new QListWidgetItem(text); }

}  // namespace

FamilyList::FamilyList(QWidget* parent, bool multiple) : QListWidget(parent) {
  setFont(ListFont());
  setItemDelegate(new FixedHeightDelegate(this));
  setUniformItemSizes(true);
  // The multiple list is the one that has to show two chosen lines at once, the current person's
  // and the current relationship's; Build selects them.
  setSelectionMode(multiple ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
  // A line wider than the list scrolls sideways rather than being cut off.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Two pixels at the top and two at the bottom are the 4 that WholeItemsHeight allows for the
  // frame, so the two must change together.
  setLineWidth(2);
  setTextElideMode(Qt::ElideNone);
  setWordWrap(false);
}

// Rounds a height down so that no line is cut at the bottom edge. With 16 pixel items, 110 becomes
// 106 / 16 = 6 items, 96 pixels plus the frame, 100. A height with no room for one item is
// returned as it came, and the first test also keeps a zero item height out of the division.
int FamilyList::WholeItemsHeight(int requested, int item) {
  const int frame = 4;
  if (item <= 0 || requested < item + frame) return requested;
  return (requested - frame) / item * item + frame;
}

void FamilyList::mousePressEvent(QMouseEvent* e) {
  // A press starts a click of its own: the release that ended the last double click
  // may never have come here (the editor that the double click opened took it).
  doubleClicked_ = false;
  QListWidget::mousePressEvent(e);
}

void FamilyList::mouseReleaseEvent(QMouseEvent* e) {
  // The base class goes first so that it has finished with the selection before a handler of
  // lineClicked refills the list.
  QListWidget::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton) return;
  // The release that ends a double click is not a click of its own: the line was
  // clicked once already, and the double click does the rest.
  if (doubleClicked_) {
    doubleClicked_ = false;
    return;
  }
  // The row under the pointer at release counts, not the one pressed. A release below the last
  // line reports nothing.
  const QModelIndex index = indexAt(e->position().toPoint());
  if (index.isValid()) emit lineClicked(index.row());
}

void FamilyList::mouseDoubleClickEvent(QMouseEvent* e) {
  QListWidget::mouseDoubleClickEvent(e);
  const QModelIndex index = indexAt(e->position().toPoint());
  if (e->button() != Qt::LeftButton) return;
  // Set before the signal goes out, because its handler may open a modal dialog and return much
  // later. It is set off a line as well, so the closing release is swallowed there too.
  doubleClicked_ = true;
  if (index.isValid()) emit lineDoubleClicked(index.row());
}

void FamilyList::keyPressEvent(QKeyEvent* e) {
  // Enter acts as a click on the current line and is not passed on. Without a current line the key
  // goes to the base class.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentRow() >= 0) {
    emit lineClicked(currentRow());
    return;
  }
  QListWidget::keyPressEvent(e);
}

MainWindow::MainWindow(Session& session, const std::filesystem::path& settings)
    : s_(session),
      prompts_(this),
      help_(platform::ProgramDataFolder() / "help"),
      settings_(settings),
      model_(session, prompts_, hourglass_, help_, settings_, *this) {
  setWindowTitle(ProgramTitle);
  // These are functions and not values, so that the file names are read from the session when they
  // are needed, not as they were at construction.
  prompts_.SetFileContext([this] { return s_.CurrentFileName; },
                          [this] { return s_.options.RecentFiles[0]; });
  client_ = new QWidget(this);
  setCentralWidget(client_);
  // The central widget is watched, not the window, because its size is what remains for the lists
  // once the menu bar has taken its share.
  client_->installEventFilter(this);
  // The three Create calls come before the command objects: EditingCommands finds its controls by
  // name, and Item returns null for one not yet created.
  CreateSpeedButtons();
  CreateLists();
  CreateMenus();
  welcome_ = new SplashWindow(this);
  // Edit Person, Add, Disconnect and Delete (a child object wired to the items above).
  new EditingCommands(*this);
  // The Search menu, its speed buttons and the Connect items.
  new SearchCommands(*this);
  new ToolsCommands(*this);
  // The Report menu and Page Setup.
  new ReportCommands(*this);
  resize(800, 600);
  // Wire enables a control at once, so after the last wiring the states have to be set again to
  // what the session allows.
  SetOnOffMenu();
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateLists() {
  // The kind character is the key of labels_ and lists_ and also what the model receives for a
  // click, so it must agree with the kinds used in Build and FormResize.
  const struct {
    char kind;
    const char* list;
    const char* label;
    const char* caption;
  } table[] = {
      {'A', "ListBoxA", "LabelA", "GrandParents"},
      {'B', "ListBoxB", "LabelB", "Spouse GrandParents"},
      {'1', "ListBox1", "Label1", "Parents"},
      {'2', "ListBox2", "Label2", "Spouse Parents"},
      {'3', "ListBox3", "Label3", "Individuals and Spouses"},
      {'4', "ListBox4", "Label4", "Children"},
  };
  for (const auto& row : table) {
    auto* label = new QLabel(row.caption, client_);
    label->setObjectName(row.label);
    label->setFont(ListFont());
    auto* list = new FamilyList(client_, row.kind == '3');
    list->setObjectName(row.list);
    labels_[row.kind] = label;
    lists_[row.kind] = list;
    // Copied for the handler, which outlives the table row.
    const char kind = row.kind;
    connect(list, &FamilyList::lineClicked, this, [this, kind](int r) { ListClick(kind, r); });
  }
  labels_['4']->setToolTip("Children of Selected Relationship");
  lists_['4']->setToolTip("Children of Selected Relationship");
  connect(lists_['3'], &FamilyList::lineDoubleClicked, this, &MainWindow::ListBox3DblClick);
}

QAction* MainWindow::AddItem(QMenu* menu, const QString& name, const QString& caption,
                        const QKeySequence& shortcut) {
  auto* a = menu->addAction(caption);
  a->setObjectName(name);
  if (!shortcut.isEmpty()) a->setShortcut(shortcut);
  // An item stays grey until Wire gives it a command, so an item nobody wires can be seen but not
  // used.
  a->setEnabled(false);
  items_[name] = a;
  // The command is looked up when the item is triggered, not now. That lets items be created
  // before their commands, and a later Wire simply replaces the earlier command.
  connect(a, &QAction::triggered, this, [this, a] {
    auto it = commands_.find(a);
    if (it == commands_.end() || !a->isEnabled()) return;
    it->second();
    // Whatever the command changed is what Undo offers now.
    UpdateUndoItems();
  });
  return a;
}

void MainWindow::CreateMenus() {
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu("&File");
  file->setObjectName("File1");
  // The shortcuts every desktop program has.
  Wire(AddItem(file, "New1", "&New", QKeySequence(Qt::CTRL | Qt::Key_N)), [this] { model_.New1Click(); });
  Wire(AddItem(file, "Open1", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O)), [this] { model_.Open1Click(); });
  Wire(AddItem(file, "Save1", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S)),
       [this] { model_.SaveAs1Click(true); });
  Wire(AddItem(file, "SaveAs1", "Save &As", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
       [this] { model_.SaveAs1Click(false); });
  file->addSeparator();
  Wire(AddItem(file, "Import1", "&Import"), [this] { model_.Import1Click(); });
  QMenu* exportMenu = file->addMenu("&Export");
  exportMenu->setObjectName("Export1");
  const char* exports[][2] = {
      {"ExportAll", "All"},
      {"ExportCurrentPerson", "Current Person"},
      {"ExportDescendants", "Descendants"},
      {"ExportDescendantsandSpouses", "Descendants and spouses"},
      {"ExportAncestors", "Ancestors"},
      {"ExportAncestorRoots", "Ancestor Roots"},
      {"ExportRoots", "Roots"},
      {"ExportUnRelated", "UnRelated"},
      {"ExportSplitnoSpouse", "Split no Spouse"},
      {"ExportRemaining", "Remaining"},
  };
  // The position in the table is the export code: "All" at index 0 sends 1 and "Remaining" at
  // index 9 sends 10. Reordering the rows would change what each item exports.
  for (int i = 0; i < 10; ++i)
    Wire(AddItem(exportMenu, exports[i][0], exports[i][1]), [this, i] { model_.ExportAllClick(i + 1); });
  file->addSeparator();
  // The report dialog of the report chosen last (the current person's at first); the
  // report commands wire it.
  AddItem(file, "Print1", "&Print...", QKeySequence(Qt::CTRL | Qt::Key_P));
  Wire(AddItem(file, "PrintSetup1", "P&rint Setup"), [this] {
    QPrintDialog dialog(&printer_, this);
    dialog.setWindowTitle("Print Setup");
    dialog.exec();
  });
  AddItem(file, "PrintPageSetup", "Page Se&tup");
  file->addSeparator();
  // Goes through closeEvent, so the model can still refuse to end the program.
  Wire(AddItem(file, "Exit1", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q)), [this] { close(); });
  file->addSeparator();
  for (int k = 1; k <= 4; ++k) {
    // The caption is only a start; SetOnOffMenu fills in the file name and shows the item when
    // there is a recent file for it.
    QAction* a = AddItem(file, QString("MenuFile%1").arg(k), QString("&%1 ").arg(k));
    a->setVisible(false);
    Wire(a, [this, k] { model_.MenuFile1Click(k); });
  }

  QMenu* edit = bar->addMenu("&Edit");
  edit->setObjectName("Edit1");
  Wire(AddItem(edit, "Undo1", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)), [this] { model_.Undo1Click(); });
  QAction* redo = AddItem(edit, "Redo1", "&Redo");
  // AddItem takes a single shortcut, so the pair is set afterwards.
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  Wire(redo, [this] { model_.Redo1Click(); });
  edit->addSeparator();
  // This and the following items get no command here; EditingCommands wires the editing ones, and
  // they stay disabled until then.
  AddItem(edit, "Modify", "Edit Person");
  QMenu* add = edit->addMenu("&Add");
  add->setObjectName("Add1");
  AddItem(add, "AddFather", "&Father");
  AddItem(add, "AddMother", "&Mother");
  AddItem(add, "AddSpouse1", "Spouse");
  // The next two are hidden but still wired by EditingCommands. The visible Spouse item picks
  // between the same two actions, asking when it has to.
  AddItem(add, "AddSpouseNew", "Spouse for &New Relationship")->setVisible(false);
  AddItem(add, "AddSpouseExisting", "Spouse for &Existing Relationship")->setVisible(false);
  AddItem(add, "AddSibling", "&Sibling", QKeySequence(Qt::CTRL | Qt::Key_F4));
  AddItem(add, "AddChild", "&Child", QKeySequence(Qt::CTRL | Qt::Key_F5));
  AddItem(add, "AddUnrelated", "&Unrelated");
  QMenu* connectMenu = edit->addMenu("&Connect");
  connectMenu->setObjectName("Connect1");
  AddItem(connectMenu, "ConnectFather", "&Father");
  AddItem(connectMenu, "ConnectMother", "&Mother");
  AddItem(connectMenu, "ConnectSpouseNew", "Spouse &New Relationship");
  AddItem(connectMenu, "ConnectSpouseExisting", "Spouse &Existing Relationship");
  AddItem(connectMenu, "ConnectSibling", "&Sibling");
  AddItem(connectMenu, "ConnectChild", "&Child");
  QMenu* del = edit->addMenu("&Delete");
  del->setObjectName("Delete1");
  AddItem(del, "DisconnectfromParents", "Disconnect from Parents");
  AddItem(del, "DisconnectfromRelationship", "Disconnect from Relationship");
  del->addSeparator();
  AddItem(del, "DeleteRelationship", "Delete Relationship");
  AddItem(del, "DeletePerson", "Delete Person");
  AddItem(del, "DeletePersonandRelationships", "Delete Person and Relationships");

  QMenu* search = bar->addMenu("&Search");
  search->setObjectName("Search1");
  AddItem(search, "QuickFind1", "&Easy Find", QKeySequence(Qt::CTRL | Qt::Key_E));
  AddItem(search, "Find1", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F));
  AddItem(search, "FindNext1", "Find &Next", QKeySequence(Qt::Key_F3));
  AddItem(search, "FindPrevious1", "Find &Previous", QKeySequence(Qt::CTRL | Qt::Key_F3));
  AddItem(search, "FindList1", "Find &List", QKeySequence(Qt::CTRL | Qt::Key_L));
  search->addSeparator();
  AddItem(search, "Mark1", "Mark", QKeySequence(Qt::CTRL | Qt::Key_M));
  AddItem(search, "GotoMarkList1", "Go to Mark", QKeySequence(Qt::CTRL | Qt::Key_G));
  search->addSeparator();
  // Kind '5' stands for the swap and has no list. The call goes straight to the model because
  // ListClick would afterwards look for a list of that kind.
  Wire(AddItem(search, "SwapPersonandSpouse1", "Swap Person and Spouse"),
       [this] { model_.Click('5', 0); });

  reportMenu_ = bar->addMenu("&Report");
  reportMenu_->setObjectName("Report1");
  const char* reports[] = {"Current Person",   "Descendant Tree",      "Ancestor Tree",
                           "Pedigree Tree",    "Selected People",      "Selected Marriages",
                           "Selected Places",  "Selected Sources",     "Family Summary",
                           "Family Group",     "Kinship",              "Descendant Box Chart",
                           "Date Check",       "LDS Ordinances",       "Descendant Story",
                           "Ancestor Story"};
  // Names are numbered from 1 by position, so index 13, "LDS Ordinances", is Report14, the item
  // that SetLdsVisible shows and hides. Inserting a report earlier in the table would shift that
  // number.
  for (int i = 0; i < 16; ++i)
    AddItem(reportMenu_, QString("Report%1").arg(i + 1), reports[i]);
  items_["Report14"]->setVisible(false);

  QMenu* tools = bar->addMenu("&Tools");
  tools->setObjectName("Tools1");
  AddItem(tools, "OptionsMenu1", "&Options");
  AddItem(tools, "Information1", "&Information");
  AddItem(tools, "SoundexCalculator1", "Soundex Calculator");
  AddItem(tools, "DateCalculator1", "&Date Calculator");
  tools->addSeparator();
  AddItem(tools, "MassChangePlace1", "Mass Change Place");
  AddItem(tools, "MassChangeSource1", "Mass Change Source");
  AddItem(tools, "MassChangeFamilyName1", "Mass Change Family Name");

  QMenu* help = bar->addMenu("&Help");
  help->setObjectName("Help1");
  // F1 in the main window opens the contents, as each dialog's F1 opens its own page.
  Wire(AddItem(help, "Contents1", "&Contents", QKeySequence(Qt::Key_F1)),
       [this] { help_.ShowContents(); });
  Wire(AddItem(help, "GettingStarted1", "Getting Started"), [this] { help_.ShowContext(27); });
  Wire(AddItem(help, "Support1", "Support"), [this] { help_.ShowContext(32); });
  Wire(AddItem(help, "WhatsNew1", "What's New"), [this] { help_.ShowContext(42); });
  help->addSeparator();
  Wire(AddItem(help, "SampleFamily1", "Sample family"), [this] { model_.OpenSampleFamily(); });
  help->addSeparator();
  AddItem(help, "About1", "&About");

  // F10 opens the menu bar, as in other desktop programs; Escape leaves it again.
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
  f10->setObjectName("MenuBarKey");
  connect(f10, &QShortcut::activated, this, [bar] {
    if (!bar->actions().isEmpty()) {
      bar->setFocus(Qt::MenuBarFocusReason);
      bar->setActiveAction(bar->actions().first());
    }
  });
}

void MainWindow::CreateSpeedButtons() {
  const char* table[][3] = {
      {"SpeedButtonView", "Edit", "Edit or View Person"},
      {"SpeedButtonAddFather1", "F", "Add Father"},
      {"SpeedButtonAddMother1", "M", "Add Mother"},
      {"SpeedButtonSpouse1", "Sp", "Add Spouse"},
      {"SpeedButtonAddSibling1", "S", "Add Sibling"},
      {"SpeedButtonAddChild1", "C", "Add Child"},
      {"SpeedButtonAddUnrelated1", "U", "Add Unrelated"},
      {"SpeedButtonFind", "Find ...", "Find People, Marriages, Places and Sources"},
      {"EasyFindSpeedButton1", "Easy Find", "Easy Find of People"},
      {"FindPreviousBtn", "<", "Previous Person from FindList"},
      {"FindNextBtn", ">", "Next Person from FindList"},
      {"SpeedButtonFindList", "Find List", "Display FindList"},
      {"MarkBtn", "Mark", "Add Bookmark"},
      {"SpeedButtonGoToBookmarkBtn", ">>Mark", "Go to Bookmark"},
      {"SpeedButtonSwap", "<--->", "Swap Person and Spouse"},
  };
  int x = 2;
  // Groups: editing, finding, bookmarks, swap.
  const QString gapsAfter[] = {"SpeedButtonAddUnrelated1", "SpeedButtonFindList",
                               "SpeedButtonGoToBookmarkBtn"};
  for (const auto& row : table) {
    auto* b = new QToolButton(client_);
    b->setObjectName(row[0]);
    b->setText(row[1]);
    b->setToolTip(row[2]);
    b->setStatusTip(row[2]);
    b->setAutoRaise(false);
    b->setEnabled(false);
    // A click on a speed button leaves the keyboard focus where it was, normally in one of the
    // lists.
    b->setFocusPolicy(Qt::NoFocus);
    // The text width plus 14 pixels, but at least 24: a text of 30 pixels gives 44, one of 5 gives
    // 24. The next button follows one pixel later, with 8 more after a group, so a first button of
    // 24 at x = 2 puts the next at 27, or at 35 if it ended a group.
    const int w = std::max(24, b->fontMetrics().horizontalAdvance(row[1]) + 14);
    b->setGeometry(x, 0, w, 22);
    x += w + 1;
    for (const QString& g : gapsAfter)
      if (g == row[0]) x += 8;
    buttons_[row[0]] = b;
    connect(b, &QToolButton::clicked, this, [this, b] {
      auto it = commands_.find(b);
      if (it == commands_.end() || !b->isEnabled()) return;
      it->second();
      UpdateUndoItems();
    });
  }
  Wire(buttons_["SpeedButtonSwap"], [this] { model_.Click('5', 0); });
}

// The object itself is the key, so menu items and speed buttons share one table of commands.
// Wiring the same object again replaces its command.
void MainWindow::Wire(QObject* item, std::function<void()> command) {
  commands_[item] = std::move(command);
  SetEnabled(item, true);
}

void MainWindow::SetEnabled(QObject* item, bool state) {
  // A wish to enable counts only when there is a command behind the control. ConnectFather, for
  // one, stays grey with a state of true until someone wires it.
  const bool on = state && commands_.count(item) != 0;
  if (auto* a = qobject_cast<QAction*>(item)) a->setEnabled(on);
  else if (auto* w = qobject_cast<QWidget*>(item)) w->setEnabled(on);
}

FamilyList* MainWindow::ListBox(char kind) const {
  auto it = lists_.find(kind);
  return it == lists_.end() ? nullptr : it->second;
}

QLabel* MainWindow::Label(char kind) const {
  auto it = labels_.find(kind);
  return it == labels_.end() ? nullptr : it->second;
}

QAction* MainWindow::Item(const QString& name) const {
  // Uses find because the index operator would add a null entry for an unknown name. Callers get
  // null instead and must expect it.
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

QToolButton* MainWindow::SpeedButton(const QString& name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

void MainWindow::StartUp() {
  // Keeps the first Show or WindowActivate event from starting the program a second time after an
  // explicit call.
  startRequested_ = true;
  model_.StartUp();
}

bool MainWindow::event(QEvent* e) {
  // The first activation starts the program up, once the window is on the screen.
  if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !startRequested_) {
    // Set before the timer fires, as Show and WindowActivate can both arrive in the meantime and
    // must lead to one start only. The zero timer lets the current event finish first.
    startRequested_ = true;
    QTimer::singleShot(0, this, [this] { model_.StartUp(); });
  }
  return QMainWindow::event(e);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == client_ && e->type() == QEvent::Resize) FormResize();
  // The resize is only observed; the base class result is returned so that the widget still gets
  // the event.
  return QMainWindow::eventFilter(watched, e);
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // On false the close is ignored and the window stays open.
  if (model_.Shutdown()) {
    e->accept();
  } else {
    e->ignore();
  }
}

void MainWindow::Fill(QListWidget* list, const std::string* lines, std::size_t count) {
  // Painting is held back while the lines change, so the list is drawn once and does not flicker.
  // Clearing also drops the selection and the current row, which Build restores for the middle
  // list.
  list->setUpdatesEnabled(false);
  list->clear();
  for (std::size_t i = 0; i < count; ++i) list->addItem(LineItem(ToQt(lines[i])));
  list->setUpdatesEnabled(true);
}

void MainWindow::Build() {
  // Every redraw follows a command that may have changed the data: the caption says so.
  model_.UpdateCaption();
  if (s_.store.PersonCount == 0) return;
  BuildFamilyLines(s_, model_.family, lines_);
  // Only the groups flagged here are refilled, and the others keep their lines. Parents covers
  // lists A and 1, Spouse covers B and 2.
  const RefreshFlags& r = model_.family.Refresh;
  if (r.Parents) {
    Fill(lists_['A'], lines_.ListBoxA.data(), lines_.ListBoxA.size());
    Fill(lists_['1'], lines_.ListBox1.data(), lines_.ListBox1.size());
  }
  if (r.Spouse) {
    Fill(lists_['B'], lines_.ListBoxB.data(), lines_.ListBoxB.size());
    Fill(lists_['2'], lines_.ListBox2.data(), lines_.ListBox2.size());
  }
  if (r.Children) Fill(lists_['4'], lines_.ListBox4.data(), lines_.ListBox4.size());
  if (r.Siblings) Fill(lists_['3'], lines_.ListBox3.data(), lines_.ListBox3.size());

  FamilyList* l3 = lists_['3'];
  // Selection is redone even when the list was not refilled, since the current person or
  // relationship may have moved within the same lines.
  l3->clearSelection();
  const int lines[] = {model_.family.CurrentPersonLine, model_.family.CurrentRelationshipLine};
  for (int line : lines)
    if (line > 0 && line <= l3->count()) l3->item(line - 1)->setSelected(true);
  if (lines[1] > 0 && lines[1] <= l3->count()) {
    // NoUpdate moves the current row without touching the two selections just made. The
    // relationship's line becomes current, so Enter acts on it.
    l3->setCurrentRow(lines[1] - 1, QItemSelectionModel::NoUpdate);
    l3->scrollToItem(l3->item(lines[1] - 1));
  }
  SetOnOffMenu();
  l3->setFocus();
}

void MainWindow::ClearLists() {
  for (auto& [kind, list] : lists_) list->clear();
}

void MainWindow::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

// Brings the caption, recent files, undo items and the enabled states in line with the session. It
// relies on CreateMenus having run, because it uses the MenuFile and undo items without a null
// check.
void MainWindow::SetOnOffMenu() {
  model_.UpdateCaption();
  const auto recent = RecentFileItems(s_.options.RecentFiles);
  for (int k = 0; k < 4; ++k) {
    QAction* a = items_[QString("MenuFile%1").arg(k + 1)];
    a->setVisible(recent[static_cast<std::size_t>(k)].Visible);
    a->setText(MenuText(recent[static_cast<std::size_t>(k)].Caption));
  }
  UpdateUndoItems();
  menuState_ = ComputeMenuState(s_, model_.family);
  const MenuState& m = menuState_;
  // One state often drives several controls: AddFather decides over the menu item, the speed
  // button and the matching Connect item. Controls not listed, such as AddUnrelated, are left as
  // they are.
  const std::pair<const char*, bool> table[] = {
      {"AddFather", m.AddFather},
      {"SpeedButtonAddFather1", m.AddFather},
      {"ConnectFather", m.AddFather},
      {"AddMother", m.AddMother},
      {"SpeedButtonAddMother1", m.AddMother},
      {"ConnectMother", m.AddMother},
      {"AddSpouse1", m.AddSpouse},
      {"SpeedButtonSpouse1", m.AddSpouse},
      {"AddSibling", m.AddSibling},
      {"SpeedButtonAddSibling1", m.AddSibling},
      {"AddChild", m.AddChild},
      {"SpeedButtonAddChild1", m.AddChild},
      {"Modify", m.Modify},
      {"DeletePerson", m.Delete},
      {"DisconnectfromParents", m.DisconnectfromParents},
      {"DisconnectfromRelationship", m.DisconnectfromRelationship},
      {"DeleteRelationship", m.DeleteRelationship},
      {"DeletePersonandRelationships", m.DeleteRelationship},
      {"ConnectSpouseNew", m.Connect},
      {"ConnectSibling", m.Connect},
      {"ConnectChild", m.Connect},
      {"ConnectSpouseExisting", m.ConnectSpouseExisting},
  };
  for (const auto& [name, state] : table) {
    // A name is tried as a menu item first and as a speed button second, so a button must not
    // share its name with an item.
    if (QAction* a = Item(name)) SetEnabled(a, state);
    else if (QToolButton* b = SpeedButton(name)) SetEnabled(b, state);
  }
  // The two submenus open whenever there is someone to work on; their items say the rest.
  if (QMenu* del = findChild<QMenu*>("Delete1")) del->setEnabled(m.Delete);
  if (QMenu* con = findChild<QMenu*>("Connect1")) con->setEnabled(m.Connect);
}

void MainWindow::UpdateUndoItems() {
  // Undo and Redo say what they would apply; a name's ampersands are no mnemonics.
  for (const auto& [name, item] : {std::pair{"Undo1", UndoMenuItem(s_)}, std::pair{"Redo1", RedoMenuItem(s_)}}) {
    QAction* a = items_[name];
    const QString caption = QString::fromStdString(item.Caption);
    // The first word is the command and gets the mnemonic; the rest may hold a name. "Undo Add
    // A&B" turns into "&Undo Add A&&B", and a bare "Undo" into "&Undo".
    const qsizetype space = caption.indexOf(' ');
    a->setText("&" + (space < 0 ? caption : caption.left(space) + caption.mid(space).replace('&', "&&")));
    SetEnabled(a, item.Enabled);
  }
}

// The maximised flag is added to the present state, so other flags are kept.
void MainWindow::Maximise() { setWindowState(windowState() | Qt::WindowMaximized); }

void MainWindow::ShowSplash() { welcome_->exec(); }

void MainWindow::FocusFirstList() { lists_['1']->setFocus(); }

void MainWindow::SetLdsVisible(bool visible) { items_["Report14"]->setVisible(visible); }

void MainWindow::ListClick(char kind, int row) {
  model_.Click(kind, row);
  // Only the middle list shows a lasting choice; in the others the highlight is removed once the
  // model has dealt with the click.
  if (kind != '3') lists_[kind]->clearSelection();
}

void MainWindow::ListBox3DblClick(int row) {
  // The double click opens the editor on the line; without the editor there is nothing
  // to open, and repeating the click alone would swap person and spouse unasked.
  auto it = commands_.find(items_["Modify"]);
  if (it == commands_.end()) return;
  // The first half of the double click has already reported this row through lineClicked. This is
  // the second click on it, and the editor opens straight afterwards.
  model_.Click('3', row);
  it->second();
}

void MainWindow::FormResize() {
  LayoutInput in;
  in.Width = client_->width();
  in.Height = client_->height();
  // Size hints are used because the labels have no final geometry when the first resize arrives.
  in.LabelHeight = labels_['1']->sizeHint().height();
  in.ItemHeight = FamilyList::ItemHeight;
  in.Item3 = in.Item4 = FamilyList::ItemHeight;
  in.Label3Width = labels_['3']->sizeHint().width();
  in.Label4Width = labels_['4']->sizeHint().width();
  // Lets the layout work out the height a list will really take, with the same rounding that is
  // applied below.
  in.ActualHeight = &FamilyList::WholeItemsHeight;
  in.MainGenerations = s_.options.MainGenerations;
  // Small windows keep every speed button and a few lines of each list reachable.
  int buttonsRight = 0;
  // The buttons are keyed by name, not by position, so all of them are searched for the rightmost
  // edge.
  for (const auto& [name, b] : buttons_) buttonsRight = std::max(buttonsRight, b->geometry().right());
  client_->setMinimumSize(buttonsRight + 3, MinimumClientHeight(in, 3, 2));
  // The layout is told how many generations are shown now, and asks for a change of visibility
  // through ApplyVisibility. Lists A and B and their labels appear only with four generations.
  layout_ = ComputeLayout(in, model_.family.ShownGenerations);
  if (layout_.ApplyVisibility) {
    const bool four = layout_.Generations == 4;
    for (char k : {'A', 'B'}) {
      labels_[k]->setVisible(four);
      lists_[k]->setVisible(four);
    }
    // Remembered for the next resize, which compares against it.
    model_.family.ShownGenerations = layout_.Generations;
  }
  auto place = [](QWidget* w, const Rect& r) {
    // A width of 0 or less in the layout means the widget's own preferred width.
    const int width = r.W > 0 ? r.W : w->sizeHint().width();
    w->setGeometry(r.X, r.Y, width, r.H);
  };
  if (layout_.Generations == 4) {
    place(labels_['A'], layout_.LabelA);
    place(labels_['B'], layout_.LabelB);
    place(lists_['A'], layout_.ListBoxA);
    place(lists_['B'], layout_.ListBoxB);
  }
  place(labels_['1'], layout_.Label1);
  place(labels_['2'], layout_.Label2);
  place(lists_['1'], layout_.ListBox1);
  place(lists_['2'], layout_.ListBox2);
  place(labels_['3'], layout_.Label3);
  Rect r3 = layout_.ListBox3;
  // Lists 3 and 4 are cut to whole lines here: a height of 203 becomes 199 / 16 = 12 items, 192
  // pixels plus 4, 196. The other lists are placed at the height the layout gave them.
  r3.H = FamilyList::WholeItemsHeight(r3.H, FamilyList::ItemHeight);
  place(lists_['3'], r3);
  place(labels_['4'], layout_.Label4);
  Rect r4 = layout_.ListBox4;
  r4.H = FamilyList::WholeItemsHeight(r4.H, FamilyList::ItemHeight);
  place(lists_['4'], r4);
}

}  // namespace norv::gui
