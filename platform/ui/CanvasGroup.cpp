#include "platform/ui/CanvasGroup.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace engine {

namespace {
// Walks up to the nearest canvas, included; a canvas is the root of its tree.
template <class F> void forGroupsUp(const SceneObject& object, F&& f) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        for (auto& c : o->components())
            if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->enabled() && !g->isDestroyed()) f(*g);
        if (o->getComponent<Canvas>()) break;
    }
}
}  // namespace

float CanvasGroup::alphaAt(const SceneObject& object) {
    float a = 1;
    forGroupsUp(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::interactableAt(const SceneObject& object) {
    bool on = true;
    forGroupsUp(object, [&](const CanvasGroup& g) { on = on && g.interactable(); });
    return on;
}

}  // namespace engine
