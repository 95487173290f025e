#pragma once
// The items of a row: numbered blocks that a ball contact counts down and that break
// at zero, and the extra-ball pickup that a ball passing through collects.
#include "platform/core/Component.h"

namespace engine {
class SpriteRenderer;
class TextMesh;
class ParticleSystem;
class CircleCollider2D;
struct Collision2D;
class Collider2D;
}  // namespace engine

namespace volley {

class BlockGroup;

class BlockBase : public engine::Component {
public:
    BlockGroup* blockGroup = nullptr;
    engine::SpriteRenderer* mySprite = nullptr;
    engine::TextMesh* textHealht = nullptr;
    bool isBall = false;
    int blockHealth = 0;
    bool isDestory = false;

    virtual void SetData(int health);
    virtual void InDamage(const engine::Collision2D& contact);
    virtual void Destory();
    virtual void Reset() {}
    virtual void HitFx() {}

    void onCollisionEnter2D(const engine::Collision2D& collision) override;

protected:
    void leaveRow();
};

class Block : public BlockBase {
public:
    engine::SpriteRenderer* shadow = nullptr;
    engine::ParticleSystem* fxHit = nullptr;

    void SetData(int health) override;
    void InDamage(const engine::Collision2D& contact) override;
    void Reset() override;
    void HitFx() override;
    void onEnable() override { Reset(); }

    // The sprite index the block shows now.
    int spriteIndex() const { return spriteIndex_; }

private:
    void setSprite(int index);

    int bHealth = 0;
    float bSpriteCount = 0;
    float valueB = 0.1f;
    float valueA = 0.11f;
    int spriteIndex_ = 0;
};

class BlockBall : public BlockBase {
public:
    engine::ParticleSystem* fxLoop = nullptr;
    engine::ParticleSystem* fxGet = nullptr;
    engine::CircleCollider2D* collider = nullptr;

    BlockBall() { isBall = true; }
    void SetData(int health) override;
    void Reset() override {}
    void onTriggerEnter2D(engine::Collider2D& other) override;
};

// The level of sprite a block of this turn starts with (before the sprite count cap).
float blockSpriteLevel(int turn);
// The sprite index for the remaining health of a block that started at `startHealth`
// with sprite level `level`.
int blockSpriteIndexFor(int health, int startHealth, float level);

}  // namespace volley
