#pragma once
// Orthographic world camera. Its transform gives the point at the centre of the
// screen; orthographicSize is half the visible height in world units, so the
// visible width follows the screen's aspect. Screen points are pixels with the
// origin at the bottom left (y up), the size taken from engine.app().
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Renderer;

// World -> renderer pixels (origin top left, y down) for one screen size.
struct WorldView {
    Vec2 center;               // world point at the middle of the screen
    float pixelsPerUnit = 1;   // screen pixels per world unit
    float width = 0;           // screen pixels
    float height = 0;

    Vec2 toPixels(Vec2 world) const {
        return {width * 0.5f + (world.x - center.x) * pixelsPerUnit,
                height * 0.5f - (world.y - center.y) * pixelsPerUnit};
    }
    // The visible world rectangle (x, y = bottom left).
    Rect worldRect() const {
        float w = width / pixelsPerUnit, h = height / pixelsPerUnit;
        return {center.x - w * 0.5f, center.y - h * 0.5f, w, h};
    }
};

class Camera : public Component {
public:
    ~Camera() override;

    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight > 1e-6f ? halfHeight : 1e-6f; }
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color c) { backgroundColor_ = c; }
    bool isMain() const { return isMain_; }
    void setMain(bool main) { isMain_ = main; }

    // Width over height of the screen.
    float aspect() const;
    // Screen pixels per world unit.
    float pixelsPerUnit() const;

    // Bottom-left-origin pixels -> world, depth 0.
    Vec3 screenToWorldPoint(Vec2 screenBottomLeftPx) const;
    // World -> bottom-left-origin pixels.
    Vec2 worldToScreenPoint(Vec3 world) const;

    // The mapping used for drawing, for the engine's screen size or a renderer's.
    WorldView view() const;
    WorldView view(int screenWidth, int screenHeight) const;

    void onEnable() override;
    void onDisable() override;

    // The enabled camera marked main, else the first enabled one; null when none.
    static Camera* main();
    // Enabled cameras in the order they were enabled.
    static const std::vector<Camera*>& enabledCameras();

private:
    float orthographicSize_ = 5;
    Color backgroundColor_ = Color::black();
    bool isMain_ = false;
};

}  // namespace engine
