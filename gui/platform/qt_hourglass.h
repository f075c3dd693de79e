#pragma once
// The busy cursor over the whole application.
#include "platform/hourglass.h"

namespace norv::gui {

class QtHourglass : public platform::Hourglass {
 public:
  void Show() override;
  void Restore() override;
};

}  // namespace norv::gui
