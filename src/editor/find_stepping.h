#pragma once
// The find list as the person editor steps through it with "<" and ">" (EditAction 2).
#include "editor/person_editor.h"

namespace norv {

// Steps over the session's find list. An entry whose person is gone (deleted since the
// find, or a marriage without that partner) is passed over, so the editor never opens
// on nobody; when no entry with a person is left in that direction nothing moves.
class SessionFindList : public FindListCursor {
 public:
  explicit SessionFindList(Session& s) : s_(s) {}
  int Position() const override;
  int Count() const override;
  bool Step(bool forward, PersonNo& person, RelNo& rel) override;

 private:
  Session& s_;
};

}  // namespace norv
