#include "gui/search/find_list_dialog.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include "gui/platform/fixed_list.h"
#include "gui/platform/form_keys.h"
#include "gui/platform/qt_text.h"

namespace norv::gui {

namespace {

constexpr int kListX = 8, kListY = 8, kListW = 585, kListH = FindListModel::ListBoxHeight;
constexpr int kBarW = 17;
constexpr int kButtonY = kListY + kListH + 10, kButtonW = 92, kButtonH = 26;

}  // namespace

FindListDialog::FindListDialog(Session& s, platform::Help& help, std::function<void()> editPerson,
                     QWidget* parent)
    : QDialog(parent), model_(s), help_(help), editPerson_(std::move(editPerson)) {
  setObjectName("TFindList");
  setModal(true);
  setFixedSize(kListX + kListW + kBarW + 12,
               kButtonY + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + kButtonH + 10);
  QFont font("Arial");
  font.setPixelSize(13);
  list_ = MakeFixedList(this, font, FindListModel::ItemHeight);
  list_->setObjectName("ListBox1");
  // Long lines scroll sideways; the bar for that comes below the page's lines, so that
  // every line of the page stays in view.
  const int sideways = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  list_->setGeometry(kListX, kListY, kListW, kListH + sideways);
  // The page never scrolls within the box: the scroll bar beside it pages the list.
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list_->installEventFilter(this);
  bar_ = new QScrollBar(Qt::Vertical, this);
  bar_->setObjectName("ScrollBar1");
  bar_->setGeometry(kListX + kListW + 2, kListY, kBarW, list_->height());
  bar_->setRange(FindListModel::ScrollMin, FindListModel::ScrollMax);
  bar_->setSingleStep(1);
  bar_->setPageStep(FindListModel::ScrollLargeChange);
  bar_->setValue(FindListModel::ScrollMin);

  const struct {
    const char* name;
    const char* text;
    const char* hint;
  } buttons[] = {
      {"OKBtn", "OK", ""},
      {"CancelBtn", "Cancel", ""},
      {"HelpBtn", "Help", ""},
      {"ViewBtn", "Edit Person", "Edit or View Person"},
      {"Zoom", "Events", "Show events"},
  };
  int x = kListX;
  for (const auto& b : buttons) {
    auto* button = new QPushButton(b.text, this);
    button->setObjectName(b.name);
    button->setGeometry(x, list_->geometry().bottom() + 10, kButtonW, kButtonH);
    button->setAutoDefault(false);
    if (*b.hint) button->setToolTip(b.hint);
    x += kButtonW + 8;
  }
  Button("OKBtn")->setDefault(true);

  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!filling_) model_.SelectLine(row);
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Choose(true); });
  connect(bar_, &QScrollBar::valueChanged, this, [this](int position) {
    if (filling_) return;
    model_.ScrollBarChange(position);
    Refresh();
  });
  connect(Button("OKBtn"), &QPushButton::clicked, this, [this] { Choose(true); });
  connect(Button("CancelBtn"), &QPushButton::clicked, this, &FindListDialog::reject);
  connect(Button("ViewBtn"), &QPushButton::clicked, this, [this] { Choose(false); });
  connect(Button("Zoom"), &QPushButton::clicked, this, [this] {
    model_.ZoomClick();
    Refresh();
  });
  auto showHelp = [this] { help_.ShowContext(FindListModel::HelpContext); };
  connect(Button("HelpBtn"), &QPushButton::clicked, this, showHelp);
  InstallHelpKey(this, showHelp);
}

QPushButton* FindListDialog::Button(const QString& name) const { return findChild<QPushButton*>(name); }

void FindListDialog::Execute() {
  setWindowTitle(ToQt(model_.Caption));
  model_.FormShow(FindListModel::ListBoxHeight, FindListModel::ItemHeight);
  Refresh();
  list_->setFocus();
  exec();
}

void FindListDialog::Refresh() {
  filling_ = true;
  setWindowTitle(ToQt(model_.Caption));
  list_->clear();
  for (const std::string& line : model_.Lines) list_->addItem(ToQt(line));
  if (model_.Selected >= 0 && model_.Selected < list_->count())
    list_->setCurrentRow(model_.Selected);
  else
    list_->setCurrentRow(-1);
  bar_->setValue(model_.ScrollPosition);
  QPushButton* zoom = Button("Zoom");
  zoom->setEnabled(model_.ZoomEnabled);
  zoom->setText(ToQt(model_.ZoomCaption));
  zoom->setToolTip(ToQt(model_.ZoomHint));
  filling_ = false;
}

void FindListDialog::Choose(bool close) {
  model_.SelectLine(list_->selectedItems().isEmpty() ? -1 : list_->currentRow());
  // No line selected is no choice: the list stays open.
  if (!model_.Choose()) return;
  if (close) {
    accept();
    return;
  }
  if (editPerson_) editPerson_();
  model_.Redraw();
  Refresh();
}

bool FindListDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched == list_ && e->type() == QEvent::KeyPress) {
    // Page Up and Page Down page the whole list as the scroll bar does; the arrows past
    // the page's edge move it by one line and keep the selection at that edge.
    const auto* key = static_cast<QKeyEvent*>(e);
    const int row = list_->currentRow();
    // With nothing selected the list still shows a focus frame on a line (the first, once
    // it has the focus); the first arrow selects that line, or Down would skip the first
    // line and choose the second.
    if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) &&
        list_->selectedItems().isEmpty() && list_->count() > 0) {
      list_->setCurrentRow(row >= 0 ? row : 0);
      return true;
    }
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    int keep = -1;
    if (key->key() == Qt::Key_PageDown) action = QAbstractSlider::SliderPageStepAdd;
    if (key->key() == Qt::Key_PageUp) action = QAbstractSlider::SliderPageStepSub;
    if (key->key() == Qt::Key_Down && row == list_->count() - 1) {
      action = QAbstractSlider::SliderSingleStepAdd;
      keep = row;
    }
    if (key->key() == Qt::Key_Up && row == 0) {
      action = QAbstractSlider::SliderSingleStepSub;
      keep = 0;
    }
    if (action != QAbstractSlider::SliderNoAction) {
      bar_->triggerAction(action);
      if (keep >= 0 && list_->count() > 0) list_->setCurrentRow(std::min(keep, list_->count() - 1));
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

void FindListDialog::reject() {
  // Cancel, Escape and the close box alike: nothing is chosen.
  model_.CancelBtnClick();
  QDialog::reject();
}

}  // namespace norv::gui
