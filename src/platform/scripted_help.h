#pragma once
// Help and hourglass for tests: they record what was asked of them.
#include <string>
#include <vector>

#include "platform/help.h"
#include "platform/hourglass.h"

namespace norv::platform {

class ScriptedHelp : public Help {
 public:
  // "context 27", "contents", "quit", in the order asked.
  std::vector<std::string> calls;
  void ShowContext(int context) override { calls.push_back("context " + std::to_string(context)); }
  void ShowContents() override { calls.push_back("contents"); }
  void Quit() override { calls.push_back("quit"); }
};

class ScriptedHourglass : public Hourglass {
 public:
  int shown = 0;
  int restored = 0;
  // True while shown more often than restored.
  bool busy() const { return shown > restored; }
  void Show() override { ++shown; }
  void Restore() override { ++restored; }
};

}  // namespace norv::platform
