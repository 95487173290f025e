#pragma once
// Whether a window would be seen. Without X or Wayland SDL falls back to a driver that
// draws nowhere, and a game started there would run unseen until killed; such a
// driver counts only when it was asked for by name ($SDL_VIDEODRIVER), as checks do.
#include <string>

namespace engine {

// The video driver SDL picked by itself draws nowhere.
bool isUnseenVideoDriver(const std::string& driver, const std::string& asked);
// Starts SDL's video to see which driver it picks, and leaves it started for the
// window. False, with the reason, when a window would show nothing (then it is stopped).
bool displayAvailable(std::string& why);

}  // namespace engine
