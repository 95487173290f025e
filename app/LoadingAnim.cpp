/*
 * Fades a panel in and out while an image on it spins; Show() starts both tweens and Hide() ends
 * them. Each call first kills the tween it replaces, so a quick Show() after Hide() works.
 */
#include "app/LoadingAnim.h"

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTweens.h"

namespace volley {

void LoadingAnim::SetLoading(bool value) {
    if (value)
        Show(canvasGroupLoading, loading);
    else
        Hide(canvasGroupLoading, loading);
}

void LoadingAnim::Show(engine::CanvasGroup* group, engine::Transform* spinner) {
    if (!group) return;
    engine::TweenManager& tw = engine::Engine::current().tweens();
    group->object().setActive(true);
    if (spinner) {
        tw.kill(spinner);
        // The turn is relative: from 30 degrees it runs to -330, which looks the same, so the
        // restart shows no jump.
        tw.toFloat(
              spinner, &spinner->object(), [spinner] { return spinner->localRotation(); },
              [spinner](float r) { spinner->setLocalRotation(r); }, -360, 1)
            .setRelative()
            .setLoops(-1, engine::LoopType::Restart)
            .setUpdate(true);
    }
    // A Hide() fade still running would switch the panel off on completion.
    tw.kill(group);
    engine::doFade(*group, 1, 0.25f)
        .setEase(engine::Ease::OutSine)
        .setUpdate(true);
}

void LoadingAnim::Hide(engine::CanvasGroup* group, engine::Transform* spinner) {
    if (!group) return;
    engine::TweenManager& tw = engine::Engine::current().tweens();
    tw.kill(group);
    engine::doFade(*group, 0, 0.15f)
        .setEase(engine::Ease::OutSine)
        .setUpdate(true)
        .onComplete([group, spinner] {
            // The spin loops without end, so it has to be stopped here.
            if (spinner) engine::Engine::current().tweens().kill(spinner);
            group->object().setActive(false);
        });
}

}  // namespace volley
