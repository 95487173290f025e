// Keys and controllers on every screen: what the focus ring can reach and in what
// order, and the play screen's aim and shot by keys.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PlayWorld.h"
#include "app/GameData.h"
#include "assets/scenes/AppScenes.h"
#include "platform/ui/FocusNav.h"
#include "platform/ui/UiInput.h"
#include "play_ui/KeyControls.h"
#include "play_ui/PopupPause.h"
#include "platform/ui/ScrollRect.h"

namespace testing_support {

namespace {

using Nav = engine::AppState::NavKey;

class Keys : public PlayWorld {
protected:
    engine::UiInput& input() { return *engine::UiInput::current(); }
    engine::FocusNav& nav() { return input().focus(); }
    std::vector<engine::FocusNav::Target> targets() {
        std::vector<engine::FocusNav::Target> out;
        nav().targets(engine(), input(), out);
        return out;
    }
    std::string names(const std::vector<engine::FocusNav::Target>& list) {
        std::string out;
        for (const auto& t : list) out += (out.empty() ? "" : " ") + t.object->name();
        return out;
    }
    void key(Nav k) {
        engine().app().navEvents.push_back(k);
        frames(1);
    }
    std::string focused() { return nav().focused() ? nav().focused()->name() : "-"; }
};

}  // namespace

// Every screen the pictures show: the buttons on top in reading order, each one
// reached from the first by the arrows alone.
TEST_F(Keys, EveryScreensButtonsAreReachableInReadingOrder) {
    volley::registerGame(engine());
    const std::map<std::string, std::string> expected = {
        {"splash", ""},
        {"title", ""},
        {"home_first_run", "textNickInput ClickOK"},
        {"home", "Click_Settings ClickPlay Click_MyPage Click_Ball Click_Ranking Click_Shop"},
        {"home_limits", "Click_Settings ClickPlay Click_MyPage Click_Ball Click_Ranking Click_Shop"},
        {"home_profile_limits", "Close btnChange"},
        {"home_ranking_limits", "Close Click_Watch"},
        {"home_settings",
         "Click_SettingsClose Click_CalmMotion Click_LargeText Click_BlockPalette Click_Review Click_OtherGames "
         "Click_Facebook"},
        {"home_start_panel", "Close Click_Replay Click_Play"},
        {"home_exit", "Close Click_Okay"},
        {"home_reward", "Click_Settings ClickPlay Click_MyPage Click_Ball Click_Ranking Click_Shop"},
        {"home_profile", "Close btnChange Click_WatchBest Click_WatchLast"},
        {"home_profile_choose", "Close btnBuyCoin Click_WatchBest Click_WatchLast"},
        {"home_profile_video", "Close btnBuyAds Click_WatchBest Click_WatchLast"},
        {"home_buy_icon", "Click_Cancel buttonOK"},
        {"home_shop", "Close Click_BuyGem Click_BuyGem Click_BuyGem Click_BuyGem Click_BuyGem Click_BuyGem "
                      "Click_BuyCoin Click_BuyCoin Click_BuyCoin"},
        {"home_balls", "Close Click_List Click_List Click_List Click_List Click_List Click_List Click_List Click_List"},
        {"home_buy_coins", "Click_Cancel buttonOK"},
        {"home_buy_skin", "Click_Cancel buttonOK"},
        {"home_ranking", "Close Click_Watch"},
        {"home_ranking_loading", "Close Click_Watch"},
        {"play", "Click_Pause Click_Rocket"},
        {"play_volley", "Click_Pause Click_Rocket Click_ReturnBall"},
        {"play_fastforward", "Click_Pause Click_Rocket Click_FastForward Click_ReturnBall"},
        {"play_rocket_ready", "Click_Pause Click_Rocket"},
        // The columns' overlay covers the HUD: only its own buttons are on top.
        {"play_rocket_aim", "Click_Rocket_Area_0 Click_Rocket_Area_1 Click_Rocket_Area_2 Click_Rocket_Area_3 "
                            "Click_Rocket_Area_4 Click_Rocket_Area_5 Click_Rocket_Area_6 buttonClose"},
        {"play_rocket_flight", "Click_Pause Click_Rocket"},
        {"play_allclear", "Click_Pause Click_Rocket"},
        {"play_allclear_x2", "Click_Pause Click_Rocket"},
        {"play_lucky", "Click_Pause Click_Rocket"},
        {"play_pause", "Close Click_Music_Left_Arrow Click_Music_Right_Arrow Click_Home Click_Again"},
        {"play_continue", "Click_Continue btnNoThanks"},
        {"result_counting", ""},  // its buttons pop in once the count is done
        {"result_new_best_levelup", "ClickReplay Click_Home Click_Play"},
        {"result_limits", "ClickReplay Click_Home Click_Play"},
        {"result_watch", "ClickReplay Click_Home Click_Play Click_WatchBest"},
        {"play_watching", "Click_WatchSpeed Click_WatchSkip Click_WatchLeave"},
    };
    std::set<std::string> seen;
    for (const volley::ShotScreen& screen : volley::shotScreens(engine())) {
        SCOPED_TRACE(screen.name);
        engine().scenes().loadScene(screen.scene);
        if (screen.reach) screen.reach(engine());
        frames(static_cast<int>(screen.settleSeconds * 60));
        const auto list = targets();
        auto it = expected.find(screen.name);
        if (it == expected.end()) {
            ADD_FAILURE() << "{\"" << screen.name << "\", \"" << names(list) << "\"},";
            continue;
        }
        EXPECT_EQ(names(list), it->second);
        seen.insert(screen.name);
        if (list.empty()) continue;
        // From the first, by each of the four arrows, every button is reached.
        std::set<size_t> reached{0};
        std::vector<size_t> todo{0};
        while (!todo.empty()) {
            const size_t at = todo.back();
            todo.pop_back();
            for (Nav d : {Nav::Up, Nav::Down, Nav::Left, Nav::Right}) {
                const int next = engine::FocusNav::neighbour(list, list[at].rect, d);
                if (next >= 0 && reached.insert(static_cast<size_t>(next)).second)
                    todo.push_back(static_cast<size_t>(next));
            }
        }
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_TRUE(reached.count(i)) << list[i].object->name() << " is never reached";
    }
    EXPECT_EQ(seen.size(), expected.size());
}

// Down past the rows in view scrolls a list on to its end, a part of its view at a
// time: the ranking, whose rows are buttons (a tap watches that player's game).
TEST_F(Keys, TheArrowsScrollAListPastTheRowsInView) {
    volley::registerGame(engine());
    const auto dir = std::filesystem::temp_directory_path() / ("volley_keys_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream file(dir / "SampleRankingData.json");
        file << "[";
        for (int i = 1; i <= 40; ++i)
            file << (i > 1 ? "," : "") << "{\"rank\":" << i << ",\"countryName\":\"us\",\"userName\":\"p" << i
                 << "\",\"score\":" << 1000 - i << ",\"turn\":" << 50 - i / 2 << "}";
        file << "]";
    }
    engine().app().streamingAssetsPath = dir.string();
    for (const volley::ShotScreen& screen : volley::shotScreens(engine()))
        if (screen.name == "home_ranking") {
            engine().scenes().loadScene(screen.scene);
            screen.reach(engine());
            frames(static_cast<int>(screen.settleSeconds * 60));
        }
    engine::ScrollRect* list = nullptr;
    std::vector<engine::ScrollRect*> lists;
    engine().findObjectsOfType(lists);
    for (auto* l : lists)
        if (l->isActiveAndEnabled() && l->maxScroll() > 0) list = l;
    ASSERT_NE(list, nullptr);
    key(Nav::Down);  // shows the ring
    EXPECT_EQ(focused(), "Close");
    for (int i = 0; i < 400 && list->scrollY() < list->maxScroll(); ++i) key(Nav::Down);
    EXPECT_EQ(list->scrollY(), list->maxScroll());
    EXPECT_EQ(focused(), "Click_Watch") << "a row";
    for (int i = 0; i < 400 && list->scrollY() > 0; ++i) key(Nav::Up);
    EXPECT_EQ(list->scrollY(), 0);
    std::filesystem::remove_all(dir);
}

// The held aim steps once, sweeps after a moment, finer with the modifier, and stops
// at the finger's limit; the press fires; the play keys tap the HUD's own buttons, and
// over the pause the arrows and the press work its buttons instead.
TEST_F(Keys, KeysAimShootAndWorkTheHud) {
    loadPlay();
    engine::AppState& app = engine().app();
    auto aim = [&] { return player().guideLine->transform().rotation(); };
    const float start = aim();
    app.aimAxis = -1;  // left
    frames(1);
    EXPECT_NEAR(aim(), start + volley::KeyControls::kStep, 1e-4);
    frames(6);  // 0.1 s: still one step
    EXPECT_NEAR(aim(), start + volley::KeyControls::kStep, 1e-4);
    frames(30);
    EXPECT_GT(aim(), start + 5);
    app.aimAxis = 0;
    frames(1);
    const float swept = aim();
    app.aimFine = true;
    app.aimAxis = 1;
    frames(1);
    EXPECT_NEAR(aim(), swept - volley::KeyControls::kFineStep, 1e-4);
    app.aimFine = false;
    app.aimAxis = -1;
    step(3);
    EXPECT_NEAR(aim(), volley::DragRotation::kMaxAngle, 1e-4);
    app.aimAxis = 0;
    frames(1);

    // P taps the pause button; the arrows go to the popup's buttons, and its close.
    key(Nav::Pause);
    frames(30);
    ASSERT_TRUE(hud()._PopupPause->isOn);
    key(Nav::Left);
    key(Nav::Up);
    for (int i = 0; i < 6 && focused() != "Close"; ++i) key(Nav::Up);
    ASSERT_EQ(focused(), "Close");
    EXPECT_TRUE(nav().ringShown());
    key(Nav::Press);
    frames(30);
    EXPECT_FALSE(hud()._PopupPause->isOn);

    // Over the board again the press fires, along the aim as the keys left it.
    const float aimed = aim();
    key(Nav::Press);
    EXPECT_FALSE(nav().ringShown());
    EXPECT_TRUE(game().IsLock());
    EXPECT_NEAR(aim(), aimed, 1e-4);
    for (int i = 0; i < 120 && !player().isReturnBall; ++i) key(Nav::Recall);
    EXPECT_TRUE(player().isReturnBall) << "R taps the recall button once it shows";
}

}  // namespace testing_support
