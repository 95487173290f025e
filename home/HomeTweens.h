#pragma once
// The few tweens the home screens repeat: a canvas group's or an image's alpha, a
// rect's anchored Y. Each is keyed to the thing it moves, so killing that thing's
// tweens stops exactly these, and they die with its object.
#include "platform/tween/Tween.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Slider;
}  // namespace engine

namespace volley::home {

engine::Tween fade(engine::CanvasGroup& group, float to, float seconds);
engine::Tween fade(engine::Image& image, float to, float seconds);
engine::Tween moveAnchoredY(engine::RectTransform& rect, float to, float seconds);
engine::Tween slide(engine::Slider& slider, float to, float seconds);
int kill(const void* target);
// The keyboard lift: a body's anchored Y to `y` over 0.25 s, its running moves stopped.
void lift(engine::RectTransform* body, float y);

}  // namespace volley::home
