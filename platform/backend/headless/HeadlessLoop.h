#pragma once
// Runs the engine without a window: fixed 1/60 s frames as fast as the machine allows.
#include <functional>

namespace engine {

class Engine;

struct HeadlessOptions {
    double quitAfterGameSeconds = -1;  // < 0: until the game asks to quit
    // Called after every frame; returning false stops the loop (the script driver uses it).
    std::function<bool()> afterFrame;
};

// Returns the number of frames run.
long runHeadless(Engine& engine, const HeadlessOptions& options);

}  // namespace engine
