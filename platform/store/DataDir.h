#pragma once
#include <filesystem>
#include <string>
#include <system_error>

namespace engine {

// Where the player's files go: $XDG_DATA_HOME/volley, else $HOME/.local/share/volley,
// else ./volley-data. Not created here; createPrivateDirectories makes it.
std::filesystem::path defaultDataDir();

// Makes `dir` and any missing parents as the XDG rules ask, 0700 whatever the umask:
// the store beside the player's data holds the online ranking's secret. Folders that
// exist keep their mode.
void createPrivateDirectories(const std::filesystem::path& dir, std::error_code& ec);

}  // namespace engine
