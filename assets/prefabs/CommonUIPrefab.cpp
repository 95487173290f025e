#include "assets/prefabs/CommonUIPrefab.h"

#include "app/CommonUI.h"
#include "assets/art/AppArt.h"
#include "assets/prefabs/AppUi.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace volley {

namespace {

using engine::SceneObject;
using engine::Vec2;

// The overlay draws above every scene canvas.
constexpr int kCommonUiOrder = 100;
constexpr float kTop = 1;
// The screens' top bars end this far below the top edge.
constexpr float kTopBar = 190;

engine::Prefab flyingIcon(const char* name, const char* sprite) {
    return {name, [sprite](SceneObject& root) {
                root.addComponent<engine::RectTransform>()->setSizeDelta({72, 72});
                ui::image(root, sprite, engine::Color::white())->setRaycastTarget(false);
            }};
}

// A rounded pill with an icon and a right-aligned count.
engine::Text* counter(SceneObject* parent, const char* name, float x, const char* icon, const char* textName,
                      engine::Transform*& iconOut) {
    SceneObject* pill = ui::node(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {300, 84});
    ui::image(*pill, "app_round44", palette::panel().withAlpha(0.92f), true);
    SceneObject* ic = ui::node(pill, std::string(name) + "Icon", {0, 0.5f}, {0.5f, 0.5f}, {42, 0}, {72, 72});
    ui::image(*ic, icon, engine::Color::white());
    iconOut = &ic->transform();
    // Clear of the icon, whose right edge is at 78.
    SceneObject* label = ui::node(pill, textName, {1, 0.5f}, {1, 0.5f}, {-28, 0}, {186, 70});
    engine::Text* t = ui::fitLine(ui::text(*label, "0", 44, palette::text()));
    t->setAlignment(engine::TextAnchor::MiddleRight);
    return t;
}

void buildCommonUI(SceneObject& root, const engine::Prefab* flyCoin, const engine::Prefab* flyGem) {
    root.addComponent<engine::RectTransform>();
    auto* canvas = root.addComponent<engine::Canvas>();
    canvas->setSortingOrder(kCommonUiOrder);
    auto* ui = root.addComponent<CommonUI>();
    ui->canvas = canvas;

    SceneObject* events = engine::createUiObject("eventSystem", &root);
    events->addComponent<engine::EventSystem>();
    ui->eventSystem = events;

    // Currency display along the top right, under the notch band.
    SceneObject* coinGem = ui::node(&root, "_CoinGem", {0.5f, kTop}, {0.5f, 1}, {190, -90}, {660, 100});
    coinGem->addComponent<engine::CanvasGroup>();
    auto* display = coinGem->addComponent<CoinGem>();
    ui->_CoinGem = display;
    // Hidden until a screen that shows the balances asks for it (the home does).
    coinGem->setActive(false);

    SceneObject* flights = ui::fill(&root, "_GetItem");
    auto* getItem = flights->addComponent<GetItem>();
    display->textCoin = counter(coinGem, "Coin", -165, "app_coin", "textCoin", getItem->posCoin);
    display->textGem = counter(coinGem, "Gem", 165, "app_gem", "textGem", getItem->posGem);
    getItem->_itemCoin = flights->addComponent<GetItemObject>();
    getItem->_itemCoin->itemGetType = ItemGetType::Coin;
    getItem->_itemCoin->pItem = flyCoin;
    getItem->_itemCoin->target = getItem->posCoin;
    getItem->_itemGem = flights->addComponent<GetItemObject>();
    getItem->_itemGem->itemGetType = ItemGetType::Gem;
    getItem->_itemGem->pItem = flyGem;
    getItem->_itemGem->target = getItem->posGem;
    ui->_GetItem = getItem;

    // Toast: y = 0 shows it, y = 200 hides it. It shows in a strip under the top bar,
    // where no screen has a control (the back, settings and pause buttons and the
    // currency bar sit above it), and slides in from under the bar's edge.
    SceneObject* strip = ui::node(&root, "toastStrip", {0.5f, kTop}, {0.5f, 1}, {0, -kTopBar}, {1060, 190});
    strip->addComponent<engine::RectMask>();
    SceneObject* toast = ui::node(strip, "toast", {0.5f, 1}, {0.5f, 1}, {0, 200}, {1060, 190});
    ui->toast = toast->getComponent<engine::RectTransform>();
    SceneObject* toastPanel = ui::node(toast, "toastPanel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -5}, {1044, 160});
    ui::image(*toastPanel, "app_round44", engine::Color{0.10f, 0.08f, 0.17f, 1.0f}, true)->setRaycastTarget(false);
    SceneObject* toastText = ui::node(toastPanel, "textToast", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 120});
    ui->textToast = ui::text(*toastText, "", 46, palette::text());

    // Loading indicator: a dim over everything with a spinner.
    SceneObject* loadingPanel = ui::fill(&root, "canvasGroupLoading");
    ui::image(*loadingPanel, "", engine::Color{0, 0, 0, 0.55f});
    ui->canvasGroupLoading = loadingPanel->addComponent<engine::CanvasGroup>();
    ui->canvasGroupLoading->setAlpha(0);
    SceneObject* spinner = ui::node(loadingPanel, "loading", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {128, 128});
    ui::image(*spinner, "app_spinner", engine::Color::white())->setRaycastTarget(false);
    ui->loading = &spinner->transform();
    loadingPanel->setActive(false);

    // First-appearance cover, on top of everything.
    SceneObject* fade = ui::fill(&root, "fade");
    ui->fade = ui::image(*fade, "", palette::background());
    ui->fade->setRaycastTarget(false);
    fade->setActive(false);
}

}  // namespace

void registerCommonUI(engine::Engine& e) {
    auto& res = e.resources();
    res.addPrefab("CommonUI/FlyCoin", flyingIcon("FlyCoin", "app_coin"));
    res.addPrefab("CommonUI/FlyGem", flyingIcon("FlyGem", "app_gem"));
    // Pools key by template: the resources own these for the life of the engine.
    const engine::Prefab* coin = res.prefab("CommonUI/FlyCoin");
    const engine::Prefab* gem = res.prefab("CommonUI/FlyGem");
    res.addPrefab("CommonUI", {"CommonUI", [coin, gem](SceneObject& root) { buildCommonUI(root, coin, gem); }});
}

}  // namespace volley
