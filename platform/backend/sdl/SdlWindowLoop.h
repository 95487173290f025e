#pragma once
// Runs the engine in a desktop window: portrait by default, resizable and high-DPI
// aware (the engine's screen is the drawable size in pixels, updated on resize;
// the safe area is the whole window). Adds a RenderSystem on a window renderer and
// the SdlInput subsystem, then runs frames on real time until the game quits.
#include <functional>
#include <string>

namespace engine {

class Engine;

struct WindowOptions {
    std::string title = "Volley";
    int width = 450;   // window points
    int height = 975;
    bool vsync = true;
    float maxDeltaSeconds = 0.1f;  // a stall (a dragged window) never turns into a leap
    // After the subsystems exist and before the first frame: load the first scene
    // here so that canvases find the render system when they enable.
    std::function<void()> onReady;
    // Called after every frame; returning false stops the loop.
    std::function<bool()> afterFrame;
};

// Returns the number of frames run, or -1 when no window could be opened (the
// reason is logged).
long runWindowed(Engine& engine, const WindowOptions& options);

}  // namespace engine
