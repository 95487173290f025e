/*
 * Shows the player's statistics and switches the page between statistics and icon choosing. Open
 * sets up the carousel, whose OffScroll calls back SetInfoGroup(true), so the page starts in
 * statistics mode; Click_ChangeIcon goes the other way. Open does not fill in the figures, which
 * SetMyPage does in its own call.
 */
#include "home/PanelMyPage.h"

#include <string>

#include "app/CommonUI.h"
#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "app/Utility.h"
#include "home/CtrHome.h"
#include "home/MyInfo.h"
#include "home/PanelMyPageScroll.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TransformTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "play_ui/Watching.h"

namespace volley {

namespace {
void setCount(engine::Text* label, int value) {
    if (label) label->setText(Utility::ChangeThousandsSeparator(value));
}
}  // namespace

void PanelMyPage::SetMyPage() {
    if (textName) textName->setText(GameData::NickName());
    setCount(textBestScore, GameData::BestScore());
    if (textTurn) textTurn->setText("TURN " + std::to_string(GameData::BestTurn()));
    // An empty replay means no game is kept. The click handlers pass the replay on without testing
    // it, so hiding the button is what keeps an empty one from being started.
    if (btnWatchBest) btnWatchBest->setActive(!GameData::ReplayBest().empty());
    if (btnWatchLast) btnWatchLast->setActive(!GameData::ReplayLast().empty());
    setCount(textCountPlay, GameData::CountPlay());
    setCount(textCountBreakBricks, GameData::CountBreakBricks());
    setCount(textCountAllClear, GameData::CountAllClear());
    setCount(textCountLuckyBonus, GameData::CountLuckyBonus());
    setCount(textCountHighestCombo, GameData::CountHighestCombo());
    if (sliderExpBar) {
        const float maxExp = GameData::PlayerMaxExp();
        // Setting without notification keeps the slider's listeners from taking this for a change
        // by the player. 45 of 60 gives 0.75, and a maximum of zero gives 0.
        sliderExpBar->setValueWithoutNotify(maxExp > 0 ? GameData::PlayerExp() / maxExp : 0);
    }
    if (textLevel) textLevel->setText(std::to_string(GameData::PlayerLevel()));
}

void PanelMyPage::Open() {
    if (panelMyPageScroll) {
        // SetData binds and places the icons, and OffScroll then hides all but the chosen one, so
        // the order matters. OffScroll also resets isOn, which Close tests.
        panelMyPageScroll->SetData();
        panelMyPageScroll->OffScroll();
    }
    PanelBase::Open();
}

void PanelMyPage::Close() {
    // While choosing, the first close only returns to the statistics. isOpen stays true, so the
    // next close or back press goes on to PanelBase::Close.
    if (panelMyPageScroll && panelMyPageScroll->isOn) {
        panelMyPageScroll->OffScroll();
        playEffect(SoundList::sound_common_btn_close);
        return;
    }
    // The chosen icon may have changed on this page, so the summary is redrawn before the home
    // group returns.
    if (CtrHome* home = CtrHome::current(); home && home->_MyInfo) home->_MyInfo->SetMyInfo();
    PanelBase::Close();
}

void PanelMyPage::SetInfoGroup(bool value) {
    CoinGem* cg = coinGem();
    if (value) {
        if (cg) cg->Hide();
        if (iconButtons) {
            // An unfinished scale-up would go on enlarging the buttons after they are set to zero,
            // so it is stopped first.
            engine::killTweens(iconButtons);
            iconButtons->setLocalScale({0, 0, 0});
        }
        if (myInfoGroup) {
            engine::killTweens(myInfoGroup);
            engine::doFade(*myInfoGroup, 1, 0.25f).setEase(engine::Ease::OutCubic);
        }
        if (btnChange) btnChange->setActive(true);
        return;
    }
    if (cg) cg->Show();
    if (myInfoGroup) {
        engine::killTweens(myInfoGroup);
        engine::doFade(*myInfoGroup, 0, 0.2f).setEase(engine::Ease::OutCubic);
    }
    if (iconButtons) {
        engine::killTweens(iconButtons);
        engine::doScale(*iconButtons, 1.0f, 0.2f).setEase(engine::Ease::OutBack);
    }
    if (btnChange) btnChange->setActive(false);
}

void PanelMyPage::Click_WatchBest() {
    playEffect(SoundList::sound_common_btn_in);
    if (Watching* w = Watching::of()) w->Start(GameData::ReplayBest(), Data::scene_home);
}

void PanelMyPage::Click_WatchLast() {
    playEffect(SoundList::sound_common_btn_in);
    if (Watching* w = Watching::of()) w->Start(GameData::ReplayLast(), Data::scene_home);
}

void PanelMyPage::Click_ChangeIcon() {
    playEffect(SoundList::sound_common_btn_in);
    // OnScroll does not touch the info group, unlike OffScroll, so the page has to be switched
    // here.
    SetInfoGroup(false);
    if (panelMyPageScroll) panelMyPageScroll->OnScroll();
}

}  // namespace volley
