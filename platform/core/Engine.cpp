/*
 * Drives the scene objects through a fixed order each frame: input, fixed steps, starts, updates,
 * sequences, tweens, late updates, destruction, scene loading and rendering. Changes to the tree
 * pass through refresh, which calls awake and the enable and disable hooks, and the update lists
 * are rebuilt before a later walk. Destroying marks and queues first; the memory goes in
 * finalizeDestroys, after the walks that may still hold the pointers. Sequences sit in one list,
 * run to their first wait when started and are looked at again once a frame. Code without a
 * reference, such as the awaiters, reaches the engine through current().
 */
#include "platform/core/Engine.h"

#include <atomic>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/core/AllocCounter.h"
#include "platform/base/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/tween/Tween.h"

namespace engine {
namespace {
// The newest engine takes this over. A destructor clears it only while it still points at that
// same engine, so the end of an older one leaves the newer one current.
Engine* g_current = nullptr;

using Clock = std::chrono::steady_clock;
float microsSince(Clock::time_point t0) {
    return std::chrono::duration<float, std::micro>(Clock::now() - t0).count();
}
}  // namespace

// Slot numbers are shared by all engines of the process and count up from 0. The counter is
// atomic, so two threads asking at once get different numbers.
size_t detail::newSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

// Called before the component's onDisable and onDestroy, so those hooks already find the slot
// empty instead of holding a component on its way out.
void Engine::forgetOne(Component& c) {
    c.isOne_ = false;
    for (Slot& s : slots_)
        if (s.one == &c) {
            s.one = nullptr;
            s.gone = true;
        }
}

// Both generators are seeded from the one argument; inverting its bits gives the second a
// different seed whatever the value.
Engine::Engine(uint64_t seed)
    : random_(seed),
      effectsRandom_(~seed),
      tweens_(std::make_unique<TweenManager>()),
      store_(std::make_unique<MemoryStore>()) {
    if (g_current) Log::error("A second engine was created; the first one is no longer current");
    g_current = this;
    if (const char* lang = std::getenv("LANG")) app_.systemLanguage = Application::languageFromLocale(lang);
    slots_.reserve(64);  // more kinds than the game has: asking for a new one in a frame allocates nothing
    updateList_.reserve(1024);
    frameUpdates_.reserve(1024);
    fixedUpdates_.reserve(1024);
    cos_.reserve(256);
    destroyQueue_.reserve(256);
    destroyScratch_.reserve(256);
    // An unnamed empty scene stands in until the first switchScene, so createObject has a place
    // for roots from the start.
    active_ = std::make_unique<Scene>("");
}

Engine::~Engine() {
    // Objects go first, while the tweens, the subsystems and the current engine are still there
    // for their destroy hooks to use.
    destroyAll();
    tweens_->killAll(false);
    // Newest first: a subsystem may lean on the ones added before it, and each one
    // leaves the list before it goes, so lookups from its destructor stay safe.
    while (!subsystems_.empty()) {
        std::unique_ptr<Subsystem> last = std::move(subsystems_.back());
        subsystems_.pop_back();
        for (Slot& slot : slots_)
            if (slot.owner == last.get()) {
                slot.subsystem = nullptr;
                slot.owner = nullptr;
            }
        last.reset();
    }
    if (g_current == this) g_current = nullptr;
}

void Engine::setStore(std::unique_ptr<KeyValueStore> store) {
    if (store) store_ = std::move(store);
}

// The former store comes back and belongs to the caller. A null argument changes nothing and is
// returned as null.
std::unique_ptr<KeyValueStore> Engine::swapStore(std::unique_ptr<KeyValueStore> store) {
    if (store) std::swap(store, store_);
    return store;
}

// Aborts when there is no engine, as a reference cannot be null. Code that may run without one
// asks exists() first, as CoHandle::running does.
Engine& Engine::current() {
    if (!g_current) {
        Log::error("No engine is running");
        std::abort();
    }
    return *g_current;
}

bool Engine::exists() { return g_current != nullptr; }

// ---------------------------------------------------------------- objects

SceneObject* Engine::createObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = owned.get();
    if (parent) {
        // A child takes its scene and active state from the parent: one made under a persistent
        // object is persistent too, and one made under an inactive parent starts inactive.
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        SceneObject::adopt(parent->children_, std::move(owned));
    } else {
        Scene* scene = building_ ? building_ : active_.get();
        raw->scene_ = scene;
        SceneObject::adopt(scene->roots_, std::move(owned));
    }
    refresh(*raw);
    return raw;
}

