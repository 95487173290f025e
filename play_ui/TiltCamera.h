#pragma once
// The camera shake of breaks and all-clears: while shaking, the camera stands at a
// random point within `shakePower` of where it started.
#include "platform/core/Co.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace volley {

class TiltCamera : public engine::Component {
public:
    bool isShaking = false;
    float shakePower = 0.02f;
    float time = 0.2f;
    engine::Vec3 initialPosition{};

    void start() override;
    void update() override;
    void Shaking(float power);
    // Room for the shakes of a run of quick breaks, made before play.
    void PrepareShakes();

private:
    static constexpr int kPreparedShakes = 8;
    engine::Co ShakeCo();
    // Its own source, so a shake never shifts the game's seeded sequence.
    engine::Random random_{0x5eed};
};

}  // namespace volley
