#include "play_ui/ComboEffectText.h"

#include <string>

#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "app/Utility.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/core/TransformTweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSkeletonAnimation.h"
#include "platform/ui/UiTweens.h"
#include "play/CtrGame.h"
#include "play_ui/CtrUI.h"
#include "play_ui/TiltCamera.h"

namespace volley {

namespace {

engine::Transform* popContainer(engine::Text* label) {
    engine::SceneObject* parent = label ? label->object().parent() : nullptr;
    return parent ? &parent->transform() : nullptr;
}

void setUniformScale(engine::Transform& t, float s) { t.setLocalScale({s, s, 1}); }

constexpr int kAllClearPoints = 100;
constexpr int kStreakPoints = 200;  // the all-clear of a turn after one

std::string pointsLabel(int points) { return "+" + Utility::ChangeThousandsSeparator(points); }

}  // namespace

void ComboEffectText::UIReset() {
    if (engine::Transform* box = popContainer(textAllClear)) setUniformScale(*box, 0);
    if (imageLucky) setUniformScale(imageLucky->transform(), 0);
}

void ComboEffectText::AllClear() {
    allClearCount += 1;
    isAllClear = true;
    object().setActive(true);
    if (animAllClear) animAllClear->object().setActive(true);
    CtrGame* game = CtrGame::instance();
    const bool streak = game && game->isAllClear;
    if (streak)
        playEffect(allClearCount == 2 ? SoundList::sound_play_sfx_allclearbonus2 : SoundList::sound_play_sfx_allclearbonus1);
    if (animAllClear) {
        const bool calm = GameData::CalmMotion();
        animAllClear->setSkin(streak ? (calm ? kSkinDoubleCalm : kSkinDouble) : (calm ? kSkinNoneCalm : kSkinNone));
        // The stand-in draws from its state every frame, so the new skin shows now.
        animAllClear->setSlotsToSetupPose();
    }
    startCo(AllClearCo(streak, game ? game->turnCount : 0));
}

void ComboEffectText::PayForTurn(int turn, int points) {
    CtrGame* game = CtrGame::instance();
    if (!game) return;
    if (game->turnCount == turn) {
        game->turnScore = SaturatingAdd(game->turnScore, points);
    } else if (CtrUI* ui = CtrUI::instance()) {
        // That turn's points are banked already: these join the score straight away.
        ui->AddScore(points);
    }
}

engine::Co ComboEffectText::AllClearCo(bool streak, int turn) {
    // The board's own recall, not the player's: a replay leaves it to the game.
    if (CtrUI* ui = CtrUI::instance()) ui->RecallBalls();
    while (isLucky) co_await engine::nextFrame();
    CtrGame* game = CtrGame::instance();
    if (game && game->tiltCamera) game->tiltCamera->Shaking(0.1f);
    if (textAllClear) {
        textAllClear->object().setActive(true);
        textAllClear->setAlpha(1);
    }
    // Decided when the board emptied: a wait for the lucky show can outlast the turn,
    // whose end hands this very all-clear over as the streak's previous one.
    const int points = streak ? kStreakPoints : kAllClearPoints;
    PayForTurn(turn, points);
    playEffect(SoundList::sound_play_sfx_lucky);
    if (textAllClear) textAllClear->setText(pointsLabel(points));
    if (animAllClear) animAllClear->playAnimation(0, kAnimation, false);
    if (engine::Transform* box = popContainer(textAllClear)) {
        engine::killTweens(box);
        setUniformScale(*box, 0);
        engine::Text* label = textAllClear;
        engine::doScale(*box, 1.0f, 0.2f).setEase(engine::Ease::OutBack).onComplete([label] {
            engine::Engine::current().tweens().kill(label);
            engine::doFade(*label, 0, 0.25f).setEase(engine::Ease::OutCubic).setDelay(1.5f);
        });
    }
    co_await engine::wait(1.8f);
    if (animAllClear) animAllClear->object().setActive(false);
    if (textAllClear) {
        // The label's fade outlasts the show: stop it so the reset opacity holds.
        object().engine().tweens().kill(textAllClear);
        textAllClear->object().setActive(false);
        textAllClear->setAlpha(1);
    }
    if (engine::Transform* box = popContainer(textAllClear)) setUniformScale(*box, 0);
}

void ComboEffectText::PrepareShows() {
    {
        // Both held at once: the shows can run together, and should their frames be of
        // one size, one reserved after the other would reuse the first's.
        engine::Co allClear = AllClearCo(false, 0);
        engine::Co lucky = LuckyCo(0);
    }
    // The points label lays out each text a show gives it, and has its images made.
    engine::RenderSystem* rs = engine::RenderSystem::current();
    auto* rect = textAllClear ? textAllClear->object().getComponent<engine::RectTransform>() : nullptr;
    const engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (rs && canvas) {
        const std::string shown(textAllClear->text());
        for (int points : {kStreakPoints, kAllClearPoints}) {
            textAllClear->setText(pointsLabel(points));
            textAllClear->prepare(rs->renderer(), canvas->scaleFactor(), rect->size());
        }
        textAllClear->setText(shown);
    }
}

void ComboEffectText::Lucky() {
    isLucky = true;
    object().setActive(true);
    if (animLucky) {
        animLucky->object().setActive(true);
        animLucky->setSkin(GameData::CalmMotion() ? kSkinCalm : "");
        animLucky->setSlotsToSetupPose();
    }
    CtrGame* game = CtrGame::instance();
    startCo(LuckyCo(game ? game->turnCount : 0));
}

engine::Co ComboEffectText::LuckyCo(int turn) {
    co_await engine::nextFrame();
    PayForTurn(turn, kLuckyPoints);
    playEffect(SoundList::sound_play_sfx_allclearbonus0);
    if (fxShot) fxShot->play();
    if (PlayManager* pm = PlayManager::Instance()) pm->CameraSound();
    if (imageLucky) {
        engine::CanvasGroup* group = imageLucky;
        engine::Transform& t = group->transform();
        object().engine().tweens().kill(group);
        engine::killTweens(&t);
        group->setAlpha(1);
        setUniformScale(t, 0);
        group->object().setActive(true);
        engine::doScale(t, 1.0f, 0.2f).setEase(engine::Ease::OutBack).onComplete([group] {
            engine::doFade(*group, 0, 0.25f).setEase(engine::Ease::OutCubic).setDelay(1.25f);
        });
    }
    if (animLucky) animLucky->playAnimation(0, kAnimation, false);
    co_await engine::wait(1.5f);
    isLucky = false;
    if (animLucky) animLucky->object().setActive(false);
    if (imageLucky) {
        object().engine().tweens().kill(imageLucky);
        imageLucky->object().setActive(false);
        imageLucky->setAlpha(1);
    }
}

}  // namespace volley
