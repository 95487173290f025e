/*
 * Keeps a constrained value and mirrors it into the anchors of the fill and handle rects. Pointer
 * input becomes a fraction of the track, then goes through setNormalizedValue() and set(), which
 * constrains it, moves the visuals and notifies listeners in that order. Setters that change only
 * the look call updateVisuals() directly.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {
using Dir = Slider::Direction;
bool vertical(Dir d) { return d == Dir::BottomToTop || d == Dir::TopToBottom; }
bool reversed(Dir d) { return d == Dir::RightToLeft || d == Dir::TopToBottom; }
}  // namespace

float Slider::constrain(float v) const {
    v = clampf(v, min_, max_);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::set(float v, bool notify) {
    v = constrain(v);
    // Compared after constraining, so a drag that stays on the same whole number or past an end
    // fires no event.
    if (v == value_) return;
    value_ = v;
    updateVisuals();
    if (notify) onValueChanged.invoke(value_);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

// An empty range has no fraction to divide out and reads as 0.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0; }
void Slider::setNormalizedValue(float t) { setValue(lerp(min_, max_, clamp01(t))); }

void Slider::setRange(float min, float max) {
    min_ = min;
    max_ = max < min ? min : max;
    set(value_, true);
    // Needed even when the value stays the same: 5 sits at 0.5 of 0..10 but at 0.25 of 0..20, and
    // set() returns early then.
    updateVisuals();
}

void Slider::setWholeNumbers(bool on) {
    wholeNumbers_ = on;
    set(value_, true);
}

void Slider::setDirection(Direction d) {
    direction_ = d;
    updateVisuals();
}

void Slider::setFillRect(RectTransform* r) {
    fill_ = r;
    updateVisuals();
}

void Slider::setHandleRect(RectTransform* r) {
    handle_ = r;
    updateVisuals();
}

void Slider::updateVisuals() {
    float t = normalizedValue();
    int axis = vertical(direction_) ? 1 : 0;
    bool rev = reversed(direction_);
    // Writes only the slider's own axis, so the anchors across it stay as they were set.
    auto setAxis = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (fill_ && !fill_->isDestroyed()) {
        Vec2 min = fill_->anchorMin(), max = fill_->anchorMax();
        // At t 0.3 the fill spans 0..0.3, or 0.7..1 when reversed, with the handle at 0.7.
        setAxis(min, rev ? 1 - t : 0);
        setAxis(max, rev ? 1 : t);
        fill_->setAnchors(min, max);
    }
    if (handle_ && !handle_->isDestroyed()) {
        Vec2 min = handle_->anchorMin(), max = handle_->anchorMax();
        float at = rev ? 1 - t : t;
        setAxis(min, at);
        setAxis(max, at);
        handle_->setAnchors(min, max);
    }
}

void Slider::setFromPointer(Vec2 screen) {
    RectTransform* area = nullptr;
    if (handle_ && handle_->object().parent()) area = handle_->object().parent()->getComponent<RectTransform>();
    if (!area && fill_ && fill_->object().parent()) area = fill_->object().parent()->getComponent<RectTransform>();
    if (!area) area = object().getComponent<RectTransform>();
    Vec2 local;
    if (!area || !area->screenToLocal(screen, local)) return;
    Vec2 size = area->size();
    float len = vertical(direction_) ? size.y : size.x;
    // A track without length would make the division below meaningless.
    if (len <= 0) return;
    float t = clamp01((vertical(direction_) ? local.y : local.x) / len);
    // A press a quarter along a RightToLeft track gives 0.75, which is 7.5 in a range of 0..10.
    setNormalizedValue(reversed(direction_) ? 1 - t : t);
}

void Slider::onPointerDown(const PointerEventData& e) {
    Selectable::onPointerDown(e);
    if (isInteractable()) setFromPointer(e.position);
}

void Slider::onDrag(const PointerEventData& e) {
    // Checked on each drag event, as the slider may be switched off while held.
    if (isInteractable()) setFromPointer(e.position);
}

}  // namespace engine
