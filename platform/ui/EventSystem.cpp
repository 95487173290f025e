#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/ui/UiInput.h"

namespace engine {

namespace {
// The enabled event systems, the engine's own.
struct Systems {
    std::vector<EventSystem*> list;
};
std::vector<EventSystem*>& registry() { return Engine::current().state<Systems>().list; }
}  // namespace

EventSystem::~EventSystem() {
    if (Engine::exists()) std::erase(registry(), this);
}

EventSystem* EventSystem::current() {
    // A destroyed one stays registered until the end of its frame.
    for (EventSystem* e : registry())
        if (e->isActiveAndEnabled()) return e;
    return nullptr;
}

void EventSystem::awake() { UiInput::ensure(object().engine()); }

void EventSystem::onEnable() {
    auto& r = registry();
    // Listed once, even if enabled again while still in the list.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void EventSystem::onDisable() { std::erase(registry(), this); }

}  // namespace engine
