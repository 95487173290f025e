/*
 * Carries out changes to the object tree and the lookups over it. A placed object sits in one
 * owning list, its parent's children or, with no parent, its scene's roots, and reparenting moves
 * the unique_ptr between such lists. The scene pointer and the cached active flag repeat what is
 * decided higher up, so a move or activation pushes them down the subtree first and only then
 * calls the engine's refresh. Lookups and messages walk the same lists in sibling order.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/base/Log.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Components go before children so that a component never outlives what it may
    // still point at below it.
    components_.clear();
    children_.clear();
}

void SceneObject::updateActiveInHierarchy() {
    // Trusts the parent's cached flag instead of climbing, so a parent must be settled before its
    // children; the recursion below keeps that order.
    const bool active = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (active == activeInHierarchy_) return;  // so is everything below
    activeInHierarchy_ = active;
    for (auto& c : children_) c->updateActiveInHierarchy();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent only activeSelf_ changes: the cached flag stays false and picks up
    // the new choice once the parent is active again.
    updateActiveInHierarchy();
    engine_.refresh(*this);
}

void SceneObject::setParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Starts at newParent itself, so an object is also refused as its own parent. A cycle would
    // make every climb along parent_ endless.
    for (SceneObject* p = newParent; p; p = p->parent_) {
        if (p == this) {
            Log::error("setParent: " + name_ + " cannot become a child of its own descendant");
            return;
        }
    }
    // Read before the move, because world values are composed through the parent chain that is
    // about to change.
    Vec3 worldPos = transform_.position();
    float worldRot = transform_.rotation();
    Vec3 worldScale = transform_.lossyScale();

    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& c) { return c.get() == this; });
    if (it == from.end()) return;
    // Ownership is taken out first; erasing a slot that still held the pointer would destroy this
    // object.
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);

    Scene* targetScene = newParent ? newParent->scene_ : scene_;
    adopt(newParent ? newParent->children_ : targetScene->roots_, std::move(self));
    parent_ = newParent;
    setSceneRecursive(targetScene);
    updateActiveInHierarchy();
    // The new parent makes the cached world values wrong though no local value has changed yet, so
    // they are marked here even when the local pose is kept.
    transform_.worldChanged();

    if (worldPositionStays) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        // World scale 2 under a parent of scale 4 becomes local 0.5. On an axis where the parent's
        // scale is almost zero the world value is used undivided.
        transform_.setLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    engine_.refresh(*this);
}

int SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void SceneObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int from = siblingIndex();
    if (from < 0) return;
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    auto self = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    // `to` counts in the list without the object, so it is also the final index: moving A to 2 in
    // [A, B, C] gives [B, C, A].
    list.insert(list.begin() + to, std::move(self));
    engine_.markDirty();
}

SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& c : cur->children_)
            if (!c->destroyed_ && c->name_ == part) {
                next = c.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this object, and that counts as not found.
    return const_cast<SceneObject*>(cur == this ? nullptr : cur);
}

SceneObject* SceneObject::findInDescendants(std::string_view name, bool includeInactive) {
    if (destroyed_ || (!includeInactive && !activeSelf_)) return nullptr;
    if (name_ == name) return this;
    for (auto& c : children_)
        if (auto* f = c->findInDescendants(name, includeInactive)) return f;
    return nullptr;
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

void SceneObject::reserveChildren(size_t count) {
    // At least doubles, so requests creeping up by one do not reallocate each time: capacity 16
    // asked for 17 becomes 32.
    if (count > children_.capacity()) children_.reserve(std::max(count, children_.capacity() * 2));
}

void SceneObject::adopt(std::vector<std::unique_ptr<SceneObject>>& list, std::unique_ptr<SceneObject> object) {
    constexpr size_t kFirstRoom = 16;
    if (list.size() == list.capacity()) list.reserve(std::max(kFirstRoom, list.size() * 2));
    list.push_back(std::move(object));
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    components_.push_back(std::move(component));
    engine_.refresh(*this);
}

void SceneObject::sendMessage(std::string_view name) {
    if (!activeInHierarchy()) return;
    // Receivers may add components or children; walk by index.
    for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyed_) components_[i]->onMessage(name);
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->activeSelf_) children_[i]->sendMessage(name);
}

void SceneObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->setSceneRecursive(scene);
}

}  // namespace engine
