/*
 * Decides whether Play starts a new game or first offers to resume the saved one, and carries out
 * the choice. SetPanelStart either goes straight to Click_Play or animates the offer in, expecting
 * the hidden state that UIReset and Close leave behind. Click_Replay pays through RePlay, which
 * stores the halved game before the play scene loads. isClick is shared by Click_Replay and Close,
 * so that one of them at a time is under way.
 */
#include "home/PanelStart.h"

#include <string>

#include "app/CommonUI.h"
#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "home/CtrHome.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TransformTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace volley {

// Integer division drops the half: a saved turn of 25 is offered as 12.
int PanelStart::OfferTurn() { return GameData::Save_Turn() / 2; }
int PanelStart::OfferScore() { return GameData::Save_Score() / 2; }

// Sets the starting point of the opening animation: transparent and at 0.9 of full size. Running
// tweens are killed first, or they would overwrite these values.
void PanelStart::UIReset() {
    if (canvasGroup) {
        engine::killTweens(canvasGroup);
        canvasGroup->setAlpha(0);
    }
    engine::killTweens(&transform());
    transform().setLocalScale({0.9f, 0.9f, 0.9f});
}

void PanelStart::SetPanelStart() {
    // A saved turn of 19 starts a game without showing the panel; 20 brings up the offer.
    if (GameData::Save_Turn() < kResumeTurn) {
        Click_Play();
        return;
    }
    if (iconAds) iconAds->setActive(false);
    if (icongem) icongem->setActive(true);
    if (replayLight) {
        // The blink below loops without end, so the one from an earlier opening has to go before a
        // new one starts.
        engine::killTweens(replayLight);
        replayLight->setAlpha(1);
        engine::doFade(*replayLight, 0, 0.5f).setEase(engine::Ease::OutSine).setLoops(-1, engine::LoopType::Yoyo);
    }
    // The saved game is only offered here: it is halved when the resume is bought,
    // so looking at the offer and closing it costs the player nothing.
    if (textTurnScore)
        textTurnScore->setText("<size=18>TURN</size> " + std::to_string(OfferTurn()) + " <size=18>SCORE</size> " +
                               std::to_string(OfferScore()));
    object().setActive(true);
    engine::killTweens(&transform());
    engine::doScale(transform(), 1.0f, 0.2f).setEase(engine::Ease::OutBack);
    if (canvasGroup) {
        engine::killTweens(canvasGroup);
        engine::doFade(*canvasGroup, 1, 0.2f).setEase(engine::Ease::OutCubic);
    }
    if (CtrHome* home = CtrHome::current()) home->SetHomeUI(false);
}

void PanelStart::Click_Play() {
    if (PlayManager* pm = PlayManager::Instance()) pm->LoadScene(Data::scene_play, false);
    playEffect(SoundList::sound_home_btn_start);
    playEffect(SoundList::sound_common_btn_in);
    playEffect(SoundList::sound_play_sfx_in);
}

// After a successful purchase isClick stays set, so a second tap while the play scene loads cannot
// pay again. The failing paths release it.
void PanelStart::Click_Replay() {
    if (isClick) return;
    isClick = true;
    if (GameData::Gem() >= kResumeGems) {
        if (!RePlay()) isClick = false;
        return;
    }
    showToast("Not enough gem.");
    playEffect(SoundList::sound_common_sfx_error);
    isClick = false;
}

bool PanelStart::RePlay() {
    // The gem and the halved saved game are one purchase, stored together or not at all;
    // the play scene then resumes from exactly what the panel showed.
    const int turn = OfferTurn(), score = OfferScore();
    // Both offers were worked out before this point, because they read the very values written
    // below. A saved turn of 40 is stored as 20; computed again after the write it would be 10.
    auto purchase = GameData::Group();
    GameData::Gem(GameData::Gem() - kResumeGems);
    GameData::Save_Turn(turn);
    GameData::Save_Score(score);
    if (!purchase.commit()) return false;
    // Set ahead of Click_Play, so the flag is in place before the scene change is requested.
    if (PlayManager* pm = PlayManager::Instance()) pm->isSaveGameStart = true;
    Click_Play();
    return true;
}

// With a canvas group, isClick is held until the fade ends, so a resume cannot be bought from a
// closing panel. The home's own UI is called back at once, without waiting for the fade.
void PanelStart::Close() {
    if (isClick) return;
    isClick = true;
    playEffect(SoundList::sound_common_btn_close);
    if (canvasGroup) {
        engine::killTweens(canvasGroup);
        engine::SceneObject* self = &object();
        bool* click = &isClick;
        engine::Transform* t = &transform();
        engine::doFade(*canvasGroup, 0, 0.2f).setEase(engine::Ease::OutCubic).onComplete([self, click, t] {
            *click = false;
            self->setActive(false);
            // An opening scale tween may still be running and would pull the size away from 0.9.
            engine::killTweens(t);
            t->setLocalScale({0.9f, 0.9f, 0.9f});
        });
    } else {
        isClick = false;
        object().setActive(false);
    }
    if (CtrHome* home = CtrHome::current()) home->SetHomeUI(true);
}

}  // namespace volley
