#pragma once
// Tween shortcuts for world drawables. Each tween is keyed to the drawable itself,
// so TweenManager::kill(&drawable) stops exactly these, and they die with its object.
#include "platform/tween/Tween.h"

namespace engine {

class SpriteRenderer;
class TextMesh;

Tween doFade(SpriteRenderer& sprite, float alpha, float duration);
Tween doFade(TextMesh& text, float alpha, float duration);

}  // namespace engine
