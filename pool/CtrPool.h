#pragma once
// The play scene's holder of the pooled templates whose pools must exist, preloaded,
// before the board spawns its first row.
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneInstance.h"

namespace volley {

class CtrPool : public engine::Component, public engine::SceneInstance<CtrPool> {
public:
    const engine::Prefab* pBlockGroups = nullptr;
    const engine::Prefab* pBlockDefault = nullptr;
    const engine::Prefab* pBlockAddBall = nullptr;
    const engine::Prefab* pFxBlockBoom = nullptr;
    const engine::Prefab* pFxBallGet = nullptr;
    const engine::Prefab* pComboEffect = nullptr;
    const engine::Prefab* pRoket = nullptr;

    void awake() override;
};

}  // namespace volley
