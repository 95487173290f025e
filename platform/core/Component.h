#pragma once
// Behaviour attached to a scene object. The engine calls the lifecycle hooks in the
// order written in docs/ARCHITECTURE.md; game components override what they need.
#include <cstdint>
#include <string_view>

#include "platform/core/Co.h"

namespace engine {

class SceneObject;
class Transform;
class UiDrawable;
struct Collision2D;
class Collider2D;

// What the per-frame walks of drawing and taps look for. The classes set their own
// kind when made, so a walk tests a bit instead of casting every component.
enum class ComponentKind : uint8_t {
    WorldDrawable = 1 << 0,
    RectTransform = 1 << 1,
    CanvasGroup = 1 << 2,
    Canvas = 1 << 3,
    RectMask = 1 << 4,
    Graphic = 1 << 5,
};

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return destroyed_; }
    bool is(ComponentKind kind) const { return (kinds_ & static_cast<uint8_t>(kind)) != 0; }
    // What a canvas draws of this component; null for most.
    UiDrawable* uiDrawable() const { return uiDrawable_; }

    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;

    // Timed sequences owned by this component. Starting runs the sequence up to its
    // first wait. They stop when the object goes inactive or is destroyed.
    CoHandle startCo(Co co);
    void stopCo(CoHandle& handle);
    void stopAllCos();

    // --- hooks ---
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The empty ones mark the component as one that does not update, so the frame's
    // walks leave it out from the next change of the tree: an override never calls them.
    virtual void update() { noUpdate_ = true; }
    virtual void fixedUpdate() { noFixedUpdate_ = true; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // sendMessage(name) reaches every component; most ignore it.
    virtual void onMessage(std::string_view /*name*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}
    // Physics hooks; they run after the physics step, so they may change anything.
    virtual void onCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void onTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void onTriggerStay2D(Collider2D& /*other*/) {}
    virtual void onTriggerExit2D(Collider2D& /*other*/) {}

protected:
    void addKind(ComponentKind kind) { kinds_ |= static_cast<uint8_t>(kind); }
    void drawsInCanvas(UiDrawable* drawable) { uiDrawable_ = drawable; }

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* object_ = nullptr;
    UiDrawable* uiDrawable_ = nullptr;
    uint8_t kinds_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // onEnable ran without a matching onDisable
    bool started_ = false;
    bool destroyed_ = false;     // destruction requested; gone at the end of the frame
    bool isOne_ = false;         // stood as the one of its kind (Engine::setOne)
    bool noUpdate_ = false, noFixedUpdate_ = false;
};

}  // namespace engine
