/*
 * Shows the bookmarks in a modal dialog and hands what the user does with them to a BookmarkList
 * model. Execute prepares the model before the dialog opens; showEvent then lets it build its
 * lines, paints them and selects the first row. OK and a double click both go through Choose,
 * while deleting repaints the list from the model. The model is given plain row numbers, so the
 * widget's rows have to match its lines: a change to the model's entries must be followed by
 * Paint.
 */
#include "gui/mainwindow/bookmark_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/platform/form_keys.h"
#include "gui/platform/qt_text.h"
#include "gui/platform/fixed_list.h"

namespace norv::gui {

BookmarkDialog::BookmarkDialog(Session& s, platform::Help& help, QWidget* parent)
    : QDialog(parent), model_(s), help_(help) {
  setObjectName("TMark");
  setWindowTitle(BookmarkList::Caption);
  setModal(true);
  resize(520, 380);
  auto* layout = new QHBoxLayout(this);
  QFont font("Arial");
  font.setPixelSize(13);
  font.setBold(true);
  list_ = MakeFixedList(this, font, 16);
  list_->setObjectName("MarkList");
  layout->addWidget(list_, 1);
  auto* column = new QVBoxLayout;
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("OKBtn");
  ok_->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("CancelBtn");
  auto* helpButton = new QPushButton("Help", this);
  helpButton->setObjectName("HelpBtn");
  delete_ = new QToolButton(this);
  delete_->setObjectName("Delete1");
  delete_->setText("Delete");
  delete_->setToolTip("Delete Selected Entry");
  delete_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  delete_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  for (QWidget* w : {static_cast<QWidget*>(ok_), static_cast<QWidget*>(cancel),
                     static_cast<QWidget*>(helpButton)})
    column->addWidget(w);
  column->addSpacing(16);
  column->addWidget(delete_);
  column->addStretch(1);
  layout->addLayout(column);

  connect(ok_, &QPushButton::clicked, this, &BookmarkDialog::Choose);
  connect(list_, &QListWidget::itemDoubleClicked, this, &BookmarkDialog::Choose);
  connect(cancel, &QPushButton::clicked, this, &BookmarkDialog::reject);
  connect(helpButton, &QPushButton::clicked, this, [this] { help_.ShowContext(BookmarkList::HelpContext); });
  InstallHelpKey(this, [this] { help_.ShowContext(BookmarkList::HelpContext); });
  connect(delete_, &QToolButton::clicked, this, [this] {
    // The row is read before Paint clears the list. The same index is then made current again, so
    // the entry that moved up is next in line. After the last of five rows is deleted, min(4, 3)
    // picks row 3; an emptied list gives -1, which means no current row.
    const int row = list_->currentRow();
    model_.Delete1Click(list_->selectedItems().isEmpty() ? -1 : row);
    Paint();
    list_->setCurrentRow(std::min(row, list_->count() - 1));
  });
}

void BookmarkDialog::Execute() {
  model_.FormShow();
  exec();
}

void BookmarkDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  model_.FormPaint();
  Paint();
  if (list_->count() > 0) list_->setCurrentRow(0);
  list_->setFocus();
}

void BookmarkDialog::Paint() {
  list_->clear();
  for (const std::string& line : model_.Lines()) list_->addItem(ToQt(line));
}

void BookmarkDialog::Choose() {
  // The selection decides, not the current row, since a list can have a current row with nothing
  // selected. The dialog stays open when the model turns the row down.
  const int row = list_->selectedItems().isEmpty() ? -1 : list_->currentRow();
  if (model_.OKBtnClick(row)) accept();
}

void BookmarkDialog::reject() {
  // Cancel, Escape and the close box alike.
  model_.CancelBtnClick();
  // The model hears of the cancel first, so its state is settled before exec returns to the
  // caller.
  QDialog::reject();
}

}  // namespace norv::gui
