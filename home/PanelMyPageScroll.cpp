/*
 * Slides a row of icons past a fixed centre and keeps the buttons in step with the centred one.
 * selectNum is the icon in the centre and selectIcon the chosen one; they can differ while the
 * player browses. SetData has to run first to bind and place the icons; OnScroll and OffScroll
 * then switch swiping through isOn. A swipe goes from onPointerDown through onDrag to step. At
 * rest the row's x is minus selectNum times contentSizeWidth.
 */
#include "home/PanelMyPageScroll.h"

#include "app/GameData.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "app/Utility.h"
#include "home/PanelMyPage.h"
#include "home/PanelMyPageScrollContent.h"
#include "home/Purchase.h"
#include "home/SetActive.h"
#include "platform/base/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TransformTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace volley {

namespace {
engine::RectTransform* rectOf(engine::Transform* t) {
    return t ? t->object().getComponent<engine::RectTransform>() : nullptr;
}
}  // namespace

int PanelMyPageScroll::storedChoice() const {
    const int n = GameData::Select_Icon();
    // With five icons, a stored 7 or -1 gives 0. An empty carousel gives 0 too, so callers must
    // check contents before indexing with it.
    return n >= 0 && static_cast<size_t>(n) < contents.size() ? n : 0;
}

PanelMyPageScrollContent* PanelMyPageScroll::centre() const {
    // Null when selectNum names no icon, as in an empty carousel; callers test for it.
    return selectNum >= 0 && static_cast<size_t>(selectNum) < contents.size() ? contents[static_cast<size_t>(selectNum)]
                                                                              : nullptr;
}

void PanelMyPageScroll::SetData() {
    // storedChoice() falls back to icon 0, so that icon is unlocked on each call and the fallback
    // is one the player owns.
    UnlockIconByNum(0);
    // A stored choice past the icons (an older version, a damaged store) shows icon 0.
    selectNum = storedChoice();
    for (size_t i = 0; i < contents.size(); ++i) {
        PanelMyPageScrollContent* icon = contents[i];
        icon->InIt(this, static_cast<int>(i));
        if (auto* r = icon->object().getComponent<engine::RectTransform>()) {
            engine::killTweens(r);
            // At the default width of 300 the icons stand at 0, 300, 600. With icon 2 chosen,
            // SetMoveX puts the row at -600, which brings that icon to the centre.
            r->setAnchoredX(static_cast<float>(i) * contentSizeWidth);
        }
        icon->Deactive(0);
    }
    SetMoveX();
    if (PanelMyPageScrollContent* c = centre()) {
        c->Active(0);
        SetButtons();
        // Select stores the number again, so an out-of-range choice is replaced by 0 from here on.
        // It also sets selectIcon, which OnScroll needs for the frame.
        c->Select();
    }
}

void PanelMyPageScroll::SetMoveX() {
    if (engine::RectTransform* r = rectOf(contentTransform)) {
        engine::killTweens(r);
        r->setAnchoredX(-static_cast<float>(selectNum) * contentSizeWidth);
    }
}

void PanelMyPageScroll::OnScroll() {
    isOn = true;
    if (centerTransform) {
        engine::killTweens(centerTransform);
        engine::doScale(*centerTransform, 1.0f, 0.15f).setEase(engine::Ease::OutSine);
    }
    // OffScroll left only the chosen icon active, so its neighbours come back before the player
    // can swipe to them.
    for (PanelMyPageScrollContent* icon : contents) icon->object().setActive(true);
    if (selectIcon) selectIcon->OnSelectFrame();
    SetButtons();
}

void PanelMyPageScroll::OffScroll() {
    isOn = false;
    // This comes first because the hiding loop, centre() and SetMoveX below go by selectNum. If
    // icon 4 is in the centre and 1 is stored, icon 1 stays visible and the row returns to -300.
    selectNum = storedChoice();
    if (centerTransform) {
        engine::killTweens(centerTransform);
        engine::doScale(*centerTransform, 0.85f, 0.15f).setEase(engine::Ease::OutSine);
    }
    for (size_t i = 0; i < contents.size(); ++i)
        if (static_cast<int>(i) != selectNum) contents[i]->object().setActive(false);
    for (PanelMyPageScrollContent* icon : contents) icon->Deactive(0.25f);
    if (selectIcon) selectIcon->OffSelectFrame();
    if (page) page->SetInfoGroup(true);
    // Runs after the loop that shrinks the icons, so that its tween replaces the shrinking of the
    // chosen one.
    if (PanelMyPageScrollContent* c = centre()) c->Active(0.25f);
    // Whatever was in the centre, the carousel comes back to the stored choice; a
    // swipe still moving is stopped there.
    isDragging = false;
    // A slide stopped here does not reach its end, so isDragging is cleared by hand above; left
    // true, it would make onDrag ignore further swipes.
    SetMoveX();
}

