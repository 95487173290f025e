/*
 * Runs a volley from the release to the next turn. ShotBall locks the game and starts ShotBallCo,
 * which raises firing_ and waits while fixedUpdate spawns the balls on the volley's own clock.
 * CheckTurnCo then waits for activeBall to empty, and GatherCo takes in the pickups, refills the
 * count and passes the turn to CtrGame. ReturnBall cuts this short and reaches the same gathering
 * by its own route. SetData has to run before the first shot, since it chooses selectBall and
 * makes its pool.
 */
#include "play/Player.h"

#include <string>

#include "app/GameData.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "app/Utility.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/core/TransformTweens.h"
#include "platform/render/RenderTweens.h"
#include "play/Ball.h"
#include "play/BlockBase.h"
#include "play/CtrGame.h"
#include "play/GuideLine.h"
#include "play/ReplayRecorder.h"
#include "play_ui/CtrUI.h"
#include "pool/PoolManager.h"

namespace volley {

void Player::awake() {
    activeBall.reserve(256);
    addBallBlock.reserve(16);
    returning_.reserve(256);
}

void Player::SetData() {
    // A stored skin outside the set (an older version, a damaged store) plays skin 0.
    int n = GameData::SelectBallNum();
    skin_ = n >= 0 && n < static_cast<int>(balls.size()) ? n : 0;
    selectBall = balls.empty() ? nullptr : balls[static_cast<size_t>(skin_)];
    if (selectBall && center) {
        // The launcher shows the selected ball's picture: build one copy to read it.
        engine::SceneObject* probe = object().engine().instantiate(*selectBall);
        Ball* b = probe ? probe->getComponent<Ball>() : nullptr;
        auto* shown = center->getComponent<engine::SpriteRenderer>();
        if (b && b->spriteBall && shown) shown->setSprite(b->spriteBall->sprite());
        if (probe) object().engine().destroy(probe);
    }
    if (selectBall) PoolManager::CreatePool(selectBall, 50, false, 0);
    if (!shotRot) shotRot = object().engine().createObject("ShotRot");
    engine::Vec3 pivot = guideLine ? guideLine->transform().position() : transform().position();
    nextPosition = {pivot.x, transform().position().y, pivot.z};
    if (CtrUI* ui = CtrUI::instance()) ui->SetBallCount(ballCount);
}

void Player::ShotBall() {
    if (ReplayRecorder* r = ReplayRecorder::of(); r && guideLine) r->Shot(guideLine->transform().rotation());
    CtrUI* ui = CtrUI::instance();
    if (ui) ui->SetReturnBallButton(true);
    isReturnBall = false;
    if (guideLine && shotRot) {
        // shotRot keeps the launch place and angle after SetNextPositionX has moved the guide and
        // set its rotation to 0.
        shotRot->transform().setPosition(guideLine->transform().position());
        shotRot->transform().setRotation(guideLine->transform().rotation());
    }
    if (CtrGame* game = CtrGame::instance()) game->IsLock(true);
    startCo(ShotBallCo());
    fastForwardCo_ = startCo(FastForwardCo());
    if (guideLine) guideLine->GuidelineOff();
}

engine::Co Player::ShotBallCo() {
    if (center) center->setActive(false);
    // Taken once, so the balls of a volley leave from one point even if SetNextPositionX moves the
    // guide meanwhile.
    launch_ = guideLine ? guideLine->transform().position() : transform().position();
    firstShot_ = lastShot_ = engine::Time::timeAsDouble();
    shotIndex_ = 0;
    volleyClock_ = 0;
    // Set last: fixedUpdate starts firing on this flag and needs the counters above at 0.
    firing_ = true;
    // The balls leave in the fixed steps (fixedUpdate), on the physics timeline.
    co_await engine::until([this] { return !firing_; });
    co_await engine::wait(kShotInterval);
    CtrUI* ui = CtrUI::instance();
    if (ui && ui->textBallCount) engine::doFade(*ui->textBallCount, 0, 0.1f).setEase(engine::Ease::OutCubic);
    co_await CheckTurnCo();
}

void Player::markVolleyFrame() {
    if (firing_ || !activeBall.empty()) object().engine().stats().markVolleyFrame();
}

// Both: a frame without a fixed step still flies its balls, and the last ball lands
// in a step, before the frame's update.
void Player::update() { markVolleyFrame(); }

void Player::fixedUpdate() {
    markVolleyFrame();
    if (!firing_) return;
    // Each ball enters the world at the launch point at its own slot of the volley's
    // clock, which only the fixed steps advance: the spacing along the aim is even and
    // a long frame fires the overdue balls as they would have flown, with collisions.
    const double end = volleyClock_ + static_cast<double>(engine::Time::fixedDeltaTime());
    CtrGame* game = CtrGame::instance();
    CtrUI* ui = CtrUI::instance();
    while (shotIndex_ < ballMaxCount) {
        const double slot = shotIndex_ * static_cast<double>(kShotInterval);
        // A slot equal to the end waits for the next step, so the flight time passed below is
        // above 0 and at most one step.
        if (slot >= end) break;
        // Counted before the spawn, so a spawn that gives nothing uses up its slot and the loop
        // still ends.
        ++shotIndex_;
        if (game) game->ShotSound();
        engine::SceneObject* o = selectBall ? PoolManager::Spawn(selectBall, launch_) : nullptr;
        ballCount = ballCount > 0 ? ballCount - 1 : 0;
        if (ui) ui->SetBallCount(ballCount);
        lastShot_ = firstShot_ + slot;
        if (Ball* b = o ? o->getComponent<Ball>() : nullptr) {
            activeBall.push_back(b);
            b->SetData(1);
            if (b->rb) b->rb->flyPartOfNextStep(static_cast<float>(end - slot));
        }
    }
    volleyClock_ = end;
    if (shotIndex_ >= ballMaxCount) firing_ = false;
}

std::vector<engine::Co> Player::MakeVolleySequences() {
    // Alive together at a volley's end: the shot's (or the recall's) chain down to the
    // gathering, and the fast-forward's wait.
    std::vector<engine::Co> made;
    made.reserve(6);
    made.push_back(ShotBallCo());
    made.push_back(ReturnBallCo());
    made.push_back(FastForwardCo());
    made.push_back(CheckTurnCo());
    made.push_back(ReadyPlayerCo());
    made.push_back(GatherCo(false));
    return made;
}

engine::Co Player::FastForwardCo() {
    // GatherCo stops this wait through fastForwardCo_ and ReturnBall through stopAllCos, so a turn
    // that ends sooner does not show the button afterwards.
    co_await engine::wait(kFastForwardAfter);
    if (CtrUI* ui = CtrUI::instance()) ui->SetFastForwardButton(true);
}

// Has to start after the firing: before the first spawn activeBall is empty too, and the turn
// would end at once.
engine::Co Player::CheckTurnCo() {
    while (!activeBall.empty()) co_await engine::nextFrame();
    co_await ReadyPlayerCo();
}

void Player::SetNextPositionX(float posX) {
    nextPosition.x = posX;
    if (guideLine) {
        engine::Transform& t = guideLine->transform();
        engine::Vec3 p = t.position();
        t.setPosition({posX, p.y, p.z});
        t.setRotation(0);
    }
    if (center) center->setActive(true);
    playEffect(SoundList::sound_play_sfx_ball_comback);
}

engine::Co Player::ReadyPlayerCo() { co_await GatherCo(false); }

engine::Co Player::ContinuePlayerCo() { co_await GatherCo(true); }

// The shared end of a turn and of a continue. A continue leaves out the return sounds and the
// moving of the count, gives the pickups a slower move, and ends in NextTurnMoveEnd where a normal
// turn calls NextTurn.
engine::Co Player::GatherCo(bool isContinue) {
    CtrUI* ui = CtrUI::instance();
    stopCo(fastForwardCo_);
    if (ui) {
        ui->SetReturnBallButton(false);
        ui->SetFastForwardButton(false);
    }
    if (!isContinue) playEffect(SoundList::sound_play_sfx_ball_comback);
    if (ui && ui->textBallCount) {
        engine::doFade(*ui->textBallCount, 1, 0.1f).setEase(engine::Ease::OutCubic);
        if (!isContinue) ui->PlaceBallCount(nextPosition.x);
    }
    ballCount = ballMaxCount;
    if (ui) ui->SetBallCount(ballMaxCount);
    for (BlockBase* pickup : addBallBlock) {
        engine::killTweens(&pickup->transform());
        engine::doMove(pickup->transform(), nextPosition, isContinue ? 0.15f : 0.1f);
        if (!isContinue) playEffect(SoundList::sound_play_sfx_ball_comback);
        if (fxGet) fxGet->play();
    }
    // The longest move above lasts 0.15 seconds, so the pickups have their full move before
    // Destory is called on them.
    co_await engine::wait(0.15f);
    const int n = static_cast<int>(addBallBlock.size());
    if (n > 0 && textGetBallCount) {
        engine::TextMesh* label = textGetBallCount;
        label->setText("+" + std::to_string(n));
        engine::Transform& t = label->transform();
        // The label may still be moving or fading from an earlier gathering; an old fade would
        // pull down the alpha set below.
        engine::killTweens(&t);
        object().engine().tweens().kill(label);
        t.setPosition(nextPosition);
        label->setColor(label->color().withAlpha(1));
        engine::doMoveY(t, 0.5f, 0.2f).setRelative().setEase(engine::Ease::OutCubic);
        engine::doFade(*label, 0, 1.0f).setDelay(0.2f);
    }
    for (BlockBase* pickup : addBallBlock) pickup->Destory();
    // With 3 balls and 2 pickups the next volley has 5.
    ballMaxCount = SaturatingAdd(ballMaxCount, n);
    ballCount = ballMaxCount;
    if (ui) ui->SetBallCount(ballMaxCount);
    addBallBlock.clear();
    isFirst = false;
    CtrGame* game = CtrGame::instance();
    if (!game) co_return;
    if (isContinue) {
        game->isGameOver = false;
        game->NextTurnMoveEnd();
    } else {
        game->NextTurn();
    }
}

void Player::ContinuePlayer() { startCo(ContinuePlayerCo()); }

void Player::ReturnBall() {
    // Stops ShotBallCo, which would otherwise reach the gathering a second time beside
    // ReturnBallCo. Clearing firing_ then keeps fixedUpdate from firing the rest; the unfired
    // balls are not lost, because GatherCo refills from ballMaxCount.
    stopAllCos();
    firing_ = false;
    if (CtrUI* ui = CtrUI::instance()) {
        ui->SetReturnBallButton(false);
        ui->SetFastForwardButton(false);
    }
    startCo(ReturnBallCo());
}

engine::Co Player::ReturnBallCo() {
    // Balls take themselves out of activeBall when they land; walk a copy.
    returning_.assign(activeBall.begin(), activeBall.end());
    for (Ball* b : returning_) b->ReturnBall();
    co_await engine::wait(0.25f);
    // Drops whatever is still listed after the 0.25 seconds, so the recall ends the volley without
    // waiting for each landing.
    activeBall.clear();
    // The x goes back in unchanged: the call is made for its other effects, straightening the
    // guide and showing center again.
    SetNextPositionX(nextPosition.x);
    co_await ReadyPlayerCo();
}

}  // namespace volley
