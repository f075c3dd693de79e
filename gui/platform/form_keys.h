#pragma once
// Keys every dialog of the program shares: F1 opens the form's help page.
#include <functional>

class QWidget;

namespace norv::gui {

// F1 anywhere in the form runs help (the form's Help button does the same).
void InstallHelpKey(QWidget* form, std::function<void()> help);

}  // namespace norv::gui
