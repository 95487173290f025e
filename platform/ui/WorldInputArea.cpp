/*
 * Keeps the engine's list of enabled world areas and tests screen points against their rectangles.
 * Enabling appends an area and disabling removes it, so the list's order is the one UiInput uses
 * to settle equal orders.
 */
#include "platform/ui/WorldInputArea.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiInput.h"

namespace engine {

namespace {
// The enabled areas, the engine's own.
struct Areas {
    std::vector<WorldInputArea*> list;
};
std::vector<WorldInputArea*>& registry() { return Engine::current().state<Areas>().list; }
}  // namespace

WorldInputArea::~WorldInputArea() {
    // The list lives in the engine, which may already be gone when the component dies.
    if (Engine::exists()) std::erase(registry(), this);
}

Vec3 WorldInputArea::screenToWorld(Vec2 screen) const {
    Camera* cam = camera;
    if (!cam)
        if (auto* rs = RenderSystem::current()) cam = rs->mainCamera();
    return cam ? cam->screenToWorldPoint(screen) : Vec3{screen.x, screen.y, 0};
}

bool WorldInputArea::containsScreenPoint(Vec2 screen) const {
    if (fullScreen) return true;
    Vec3 w = screenToWorld(screen);
    Vec3 s = transform().lossyScale();
    Vec3 c = transform().position() + Vec3{offset};
    // Size is the full extent, hence the half. The absolute scale keeps a mirrored area working:
    // width 4 at scale -2 reaches 4 units either side of the centre.
    return std::fabs(w.x - c.x) <= size.x * std::fabs(s.x) * 0.5f &&
           std::fabs(w.y - c.y) <= size.y * std::fabs(s.y) * 0.5f;
}

void WorldInputArea::onEnable() {
    auto& r = registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void WorldInputArea::onDisable() {
    std::erase(registry(), this);
    // A press begun here must not keep a pointer to a disabled area.
    if (auto* input = UiInput::current()) input->forgetArea(this);
}

const std::vector<WorldInputArea*>& WorldInputArea::enabledAreas() { return registry(); }

}  // namespace engine
