// The ball skin list: each row's state, buying through the popup, videos counting
// down to an unlock, selection, and the skin the play scene then launches.
#include <set>

#include "app/SoundList.h"
#include "assets/GameAssets.h"
#include "home/PanelBallSkin.h"
#include "home/PanelBallSkinList.h"
#include "home/PopupBuy.h"
#include "home_world.h"
#include "platform/services/SimulatedAds.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "play/Ball.h"
#include "play/CtrGame.h"
#include "play/Player.h"

namespace home_testing {
namespace {

using volley::CostType;
using volley::GameData;
using volley::PanelBallSkinList;
using volley::SoundList;

// Each test starts on the home scene with the ball skin panel open.
class BallSkins : public HomeWorld {
protected:
    void SetUp() override { enter(); }
    // Also called inside tests to load the home afresh, which makes the panel build its rows again
    // from the stored data. A failed ASSERT here ends only this helper, not the test that called
    // it.
    void enter() {
        loadHome();
        step(0.5f);
        ASSERT_TRUE(tap("Click_Ball"));
        step(0.6f);
    }
    volley::PanelBallSkin& panel() { return *home().panelBallSkin; }
    // The id doubles as the index into the rows. at() throws for an id outside the list, including
    // the -1 that firstOf returns when a kind is missing.
    PanelBallSkinList& row(int id) { return *panel().panelBallLists.at(static_cast<size_t>(id)); }
    volley::PopupBuy& popup() { return *home()._PopupBuy; }
    // The first skin of a kind in the table.
    int firstOf(CostType type) {
        for (const volley::BallSkinData& d : panel().ballDatas)
            if (d.costType == type) return d.id;
        return -1;
    }
    // Which of the row's state marks show.
    std::string state(int id) {
        PanelBallSkinList& r = row(id);
        std::string s;
        // Marks that show together are joined with a plus, so a row with two of them reads like
        // "select+cost" and fails a comparison with a single name.
        for (auto [o, name] : {std::pair{r.selected, "selected"}, {r.select, "select"}, {r.objCost, "cost"},
                               {r.objAds, "ads"}})
            if (o->activeSelf()) s += s.empty() ? name : std::string("+") + name;
        return s;
    }
    // The outcome stays in force for later videos until it is set again.
    void ads(engine::AdOutcome outcome) { engine().subsystem<engine::SimulatedAds>()->setOutcome(outcome); }
    // A tap on the row, then the frames a scripted video takes to answer.
    void watch(int id) {
        // The rows share the button name Click_List, so the row's own name goes in front to pick
        // the right one.
        ASSERT_TRUE(tap("ballRow" + std::to_string(id) + "/Click_List"));
        frames(engine::SimulatedAds::kScriptedFrames + 2);
    }
};

TEST_F(BallSkins, EveryRowShowsItsStateAndSkinZeroIsAlwaysUnlocked) {
    ASSERT_EQ(panel().panelBallLists.size(), 8u);
    // These collect the kinds met in the loop, so the final check fails if the table no longer
    // offers one of them.
    bool coin = false, gem = false, video = false;
    for (int id = 0; id < 8; ++id) {
        const volley::BallSkinData& d = row(id).ballSkinData;
        EXPECT_EQ(d.id, id);
        EXPECT_EQ(row(id).textName->text(), d.ballName);
        EXPECT_NE(row(id).imageBall, nullptr);
        coin |= d.costType == CostType::Coin;
        gem |= d.costType == CostType::Gem;
        video |= d.costType == CostType::Ads;
        // Row 0 comes first because it is selected from the start; the others show a video mark or
        // a price according to their kind.
        const char* expected = id == 0                        ? "selected"
                               : d.costType == CostType::Ads ? "ads"
                                                             : "cost";
        EXPECT_EQ(state(id), expected) << id;
        if (d.costType == CostType::Coin || d.costType == CostType::Gem) {
            EXPECT_EQ(row(id).costIcon[0]->activeSelf(), d.costType == CostType::Coin) << id;
            EXPECT_EQ(row(id).costIcon[1]->activeSelf(), d.costType == CostType::Gem) << id;
        }
    }
    EXPECT_TRUE(coin && gem && video);
    EXPECT_EQ(row(0).ballSkinData.costType, CostType::Default);
}

TEST_F(BallSkins, ACoinSkinBoughtWithTheExactBalanceBecomesSelectableNotSelected) {
    // The rest of the test relies on this row costing 1500 coins, so a changed table stops it here
    // with a clear cause.
    ASSERT_EQ(row(3).ballSkinData.costType, CostType::Coin);
    ASSERT_EQ(row(3).ballSkinData.cost, 1500);
    EXPECT_EQ(row(3).textCost->text(), "1,500");
    // The balance equals the price, the edge at which buying must still be allowed: 1500 - 1500
    // leaves 0.
    GameData::Coin(1500);
    ASSERT_TRUE(tap("ballRow3/Click_List"));
    step(0.3f);
    ASSERT_TRUE(popup().isShowing());
    EXPECT_EQ(popup().textTitle->text(), "Get?");
    EXPECT_TRUE(popup().ballSkinGroup->activeSelf());
    EXPECT_EQ(popup().imageBall->sprite(), row(3).imageBall->sprite());
    // Opening the popup takes nothing; the coins go when OK is tapped.
    EXPECT_EQ(GameData::Coin(), 1500);

    soundsPlayed();
    ASSERT_TRUE(tap("buttonOK"));
    EXPECT_FALSE(popup().isShowing());
    EXPECT_EQ(GameData::Coin(), 0);
    EXPECT_EQ(coinText(), "0");
    EXPECT_TRUE(GameData::BallUnlock(3));
    EXPECT_EQ(count(soundsPlayed(), SoundList::sound_common_sfx_get_skinmp3), 1);
    EXPECT_EQ(state(3), "select");
    // Buying unlocks the skin but does not equip it: ball 0 stays selected until the new row is
    // tapped.
    EXPECT_EQ(GameData::SelectBallNum(), 0);
    EXPECT_EQ(state(0), "selected");
}

TEST_F(BallSkins, AGemSkinTakesGemsAndLeavesCoins) {
    const int id = firstOf(CostType::Gem);
    const int cost = row(id).ballSkinData.cost;
    // Two gems above the price leave a remainder that shows exactly the price was taken, and the
    // 77 coins show that the other balance is not touched.
    GameData::Gem(cost + 2);
    GameData::Coin(77);
    ASSERT_TRUE(tap("ballRow" + std::to_string(id) + "/Click_List"));
    step(0.3f);
    ASSERT_TRUE(tap("buttonOK"));
    EXPECT_EQ(GameData::Gem(), 2);
    EXPECT_EQ(GameData::Coin(), 77);
    EXPECT_TRUE(GameData::BallUnlock(id));
}

TEST_F(BallSkins, AVideoSkinUnlocksOnTheThirdCompletedVideo) {
    const int id = firstOf(CostType::Ads);
    PanelBallSkinList& r = row(id);
    EXPECT_EQ(r.textAdsFree->text(), "FREE\n<color=#ffffff><size=20>3/3</size></color>");
    EXPECT_FLOAT_EQ(r.sliderAds->fillAmount(), 1);

    // A skipped video still reports that it closed, but as not completed, so the counter and its
    // label stay at 3.
    ads(engine::AdOutcome::Skip);
    watch(id);
    EXPECT_TRUE(log.contains("Closed rewarded from: Simulated -> Completed False"));
    EXPECT_EQ(GameData::BallAds(id), 3);
    EXPECT_EQ(r.textAdsFree->text(), "FREE\n<color=#ffffff><size=20>3/3</size></color>");

    ads(engine::AdOutcome::Complete);
    watch(id);
    EXPECT_TRUE(log.contains("Closed rewarded from: Simulated -> Completed True"));
    EXPECT_EQ(GameData::BallAds(id), 2);
    EXPECT_EQ(r.textAdsFree->text(), "FREE\n<color=#ffffff><size=20>2/3</size></color>");
    // The bar shows the share of videos still to watch, so it shrinks from 1 to 2/3 as the counter
    // goes from 3 to 2.
    EXPECT_NEAR(r.sliderAds->fillAmount(), 2.0f / 3, 1e-6);
    watch(id);
    EXPECT_EQ(GameData::BallAds(id), 1);
    EXPECT_EQ(state(id), "ads");
    soundsPlayed();
    // Completed videos take the counter from 3 to 2 to 1. This one unlocks the skin instead of
    // storing 0, and no popup asks for confirmation.
    watch(id);
    EXPECT_TRUE(GameData::BallUnlock(id));
    EXPECT_EQ(GameData::BallAds(id), 1);  // the counter is left as it was
    EXPECT_EQ(count(soundsPlayed(), SoundList::sound_common_sfx_get_skinmp3), 1);
    EXPECT_EQ(state(id), "select");
    EXPECT_FALSE(popup().isShowing());
}

TEST_F(BallSkins, AVideoThatEndsAfterTheHomeIsGoneIsDropped) {
    const int id = firstOf(CostType::Ads);
    // The tap is made directly, not through watch(), because the scene has to change between the
    // tap and the video's answer.
    ASSERT_TRUE(tap("ballRow" + std::to_string(id) + "/Click_List"));
    engine().scenes().loadScene(volley::Data::scene_play);  // gone before the video ends
    // Long enough for the video to have answered. Its answer finds the home gone and must neither
    // lower the stored counter nor unlock the skin.
    frames(engine::SimulatedAds::kScriptedFrames + 2);
    EXPECT_EQ(GameData::BallAds(id), 3);
    EXPECT_FALSE(GameData::BallUnlock(id));
}

TEST_F(BallSkins, SelectingMarksOneRowStoresItAndSurvivesReopening) {
    GameData::BallUnlock(5, true);
    // The unlock above was written straight to the data, which the open row has not noticed;
    // SetList makes it show the new state before it is tapped.
    home().panelBallSkin->panelBallLists[5]->SetList();
    soundsPlayed();
    ASSERT_TRUE(tap("ballRow5/Click_List"));
    EXPECT_EQ(GameData::SelectBallNum(), 5);
    EXPECT_EQ(state(5), "selected");
    EXPECT_EQ(state(0), "select");
    ASSERT_TRUE(tap("ballRow5/Click_List"));  // again: stored again, the sound again
    EXPECT_EQ(count(soundsPlayed(), SoundList::sound_skin_btn_equip), 2);

    ASSERT_TRUE(tap("panelBallSkin/Close"));
    step(0.6f);
    ASSERT_TRUE(tap("Click_Ball"));
    step(0.6f);
    ASSERT_EQ(panel().panelBallLists.size(), 8u);
    std::set<std::string> names;
    for (PanelBallSkinList* r : panel().panelBallLists) names.insert(r->textName->text());
    // Opening the panel a second time must not add another set of rows: there are still eight
    // different names and eight children under the list.
    EXPECT_EQ(names.size(), 8u);
    EXPECT_EQ(panel().listTransform->object().childCount(), 8u);
    EXPECT_EQ(panel().selectSkinList, &row(5));

    // A new home builds the rows again and marks the stored skin.
    enter();
    EXPECT_EQ(state(5), "selected");
    EXPECT_EQ(state(0), "select");
}

TEST_F(BallSkins, AStoredSelectionOutsideTheTableMarksTheDefaultBall) {
    // One value below the table, the first id past its last row (the ids run from 0 to 7), and one
    // far beyond it. The row lookup has to cope with all three.
    for (int stored : {-1, 8, 1 << 30}) {
        GameData::SelectBallNum(stored);
        // The panel that is already open was built before the value was stored, so the home is
        // loaded again to read it.
        enter();
        EXPECT_EQ(state(0), "selected") << stored;
    }
}

TEST_F(BallSkins, TheSelectedSkinIsTheBallThePlaySceneLaunches) {
    // Registered before the play button is tapped, so that the load at the end builds the real
    // scene with its player and balls.
    volley::registerGame(engine());  // the real play scene
    GameData::BallUnlock(6, true);
    enter();
    ASSERT_TRUE(tap("ballRow6/Click_List"));
    ASSERT_TRUE(tap("panelBallSkin/Close"));
    step(0.6f);
    ASSERT_TRUE(tap("ClickPlay"));
    finishLoad(120);
    ASSERT_EQ(sceneName(), volley::Data::scene_play);
    volley::Player& player = *volley::Player::instance();
    // The choice made in the home reaches the play scene as an index into the player's balls, so
    // skin 6 has to be the object at balls[6].
    EXPECT_EQ(player.selectedSkin(), 6);
    EXPECT_EQ(player.selectBall, player.balls[6]);
}

}  // namespace
}  // namespace home_testing
