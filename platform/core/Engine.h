#pragma once
// The running engine: owns the scenes, the clocks, the coroutine runner, the tweens,
// the resources and the subsystems (physics, rendering, input, audio) that plug into
// the frame. One engine exists at a time; static facades (Time, Screen, Random...)
// read Engine::current().
//
// Frame order: input -> fixed steps (fixedUpdate, then each subsystem's step and its
// hooks) -> start/update -> coroutines -> tweens -> late subsystems -> deferred
// destruction -> scene activation -> render.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Co.h"
#include "platform/base/FrameDemand.h"
#include "platform/core/FrameStats.h"
#include "platform/core/Pointer.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace engine {

class TweenManager;
class KeyValueStore;

namespace detail {
// Each type that asks gets a slot number of its own, the same in every engine.
size_t newSlot();
template <class T> size_t slotOf() {
    static const size_t slot = newSlot();
    return slot;
}
}  // namespace detail

// A facility that takes part in the frame. Hooks default to nothing.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void onInput() {}
    virtual void onFixedStep(float /*dt*/) {}
    virtual void onLateUpdate() {}  // after tweens: layout, particles, audio bookkeeping
    virtual void onRender() {}
};

class Engine {
public:
    explicit Engine(uint64_t seed = 1);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    static Engine& current();
    static bool exists();

    TimeState& timeState() { return time_; }
    AppState& app() { return app_; }
    Random& random() { return random_; }
    // For what only shows or sounds (a sound's variant, a flash's interval, a coin's
    // flight): drawn at frame times, it would move the game's own draws with the pacing.
    Random& effectsRandom() { return effectsRandom_; }
    // Game time run past the last fixed step: which frames run the steps that follow.
    double fixedAccumulator() const { return fixedAccumulator_; }
    void setFixedAccumulator(double seconds) { fixedAccumulator_ = seconds; }
    Resources& resources() { return resources_; }
    SceneManager& scenes() { return scenes_; }
    TweenManager& tweens() { return *tweens_; }
    FrameStats& stats() { return stats_; }
    // When the next frame is needed (platform/base/FrameDemand.h).
    // The engine's own clocks (tweens, sequences, delayed destruction, a scene loading)
    // join it once the frame is over, and only when someone asks: headless play never does.
    FrameDemand& demand() {
        if (clocksPending_) {
            clocksPending_ = false;
            demandOwnClocks();
        }
        return demand_;
    }
    PointerQueue& pointer() { return pointer_; }
    TextInputState& textInput() { return textInput_; }
    // The player store; an in-memory one until the app sets its own.
    KeyValueStore& store() { return *store_; }
    void setStore(std::unique_ptr<KeyValueStore> store);
    // Puts `store` in and hands the one it replaces back (for a while on another
    // player's data); null is refused and answered with null.
    std::unique_ptr<KeyValueStore> swapStore(std::unique_ptr<KeyValueStore> store);

    template <class T, class... Args> T& addSubsystem(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        subsystems_.push_back(std::move(owned));
        return ref;
    }
    // Found once, then read from its slot: subsystems live as long as the engine.
    template <class T> T* subsystem() const {
        Slot& s = slotAt(detail::slotOf<T>());
        if (!s.subsystem)
            for (auto& owned : subsystems_)
                if (auto* t = dynamic_cast<T*>(owned.get())) {
                    s.subsystem = t;
                    s.owner = owned.get();
                    break;
                }
        return static_cast<T*>(s.subsystem);
    }

    // --- the one of a kind, and the engine's own registries ---
    // Everything the game reaches without holding it lives here, per engine (a new
    // engine, as each test makes, starts clean), under one rule: "the one T" (a
    // manager, a scene's controller, the focused field) is set by whoever stands as
    // it and forgotten the moment that component is destroyed, so no accessor can
    // answer one that is gone; a registry of many (the canvases, the pools) is state
    // that lives as long as the engine.
    template <class T> T* one() const { return static_cast<T*>(slotAt(detail::slotOf<T>()).one); }
    template <class T> void setOne(T* c) {
        Slot& s = slotAt(detail::slotOf<T>());
        s.one = c;
        if (c) static_cast<Component*>(c)->isOne_ = true;
    }
    // Whether a T stood as the one and has been destroyed since.
    template <class T> bool hadOne() const { return slotAt(detail::slotOf<T>()).gone; }
    template <class S> S& state() {
        Slot& s = slotAt(detail::slotOf<S>());
        if (!s.state) s.state = std::make_shared<S>();
        return *static_cast<S*>(s.state.get());
    }

