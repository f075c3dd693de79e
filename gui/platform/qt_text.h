#pragma once
// Text at the edge between memory (Windows-1252) and Qt (UTF-16).
#include <QString>
#include <string>
#include <string_view>

namespace norv::gui {

QString ToQt(std::string_view cp1252);
// Characters Windows-1252 cannot hold become "?".
std::string FromQt(const QString& text);
// File names are the file system's own bytes.
QString PathToQt(const std::string& path);
std::string PathFromQt(const QString& path);

}  // namespace norv::gui
