#pragma once
// The main window: the family view with its six lists, the menu bar and the speed
// buttons. Behaviour lives in MainWindowModel; this form shows its state and forwards
// clicks and commands.
// Old form name: TMain (the models under src/ refer to it in their comments).
#include <QAction>
#include <QListWidget>
#include <QMainWindow>
#include <QPrinter>
#include <QToolButton>
#include <functional>
#include <map>

#include "mainwindow/family_view.h"
#include "mainwindow/layout.h"
#include "mainwindow/main_window.h"
#include "mainwindow/menu_state.h"
#include "gui/platform/help_window.h"
#include "gui/platform/qt_hourglass.h"
#include "gui/platform/qt_prompts.h"

class QLabel;

namespace norv::gui {

class SplashWindow;

// A list of the family view: bold 13-pixel Arial, 16-pixel items, a sideways scroll bar
// when a line is wider than the list.
class FamilyList : public QListWidget {
  Q_OBJECT
 public:
  FamilyList(QWidget* parent, bool multiple);
  static constexpr int ItemHeight = 16;
  // The height the list takes for a requested one when it shows whole items only.
  static int WholeItemsHeight(int requested, int item);

 signals:
  // A line was clicked or chosen with Enter: its 0-based row.
  void lineClicked(int row);
  void lineDoubleClicked(int row);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool doubleClicked_ = false;
};

class MainWindow : public QMainWindow, public MainView {
  Q_OBJECT
 public:
  // settings names the settings file (tests give one of their own).
  MainWindow(Session& session, const std::filesystem::path& settings);
  ~MainWindow() override;

  MainWindowModel& model() { return model_; }
  Session& session() { return s_; }
  // 'A', 'B', '1', '2', '3', '4'.
  FamilyList* ListBox(char kind) const;
  QLabel* Label(char kind) const;
  // A menu item or speed button by its name ("AddFather", "SpeedButtonSwap", "MenuFile1").
  QAction* Item(const QString& name) const;
  QToolButton* SpeedButton(const QString& name) const;
  const MenuState& LastMenuState() const { return menuState_; }
  const Layout& LastLayout() const { return layout_; }
  QtHelp& help() { return help_; }
  SettingsFile& settings() { return settings_; }
  // The printer chosen in Print Setup, for the reports.
  QPrinter& printer() { return printer_; }

  // Runs StartUp once (the first activation does the same).
  void StartUp();
  // Connects a command to a menu item or speed button and enables it from then on,
  // within the menu state. Items without a command stay disabled.
  void Wire(QObject* item, std::function<void()> command);
  bool HasCommand(QObject* item) const { return commands_.count(item) != 0; }
  // Every menu item and speed button, by name.
  const std::map<QString, QAction*>& Items() const { return items_; }
  const std::map<QString, QToolButton*>& SpeedButtons() const { return buttons_; }

  // MainView.
  void Build() override;
  void ClearLists() override;
  void SetCaption(const std::string& caption) override;
  void SetOnOffMenu() override;
  // The captions and states of Edit > Undo and Redo, after any command.
  void UpdateUndoItems();
  void Maximise() override;
  void ShowSplash() override;
  void FocusFirstList() override;
  void SetLdsVisible(bool visible) override;

  // The list click handlers.
  void ListClick(char kind, int row);
  void ListBox3DblClick(int row);
  void FormResize();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void CreateLists();
  void CreateMenus();
  void CreateSpeedButtons();
  QAction* AddItem(QMenu* menu, const QString& name, const QString& caption,
                   const QKeySequence& shortcut = {});
  void SetEnabled(QObject* item, bool state);
  void Fill(QListWidget* list, const std::string* lines, std::size_t count);

  Session& s_;
  QtPrompts prompts_;
  QtHourglass hourglass_;
  QtHelp help_;
  SettingsFile settings_;
  MainWindowModel model_;
  FamilyLines lines_;
  MenuState menuState_;
  Layout layout_;
  // At the printer's own resolution: the reports measure and draw in its pixels.
  QPrinter printer_{QPrinter::HighResolution};
  SplashWindow* welcome_ = nullptr;

  QWidget* client_ = nullptr;
  std::map<char, FamilyList*> lists_;
  std::map<char, QLabel*> labels_;
  std::map<QString, QAction*> items_;
  std::map<QString, QToolButton*> buttons_;
  std::map<QObject*, std::function<void()>> commands_;
  QMenu* reportMenu_ = nullptr;
  bool startRequested_ = false;
};

}  // namespace norv::gui
