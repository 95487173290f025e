#include "app/CtrBase.h"

#include "app/GameManager.h"
#include "app/PlayManager.h"

namespace volley {

void CtrBase::awake() {
    if (auto* pm = PlayManager::Instance()) pm->currentBase(this);
}

// The scene manager outlives every scene: a controller left named after its scene is
// gone would be read by the next accessor.
void CtrBase::onDestroy() {
    if (auto* pm = PlayManager::Instance(); pm && pm->currentBase() == this) pm->currentBase(nullptr);
}

void CtrBase::start() {
    if (auto* gm = GameManager::Instance()) gm->Initialized();
}

}  // namespace volley
