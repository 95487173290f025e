// The shop's gem gifts and coin packs, and the purchase popup that coin packs and
// skins share: one pending action, OK runs it after closing, cancel and back drop it.
#include <functional>

#include "app/SoundList.h"
#include "home/PanelBallSkin.h"
#include "home/PanelBallSkinList.h"
#include "home/PanelShop.h"
#include "home/PopupBuy.h"
#include "home/PopupExit.h"
#include "home/PanelMyPage.h"
#include "home/PanelMyPageScroll.h"
#include "home_world.h"
#include "support/FailingStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace home_testing {
namespace {

using volley::GameData;
using volley::SoundList;

class Shop : public HomeWorld {
protected:
    // Tests start with the home already loaded and settled. Those that loop over cases load it
    // again for each, so that no open panel or popup carries over.
    void SetUp() override {
        loadHome();
        step(0.5f);
    }
    volley::PanelShop& shop() { return *home().panelShop; }
    volley::PopupBuy& popup() { return *home()._PopupBuy; }
    void openShop() {
        ASSERT_TRUE(tap("Click_Shop"));
        step(0.6f);
        // Full opacity shows that the fade is over before a test taps inside the panel.
        ASSERT_FLOAT_EQ(shop().canvasGroup->alpha(), 1);
    }
    void openSkins() {
        ASSERT_TRUE(tap("Click_Ball"));
        step(0.6f);
    }
    // The popup is up and has finished popping in.
    bool popupUp() {
        // Moves time on by 0.3 seconds, so this is more than a query: call it once after the tap
        // that opens the popup.
        step(0.3f);
        return popup().isShowing() && popup().canvasGroup->alpha() == 1;
    }
};

TEST_F(Shop, OpensWithEveryPackPricedAndTheBalancesShown) {
    openShop();
    EXPECT_EQ(pm().panelBase, &shop());
    EXPECT_TRUE(coinGem().object().activeInHierarchy());
    EXPECT_FALSE(shop().listads->activeSelf());
    // The labels are grouped by thousands, and their order is that of the pack numbers in the tap
    // names: gemPack5 is the last, with 1,000.
    const char* gems[] = {"30", "50", "100", "250", "500", "1,000"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shop().textGemValue[static_cast<size_t>(i)]->text(), gems[i]);
    const char* coins[] = {"150", "400", "1,200"};
    const char* costs[] = {"20", "50", "140"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shop().textCoinValue[static_cast<size_t>(i)]->text(), coins[i]);
        EXPECT_EQ(shop().textCoinCost[static_cast<size_t>(i)]->text(), costs[i]);
    }
}

TEST_F(Shop, AGemGiftIsCreditedAtOnceAndFliesFromItsPack) {
    GameData::Gem(7);
    openShop();
    ASSERT_TRUE(tap("gemPack5/Click_BuyGem"));
    // Read before any time passes: 7 + 1,000 is stored by the tap itself. The display at the top
    // is checked only after the flight has had 1.5 seconds.
    EXPECT_EQ(GameData::Gem(), 1007);
    EXPECT_FALSE(popup().isShowing());
    const volley::GetItemObject& flight = *ui()._GetItem->_itemGem;
    // The flight starts in world coordinates, so the pack's place on the canvas is converted
    // before the two are compared.
    const engine::Vec2 pack = volley::uiToWorld(shop().listTransformGem[5]->object());
    EXPECT_NEAR(flight.first.x, pack.x, 1e-4);
    EXPECT_NEAR(flight.first.y, pack.y, 1e-4);
    step(1.5f);
    EXPECT_EQ(gemText(), "1,007");
}

