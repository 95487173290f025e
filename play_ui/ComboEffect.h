#pragma once
// The picture spawned where a block breaks: it shows the combo level, plays that
// level's sound and pays level x 10 points into the turn.
#include "platform/core/Component.h"

namespace engine {
class SpriteRenderer;
}

namespace volley {

class ComboEffect : public engine::Component {
public:
    engine::SpriteRenderer* imageCombo = nullptr;
    engine::SpriteRenderer* imageCombo_overay = nullptr;

    void SetCombo();
};

}  // namespace volley
