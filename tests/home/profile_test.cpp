// The profile page: statistics, the icon carousel's swipes, choosing and buying an
// icon, the back key through both modes, and the home summary's icon.
#include "app/SoundList.h"
#include "assets/art/HomeArt.h"
#include "home/MyInfo.h"
#include "home/PanelMyPage.h"
#include "home/PanelMyPageScroll.h"
#include "home/PanelMyPageScrollContent.h"
#include "home/PopupBuy.h"
#include "home_world.h"
#include "platform/services/SimulatedAds.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tools/driver/Inspect.h"

namespace home_testing {
namespace {

using volley::CostType;
using volley::GameData;
using volley::SoundList;

// Works the profile page through real taps, swipes and back keys, then checks the page against the
// stored player data. Each test starts on the open page in statistics mode; choose() switches to
// choosing mode, where the carousel can be swiped and its buttons tapped. enter() loads the home
// again, so whatever survives it must have come from the store. The accessors look their objects
// up on each call, which keeps them valid across such a reload.
class Profile : public HomeWorld {
protected:
    void SetUp() override {
        volley::registerHomeArt(engine());  // the icons' pictures, to tell them apart
        enter();
    }
    // Also called in mid-test to start over from stored data. The waits let the home and then the
    // page finish appearing before the next tap or check.
    void enter() {
        loadHome();
        step(0.5f);
        ASSERT_TRUE(tap("Click_MyPage"));
        step(0.6f);
        ASSERT_TRUE(page().isOpen);
    }
    volley::PanelMyPage& page() { return *home().panelMyPage; }
    volley::PanelMyPageScroll& carousel() { return *page().panelMyPageScroll; }
    volley::PanelMyPageScrollContent& icon(int n) { return *carousel().contents.at(static_cast<size_t>(n)); }
    // The strip's offset, which is -300 for each icon passed: icon 0 sits at 0 and icon 3 at -900.
    float contentX() { return carousel().contentTransform->object().getComponent<engine::RectTransform>()->anchoredX(); }
    // Needs the page open in statistics mode. An ASSERT in here ends only this helper, not the
    // calling test.
    void choose() {
        ASSERT_TRUE(tap("btnChange"));
        step(0.3f);
        ASSERT_TRUE(carousel().isOn);
    }
    // A press on the carousel moved `dx` screen pixels, then released.
    void swipe(float dx) {
        engine::Rect r;
        ASSERT_TRUE(volley::inspectScreenRect(carousel().object(), r));
        // Starting from the carousel's centre keeps the press on it, wherever the layout puts it.
        const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
        down(at);
        // Press, move and release each get their own frame, so the carousel sees a drag; the final
        // step lets it settle on an icon.
        frames(1);
        move({at.x + dx, at.y});
        frames(1);
        up({at.x + dx, at.y});
        step(0.3f);
    }
    // Which carousel buttons show.
    std::string buttons() {
        // Names are joined with a plus, so comparing with a single name also proves that no other
        // button shows: a leftover would give "select+ads".
        std::string s;
        for (auto [o, name] : {std::pair{carousel().btnSelect, "select"}, {carousel().btnSelected, "selected"},
                               {carousel().btnBuyCoin, "coin"}, {carousel().btnBuyGem, "gem"},
                               {carousel().btnBuyAds, "ads"}})
            if (o->activeSelf()) s += s.empty() ? name : std::string("+") + name;
        return s;
    }
    // Gives the icon's id, which the tests also use as its index and as the number of swipes from
    // icon 0; -1 when no icon has that cost type.
    int firstOf(CostType type) {
        for (volley::PanelMyPageScrollContent* c : carousel().contents)
            if (c->costType == type) return c->id;
        return -1;
    }
    engine::SpriteRef picture(int n) { return icon(n).object().getComponent<engine::Image>()->sprite(); }
};

TEST_F(Profile, AFreshPlayerHasIconZeroUnlockedAndChosen) {
    EXPECT_TRUE(GameData::IconUnlock(0));
    EXPECT_EQ(GameData::Select_Icon(), 0);
    EXPECT_FALSE(carousel().isOn);
    EXPECT_FALSE(coinGem().object().activeSelf());
    EXPECT_TRUE(icon(0).object().activeSelf());
    EXPECT_FALSE(icon(1).object().activeSelf());  // statistics mode shows the chosen one only
    // The centre is drawn at 0.85 in statistics mode and at full size when choosing, where the
    // neighbours shrink to 0.8.
    EXPECT_NEAR(carousel().centerTransform->localScale().x, 0.85f, 1e-4);
    choose();
    EXPECT_EQ(buttons(), "selected");
    EXPECT_TRUE(icon(0).selectFrame->activeSelf());
    EXPECT_TRUE(icon(1).object().activeSelf());
    EXPECT_NEAR(carousel().centerTransform->localScale().x, 1, 1e-4);
    EXPECT_NEAR(icon(1).transform().localScale().x, 0.8f, 1e-4);
    EXPECT_TRUE(coinGem().object().activeSelf());
    EXPECT_FLOAT_EQ(page().myInfoGroup->alpha(), 0);
}

TEST_F(Profile, ASwipeStepsOnlyPastFiftyPixelsAndNotOffTheEnds) {
    choose();
    struct Case {
        float dx;
        int expect;
        int swipeSounds;
    };
    // The cases build on each other. Exactly 50 pixels is not enough, and 60 to the right at icon
    // 0 has nowhere to go. Then -60 reaches icon 1, -51 reaches icon 2 and 60 returns to icon 1. A
    // swipe that doesn't step makes no sound.
    const Case cases[] = {{40, 0, 0}, {-40, 0, 0}, {-50, 0, 0}, {60, 0, 0}, {-60, 1, 1}, {-51, 2, 1}, {60, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        // Reading the sounds empties the record, so the count below belongs to this swipe alone.
        soundsPlayed();
        swipe(c.dx);
        EXPECT_EQ(carousel().selectNum, c.expect);
        EXPECT_EQ(count(soundsPlayed(), SoundList::sound_common_sfx_swipe), c.swipeSounds);
        EXPECT_NEAR(contentX(), -300.0f * static_cast<float>(c.expect), 0.01f);
        EXPECT_NEAR(icon(c.expect).transform().localScale().x, 1, 1e-4);
    }
    EXPECT_EQ(GameData::Select_Icon(), 0);  // swiping chooses nothing
    // At the far end a swipe on is ignored too.
    for (int i = 0; i < volley::kHomeIconCount; ++i) swipe(-60);
    // The loop began at icon 1, so it makes more swipes than there are icons left, and the surplus
    // must be ignored.
    EXPECT_EQ(carousel().selectNum, volley::kHomeIconCount - 1);
}

TEST_F(Profile, BackLeavesChoosingModeForTheChosenIconThenClosesThePage) {
    choose();
    swipe(-60);
    swipe(-60);
    // Makes sure the carousel was left on an icon that has to be earned, not a default one.
    ASSERT_EQ(icon(2).costType == CostType::Default, false);
    soundsPlayed();
    // The first back key only leaves choosing mode and returns the strip to the chosen icon; the
    // second closes the page.
    backKey();
    EXPECT_TRUE(page().isOpen);
    EXPECT_FALSE(carousel().isOn);
    EXPECT_EQ(carousel().selectNum, 0);
    EXPECT_FLOAT_EQ(contentX(), 0);
    EXPECT_FALSE(icon(2).object().activeSelf());
    EXPECT_EQ(count(soundsPlayed(), SoundList::sound_common_btn_close), 1);
    step(0.3f);
    EXPECT_FLOAT_EQ(page().myInfoGroup->alpha(), 1);
    EXPECT_FALSE(coinGem().object().activeSelf());
    backKey();
    EXPECT_FALSE(page().isOpen);
    step(0.6f);
    // Without this check, two missing pictures would compare equal and the next line would pass
    // for nothing.
    ASSERT_NE(picture(0), nullptr);
    EXPECT_EQ(home()._MyInfo->imageIcon->sprite(), picture(0));
}

TEST_F(Profile, BuyingIconThreeWithExactlyItsPriceThenChoosingIt) {
    // Pins the type and price the rest of the test relies on: with 500 coins, the purchase must
    // succeed and leave exactly 0.
    ASSERT_EQ(icon(3).costType, CostType::Coin);
    ASSERT_EQ(icon(3).cost, 500);
    GameData::Coin(500);
    choose();
    for (int i = 0; i < 3; ++i) swipe(-60);
    EXPECT_EQ(buttons(), "coin");
    EXPECT_EQ(carousel().textCostCoin->text(), "500");
    ASSERT_TRUE(tap("btnBuyCoin"));
    EXPECT_TRUE(log.contains("Click_Buy"));
    step(0.3f);
    volley::PopupBuy& popup = *home()._PopupBuy;
    ASSERT_TRUE(popup.isShowing());
    EXPECT_EQ(popup.textTitle->text(), "Get?");
    EXPECT_EQ(popup.imageIcon->sprite(), picture(3));
    EXPECT_EQ(popup.textPrice->text(), "500");
    EXPECT_TRUE(popup.priceIcon[0]->activeSelf());  // in coins
    ASSERT_TRUE(tap("buttonOK"));
    EXPECT_EQ(GameData::Coin(), 0);
    EXPECT_TRUE(GameData::IconUnlock(3));
    EXPECT_EQ(GameData::Select_Icon(), 0);  // bought, not chosen
    EXPECT_EQ(buttons(), "select");

    soundsPlayed();
    ASSERT_TRUE(tap("btnSelect"));
    EXPECT_TRUE(log.contains("Click_Select"));
    EXPECT_EQ(GameData::Select_Icon(), 3);
    EXPECT_EQ(count(soundsPlayed(), SoundList::sound_skin_btn_equip), 1);
    EXPECT_EQ(buttons(), "selected");
    EXPECT_TRUE(icon(3).selectFrame->activeSelf());
    EXPECT_FALSE(icon(0).selectFrame->activeSelf());

    // One back key to leave choosing mode, one to close the page, then time for the home to show
    // the new icon.
    backKey();
    backKey();
    step(0.6f);
    EXPECT_EQ(home()._MyInfo->imageIcon->sprite(), picture(3));
    EXPECT_EQ(home()._MyInfo->imageTileIcon->sprite(), picture(3)) << "the profile button";
    enter();  // the page opens on the new choice
    EXPECT_EQ(home()._MyInfo->imageTileIcon->sprite(), picture(3)) << "a new home shows it too";
    EXPECT_EQ(carousel().selectNum, 3);
    EXPECT_NEAR(contentX(), -900, 0.01f);
}

TEST_F(Profile, TooFewCoinsOrGemsRefuseAnIcon) {
    for (CostType type : {CostType::Coin, CostType::Gem}) {
        // A fresh page puts the second round back in statistics mode, as choose() expects.
        enter();
        const int n = firstOf(type);
        // The currency under test is one short of the price, so a price of 500 gets 499, while the
        // other holds 10000. A refusal thus shows that the right balance was compared.
        GameData::Coin(type == CostType::Coin ? icon(n).cost - 1 : 10000);
        GameData::Gem(type == CostType::Gem ? icon(n).cost - 1 : 10000);
        choose();
        for (int i = 0; i < n; ++i) swipe(-60);
        soundsPlayed();
        ASSERT_TRUE(tap(type == CostType::Coin ? "btnBuyCoin" : "btnBuyGem"));
        EXPECT_EQ(toast(), type == CostType::Coin ? "Not enough coin." : "Not enough gem.");
        EXPECT_EQ(count(soundsPlayed(), SoundList::sound_common_sfx_error), 1);
        EXPECT_FALSE(home()._PopupBuy->isShowing());
        EXPECT_FALSE(GameData::IconUnlock(n));
    }
}

TEST_F(Profile, FromALockedVideoIconToAnUnlockedOneNoBuyButtonStays) {
    const int video = firstOf(CostType::Ads);
    ASSERT_GT(video, 0);
    // The icon just before the video one is unlocked but not chosen, so swiping back to it must
    // swap the video button for the select button. The check above keeps this index from going
    // negative.
    GameData::IconUnlock(video - 1, true);
    choose();
    for (int i = 0; i < video; ++i) swipe(-60);
    EXPECT_EQ(buttons(), "ads");
    swipe(60);
    EXPECT_EQ(buttons(), "select");
}

// Every video icon, as the video skins: three videos watched to the end, the counter
// on the button, kept in the store.
TEST_F(Profile, AVideoIconUnlocksOnTheThirdCompletedVideo) {
    std::vector<int> videoIcons;
    for (volley::PanelMyPageScrollContent* c : carousel().contents)
        if (c->costType == CostType::Ads) videoIcons.push_back(c->id);
    // Fixes which icons the loop covers; an empty list would let the test pass without watching a
    // video.
    ASSERT_EQ(videoIcons, (std::vector<int>{4, 10}));
    auto ads = [this](engine::AdOutcome o) { engine().subsystem<engine::SimulatedAds>()->setOutcome(o); };
    // Choosing mode with icon n in the centre, from the chosen icon.
    auto reach = [this](int n) {
        choose();
        // The count starts from the chosen icon: 0 in the first round, but 4 in the second,
        // leaving six swipes to reach 10. The limit of 12 stops the loop if the carousel sticks.
        for (int i = 0; i < 12 && carousel().selectNum < n; ++i) swipe(-60);
    };
    auto watch = [this] {
        ASSERT_TRUE(tap("btnBuyAds"));
        // Runs the simulated video to its end, with two frames more for the result to reach the
        // page.
        frames(engine::SimulatedAds::kScriptedFrames + 2);
    };
    for (int n : videoIcons) {
        SCOPED_TRACE(n);
        enter();
        reach(n);
        EXPECT_EQ(buttons(), "ads");
        EXPECT_EQ(carousel().textAds->text(), "FREE 3/3");

        // A skipped video must not count, so the counter stays at 3.
        ads(engine::AdOutcome::Skip);
        watch();
        EXPECT_TRUE(log.contains("Closed rewarded from: Simulated -> Completed False"));
        EXPECT_EQ(GameData::IconAds(n), 3);
        EXPECT_EQ(carousel().textAds->text(), "FREE 3/3");

        ads(engine::AdOutcome::Complete);
        watch();
        EXPECT_EQ(GameData::IconAds(n), 2);
        EXPECT_EQ(carousel().textAds->text(), "FREE 2/3");
        enter();  // the count is kept
        reach(n);
        EXPECT_EQ(carousel().textAds->text(), "FREE 2/3");
        // The outcome is still set to complete, so this second full video takes the counter from 2
        // to 1 without unlocking yet.
        watch();
        EXPECT_EQ(GameData::IconAds(n), 1);
        EXPECT_FALSE(GameData::IconUnlock(n));
        // Clears earlier sounds, so the unlock sound is counted for the third video only.
        soundsPlayed();
        watch();
        EXPECT_TRUE(GameData::IconUnlock(n));
        EXPECT_EQ(count(soundsPlayed(), SoundList::sound_common_sfx_get_skinmp3), 1);
        EXPECT_EQ(buttons(), "select");  // earned, not chosen
        EXPECT_FALSE(home()._PopupBuy->isShowing());
        ASSERT_TRUE(tap("btnSelect"));
        EXPECT_EQ(GameData::Select_Icon(), n);
    }
}

TEST_F(Profile, TheStatisticsShowTheStoredCounts) {
    GameData::BestScore(1234567);
    GameData::BestTurn(40);
    GameData::CountPlay(1500);
    GameData::CountBreakBricks(98765);
    GameData::CountAllClear(3);
    GameData::CountLuckyBonus(12);
    GameData::CountHighestCombo(7);
    GameData::PlayerLevel(2);
    // A quarter of the maximum, read after the level is set, should put the bar at 0.25.
    GameData::PlayerExp(GameData::PlayerMaxExp() / 4);
    // The page was opened before these values were stored, so it has to be filled again.
    page().SetMyPage();
    EXPECT_EQ(page().textBestScore->text(), "1,234,567");
    EXPECT_EQ(page().textTurn->text(), "TURN 40");
    EXPECT_EQ(page().textCountPlay->text(), "1,500");
    EXPECT_EQ(page().textCountBreakBricks->text(), "98,765");
    EXPECT_EQ(page().textCountAllClear->text(), "3");
    EXPECT_EQ(page().textCountLuckyBonus->text(), "12");
    EXPECT_EQ(page().textCountHighestCombo->text(), "7");
    EXPECT_EQ(page().textLevel->text(), "2");
    EXPECT_NEAR(page().sliderExpBar->value(), 0.25f, 1e-5);
}

TEST_F(Profile, AStoredIconOutsideTheCarouselShowsIconZero) {
    // A negative number, the first index past the end and a very large one. Each is stored before
    // the page is entered, since the choice is read as it opens.
    for (int stored : {-3, volley::kHomeIconCount, 1 << 30}) {
        GameData::Select_Icon(stored);
        enter();
        EXPECT_EQ(carousel().selectNum, 0) << stored;
        EXPECT_TRUE(icon(0).object().activeSelf()) << stored;
    }
}

}  // namespace
}  // namespace home_testing
