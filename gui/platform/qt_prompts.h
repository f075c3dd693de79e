#pragma once
// Message boxes and file dialogs of the platform layer as Qt dialogs.
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>

#include "platform/prompts.h"

namespace norv::gui {

class QtPrompts : public platform::Prompts {
 public:
  explicit QtPrompts(QWidget* parent) : parent_(parent) {}
  platform::Answer Message(const std::string& text, const std::string& caption,
                           platform::Buttons buttons, platform::Icon icon) override;
  std::optional<std::string> OpenFile(const platform::FileDialog& dialog) override;
  std::optional<std::string> SaveFile(const platform::FileDialog& dialog) override;
  std::optional<platform::SavedFile> SaveFileAs(const platform::FileDialog& dialog) override;
  // The open file and the most recent one, whose folders a file dialog starts in when
  // its initial name names none.
  void SetFileContext(std::function<std::string()> openFile, std::function<std::string()> recentFile) {
    openFile_ = std::move(openFile);
    recentFile_ = std::move(recentFile);
  }

 private:
  // filter, when given, gets the index of the filter chosen.
  std::optional<std::string> Run(const platform::FileDialog& dialog, bool save, int* filter = nullptr);
  QWidget* parent_;
  std::function<std::string()> openFile_, recentFile_;
  std::filesystem::path lastFolder_;  // of the file last chosen in a file dialog
};

// "Gen files|*.GEN|Backup Gen files|*.BAK" as Qt name filters, each pattern in both
// letter cases: "Gen files (*.GEN *.gen);;Backup Gen files (*.BAK *.bak)".
QString QtNameFilters(const std::string& filter);

}  // namespace norv::gui
