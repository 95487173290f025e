/*
 * Keeps the enabled cameras in a list held by the engine and converts between world and screen
 * points. onEnable adds a camera to the list, while onDisable and the destructor take it out, so
 * main() searches in the order of enabling. Point conversions go through view(), which builds a
 * new WorldView from the transform, the orthographic size and the screen size on each call.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace engine {

namespace {
// The enabled cameras, the engine's own.
struct Cameras {
    std::vector<Camera*> list;
};
std::vector<Camera*>& registry() { return Engine::current().state<Cameras>().list; }
}  // namespace

Camera::~Camera() {
    // With no engine there is no list to reach. Erasing a camera that onDisable already took out
    // changes nothing.
    if (Engine::exists()) std::erase(registry(), this);
}

void Camera::onEnable() {
    auto& r = registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Camera::onDisable() { std::erase(registry(), this); }

const std::vector<Camera*>& Camera::enabledCameras() { return registry(); }

Camera* Camera::main() {
    if (!Engine::exists()) return nullptr;
    auto& r = registry();
    for (Camera* c : r)
        if (c->isMain_ && c->isActiveAndEnabled()) return c;
    for (Camera* c : r)
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

WorldView Camera::view(int screenWidth, int screenHeight) const {
    WorldView v;
    v.center = transform().position().xy();
    v.width = static_cast<float>(screenWidth);
    v.height = static_cast<float>(screenHeight);
    // At size 5 on a screen 720 pixels high this is 720 / 10 = 72 pixels per unit.
    v.pixelsPerUnit = v.height / (2 * orthographicSize_);
    // The negated test also catches NaN. A screen height of 0 gives 0 here, which
    // screenToWorldPoint would divide by.
    if (!(v.pixelsPerUnit > 0)) v.pixelsPerUnit = 1;
    return v;
}

WorldView Camera::view() const {
    const AppState& app = object().engine().app();
    return view(app.screenWidth, app.screenHeight);
}

float Camera::aspect() const {
    const AppState& app = object().engine().app();
    return app.screenHeight > 0 ? static_cast<float>(app.screenWidth) / static_cast<float>(app.screenHeight) : 1.0f;
}

float Camera::pixelsPerUnit() const { return view().pixelsPerUnit; }

Vec3 Camera::screenToWorldPoint(Vec2 screen) const {
    WorldView v = view();
    return {v.center.x + (screen.x - v.width * 0.5f) / v.pixelsPerUnit,
            v.center.y + (screen.y - v.height * 0.5f) / v.pixelsPerUnit, 0};
}

Vec2 Camera::worldToScreenPoint(Vec3 world) const {
    WorldView v = view();
    return {v.width * 0.5f + (world.x - v.center.x) * v.pixelsPerUnit,
            v.height * 0.5f + (world.y - v.center.y) * v.pixelsPerUnit};
}

}  // namespace engine