void PanelMyPageScroll::UnlockIconByNum(int id) { GameData::IconUnlock(id, true); }

void PanelMyPageScroll::SetButtons() {
    for (size_t i = 0; i < dots.size(); ++i)
        if (dots[i]) dots[i]->setAlpha(static_cast<int>(i) == selectNum ? 1.0f : 0.3f);
    PanelMyPageScrollContent* c = centre();
    if (!c) return;
    // An owned icon shows either the selected mark or the select button. A locked one shows the
    // price button of its cost type, and a Default one shows none.
    if (GameData::IconUnlock(selectNum)) {
        setActive(btnBuyCoin, false);
        setActive(btnBuyGem, false);
        setActive(btnBuyAds, false);
        const bool chosen = selectNum == GameData::Select_Icon();
        setActive(btnSelected, chosen);
        setActive(btnSelect, !chosen);
        return;
    }
    setActive(btnSelected, false);
    setActive(btnSelect, false);
    setActive(btnBuyCoin, c->costType == CostType::Coin);
    setActive(btnBuyGem, c->costType == CostType::Gem);
    setActive(btnBuyAds, c->costType == CostType::Ads);
    if (c->costType == CostType::Coin && textCostCoin) textCostCoin->setText(Utility::ChangeThousandsSeparator(c->cost));
    if (c->costType == CostType::Gem && textCostGem) textCostGem->setText(Utility::ChangeThousandsSeparator(c->cost));
    if (c->costType == CostType::Ads && textAds)
        textAds->setText("FREE " + std::to_string(GameData::IconAds(selectNum)) + "/" +
                         std::to_string(purchase::kVideos));
}

void PanelMyPageScroll::Click_Select() {
    engine::Log::info("Click_Select");
    playEffect(SoundList::sound_skin_btn_equip);
    if (PanelMyPageScrollContent* c = centre()) c->Select();
}

void PanelMyPageScroll::Click_Buy() {
    engine::Log::info("Click_Buy");
    if (PanelMyPageScrollContent* c = centre()) c->BuyItem();
}

void PanelMyPageScroll::onPointerDown(const engine::PointerEventData& e) {
    // isAnim stays set from a step until the pointer is lifted, so another press in between cannot
    // move the swipe's starting point.
    if (!isOn || isAnim) return;
    firstPos = e.position;
}

void PanelMyPageScroll::onDrag(const engine::PointerEventData& e) {
    if (!isOn || isDragging) return;
    // For a press at 400, 349 steps forward and 451 steps back, while 350 and 450 do nothing. The
    // tests on selectNum stop the row at its first and last icon.
    const float x = e.position.x, f = firstPos.x;
    if (x < f - kSwipe && selectNum < static_cast<int>(contents.size()) - 1) step(1);
    else if (x > f + kSwipe && selectNum >= 1) step(-1);
}

void PanelMyPageScroll::onPointerUp(const engine::PointerEventData&) {
    if (isOn) isAnim = false;
}

void PanelMyPageScroll::step(int direction) {
    isAnim = true;
    isDragging = true;
    playEffect(SoundList::sound_common_sfx_swipe);
    if (engine::RectTransform* r = rectOf(contentTransform)) {
        engine::killTweens(r);
        // The tween writes through this pointer when it completes, so the carousel has to exist
        // until the slide ends or is killed.
        bool* dragging = &isDragging;
        // The move is relative: from icon 1 to 2 the row goes from -300 to -600. That holds
        // because onDrag starts no step during a slide; a start from halfway would leave the icons
        // off centre.
        engine::doAnchorPosX(*r, -static_cast<float>(direction) * contentSizeWidth, 0.25f)
            .setRelative()
            .setEase(engine::Ease::OutFlash)
            .onComplete([dragging] { *dragging = false; });
    } else {
        // With no row to slide there is no completion to clear the flag.
        isDragging = false;
    }
    // centre() reads selectNum, so the old icon is shrunk before the number changes and the new
    // one enlarged after it.
    if (PanelMyPageScrollContent* old = centre()) old->Deactive(0.25f);
    selectNum += direction;
    if (PanelMyPageScrollContent* now = centre()) now->Active(0.25f);
    SetButtons();
}

}  // namespace volley
