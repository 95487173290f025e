/*
 * Runs the continue offer. Open fades the popup in and starts ScoreCo, which counts the score up
 * for half a second, waits one more second and then reveals the way out. isOpen_ gates both
 * buttons, while noThanksOffered_ gates the back key. UIReset sets the zero alpha and scales that
 * the opening tweens grow from.
 */
#include "play_ui/PopupContinue.h"

#include <string>

#include "app/CommonUI.h"
#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "app/Utility.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/core/Time.h"
#include "platform/core/TransformTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "play/CtrGame.h"

namespace volley {

void PopupContinue::UIReset() {
    if (canvasGroup) {
        object().engine().tweens().kill(canvasGroup);
        canvasGroup->setAlpha(0);
    }
    if (btnNoThanks) btnNoThanks->transform().setLocalScale({0, 0, 1});
    if (popupBg) popupBg->transform().setLocalScale({0, 0, 1});
}

void PopupContinue::Open() {
    playEffect(SoundList::sound_continue_sfx_default);
    if (iconAds) iconAds->setActive(false);
    if (icongem) icongem->setActive(true);
    CtrGame* game = CtrGame::instance();
    if (textTurn) textTurn->setText("Turn " + std::to_string(game ? game->turnCount : 1));
    if (textScore) textScore->setText("0");
    object().setActive(true);
    isOpen_ = true;
    noThanksOffered_ = false;
    auto& tw = object().engine().tweens();
    if (engine::CanvasGroup* g = canvasGroup) {
        // A closing fade still running would go on towards 0 and then deactivate the popup that
        // has just reopened.
        tw.kill(g);
        engine::doFade(*g, 1, 0.15f).setEase(engine::Ease::OutCubic);
    }
    if (popupBg) engine::doScale(popupBg->transform(), 1.0f, 0.2f).setEase(engine::Ease::OutBack);
    // An earlier count must end first, or two coroutines would write the same label and flags.
    stopAllCos();
    startCo(ScoreCo());
}

engine::Co PopupContinue::ScoreCo() {
    PlayManager* pm = PlayManager::Instance();
    const int score = pm ? pm->score : 0;
    SoundManager* sm = SoundManager::Instance();
    count_ = 0;
    isCounting_ = true;
    // The tween is registered under the address of count_, so this kill reaches an earlier count
    // without touching the popup's other tweens.
    object().engine().tweens().kill(&count_);
    object().engine().tweens().toInt(&count_, &object(), [this] { return count_; }, [this](int v) { count_ = v; },
                                     score, 0.5f);
    if (sm) sm->PlayEffectLoop(SoundList::sound_result_sfx_score);
    float left = 0.5f;
    // The tween moves count_ while this loop copies it to the label once a frame. Both run for 0.5
    // s, but the loop keeps its own clock and does not wait for the tween to complete.
    while (left > 0) {
        if (textScore) textScore->setText(Utility::ChangeThousandsSeparator(count_));
        co_await engine::nextFrame();
        left -= engine::Time::deltaTime();
    }
    if (sm) sm->StopEffectLoop();
    isCounting_ = false;
    // The tween may be a step short when the loop ends, so the exact score is written here.
    count_ = score;
    if (textScore) textScore->setText(Utility::ChangeThousandsSeparator(score));
    co_await engine::wait(1.0f);
    // Raised as the button starts to grow, so the back key works from the same moment.
    noThanksOffered_ = true;
    if (btnNoThanks) engine::doScale(btnNoThanks->transform(), 1.0f, 0.25f).setEase(engine::Ease::OutCubic);
}

// isOpen_ drops at once, which shuts the buttons, while the object stays active until the fade
// ends. Without a canvas group there is no fade to wait for and it is hidden immediately. A close
// during the count must also stop the looping sound.
void PopupContinue::Close() {
    isOpen_ = false;
    if (isCounting_) {
        if (SoundManager* sm = SoundManager::Instance()) sm->StopEffectLoop();
        isCounting_ = false;
    }
    engine::SceneObject* self = &object();
    if (engine::CanvasGroup* g = canvasGroup) {
        auto& tw = object().engine().tweens();
        tw.kill(g);
        engine::doFade(*g, 0, 0.15f)
            .setEase(engine::Ease::OutCubic)
            .onComplete([self] { self->setActive(false); });
    } else {
        self->setActive(false);
    }
}

void PopupContinue::Click_Continue() {
    // The popup fades out for a moment after a paid continue: a second tap then
    // must not pay again.
    if (!isOpen_) return;
    if (GameData::Gem() >= kPrice) {
        // The gem is spent only if the save holds; otherwise the player keeps it and the popup.
        auto group = GameData::Group();
        // With 1 gem and a price of 1 the balance becomes 0 and the game continues; with 0 gems
        // this branch is skipped and the toast shows.
        GameData::Gem(GameData::Gem() - kPrice);
        if (!group.commit()) return;
        // isOpen_ is not changed here: the guard at the top shuts only once Close has run.
        if (CtrGame* game = CtrGame::instance()) game->Continue();
        return;
    }
    showToast("Not enough gem.");
    playEffect(SoundList::sound_common_sfx_error);
}

void PopupContinue::Back() {
    if (noThanksOffered_) Click_NoThanks();
}

void PopupContinue::Click_NoThanks() {
    if (!isOpen_) return;
    if (PlayManager* pm = PlayManager::Instance()) pm->LoadScene(Data::scene_result);
}

}  // namespace volley