SceneObject* Engine::instantiate(const Prefab& prefab, Vec3 position, float rotation, SceneObject* parent) {
    // While the batch is open, refresh only queues. The prefab is therefore built and placed
    // before any awake or onEnable runs, and those hooks can read the final position. They run as
    // the batch closes on return, or later if an outer batch is open.
    Batch batch(*this);
    SceneObject* root = createObject(prefab.name, parent);
    if (prefab.build) prefab.build(*root);
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    return root;
}

// Flags the whole subtree without calling a hook, so walks pass over it at once although it is
// freed later. A further destroy() on any object in it returns immediately.
void Engine::markDestroyed(SceneObject& o) {
    o.destroyed_ = true;
    for (auto& c : o.components_) c->destroyed_ = true;
    for (auto& ch : o.children_) markDestroyed(*ch);
}

void Engine::destroy(SceneObject* object, float delay) {
    if (!object || object->destroyed_) return;
    if (delay > 0) {
        // A delayed object is not marked and lives on as usual. With game time at 10 and a delay
        // of 0.5 it is due at 10.5; a time scale of 0 holds that moment off.
        delayedDestroys_.push_back({object, time_.time + delay});
        return;
    }
    markDestroyed(*object);
    destroyQueue_.push_back(object);
}

void Engine::destroy(Component* component) {
    if (!component || component->destroyed_) return;
    Component& c = *component;
    // Set before the hooks, so one that destroys this component again is turned away by the check
    // above. Unlike an object's, a lone component's hooks run right here and only its memory
    // waits.
    c.destroyed_ = true;
    if (c.isOne_) forgetOne(c);
    if (c.enableCalled_) {
        // Cleared before the call: if the hook changes the tree, refresh would otherwise find the
        // flag still set and call onDisable a second time.
        c.enableCalled_ = false;
        c.onDisable();
    }
    stopCos(c);
    if (c.awoken_) {
        c.awoken_ = false;
        c.onDestroy();
    }
    // Freed at the end of the frame: this frame's update list may still hold it.
    componentQueue_.push_back(component);
    markDirty();
}

void Engine::dontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    while (object->parent_) object = object->parent_;  // only roots can persist
    if (object->scene_ == &persistent_) return;
    auto& from = object->scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [object](auto& r) { return r.get() == object; });
    if (it == from.end()) return;
    // Only the owning pointer moves, so the object keeps its address and pointers to it stay good.
    // The emptied entry is then erased from the old list.
    persistent_.roots_.push_back(std::move(*it));
    from.erase(it);
    object->setSceneRecursive(&persistent_);
    markDirty();
}

