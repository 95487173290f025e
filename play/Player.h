#pragma once
// The launcher: the volley size and the balls left to fire, the balls in flight, the
// pickups collected this turn and the point where the balls gather and the launcher
// stands next turn. It fires the volley, waits for it, gathers and hands over.
#include <vector>

#include "platform/core/Co.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneInstance.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
class ParticleSystem;
class TextMesh;
}  // namespace engine

namespace volley {

class Ball;
class BlockBase;
class GuideLine;

class Player : public engine::Component, public engine::SceneInstance<Player> {
public:
    // The launcher line of the board.
    static constexpr float kLauncherY = -3.129f;
    static constexpr float kShotInterval = 0.035f;
    // Game time from the release until a volley may be fast-forwarded.
    static constexpr float kFastForwardAfter = 4.0f;

    GuideLine* guideLine = nullptr;
    engine::SceneObject* center = nullptr;
    engine::Vec3 nextPosition{};
    std::vector<Ball*> activeBall;
    std::vector<BlockBase*> addBallBlock;
    bool isFirst = false;
    engine::SceneObject* shotRot = nullptr;
    bool isReturnBall = false;
    engine::ParticleSystem* fxGet = nullptr;
    engine::TextMesh* textGetBallCount = nullptr;
    std::vector<const engine::Prefab*> balls;
    const engine::Prefab* selectBall = nullptr;
    // The collider radius of the first ball template (markers move in by it).
    float ballRadius = 0.12f;
    int ballMaxCount = 1;
    int ballCount = 1;

    void awake() override;
    void fixedUpdate() override;
    void update() override;

    void SetData();
    void ShotBall();
    void SetNextPositionX(float posX);
    void ContinuePlayer();
    void ReturnBall();

    // When the first and the latest ball of the volley left: the release's game time,
    // and that plus the latest ball's slot.
    double firstShotTime() const { return firstShot_; }
    double lastShotTime() const { return lastShot_; }
    int selectedSkin() const { return skin_; }
    // The frames of the sequences a volley runs, to hold while the other sequences of
    // a volley reserve theirs (CtrGame::PrepareVolley): made now, a first volley's end
    // allocates none.
    std::vector<engine::Co> MakeVolleySequences();

private:
    engine::Co ShotBallCo();
    engine::Co CheckTurnCo();
    engine::Co ReadyPlayerCo();
    engine::Co ContinuePlayerCo();
    engine::Co ReturnBallCo();
    engine::Co FastForwardCo();
    engine::Co GatherCo(bool isContinue);
    // Tells --stats that balls are in flight in this frame.
    void markVolleyFrame();

    std::vector<Ball*> returning_;
    engine::CoHandle fastForwardCo_;
    double firstShot_ = 0;
    double lastShot_ = 0;
    // The volley being fired: where from, the next ball, the fixed steps' time since
    // the release.
    engine::Vec3 launch_{};
    int shotIndex_ = 0;
    double volleyClock_ = 0;
    bool firing_ = false;
    int skin_ = 0;
};

}  // namespace volley
