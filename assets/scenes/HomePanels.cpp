/*
 * Builds the home scene's profile page, shop, ball list and purchase popup in code, and registers
 * the prefab for one ball row. Each builder creates a tree of widgets, stores pointers to the
 * parts in the fields of a component at its root, and ties buttons to that component's click
 * methods. UIReset runs only after those fields are filled; the three panels are then switched
 * off, while the popup is returned without that step. Lists are filled in index order, so a
 * position in one list names the same pack, icon or skin in its sister lists and sprite names.
 */
#include "assets/scenes/HomePanels.h"

#include <string>

#include "assets/art/AppArt.h"
#include "assets/art/HomeArt.h"
#include "assets/art/ShopArt.h"
#include "assets/art/Sprites.h"
#include "assets/prefabs/AppUi.h"
#include "assets/prefabs/HomePrefabs.h"
#include "assets/prefabs/Widgets.h"
#include "assets/scenes/BallSkinTable.h"
#include "assets/scenes/PanelFrame.h"
#include "home/PanelBallSkin.h"
#include "home/PanelBallSkinList.h"
#include "home/PanelMyPage.h"
#include "home/PanelMyPageScroll.h"
#include "home/PanelMyPageScrollContent.h"
#include "home/PanelShop.h"
#include "home/PopupBuy.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace volley {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using namespace ui;

namespace {

// The key that ties registerHomePanelPrefabs, which adds the row under it, to buildPanelBallSkin,
// which looks it up.
constexpr const char* kSkinRow = "Home/BallSkinList";
constexpr float kRowHeight = 172;

engine::Engine& eng() { return engine::Engine::current(); }

// Returns the image so that a caller can adjust it: the shop cards turn off raycasts because only
// their buy button is pressed, while a skin row leaves the setting alone because the whole card is
// its button.
engine::Image* card(SceneObject* o, Color c) {
    engine::Image* img = image(*o, "app_round44", c, true);
    return img;
}

// A pill for a price: the currency icon and the amount.
SceneObject* pricePill(SceneObject* parent, const char* name, Vec2 pos, Vec2 size, Color tint) {
    // Only the tinted background is made here. Callers add the icon, caption or counter as
    // children, placed from the pill's centre.
    SceneObject* o = centred(parent, name, pos, size);
    deco(*o, "popup_button", tint);
    return o;
}

// ---------------------------------------------------------------- shop

void gemCard(SceneObject* grid, PanelShop* shop, int i) {
    // Three cards to a row, with the column from the remainder and the row from the whole-number
    // division, which must happen before the cast. Pack 4 gives x = -340 + 340 * 1 = 0 and y =
    // -270 - 380 * 1 = -650.
    const float x = -340.0f + 340.0f * static_cast<float>(i % 3);
    const float y = -270.0f - 380.0f * static_cast<float>(i / 3);
    // Anchored to the section's top but pivoted at its own middle, so y runs from the top edge to
    // the card's centre. The first row covers 90 to 450 below the top, which leaves the caption
    // free. The second ends at 830 of the section's 870, so a third row would not fit.
    SceneObject* c = node(grid, "gemPack" + std::to_string(i), {0.5f, 1}, {0.5f, 0.5f}, {x, y}, {320, 360});
    card(c, palette::card())->setRaycastTarget(false);
    SceneObject* art = centred(c, "art", {0, 58}, {260, 200});
    deco(*art, shopart::gemPack(i));
    engine::Text* amount = label(c, "textGemValue", "", 56, Color::white(), {0, -62}, {280, 70});
    // Cards are built in ascending order, so entry i of this list and of listTransformGem belongs
    // to pack i. Building them in another order would put amounts on the wrong cards.
    shop->textGemValue.push_back(amount);
    shop->listTransformGem.push_back(&art->transform());
    SceneObject* buy = pill(c, "Click_BuyGem", {0, -136}, {250, 86}, palette::green(), "FREE");
    // The index is captured by value, so each button keeps its own pack number after the loop has
    // moved on.
    button(*buy)->onClick.addListener([shop, i] { shop->Click_BuyGem(i); });
    // The last pack alone gets the tag. Centred at 160 and 56 high, it reaches 188, which is 8
    // above the card's top edge at 180.
    if (i == shopart::kGemPacks - 1) {
        SceneObject* tag = centred(c, "bestTag", {70, 160}, {150, 56});
        deco(*tag, "app_round24", palette::accent());
        label(tag, "caption", "BEST", 30, palette::ink(), {0, 0}, {150, 56});
    }
}

// A single row, unlike the gem cards: packs 0, 1 and 2 sit at x = -340, 0 and 340, and a fourth
// would land at 680, outside the section's 1040 width. Three lists on the shop (amount, art
// transform and gem cost) each gain one entry per call and must stay in step.
void coinCard(SceneObject* grid, PanelShop* shop, int i) {
    const float x = -340.0f + 340.0f * static_cast<float>(i);
    SceneObject* c = node(grid, "coinPack" + std::to_string(i), {0.5f, 1}, {0.5f, 0.5f}, {x, -290}, {320, 400});
    card(c, palette::card())->setRaycastTarget(false);
    SceneObject* art = centred(c, "art", {0, 78}, {260, 200});
    deco(*art, shopart::coinPack(i));
    SceneObject* amountRow = centred(c, "amount", {0, -44}, {280, 70});
    SceneObject* coin = centred(amountRow, "icon", {-86, 0}, {52, 52});
    deco(*coin, "app_coin");
    shop->textCoinValue.push_back(label(amountRow, "textCoinValue", "", 54, Color::white(), {30, 0}, {180, 70}));
    shop->listTransformCoin.push_back(&art->transform());
    SceneObject* buy = centred(c, "Click_BuyCoin", {0, -140}, {250, 90});
    image(*buy, "popup_button", palette::blue());
    SceneObject* gem = centred(buy, "icon", {-56, 6}, {50, 50});
    deco(*gem, "app_gem");
    shop->textCoinCost.push_back(label(buy, "textCoinCost", "", 44, Color::white(), {28, 6}, {130, 70}));
    button(*buy)->onClick.addListener([shop, i] { shop->Click_BuyCoin(i); });
}

// The height also places the caption, since children are measured from the middle: with 870 the
// caption sits at 435 - 40 = 395, always 40 below the top edge. Content has to start below about
// 70 to clear it.
SceneObject* section(SceneObject* parent, const char* name, const char* caption, float height) {
    SceneObject* s = node(parent, name, {0.5f, 1}, {0.5f, 1}, {0, 0}, {1040, height});
    label(s, "caption", caption, 40, palette::accent(), {0, height / 2 - 40}, {1000, 60});
    return s;
}

}  // namespace

