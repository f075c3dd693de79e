/*
 * Keeps the three typed texts between uses and leaves searching and cancelling to the find dialog.
 */
#include "search/easy_find.h"

#include "core/text.h"
#include "core/unicode.h"

namespace norv {

// The cut comes after the capitals, since capitalising can change a text's length in UTF-8.
void EasyFind::SetText(Box b, const std::string& typed) {
  text_[b] = CutTo(UpperCase(typed), Capacity[b]);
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
