/*
 * Fades a drawable by tweening its alpha alone, through one template that serves both types.
 */
#include "platform/render/RenderTweens.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace engine {

namespace {
template <class T> Tween fadeColor(T* d, float alpha, float duration) {
    // The setter reads the colour again at each step, so a tint changed during the fade keeps its
    // new red, green and blue.
    return Engine::current().tweens().toFloat(
        d, &d->object(), [d] { return d->color().a; }, [d](float a) { d->setColor(d->color().withAlpha(a)); }, alpha,
        duration);
}
}  // namespace

Tween doFade(SpriteRenderer& sprite, float alpha, float duration) { return fadeColor(&sprite, alpha, duration); }
Tween doFade(TextMesh& text, float alpha, float duration) { return fadeColor(&text, alpha, duration); }

}  // namespace engine
