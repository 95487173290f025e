#pragma once
// A node of a scene: name, tag, layer, activation, a transform, ordered children
// (sibling order is draw order in UI) and its components. Parents own their children;
// a scene owns its root objects.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace engine {

class Engine;
class Scene;

class SceneObject {
public:
    SceneObject(Engine& engine, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) {
        if (layer == layer_) return;
        layer_ = layer;
        transform_.watchedChange();  // the physics refilters by layer
    }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return engine_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by every change of activation or parent, so the per-frame walks
    // read a flag instead of climbing the chain.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool isDestroyed() const { return destroyed_; }

    // --- hierarchy ---
    SceneObject* parent() const { return parent_; }
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    // Room for this many children, so that adding up to that many allocates nothing
    // (a pool makes room for all its copies to come home).
    void reserveChildren(size_t count);
    SceneObject* child(size_t index) const { return children_[index].get(); }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // First child with this name; "a/b" walks down a path.
    SceneObject* find(std::string_view path) const;
    // Depth-first, this object first.
    SceneObject* findInDescendants(std::string_view name, bool includeInactive = true);
    std::string path() const;  // "Root/Child/Leaf"

    // --- components ---
    template <class T, class... Args> T* addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned));
        return raw;
    }
    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> void getComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // This object first, then its descendants depth-first.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        getComponents<T>(out);
        for (auto& ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls onMessage(name) on every component of this object and its children
    // that are active in the hierarchy; no receiver is required.
    void sendMessage(std::string_view name);

private:
    friend class Engine;
    friend class Scene;
    void attach(std::unique_ptr<Component> component);
    // Adds to a list of children or roots. Lists start with room for several, so objects
    // moved between parents in play (pooled pieces, pickups) do not grow them one by one.
    static void adopt(std::vector<std::unique_ptr<SceneObject>>& list, std::unique_ptr<SceneObject> object);
    void setSceneRecursive(Scene* scene);
    // Works out activeInHierarchy_ again for this object and, where it changed, below.
    void updateActiveInHierarchy();

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf_ here and on every ancestor
    bool destroyed_ = false;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{*this};
};

template <class T> T* Component::getComponent() const { return object_->getComponent<T>(); }
template <class T> T* Component::getComponentInChildren(bool includeInactive) const {
    return object_->getComponentInChildren<T>(includeInactive);
}

}  // namespace engine
