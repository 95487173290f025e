#pragma once
// The app frame's scenes: "0_Splash", "1_Title" and "2_Home" (built in HomeScene), and the
// list of screens the picture mode renders.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace volley {

// Art, sounds, the common UI and the three scenes of the app frame.
void registerAppFrame(engine::Engine& engine);
void registerAppScenes(engine::Engine& engine);

// A screen for --shots: the scene to load and how long to let it settle.
struct ShotScreen {
    std::string name;
    std::string scene;
    float settleSeconds = 1.0f;
    // Runs after the scene is loaded, before it settles (may be empty).
    std::function<void(engine::Engine&)> reach;
};
std::vector<ShotScreen> shotScreens(engine::Engine& engine);

}  // namespace volley
