#pragma once
// Reaching the sprites drawn at start: by name from the sprite library, or as a
// sprite renderer put on an object.
#include <string>

#include "platform/art/SpriteLibrary.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"

namespace volley {

inline engine::SpriteRef sprite(const std::string& name) { return engine::SpriteLibrary::shared().get(name); }

inline engine::SpriteRenderer* spriteOn(engine::SceneObject& o, const std::string& name, int order,
                                        engine::Color c = engine::Color::white()) {
    auto* s = o.addComponent<engine::SpriteRenderer>(sprite(name));
    s->setSortingOrder(order);
    s->setColor(c);
    return s;
}

}  // namespace volley
