/*
 * Maps templates to their pools in one list held by the current engine, and routes the static
 * calls through it. Spawning looks the pool up by template; despawning has only the instance, so
 * it searches the pools' active lists. Entries come in through Add(), which refuses a second pool
 * for the same template. Lookups are linear walks.
 */
#include "pool/PoolManager.h"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "pool/Pool.h"

namespace volley {

using engine::Engine;
using engine::Log;
using engine::Prefab;
using engine::SceneObject;

namespace {
// The engine's pools, in registration order, so that whole-registry walks are repeatable.
struct Pools {
    std::vector<std::pair<const Prefab*, Pool*>> list;
};
std::vector<std::pair<const Prefab*, Pool*>>& registry() { return Engine::current().state<Pools>().list; }
std::string nameOf(const Prefab* p) { return p ? p->name : std::string("null"); }
}  // namespace

Pool* PoolManager::find(const Prefab* templ) {
    for (auto& [t, pool] : registry())
        if (t == templ) return pool;
    return nullptr;
}

size_t PoolManager::poolCount() { return registry().size(); }

void PoolManager::forget(Pool* pool) {
    // Removing a pool that is not listed does nothing, so DestroyPool and then Pool::onDestroy can
    // both call this.
    std::erase_if(registry(), [pool](auto& entry) { return entry.second == pool; });
}

void PoolManager::onDestroy() { registry().clear(); }

bool PoolManager::Add(Pool* pool) {
    if (!pool->templ) {
        Log::error("Pool " + pool->object().name() + " has an empty template and cannot be added to the registry");
        return false;
    }
    if (find(pool->templ)) {
        Log::error("A pool for " + nameOf(pool->templ) + " was already added to the registry");
        return false;
    }
    registry().emplace_back(pool->templ, pool);
    return true;
}

void PoolManager::CreatePool(const Prefab* templ, int preLoad, bool limit, int maxCount) {
    if (find(templ)) {
        Log::error("The registry already contains a pool for " + nameOf(templ));
        return;
    }
    Engine& e = Engine::current();
    SceneObject* holder = e.createObject("Pool " + nameOf(templ));
    Pool* pool = holder->addComponent<Pool>();
    // The component starts without a template, so the fields are filled in before startPool(),
    // which registers under templ and preloads by preLoad.
    pool->templ = templ;
    pool->preLoad = preLoad;
    pool->limit = limit;
    pool->maxCount = maxCount;
    pool->startPool();
}

SceneObject* PoolManager::Spawn(const Prefab* templ, engine::Vec3 position, float rotation) {
    if (!find(templ)) {
        Log::info("No pool for " + nameOf(templ) + ": a new pool has been created");
        CreatePool(templ, 0, false, 0);
    }
    Pool* pool = find(templ);
    // The pool is still missing for a null template, as startPool() registers nothing without one.
    // A limited pool may also return null.
    return pool ? pool->Spawn(position, rotation) : nullptr;
}

void PoolManager::Reserve(const Prefab* templ, int count) {
    if (Pool* pool = find(templ)) pool->Reserve(count);
}

// Only active copies are searched: one already back in its pool, or an object from elsewhere, logs
// an error and gives null.
Pool* PoolManager::GetPool(SceneObject* instance) {
    for (auto& [t, pool] : registry())
        if (std::find(pool->active.begin(), pool->active.end(), instance) != pool->active.end()) return pool;
    Log::error("PoolManager couldn't find Pool for instance: " + (instance ? instance->name() : std::string("null")));
    return nullptr;
}

void PoolManager::Despawn(SceneObject* instance, float time) {
    Pool* pool = GetPool(instance);
    if (!pool) return;
    if (time > 0) pool->Despawn(instance, time);
    else pool->Despawn(instance);
}

void PoolManager::DeactivatePool(const Prefab* templ) {
    Pool* pool = find(templ);
    if (!pool) {
        Log::error("No pool was found to deactivate for " + nameOf(templ));
        return;
    }
    // Backwards, because Despawn erases the entry from active: an erase at i shifts only entries
    // already handled.
    for (size_t i = pool->active.size(); i-- > 0;) pool->Despawn(pool->active[i]);
}

void PoolManager::DestroyAllInactive(bool limitToPreLoad) {
    for (auto& [t, pool] : registry()) pool->DestroyUnused(limitToPreLoad);
}

void PoolManager::DestroyPool(const Prefab* templ) {
    Pool* pool = find(templ);
    if (!pool) {
        Log::error("No pool was found to destroy for " + nameOf(templ));
        return;
    }
    forget(pool);
    Engine::current().destroy(&pool->object());
}

void PoolManager::DestroyAllPools() {
    // Moved to a local list first, since Pool::onDestroy calls forget(), which would otherwise
    // erase from the list being walked.
    auto pools = std::move(registry());
    registry().clear();
    for (auto& [t, pool] : pools) Engine::current().destroy(&pool->object());
}

}  // namespace volley
