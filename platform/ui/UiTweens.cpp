/*
 * Builds float tweens over UI properties from a getter and a setter lambda, all run by the
 * engine's tween manager. Each call passes the component's address as the key and its scene object
 * beside it. The lambdas hold plain pointers, so they are valid only while the component lives.
 */
#include "platform/ui/UiTweens.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace engine {

Tween doFade(CanvasGroup& group, float alpha, float duration) {
    CanvasGroup* g = &group;
    return Engine::current().tweens().toFloat(
        g, &g->object(), [g] { return g->alpha(); }, [g](float a) { g->setAlpha(a); }, alpha, duration);
}

Tween doFade(Graphic& graphic, float alpha, float duration) {
    Graphic* g = &graphic;
    return Engine::current().tweens().toFloat(
        g, &g->object(), [g] { return g->alpha(); }, [g](float a) { g->setAlpha(a); }, alpha, duration);
}

Tween doAnchorPosX(RectTransform& rect, float x, float duration) {
    RectTransform* r = &rect;
    return Engine::current().tweens().toFloat(
        r, &r->object(), [r] { return r->anchoredX(); }, [r](float v) { r->setAnchoredX(v); }, x, duration);
}

// Has the same key as doAnchorPosX on this rect, so a kill by the rect ends both axes, while each
// axis can still have its own duration.
Tween doAnchorPosY(RectTransform& rect, float y, float duration) {
    RectTransform* r = &rect;
    return Engine::current().tweens().toFloat(
        r, &r->object(), [r] { return r->anchoredY(); }, [r](float v) { r->setAnchoredY(v); }, y, duration);
}

Tween doValue(Slider& slider, float value, float duration) {
    Slider* s = &slider;
    return Engine::current().tweens().toFloat(
        s, &s->object(), [s] { return s->value(); }, [s](float v) { s->setValueWithoutNotify(v); }, value, duration);
}

}  // namespace engine
