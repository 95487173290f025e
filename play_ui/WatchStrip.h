#pragma once
// The strip under the board while a kept game is watched: "WATCHING" (or "SKIPPING",
// "THE END"), the speed button (1x, 2x, 3x), skip to the next turn and leave. It shuts
// the player's own controls (pause, recall, fast-forward, rocket): the game answers only
// the replay. Away from a watch the strip is not there.
#include <vector>

#include "platform/core/Component.h"

namespace engine {
class Button;
class SceneObject;
class Text;
}  // namespace engine

namespace volley {

class WatchStrip : public engine::Component {
public:
    engine::Text* textState = nullptr;
    engine::Text* textSpeed = nullptr;
    engine::SceneObject* buttonSkip = nullptr;
    // Every button of the HUD the player would use; the strip's own are not among them.
    std::vector<engine::Button*> playerControls;
    engine::SceneObject* pauseButton = nullptr;

    void awake() override;
    void update() override;

    void Click_WatchSpeed();
    void Click_WatchSkip();
    void Click_WatchLeave();

private:
    void Show();
    bool shownEnd_ = false;
    int shownSpeed_ = 0;
};

}  // namespace volley