namespace {

// The profile icons' prices, by icon: icon 0 free, coins and gems, and video icons
// that three rewarded videos unlock.
struct IconPrice {
    CostType type;
    // Zero for the free and the video icons, where no currency is paid.
    int cost;
};
// The row number is the icon number, also used for the "home_icon" sprites, so moving a row gives
// its price to another picture. If kHomeIconCount grows without new rows here, the language fills
// the added entries with zeros and no error is raised.
const IconPrice kIconPrices[kHomeIconCount] = {
    {CostType::Default, 0}, {CostType::Coin, 200}, {CostType::Gem, 10},  {CostType::Coin, 500},
    {CostType::Ads, 0},     {CostType::Coin, 800}, {CostType::Gem, 20},  {CostType::Coin, 1200},
    {CostType::Gem, 30},    {CostType::Coin, 2000}, {CostType::Ads, 0}, {CostType::Gem, 50},
};

// The slider is given the rect of the inner fill object, so that part shows the progress while the
// back stays whole. It starts empty, set without a change notice.
engine::Slider* expBar(SceneObject* parent, Vec2 pos, Vec2 size) {
    SceneObject* o = centred(parent, "sliderExpBar", pos, size);
    deco(*o, "popup_bar_back", Color::white());
    auto* slider = o->addComponent<engine::Slider>();
    SceneObject* fillObj = fill(fill(o, "Fill Area"), "Fill");
    deco(*fillObj, "popup_bar_fill", Color::white());
    slider->setFillRect(&rect(*fillObj));
    slider->setValueWithoutNotify(0);
    return slider;
}

// A statistic: its caption on the left, the value on the right.
engine::Text* statRow(SceneObject* card, const char* name, const char* caption, float y) {
    // The row takes the name with "Row" added, and the plain name goes to the value label that is
    // returned. Caption and value cannot collide: one spans -420 to 40, the other 60 to 420,
    // inside a row that reaches 440 each way.
    SceneObject* row = centred(card, std::string(name) + "Row", {0, y}, {880, 96});
    deco(*row, "app_round24", palette::cardDeep())->setType(engine::Image::Type::Sliced);
    label(row, "caption", caption, 38, palette::textDim(), {-190, 0}, {460, 70}, engine::TextAnchor::MiddleLeft);
    return label(row, name, "0", 46, Color::white(), {240, 0}, {360, 70}, engine::TextAnchor::MiddleRight);
}

// Fills the page's statistics fields. Positions inside the card are measured from its centre, so
// with a height of 900 they run from 450 at the top to -450 at the bottom.
void buildStatistics(SceneObject* root, PanelMyPage* page) {
    SceneObject* card = node(root, "myInfoGroup", {0.5f, 1}, {0.5f, 1}, {0, -990}, {1000, 900});
    card->addComponent<engine::CanvasGroup>();
    page->myInfoGroup = card->getComponent<engine::CanvasGroup>();
    // The local variable hides the card() helper here, so the same background is made by calling
    // image directly.
    image(*card, "app_round44", palette::card(), true)->setRaycastTarget(false);
    page->textName = ui::fitLine(label(card, "textName", "", 62, Color::white(), {-110, 380}, {700, 90},
                                       engine::TextAnchor::MiddleLeft));
    // With rich text off, tags inside a name are shown as plain characters and cannot change how
    // the label looks.
    page->textName->setRichText(false);
    SceneObject* badge = centred(card, "level", {370, 380}, {190, 76});
    deco(*badge, "app_round24", palette::accent())->setType(engine::Image::Type::Sliced);
    label(badge, "caption", "LV", 30, palette::ink(), {-42, 0}, {60, 60});
    page->textLevel = ui::fitLine(label(badge, "textLevel", "1", 46, palette::ink(), {26, 0}, {110, 70}));
    page->sliderExpBar = expBar(card, {0, 306}, {880, 32});

    label(card, "captionBest", "BEST SCORE", 36, palette::textDim(), {0, 240}, {800, 56});
    page->textBestScore = ui::fitLine(label(card, "textBestScore", "0", 96, palette::accent(), {0, 166}, {900, 120}));
    page->textTurn = ui::fitLine(label(card, "textTurn", "TURN 0", 40, Color::white(), {0, 96}, {300, 60}));
    // Makes one replay button and returns its object for the page to keep. The click method comes
    // in as a member pointer, and the listener copies it along with the page, because both the
    // parameter and this lambda are gone by the time of a press.
    auto watch = [card, page](const char* name, float x, const char* caption, void (PanelMyPage::*click)()) {
        SceneObject* b = centred(card, name, {x, 124}, {270, 70});
        image(*b, "popup_button", palette::blue());
        label(b, "caption", caption, 32, Color::white(), {0, 3}, {250, 64});
        button(*b)->onClick.addListener([page, click] { (page->*click)(); });
        return b;
    };
    page->btnWatchBest = watch("Click_WatchBest", -335, "WATCH BEST", &PanelMyPage::Click_WatchBest);
    page->btnWatchLast = watch("Click_WatchLast", 335, "WATCH LAST", &PanelMyPage::Click_WatchLast);

    // Each row ties a label's object name and caption to the page field that receives it, so a new
    // statistic needs one entry here and a matching Text pointer in PanelMyPage.
    const struct {
        const char* name;
        const char* caption;
        engine::Text* PanelMyPage::*field;
    } stats[] = {
        {"textCountPlay", "GAMES PLAYED", &PanelMyPage::textCountPlay},
        {"textCountBreakBricks", "BRICKS BROKEN", &PanelMyPage::textCountBreakBricks},
        {"textCountAllClear", "ALL CLEARS", &PanelMyPage::textCountAllClear},
        {"textCountLuckyBonus", "LUCKY BONUSES", &PanelMyPage::textCountLuckyBonus},
        {"textCountHighestCombo", "BEST COMBO", &PanelMyPage::textCountHighestCombo},
    };
    // Rows are 96 high and step by 104, leaving gaps of 8. The five centres are 14, -90, -194,
    // -298 and -402, and the last row ends at -450, exactly the card's bottom edge, so a sixth
    // needs a taller card or a smaller step.
    float y = 14;
    for (const auto& st : stats) {
        page->*st.field = statRow(card, st.name, st.caption, y);
        y -= 104;
    }
}

// A null value means a fixed caption; otherwise the label is named "value" and handed back through
// the pointer for later changes. A null icon leaves the text centred, while an icon moves it 40 to
// the right to make room.
SceneObject* carouselButton(SceneObject* parent, const char* name, Color tint, const char* icon, const char* caption,
                            engine::Text** value) {
    SceneObject* b = centred(parent, name, {0, 0}, {460, 140});
    image(*b, "popup_button", tint);
    if (icon) deco(*centred(b, "icon", {-120, 6}, {76, 76}), icon);
    engine::Text* t = label(b, value ? "value" : "caption", caption, 54, Color::white(), {icon ? 40.0f : 0.0f, 6},
                            {300, 90});
    if (value) *value = t;
    return b;
}

// Builds the icon strip, its paging dots and the buttons under it. The page and the carousel each
// get a pointer to the other, and contents, dots and kIconPrices share the icon number as index.
void buildCarousel(SceneObject* root, PanelMyPage* page) {
    SceneObject* area = node(root, "panelMyPageScroll", {0.5f, 1}, {0.5f, 0.5f}, {0, -600}, {1080, 440});
    image(*area, "", Color::clear());  // the swipe area
    auto* carousel = area->addComponent<PanelMyPageScroll>();
    carousel->page = page;
    page->panelMyPageScroll = carousel;
    SceneObject* centre = centred(area, "centerTransform", {0, 0}, {320, 320});
    deco(*centre, "home_icon_frame");
    // The content hangs below this object, so the icons shrink with the frame: at 0.85 the 320
    // frame shows as 272 and a 240 icon as 204. The content width of 300 set below is likewise in
    // unscaled units.
    centre->transform().setLocalScale({0.85f, 0.85f, 0.85f});
    carousel->centerTransform = &centre->transform();
    SceneObject* content = centred(centre, "contentTransform", {0, 0}, {0, 0});
    carousel->contentTransform = &content->transform();
    carousel->contentSizeWidth = 300;
    for (int i = 0; i < kHomeIconCount; ++i) {
        SceneObject* icon = centred(content, "icon" + std::to_string(i), {0, 0}, {240, 240});
        image(*icon, ("home_icon" + std::to_string(i)).c_str(), Color::white());
        SceneObject* frame = centred(icon, "selectFrame", {0, 0}, {272, 272});
        deco(*frame, "home_icon_chosen");
        frame->setActive(false);
        auto* c = icon->addComponent<PanelMyPageScrollContent>();
        c->costType = kIconPrices[i].type;
        c->cost = kIconPrices[i].cost;
        carousel->contents.push_back(c);
    }

    SceneObject* change = pill(root, "btnChange", {0, 0}, {520, 130}, palette::blue(), "CHANGE ICON");
    // The pill is moved from its default anchors to the top centre before it is positioned,
    // because the position is read relative to the anchors. It then shares the spot at -880 with
    // iconButtons.
    rect(*change).setAnchors({0.5f, 1}, {0.5f, 1});
    rect(*change).setAnchoredPosition({0, -880});
    button(*change)->onClick.addListener([page] { page->Click_ChangeIcon(); });
    page->btnChange = change;

    // The hint and dots hang 130 and 210 below this point, at -1010 and -1090, inside the area of
    // the statistics card that starts at -990. The two would overlap if shown together.
    SceneObject* buttons = node(root, "iconButtons", {0.5f, 1}, {0.5f, 0.5f}, {0, -880}, {460, 140});
    label(buttons, "hint", "Swipe to see every icon", 38, palette::textDim(), {0, -130}, {800, 60});
    SceneObject* dots = centred(buttons, "dots", {0, -210}, {40.0f * kHomeIconCount, 30});
    for (int i = 0; i < kHomeIconCount; ++i) {
        // Centres the row of dots whatever the count. With 12 icons the middle is 11 / 2.0 = 5.5,
        // so dots run from 40 * -5.5 = -220 to 220; whole-number division would shift them all by
        // 20.
        SceneObject* d = centred(dots, "dot" + std::to_string(i), {40.0f * (static_cast<float>(i) - (kHomeIconCount - 1) / 2.0f), 0}, {20, 20});
        carousel->dots.push_back(deco(*d, "app_round24", Color::white()));
    }
    // Zero scale hides the group while it stays active, so CHANGE ICON is the one seen first in
    // the shared place.
    buttons->transform().setLocalScale({0, 0, 0});
    page->iconButtons = &buttons->transform();
    // All five buttons lie at the same point, so no more than one should be visible at a time. The
    // "IN USE" one gets no listener.
    carousel->btnSelect = carouselButton(buttons, "btnSelect", palette::blue(), nullptr, "SELECT", nullptr);
    carousel->btnSelected = carouselButton(buttons, "btnSelected", palette::green(), "shop_check", "IN USE", nullptr);
    carousel->btnBuyCoin = carouselButton(buttons, "btnBuyCoin", palette::cardDeep(), "app_coin", "", &carousel->textCostCoin);
    carousel->btnBuyGem = carouselButton(buttons, "btnBuyGem", palette::cardDeep(), "app_gem", "", &carousel->textCostGem);
    carousel->btnBuyAds = carouselButton(buttons, "btnBuyAds", palette::accent().withAlpha(0.9f), "popup_ads", "",
                                         &carousel->textAds);
    button(*carousel->btnSelect)->onClick.addListener([carousel] { carousel->Click_Select(); });
    // The three buy buttons share one handler that is told nothing about which was pressed, so the
    // currency has to come from the icon's own costType.
    button(*carousel->btnBuyCoin)->onClick.addListener([carousel] { carousel->Click_Buy(); });
    button(*carousel->btnBuyGem)->onClick.addListener([carousel] { carousel->Click_Buy(); });
    button(*carousel->btnBuyAds)->onClick.addListener([carousel] { carousel->Click_Buy(); });
}

}  // namespace

