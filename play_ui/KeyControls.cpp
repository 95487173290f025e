/*
 * Turns navigation keys into play on the board. While the component is enabled, the focus ring
 * offers its keys to Claim, which takes them if AimOnTop finds the drag surface uncovered and
 * otherwise declines them. Claim fires or presses a named button, while the arrows are steered in
 * update, which reads the aim axis frame by frame.
 */
#include "play_ui/KeyControls.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/UiInput.h"
#include "play/GuideLine.h"

namespace volley {

using NavKey = engine::AppState::NavKey;

void KeyControls::onEnable() {
    if (auto* input = engine::UiInput::current()) input->focus().setClaim([this](NavKey key) { return Claim(key); });
}

// The claim captures this, so it must not outlive the enabled component.
void KeyControls::onDisable() {
    if (auto* input = engine::UiInput::current()) input->focus().clearClaim();
}

bool KeyControls::AimOnTop() const {
    engine::UiInput* input = engine::UiInput::current();
    if (!drag || !input || !drag->isActiveAndEnabled()) return false;
    const engine::AppState& app = object().engine().app();
    // The board's middle: the HUD leaves it free, every popup's veil covers it.
    const engine::Vec2 middle{app.screenWidth / 2.0f, app.screenHeight / 2.0f};
    return !input->raycastUi(middle) && input->raycastWorld(middle) == drag;
}

bool KeyControls::Claim(NavKey key) {
    if (!AimOnTop()) return false;
    engine::Engine& e = object().engine();
    engine::UiInput& input = *engine::UiInput::current();
    const char* button = nullptr;
    switch (key) {
    case NavKey::Press: drag->Fire(); return true;
    case NavKey::Recall: button = "Click_ReturnBall"; break;
    case NavKey::Rocket: button = "Click_Rocket"; break;
    case NavKey::FastForward: button = "Click_FastForward"; break;
    case NavKey::Pause: button = "Click_Pause"; break;
    default: return true;  // the arrows aim (update)
    }
    input.focus().pressNamed(e, input, button);
    return true;
}

void KeyControls::update() {
    const engine::AppState& app = object().engine().app();
    // Releasing the aim, covering the board or closing the aim clears held_, so the next press
    // begins with a single step again.
    if (app.aimAxis == 0 || !AimOnTop() || !drag->AimOpen()) {
        held_ = 0;
        return;
    }
    // Right is the negative angle.
    if (held_ == 0) drag->Steer(-std::copysign(app.aimFine ? kFineStep : kStep, app.aimAxis));
    const float dt = engine::Time::unscaledDeltaTime();
    held_ += dt;
    if (held_ > kHoldDelay) drag->Steer(-app.aimAxis * (app.aimFine ? kFineSweep : kSweep) * dt);
}

}  // namespace volley
