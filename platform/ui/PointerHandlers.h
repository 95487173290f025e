#pragma once
// Pointer events for components. A component takes events by also deriving from one
// of these interfaces; the input router finds it with dynamic_cast on the object that
// was hit, then on its ancestors: the first object with a handler of that kind gets
// the event (every such component on it).
#include "platform/core/Math.h"

namespace engine {

class SceneObject;

struct PointerEventData {
    Vec2 position;       // screen pixels, origin bottom left
    Vec2 delta;          // since the previous event of this press
    Vec2 pressPosition;  // where the press went down
    Vec3 worldPosition;  // for world input areas: the position in the world
    SceneObject* pressed = nullptr;  // the object that took the press (null once it is gone)
    SceneObject* hit = nullptr;      // on down and up: what is under the pointer (UI or world area)
    bool dragging = false;
};

// Common base: a handler that goes away is dropped from the press in progress, so the
// router never calls a freed component.
class PointerHandlerBase {
public:
    PointerHandlerBase() = default;
    PointerHandlerBase(const PointerHandlerBase&) = delete;
    PointerHandlerBase& operator=(const PointerHandlerBase&) = delete;
    virtual ~PointerHandlerBase();
};

class IPointerDownHandler : public PointerHandlerBase {
public:
    virtual void onPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler : public PointerHandlerBase {
public:
    virtual void onPointerUp(const PointerEventData& e) = 0;
};
// Down and up on the same object.
class IPointerClickHandler : public PointerHandlerBase {
public:
    virtual void onPointerClick(const PointerEventData& e) = 0;
};
class IBeginDragHandler : public PointerHandlerBase {
public:
    virtual void onBeginDrag(const PointerEventData& e) = 0;
};
// Every move of the press after the drag began, wherever the pointer is.
class IDragHandler : public PointerHandlerBase {
public:
    virtual void onDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler : public PointerHandlerBase {
public:
    virtual void onEndDrag(const PointerEventData& e) = 0;
};

}  // namespace engine
