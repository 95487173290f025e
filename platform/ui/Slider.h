#pragma once
// A value between minValue and maxValue (0..1 by default) set by pressing or
// dragging along the slider. The fill rect stretches from the start to the value;
// the handle rect is anchored at the value. The drag runs along the handle's
// parent rect (else the fill's parent, else the slider's own rect).
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setRange(float min, float max);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on);
    Direction direction() const { return direction_; }
    void setDirection(Direction d);

    RectTransform* fillRect() const { return fill_; }
    void setFillRect(RectTransform* r);
    RectTransform* handleRect() const { return handle_; }
    void setHandleRect(RectTransform* r);

    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;

private:
    float constrain(float v) const;
    void set(float v, bool notify);
    void updateVisuals();
    void setFromPointer(Vec2 screen);

    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
    bool wholeNumbers_ = false;
    Direction direction_ = Direction::LeftToRight;
    RectTransform* fill_ = nullptr;
    RectTransform* handle_ = nullptr;
};

}  // namespace engine
