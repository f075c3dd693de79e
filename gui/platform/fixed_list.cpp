/*
 * Makes a list widget whose delegate replaces the height of each line and leaves the rest to Qt.
 */
#include "gui/platform/fixed_list.h"

#include <QStyledItemDelegate>

namespace norv::gui {

namespace {

class FixedHeight : public QStyledItemDelegate {
 public:
  FixedHeight(QObject* parent, int height) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The width stays the measured one, so long lines can still be scrolled sideways.
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};

}  // namespace

QListWidget* MakeFixedList(QWidget* parent, const QFont& font, int itemHeight) {
  auto* list = new QListWidget(parent);
  list->setFont(font);
  // The view doesn't take ownership of a delegate; having the list as parent gets it deleted.
  list->setItemDelegate(new FixedHeight(list, itemHeight));
  list->setUniformItemSizes(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setTextElideMode(Qt::ElideNone);
  list->setWordWrap(false);
  return list;
}

}  // namespace norv::gui
