#pragma once
// Fits a panel to the screen's safe area (with the game's fixed top/bottom margins).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {
class RectTransform;
}

namespace volley {

class SafeArea : public engine::Component {
public:
    engine::RectTransform* safeArea = nullptr;
    engine::Vec3 saAnchorMin{};
    engine::Vec3 saAnchorMax{};

    void UpdateSafeArea();
    // The anchors for a screen and its safe area, all in pixels.
    static void Anchors(float screenW, float screenH, float safeW, float safeH, engine::Vec2& min, engine::Vec2& max);
};

}  // namespace volley