namespace {
// The first active object named by the path's first part whose descendants hold the
// rest of the path, depth first.
SceneObject* findPath(SceneObject& o, std::string_view path) {
    if (o.isDestroyed() || !o.activeSelf()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    if (o.name() == head) {
        if (slash == std::string_view::npos) return &o;
        for (size_t i = 0; i < o.childCount(); ++i)
            if (SceneObject* f = findPath(*o.child(i), path.substr(slash + 1))) return f;
    }
    // Parts may skip levels. For "Ui/Ok" with Ok inside Panel inside Ui, Ui matches the head, "Ok"
    // is looked for from Panel, and this loop carries it down to Ok. It also gives deeper objects
    // a turn when the head matched but the rest did not.
    for (size_t i = 0; i < o.childCount(); ++i)
        if (SceneObject* f = findPath(*o.child(i), path)) return f;
    return nullptr;
}
}  // namespace

SceneObject* Engine::findObject(std::string_view name) const {
    SceneObject* found = nullptr;
    const bool path = name.find('/') != std::string_view::npos;
    forEachRoot([&](SceneObject& root) {
        found = path ? findPath(root, name) : root.findInDescendants(name, false);
        return found == nullptr;
    });
    return found;
}

// ---------------------------------------------------------------- lifecycle

Engine::Batch::~Batch() {
    // Inner batches only count down; the outermost does the work. The list is swapped out first
    // because the hooks called by refresh may create objects or open batches that fill
    // batchPending_ again. Null entries are objects freed while they waited.
    if (--e_.batchDepth_ > 0) return;
    std::vector<SceneObject*> pending;
    pending.swap(e_.batchPending_);
    for (SceneObject* o : pending)
        if (o && !o->destroyed_) e_.refresh(*o);
}

namespace {
// Visits a parent before its children. Indexes and a count read afresh at each step, rather than
// iterators, let f add children on the way.
template <class F> void walk(SceneObject& o, F&& f) {
    f(o);
    for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), f);
}
}  // namespace

void Engine::refresh(SceneObject& root) {
    markDirty();
    if (batchDepth_ > 0) {
        // Only the outermost pending root matters; descendants are covered by it.
        if (std::find(batchPending_.begin(), batchPending_.end(), &root) == batchPending_.end())
            batchPending_.push_back(&root);
        return;
    }
    // Awake everything that became active first, then enable, so that awake may look
    // at any object of the tree.
    walk(root, [](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.awoken_ || c.destroyed_) continue;
            // Set before the call, since an awake that changes the tree comes back into refresh
            // and must not be run twice. The flag also decides later whether onDestroy is due: a
            // component that never awoke does not get it.
            c.awoken_ = true;
            c.awake();
        }
    });
    walk(root, [this](SceneObject& o) {
        bool active = o.activeInHierarchy() && !o.destroyed_;
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            // enableCalled_ holds what the component was last told and want what should be true
            // now; a hook runs only when they differ. Disabling a component gives one onDisable,
            // and a second refresh does nothing. Asking for awoken_ keeps onEnable behind awake.
            bool want = active && c.enabled_ && !c.destroyed_ && c.awoken_;
            if (want && !c.enableCalled_) {
                c.enableCalled_ = true;
                c.onEnable();
            } else if (!want && c.enableCalled_) {
                c.enableCalled_ = false;
                c.onDisable();
            }
            // Sequences end with the object's activity, not the component's: one that is merely
            // disabled keeps its sequences running.
            if (!active) stopCos(c);
        }
    });
}

void Engine::collectComponents(SceneObject& o) {
    // An inactive object cuts off its whole subtree, as nothing below it can be active in the
    // hierarchy.
    if (!o.activeSelf_ || o.destroyed_) return;
    for (auto& c : o.components_)
        if (c->enabled_ && !c->destroyed_) updateList_.push_back(c.get());
    for (auto& ch : o.children_) collectComponents(*ch);
}

void Engine::rebuildUpdateList() {
    if (!updateListDirty_) return;
    updateListDirty_ = false;
    updateList_.clear();
    if (active_)
        for (auto& r : active_->roots_) collectComponents(*r);
    for (auto& r : persistent_.roots_) collectComponents(*r);
    // Components with empty update hooks are left out of these two lists but stay in updateList_,
    // because runStarts still has to find them there.
    frameUpdates_.clear();
    fixedUpdates_.clear();
    for (Component* c : updateList_) {
        if (!c->noUpdate_) frameUpdates_.push_back(c);
        if (!c->noFixedUpdate_) fixedUpdates_.push_back(c);
    }
}

namespace {
// Component::isActiveAndEnabled, read in place for the walks over every component.
bool live(const Component& c, const SceneObject& o) { return c.enabled() && !c.isDestroyed() && o.activeInHierarchy(); }
}  // namespace

