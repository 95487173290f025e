#include "app/CtrTitle.h"

#include "app/Data.h"
#include "app/LoadingAnim.h"
#include "app/PlayManager.h"

namespace volley {

void CtrTitle::start() {
    startCo(TitleCo());
    CtrBase::start();
}

engine::Co CtrTitle::TitleCo() {
    if (loadingAnim) loadingAnim->SetLoading(true);
    co_await engine::wait(2.0f);
    // The indicator goes with the title scene.
    if (auto* pm = PlayManager::Instance()) pm->LoadScene(Data::scene_home, false);
}

}  // namespace volley
