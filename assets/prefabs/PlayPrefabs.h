#pragma once
// The play scene's pooled templates: the board row, the numbered block, the pickup,
// the break and pickup bursts, the combo picture and one ball per skin. They live for
// the program, since pools key by template.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace volley {

struct PlayPrefabs {
    engine::Prefab blockGroup;
    engine::Prefab blockDefault;
    engine::Prefab blockAddBall;
    engine::Prefab fxBlockBoom;
    engine::Prefab fxBallGet;
    engine::Prefab comboEffect;
    engine::Prefab roket;
    std::vector<engine::Prefab> balls;  // in skin order
};

const PlayPrefabs& playPrefabs();

// Physics layers of the play scene; defined once per world.
struct PlayLayers {
    int ball, block, wall, pickup, bottom, rayL, rayT, rayR, rocket;
};
PlayLayers setUpPlayLayers();

// Ball radius; the body mass is the launch impulse over the flight speed.
constexpr float kBallRadius = 0.12f;

// A particle effect that bursts whenever its object is taken from its pool.
class PlayOnEnable : public engine::Component {
public:
    void onEnable() override;
};

}  // namespace volley