TEST_F(Shop, ACoinPackTakesItsGemsOnlyAfterOk) {
    // Exactly the price of pack 2, so this also covers the edge where the balance just suffices
    // and ends at 0.
    GameData::Gem(140);
    GameData::Coin(5);
    openShop();
    ASSERT_TRUE(tap("coinPack2/Click_BuyCoin"));
    ASSERT_TRUE(popupUp());
    EXPECT_EQ(popup().textTitle->text(), "Get Coins?");
    EXPECT_EQ(popup().textValue->text(), "1,200");
    EXPECT_TRUE(popup().coinGroup->activeSelf());
    EXPECT_FALSE(popup().ballSkinGroup->activeSelf());
    EXPECT_EQ(GameData::Gem(), 140);  // looking costs nothing

    ASSERT_TRUE(tap("buttonOK"));
    EXPECT_FALSE(popup().isShowing());
    EXPECT_EQ(GameData::Gem(), 0);
    // The 5 coins held before plus the pack's 1,200.
    EXPECT_EQ(GameData::Coin(), 1205);
    const engine::Vec2 pack = volley::uiToWorld(shop().listTransformCoin[2]->object());
    EXPECT_NEAR(ui()._GetItem->_itemCoin->first.x, pack.x, 1e-4);
    step(1.5f);
    EXPECT_EQ(gemText(), "0");
}

