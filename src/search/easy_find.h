#pragma once
// Easy find's behaviour without a window (TFind): three boxes for the first name, the
// family name and the REFN, searched through the find dialog's Person find.
#include <string>

#include "search/find_dialog.h"

namespace norv {

class EasyFind {
 public:
  static constexpr const char* Caption = "Easy Find";
  static constexpr int HelpContext = 34;
  enum Box { FirstName, LastName, REFN };
  static constexpr std::size_t Capacity[3] = {EasyFirstNameCapacity, EasyFamilyNameCapacity,
                                              EasyRefnCapacity};

  explicit EasyFind(FindDialog& dialog) : dialog_(dialog) {}

  // The boxes' texts (UTF-8), kept between uses while the program runs.
  const std::string& Text(Box b) const { return text_[b]; }
  // Typing: letters become capitals, and a box takes no more than its value can hold.
  void SetText(Box b, const std::string& typed);
  Box Focus = FirstName;

  // TFind.FormShow: the focus goes to the first name.
  void FormShow() { Focus = FirstName; }
  void ClearButton1Click();
  // OK: searches through the find dialog. The outcome says what the form does next:
  // Stay keeps it open (nothing found, after "No Records Selected"); ShowFindList shows
  // the find list and closes; Chosen closes with the one person found.
  FindOutcome OKBtnClick();
  // Cancel, Escape and the close box.
  void CancelBtnClick();

 private:
  FindDialog& dialog_;
  std::string text_[3];
};

}  // namespace norv
