#pragma once
// Undo and redo of the family's changes: each command that changes the family runs as one
// named step of the Session's history (UndoStep), and Edit > Undo and Redo apply them.
#include <string>

#include "storage/session.h"

namespace norv {

// The family view and the bookmarks as a step remembers them.
StepFrame CurrentFrame(const Session& s);

// One command's changes as one step of the history, from construction to destruction.
// Steps inside an open one belong to it. A step that changed nothing is not kept.
class UndoStep {
 public:
  UndoStep(Session& s, const std::string& name);
  ~UndoStep();
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;

  // The name once the command knows whom it was about (a new person's); a step inside
  // another keeps the outer one's name.
  void Rename(const std::string& name);
  // Where redo puts the view, for a command that moves the view only after the step.
  void ViewAfter(PersonNo person, RelNo rel);

 private:
  Session& s_;
  bool outer_;
  bool viewAfter_ = false;
  PersonNo person_ = 0;
  RelNo rel_ = 0;
};

// Undoes the newest step: the family is as it was before it, the view on the person it
// was about, and the family unsaved. False when there was nothing to undo.
bool UndoLast(Session& s);
// Does the step undone last again; the view as it was after the step.
bool RedoLast(Session& s);

// The captions of Edit > Undo and Redo: "Undo " and the step's name, "Undo" when there is
// none (the item is then disabled).
std::string UndoCaption(const Session& s);
std::string RedoCaption(const Session& s);

// How a step names a person: family and given name as the view shows them (UTF-8).
std::string StepPersonName(const Session& s, PersonNo p);
// The action and the person it is about ("Delete Person SMITH John"); the action alone
// when the person has no name.
std::string StepName(const std::string& action, const Session& s, PersonNo p);

}  // namespace norv
