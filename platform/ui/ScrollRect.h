#pragma once
// A vertical scroll view: dragging anywhere in it (rows and buttons included) moves
// `content` up and down inside the object's rect, and a flick glides on and slows
// down. The content hangs from the view's top edge; its anchored Y is how far it is
// scrolled. Put a RectMask on the same object to clip the rows.
#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    RectTransform* content = nullptr;
    // Share of the glide's speed left after a second.
    float decelerationRate = 0.135f;

    // How far the content can move: its height beyond the view's, never below 0.
    float maxScroll() const;
    float scrollY() const;
    // Clamped to 0..maxScroll; stops a glide.
    void setScrollY(float y);
    float velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }

    void onBeginDrag(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onEndDrag(const PointerEventData& e) override;
    void update() override;

private:
    // The press's travel on screen, in the view's own units.
    float localDeltaY(const PointerEventData& e) const;

    float velocity_ = 0;  // units per second, up positive
    float lastY_ = 0;     // where the content was at the last frame of a drag
    bool dragging_ = false;
};

}  // namespace engine