PanelMyPage* buildPanelMyPage(SceneObject* canvas) {
    auto* page = panelRoot<PanelMyPage>(canvas, "panelMyPage", "PROFILE", "Your games and your icon");
    buildCarousel(&page->object(), page);
    buildStatistics(&page->object(), page);
    // Must follow both build steps, since they fill the page and carousel fields.
    page->UIReset();
    page->object().setActive(false);
    return page;
}

PanelShop* buildPanelShop(SceneObject* canvas) {
    auto* shop = panelRoot<PanelShop>(canvas, "panelShop", "SHOP", "Gifts of gems, and coins for gems");
    SceneObject* root = &shop->object();
    engine::RectTransform* list = scrollList(root, "listShop", 370, 24);
    SceneObject* gems = section(&list->object(), "gemPacks", "FREE GEMS", 870);
    for (int i = 0; i < shopart::kGemPacks; ++i) gemCard(gems, shop, i);
    SceneObject* coins = section(&list->object(), "coinPacks", "COIN PACKS", 500);
    for (int i = 0; i < shopart::kCoinPacks; ++i) coinCard(coins, shop, i);
    // Offers that need a real store to pay through; this app has none, so the shop
    // keeps them hidden.
    SceneObject* ads = section(&list->object(), "listads", "NO ADS", 160);
    shop->listads = ads;
    shop->UIReset();
    root->setActive(false);
    return shop;
}

