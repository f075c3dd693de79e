/*
 * Converts text and file paths between the program's byte strings and QString. Text is UTF-8 and
 * leaves Qt in NFC, while paths go through QFile's own name encoding.
 */
#include "gui/platform/qt_text.h"

#include <QFile>

#include "core/unicode.h"

namespace norv::gui {

QString ToQt(std::string_view utf8) {
  // The length is passed along because a string_view need not end in a zero byte.
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQt(const QString& text) {
  return Nfc(text.normalized(QString::NormalizationForm_C).toStdString());
}

QString PathToQt(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// No Nfc step here: a respelled name might no longer match the file on disk.
std::string PathFromQt(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace norv::gui
