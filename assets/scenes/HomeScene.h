#pragma once
// "2_Home": the home group (profile summary, title art, play and settings buttons),
// the start panel, the settings panel with its dim and lock, and the home popups'
// resources.
namespace engine {
class Engine;
}

namespace volley {

void registerHomeScene(engine::Engine& engine);

}  // namespace volley
