#pragma once
// The switch for pointer input: while an enabled EventSystem is active in the scene,
// the UiInput subsystem routes the pointer to UI and world input areas; with none
// (or with it deactivated, as the game does to lock the screen during a scene
// load), every pointer event is dropped. Its awake adds UiInput to the engine if
// the app did not.
#include "platform/core/Component.h"

namespace engine {

class EventSystem : public Component {
public:
    ~EventSystem() override;

    // Screen pixels the pointer must travel from the press before a drag begins.
    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float px) { dragThreshold_ = px < 0 ? 0 : px; }

    // The first enabled one, or null.
    static EventSystem* current();

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    float dragThreshold_ = 0;
};

}  // namespace engine
