/*
 * Plays the splash as one timed coroutine: the logo fades in and out, the loading indicator takes
 * over, and PlayManager is then asked for the title scene.
 */
#include "app/CtrSplash.h"

#include "app/Data.h"
#include "app/LoadingAnim.h"
#include "app/PlayManager.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"

namespace volley {

void CtrSplash::awake() {
    // Starts transparent so that the fade in SplashCo has something to rise from.
    if (imageZandrel) imageZandrel->setAlpha(0);
}

void CtrSplash::start() {
    startCo(SplashCo());
    CtrBase::start();
}

engine::Co CtrSplash::SplashCo() {
    if (imageZandrel) engine::doFade(*imageZandrel, 1, 0.25f).setEase(engine::Ease::OutCubic);
    co_await engine::wait(2.0f);
    if (imageZandrel) engine::doFade(*imageZandrel, 0, 0.2f).setEase(engine::Ease::InCubic);
    if (loadingAnim) loadingAnim->SetLoading(true);
    co_await engine::wait(0.2f);
    PlayManager* pm = PlayManager::Instance();
    if (pm) pm->isFade = true;
    co_await engine::wait(1.0f);
    if (pm) pm->LoadScene(Data::scene_title, false);
}

}  // namespace volley
