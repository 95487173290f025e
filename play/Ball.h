#pragma once
// One ball of a volley, and the edge markers that move one ball radius inward so the
// guide line turns where a ball's centre turns.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {
class Rigidbody2D;
class SpriteRenderer;
class CircleCollider2D;
class Collider2D;
struct Collision2D;
}  // namespace engine

namespace volley {

class Ball : public engine::Component {
public:
    // The launch impulse; with the body's mass it gives the launch speed.
    static constexpr float kSpeed = 1.2f;
    // Every ball flies at this speed and never flatter than this (degrees from the
    // horizontal; the aim stops at 7°, so the guide line's first reflection holds).
    static constexpr float kFlightSpeed = 15.0f;
    static constexpr float kFlattest = 5.0f;

    // The velocity a ball leaves a contact with: at the flight speed, and turned to
    // kFlattest when flatter, keeping its horizontal direction and its vertical one
    // (downward when it has none).
    static engine::Vec2 FlightVelocity(engine::Vec2 v);

    engine::Rigidbody2D* rb = nullptr;
    engine::CircleCollider2D* collider = nullptr;
    int damage = 1;
    engine::SpriteRenderer* spriteBall = nullptr;

    void SetData(int damage);
    void ReturnBall();
    void MoveBall();
    void Reset();

    bool touched() const { return isDestoryOn; }
    bool isBack() const { return isReset; }

    void onCollisionEnter2D(const engine::Collision2D& collision) override;
    void onTriggerEnter2D(engine::Collider2D& other) override { onTrigger(other); }
    void onTriggerStay2D(engine::Collider2D& other) override { onTrigger(other); }

private:
    void onTrigger(engine::Collider2D& other);

    float speed = kSpeed;
    bool isReset = false;
    bool isDestoryOn = false;
};

class SetTriggerPos : public engine::Component {
public:
    enum class TriggerType { Left = 0, Right = 1, Top = 2, Bot = 3 };
    TriggerType triggerType = TriggerType::Left;

    void start() override;
};

}  // namespace volley
