/*
 * Launches a ball, corrects its velocity after each collision and brings it back to the player.
 * SetData starts a flight, and only a ball that has collided since then can be ended by an
 * InTrigger contact. The first one back gives the player its x and resets at once; later ones
 * slide to nextPosition first. Each return ends in Reset, which despawns the ball.
 */
#include "play/Ball.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SimTrig.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/core/TransformTweens.h"
#include "play/CtrGame.h"
#include "play/Player.h"
#include "pool/PoolManager.h"

namespace volley {

void Ball::SetData(int dmg) {
    damage = dmg;
    // A ball reused after Reset still has this set, and onTrigger would ignore it.
    isReset = false;
    isDestoryOn = false;
    Player* player = Player::instance();
    engine::Vec2 d = player && player->shotRot ? player->shotRot->transform().up().normalized() : engine::Vec2{0, 1};
    if (rb) {
        // Old motion is cleared so that the impulse alone decides the launch.
        rb->setLinearVelocity({});
        rb->addRelativeForce(d * speed, engine::ForceMode2D::Impulse);
    }
    // MoveBall and ReturnBall switch the collider off for the slide home.
    if (collider) collider->setEnabled(true);
}

engine::Vec2 Ball::FlightVelocity(engine::Vec2 v) {
    const float sx = v.x < 0 ? -1.0f : 1.0f;
    // No vertical motion counts as downward, so a perfectly flat ball is sent down.
    const float sy = v.y > 0 ? 1.0f : -1.0f;
    const engine::SinCos flattest = engine::simSinCosDeg(kFlattest);
    const float len = v.length();
    if (!(len > 0)) return engine::Vec2{0, -kFlightSpeed};
    engine::Vec2 d = v / len;
    // For v = (10, 0.5), d.y is about 0.05, below sin 5° = 0.087, so the result is about (14.94,
    // 1.31): still right and up, at speed 15.
    if (std::fabs(d.y) < flattest.sin) d = {sx * flattest.cos, sy * flattest.sin};
    return d * kFlightSpeed;
}

void Ball::onCollisionEnter2D(const engine::Collision2D&) {
    if (CtrGame* game = CtrGame::instance()) game->ShotSound();
    isDestoryOn = true;
    // Contacts with two shapes at once (a wall and a block's corner) can leave a ball
    // faster, or flat enough to slide along a wall for good.
    if (rb && rb->inWorld()) rb->setLinearVelocity(FlightVelocity(rb->linearVelocity()));
}

void Ball::onTrigger(engine::Collider2D& other) {
    if (!isDestoryOn || isReset || !other.object().compareTag("InTrigger")) return;
    Player* player = Player::instance();
    if (!player) return;
    if (player->isFirst) {
        MoveBall();
    } else {
        player->isFirst = true;
        player->SetNextPositionX(transform().position().x);
        Reset();
    }
}

void Ball::MoveBall() {
    // Without a collider the ball slides through blocks, and trigger contacts cannot start the
    // move again.
    if (collider) collider->setEnabled(false);
    if (rb) rb->setLinearVelocity({});
    engine::killTweens(&transform());
    Player* player = Player::instance();
    engine::Vec3 to = player ? player->nextPosition : transform().position();
    engine::doMove(transform(), to, 0.15f).setEase(engine::Ease::OutCubic).onComplete([this] { Reset(); });
}

void Ball::ReturnBall() {
    if (rb) rb->setLinearVelocity({});
    if (collider) collider->setEnabled(false);
    Player* player = Player::instance();
    engine::Vec3 to = player ? player->nextPosition : transform().position();
    engine::doMove(transform(), to, 0.25f).setEase(engine::Ease::OutCubic).onComplete([this] { Reset(); });
}

void Ball::Reset() {
    // Makes a second call harmless: the ball leaves activeBall and is despawned once per flight.
    if (isReset) return;
    isReset = true;
    isDestoryOn = false;
    if (Player* player = Player::instance()) {
        auto& list = player->activeBall;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) list.erase(it);
    }
    PoolManager::Despawn(&object());
}

// With a radius of 0.2, a left marker at x = -3 ends at -2.8. Without a player the radius is 0 and
// markers stay put.
void SetTriggerPos::start() {
    Player* player = Player::instance();
    const float r = player ? player->ballRadius : 0;
    engine::Vec3 p = transform().position();
    switch (triggerType) {
        case TriggerType::Left: p.x += r; break;
        case TriggerType::Right: p.x -= r; break;
        case TriggerType::Top: p.y -= r; break;
        case TriggerType::Bot: p.y += r; break;
    }
    transform().setPosition(p);
}

}  // namespace volley