// Gives the panel its data and the row prefab rather than building the rows here.
PanelBallSkin* buildPanelBallSkin(SceneObject* canvas) {
    auto* panel = panelRoot<PanelBallSkin>(canvas, "panelBallSkin", "BALLS", "Tap a ball to play with it");
    panel->listTransform = &scrollList(&panel->object(), "listTransform", 370, 14)->transform();
    panel->pListSlot = eng().resources().prefab(kSkinRow);
    panel->ballDatas = ballSkinTable();
    // Walks the table in order, so ballSprites[n] is the picture of ballDatas[n]: entry 2,
    // "Ripple", loads "skin_Ripple". Renaming a skin therefore also needs a sprite of the new
    // name.
    for (const BallSkinData& d : panel->ballDatas) panel->ballSprites.push_back(sprite("skin_" + d.ballName));
    panel->UIReset();
    panel->object().setActive(false);
    return panel;
}

// The popup gets a root canvas of its own instead of a place in a caller's canvas, so its sorting
// order sets where it is drawn relative to the panels.
PopupBuy* buildPopupBuy() {
    SceneObject* root = engine::createUiObject("_PopupBuy");
    root->addComponent<engine::Canvas>()->setSortingOrder(homeui::kPopupOrder);
    auto* popup = root->addComponent<PopupBuy>();
    popup->canvasGroup = root->addComponent<engine::CanvasGroup>();
    // Added before the body, so that the dimming lies behind the popup and not over it.
    dim(root);
    SceneObject* body = centred(root, "popup", {0, 0}, {820, 920});
    image(*body, "popup_panel", Color::white());
    popup->popup = &body->transform();
    popup->textTitle = label(body, "textTitle", "", 80, Color::white(), {0, 345}, {740, 110});

    SceneObject* stage = centred(body, "stage", {0, 100}, {560, 360});
    deco(*stage, "app_round44", palette::cardDeep())->setType(engine::Image::Type::Sliced);
    // The coin group, the ball group and the single icon are all centred on this stage, so one
    // purchase kind should be shown with the other two hidden.
    SceneObject* coinGroup = centred(stage, "coinGroup", {0, 0}, {560, 360});
    popup->coinGroup = coinGroup;
    popup->imageCoin = deco(*centred(coinGroup, "imageCoin", {0, 40}, {260, 200}), "");
    SceneObject* value = centred(coinGroup, "value", {0, -124}, {400, 80});
    deco(*centred(value, "icon", {-110, 0}, {60, 60}), "app_coin");
    popup->textValue = label(value, "textValue", "", 60, palette::coin(), {40, 0}, {240, 80});
    SceneObject* ballGroup = centred(stage, "ballSkinGroup", {0, 0}, {560, 360});
    popup->ballSkinGroup = ballGroup;
    SceneObject* ball = centred(ballGroup, "imageBall", {0, 0}, {150, 150});
    ball->transform().setLocalScale({1.5f, 1.5f, 1.5f});
    popup->imageBall = deco(*ball, "");
    popup->imageIcon = deco(*centred(stage, "imageIcon", {0, 0}, {160, 160}), "");
    // Indexed by pack number and, on the next line, by icon number, in the same order as the
    // shop's cards and the carousel's contents.
    for (int i = 0; i < shopart::kCoinPacks; ++i) popup->spriteCoin.push_back(sprite(shopart::coinPack(i)));
    for (int i = 0; i < kHomeIconCount; ++i) popup->spriteIcon.push_back(sprite("home_icon" + std::to_string(i)));

    // What it costs, under what it gives.
    SceneObject* price = centred(body, "priceGroup", {0, -150}, {420, 96});
    deco(*price, "app_round24", palette::cardDeep())->setType(engine::Image::Type::Sliced);
    label(price, "caption", "PRICE", 36, palette::textDim(), {-120, 0}, {150, 60});
    const char* currencies[] = {"app_coin", "app_gem"};
    // Entry 0 is coins and entry 1 is gems, both at the same point, so only the icon for the
    // current currency should be active. The price text starts at 40, just right of the icon's
    // edge at 30.
    for (int i = 0; i < 2; ++i) {
        SceneObject* icon = centred(price, "priceIcon" + std::to_string(i), {0, 0}, {60, 60});
        deco(*icon, currencies[i]);
        popup->priceIcon.push_back(icon);
    }
    popup->textPrice = label(price, "textPrice", "", 52, Color::white(), {125, 0}, {170, 70},
                             engine::TextAnchor::MiddleLeft);
    popup->priceGroup = price;

    SceneObject* cancel = pill(body, "Click_Cancel", {-180, -322}, {320, 130}, palette::light(), "CANCEL");
    button(*cancel)->onClick.addListener([popup] { popup->Click_Cancel(); });
    SceneObject* ok = pill(body, "buttonOK", {180, -322}, {320, 130}, palette::green(), "OK");
    // Unlike Cancel, OK gets no listener here; the popup receives the button itself.
    popup->buttonOK = button(*ok);
    popup->UIReset();
    return popup;
}

