#pragma once
// The nickname pieces lift their body while the on-screen keyboard is up.

namespace engine {
class RectTransform;
}

namespace volley::home {

// The body's anchored Y to `y` over 0.25 s (flash ease-in-out), its running moves stopped.
void liftForKeyboard(engine::RectTransform* body, float y);

}  // namespace volley::home
