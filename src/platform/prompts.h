#pragma once
// What the platform shows the user: message boxes and file dialogs. Logic never talks
// to a window system directly; the GUI passes a Qt implementation, tests a scripted one.
#include <optional>
#include <string>

namespace norv::platform {

// YesNoDefaultNo: Yes and No with No as the default button, for a question whose Yes
// loses something (a deletion). SaveDiscardCancel: the buttons Save, Discard and Cancel,
// answered as Yes, No and Cancel.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo, SaveDiscardCancel };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Cancel, Yes, No };

struct FileDialog {
  std::string Title;
  // Filters as the dialogs show them: "GEN files (*.GEN)|*.GEN|Backup files (*.BAK)|*.BAK"
  std::string Filter;
  std::string InitialName;  // file name or path preset in the dialog
  std::string DefaultExtension;  // without the dot, added when the user types none
  int FilterIndex = 0;  // the filter shown first, from 0
};

// A file chosen in a save dialog and the filter it was chosen under.
struct SavedFile {
  std::string Path;
  int FilterIndex = 0;
};

class Prompts {
 public:
  virtual ~Prompts() = default;
  // Texts are UTF-8 like everything in memory; implementations convert for display.
  virtual Answer Message(const std::string& text, const std::string& caption, Buttons buttons,
                         Icon icon) = 0;
  // The chosen path, or nothing when the user cancelled.
  virtual std::optional<std::string> OpenFile(const FileDialog& dialog) = 0;
  virtual std::optional<std::string> SaveFile(const FileDialog& dialog) = 0;
  // The same, with the filter the user left chosen (where the choice of filter means
  // something, as the format of an export); by default the one shown first.
  virtual std::optional<SavedFile> SaveFileAs(const FileDialog& dialog) {
    auto path = SaveFile(dialog);
    if (!path) return std::nullopt;
    return SavedFile{*path, dialog.FilterIndex};
  }
};

// Shows nothing and answers every question in the way that changes nothing: OK for a
// plain message, Cancel or No for a question, no file for a dialog. For batch use.
class SilentPrompts : public Prompts {
 public:
  Answer Message(const std::string&, const std::string&, Buttons buttons, Icon) override {
    switch (buttons) {
      case Buttons::Ok: return Answer::Ok;
      case Buttons::YesNo:
      case Buttons::YesNoDefaultNo: return Answer::No;
      default: return Answer::Cancel;
    }
  }
  std::optional<std::string> OpenFile(const FileDialog&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const FileDialog&) override { return std::nullopt; }
};

}  // namespace norv::platform
