#include "play_ui/CtrUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "app/Utility.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/core/TransformTweens.h"
#include "platform/ui/Text.h"
#include "play/Player.h"
#include "play/ReplayRecorder.h"
#include "play_ui/ButtonRocket.h"
#include "play_ui/ComboEffectText.h"
#include "play_ui/PopupContinue.h"
#include "play_ui/PopupPause.h"
#include "play_ui/TiltCamera.h"
#include "play_ui/Watching.h"

namespace volley {

float orthographicSizeFor(int screenWidth, int screenHeight) {
    // 6.4 on 9:16: 3.6 units either side of the middle.
    constexpr float kDesignSize = 6.4f, kHalfAcross = 3.6f;
    if (screenWidth <= 0 || screenHeight <= 0) return kDesignSize;
    // A frame taller than the design's keeps the design's width of world, so the walls
    // and every column stay on screen; the extra height goes under the board.
    const float size = kHalfAcross * static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    return std::max(size, kDesignSize);
}

// The label's scene position has to be read first: SetFastForwardButton below re-places the label
// around ballCountX_, which would still be 0.
void CtrUI::awake() {
    if (textBallCount) ballCountX_ = textBallCount->transform().position().x;
    if (_PopupPause) _PopupPause->UIReset();
    if (_PopupContinue) _PopupContinue->UIReset();
    if (_ComboEffectText) _ComboEffectText->UIReset();
    SetReturnBallButton(false);
    SetFastForwardButton(false);
    SetResolutionScreen();
}

void CtrUI::SetTurn(int num) {
    if (textTurn) textTurn->setText(std::to_string(num));
}

void CtrUI::SetBallCount(int ballCount) {
    if (!textBallCount) return;
    char buf[24];
    std::snprintf(buf, sizeof buf, "x%d", ballCount);
    textBallCount->setText(buf);
    KeepBallCountClear();  // a longer count needs more room
}

void CtrUI::PlaceBallCount(float x) {
    ballCountX_ = x;
    KeepBallCountClear();
}

// ballCountX_ keeps the wanted position and is never overwritten by the clamped one, so the label
// returns to it once the text gets shorter or the fast-forward button hides.
void CtrUI::KeepBallCountClear() {
    if (!textBallCount) return;
    // Bold digits are a little over half an em wide; reckon with more, since the
    // label must be placed before it is drawn.
    constexpr float kGlyphEm = 0.65f;
    engine::Transform& t = textBallCount->transform();
    // Half the estimated text width in world units. "x12" at character size 1 and scale 1 gives
    // 0.5 * 0.65 * 3 = 0.975, so with limits of -2 and 2 the centre may lie between -1.025 and
    // 1.025.
    const float half = 0.5f * kGlyphEm * textBallCount->characterSize() * std::fabs(t.lossyScale().x) *
                       static_cast<float>(textBallCount->text().size());
    const float maxX = fastForwardShown_ ? std::min(ballCountMaxX, ballCountFastForwardMaxX) : ballCountMaxX;
    const float lo = ballCountMinX + half, hi = maxX - half;
    // Text wider than the gap makes lo greater than hi, which std::clamp does not allow; the label
    // is then centred in the gap.
    const float x = lo <= hi ? std::clamp(ballCountX_, lo, hi) : (ballCountMinX + maxX) * 0.5f;
    const engine::Vec3 p = t.position();
    if (p.x != x) t.setPosition({x, p.y, p.z});
}

// The real score is final as soon as this returns; only the display lags. The count starts from
// the total before this gain, so a gain that interrupts a running count first jumps to that total:
// 100 + 50 counts to 150, and a further 30 arriving at 120 counts from 150 to 180.
void CtrUI::AddScore(int num) {
    PlayManager* pm = PlayManager::Instance();
    if (!pm) return;
    scoreValue_ = pm->score;
    pm->score = SaturatingAdd(pm->score, num);
    isScoreAnim = true;
    scoreTween_.kill();
    scoreTween_ = object().engine().tweens()
                      .toInt(&scoreValue_, &object(), [this] { return scoreValue_; }, [this](int v) { scoreValue_ = v; },
                             pm->score, 0.5f)
                      .setEase(engine::Ease::OutCubic)
                      .onComplete([this] {
                          // Clearing the flag stops update() from writing the text, so the final
                          // number is written here.
                          isScoreAnim = false;
                          if (textScore) textScore->setText(Utility::ChangeThousandsSeparator(scoreValue_));
                      });
}

void CtrUI::update() {
    const engine::AppState& app = object().engine().app();
    if (app.screenWidth != fittedWidth_ || app.screenHeight != fittedHeight_) SetResolutionScreen();
    // The back key answers the topmost popup only: over the continue offer it is that
    // offer's way out, never a pause on top of it. Otherwise it toggles the pause; the
    // frame loop runs on while paused.
    if (engine::Input::backKeyDown()) {
        if (Watching* w = Watching::of(); w && w->active()) {
            engine::Input::useBackKey();
            w->Leave();
        } else if (_PopupContinue && _PopupContinue->isOpen()) {
            engine::Input::useBackKey();
            _PopupContinue->Back();
        } else if (_PopupPause) {
            if (_PopupPause->isOn)
                _PopupPause->Close();
            else
                _PopupPause->Open();
        }
    }
    if (isScoreAnim && textScore) textScore->setText(Utility::ChangeThousandsSeparator(scoreValue_));
}

namespace {
// The HUD's volley buttons pop in by scale and hide at once, never deactivated.
void popIn(engine::SceneObject* button, bool value) {
    if (!button) return;
    engine::Transform& t = button->transform();
    // A pop-in still running would scale the button back up after a hide.
    engine::killTweens(&t);
    if (value)
        engine::doScale(t, 1.0f, 0.1f).setEase(engine::Ease::OutCubic);
    else
        t.setLocalScale({0, 0, 1});
}
}  // namespace

void CtrUI::SetReturnBallButton(bool value) { popIn(btnReturnBall, value); }

void CtrUI::Click_ReturnBall() {
    if (!RecallBalls()) return;
    if (ReplayRecorder* r = ReplayRecorder::of()) r->Recall();
}

bool CtrUI::RecallBalls() {
    Player* p = Player::instance();
    if (!p || p->isReturnBall) return false;
    p->isReturnBall = true;
    playEffect(SoundList::sound_play_common_sfx_ballcollect);
    p->ReturnBall();
    return true;
}

// The flag comes first because KeepBallCountClear picks its right limit by it. It also makes
// Click_FastForward ignore clicks on the hidden button, which is only scaled to zero and stays
// active.
void CtrUI::SetFastForwardButton(bool value) {
    fastForwardShown_ = value;
    if (!value && fastForwardSpeed != 1) {
        fastForwardSpeed = 1;
        ApplySpeed();
    }
    if (textFastForward) textFastForward->setText(speedLabel(fastForwardSpeed));
    KeepBallCountClear();
    popIn(btnFastForward, value);
}

void CtrUI::Click_FastForward() {
    if (!fastForwardShown_) return;
    if (ReplayRecorder* r = ReplayRecorder::of()) r->FastForward();
    playEffect(SoundList::sound_common_btn_in);
    fastForwardSpeed = fastForwardSpeed % kFastForwardMax + 1;
    if (textFastForward) textFastForward->setText(speedLabel(fastForwardSpeed));
    ApplySpeed();
}

void CtrUI::ApplySpeed() {
    // The pause holds the clock at 0 and gives it back to this speed when it closes.
    if (_PopupPause && _PopupPause->isOn) return;
    const Watching* w = Watching::of();
    engine::Time::setTimeScale(w ? w->TimeScaleFor(fastForwardSpeed) : static_cast<float>(fastForwardSpeed));
}

std::string speedLabel(int speed) { return std::to_string(speed) + "\u00D7"; }

void CtrUI::Click_Pause() {
    if (Watching::now()) return;
    playEffect(SoundList::sound_common_btn_in);
    if (_PopupPause) _PopupPause->Open();
}

void CtrUI::AllClear() {
    if (_ComboEffectText) _ComboEffectText->AllClear();
    if (PlayManager* pm = PlayManager::Instance()) pm->countAllClear += 1;
}

// Counts once until NextTurnReady clears isLucky, however often it is called in between; AllClear
// has no such latch and counts each call.
void CtrUI::LuckyBonus() {
    if (isLucky) return;
    isLucky = true;
    if (_ComboEffectText) _ComboEffectText->Lucky();
    if (PlayManager* pm = PlayManager::Instance()) pm->countLuckyBonus += 1;
}

void CtrUI::NextTurnReady() {
    isLucky = false;
    if (_ButtonRocket) _ButtonRocket->CheckRocketCoolTime();
}

void CtrUI::SetResolutionScreen() {
    if (!mainCamera) return;
    const engine::AppState& app = object().engine().app();
    fittedWidth_ = app.screenWidth;
    fittedHeight_ = app.screenHeight;
    const float size = orthographicSizeFor(app.screenWidth, app.screenHeight);
    mainCamera->setOrthographicSize(size);
    // The screen's top stays put; the camera and the backdrop behind it move with its
    // bottom.
    engine::Transform& cam = mainCamera->transform();
    const engine::Vec3 at{cam.position().x, screenTopY - size, cam.position().z};
    if (auto* tilt = mainCamera->object().getComponent<TiltCamera>()) tilt->initialPosition = at;
    cam.setPosition(at);
    if (backdrop) {
        const engine::Vec3 b = backdrop->position();
        backdrop->setPosition({b.x, at.y, b.z});
    }
}

void CtrUI::OpenContinuePopup() {
    // A watched game's continues are the replay's; its offer would pay from no one.
    if (_PopupContinue && !Watching::now()) _PopupContinue->Open();
}

void CtrUI::CloseContinuePopup() {
    if (_PopupContinue) _PopupContinue->Close();
}

}  // namespace volley
