/*
 * Fills the home scene from the stored data, then moves between the home group, one panel's group
 * and the settings overlay with fades and scales. SetData() hides the home group at once, and it
 * fades in only when SetMyInfoMyPage() runs, so a player without a nickname sees the popup first.
 * The three-argument SetHomeUI() swaps groups one after the other, with the second half hanging on
 * the first scale's completion. Every new transition therefore stops the running tweens before it
 * starts its own.
 */
#include "home/CtrHome.h"

#include "app/CommonUI.h"
#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/RankingClient.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "home/MyInfo.h"
#include "home/PanelBallSkin.h"
#include "home/PanelMyPage.h"
#include "home/PanelRanking.h"
#include "home/PanelShop.h"
#include "home/PanelStart.h"
#include "home/PopupBuy.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TransformTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace volley {

namespace {
void createPopup(engine::Engine& e, const char* path) {
    if (const engine::Prefab* prefab = e.resources().prefab(path)) e.instantiate(*prefab);
}
}  // namespace

// Null without a PlayManager, and also while another scene's controller is current, since the cast
// then fails.
CtrHome* CtrHome::current() {
    PlayManager* pm = PlayManager::Instance();
    return pm ? dynamic_cast<CtrHome*>(pm->currentBase()) : nullptr;
}

void CtrHome::awake() {
    CtrBase::awake();
    // Nothing of an earlier home survives its scene: no panel is open, no popup on.
    if (PlayManager* pm = PlayManager::Instance()) {
        // update() ignores the back key while either of these is set, so a stale value would leave
        // the home without its exit.
        pm->panelBase = nullptr;
        pm->isPopupOn = false;
    }
    // Read again at every home visit, so an edited address takes effect without restarting the
    // game.
    pages = ExternalPages::Load(engine::Application::settingsPath());
    RankingClient::Use(object().engine(), pages.ranking);
}

void CtrHome::start() {
    SetData();
    // The home keeps its own loop; the play music the player chose is made meanwhile.
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(SoundList::sound_home_bgm);
    SoundManager::PrepareClip(SoundList::PlayMusic(GameData::BgmCount()));
}

void CtrHome::SetData() {
    SetHomeUI(false, nullptr, 0);
    if (CoinGem* cg = coinGem()) {
        cg->SetCoin();
        cg->SetGem();
        // A game started from the start panel left the display shrunk; nothing on
        // the way back restores it.
        cg->SetLargeSize();
    }
    const bool named = !GameData::NickName().empty();
    // The popup is created after the group was told to hide, and the rest of the reset still runs
    // behind it.
    if (!named) createPopup(object().engine(), kPopupInputName);
    if (panelRanking) panelRanking->UIReset();
    if (panelStart) panelStart->UIReset();
    PanelBase* const panels[] = {panelMyPage, panelBallSkin, panelShop};
    for (PanelBase* panel : panels)
        if (panel) panel->UIReset();
    if (_PopupBuy) _PopupBuy->UIReset();
    if (settingObjHaptic) settingObjHaptic->setActive(false);
    ShowSettings();
    // Without a name the home group waits for the nickname popup to call back.
    if (named) SetMyInfoMyPage();
}

void CtrHome::SetMyInfoMyPage() {
    // A first name goes to the ranking server too.
    if (RankingClient* ranking = RankingClient::current(object().engine())) ranking->Sync();
    startCo(SetMyInfoMyPageCo());
}

// Profile summary and page are filled before the group appears, so the fade never shows old
// values.
engine::Co CtrHome::SetMyInfoMyPageCo() {
    co_await engine::nextFrame();
    if (_MyInfo) _MyInfo->SetMyInfo();
    if (panelMyPage) panelMyPage->SetMyPage();
    SetHomeUI(true, nullptr, 0.25f);
}

// The fade is keyed to the canvas group and the scale to its transform, so both must be stopped.
// The hide's completion hangs on the scale: left running, it would switch the group off after it
// had been shown again.
void CtrHome::killHomeGroup() {
    if (!canvasGroupHome) return;
    engine::killTweens(canvasGroupHome);
    engine::killTweens(&canvasGroupHome->transform());
}

