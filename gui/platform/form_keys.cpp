/*
 * Binds F1 to a callback through a shortcut that the form owns and that works throughout its
 * window.
 */
#include "gui/platform/form_keys.h"

#include <QShortcut>
#include <QWidget>

namespace norv::gui {

void InstallHelpKey(QWidget* form, std::function<void()> help) {
  auto* key = new QShortcut(QKeySequence(Qt::Key_F1), form);
  key->setObjectName("HelpKey");
  key->setContext(Qt::WindowShortcut);
  QObject::connect(key, &QShortcut::activated, form, [help = std::move(help)] { help(); });
}

}  // namespace norv::gui
