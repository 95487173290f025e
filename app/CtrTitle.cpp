#include "app/CtrTitle.h"

#include "app/Data.h"
#include "app/LoadingAnim.h"
#include "app/PlayManager.h"
#include "platform/core/Engine.h"

namespace volley {

void CtrTitle::start() {
    startCo(TitleCo());
    CtrBase::start();
}

engine::Co CtrTitle::TitleCo() {
    if (loadingAnim) loadingAnim->SetLoading(true);
    co_await engine::wait(2.0f);
    // The home draws art the page may still be fetching.
    const auto comingFiles = [] { return engine::Engine::current().app().filesComing; };
    if (comingFiles()) co_await engine::until([comingFiles] { return !comingFiles(); });
    // The indicator goes with the title scene.
    if (auto* pm = PlayManager::Instance()) pm->LoadScene(Data::scene_home, false);
}

}  // namespace volley
