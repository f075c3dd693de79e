#pragma once
// Where the program keeps its settings and finds its own data files.
#include <filesystem>

namespace norv::platform {

// The user's configuration folder for the program: $XDG_CONFIG_HOME/norv, or
// $HOME/.config/norv when that variable is unset (the same folder the Qt side uses).
// The folder may not exist yet; the first settings write creates it.
std::filesystem::path SettingsFolder();

// The user's data folder for the program: $XDG_DATA_HOME/norv, or $HOME/.local/share/norv
// when that variable is unset. It may not exist yet.
std::filesystem::path UserDataFolder();

// The folder of the language files and the help pages: the source tree's share/ when
// the program runs from a build, else share/norv of the installation beside the
// program's bin/ folder.
std::filesystem::path ProgramDataFolder();

// The folder a file dialog starts in: that of the initial name when it names one, else
// the open file's, else the one last used in a file dialog, else the most recent file's,
// else home. A candidate that is no existing folder is passed over.
std::filesystem::path DialogStartFolder(const std::filesystem::path& initialName,
                                        const std::filesystem::path& openFile,
                                        const std::filesystem::path& lastUsed,
                                        const std::filesystem::path& recentFile,
                                        const std::filesystem::path& home);

// The user's home folder.
std::filesystem::path HomeFolder();

}  // namespace norv::platform