void CtrHome::showHomeGroup(float t) {
    if (!canvasGroupHome) return;
    killHomeGroup();
    canvasGroupHome->object().setActive(true);
    engine::doFade(*canvasGroupHome, 1, t).setEase(engine::Ease::OutCubic);
    // Coming from the 1.15 a hide leaves behind, OutBack dips a little below 1 before it settles.
    engine::doScale(canvasGroupHome->transform(), 1.0f, t).setEase(engine::Ease::OutBack);
}

// True returns to the home group, false leaves it; the outgoing group finishes before the incoming
// one starts, so a swap at the default 0.25 s takes about half a second. A null target means there
// is no panel on the other side.
void CtrHome::SetHomeUI(bool value, engine::CanvasGroup* targetGroup, float t) {
    if (!canvasGroupHome) return;
    if (value) {
        if (CoinGem* cg = coinGem()) cg->Show();
        if (!targetGroup) {
            showHomeGroup(t);
            return;
        }
        engine::killTweens(targetGroup);
        engine::killTweens(&targetGroup->transform());
        engine::doFade(*targetGroup, 0, t).setEase(engine::Ease::OutCubic);
        engine::doScale(targetGroup->transform(), 0.95f, t)
            .setEase(engine::Ease::OutCubic)
            .onComplete([this, targetGroup, t] {
                // Switched off only now, so that the panel stays visible while it fades. It rests
                // at 0.95 and grows from there to 1 when next opened.
                targetGroup->object().setActive(false);
                showHomeGroup(t);
            });
        return;
    }
    killHomeGroup();
    engine::doFade(*canvasGroupHome, 0, t).setEase(engine::Ease::OutSine);
    engine::doScale(canvasGroupHome->transform(), 1.15f, t)
        .setEase(engine::Ease::OutSine)
        .onComplete([this, targetGroup, t] {
            canvasGroupHome->object().setActive(false);
            // With no target the home group is just hidden, as SetData() does with a time of 0.
            if (!targetGroup) return;
            targetGroup->object().setActive(true);
            engine::killTweens(targetGroup);
            engine::killTweens(&targetGroup->transform());
            engine::doFade(*targetGroup, 1, t).setEase(engine::Ease::OutCubic);
            engine::doScale(targetGroup->transform(), 1.0f, t).setEase(engine::Ease::OutCubic);
            // The ranking starts loading its list here, once it is on screen.
            if (auto* ranking = targetGroup->object().getComponent<PanelRanking>()) ranking->ShowRanking();
        });
}

// Only the scale changes: the group stays active and keeps its alpha, so it remains visible behind
// the overlay. The other overload has no default for its target, so a call with one argument
// always lands here.
void CtrHome::SetHomeUI(bool value) {
    if (!canvasGroupHome) return;
    engine::Transform& group = canvasGroupHome->transform();
    engine::killTweens(&group);
    CoinGem* cg = coinGem();
    if (value) {
        engine::doScale(group, 1.0f, 0.2f).setEase(engine::Ease::InOutCubic);
        if (cg) cg->SetLargeSize();
    } else {
        engine::doScale(group, 0.9f, 0.25f).setEase(engine::Ease::OutCubic);
        if (cg) cg->SetSmallSize();
    }
}

void CtrHome::ClickPlay() {
    if (panelStart) {
        panelStart->SetPanelStart();
        return;
    }
    // Without a start panel the play scene loads directly.
    if (PlayManager* pm = PlayManager::Instance()) pm->LoadScene(Data::scene_play, false);
}

void CtrHome::Click_MyPage() {
    if (!panelMyPage) return;
    // The matching Show() is in SetHomeUI(true, ...), on the way back from the panel.
    if (CoinGem* cg = coinGem()) cg->Hide();
    panelMyPage->Open();
}

void CtrHome::Click_Ball() {
    if (!panelBallSkin) return;
    // Filled before it opens, so the panel comes up with current data.
    panelBallSkin->SetData();
    panelBallSkin->Open();
}

