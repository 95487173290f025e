/*
 * Names a scene and finds its first live root by name.
 */
#include "platform/core/Scene.h"

#include "platform/core/SceneObject.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}
// Defined here because destroying roots_ needs the complete SceneObject type.
Scene::~Scene() = default;

SceneObject* Scene::findRoot(const std::string& name) const {
    for (auto& r : roots_)
        if (!r->isDestroyed() && r->name() == name) return r.get();
    return nullptr;
}

}  // namespace engine
