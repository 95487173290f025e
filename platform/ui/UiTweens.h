#pragma once
// Tween shortcuts for UI pieces. Each tween is keyed to the piece itself, so
// TweenManager::kill(&piece) stops exactly these, and they die with its object.
#include "platform/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;
class Slider;

Tween doFade(CanvasGroup& group, float alpha, float duration);
Tween doFade(Graphic& graphic, float alpha, float duration);
Tween doAnchorPosX(RectTransform& rect, float x, float duration);
Tween doAnchorPosY(RectTransform& rect, float y, float duration);
// Moves the slider without telling its listeners, as a display does.
Tween doValue(Slider& slider, float value, float duration);

}  // namespace engine
