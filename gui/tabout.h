#pragma once
// The information window: the program's title and version and the size of the family.
#include <QDialog>

#include "core/store.h"
#include "platform/help.h"

class QLabel;

namespace norv::gui {

class TAbout : public QDialog {
  Q_OBJECT
 public:
  TAbout(const RecordStore& store, platform::Help& help, QWidget* parent);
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