// Refusals: no popup, nothing stored, the toast and the error sound.
TEST_F(Shop, TooFewCoinsOrGemsAreRefused) {
    // Each case is one short of the price, the closest a refusal can get to a purchase.
    struct Case {
        const char* what;
        int coins, gems;
        bool skins;  // else the shop
        const char* tapName;
        const char* toastText;
    };
    const Case cases[] = {
        {"coin pack 0 at 19 gems", 0, 19, false, "coinPack0/Click_BuyCoin", "Not enough gem."},
        {"coin skin of 1,500 at 1,499", 1499, 0, true, "ballRow3/Click_List", "Not enough coin."},
        {"gem skin of 20 at 19", 0, 19, true, "ballRow4/Click_List", "Not enough gem."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadHome();
        step(0.5f);
        // Set after the home is loaded and before the panel opens, on every round, so one case's
        // balance does not leak into the next.
        GameData::Coin(c.coins);
        GameData::Gem(c.gems);
        if (c.skins) openSkins();
        else openShop();
        // The result is dropped on purpose: sounds from opening the panel are taken out here, so
        // the count below covers the tap alone.
        soundsPlayed();
        ASSERT_TRUE(tap(c.tapName));
        EXPECT_EQ(toast(), c.toastText);
        EXPECT_EQ(count(soundsPlayed(), SoundList::sound_common_sfx_error), 1);
        // Gives a popup opened by mistake the time to appear before its absence is checked.
        step(0.3f);
        EXPECT_FALSE(popup().isShowing());
        EXPECT_EQ(GameData::Coin(), c.coins);
        EXPECT_EQ(GameData::Gem(), c.gems);
        for (int id = 1; id < 8; ++id) EXPECT_FALSE(GameData::BallUnlock(id));
    }
}

// Beside what the player gets, the popup shows what they pay and in what.
TEST_F(Shop, ThePopupShowsThePriceInItsCurrency) {
    const struct {
        const char* what;
        bool skins;
        const char* tapName;
        const char* price;
        bool gems;
    } cases[] = {
        {"coin pack 2", false, "coinPack2/Click_BuyCoin", "140", true},
        {"coin skin", true, "ballRow3/Click_List", "1,500", false},
        {"gem skin", true, "ballRow4/Click_List", "20", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        loadHome();
        step(0.5f);
        // Both balances cover the prices in the table, so each tap leads to the popup and not to a
        // refusal.
        GameData::Coin(5000);
        GameData::Gem(500);
        if (c.skins) openSkins();
        else openShop();
        ASSERT_TRUE(tap(c.tapName));
        ASSERT_TRUE(popupUp());
        EXPECT_TRUE(popup().priceGroup->activeInHierarchy());
        EXPECT_EQ(popup().textPrice->text(), c.price);
        // Icon 0 stands for coins and icon 1 for gems, and just one of them may be on.
        EXPECT_EQ(popup().priceIcon[0]->activeSelf(), !c.gems);
        EXPECT_EQ(popup().priceIcon[1]->activeSelf(), c.gems);
        ASSERT_TRUE(tap("Click_Cancel"));
        EXPECT_FALSE(popup().priceGroup->activeSelf());
    }
}

// If the cancelled pack were still pending, the later OK would also take its 20 gems and add its
// 150 coins, leaving 180 and 150. The expected 200 and 0 show that only the 1,500-coin skin was
// paid for.
TEST_F(Shop, CancelDropsTheCoinPackSoALaterOkBuysOnlyTheSkin) {
    GameData::Gem(200);
    GameData::Coin(1500);
    openShop();
    ASSERT_TRUE(tap("coinPack0/Click_BuyCoin"));
    ASSERT_TRUE(popupUp());
    ASSERT_TRUE(tap("Click_Cancel"));
    EXPECT_FALSE(popup().isShowing());
    EXPECT_EQ(popup().buttonOK->onClick.listenerCount(), 1);  // only its own reset
    ASSERT_TRUE(tap("panelShop/Close"));
    // Lets the panel finish closing, since the next tap is on a button of the home.
    step(0.6f);

    openSkins();
    ASSERT_TRUE(tap("ballRow3/Click_List"));  // the 1,500-coin skin
    ASSERT_TRUE(popupUp());
    ASSERT_TRUE(tap("buttonOK"));
    EXPECT_EQ(GameData::Gem(), 200);
    EXPECT_EQ(GameData::Coin(), 0);
    EXPECT_TRUE(GameData::BallUnlock(3));
}

TEST_F(Shop, TheBackKeyCancelsThePopupAndLeavesThePanelOpen) {
    // Enough for pack 1, which costs 50; with less, the tap would be refused and no popup would
    // open.
    GameData::Gem(50);
    openShop();
    ASSERT_TRUE(tap("coinPack1/Click_BuyCoin"));
    ASSERT_TRUE(popupUp());
    backKey();
    EXPECT_FALSE(popup().isShowing());
    EXPECT_TRUE(shop().isOpen);
    // The key must stop at the popup and not go on to ask about leaving the game.
    EXPECT_EQ(countOf<volley::PopupExit>(), 0);
    EXPECT_EQ(GameData::Gem(), 50);
    backKey();  // now the panel
    EXPECT_FALSE(shop().isOpen);
}

// A purchase and its price are one group: when it cannot be saved, neither is kept and
// nothing shows as bought.
TEST_F(Shop, APurchaseThatCannotBeSavedBuysNothing) {
    struct Case {
        const char* what;
        const char* open;
        const char* buy;
        // A function and not a value, because it has to read the stored data after OK was tapped.
        std::function<bool()> bought;
    };
    const Case cases[] = {
        {"coin pack", "Click_Shop", "coinPack0/Click_BuyCoin", [] { return GameData::Coin() != 600; }},
        {"coin skin", "Click_Ball", "ballRow1/Click_List", [] { return GameData::BallUnlock(1); }},
        {"coin icon", "Click_MyPage", "btnBuyCoin", [] { return GameData::IconUnlock(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Installed before the balances are written, so they are saved in the store whose commits
        // fail later.
        testing_support::FailingStore& store = testing_support::useFailingStore(engine());
        GameData::Coin(600);
        GameData::Gem(60);
        loadHome();
        step(0.5f);
        ASSERT_TRUE(tap(c.open));
        step(0.6f);
        // True just for the icon case, which needs steps before its buy button can be used.
        if (home().panelMyPage->isOpen) {
            ASSERT_TRUE(tap("btnChange"));
            step(0.3f);
            // The frames between the events let each be handled by itself, so the 100 pixels to
            // the left count as a drag.
            down({800, 600});  // a swipe on the carousel to the 200-coin icon
            frames(1);
            move({700, 600});
            frames(1);
            up({700, 600});
            step(0.3f);
            // Stops here if the swipe did not land, as the purchase checked below is that of icon
            // 1.
            ASSERT_EQ(home().panelMyPage->panelMyPageScroll->selectNum, 1);
        }
        ASSERT_TRUE(tap(c.buy));
        step(0.3f);
        // Switched on only now, so that loading, opening and choosing go through normally and the
        // purchase alone meets the failure.
        store.failCommits = true;
        ASSERT_TRUE(tap("buttonOK"));
        // Both balances are checked because the price may be in either: the coin pack takes gems,
        // the icon takes coins.
        EXPECT_EQ(GameData::Gem(), 60);
        EXPECT_EQ(GameData::Coin(), 600);
        EXPECT_FALSE(c.bought());
        store.failCommits = false;
    }
}

}  // namespace
}  // namespace home_testing
