/*
 * Turns ball contacts into damage, breaks and pickups for the items of a board row. A solid
 * contact goes through onCollisionEnter2D to InDamage, which lowers the health and at zero runs
 * Destory to play the burst, leave the row and return the object to its pool. A trigger contact on
 * a pickup instead takes it off its row and hands it to the player's addBallBlock list. Objects
 * are reused, so SetData has to follow each spawn to clear isDestory and set the starting state.
 */
#include "play/BlockBase.h"

#include <algorithm>
#include <cmath>

#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "app/Utility.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/core/TransformTweens.h"
#include "platform/render/RenderTweens.h"
#include "play/Ball.h"
#include "play/CtrBlock.h"
#include "play/CtrGame.h"
#include "play/Player.h"
#include "play_ui/ComboEffect.h"
#include "pool/CtrPool.h"
#include "pool/PoolManager.h"

namespace volley {

using engine::SpriteRenderer;

namespace {

void setAlpha(SpriteRenderer* s, float a) {
    if (s) s->setColor(s->color().withAlpha(a));
}

}  // namespace

// Grows by 0.21 a turn: turn 10 gives 1.0 + 1.1 = 2.1, which floors to sprite 2. Block::SetData
// works out the same sum from its own two factors, so the two must change together.
float blockSpriteLevel(int turn) {
    float t = static_cast<float>(turn);
    return 0.1f * t + 0.11f * t;
}

// Scales the remaining health down to the sprite range. With 10 starting health and level 2.1, one
// sprite step is worth about 4.76 health, so 10 left shows sprite 2, 5 left sprite 1 and 4 left
// sprite 0. When the level is at least the starting health there are sprites enough for one per
// point, and the index is simply health - 1, held at 0. The test for a level of zero or less keeps
// the division below from dividing by zero.
int blockSpriteIndexFor(int health, int startHealth, float level) {
    if (level >= static_cast<float>(startHealth)) return std::max(health - 1, 0);
    if (level <= 0) return 0;
    float per = static_cast<float>(startHealth) / level;
    return static_cast<int>(std::floor(static_cast<float>(health) / per));
}

// ---------------------------------------------------------------- BlockBase

void BlockBase::SetData(int health) {
    isDestory = false;
    if (textHealht) {
        textHealht->setText(Utility::ChangeThousandsSeparator(health));
        blockHealth = health;
    }
}

void BlockBase::onCollisionEnter2D(const engine::Collision2D& collision) {
    if (isDestory || !collision.object || !collision.object->compareTag("Ball")) return;
    InDamage(collision);
}

// Each contact costs the ball's damage, or 1 when the object carries no Ball. HitFx runs first, so
// on the breaking hit the Reset inside Destory comes later and stops the squash that HitFx
// started.
void BlockBase::InDamage(const engine::Collision2D& contact) {
    HitFx();
    Ball* ball = contact.object ? contact.object->getComponent<Ball>() : nullptr;
    blockHealth -= ball ? ball->damage : 1;
    if (textHealht) textHealht->setText(Utility::ChangeThousandsSeparator(blockHealth));
    if (blockHealth > 0) return;
    CtrGame* game = CtrGame::instance();
    // The combo stops at 10, since 9 is the last value that still grows. CtrGame::NextTurnMoveEnd
    // sets it back to 0 for the next volley.
    if (game && game->comboCount <= 9) game->comboCount += 1;
    // The game's best combo, for the profile's statistics.
    if (PlayManager* pm = PlayManager::Instance(); pm && game && game->comboCount > pm->countHighestCombo)
        pm->countHighestCombo = game->comboCount;
    if (CtrPool* pools = CtrPool::instance(); pools && pools->pComboEffect) {
        engine::SceneObject* fx = PoolManager::Spawn(pools->pComboEffect, transform().position());
        if (ComboEffect* combo = fx ? fx->getComponent<ComboEffect>() : nullptr) combo->SetCombo();
    }
    blockHealth = 0;
    Destory();
    // Has to follow Destory: until the block has left its row the row is not empty, and the last
    // break of a board would go unnoticed.
    if (CtrBlock* board = CtrBlock::instance()) board->CheckAllClear();
}

// Harmless to call twice, because an item no longer in the list is simply not found. A collected
// pickup relies on this: it leaves on contact and Destory calls this again later. The blockGroup
// pointer itself is kept.
void BlockBase::leaveRow() {
    if (!blockGroup) return;
    auto& list = blockGroup->blockBases;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
}

// The flag is set before anything else, so a second call or a further contact finds it and
// returns. Blocks cleared together with their row also come through here, so they burst and count
// as broken like those hit by a ball.
void BlockBase::Destory() {
    if (isDestory) return;
    isDestory = true;
    if (!isBall) {
        if (CtrPool* pools = CtrPool::instance(); pools && pools->pFxBlockBoom)
            if (engine::SceneObject* fx = PoolManager::Spawn(pools->pFxBlockBoom, transform().position()))
                PoolManager::Despawn(fx, 1.0f);
        if (PlayManager* pm = PlayManager::Instance()) pm->countBreakeBrick += 1;
    }
    // Goes before the despawn, so that the object enters the pool with its tweens stopped and is
    // not moved or faded while it waits there.
    Reset();
    leaveRow();
    PoolManager::Despawn(&object());
}

// ---------------------------------------------------------------- Block

void Block::setSprite(int index) {
    CtrBlock* board = CtrBlock::instance();
    if (!board || board->blockSprites.empty() || !mySprite) return;
    // Clamped because callers pass values derived from health, which can lie beyond the last
    // sprite.
    index = std::clamp(index, 0, static_cast<int>(board->blockSprites.size()) - 1);
    spriteIndex_ = index;
    mySprite->setSprite(board->blockSprites[static_cast<size_t>(index)]);
    // The label takes the sprite's ink but keeps its own alpha. A palette with fewer inks than
    // sprites leaves the colour as it was.
    if (textHealht && static_cast<size_t>(index) < board->blockInks.size())
        textHealht->setColor(board->blockInks[static_cast<size_t>(index)].withAlpha(textHealht->color().a));
}

// Keeps the starting health and capped sprite level, from which InDamage later derives the sprite
// for each remaining health.
void Block::SetData(int health) {
    bHealth = health;
    CtrGame* game = CtrGame::instance();
    const int turn = game ? game->turnCount : 1;
    bSpriteCount = valueB * static_cast<float>(turn) + valueA * static_cast<float>(turn);
    CtrBlock* board = CtrBlock::instance();
    const int n = board ? static_cast<int>(board->blockSprites.size()) : 1;
    // With 5 sprites the level stops at 4, reached at turn 20, where the sum is 4.2. InDamage
    // scales by this capped level, so the whole sprite range is spread over the health however
    // large it is.
    if (bSpriteCount > static_cast<float>(n - 1)) bSpriteCount = static_cast<float>(n - 1);
    setSprite(static_cast<int>(std::floor(bSpriteCount)));
    // A new block drops into its slot from a little above while it fades in. Its
    // reset ran before the row took it, so the height is set again under the row.
    if (blockGroup) {
        engine::Vec3 p = transform().localPosition();
        transform().setLocalPosition({p.x, 0.3f, p.z});
    }
    if (shadow) engine::doFade(*shadow, 1, 0.2f).setEase(engine::Ease::OutCubic);
    if (mySprite) engine::doFade(*mySprite, 1, 0.2f).setEase(engine::Ease::OutCubic);
    engine::doLocalMoveY(transform(), 0, 0.2f).setEase(engine::Ease::OutCubic);
    BlockBase::SetData(health);
}

void Block::InDamage(const engine::Collision2D& contact) {
    // The base call comes first because the sprite depends on the lowered health. After a breaking
    // hit the health is 0, which gives sprite 0; the next SetData picks a new one.
    BlockBase::InDamage(contact);
    if (bSpriteCount >= static_cast<float>(bHealth))
        setSprite(std::max(blockHealth - 1, 0));
    else
        setSprite(blockSpriteIndexFor(blockHealth, bHealth, bSpriteCount));
}

void Block::Reset() {
    auto& tw = object().engine().tweens();
    if (shadow) tw.kill(shadow);
    if (mySprite) {
        tw.kill(mySprite);
        engine::killTweens(&mySprite->transform());
        mySprite->transform().setLocalScale({1, 1, 1});
    }
    engine::killTweens(&transform());
    setAlpha(shadow, 0);
    setAlpha(mySprite, 0);
    engine::Vec3 p = transform().localPosition();
    transform().setLocalPosition({p.x, 0.3f, p.z});
}

void Block::HitFx() {
    if (textHealht) {
        engine::Transform& t = textHealht->transform();
        engine::killTweens(&t);
        // 0.1 is the label's resting scale. Setting it again after the kill makes a pulse cut
        // short by a new hit start from rest, not from a half-grown size.
        t.setLocalScale({0.1f, 0.1f, 1});
        engine::doScale(t, 0.125f, 0.05f).setEase(engine::Ease::OutCubic).onComplete([&t] {
            engine::doScale(t, 0.1f, 0.05f).setEase(engine::Ease::OutCubic);
        });
    }
    if (fxHit) fxHit->play();
    if (mySprite) {
        object().engine().tweens().kill(mySprite);
        engine::Transform& s = mySprite->transform();
        // A hit restarts the squash, as it does the label's pulse: the tweens of hits in
        // quick succession would otherwise pile up on one transform.
        engine::killTweens(&s);
        engine::doScale(s, 0.95f, 0.1f).setEase(engine::Ease::OutCubic).onComplete([&s] {
            engine::doScale(s, 1.0f, 0.1f).setEase(engine::Ease::OutCirc);
        });
    }
}

// ---------------------------------------------------------------- BlockBall

void BlockBall::SetData(int health) {
    // The collider was switched off when the pickup was last collected, so reuse must switch it on
    // again. Unlike a block, a pickup sits in its slot at once, with no drop or fade.
    if (collider) collider->setEnabled(true);
    engine::Vec3 p = transform().localPosition();
    transform().setLocalPosition({p.x, 0, p.z});
    if (fxLoop) {
        fxLoop->show();
        fxLoop->play();
    }
    BlockBase::SetData(health);
}

void BlockBall::onTriggerEnter2D(engine::Collider2D& other) {
    if (isDestory || !other.object().compareTag("Ball")) return;
    // Taken already: its collider went off with the first ball.
    if (collider && !collider->enabled()) return;
    // Leaving the row at once means a collected pickup neither blocks an all clear nor ends the
    // game when the row reaches the bottom.
    leaveRow();
    if (CtrBlock* board = CtrBlock::instance()) board->CheckAllClear();
    if (fxGet) fxGet->play();
    if (collider) collider->setEnabled(false);
    if (CtrPool* pools = CtrPool::instance(); pools && pools->pFxBallGet)
        if (engine::SceneObject* fx = PoolManager::Spawn(pools->pFxBallGet, transform().position()))
            PoolManager::Despawn(fx, 1.0f);
    if (fxLoop) fxLoop->hide();
    playEffect(SoundList::sound_play_sfx_addball);
    Player* player = Player::instance();
    if (player) player->addBallBlock.push_back(this);
    // Moved under the game object because the row may move on or be despawned while the pickup
    // still waits to be gathered.
    if (CtrGame* game = CtrGame::instance()) object().setParent(&game->object(), true);
    const float y = transform().position().y;
    const float floorY = player ? player->nextPosition.y : Player::kLauncherY;
    // It falls at 0.1 s per unit of height to the launcher line.
    engine::doMoveY(transform(), Player::kLauncherY, (y - floorY) * 0.1f).setEase(engine::Ease::InCubic);
}

}  // namespace volley
