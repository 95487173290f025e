#pragma once
// The play scene "3_Play", built in code, and everything it needs registered.
namespace engine {
class Engine;
}

namespace volley {

// Board geometry of the play scene.
namespace playboard {
constexpr int kColumns = 7;
constexpr int kRowPositions = 10;
constexpr float kPitch = 1.0f;
constexpr float kTopRowY = 6.4f;
constexpr float kHalfWidth = 3.5f;   // inner faces of the side walls
constexpr float kTopY = 7.0f;        // inner face of the top wall
constexpr float kHudTopY = 8.2f;     // the screen's top edge sits here
}  // namespace playboard

// Art, the ball-hit clip and the scene builder.
void registerPlay(engine::Engine& engine);

}  // namespace volley