namespace {

// One skin row: the whole card is the button; the marks ride on it.
void buildSkinRow(SceneObject& root) {
    // The root arrives without a rect, so one is added first, pinned to the top centre with a
    // fixed 1000 by 172 size.
    engine::RectTransform& r = *root.addComponent<engine::RectTransform>();
    r.setAnchors({0.5f, 1}, {0.5f, 1});
    r.setSizeDelta({1000, kRowHeight});
    auto* row = root.addComponent<PanelBallSkinList>();
    SceneObject* b = fill(&root, "Click_List");
    card(b, palette::card());
    row->button = button(*b);

    // Made before the ball of the same size and place, so it is drawn behind it.
    SceneObject* halo = centred(b, "halo", {-400, 0}, {150, 150});
    deco(*halo, "app_round44", palette::cardDeep())->setType(engine::Image::Type::Sliced);
    row->imageBall = deco(*centred(b, "imageBall", {-400, 0}, {150, 150}), "");
    row->textName = label(b, "textName", "", 54, Color::white(), {-110, 0}, {400, 80}, engine::TextAnchor::MiddleLeft);

    // The four marks (in use, select, price and videos) share this place and size, so one at a
    // time should be active. They start at 310 - 150 = 160, clear of the name, which ends at 90.
    const Vec2 at{310, 0}, size{300, 110};
    SceneObject* selected = pricePill(b, "selected", at, size, palette::green());
    deco(*centred(selected, "check", {-100, 6}, {64, 64}), "shop_check");
    label(selected, "caption", "IN USE", 40, Color::white(), {34, 6}, {200, 70});
    row->selected = selected;

    SceneObject* select = pricePill(b, "select", at, size, palette::blue());
    label(select, "caption", "SELECT", 42, Color::white(), {0, 6}, {260, 70});
    row->select = select;

    SceneObject* cost = pricePill(b, "objCost", at, size, palette::cardDeep());
    // Index 0 is the coin and 1 the gem, the same order as the popup's priceIcon.
    row->costIcon.push_back(centred(cost, "costIcon0", {-92, 4}, {64, 64}));
    deco(*row->costIcon[0], "app_coin");
    row->costIcon.push_back(centred(cost, "costIcon1", {-92, 4}, {64, 64}));
    deco(*row->costIcon[1], "app_gem");
    row->textCost = label(cost, "textCost", "", 48, Color::white(), {36, 4}, {190, 70});
    row->objCost = cost;

    SceneObject* ads = pricePill(b, "objAds", at, size, palette::accent().withAlpha(0.9f));
    deco(*centred(ads, "icon", {-100, 8}, {70, 70}), "popup_ads");
    // Sizes in the rich text are the label's own units: it is drawn half as large again.
    engine::Text* counter = label(ads, "textAdsFree", "", 30, palette::ink(), {40, 14}, {120, 60});
    // Scaling enlarges the box too: 120 by 60 covers 180 by 90 on the pill, and size 30 text
    // appears as 45.
    counter->object().transform().setLocalScale({1.5f, 1.5f, 1.5f});
    counter->setLineSpacing(0.8f);
    row->textAdsFree = counter;
    SceneObject* barBack = centred(ads, "bar", {40, -34}, {150, 14});
    deco(*barBack, "app_round24", Color{0, 0, 0, 0.3f})->setType(engine::Image::Type::Sliced);
    SceneObject* bar = fill(barBack, "sliderAds");
    row->sliderAds = deco(*bar, "", Color::white());
    // This bar is an image and not a Slider like the experience bar: the Filled type lets it show
    // a fraction of itself horizontally without its rect being resized.
    row->sliderAds->setType(engine::Image::Type::Filled);
    row->sliderAds->setFillMethod(engine::Image::FillMethod::Horizontal);
    row->objAds = ads;
}

}  // namespace

// Hands buildSkinRow to the resources as the builder for the row. It has to be registered before a
// ball panel needs its rows.
void registerHomePanelPrefabs(engine::Engine& e) { e.resources().addPrefab(kSkinRow, {"BallSkinList", buildSkinRow}); }

}  // namespace volley
