/*
 * Runs a reusable confirmation popup that is hidden and shown again rather than destroyed. UIReset
 * is the resting state that each use starts from and returns to. From there a caller adds its
 * action to the OK button, sets the price and calls one of the setters, which fills in the picture
 * and opens the popup. A setter switches on only its own parts and relies on UIReset to have
 * switched off the others.
 */
#include "home/PopupBuy.h"

#include "app/Utility.h"
#include "home/SetActive.h"
#include "platform/core/Application.h"
#include "platform/base/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TransformTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace volley {

namespace {
// The sprite is set before the native size, since that size is taken from the sprite.
void show(engine::Image* image, const engine::SpriteRef& sprite) {
    if (!image) return;
    image->object().setActive(true);
    image->setSprite(sprite);
    image->setNativeSize();
}
}  // namespace

void PopupBuy::UIReset() {
    if (buttonOK) {
        // Drops the pending action, then puts the reset back as the first listener, so an action
        // added later is registered behind it.
        buttonOK->onClick.removeAllListeners();
        buttonOK->onClick.addListener([this] { UIReset(); });
    }
    if (canvasGroup) {
        engine::killTweens(canvasGroup);
        canvasGroup->setAlpha(0);
    }
    if (popup) {
        engine::killTweens(popup);
        popup->setLocalScale({0, 0, 0});
    }
    object().setActive(false);
    setActive(ballSkinGroup, false);
    if (imageIcon) imageIcon->object().setActive(false);
    setActive(coinGroup, false);
    setActive(priceGroup, false);
}

void PopupBuy::SetPrice(CostType type, int cost) {
    // Any other currency leaves the price group as it was, which after UIReset is hidden.
    if (type != CostType::Coin && type != CostType::Gem) return;
    setActive(priceGroup, true);
    for (size_t i = 0; i < priceIcon.size(); ++i) setActive(priceIcon[i], i == (type == CostType::Coin ? 0u : 1u));
    if (textPrice) textPrice->setText(Utility::ChangeThousandsSeparator(cost));
}

void PopupBuy::SetCoin(int num, int value) {
    setActive(coinGroup, true);
    if (textTitle) textTitle->setText("Get Coins?");
    // A pack number outside the list still opens the popup, with no sprite in the picture.
    const bool known = num >= 0 && num < static_cast<int>(spriteCoin.size());
    show(imageCoin, known ? spriteCoin[static_cast<size_t>(num)] : nullptr);
    if (textValue) textValue->setText(Utility::ChangeThousandsSeparator(value));
    Open();
}

void PopupBuy::SetIcon(int num) {
    if (textTitle) textTitle->setText("Get?");
    const bool known = num >= 0 && num < static_cast<int>(spriteIcon.size());
    show(imageIcon, known ? spriteIcon[static_cast<size_t>(num)] : nullptr);
    Open();
}

void PopupBuy::SetBallIcon(engine::SpriteRef sprite) {
    setActive(ballSkinGroup, true);
    if (textTitle) textTitle->setText("Get?");
    show(imageBall, sprite);
    Open();
}

void PopupBuy::Open() {
    engine::Log::info(std::string("PopupBuy active: ") + (object().activeSelf() ? "True" : "False"));
    // The object is activated before its tweens start, since UIReset left it inactive.
    object().setActive(true);
    if (canvasGroup) {
        engine::killTweens(canvasGroup);
        engine::doFade(*canvasGroup, 1, 0.2f).setEase(engine::Ease::OutSine);
    }
    if (popup) {
        engine::killTweens(popup);
        engine::doScale(*popup, 1.0f, 0.2f).setEase(engine::Ease::OutBack);
    }
}

void PopupBuy::Click_Cancel() { UIReset(); }

// Asks about the whole hierarchy, so a popup under a hidden parent does not count as showing.
bool PopupBuy::isShowing() const { return object().activeInHierarchy(); }

void PopupBuy::update() {
    if (!engine::Input::backKeyDown()) return;
    // The press is used up before the popup closes, so that nothing else takes it as its own.
    engine::Input::useBackKey();
    Click_Cancel();
}

}  // namespace volley
