#pragma once
// The play screen's keys and controller (the bindings are SdlInput's): while nothing is
// over the board the held aim turns the launcher, as a finger's drag does, and a press
// fires through DragRotation; recall, rocket, fast-forward and pause tap the HUD's own
// buttons. Over a popup or the rocket's columns the keys go back to the focus ring.
#include "platform/core/Application.h"
#include "platform/core/Component.h"

namespace volley {

class DragRotation;

class KeyControls : public engine::Component {
public:
    // Degrees: a press's first step, and the sweep a second once held.
    static constexpr float kStep = 1, kFineStep = 0.1f;
    static constexpr float kSweep = 50, kFineSweep = 5;
    // Seconds held before the sweep starts, so a tap is one step.
    static constexpr float kHoldDelay = 0.25f;

    DragRotation* drag = nullptr;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Nothing covers the board: the keys aim and shoot.
    bool AimOnTop() const;

private:
    bool Claim(engine::AppState::NavKey key);

    float held_ = 0;  // unscaled seconds the aim has been held
};

}  // namespace volley
