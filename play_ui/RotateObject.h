#pragma once
// An endless spin for a decoration: while its object is enabled it turns once every
// `time` seconds about z, clockwise when `isRight`, on game time, a degree at a time
// (or a step of `step` seconds where a degree a step would ask for more frames than it
// needs).
#include "platform/core/Component.h"

namespace volley {

class RotateObject : public engine::Component {
public:
    float time = 2;
    bool isRight = false;
    float step = 0;  // 0: a degree at a time

    void onEnable() override;
};

}  // namespace volley
