#pragma once
#include <filesystem>

namespace engine {

// Where the player's files go: $XDG_DATA_HOME/volley, else $HOME/.local/share/volley,
// else ./volley-data. Not created here; the store creates it on first open.
std::filesystem::path defaultDataDir();

}  // namespace engine
