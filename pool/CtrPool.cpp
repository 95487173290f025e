#include "pool/CtrPool.h"

#include "pool/PoolManager.h"

namespace volley {

void CtrPool::awake() {
    // Order and sizes matter: the first row needs its rows, blocks and pickups ready.
    auto create = [](const engine::Prefab* p, int preLoad, bool limit, int maxCount) {
        if (p) PoolManager::CreatePool(p, preLoad, limit, maxCount);
    };
    create(pBlockGroups, 10, false, 0);
    create(pComboEffect, 10, false, 0);
    create(pBlockDefault, 20, false, 0);
    create(pBlockAddBall, 8, false, 0);
    create(pFxBlockBoom, 5, false, 0);
    create(pFxBallGet, 3, false, 0);
    create(pRoket, 1, true, 1);
}

}  // namespace volley
