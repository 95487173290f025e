#include "app/SafeArea.h"

#include "platform/core/Application.h"
#include "platform/ui/RectTransform.h"

namespace volley {

void SafeArea::Anchors(float screenW, float screenH, float safeW, float safeH, engine::Vec2& min, engine::Vec2& max) {
    // The game keeps a fixed 66 px band below and lets the panel run 88 px past the top.
    const float x = 0, y = 66, w = safeW, h = safeH + 88;
    min = {x / screenW, y / screenH};
    max = {(x + w) / screenW, (y + h) / screenH};
}

void SafeArea::UpdateSafeArea() {
    engine::Rect sa = engine::Screen::safeArea();
    engine::Vec2 min, max;
    Anchors(float(engine::Screen::width()), float(engine::Screen::height()), sa.w, sa.h, min, max);
    saAnchorMin = {min.x, min.y, saAnchorMin.z};
    saAnchorMax = {max.x, max.y, saAnchorMax.z};
    if (safeArea) safeArea->setAnchors(min, max);
}

}  // namespace volley
