// Start-up: the device settings, the base controller steps and the timed splash ->
// title -> home sequence on the headless clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/CtrSplash.h"
#include "app/CommonUI.h"
#include "app/CtrTitle.h"
#include "app/Data.h"
#include "app/GameManager.h"
#include "app/LoadingAnim.h"
#include "app/Localpush.h"
#include "app/SoundManager.h"
#include "app_world.h"
#include "home/CtrHome.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace volley;

namespace {

class StartUp : public app_testing::AppWorld {
protected:
    // Counts the reminder components on the manager's own object, which is where a repeated set-up
    // makes them pile up.
    int localpushCount() {
        std::vector<Localpush*> found;
        GameManager::Instance()->object().getComponents(found);
        return static_cast<int>(found.size());
    }
    // The fallback text tells a key that was not written apart from any code that was.
    std::string storedCountry() { return engine().store().getString("CountryCode", "<absent>"); }
};

TEST_F(StartUp, SetSystemAppliesTheDeviceSettingsAndAddsAReminderEachTime) {
    // The three settings start at values other than the expected ones, so the checks pass only if
    // SetSystem really changes them.
    engine::Time::setTargetFrameRate(30);
    engine().app().multiTouchEnabled = true;
    engine().app().sleepTimeout = -2;
    GameManager::Instance()->SetSystem();
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    EXPECT_FALSE(engine::Input::multiTouchEnabled());
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::kNeverSleep);
    EXPECT_EQ(localpushCount(), 1);
    // This goes through the set-up again and adds a second component instead of reusing the first,
    // so the count goes from 1 to 2.
    GameManager::Instance()->Initialized();
    EXPECT_EQ(localpushCount(), 2);
}

TEST_F(StartUp, CountryCodeIsTheLowerCaseLanguageLetter) {
    struct Case {
        const char* language;
        const char* stored;
    };
    // Korean gives "kr", not its first two letters "ko", while "Unknown" gives "un", which is its
    // first two letters in lower case. English and both forms of Chinese share "us".
    const Case cases[] = {{"English", "us"}, {"ChineseSimplified", "us"}, {"ChineseTraditional", "us"},
                          {"Korean", "kr"},  {"Japanese", "jp"},          {"Unknown", "un"}};
    for (const Case& c : cases) {
        engine().app().systemLanguage = c.language;
        // The call writes the same key again, so a row's result replaces the one before it.
        GameManager::Instance()->SetSystem();
        EXPECT_EQ(storedCountry(), c.stored) << c.language;
    }
}

