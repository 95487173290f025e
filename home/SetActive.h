#pragma once
// Shows or hides a scene-set object that a panel may not have been given.
#include "platform/core/SceneObject.h"

namespace volley {

inline void setActive(engine::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace volley
