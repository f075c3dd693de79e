/*
 * Lays out the information window once and fills in its two counts whenever it is shown. The title
 * and version are fixed texts set in the constructor, while the numbers come from the record store
 * through CountsOf.
 */
#include "gui/tools/information_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "gui/platform/dialog_parts.h"
#include "tools/information.h"

namespace norv::gui {

// The store is kept by reference and read again at each showing, so it must outlive the dialog.
// The two count labels stay empty until then.
InformationDialog::InformationDialog(const RecordStore& store, platform::Help& help, QWidget* parent)
    : QDialog(parent), store_(store) {
  setObjectName("TAbout");
  setWindowTitle(InformationCaption);
  setModal(true);
  auto* grid = new QGridLayout(this);
  auto* icon = new QLabel(this);
  icon->setObjectName("ProgramIcon");
  // An application without a window icon gets the style's home icon, so the space beside the title
  // is not left blank.
  const QIcon programIcon = QApplication::windowIcon().isNull()
                                ? style()->standardIcon(QStyle::SP_DirHomeIcon)
                                : QApplication::windowIcon();
  icon->setPixmap(programIcon.pixmap(48, 48));
  auto* title = new QLabel(InformationTitle, this);
  title->setObjectName("ProductName");
  QFont big = title->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  title->setFont(big);
  auto* version = new QLabel(InformationVersion, this);
  version->setObjectName("Version");
  people_ = new QLabel(this);
  people_->setObjectName("NrPeople");
  relationships_ = new QLabel(this);
  relationships_->setObjectName("NrRelationships");
  // Spans two rows, so the title and the version both stand to the right of the icon.
  grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  grid->addWidget(title, 0, 1, 1, 2);
  grid->addWidget(version, 1, 1, 1, 2);
  grid->addWidget(new QLabel("Nr People", this), 2, 1);
  grid->addWidget(people_, 2, 2, Qt::AlignRight);
  grid->addWidget(new QLabel("Nr Relationships", this), 3, 1);
  grid->addWidget(relationships_, 3, 2, Qt::AlignRight);

  const DialogButtons buttons = MakeDialogButtons(this, help, InformationHelpContext, false, false);
  buttons.OK->setObjectName("OKButton");
  grid->addLayout(buttons.Layout, 4, 0, 1, 3);
  connect(buttons.OK, &QPushButton::clicked, this, &QDialog::accept);
}

void InformationDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Counted here and not in the constructor, so a dialog that is kept shows records added or
  // removed since the last opening.
  const InformationCounts counts = CountsOf(store_);
  people_->setText(QString::fromStdString(counts.People));
  relationships_->setText(QString::fromStdString(counts.Relationships));
}

}  // namespace norv::gui
