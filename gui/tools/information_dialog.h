#pragma once
// The information window: the program's title and version and the size of the family.
// Old form name: TAbout (the models under src/ refer to it in their comments).
#include <QDialog>

#include "core/store.h"
#include "platform/help.h"

class QLabel;

namespace norv::gui {

class InformationDialog : public QDialog {
  Q_OBJECT
 public:
  InformationDialog(const RecordStore& store, platform::Help& help, QWidget* parent);
  QLabel* People() const { return people_; }
  QLabel* Relationships() const { return relationships_; }

 protected:
  // FormActivate: the counts as they are now.
  void showEvent(QShowEvent* e) override;

 private:
  const RecordStore& store_;
  QLabel* people_;
  QLabel* relationships_;
};

}  // namespace norv::gui
