#include "app/CtrBase.h"

#include "app/GameData.h"
#include "app/GameManager.h"
#include "app/PlayManager.h"

namespace volley {

void CtrBase::awake() {
    GameData::applyTextScale();  // before the scene's labels first lay out
    PlayManager::Instance();  // the scene manager comes up with the first controller
    object().engine().setOne<CtrBase>(this);
}

void CtrBase::start() {
    if (auto* gm = GameManager::Instance()) gm->Initialized();
}

}  // namespace volley