void Engine::runStarts() {
    if (!startsDue_) return;
    // A start may create components; they start on their first frame too.
    for (int pass = 0; pass < 8; ++pass) {
        startsDue_ = false;
        rebuildUpdateList();
        bool any = false;
        for (size_t i = 0; i < updateList_.size(); ++i) {
            Component* c = updateList_[i];
            // Asked here as well as in collectComponents, because an earlier start in this pass
            // may have disabled or destroyed this component.
            if (c->started_ || !live(*c, *c->object_)) continue;
            c->started_ = true;
            any = true;
            c->start();
        }
        if (!any || !updateListDirty_) break;
    }
}

// The list is not rebuilt here, so a component made by an update waits for a later frame. One
// destroyed by an update is still in memory and is skipped by live().
void Engine::runUpdates() {
    for (size_t i = 0; i < frameUpdates_.size(); ++i) {
        Component* c = frameUpdates_[i];
        if (c->started_ && live(*c, *c->object_)) c->update();
    }
}

// Within a frame the fixed steps come before runStarts, so the first fixedUpdate of a component
// falls in a frame after the one that started it.
void Engine::runFixedUpdates() {
    rebuildUpdateList();
    for (size_t i = 0; i < fixedUpdates_.size(); ++i) {
        Component* c = fixedUpdates_[i];
        if (c->started_ && live(*c, *c->object_)) c->fixedUpdate();
    }
}

// ---------------------------------------------------------------- coroutines

CoHandle Engine::startCo(Component& owner, Co co) {
    // From here the engine owns the coroutine frame; the emptied Co no longer destroys it.
    Co::Handle h = co.release();
    if (!h) return {};
    uint64_t id = nextCoId_++;
    cos_.push_back({id, &owner, h, false});
    // Run up to the first wait right away, as a caller expects.
    uint64_t outer = runningCoId_;
    // Names the sequence being resumed, so destroyCoEntry leaves its frame alone while it
    // executes. The earlier value is put back because a sequence may start another: when 5 starts
    // 6, the id goes 5, 6, 5.
    runningCoId_ = id;
    h.resume();
    runningCoId_ = outer;
    // Looked up again by id, as the resumed sequence may have started others and made cos_
    // reallocate.
    auto it = std::find_if(cos_.begin(), cos_.end(), [id](const CoEntry& e) { return e.id == id; });
    if (it != cos_.end() && (it->dead || h.done())) {
        destroyCoEntry(*it);
        return CoHandle(id);  // finished or stopped already: running() says false
    }
    return CoHandle(id);
}

void Engine::destroyCoEntry(CoEntry& e) {
    e.dead = true;
    e.owner = nullptr;
    // A coroutine may be destroyed only while suspended. One that stops itself is just marked dead
    // here, and startCo or resumeCoroutines frees its frame once control is back. The entry itself
    // stays in the list until the end of resumeCoroutines.
    if (e.root && e.id != runningCoId_) {
        e.root.destroy();
        e.root = {};
    }
}

void Engine::stopCo(CoHandle handle) {
    for (auto& e : cos_)
        if (e.id == handle.id() && !e.dead) destroyCoEntry(e);
}

void Engine::stopCos(const Component& owner) {
    for (auto& e : cos_)
        if (e.owner == &owner && !e.dead) destroyCoEntry(e);
}

bool Engine::coRunning(CoHandle handle) const {
    // Ids count up and are not given out again, so the handle of a finished sequence cannot match
    // a newer one; once its entry is erased the answer is false.
    for (auto& e : cos_)
        if (e.id == handle.id()) return !e.dead && e.root && !e.root.done();
    return false;
}

size_t Engine::runningCoCount() const {
    return static_cast<size_t>(std::count_if(cos_.begin(), cos_.end(), [](const CoEntry& e) { return !e.dead; }));
}

bool Engine::coReady(const Co::promise_type& p) const {
    // Timed and polled waits need a frame later than the one they began in, so a wait of 0 still
    // lasts a frame and a predicate is not asked before then. A wait of 0.5 begun at time 2.0 is
    // due at 2.5: a frame at 2.4 leaves it waiting, one at 2.52 resumes it.
    switch (p.wait) {
        case CoWait::None: return true;
        case CoWait::NextFrame: return time_.frameCount > p.suspendedFrame;
        case CoWait::GameTime: return time_.frameCount > p.suspendedFrame && time_.time >= p.due;
        case CoWait::RealTime: return time_.frameCount > p.suspendedFrame && time_.unscaledTime >= p.due;
        case CoWait::Until: return time_.frameCount > p.suspendedFrame && (!p.until || p.until());
        case CoWait::Child: return false;
    }
    return true;
}

