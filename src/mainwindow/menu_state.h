#pragma once
// Which editing items of the main window are offered for the current person and
// relationship, and how the recent files show in the File menu.
#include <array>
#include <string>

#include "mainwindow/family_view.h"

namespace norv {

struct MenuState {
  bool AddFather = false;           // also SpeedButtonAddFather1, ConnectFather
  bool AddMother = false;           // also SpeedButtonAddMother1, ConnectMother
  bool AddSpouse = false;           // AddSpouse1, SpeedButtonSpouse1
  bool AddSibling = false;          // also SpeedButtonAddSibling1
  bool AddChild = false;            // also SpeedButtonAddChild1
  bool Modify = false;              // "Edit Person"
  bool Delete = false;              // the "&Delete" submenu and DeletePerson
  bool DisconnectfromParents = false;
  bool DisconnectfromRelationship = false;
  bool DeleteRelationship = false;  // also DeletePersonandRelationships
  bool Connect = false;             // the "&Connect" submenu, ConnectSpouseNew, ConnectSibling, ConnectChild
  bool ConnectSpouseExisting = false;
  friend bool operator==(const MenuState&, const MenuState&) = default;
};

// Loads the current relationship into the working copy (which keeps it afterwards).
MenuState ComputeMenuState(Session& s, const FamilyView& v);

// Edit > Undo and Redo: offered while there is a step to apply, named for it.
struct UndoItem {
  bool Enabled = false;
  std::string Caption;  // "Undo Delete Person SMITH John", "Undo" when none (UTF-8)
  friend bool operator==(const UndoItem&, const UndoItem&) = default;
};
UndoItem UndoMenuItem(const Session& s);
UndoItem RedoMenuItem(const Session& s);

struct RecentItem {
  bool Visible = false;
  std::string Caption;  // "&1 " and the file name
};

std::array<RecentItem, 4> RecentFileItems(const std::array<std::string, 4>& recent);

}  // namespace norv
