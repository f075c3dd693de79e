#pragma once
// Text at the edge between memory (UTF-8) and Qt (UTF-16).
#include <QString>
#include <string>
#include <string_view>

namespace norv::gui {

QString ToQt(std::string_view utf8);
// Every character Qt holds, in NFC.
std::string FromQt(const QString& text);
// File names are the file system's own bytes.
QString PathToQt(const std::string& path);
std::string PathFromQt(const QString& path);

}  // namespace norv::gui
