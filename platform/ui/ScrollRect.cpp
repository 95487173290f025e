/*
 * Turns drags into a vertical offset of `content` and lets it glide on afterwards. The drag
 * handlers move the content at once, while update() watches how far it went each frame and keeps a
 * smoothed speed, which then drives the glide once dragging_ is false. Dragging, gliding and
 * setScrollY all keep the offset within 0..maxScroll.
 */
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
    // std::clamp would let a NaN through, so a non-finite position goes to 0.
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
    lastY_ = scrollY();
}

void ScrollRect::onDrag(const PointerEventData& e) {
    if (!content) return;
    content->setAnchoredY(std::clamp(content->anchoredY() + localDeltaY(e), 0.0f, maxScroll()));
}

void ScrollRect::onEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::update() {
    const float dt = Time::unscaledDeltaTime();
    if (dragging_) {
        // The glide's speed follows the finger's over the last frames, so a finger
        // that stops before it lifts lets the list rest.
        if (dt > 0) {
            const float now = (scrollY() - lastY_) / dt;
            // At dt 0.02 the speed moves a fifth of the way to the newest sample; from dt 0.1 up
            // it takes the sample whole.
            velocity_ += (now - velocity_) * std::min(1.0f, dt * 10);
        }
        lastY_ = scrollY();
        return;
    }
    if (!content || velocity_ == 0) return;
    const float y = content->anchoredY() + velocity_ * dt;
    const float clamped = std::clamp(y, 0.0f, maxScroll());
    content->setAnchoredY(clamped);
    // Raising to dt makes the slowdown independent of frame rate: two half-second frames multiply
    // by 0.135 in total.
    velocity_ *= std::pow(decelerationRate, dt);
    // Decay alone would not reach 0, so an edge or a crawl ends the glide.
    if (clamped != y || std::fabs(velocity_) < kStopSpeed) velocity_ = 0;
}

}  // namespace engine