void Engine::resumeCoroutines() {
    // Sequences started during this pass already ran to their first wait.
    size_t count = cos_.size();
    for (size_t i = 0; i < count; ++i) {
        if (cos_[i].dead) continue;
        // Only the innermost awaited sequence is resumed. When it finishes, its final awaiter
        // hands control to the parent within the same resume, so the outer one goes on in this
        // frame.
        Co::Handle leaf = cos_[i].root;
        while (leaf.promise().child) leaf = leaf.promise().child;
        if (!coReady(leaf.promise())) continue;
        uint64_t id = cos_[i].id;
        runningCoId_ = id;
        leaf.resume();
        runningCoId_ = 0;
        // cos_ may have grown (and moved) during the resume.
        CoEntry& e = cos_[i];
        // Asks the root, since leaf may be gone: a parent that went on has destroyed its finished
        // child. A sequence that stopped itself is dead but still has its frame, which can go now
        // that runningCoId_ is 0.
        if (e.dead || e.root.done()) destroyCoEntry(e);
    }
    // Entries are removed only after the loop, so the indexes above keep their meaning.
    std::erase_if(cos_, [](const CoEntry& e) { return e.dead && !e.root; });
}

// ---------------------------------------------------------------- destruction

void Engine::callDestroyHooks(SceneObject& o) {
    // Every component of the object is disabled before the first onDestroy, and children follow
    // their parent. Setting destroyed_ again covers components added after the object was marked.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        c.destroyed_ = true;
        if (c.isOne_) forgetOne(c);
        if (c.enableCalled_) {
            c.enableCalled_ = false;
            c.onDisable();
        }
        stopCos(c);
    }
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.awoken_) {
            c.awoken_ = false;  // onDestroy exactly once
            c.onDestroy();
        }
    }
    for (size_t i = 0; i < o.children_.size(); ++i) callDestroyHooks(*o.children_[i]);
    // Comes after the hooks, so it also reaches tweens they started for this object.
    tweens_->killOwner(&o);
}

void Engine::detach(SceneObject& o) {
    auto& list = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&o](auto& c) { return c.get() == &o; });
    if (it != list.end()) list.erase(it);  // frees the subtree
}

void Engine::finalizeObject(SceneObject& o) {
    // Hooks come before the sweep because they may queue more of this subtree; the sweep then
    // finds those entries too. Nulled entries are skipped by finalizeDestroys and by the closing
    // batch.
    callDestroyHooks(o);
    // Queued descendants go with this object; forget them so they are not freed twice.
    walk(o, [this](SceneObject& d) {
        std::replace(destroyQueue_.begin(), destroyQueue_.end(), &d, static_cast<SceneObject*>(nullptr));
        std::replace(batchPending_.begin(), batchPending_.end(), &d, static_cast<SceneObject*>(nullptr));
        std::erase_if(delayedDestroys_, [&d](const DelayedDestroy& dd) { return dd.object == &d; });
        std::erase_if(componentQueue_, [&d](Component* c) { return &c->object() == &d; });
    });
    detach(o);
}

void Engine::processDelayedDestroys() {
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (delayedDestroys_[i].due <= time_.time) {
            SceneObject* o = delayedDestroys_[i].object;
            // Removed before the call, and i stays where it is because the next entry has moved
            // into this place. Objects freed earlier have no entry left, as finalizeObject erased
            // it.
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
            destroy(o);
        } else {
            ++i;
        }
    }
}

