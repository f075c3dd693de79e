#pragma once
// A list box whose lines all have one fixed height, whatever the font would ask for, as
// the program's lists of people have.
#include <QListWidget>

namespace norv::gui {

QListWidget* MakeFixedList(QWidget* parent, const QFont& font, int itemHeight);

}  // namespace norv::gui