TEST_F(StartUp, SplashShowsTheLogoThenTitleThenHomeOnTime) {
    engine().store().setString("NickName", "tester");  // a first run would ask for one first
    engine().scenes().loadScene(Data::scene_splash);
    auto* splash = engine().findObjectOfType<CtrSplash>();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->imageZandrel, nullptr);
    // The logo starts invisible; it is fully shown after 0.5 s and gone again at 2.5 s.
    EXPECT_EQ(splash->imageZandrel->alpha(), 0);
    frames(1);
    EXPECT_EQ(localpushCount(), 1);  // the base start step ran
    step(0.5f);
    EXPECT_NEAR(splash->imageZandrel->alpha(), 1, 1e-4);
    step(2.0f);  // 2.5 s: faded out
    EXPECT_NEAR(splash->imageZandrel->alpha(), 0, 1e-4);
    EXPECT_TRUE(pm().isFade);
    step(0.6f);  // 3.1 s: still waiting
    EXPECT_FALSE(pm().isLoadScene);
    EXPECT_EQ(sceneName(), Data::scene_splash);
    // This brings the splash to about 3.25 s. The load is requested between 3.1 s and here, and
    // may already have finished within the step, so either state is accepted.
    step(0.15f);
    EXPECT_TRUE(pm().isLoadScene || sceneName() == Data::scene_title);
    finishLoad();
    ASSERT_EQ(sceneName(), Data::scene_title);

    auto* title = engine().findObjectOfType<CtrTitle>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(pm().currentBase(), title);
    frames(2);
    ASSERT_NE(title->loadingAnim, nullptr);
    EXPECT_TRUE(title->loadingAnim->canvasGroupLoading->object().activeSelf());
    // The spinner turns in place: its middle stays put while it turns.
    auto spinnerMiddle = [&] {
        // Corners 0 and 2 lie opposite each other, so their average is the middle of the rectangle
        // at any angle. If the spinner turned about another point, this average would move.
        engine::Vec2 c[4];
        EXPECT_TRUE(title->loadingAnim->loading->object().getComponent<engine::RectTransform>()->screenCorners(c));
        return engine::Vec2{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    };
    const engine::Vec2 before = spinnerMiddle();
    step(0.3f);
    const engine::Vec2 after = spinnerMiddle();
    EXPECT_NEAR(after.x, before.x, 0.5f);
    EXPECT_NEAR(after.y, before.y, 0.5f);
    // The title has now been up for about 1.8 s and must still be waiting; the 0.3 s after this
    // carry it past 2 s, when the load of the home begins.
    step(1.5f);
    EXPECT_EQ(sceneName(), Data::scene_title);
    EXPECT_FALSE(pm().isLoadScene);
    step(0.3f);
    finishLoad();
    ASSERT_EQ(sceneName(), Data::scene_home);
    frames(2);  // the start step, and the refresh a frame later
    auto* home = engine().findObjectOfType<CtrHome>();
    EXPECT_EQ(pm().currentBase(), home);
    EXPECT_EQ(pm().sceneType, SceneType::Home);
    // The home starts the music and shows the balances.
    engine::AudioSource* bgm = SoundManager::Instance()->activeBGM;
    ASSERT_NE(bgm->clip(), nullptr);
    EXPECT_EQ(bgm->clip()->name(), SoundList::sound_home_bgm);
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_TRUE(coinGem().object().activeInHierarchy());
}

// The page's later art may still be coming when the title's time is up: the home, which
// draws it, waits for it behind the spinning indicator.
TEST_F(StartUp, TheTitleHoldsTheHomeUntilTheFilesStillComingAreIn) {
    engine().store().setString("NickName", "tester");
    engine().app().filesComing = true;
    pm().LoadScene(Data::scene_title);
    finishLoad();
    ASSERT_EQ(sceneName(), Data::scene_title);
    step(6.0f);
    EXPECT_EQ(sceneName(), Data::scene_title);
    EXPECT_FALSE(pm().isLoadScene);
    auto* title = engine().findObjectOfType<CtrTitle>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->loadingAnim->canvasGroupLoading->object().activeSelf());
    engine().app().filesComing = false;
    frames(2);
    finishLoad();
    EXPECT_EQ(sceneName(), Data::scene_home);
}

// From the first frame to the home, something of the game shows: the logo, then the
// loading indicator (behind the common UI's first fade), then the title; never the
// bare background for more than the frame the fade cover takes to start lifting.
TEST_F(StartUp, SomethingOfTheGameIsOnScreenAllTheWayToTheHome) {
    engine().store().setString("NickName", "tester");
    engine().scenes().loadScene(Data::scene_splash);
    auto shown = [](engine::SceneObject* o, float alpha) { return o && o->activeInHierarchy() && alpha > 0.1f; };
    int bare = 0, longestBare = 0, frame = 0;
    for (; frame < 60 * 8 && sceneName() != Data::scene_home; ++frame) {
        frames(1);
        float game = 0;
        if (auto* splash = engine().findObjectOfType<CtrSplash>()) {
            game = std::max(splash->imageZandrel->alpha(), 0.0f);
            engine::CanvasGroup* indicator = splash->loadingAnim->canvasGroupLoading;
            if (shown(&indicator->object(), indicator->alpha())) game = std::max(game, indicator->alpha());
        } else {
            game = 1;  // the title's own art
        }
        const auto* manager = engine().findObjectOfType<PlayManager>();  // not made here: the splash makes it
        const engine::Image* cover = manager && manager->commonUI ? manager->commonUI->fade : nullptr;
        if (cover && cover->object().activeInHierarchy()) game *= 1 - cover->color().a;
        bare = game > 0.1f ? 0 : bare + 1;
        longestBare = std::max(longestBare, bare);
    }
    EXPECT_EQ(sceneName(), Data::scene_home) << frame << " frames";
    EXPECT_LE(longestBare, 2) << "frames of background alone";
}

