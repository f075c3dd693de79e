#pragma once
// The help viewer: the program's help pages opened at a form's context number.
#include <string>

namespace norv::platform {

class Help {
 public:
  virtual ~Help() = default;
  virtual void ShowContext(int context) = 0;
  virtual void ShowContents() = 0;
  // Closes the viewer if it is open (program end).
  virtual void Quit() = 0;
};

// Shows nothing: batch use.
class NoHelp : public Help {
 public:
  void ShowContext(int) override {}
  void ShowContents() override {}
  void Quit() override {}
};

// The page of the help folder that explains a context number; the contents page for a
// number that has no page of its own.
std::string HelpPageFor(int context);
inline constexpr const char* HelpContentsPage = "contents.html";

}  // namespace norv::platform
