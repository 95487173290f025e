/*
 * Fills the home's profile summary and fades it in. The group starts transparent and inactive in
 * awake; SetMyInfo then takes the picture from the carousel icon of the stored choice and the
 * name, level and experience from GameData. It can be called again whenever one of these has
 * changed.
 */
#include "home/MyInfo.h"

#include <string>

#include "app/GameData.h"
#include "home/CtrHome.h"
#include "home/PanelMyPage.h"
#include "home/PanelMyPageScroll.h"
#include "home/PanelMyPageScrollContent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TransformTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace volley {

void MyInfo::awake() {
    if (canvasGroup) canvasGroup->setAlpha(0);
    object().setActive(false);
}

void MyInfo::SetMyInfo() {
    CtrHome* home = CtrHome::current();
    PanelMyPageScroll* carousel = home && home->panelMyPage ? home->panelMyPage->panelMyPageScroll : nullptr;
    // storedChoice() returns 0 even for an empty carousel, so the emptiness test has to come
    // before the indexing.
    if (carousel && !carousel->contents.empty()) {
        const auto* picture =
            carousel->contents[static_cast<size_t>(carousel->storedChoice())]->object().getComponent<engine::Image>();
        for (engine::Image* shown : {imageIcon, imageTileIcon})
            if (picture && shown) shown->setSprite(picture->sprite());
    }
    object().setActive(true);
    if (canvasGroup) {
        engine::killTweens(canvasGroup);
        engine::doFade(*canvasGroup, 1, 0.25f).setEase(engine::Ease::OutSine);
    }
    if (textName) textName->setText(GameData::NickName());
    if (textLv) textLv->setText(std::to_string(GameData::PlayerLevel()));
    if (slider) {
        // A maximum of zero gives an empty bar instead of a division by zero; 30 of 120 fills a
        // quarter.
        const float maxExp = GameData::PlayerMaxExp();
        const float fill = maxExp > 0 ? GameData::PlayerExp() / maxExp : 0;
        engine::doValue(*slider, fill, 0.25f).setEase(engine::Ease::InOutCubic);
    }
}

}  // namespace volley
