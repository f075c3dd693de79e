/*
 * Cuts typed text to its box's capacity and folds it to capitals byte by byte, then hands the
 * three stored texts to the find dialog's quick find.
 */
#include "search/easy_find.h"

namespace norv {

void EasyFind::SetText(Box b, const std::string& typed) {
  std::string t = typed.substr(0, Capacity[b]);
  for (char& c : t) c = static_cast<char>(FoldUpper(static_cast<unsigned char>(c)));
  text_[b] = std::move(t);
}

void EasyFind::ClearButton1Click() {
  for (std::string& t : text_) t.clear();
  Focus = FirstName;
}

FindOutcome EasyFind::OKBtnClick() {
  return dialog_.Process_QuickFind(text_[FirstName], text_[LastName], text_[REFN]);
}

void EasyFind::CancelBtnClick() { dialog_.CancelBtnClick(); }

}  // namespace norv
