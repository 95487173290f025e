/*
 * Hands out and takes back copies of one template by moving their pointers between two lists,
 * active and inactive. A copy belongs to one of them at a time, and their summed size drives
 * numbering and preloading. Timed despawns queue in timed_ and go through the plain Despawn from
 * update(). startPool() reads templ and preLoad, so both must be set before it runs.
 */
#include "pool/Pool.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "pool/PoolManager.h"

namespace volley {

using engine::Engine;
using engine::Log;
using engine::SceneObject;

std::string poolCopyName(const std::string& name, int number) {
    char digits[16];
    // The width is a minimum: "Ball" with 7 gives "Ball007", with 1234 "Ball1234".
    std::snprintf(digits, sizeof digits, "%03d", number);
    return name + digits;
}

void Pool::awake() {
    // Room for a busy play scene, so that spawning does not grow the lists.
    active.reserve(64);
    inactive.reserve(64);
    timed_.reserve(64);
    startPool();
}

void Pool::startPool() {
    if (!templ) return;
    PoolManager::Add(this);
    PreLoad();
}

SceneObject* Pool::makeCopy(engine::Vec3 position, float rotation) {
    Engine& e = object().engine();
    SceneObject* copy = e.instantiate(*templ, position, rotation);
    // The new copy is in neither list yet, hence the + 1: an empty pool's first copy ends in 001.
    copy->setName(poolCopyName(copy->name(), totalCount() + 1));
    // Every copy may come home at once: despawning then never grows the child list.
    object().reserveChildren(object().childCount() + static_cast<size_t>(totalCount()) + 1);
    return copy;
}

void Pool::PreLoad() {
    if (!templ) {
        Log::warning("Pool " + object().name() + ": the template is empty, nothing is preloaded");
        return;
    }
    // Active copies count too: with preLoad 10 and 4 copies in existence it adds 6, and a second
    // call adds none.
    for (int n = totalCount(); n < preLoad; ++n) addWaiting();
}

// `count` means waiting copies only: with 3 active and 2 waiting, Reserve(5) makes 3 more and
// gives each list room for all 8. The limit is not consulted.
void Pool::Reserve(int count) {
    if (!templ) return;
    while (static_cast<int>(inactive.size()) < count) addWaiting();
    // The lists never grow on a spawn or a despawn either, timed ones included.
    const auto total = static_cast<size_t>(totalCount());
    active.reserve(total);
    inactive.reserve(total);
    timed_.reserve(total);
}

void Pool::addWaiting() {
    SceneObject* copy = makeCopy({}, 0);
    copy->setParent(&object(), true);
    copy->setActive(false);
    inactive.push_back(copy);
}

SceneObject* Pool::Spawn(engine::Vec3 position, float rotation) {
    SceneObject* copy = nullptr;
    if (!inactive.empty()) {
        copy = inactive.front();
        inactive.erase(inactive.begin());
    } else if (limit && static_cast<int>(active.size()) >= maxCount) {
        // Reached only when no copy waits: with maxCount 1 and that one active, the caller gets
        // null and must cope.
        return nullptr;
    } else {
        copy = makeCopy(position, rotation);
    }
    copy->transform().setPosition(position);
    copy->transform().setRotation(rotation);
    if (copy->parent() != &object()) copy->setParent(&object(), true);
    // Listed before activation and OnSpawn, so code run by either can already find the pool
    // through GetPool.
    active.push_back(copy);
    copy->setActive(true);
    copy->sendMessage("OnSpawn");
    return copy;
}

void Pool::Despawn(SceneObject* instance) {
    auto it = std::find(active.begin(), active.end(), instance);
    if (it == active.end()) {
        Log::warning("Can't despawn - Instance not found: " + (instance ? instance->name() : std::string("null")) +
                     " in Pool " + object().name());
        return;
    }
    if (instance->parent() != &object()) instance->setParent(&object(), true);
    // The lists change before OnDespawn goes out, so a handler that despawns the same copy again
    // ends at the warning above and cannot queue it twice.
    active.erase(it);
    inactive.push_back(instance);
    instance->sendMessage("OnDespawn");
    instance->setActive(false);
}

void Pool::Despawn(SceneObject* instance, float time) {
    timed_.push_back({instance, object().engine().timeState().time + time});
}

void Pool::update() {
    // Timed despawns wait on game time, so a pause holds them. An instance that was
    // taken back meanwhile ends its wait quietly.
    const double now = object().engine().timeState().time;
    for (size_t i = 0; i < timed_.size();) {
        TimedDespawn t = timed_[i];
        bool live = std::find(active.begin(), active.end(), t.instance) != active.end() &&
                    t.instance->activeInHierarchy();
        if (live && now < t.due) {
            ++i;
            continue;
        }
        // The index stays put, because the erase shifts the next entry into slot i. `t` is a copy,
        // so it outlives the entry.
        timed_.erase(timed_.begin() + static_cast<long>(i));
        if (live) Despawn(t.instance);
    }
}

void Pool::DestroyUnused(bool limitToPreLoad) {
    Engine& e = object().engine();
    if (limitToPreLoad) {
        // With 7 waiting and preLoad 5 this destroys indexes 6 and 5; the five that waited longest
        // stay.
        for (int i = static_cast<int>(inactive.size()) - 1; i >= preLoad; --i) e.destroy(inactive[static_cast<size_t>(i)]);
        if (static_cast<int>(inactive.size()) > preLoad) inactive.resize(static_cast<size_t>(std::max(preLoad, 0)));
        return;
    }
    for (SceneObject* o : inactive) e.destroy(o);
    inactive.clear();
}

void Pool::DestroyCount(int count) {
    int waiting = static_cast<int>(inactive.size());
    if (count > waiting) {
        Log::warning("Destroy Count value: " + std::to_string(count) + " is greater than inactive Count: " +
                     std::to_string(waiting) + ". Destroying all available inactive objects of type: " +
                     (templ ? templ->name : std::string()) + ". Use DestroyUnused(false) instead to achieve the same.");
        DestroyUnused(false);
        return;
    }
    Engine& e = object().engine();
    for (int i = 0; i < count; ++i) {
        // Taken from the back, so the copies next in line for Spawn stay.
        e.destroy(inactive.back());
        inactive.pop_back();
    }
}

void Pool::onDestroy() {
    active.clear();
    inactive.clear();
    timed_.clear();
    PoolManager::forget(this);
}

}  // namespace volley
