#pragma once
// Scenes are builders registered by name. Loading is asynchronous: the progress value
// climbs to 0.9 over a few frames and stays there while activation is held back; then
// the old scene goes, the new one is built, and the operation is done.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine;
class Scene;

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return sceneName_; }
    // Runs once, right after the new scene is built.
    std::function<void()> completed;

private:
    friend class SceneManager;
    std::string sceneName_;
    float progress_ = 0;
    bool done_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    void registerScene(std::string name, Builder builder);
    bool hasScene(std::string_view name) const;

    // An unknown name logs an error, returns null and leaves the current scene running.
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    // Immediate switch, for start-up and tests; not for use inside a frame's updates.
    bool loadScene(std::string_view name);

    Scene* activeScene() const;
    const std::string& activeSceneName() const;
    bool isLoading() const { return !pending_.empty(); }

    // Listeners told after every scene is built.
    void addSceneLoadedListener(std::function<void(Scene&)> listener) { loadedListeners_.push_back(std::move(listener)); }

    // Called by the engine once a frame, after deferred destruction.
    void advance();

private:
    void activate(const std::string& name);

    Engine& engine_;
    std::unordered_map<std::string, Builder> builders_;
    std::vector<std::shared_ptr<AsyncOperation>> pending_;
    std::vector<std::function<void(Scene&)>> loadedListeners_;
};

}  // namespace engine
