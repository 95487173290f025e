#pragma once
// A loaded scene: a name and the root objects it owns, in scene order.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    explicit Scene(std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    size_t rootCount() const { return roots_.size(); }
    SceneObject* root(size_t index) const { return roots_[index].get(); }
    SceneObject* findRoot(const std::string& name) const;

private:
    friend class SceneObject;
    friend class Engine;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