void CtrHome::Click_Ranking() {
    if (!panelRanking) return;
    if (CoinGem* cg = coinGem()) cg->Hide();
    panelRanking->Open();
}

void CtrHome::Click_Shop() {
    if (panelShop) panelShop->Open();
}

void CtrHome::Click_CalmMotion() {
    playEffect(SoundList::sound_common_btn_in);
    GameData::CalmMotion(!GameData::CalmMotion());
    ShowSettings();
}

void CtrHome::Click_LargeText() {
    playEffect(SoundList::sound_common_btn_in);
    GameData::LargeText(!GameData::LargeText());
    ShowSettings();
}

void CtrHome::Click_BlockPalette() {
    playEffect(SoundList::sound_common_btn_in);
    // Any stored value other than the safe palette counts as off, so the first click turns the
    // safe one on.
    const bool safe = GameData::BlockPalette() == GameData::kPaletteSafe;
    GameData::BlockPalette(safe ? GameData::kPaletteClassic : GameData::kPaletteSafe);
    ShowSettings();
}

void CtrHome::ShowSettings() {
    if (textCalmMotion) textCalmMotion->setText(GameData::CalmMotion() ? "ON" : "OFF");
    if (textLargeText) textLargeText->setText(GameData::LargeText() ? "ON" : "OFF");
    if (textBlockPalette) textBlockPalette->setText(GameData::BlockPalette() == GameData::kPaletteSafe ? "ON" : "OFF");
    // Calling an empty std::function throws, so a scene that sets no painter is skipped.
    if (paintPalette) paintPalette();
}

// The flag flips before the slide ends, so a click halfway stops the move and sends the panel back
// from where it is.
void CtrHome::Click_Settings() {
    if (!isOpenSetting) {
        if (settingDim) {
            settingDim->object().setActive(true);
            // Stops a closing fade, whose completion would switch the dim off under the open
            // panel.
            engine::killTweens(settingDim);
            engine::doFade(*settingDim, 1, 0.2f);
        }
        isOpenSetting = true;
        if (panelSetting) {
            engine::killTweens(panelSetting);
            engine::doAnchorPosY(*panelSetting, posOpenY, 0.2f).setEase(engine::Ease::InOutCubic);
        }
        playEffect(SoundList::sound_common_btn_in);
        SetHomeUI(false);
    } else {
        isOpenSetting = false;
        if (panelSetting) {
            engine::killTweens(panelSetting);
            engine::doAnchorPosY(*panelSetting, posCloseY, 0.2f).setEase(engine::Ease::OutCubic);
        }
        playEffect(SoundList::sound_common_btn_close);
        if (settingDim) {
            engine::Image* dim = settingDim;
            engine::killTweens(dim);
            engine::doFade(*dim, 0, 0.2f).onComplete([dim] { dim->object().setActive(false); });
        }
        SetHomeUI(true);
    }
    if (lockScreen) lockScreen->setActive(isOpenSetting);
}

// Success here means only that the address was handed over; a later refusal reaches update(), so
// the click sound can still be followed by the error.
void CtrHome::openPage(const std::string& address) {
    if (!engine::Application::openURL(address)) {
        pageNotOpened();
        return;
    }
    playEffect(SoundList::sound_common_btn_in);
}

void CtrHome::pageNotOpened() {
    showToast(kPageNotOpened);
    playEffect(SoundList::sound_common_sfx_error);
}

void CtrHome::Click_Review() { openPage(pages.review); }
void CtrHome::Click_OtherGames() { openPage(pages.otherGames); }
void CtrHome::Click_Facebook() { openPage(pages.social); }

void CtrHome::update() {
    // The desktop took the address but found nothing to open it with.
    if (engine::Application::takeUrlRefusal()) pageNotOpened();
    PlayManager* pm = PlayManager::Instance();
    if (!pm) return;
    if (!engine::Input::backKey() || pm->panelBase || pm->isPopupOn || !engine::Input::backKeyDown()) return;
    // Where the platform does not ask first, the back key quits at once.
    if (engine::Application::asksBeforeQuit())
        createPopup(object().engine(), kPopupExit);
    else
        engine::Application::quit();
}

}  // namespace volley
