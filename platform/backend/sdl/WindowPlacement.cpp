/*
 * Turns a window's position, size and full-screen flag into one line of text and back, and keeps
 * that line in a file. Loading goes through the parser, so text it refuses gives no placement.
 * File trouble is logged as a warning and does not reach the caller as an error.
 */
#include "platform/backend/sdl/WindowPlacement.h"

#include <filesystem>
#include <sstream>

#include "platform/base/Log.h"
#include "platform/io/TextFile.h"

namespace engine {

std::optional<WindowPlacement> parseWindowPlacement(const std::string& text) {
    std::istringstream in(text);
    WindowPlacement p;
    int full = 0;
    if (!(in >> p.x >> p.y >> p.width >> p.height >> full)) return std::nullopt;
    std::string rest;
    // A sixth word makes the text invalid, while the newline that formatWindowPlacement ends with
    // is skipped as white space.
    if (in >> rest) return std::nullopt;
    // Sizes beyond any screen are a damaged file, not a wish.
    if (p.width <= 0 || p.height <= 0 || p.width > 16384 || p.height > 16384 || (full != 0 && full != 1))
        return std::nullopt;
    p.fullScreen = full == 1;
    return p;
}

// The order has to match what parseWindowPlacement reads: x 12, y 40, 450 by 975, not full screen
// gives "12 40 450 975 0".
std::string formatWindowPlacement(const WindowPlacement& p) {
    return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.width) + " " +
           std::to_string(p.height) + " " + (p.fullScreen ? "1" : "0") + "\n";
}

std::optional<WindowPlacement> loadWindowPlacement(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;  // the first run
    auto text = readTextFile(path, kSideFileMaxBytes);
    if (!text.ok()) {
        Log::warning(text.error() + "; the window opens at its default size");
        return std::nullopt;
    }
    auto p = parseWindowPlacement(text.value());
    if (!p) Log::warning("window placement " + path + " is not readable; the window opens at its default size");
    return p;
}

void saveWindowPlacement(const std::string& path, const WindowPlacement& placement) {
    std::string error;
    if (!writeTextFile(path, formatWindowPlacement(placement), error))
        Log::warning(error + "; the window placement is not kept");
}

}  // namespace engine
