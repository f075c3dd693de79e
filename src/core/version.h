#pragma once
// The program's version, as the build names it (the project version of CMakeLists.txt):
// the About box, the splash, `norv --version`, `norv-cli --version`, the man pages and
// the package all show this one.

namespace norv {

#ifndef NORV_VERSION
#error "NORV_VERSION comes from the build (norv_core's compile definitions)"
#endif
inline constexpr const char* ProgramVersion = NORV_VERSION;
// "Version 1.4", as the splash and the information window show it.
inline constexpr const char* VersionLabel = "Version " NORV_VERSION;

}  // namespace norv
