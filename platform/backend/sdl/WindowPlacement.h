#pragma once
// Where the window was and how large, kept between runs in a small text file of the
// data directory ("x y width height fullscreen", window points). A file that is
// missing or does not read as five numbers gives nothing: the window opens at its
// default size, centred.
#include <optional>
#include <string>

namespace engine {

struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool fullScreen = false;
};

std::optional<WindowPlacement> parseWindowPlacement(const std::string& text);
std::string formatWindowPlacement(const WindowPlacement& placement);

std::optional<WindowPlacement> loadWindowPlacement(const std::string& path);
// Both take only a regular file: anything else (a FIFO, a device) is refused with a
// warning, as is a file that cannot be written; the game goes on.
void saveWindowPlacement(const std::string& path, const WindowPlacement& placement);

}  // namespace engine
