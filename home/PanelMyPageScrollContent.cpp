/*
 * Scales, highlights, chooses and sells one carousel icon. InIt has to come first, as it gives the
 * icon its number and the carousel whose selectIcon and buttons it updates. BuyItem starts a
 * purchase, answered later by BuySuccess or freebuyvideo; these unlock the icon but do not choose
 * it.
 */
#include "home/PanelMyPageScrollContent.h"

#include "app/GameData.h"
#include "home/PanelMyPageScroll.h"
#include "home/Purchase.h"
#include "home/PopupBuy.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TransformTweens.h"

namespace volley {

namespace {
void scaleTo(engine::Transform& t, float scale, float time) {
    // An older tween would overwrite the new scale, so it is stopped even when the scale is set at
    // once.
    engine::killTweens(&t);
    if (time <= 0) {
        t.setLocalScale({scale, scale, scale});
        return;
    }
    engine::doScale(t, scale, time).setEase(engine::Ease::OutQuad);
}
}  // namespace

void PanelMyPageScrollContent::InIt(PanelMyPageScroll* scroll, int number) {
    panelMyPageScroll = scroll;
    id = number;
    // The frame is the first child; without children it stays null and the frame calls do nothing.
    selectFrame = object().childCount() > 0 ? object().child(0) : nullptr;
}

void PanelMyPageScrollContent::Active(float time) {
    scaleTo(transform(), 1.0f, time);
    // Moves the icon to the last place among its siblings, index 4 of five, while Deactive sends
    // it to the first. Without a parent the index is 0.
    object().setSiblingIndex(static_cast<int>(object().parent() ? object().parent()->childCount() : 1) - 1);
}

void PanelMyPageScrollContent::Deactive(float time) {
    scaleTo(transform(), kSideScale, time);
    object().setSiblingIndex(0);
}

void PanelMyPageScrollContent::Select() {
    PanelMyPageScroll* s = panelMyPageScroll;
    if (s && s->selectIcon) {
        s->selectIcon->Deselect();
        s->selectIcon->Deactive(0.25f);
    }
    if (s) s->selectIcon = this;
    if (s && s->isOn) OnSelectFrame();
    // SetButtons compares the centre icon with the stored choice, so the choice is stored before
    // the buttons are redrawn.
    GameData::Select_Icon(id);
    if (s) s->SetButtons();
    // Comes last because an icon that was already chosen has just been told to shrink by the
    // Deactive above.
    Active(0.25f);
}

void PanelMyPageScrollContent::Deselect() { OffSelectFrame(); }

void PanelMyPageScrollContent::OnSelectFrame() {
    if (selectFrame) selectFrame->setActive(true);
}

void PanelMyPageScrollContent::OffSelectFrame() {
    if (selectFrame) selectFrame->setActive(false);
}

void PanelMyPageScrollContent::BuyItem() {
    if (costType == CostType::Ads) {
        purchase::ShowVideo(object().engine(), "freeicon", alive_,
                            [this](bool completed, const std::string& advertiser) {
                                freebuyvideo(completed, advertiser);
                            });
        return;
    }
    if (PopupBuy* popup = purchase::Ask(costType, cost, [this] { BuySuccess(); })) popup->SetIcon(id);
}

void PanelMyPageScrollContent::BuySuccess() {
    // The copies let the unlock callback work without reaching through this icon.
    PanelMyPageScroll* scroll = panelMyPageScroll;
    const int n = id;
    if (!purchase::Pay(costType, cost, [scroll, n] {
            if (scroll) scroll->UnlockIconByNum(n);
        }))
        return;
    if (scroll) scroll->SetButtons();
}

void PanelMyPageScrollContent::freebuyvideo(bool completed, const std::string& advertiser) {
    PanelMyPageScroll* scroll = panelMyPageScroll;
    const int n = id;
    // The count is read from GameData for each video, and the buttons are redrawn only if the
    // video counted.
    const bool counted = purchase::CountVideo(
        completed, advertiser, GameData::IconAds(n), [n](int left) { GameData::IconAds(n, left); },
        [scroll, n] {
            if (scroll) scroll->UnlockIconByNum(n);
        });
    if (counted && scroll) scroll->SetButtons();
}

void PanelMyPageScrollContent::onDestroy() { *alive_ = false; }

}  // namespace volley
