/*
 * Runs the rocket from charging to flight. CheckRocketCoolTime adds charge and SetFillAmount shows
 * it, calling Reload once it is full. Click_Rocket then swaps the button and the play controls for
 * the column overlay, which is left through Cancel, with the charge kept, or through
 * Click_Rocket_Area, which spends it and spawns a pooled rocket. The overlay animates while it is
 * active, and the rocket breaks the blocks it touches until its time is up.
 */
#include "play_ui/ButtonRocket.h"

#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "play/BlockBase.h"
#include "play/CtrGame.h"
#include "play/Player.h"
#include "play/ReplayRecorder.h"
#include "play_ui/CtrUI.h"
#include "pool/CtrPool.h"
#include "pool/PoolManager.h"

namespace volley {

namespace {

void setAlpha(engine::Image* image, float a) {
    if (image) image->setAlpha(a);
}

}  // namespace

// ---------------------------------------------------------------- ButtonRocket

engine::SceneObject* ButtonRocket::readyMarker() const {
    if (!rocketFiilAmount || rocketFiilAmount->object().childCount() == 0) return nullptr;
    return rocketFiilAmount->object().child(0);
}

void ButtonRocket::CheckRocketCoolTime() {
    // A ready rocket gathers no further charge. From 0 with the default maximum of 25, the 25th
    // call makes it ready.
    if (isRocketReady) return;
    reloadCount += 1;
    SetFillAmount();
}

void ButtonRocket::SetFillAmount() {
    if (rocketFiilAmount) {
        engine::Image* gauge = rocketFiilAmount;
        auto& tw = object().engine().tweens();
        tw.kill(gauge);
        // A charge of 5 out of 25 moves the gauge to 0.2. A maximum of 0 or less counts as full,
        // which also avoids dividing by zero.
        const float to = reloadMaxCount > 0 ? reloadCount / reloadMaxCount : 1;
        tw.toFloat(gauge, &gauge->object(), [gauge] { return gauge->fillAmount(); },
                   [gauge](float v) { gauge->setFillAmount(v); }, to, 0.15f)
            .setEase(engine::Ease::InOutCubic);
    }
    // Reload kills the tween just started and sets the gauge to 1 outright.
    if (reloadCount >= reloadMaxCount) {
        playEffect(SoundList::sound_rocket_sfx_cool);
        Reload();
    }
}

void ButtonRocket::Reload() {
    reloadCount = reloadMaxCount;
    // A ready rocket shows a full gauge however it got ready (a resumed game too).
    if (rocketFiilAmount) {
        object().engine().tweens().kill(rocketFiilAmount);
        rocketFiilAmount->setFillAmount(1);
    }
    if (engine::SceneObject* marker = readyMarker()) marker->setActive(true);
    setAlpha(imageRocket, 1);
    isRocketReady = true;
    if (fxRocketOn) {
        // Right behind the button, wherever the frame's shape has put it.
        const engine::Camera* camera = engine::Camera::main();
        const auto* rt = object().getComponent<engine::RectTransform>();
        if (camera && rt) {
            const engine::Rect r = rt->screenRect();
            const engine::Vec3 p = camera->screenToWorldPoint({r.x + r.w / 2, r.y + r.h / 2});
            fxRocketOn->transform().setPosition({p.x, p.y, 0});
        }
        fxRocketOn->play();
    }
}

void ButtonRocket::showPlayControls(bool on) {
    if (Player* p = Player::instance()) p->object().setActive(on);
    if (CtrUI* ui = CtrUI::instance(); ui && ui->textBallCount) ui->textBallCount->object().setActive(on);
}

void ButtonRocket::Click_Rocket() {
    CtrGame* game = CtrGame::instance();
    if ((game && game->IsLock()) || !isRocketReady) return;
    // Cleared at once, so a second tap is refused while the column is being chosen. Reload is what
    // sets it again.
    isRocketReady = false;
    playEffect(SoundList::sound_rocket_sfx_ready);
    showPlayControls(false);
    if (rocketArea) rocketArea->setActive(true);
    reloadCount = reloadMaxCount;
    if (buttonClose) buttonClose->setActive(true);
    object().setActive(false);
}

// Undoes Click_Rocket: Reload restores the full charge and the ready flag. The replay hook is not
// called, so a cancelled choice leaves no input behind.
void ButtonRocket::Cancel() {
    if (rocketArea) rocketArea->setActive(false);
    if (buttonClose) buttonClose->setActive(false);
    object().setActive(true);
    showPlayControls(true);
    Reload();
}

// Expects Click_Rocket to have gone first, since the ready flag is cleared there and not here. The
// charge is spent before the column is looked at: a number out of range, or an empty pool, still
// empties the gauge but leaves lastRocket_ null.
void ButtonRocket::Click_Rocket_Area(int num) {
    if (ReplayRecorder* r = ReplayRecorder::of()) r->Rocket(num);
    playEffect(SoundList::sound_rocket_sfx_launch);
    if (buttonClose) buttonClose->setActive(false);
    if (engine::SceneObject* marker = readyMarker()) marker->setActive(false);
    setAlpha(imageRocket, 0.5f);
    if (rocketFiilAmount) rocketFiilAmount->setFillAmount(0);
    reloadCount = 0;
    SetFillAmount();
    object().setActive(true);
    showPlayControls(true);
    lastRocket_ = nullptr;
    if (num >= 0 && num < static_cast<int>(rokectShotPos.size()) && rokectShotPos[static_cast<size_t>(num)]) {
        const engine::Vec3 p = rokectShotPos[static_cast<size_t>(num)]->position();
        CtrPool* pools = CtrPool::instance();
        // Starts 3 units below the column's marker, so that it flies up into the board.
        if (pools && pools->pRoket) lastRocket_ = PoolManager::Spawn(pools->pRoket, {p.x, p.y - 3, 0}, 0);
        if (Roket* r = lastRocket_ ? lastRocket_->getComponent<Roket>() : nullptr) r->SetRoket();
    }
    if (rocketArea) rocketArea->setActive(false);
}

// ---------------------------------------------------------------- RocketArea

void RocketArea::onEnable() {
    auto& tw = object().engine().tweens();
    if (backImage) {
        engine::Image* back = backImage;
        tw.kill(back);
        // Each opening starts from half opacity, then swings between 0.5 and 1, a second each way,
        // until onDisable kills it.
        back->setAlpha(0.5f);
        engine::doFade(*back, 1, 1.0f)
            .setEase(engine::Ease::InOutSine)
            .setLoops(-1, engine::LoopType::Yoyo);
    }
    startCo(ArrowWaveCo());
}

void RocketArea::onDisable() {
    // The object going inactive ends the wave; the fades die with it.
    auto& tw = object().engine().tweens();
    if (backImage) tw.kill(backImage);
    for (engine::Image* a : arrow) {
        if (!a) continue;
        tw.kill(a);
        a->setAlpha(0);
    }
}

engine::Co RocketArea::ArrowWaveCo() {
    auto& tw = object().engine().tweens();
    for (;;) {
        for (int i = static_cast<int>(arrow.size()) - 1; i >= 0; --i) {
            engine::Image* a = arrow[static_cast<size_t>(i)];
            if (a) {
                tw.kill(a);
                engine::doFade(*a, 0.75f, 0.35f)
                    .setEase(engine::Ease::Linear)
                    .setLoops(2, engine::LoopType::Yoyo);
            }
            co_await engine::wait(0.2f);
        }
        co_await engine::wait(0.3f);
    }
}

// ---------------------------------------------------------------- Roket

void Roket::SetRoket() {
    if (!rb) rb = object().getComponent<engine::Rigidbody2D>();
    isDestory = false;
    if (rb) rb->addRelativeForce({0, kImpulse}, engine::ForceMode2D::Impulse);
    // The object is reused, so a life timer left from an earlier flight must not cut this one
    // short.
    stopAllCos();
    startCo(LifeCo());
}

engine::Co Roket::LifeCo() {
    co_await engine::wait(kLife);
    if (isDestory) co_return;
    // Set before the despawn, so that a contact reported late breaks nothing.
    isDestory = true;
    PoolManager::Despawn(&object());
}

// The rocket is not used up by a hit: it goes on through the column until LifeCo returns it to the
// pool.
void Roket::onTriggerEnter2D(engine::Collider2D& other) {
    if (isDestory || !other.object().compareTag("Block")) return;
    // A break without the ball's bookkeeping: no combo, no points, no all-clear.
    if (BlockBase* block = other.object().getComponent<BlockBase>()) block->Destory();
}

}  // namespace volley
