// The common UI: toasts on real time, the currency counters and their count-ups, the
// coin and gem flights, the fade cover, the loading indicator and the safe-area fit.
#include <gtest/gtest.h>

#include "app/Data.h"
#include "app/GameData.h"
#include "app/LoadingAnim.h"
#include "app/SafeArea.h"
#include "app_world.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "pool/Pool.h"
#include "pool/PoolManager.h"

using namespace volley;

namespace {

// Starts each test with the currency display shown, since a count-up on a hidden display jumps
// straight to its final number.
class CommonUITest : public app_testing::AppWorld {
protected:
    void SetUp() override {
        pm();
        coinGem().Show();
        frames(1);
    }
    float toastY() { return ui().toast->anchoredY(); }
    // Counts active children whose name starts with `name`. Inactive ones are skipped, so an icon
    // that has landed and been switched off no longer counts as flying.
    int flyingIcons(const char* name) {
        int n = 0;
        engine::SceneObject& flights = ui()._GetItem->object();
        for (size_t i = 0; i < flights.childCount(); ++i)
            if (flights.child(i)->activeSelf() && flights.child(i)->name().rfind(name, 0) == 0) ++n;
        return n;
    }
};

// An anchored y of 200 is the hidden position above the screen edge and 0 is fully shown. The
// steps add up to 0.3, 1.6 and 1.9 s, which sample the toast after its slide in, during its slide
// out and at rest again.
TEST_F(CommonUITest, ToastSlidesInHoldsOneAndAHalfSecondsAndHides) {
    EXPECT_EQ(toastY(), 200);
    ui().SetToast("Not enough coin.", 1.5f);
    EXPECT_EQ(ui().textToast->text(), "Not enough coin.");
    step(0.3f);
    EXPECT_NEAR(toastY(), 0, 1e-3);
    step(1.3f);  // 1.6 s: the slide out has begun
    EXPECT_GT(toastY(), 0);
    step(0.3f);
    EXPECT_NEAR(toastY(), 200, 1e-3);
}

// If the first toast's timer survived, it would pull the second one away early. At 0.5 + 1.45 =
// 1.95 s the first would already be gone, yet the second, only 1.45 s old, has to be fully in
// view.
TEST_F(CommonUITest, ASecondToastReplacesTheFirstAndHoldsItsOwnFullTime) {
    ui().SetToast("first");
    step(0.5f);
    ui().SetToast("second");
    EXPECT_EQ(ui().textToast->text(), "second");
    EXPECT_EQ(toastY(), 200);  // restarts from hidden
    step(1.45f);               // 1.95 s after the first call: still shown
    EXPECT_NEAR(toastY(), 0, 1e-3);
    step(0.35f);  // 1.8 s after the second
    EXPECT_NEAR(toastY(), 200, 1e-3);
}

// With the time scale at 0, a toast driven by game time would stay hidden or never leave.
TEST_F(CommonUITest, AToastOverAPausedGameStillHides) {
    engine::Time::setTimeScale(0);
    ui().SetToast("Success!!");
    step(0.3f);
    EXPECT_NEAR(toastY(), 0, 1e-3);
    step(1.6f);
    EXPECT_NEAR(toastY(), 200, 1e-3);
}

TEST_F(CommonUITest, CountersRenderGroupedAndCountUpsEndGrouped) {
    GameData::Coin(12345);  // the setter re-renders the coin counter
    EXPECT_EQ(coinText(), "12,345");
    // The argument is the amount just gained, not the balance: the count starts at 12,345 - 345 =
    // 12,000 and ends at the stored 12,345.
    coinGem().SetCoin(345);
    EXPECT_EQ(coinText(), "12,000");
    step(0.25f);
    std::string mid = coinText();
    // These compare text, not numbers. That works here because both ends of the count have the
    // same length and the comma in the same place.
    EXPECT_GT(mid, "12,000");
    EXPECT_LT(mid, "12,345");
    EXPECT_NE(mid.find(','), std::string::npos);
    step(0.3f);
    EXPECT_EQ(coinText(), "12,345");
}

// A visible display would start at 500 - 200 = 300. A hidden one shows 500 at once and must not
// log a warning about an animation it cannot run.
TEST_F(CommonUITest, ACountUpOnAHiddenDisplayTakesTheFinalBalanceQuietly) {
    coinGem().Hide();
    GameData::Coin(500);
    log.clear();
    coinGem().SetCoin(200);
    EXPECT_EQ(coinText(), "500");
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST_F(CommonUITest, SettingGemsReRendersOnlyTheCoinCounter) {
    GameData::Coin(50);
    coinGem().SetGem();
    ASSERT_EQ(gemText(), "0");
    // A marker text that only a re-render can remove. The gem setter replaces it with the coin
    // balance but leaves the gem text alone until SetGem is called.
    coinGem().textCoin->setText("stale");
    GameData::Gem(1200);
    EXPECT_EQ(coinText(), "50");
    EXPECT_EQ(gemText(), "0");
    coinGem().SetGem();
    EXPECT_EQ(gemText(), "1,200");
}

// Upper bounds belong to the lower step: 10 gives 3 icons and 11 gives 5, 100 gives 7 and 101
// gives 9. Zero and negative values still get the smallest flight, and everything tested above
// 1000 gets 20.
TEST_F(CommonUITest, FlightIconCounts) {
    struct Case {
        int value, icons;
    };
    const Case cases[] = {{-5, 3}, {0, 3},    {10, 3},    {11, 5},     {50, 5},  {51, 7},  {100, 7},
                          {101, 9}, {300, 9}, {301, 11}, {500, 11}, {501, 13}, {1000, 13}, {1001, 20}};
    for (const Case& c : cases) EXPECT_EQ(GetItemObject::IconCount(c.value), c.icons) << c.value;
}

// The balance is stored before any icon lands, so leaving mid-flight cannot lose the coins; only
// the display lags. The text shows 1,100 until 0.8 s, drops back to 1,000 and climbs again. A gain
// of 100 sends 7 icons but plays the coin sound once.
TEST_F(CommonUITest, CoinFlightCreditsAtOnceThenCountsUpFromTheOldBalanceAt0_8s) {
    GameData::Coin(1000);
    ui()._GetItem->GetCoin(100, {0, 0});
    EXPECT_EQ(GameData::Coin(), 1100);
    EXPECT_EQ(coinText(), "1,100");
    step(0.3f);
    EXPECT_EQ(flyingIcons("FlyCoin"), 7);
    step(0.45f);  // 0.75 s: not counting yet
    EXPECT_EQ(coinText(), "1,100");
    step(0.1f);  // 0.85 s: counting up from 1,000
    std::string counting = coinText();
    EXPECT_GE(counting, "1,000");
    EXPECT_LT(counting, "1,100");
    step(0.6f);  // 1.45 s: done, icons back in the pool
    EXPECT_EQ(coinText(), "1,100");
    EXPECT_EQ(flyingIcons("FlyCoin"), 0);
    auto played = mixer().countPlays(SoundList::sound_common_sfx_coin);
    EXPECT_EQ(played, 1);
}

// Unlike coins, the gem setter does not redraw its counter, so the text stays at 40 while the
// stored value is already 40 + 30 = 70. It catches up once the count-up has run.
TEST_F(CommonUITest, GemFlightKeepsTheOldGemNumberUntilItCounts) {
    GameData::Gem(40);
    coinGem().SetGem();
    ui()._GetItem->GetGem(30, {1, 2});
    EXPECT_EQ(GameData::Gem(), 70);
    EXPECT_EQ(gemText(), "40");
    step(0.75f);
    EXPECT_EQ(gemText(), "40");
    step(0.7f);
    EXPECT_EQ(gemText(), "70");
    EXPECT_EQ(mixer().countPlays(SoundList::sound_common_sfx_gem), 1);
}

// The pool is looked up by the prefab's address. Its 20 copies match the largest flight, so even
// 5000 coins are shown without creating an object during play; afterwards all 20 are back among
// the waiting copies.
TEST_F(CommonUITest, HomeScenesPreloadTwentyFlightIcons) {
    const engine::Prefab* icon = ui()._GetItem->_itemCoin->pItem;
    EXPECT_EQ(PoolManager::find(icon), nullptr);  // not in other scenes
    pm().LoadScene(Data::scene_home);
    finishLoad();
    frames(1);
    Pool* pool = PoolManager::find(icon);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->totalCount(), 20);
    ui()._GetItem->GetCoin(5000, {0, 0});
    step(0.3f);
    EXPECT_EQ(pool->totalCount(), 20);  // 20 icons in the air, none made
    step(1.2f);
    EXPECT_EQ(pool->inactive.size(), 20u);
}

// A gain of 40 has 5 icons in the air when the load begins. Their pool belongs to the scene being
// left, so the flight must neither return icons to it nor touch destroyed ones, which would show
// as leftover icons or logged errors.
TEST_F(CommonUITest, ASceneChangeMidFlightLeavesNoIconBehind) {
    pm().LoadScene(Data::scene_home);
    finishLoad();
    ui()._GetItem->GetCoin(40, {0, 0});
    step(0.3f);
    ASSERT_EQ(flyingIcons("FlyCoin"), 5);
    pm().LoadScene("B");  // the home's icon pool goes with the home
    finishLoad();
    step(1.0f);
    EXPECT_EQ(flyingIcons("FlyCoin"), 0);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

// The cover has to be switched off after fading in, not just made transparent; a duration of 0
// covers the screen at once.
TEST_F(CommonUITest, FadeCoverOnlyForTheFirstAppearance) {
    EXPECT_FALSE(ui().fade->object().activeSelf());
    ui().FadeOut(0);
    EXPECT_TRUE(ui().fade->object().activeSelf());
    EXPECT_EQ(ui().fade->alpha(), 1);
    ui().FadeIn(0.25f);
    step(0.3f);
    EXPECT_FALSE(ui().fade->object().activeSelf());
    EXPECT_NEAR(ui().fade->alpha(), 0, 1e-4);
}

TEST_F(CommonUITest, LoadingIndicatorShowsSpinsAndHidesOnRealTime) {
    // Loading has to animate even when a paused game has stopped the game clock, so both the fade
    // and the spin are checked at time scale 0.
    engine::Time::setTimeScale(0);
    engine::CanvasGroup* group = ui().canvasGroupLoading;
    EXPECT_FALSE(group->object().activeSelf());
    ui().Loading(true);
    EXPECT_TRUE(group->object().activeSelf());
    float r0 = ui().loading->localRotation();
    step(0.3f);
    EXPECT_NEAR(group->alpha(), 1, 1e-4);
    EXPECT_NE(ui().loading->localRotation(), r0);
    ui().Loading(false);
    step(0.2f);
    EXPECT_FALSE(group->object().activeSelf());
    EXPECT_NEAR(group->alpha(), 0, 1e-4);
}

// The small form is dimmed as well as shrunk: alpha 0.5 at 0.9 of the size. The large form must
// restore both.
TEST_F(CommonUITest, CurrencyDisplaySizes) {
    engine::CanvasGroup* g = coinGem().object().getComponent<engine::CanvasGroup>();
    coinGem().SetSmallSize();
    step(0.3f);
    EXPECT_NEAR(g->alpha(), 0.5f, 1e-4);
    EXPECT_NEAR(coinGem().transform().localScale().x, 0.9f, 1e-4);
    coinGem().SetLargeSize();
    step(0.3f);
    EXPECT_NEAR(g->alpha(), 1, 1e-4);
    EXPECT_NEAR(coinGem().transform().localScale().x, 1, 1e-4);
    coinGem().Hide();
    EXPECT_FALSE(coinGem().object().activeSelf());
}

// The safe area equals the full screen here, yet the anchors differ from 0 and 1. On a height of
// 1920, 0.034375 is 66 pixels up from the bottom and 1.0802083 is 2074 pixels, 154 past the top.
// An anchor above 1 is therefore expected and must not be clamped.
TEST_F(CommonUITest, SafeAreaAnchorsForAFullScreenPhone) {
    engine().app().screenWidth = 1080;
    engine().app().screenHeight = 1920;
    engine().app().safeArea = {0, 0, 1080, 1920};
    engine::SceneObject* panel = engine::createUiObject("Panel");
    auto* sa = panel->addComponent<SafeArea>();
    sa->safeArea = panel->getComponent<engine::RectTransform>();
    sa->UpdateSafeArea();
    EXPECT_FLOAT_EQ(sa->saAnchorMin.x, 0);
    EXPECT_NEAR(sa->saAnchorMin.y, 0.034375f, 1e-6);
    EXPECT_FLOAT_EQ(sa->saAnchorMax.x, 1);
    EXPECT_NEAR(sa->saAnchorMax.y, 1.0802083f, 1e-6);
    EXPECT_NEAR(sa->safeArea->anchorMax().y, 1.0802083f, 1e-6);
}

}  // namespace
