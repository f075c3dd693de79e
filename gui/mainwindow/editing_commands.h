#pragma once
// The main window's editing commands: Edit Person, the add commands through the person
// editor, Add Spouse with its choice, disconnect and delete, and the connect step that
// links a person chosen in the find dialog. Wires itself to MainWindow's items.
#include <QObject>
#include <functional>

#include "gui/platform/qt_prompts.h"

namespace norv::gui {

class MainWindow;
class PersonEditorDialog;

class EditingCommands : public QObject {
  Q_OBJECT
 public:
  // Connects Edit Person, the Add items and buttons and the Delete items of the window.
  explicit EditingCommands(MainWindow& main);

  // The editor, created on first use and kept.
  PersonEditorDialog* View();

  // Codes 4 to 11 (mainwindow/editing.h).
  void SpeedButtonViewClick(int code);
  void AddSpouse1Click();
  // Codes 12 to 16.
  void DisconnectfromParentsClick(int code);
  // Codes 17 to 22: showFind shows the find dialog, which leaves the chosen person in
  // ViewPerson (0 when nothing was chosen).
  void ConnectFatherClick(int code, const std::function<void()>& showFind);

 private:
  void Redraw();

  MainWindow& main_;
  QtPrompts prompts_;
  PersonEditorDialog* view_ = nullptr;
};

}  // namespace norv::gui
