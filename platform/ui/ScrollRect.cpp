#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {
constexpr float kStopSpeed = 1;  // units per second
}

float ScrollRect::maxScroll() const {
    auto* view = object().getComponent<RectTransform>();
    if (!content || !view) return 0;
    return std::max(0.0f, content->size().y - view->size().y);
}

float ScrollRect::scrollY() const { return content ? content->anchoredY() : 0; }

void ScrollRect::setScrollY(float y) {
    velocity_ = 0;
    if (content) content->setAnchoredY(std::isfinite(y) ? std::clamp(y, 0.0f, maxScroll()) : 0.0f);
}

float ScrollRect::localDeltaY(const PointerEventData& e) const {
    auto* view = object().getComponent<RectTransform>();
    Vec2 from, to;
    if (!view || !view->screenToLocal(e.position - e.delta, from) || !view->screenToLocal(e.position, to)) return 0;
    return to.y - from.y;
}

void ScrollRect::onBeginDrag(const PointerEventData&) {
    dragging_ = true;
    velocity_ = 0;
}

void ScrollRect::onDrag(const PointerEventData& e) {
    if (!content) return;
    const float dy = localDeltaY(e);
    const float before = content->anchoredY();
    content->setAnchoredY(std::clamp(before + dy, 0.0f, maxScroll()));
    const float dt = Time::unscaledDeltaTime();
    // Several moves can land in one frame: the glide takes the latest rate seen.
    if (dt > 0) velocity_ = (content->anchoredY() - before) / dt;
}

void ScrollRect::onEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::update() {
    if (dragging_ || !content || velocity_ == 0) return;
    const float dt = Time::unscaledDeltaTime();
    const float y = content->anchoredY() + velocity_ * dt;
    const float clamped = std::clamp(y, 0.0f, maxScroll());
    content->setAnchoredY(clamped);
    velocity_ *= std::pow(decelerationRate, dt);
    if (clamped != y || std::fabs(velocity_) < kStopSpeed) velocity_ = 0;
}

}  // namespace engine