// What the engine's own clocks need next: a sequence that polls every frame, the
// soonest timed wait, a delayed destruction, a tween, a scene still loading.
void Engine::demandOwnClocks() {
    if (scenes_.isLoading()) demand_.nextFrame();
    for (const CoEntry& e : cos_) {
        if (e.dead || !e.root) continue;
        Co::Handle leaf = e.root;
        while (leaf.promise().child) leaf = leaf.promise().child;
        const Co::promise_type& p = leaf.promise();
        // What is left is counted in game seconds, so the time scale goes with it: 2 left at a
        // scale of 2 pass in 1 real second. Any wait without a due time has to be looked at every
        // frame.
        if (p.wait == CoWait::GameTime)
            demand_.withinGameTime(p.due - time_.time, time_.timeScale);
        else if (p.wait == CoWait::RealTime)
            demand_.within(p.due - time_.unscaledTime);
        else
            demand_.nextFrame();
    }
    for (const DelayedDestroy& d : delayedDestroys_) demand_.withinGameTime(d.due - time_.time, time_.timeScale);
    tweens_->demandNext(demand_, time_.timeScale);
}

void Engine::finalizeDestroys() {
    // Components destroyed alone leave their objects first, while those still exist.
    for (Component* c : componentQueue_) {
        auto& list = c->object_->components_;
        std::erase_if(list, [c](auto& owned) { return owned.get() == c; });
    }
    componentQueue_.clear();
    // Destroy hooks may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        destroyScratch_.clear();
        // Hooks run below may destroy more objects; those gather in destroyQueue_ for the next
        // round and leave this batch untouched. Swapping also lets both vectors keep their
        // reserved room.
        destroyScratch_.swap(destroyQueue_);
        for (size_t i = 0; i < destroyScratch_.size(); ++i) {
            SceneObject* o = destroyScratch_[i];
            if (!o) continue;
            // Descendants queued in this same batch are freed with their ancestor.
            for (size_t j = i + 1; j < destroyScratch_.size(); ++j) {
                SceneObject* d = destroyScratch_[j];
                for (SceneObject* p = d ? d->parent_ : nullptr; p; p = p->parent_)
                    if (p == o) {
                        // Has to happen before o is freed, as reading d->parent_ afterwards would
                        // touch freed memory.
                        destroyScratch_[j] = nullptr;
                        break;
                    }
            }
            // Covers a descendant queued ahead of its ancestor. For a hand queued before its body,
            // the hand is passed over here and the body's turn frees both, with the hooks running
            // parent first.
            bool ancestorQueuedLater = false;
            for (size_t j = i + 1; j < destroyScratch_.size() && !ancestorQueuedLater; ++j)
                for (SceneObject* p = o->parent_; p; p = p->parent_)
                    if (p == destroyScratch_[j]) {
                        ancestorQueuedLater = true;
                        break;
                    }
            if (ancestorQueuedLater) continue;
            finalizeObject(*o);
        }
        markDirty();
    }
}

void Engine::destroyAll() {
    auto drop = [this](Scene& s) {
        while (!s.roots_.empty()) {
            // Takes the last root afresh each time, since a destroy hook may add roots to the list
            // while it is being emptied.
            SceneObject& r = *s.roots_.back();
            markDestroyed(r);
            finalizeObject(r);
        }
    };
    if (active_) drop(*active_);
    drop(persistent_);
    destroyQueue_.clear();
    delayedDestroys_.clear();
    componentQueue_.clear();
    for (auto& e : cos_)
        if (!e.dead) destroyCoEntry(e);
    cos_.clear();
    markDirty();
}

void Engine::switchScene(const std::string& name, const SceneManager::Builder& builder) {
    if (active_) {
        // Frees the old objects on the spot instead of queueing them, so this must not run inside
        // a walk over components. Persistent roots are not touched.
        while (!active_->roots_.empty()) {
            SceneObject& r = *active_->roots_.back();
            markDestroyed(r);
            finalizeObject(r);
        }
    }
    auto scene = std::make_unique<Scene>(name);
    Scene* raw = scene.get();
    active_ = std::move(scene);
    {
        Batch batch(*this);
        building_ = raw;
        if (builder) builder(*raw);
        building_ = nullptr;
        // createObject may have queued these roots already. A second refresh is harmless, as
        // awoken_ and enableCalled_ show that the hooks have run.
        for (auto& r : raw->roots_) batchPending_.push_back(r.get());
    }
    markDirty();
}

