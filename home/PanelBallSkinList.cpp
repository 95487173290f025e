/*
 * Draws one ball skin row and answers its taps. SetList redraws the row from ballSkinData and
 * GameData; Click_List equips an unlocked skin or starts Buy, whose popup or video answers later
 * through BuySuccess or freebuyvideo. The panel's selectSkinList is the shared record of the
 * marked row, so selecting one row clears the mark of another.
 */
#include "home/PanelBallSkinList.h"

#include "app/GameData.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "app/Utility.h"
#include "home/PopupBuy.h"
#include "home/Purchase.h"
#include "home/SetActive.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace volley {

void PanelBallSkinList::SetList() {
    // All four state marks go off first; the branches below turn on at most one, and a locked
    // Default skin shows none.
    setActive(selected, false);
    setActive(select, false);
    setActive(objCost, false);
    setActive(objAds, false);
    const BallSkinData& d = ballSkinData;
    if (textName) textName->setText(d.ballName);
    if (textCost) textCost->setText(Utility::ChangeThousandsSeparator(d.cost));
    // Skin 0 counts as unlocked whatever is stored. Click_List goes by this cached flag, so a new
    // unlock reaches the row only when SetList runs again.
    ballSkinData.isUnlock = d.id == 0 || GameData::BallUnlock(d.id);
    if (imageBall) {
        imageBall->setSprite(panel ? panel->GetBallSprite("skin_" + d.ballName) : nullptr);
        imageBall->setNativeSize();
    }
    if (ballSkinData.isUnlock) {
        // A selected row keeps its mark through a redraw.
        setActive(isSelect ? selected : select, true);
        return;
    }
    for (engine::SceneObject* icon : costIcon) setActive(icon, false);
    switch (d.costType) {
        case CostType::Coin:
        case CostType::Gem: {
            const size_t icon = d.costType == CostType::Coin ? 0 : 1;
            // Coin takes costIcon[0] and gem costIcon[1]; with a shorter list the price shows
            // without its icon.
            if (icon < costIcon.size()) setActive(costIcon[icon], true);
            setActive(objCost, true);
            break;
        }
        case CostType::Ads:
            adsvalue = GameData::BallAds(d.id);
            // The cast keeps the fraction: an integer division would give 0 for a count below
            // kVideos.
            if (sliderAds) sliderAds->setFillAmount(static_cast<float>(adsvalue) / purchase::kVideos);
            if (textAdsFree)
                textAdsFree->setText("FREE\n<color=#ffffff><size=20>" + std::to_string(adsvalue) +
                                     "/3</size></color>");
            setActive(objAds, true);
            break;
        case CostType::Default: break;
    }
}

void PanelBallSkinList::Select() {
    if (isSelect) return;
    isSelect = true;
    if (panel) {
        // isSelect is already true here, so without the test against this, a row that is recorded
        // but unmarked would clear itself again.
        if (panel->selectSkinList && panel->selectSkinList != this) panel->selectSkinList->UnSelect();
        panel->selectSkinList = this;
    }
    setActive(selected, true);
    setActive(select, false);
}

void PanelBallSkinList::UnSelect() {
    if (!isSelect) return;
    isSelect = false;
    setActive(selected, false);
    setActive(select, true);
}

void PanelBallSkinList::Click_List() {
    if (ballSkinData.isUnlock) {
        Select();
        GameData::SelectBallNum(ballSkinData.id);
        playEffect(SoundList::sound_skin_btn_equip);
        return;
    }
    Buy();
}

void PanelBallSkinList::Buy() {
    const CostType type = ballSkinData.costType;
    if (type == CostType::Coin || type == CostType::Gem) {
        if (PopupBuy* popup = purchase::Ask(type, ballSkinData.cost, [this] { BuySuccess(); }))
            popup->SetBallIcon(imageBall ? imageBall->sprite() : nullptr);
        return;
    }
    // The callback holds this, which may be gone when the video closes; alive_ goes along with it
    // and turns false in onDestroy. A locked Default skin matches neither test, so a tap on it
    // does nothing.
    if (type == CostType::Ads)
        purchase::ShowVideo(object().engine(), "freebuy", alive_,
                            [this](bool completed, const std::string& advertiser) {
                                freebuyvideo(completed, advertiser);
                            });
}

void PanelBallSkinList::BuySuccess() {
    // The unlock is handed to Pay as a callback. When Pay returns false the row stays as drawn,
    // with no sound; on success SetList shows the skin as owned, but nothing here equips it.
    if (!purchase::Pay(ballSkinData.costType, ballSkinData.cost, [this] { BallUnlockByID(); })) return;
    playEffect(SoundList::sound_common_sfx_get_skinmp3);
    SetList();
}

// The two-argument form stores the flag; isUnlock keeps its old value until SetList reads it back.
void PanelBallSkinList::BallUnlockByID() { GameData::BallUnlock(ballSkinData.id, true); }

void PanelBallSkinList::freebuyvideo(bool completed, const std::string& advertiser) {
    const int id = ballSkinData.id;
    // adsvalue is the count as last drawn. The new count goes to GameData, and the redraw reads it
    // back for the next video.
    if (purchase::CountVideo(completed, advertiser, adsvalue, [id](int left) { GameData::BallAds(id, left); },
                             [this] { BallUnlockByID(); }))
        SetList();
}

void PanelBallSkinList::onDestroy() { *alive_ = false; }

}  // namespace volley
