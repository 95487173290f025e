#pragma once
// The engine's registry from template to pool. Callers name the template to
// spawn and the instance to despawn; they never hold pools.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"

namespace volley {

class Pool;

class PoolManager : public engine::Component {
public:
    // A scene's PoolManager empties the registry when the scene goes.
    void onDestroy() override;

    static void CreatePool(const engine::Prefab* templ, int preLoad, bool limit, int maxCount);
    static engine::SceneObject* Spawn(const engine::Prefab* templ, engine::Vec3 position, float rotation = 0);
    static void Despawn(engine::SceneObject* instance, float time = 0);
    // See Pool::Reserve; nothing without a pool for the template.
    static void Reserve(const engine::Prefab* templ, int count);
    static Pool* GetPool(engine::SceneObject* instance);
    static bool Add(Pool* pool);
    static void DeactivatePool(const engine::Prefab* templ);
    static void DestroyAllInactive(bool limitToPreLoad);
    static void DestroyPool(const engine::Prefab* templ);
    static void DestroyAllPools();

    static Pool* find(const engine::Prefab* templ);
    static size_t poolCount();
    // A pool leaving the world takes its entry with it, so no stale pool is ever found.
    static void forget(Pool* pool);
};

}  // namespace volley