// ---------------------------------------------------------------- frame

void Engine::broadcast(void (*call)(Component&, bool), bool value) {
    rebuildUpdateList();
    std::vector<Component*> all;
    // Collects first and calls afterwards, because a hook may change the tree being walked.
    // Disabled and inactive components are included if they have awoken; those destroyed by an
    // earlier call are skipped below.
    forEachRoot([&](SceneObject& root) {
        walk(root, [&](SceneObject& o) {
            for (auto& c : o.components_)
                if (!c->destroyed_ && c->awoken_) all.push_back(c.get());
        });
        return true;
    });
    for (Component* c : all)
        if (!c->destroyed_) call(*c, value);
}

void Engine::notifyFocus(bool focused) {
    // Set before the broadcast, so the hooks already read the new state.
    app_.focused = focused;
    broadcast([](Component& c, bool v) { c.onApplicationFocus(v); }, focused);
}
void Engine::notifyPause(bool paused) {
    broadcast([](Component& c, bool v) { c.onApplicationPause(v); }, paused);
}
void Engine::notifyQuit() {
    broadcast([](Component& c, bool) { c.onApplicationQuit(); }, false);
}

void Engine::frame(float realDelta) {
    // Four clock reads a frame are a per cent of headless play: only for --stats.
    const bool timed = stats_.enabled();
    const auto t0 = timed ? Clock::now() : Clock::time_point{};
    uint64_t allocs0 = allocationCount();

    realDelta = std::clamp(realDelta, 0.0f, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = realDelta;
    // Game time is held to the same bound: a long frame at a raised time scale runs
    // no more steps than at 1, and game time never runs ahead of the physics.
    time_.deltaTime = std::min(realDelta * time_.timeScale, time_.maximumDeltaTime);
    time_.unscaledTime += realDelta;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    demand_.clear();
    clocksPending_ = false;

    takeBackKey(app_);
    for (auto& s : subsystems_) s->onInput();

    // Fixed steps from an accumulator of game time.
    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    // Time short of a whole step is carried over: with a step of 0.02, an accumulated 0.05 gives
    // two steps, leaves 0.01 and makes the fraction 0.5.
    while (fixedAccumulator_ >= time_.fixedDeltaTime && steps < 16) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        ++steps;
        time_.inFixedStep = true;
        runFixedUpdates();
        for (auto& s : subsystems_) s->onFixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
    }
    // At the limit the backlog is dropped, so slow frames cannot pile up more and more steps. The
    // limit also ends the loop for a step length of 0, where nothing is ever subtracted.
    if (steps == 16) fixedAccumulator_ = 0;
    time_.fixedStepFraction =
        time_.fixedDeltaTime > 0 ? static_cast<float>(std::min(fixedAccumulator_ / time_.fixedDeltaTime, 1.0)) : 0;

    // Starts precede updates because runUpdates skips components that have not started. Sequences
    // follow, so they see the results of this frame's updates.
    runStarts();
    runUpdates();
    resumeCoroutines();
    tweens_->update(time_.deltaTime, time_.unscaledDeltaTime);
    for (auto& s : subsystems_) s->onLateUpdate();

    // Runs ahead of finalizeDestroys, so objects falling due now are freed in this same frame.
    processDelayedDestroys();
    finalizeDestroys();
    scenes_.advance();
    clocksPending_ = true;
    // Cleared after the simulation part, so the press is seen in one frame only and onRender no
    // longer finds it.
    app_.backKeyDownThisFrame = false;
    textInput_.clearFrame();

    const float simUs = timed ? microsSince(t0) : 0;
    const auto r0 = timed ? Clock::now() : Clock::time_point{};
    for (auto& s : subsystems_) s->onRender();
    const float renderUs = timed ? microsSince(r0) : 0;
    stats_.record(simUs, renderUs, allocationCount() - allocs0);
}

}  // namespace engine
