/*
 * Shows local HTML pages in a browser widget with its own history. QtHelp turns a context number
 * or a request for the contents into a page name, creates the window when first needed and passes
 * the name to ShowPage. That loads the file, or a notice if it is missing, then brings the window
 * to the front.
 */
#include "gui/platform/help_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "gui/platform/qt_text.h"

namespace norv::gui {

HelpWindow::HelpWindow(const std::filesystem::path& folder) : folder_(folder) {
  setWindowTitle("Norv Help");
  resize(640, 520);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* contents = new QPushButton("Contents", this);
  auto* back = new QPushButton("Back", this);
  auto* forward = new QPushButton("Forward", this);
  auto* close = new QPushButton("Close", this);
  row->addWidget(contents);
  row->addWidget(back);
  row->addWidget(forward);
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);
  browser_ = new QTextBrowser(this);
  browser_->setOpenExternalLinks(true);
  browser_->setSearchPaths({PathToQt(folder.string())});
  layout->addWidget(browser_);
  // The history starts empty, and the browser's signals switch these buttons on and off from then
  // on.
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(contents, &QPushButton::clicked, this,
          [this] { ShowPage(QString::fromLatin1(platform::HelpContentsPage)); });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void HelpWindow::ShowPage(const QString& page) {
  const QString file = PathToQt((folder_ / page.toStdString()).string());
  if (QFileInfo::exists(file)) {
    browser_->setSource(QUrl::fromLocalFile(file));
  } else {
    // Page name and folder are escaped because they are inserted into markup: a folder called
    // "A&B" must become "A&amp;B".
    browser_->setHtml("<h1>Help</h1><p>The help page <b>" + page.toHtmlEscaped() +
                      "</b> is not installed. The help pages belong in <tt>" +
                      PathToQt(folder_.string()).toHtmlEscaped() + "</tt>.</p>");
  }
  // Asked from a modal dialog, the help belongs to that dialog: a transient window of the
  // modal one stays in front of it and takes input while it is open. Asked from anywhere
  // else, it is a window of its own again.
  QWidget* modal = QApplication::activeModalWidget();
  // A window can't be its own transient parent.
  if (modal == this) modal = nullptr;
  // windowHandle returns null until the native window exists, and asking for winId creates it.
  winId();  // the native window, so that it can be made transient
  // Passing nullptr also clears the parent left from an earlier call made under a modal dialog.
  if (QWindow* own = windowHandle()) own->setTransientParent(modal ? modal->windowHandle() : nullptr);
  show();
  raise();
  activateWindow();
}

QString HelpWindow::CurrentPage() const { return QFileInfo(browser_->source().toLocalFile()).fileName(); }

QtHelp::QtHelp(std::filesystem::path folder) : folder_(std::move(folder)) {}

QtHelp::~QtHelp() = default;

void QtHelp::Show(const QString& page) {
  // One window serves all requests, so its size and the browser's history last from one to the
  // next.
  if (!window_) window_ = std::make_unique<HelpWindow>(folder_);
  window_->ShowPage(page);
}

void QtHelp::ShowContext(int context) { Show(QString::fromStdString(platform::HelpPageFor(context))); }

void QtHelp::ShowContents() { Show(QString::fromLatin1(platform::HelpContentsPage)); }

void QtHelp::Quit() {
  // Closing just hides the window, as window_ still owns it; a later Show brings the same one
  // back. Before the first page there is nothing to close.
  if (window_) window_->close();
}

}  // namespace norv::gui
