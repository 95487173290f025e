#pragma once
// An endless spin for a decoration: while its object is enabled it turns once every
// `time` seconds about z, clockwise when `isRight`, on game time, a degree at a time.
#include "platform/core/Component.h"

namespace volley {

class RotateObject : public engine::Component {
public:
    float time = 2;
    bool isRight = false;

    void onEnable() override;
};

}  // namespace volley
