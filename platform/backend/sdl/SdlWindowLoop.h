#pragma once
// Runs the engine in a desktop window: portrait by default, resizable down to a
// minimum and high-DPI aware (the engine's display is the drawable size in pixels,
// updated on resize, with the game's portrait frame centred in it). Adds a
// RenderSystem on a window renderer and the SdlInput subsystem, then runs frames on
// real time until the game quits. With a placement file the window opens where and
// as large as it was left, full screen or not, and the file is written at the end.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Engine;

struct WindowOptions {
    std::string title = "Volley";
    int width = 450;   // window points
    int height = 975;
    int minWidth = 360;
    int minHeight = 640;
    std::string placementFile;  // empty: always the default size, centred
    bool vsync = true;
    float maxDeltaSeconds = 0.1f;  // a stall (a dragged window) never turns into a leap
    // Set-up after the subsystems exist, in order, before onReady; the page runs each
    // in a task of its own, so that its start-up holds the browser a little at a time.
    std::vector<std::function<void()>> startUp;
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
