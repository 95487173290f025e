/*
 * Keeps a builder per scene name and makes scenes active, either at once or through a queue that
 * advance() moves one step per call. Both ways check the name up front and end in activate(),
 * which switches the engine's scene before telling the listeners.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/base/Log.h"

namespace engine {
namespace {
// Loading takes a few frames, as on a phone, so that progress can be watched.
constexpr float kProgressPerFrame = 0.3f;
constexpr float kHeldProgress = 0.9f;
}  // namespace

void SceneManager::registerScene(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

bool SceneManager::hasScene(std::string_view name) const { return builders_.count(std::string(name)) > 0; }

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name) {
    if (!hasScene(name)) {
        Log::error("Scene '" + std::string(name) + "' couldn't be loaded: it is not registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = std::string(name);
    pending_.push_back(op);
    return op;
}

bool SceneManager::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        Log::error("Scene '" + std::string(name) + "' couldn't be loaded: it is not registered");
        return false;
    }
    // Leaves pending_ alone, so loads already queued still take their turn later.
    activate(std::string(name));
    return true;
}

Scene* SceneManager::activeScene() const { return engine_.activeScene(); }

const std::string& SceneManager::activeSceneName() const { return engine_.activeScene()->name(); }

void SceneManager::advance() {
    if (pending_.empty()) return;
    // Loads run one after another, in the order asked.
    std::shared_ptr<AsyncOperation> op = pending_.front();
    if (op->progress_ < kHeldProgress) {
        // From 0 the calls give 0.3, 0.6, 0.9; min() lands the last exactly on the held value, so
        // the following call can go on to activate.
        op->progress_ = std::min(kHeldProgress, op->progress_ + kProgressPerFrame);
        return;
    }
    // A load held here also holds back those queued behind it.
    if (!op->allowSceneActivation) return;
    // Leaves the queue before builder and listeners run; op keeps the operation alive until its
    // callback returns.
    pending_.erase(pending_.begin());
    activate(op->sceneName_);
    op->progress_ = 1.0f;
    op->done_ = true;
    if (op->completed) op->completed();
}

void SceneManager::activate(const std::string& name) {
    // at() throws for an unknown name, hence the hasScene() checks before a load is accepted.
    engine_.switchScene(name, builders_.at(name));
    Scene* scene = engine_.activeScene();
    for (size_t i = 0; i < loadedListeners_.size(); ++i) loadedListeners_[i](*scene);
}

}  // namespace engine
