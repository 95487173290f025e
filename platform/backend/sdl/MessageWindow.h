#pragma once
// A short notice in a small window of its own, for when the game cannot start its own
// window (another game already owns the player's data). Needs no engine.
#include <string>

namespace engine {

// Waits until the player closes it. False when no window could be shown (no display):
// the caller has said it on the terminal already.
bool showMessageWindow(const std::string& title, const std::string& text);

}  // namespace engine
