#pragma once
// The Tools menu and Help's "About": options, information, the Soundex and date
// calculators, the three mass changes. Wires itself to MainWindow's items.
#include <QObject>

#include "tools/mass_change.h"

namespace norv::gui {

class MainWindow;
class DateCalculatorDialog;

class ToolsCommands : public QObject {
  Q_OBJECT
 public:
  explicit ToolsCommands(MainWindow& main);

  void OptionsMenu1Click();
  void About1Click();
  void SoundexCalculator1Click();
  void DateCalculator1Click();
  void MassChangePlace1Click(MassChangeMode mode);

  // The date calculator, created on first use and kept with what was typed into it.
  DateCalculatorDialog* DateCal();

 private:
  MainWindow& main_;
  DateCalculatorDialog* dateCal_ = nullptr;
};

}  // namespace norv::gui
