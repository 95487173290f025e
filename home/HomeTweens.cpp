/*
 * Builds the home screens' tweens from a getter and a setter on the engine's tween manager. Each
 * tween is registered under the component it changes, so kill with that component's address stops
 * it. The lambdas hold plain pointers, and the component's object is passed along as the tween's
 * owner.
 */
#include "home/HomeTweens.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/tween/TransformTweens.h"

namespace volley::home {

namespace {
engine::TweenManager& tweens() { return engine::Engine::current().tweens(); }
}  // namespace

engine::Tween fade(engine::CanvasGroup& group, float to, float seconds) {
    engine::CanvasGroup* g = &group;
    return tweens().toFloat(
        g, &g->object(), [g] { return g->alpha(); }, [g](float a) { g->setAlpha(a); }, to, seconds);
}

engine::Tween fade(engine::Image& image, float to, float seconds) {
    engine::Image* img = &image;
    return tweens().toFloat(
        img, &img->object(), [img] { return img->alpha(); }, [img](float a) { img->setAlpha(a); }, to, seconds);
}

engine::Tween moveAnchoredY(engine::RectTransform& rect, float to, float seconds) {
    engine::RectTransform* rt = &rect;
    return tweens().toFloat(
        rt, &rt->object(), [rt] { return rt->anchoredY(); }, [rt](float y) { rt->setAnchoredY(y); }, to, seconds);
}

engine::Tween slide(engine::Slider& slider, float to, float seconds) {
    engine::Slider* s = &slider;
    // The value is set without notifying, so the slider's change listeners don't run at each step
    // of the animation.
    return tweens().toFloat(
        s, &s->object(), [s] { return s->value(); }, [s](float v) { s->setValueWithoutNotify(v); }, to, seconds);
}

int kill(const void* target) { return tweens().kill(target); }

// A new lift can come while the last one runs. Moves may be registered under the rect or its
// transform, so both are cleared before the new one starts.
void lift(engine::RectTransform* body, float y) {
    if (!body) return;
    kill(body);
    engine::killTweens(&body->transform());
    moveAnchoredY(*body, y, 0.25f).setEase(engine::Ease::InOutFlash);
}

}  // namespace volley::home