    // --- objects ---
    // New roots go to the scene being built, else the active scene.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    SceneObject* instantiate(const Prefab& prefab, Vec3 position = {}, float rotation = 0, SceneObject* parent = nullptr);
    // Deferred to the end of the frame (or `delay` seconds of game time later).
    void destroy(SceneObject* object, float delay = 0);
    void destroy(Component* component);
    void dontDestroyOnLoad(SceneObject* object);

    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return persistent_; }

    // First match in scene order: the active scene, then the persistent objects.
    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachRoot([&](SceneObject& root) {
            if (!found) found = root.getComponentInChildren<T>(includeInactive);
            return found == nullptr;
        });
        return found;
    }
    template <class T> void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        forEachRoot([&](SceneObject& root) {
            root.getComponentsInChildren<T>(out, includeInactive);
            return true;
        });
    }
    // First active object with this name anywhere; "row3/Click_List" is a Click_List
    // somewhere under a row3, for the many copies of one template.
    SceneObject* findObject(std::string_view name) const;

    // Delays lifecycle calls (awake, onEnable) until the outermost batch ends, so that
    // a whole tree is built before any of its components look around.
    class Batch {
    public:
        explicit Batch(Engine& e) : e_(e) { ++e_.batchDepth_; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Engine& e_;
    };

    // --- frame ---
    void frame(float realDelta);
    // Application notifications, sent to every component.
    void notifyFocus(bool focused);
    void notifyPause(bool paused);
    void notifyQuit();

    // --- coroutines (used through Component) ---
    CoHandle startCo(Component& owner, Co co);
    void stopCo(CoHandle handle);
    void stopCos(const Component& owner);
    bool coRunning(CoHandle handle) const;
    size_t runningCoCount() const;

    // --- internal, for SceneObject/Component/SceneManager ---
    void refresh(SceneObject& root);
    void markDirty() {
        updateListDirty_ = true;
        startsDue_ = true;
        ++treeVersion_;
    }
    // Changes whenever an object or component is added, moved, switched or destroyed.
    uint64_t treeVersion() const { return treeVersion_; }
    void switchScene(const std::string& name, const SceneManager::Builder& builder);

private:
    struct Slot {
        Component* one = nullptr;
        bool gone = false;
        void* subsystem = nullptr;  // a T*, which may be an interface a subsystem has
        const Subsystem* owner = nullptr;
        std::shared_ptr<void> state;
    };
    Slot& slotAt(size_t i) const {
        if (i >= slots_.size()) slots_.resize(i + 1);
        return slots_[i];
    }
    void forgetOne(Component& c);

    struct CoEntry {
        uint64_t id;
        Component* owner;
        Co::Handle root;
        bool dead;
    };
    struct DelayedDestroy {
        SceneObject* object;
        double due;
    };

    template <class F> void forEachRoot(F&& f) const {
        if (active_)
            for (auto& r : active_->roots_)
                if (!r->destroyed_ && !f(*r)) return;
        for (auto& r : persistent_.roots_)
            if (!r->destroyed_ && !f(*r)) return;
    }
    void rebuildUpdateList();
    void collectComponents(SceneObject& o);
    void runStarts();
    void runUpdates();
    void runFixedUpdates();
    void resumeCoroutines();
    bool coReady(const Co::promise_type& p) const;
    void destroyCoEntry(CoEntry& e);
    void processDelayedDestroys();
    void demandOwnClocks();
    void finalizeDestroys();
    void finalizeObject(SceneObject& o);
    void detach(SceneObject& o);
    void callDestroyHooks(SceneObject& o);
    void markDestroyed(SceneObject& o);
    void broadcast(void (*call)(Component&, bool), bool value);
    void destroyAll();

    friend class SceneObject;

    // First, so that it outlives every object: a component's destructor may still
    // leave a registry.
    mutable std::vector<Slot> slots_;
    TimeState time_;
    AppState app_;
    Random random_;
    Random effectsRandom_;
    Resources resources_;
    FrameStats stats_;
    FrameDemand demand_;
    bool clocksPending_ = false;  // demandOwnClocks() owed to the frame just run
    PointerQueue pointer_;
    TextInputState textInput_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<KeyValueStore> store_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;

    Scene persistent_{"DontDestroyOnLoad"};
    std::unique_ptr<Scene> active_;
    Scene* building_ = nullptr;
    SceneManager scenes_{*this};

    // Every live component in tree order (the start pass), and those of them whose
    // update and fixedUpdate do something.
    std::vector<Component*> updateList_, frameUpdates_, fixedUpdates_;
    bool updateListDirty_ = true;
    // A component can only become due for its start (added, enabled, activated, moved)
    // through a change of the tree; until one, the start pass has nothing to find.
    bool startsDue_ = true;
    uint64_t treeVersion_ = 0;
    int batchDepth_ = 0;
    std::vector<SceneObject*> batchPending_;

    std::vector<CoEntry> cos_;
    uint64_t nextCoId_ = 1;
    uint64_t runningCoId_ = 0;

    std::vector<SceneObject*> destroyQueue_;
    std::vector<SceneObject*> destroyScratch_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Component*> componentQueue_;
    double fixedAccumulator_ = 0;
};

}  // namespace engine
