#pragma once
// The help viewer: a window with the program's HTML help pages, opened at the page of a
// context number, with links between the pages and back and forward buttons.
#include <QString>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "platform/help.h"

class QTextBrowser;

namespace norv::gui {

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(const std::filesystem::path& folder);
  void ShowPage(const QString& page);
  // The page shown now, its file name only.
  QString CurrentPage() const;

 private:
  QTextBrowser* browser_;
  std::filesystem::path folder_;
};

class QtHelp : public platform::Help {
 public:
  // folder holds the help pages (the program's data folder's help/).
  explicit QtHelp(std::filesystem::path folder);
  ~QtHelp() override;
  void ShowContext(int context) override;
  void ShowContents() override;
  void Quit() override;
  // The viewer, or nullptr before the first page was asked for.
  HelpWindow* window() const { return window_.get(); }

 private:
  void Show(const QString& page);
  std::filesystem::path folder_;
  std::unique_ptr<HelpWindow> window_;
};

}  // namespace norv::gui
