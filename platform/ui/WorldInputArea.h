#pragma once
// Pointer input on a rectangle of the world (or the whole screen), for what is not
// UI: the play field's aiming drag. Presses that hit no UI go to the top-most area
// under the pointer (higher order first, then the later enabled). Events go to the
// handler interfaces on the area's object, this component's own hooks included:
// derive from it and override onPointerDown / onDrag / onPointerUp. Events carry the
// world position, through `camera` or else the render system's main camera (with
// neither, world = screen pixels).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerHandlers.h"

namespace engine {

class Camera;

class WorldInputArea : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
public:
    ~WorldInputArea() override;

    Vec2 size{1, 1};  // world units, times the transform's scale
    Vec2 offset{};    // of the centre from the transform's position
    bool fullScreen = false;
    int order = 0;
    Camera* camera = nullptr;

    Vec3 screenToWorld(Vec2 screen) const;
    bool containsScreenPoint(Vec2 screen) const;

    void onPointerDown(const PointerEventData&) override {}
    void onPointerUp(const PointerEventData&) override {}
    void onBeginDrag(const PointerEventData&) override {}
    void onDrag(const PointerEventData&) override {}
    void onEndDrag(const PointerEventData&) override {}

    void onEnable() override;
    void onDisable() override;

    // Enabled areas, in the order they were enabled.
    static const std::vector<WorldInputArea*>& enabledAreas();
};

}  // namespace engine
