/*
 * Connects the main window's menu items to the dialogs they open and brings the window up to date
 * afterwards. The constructor does the wiring; each handler then takes the session, help and
 * settings it needs from the window. Most dialogs live on the stack for one exec, while the date
 * calculator is kept between uses.
 */
#include "gui/tools/tools_commands.h"

#include <QAction>
#include <QMenu>

#include "gui/platform/qt_prompts.h"
#include "gui/tools/information_dialog.h"
#include "gui/tools/date_calculator_dialog.h"
#include "gui/mainwindow/main_window.h"
#include "gui/tools/mass_change_dialog.h"
#include "gui/tools/options_dialog.h"
#include "gui/tools/soundex_dialog.h"

namespace norv::gui {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

ToolsCommands::ToolsCommands(MainWindow& main) : QObject(&main), main_(main) {
  main_.Wire(main_.Item("OptionsMenu1"), [this] { OptionsMenu1Click(); });
  main_.Wire(main_.Item("Information1"), [this] { About1Click(); });
  main_.Wire(main_.Item("About1"), [this] { About1Click(); });
  main_.Wire(main_.Item("SoundexCalculator1"), [this] { SoundexCalculator1Click(); });
  main_.Wire(main_.Item("DateCalculator1"), [this] { DateCalculator1Click(); });
  const struct {
    const char* item;
    MassChangeMode mode;
  } modes[] = {
      {"MassChangePlace1", MassChangeMode::Place},
      {"MassChangeSource1", MassChangeMode::Source},
      {"MassChangeFamilyName1", MassChangeMode::FamilyName},
  };
  for (const auto& m : modes) {
    // A copy for the lambda to capture by value: it runs on a later click, when the modes array is
    // gone.
    const MassChangeMode mode = m.mode;
    main_.Wire(main_.Item(m.item), [this, mode] { MassChangePlace1Click(mode); });
  }
}

void ToolsCommands::OptionsMenu1Click() {
  OptionsDialog dialog(main_.session(), main_.settings(), main_.help(), &main_);
  const bool saved = dialog.exec() == QDialog::Accepted;
  // Either button: the window shows the settings as they are now.
  if (saved) main_.model().family.ShownGenerations = 0;
  main_.FormResize();
  main_.model().family.Refresh.SetAll();
  main_.Build();
  main_.SetLdsVisible(main_.session().options.ShowLDSDetails);
}

void ToolsCommands::About1Click() {
  InformationDialog dialog(main_.session().store, main_.help(), &main_);
  dialog.exec();
}

void ToolsCommands::SoundexCalculator1Click() {
  SoundexDialog dialog(main_.help(), &main_);
  dialog.exec();
}

DateCalculatorDialog* ToolsCommands::DateCal() {
  // The window is passed as the parent and the pointer is kept, so later calls return this same
  // dialog.
  if (!dateCal_) dateCal_ = new DateCalculatorDialog(main_.session(), main_.help(), &main_);
  return dateCal_;
}

void ToolsCommands::DateCalculator1Click() { DateCal()->Execute(); }

void ToolsCommands::MassChangePlace1Click(MassChangeMode mode) {
  Session& s = main_.session();
  {
    // The inner block destroys the dialog before the window is redrawn.
    MassChangeDialog dialog(s, mode, main_.help(), &main_);
    dialog.exec();
  }
  // The current person and relationship are read after the dialog has run, and the display is
  // renewed however it was closed.
  main_.model().DisplayFirst(s.CurrentPerson, s.CurrentRelationship);
  main_.SetOnOffMenu();
}

}  // namespace norv::gui