// The controller the manager names is the new scene's or none: the bare scene "A" has
// none, and the home's accessor must not read the home that went with its scene.
TEST_F(StartUp, TheSingletonsAndCommonUISurviveEveryLoad) {
    engine().scenes().loadScene(Data::scene_title);
    frames(1);
    PlayManager* m = &pm();
    CommonUI* common = m->commonUI;
    SoundManager* sound = SoundManager::Instance();
    GameManager* gm = GameManager::Instance();
    for (const char* next : {Data::scene_home, "A", Data::scene_title}) {
        m->LoadScene(next);
        finishLoad();
        EXPECT_EQ(sceneName(), next);
        EXPECT_EQ(PlayManager::Instance(), m);
        EXPECT_EQ(m->commonUI, common);
        EXPECT_EQ(SoundManager::Instance(), sound);
        EXPECT_EQ(GameManager::Instance(), gm);
        EXPECT_EQ(m->currentBase() == nullptr, std::string(next) == "A") << next;
        EXPECT_EQ(CtrHome::current(), engine().findObjectOfType<CtrHome>()) << next;
    }
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

TEST_F(StartUp, HomePlayButtonAsksForThePlayScene) {
    // A stub stands in for the real play scene, because the test is about the request to load it
    // and not about what it contains.
    engine().scenes().registerScene(Data::scene_play, [this](engine::Scene&) { engine().createObject("PlayStub"); });
    engine().store().setString("NickName", "tester");
    engine().scenes().loadScene(Data::scene_home);
    frames(2);
    // Discards the sounds the home made while opening, so the list read at the end holds what
    // followed the tap.
    soundsPlayed();
    ASSERT_TRUE(tap("ClickPlay"));
    finishLoad();
    EXPECT_EQ(sceneName(), Data::scene_play);
    auto played = soundsPlayed();
    EXPECT_NE(std::find(played.begin(), played.end(), SoundList::sound_home_btn_start), played.end());
}

}  // namespace

#include "platform/services/SimulatedLogin.h"

namespace {

using Call = engine::SimulatedLogin::Call;

TEST_F(StartUp, LogInReportsAFailureWithAToastAndTheLeaderboardWaitsForALogIn) {
    auto* login = engine().subsystem<engine::SimulatedLogin>();
    ASSERT_NE(login, nullptr);
    login->setOutcome(engine::LoginOutcome::Failure);
    GameManager::Instance()->LogIN();
    // The simulated log-in answers some frames later, so these must run before the toast can be
    // checked.
    frames(4);
    EXPECT_EQ(ui().textToast->text(), "Failed to authenticate");

    // Asking for the leaderboard while logged out starts a log-in of its own. As that fails here,
    // the leaderboard is not opened.
    pm().ShowLeaderboardUI();  // fails quietly
    frames(4);
    EXPECT_EQ(login->count(Call::ShowLeaderboard), 0);

    login->setOutcome(engine::LoginOutcome::Success);
    pm().ShowLeaderboardUI();
    frames(4);
    // The three requests are the failed LogIN, the failed attempt from the leaderboard and the one
    // that succeeded. The success leads on to the leaderboard without a second call.
    EXPECT_EQ(login->count(Call::Authenticate), 3);
    EXPECT_EQ(login->count(Call::ShowLeaderboard), 1);
    GameManager::Instance()->LogIN();  // already in: no new request
    frames(4);
    // A caller who is already logged in still gets the success answer, though the number of
    // requests stays at 3.
    EXPECT_TRUE(log.contains("Success to true"));
    EXPECT_EQ(login->count(Call::Authenticate), 3);
}

}  // namespace
