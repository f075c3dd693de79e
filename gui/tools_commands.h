#pragma once
// The Tools menu and Help's "About": options, information, the Soundex and date
// calculators, the three mass changes and their undo. Wires itself to TMain's items.
#include <QObject>

#include "tools/mass_change.h"

namespace norv::gui {

class TMain;
class TDateCal;

class ToolsCommands : public QObject {
  Q_OBJECT
 public:
  explicit ToolsCommands(TMain& main);

  void OptionsMenu1Click();
  void About1Click();
  void SoundexCalculator1Click();
  void DateCalculator1Click();
  void MassChangePlace1Click(MassChangeMode mode);
  void UndoMassChange1Click();

  // The date calculator, created on first use and kept with what was typed into it.
  TDateCal* DateCal();
  MassChangeUndo& Undo() { return undo_; }

 private:
  TMain& main_;
  TDateCal* dateCal_ = nullptr;
  MassChangeUndo undo_;
};

}  // namespace norv::gui
