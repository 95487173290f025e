#include "app/CtrBase.h"

#include "app/GameData.h"
#include "app/GameManager.h"
#include "app/PlayManager.h"

namespace volley {

void CtrBase::awake() {
    GameData::applyTextScale();  // before the scene's labels first lay out
    if (auto* pm = PlayManager::Instance()) pm->currentBase(this);
}

void CtrBase::start() {
    if (auto* gm = GameManager::Instance()) gm->Initialized();
}

}  // namespace volley
