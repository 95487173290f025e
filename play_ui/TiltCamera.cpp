#include "play_ui/TiltCamera.h"

#include "app/GameData.h"
#include "platform/core/SceneObject.h"

namespace volley {

void TiltCamera::start() { initialPosition = transform().localPosition(); }

void TiltCamera::update() {
    if (!isShaking) {
        // Written on idle updates too, so a local position set elsewhere does not last.
        transform().setLocalPosition(initialPosition);
        return;
    }
    transform().setLocalPosition(initialPosition + random_.insideUnitSphere() * shakePower);
}

void TiltCamera::Shaking(float power) {
    if (GameData::CalmMotion()) return;  // the break still shows and sounds
    shakePower = power;
    startCo(ShakeCo());
}

void TiltCamera::PrepareShakes() {
    engine::reserveFrames(kPreparedShakes, [this] { return ShakeCo(); });
}

engine::Co TiltCamera::ShakeCo() {
    // Overlapping shakes share the flag: the first to end stops the shaking.
    isShaking = true;
    co_await engine::wait(time);
    isShaking = false;
}

}  // namespace volley
