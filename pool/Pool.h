#pragma once
// Keeps copies of one template: hands out the copy returned longest ago, takes copies
// back deactivated under the pool object, and makes new ones only when none waits.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"

namespace volley {

// One timed despawn: the instance and its delay.
struct PoolTimeObject {
    engine::SceneObject* instance = nullptr;
    float time = 0;
};

class Pool : public engine::Component {
public:
    const engine::Prefab* templ = nullptr;  // the copied template; the pool's registry key
    int preLoad = 0;
    bool limit = false;
    int maxCount = 0;
    std::vector<engine::SceneObject*> active;
    std::vector<engine::SceneObject*> inactive;

    int totalCount() const { return static_cast<int>(active.size() + inactive.size()); }

    void awake() override;
    void update() override;
    void onDestroy() override;

    // Registers with the registry and preloads; the engine's own start-up runs it
    // with no template, which does nothing.
    void startPool();
    engine::SceneObject* Spawn(engine::Vec3 position, float rotation);
    void Despawn(engine::SceneObject* instance);
    void Despawn(engine::SceneObject* instance, float time);
    void PreLoad();
    // Makes copies until `count` wait, so that many spawns in a row make none.
    void Reserve(int count);
    void DestroyUnused(bool limitToPreLoad);
    void DestroyCount(int count);

private:
    struct TimedDespawn {
        engine::SceneObject* instance;
        double due;
    };
    engine::SceneObject* makeCopy(engine::Vec3 position, float rotation);
    void addWaiting();
    std::vector<TimedDespawn> timed_;
};

// "#000": at least three digits, zero-padded.
std::string poolCopyName(const std::string& name, int number);

}  // namespace volley
