// The scene manager: creation with the common UI, scene loads and their guards, the
// game record across loads, touch blocking and the camera-flash sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <unistd.h>

#include "app/Data.h"
#include "app/GameData.h"
#include "app/SoundManager.h"
#include "app_world.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "pool/Pool.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/Text.h"
#include "pool/PoolManager.h"
#include "support/FullDisk.h"

using namespace volley;

namespace {

class PlayManagerTest : public app_testing::AppWorld {
protected:
    // Matches by prefix, because the flash sounds differ only in the digit at the end of their
    // names.
    int flashes(const std::vector<std::string>& played) {
        return static_cast<int>(std::count_if(played.begin(), played.end(), [](const std::string& n) {
            return n.rfind("sound_gameover_sfx_cameraflash", 0) == 0;
        }));
    }
};

// The common UI hangs under the manager's own object, so the two live and move between scenes
// together. No panel or base is set until a scene provides one.
TEST_F(PlayManagerTest, CreationBuildsTheCommonUIUnderItAndStartsWithAnEmptyRecord) {
    PlayManager& m = pm();
    ASSERT_NE(m.commonUI, nullptr);
    EXPECT_EQ(m.commonUI->object().parent(), &m.object());
    EXPECT_NE(m.commonUI->canvas, nullptr);
    EXPECT_EQ(m.sceneType, SceneType::None);
    EXPECT_FALSE(m.isLoadScene);
    EXPECT_EQ(m.score + m.turn + m.countPlay + m.countBreakeBrick + m.countAllClear + m.countLuckyBonus, 0);
    EXPECT_EQ(m.panelBase, nullptr);
    EXPECT_EQ(m.currentBase(), nullptr);
}

// The load must take more than one frame, with the old scene active until the switch. The score
// and brick counts belong to the manager, not the scene, and so survive it.
TEST_F(PlayManagerTest, LoadRunsAcrossFramesThenFinishesAndKeepsTheRecord) {
    pm().score = 420;
    pm().countBreakeBrick = 17;
    pm().LoadScene("B");
    EXPECT_TRUE(pm().isLoadScene);
    EXPECT_EQ(sceneName(), "A");  // the old scene stays until activation
    int took = finishLoad();
    EXPECT_FALSE(pm().isLoadScene);
    EXPECT_GT(took, 1);
    EXPECT_EQ(sceneName(), "B");
    EXPECT_NE(engine().findObject("InB"), nullptr);
    EXPECT_EQ(pm().score, 420);
    EXPECT_EQ(pm().countBreakeBrick, 17);
}

// Saving stopped working (a full disk here): the player hears of it once, at the next screen.
TEST_F(PlayManagerTest, APlayerWhoseProgressCannotBeSavedIsToldOnce) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time apart, and the removal clears what an
    // earlier run with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("volley-not-saving-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // A store backed by a real file is needed here, since the failure is simulated at the disk.
    engine().setStore(engine::SqliteStore::open(dir / "player.db"));
    pm().LoadScene("B");
    finishLoad();
    EXPECT_NE(pm().commonUI->textToast->text(), PlayManager::kNotSavingText) << "saving works";
    {
        // The disk is full only inside this block. The one failed write has to be remembered until
        // the next load, when the disk is working again.
        testing_support::SimulatedFullDisk full;
        GameData::Coin(10);
    }
    pm().LoadScene("A");
    finishLoad();
    EXPECT_EQ(pm().commonUI->textToast->text(), PlayManager::kNotSavingText);
    // Emptied so that a second notice would be visible; otherwise the old text could not be told
    // from a repeated one.
    pm().commonUI->textToast->setText("");
    pm().LoadScene("B");
    finishLoad();
    EXPECT_EQ(pm().commonUI->textToast->text(), "") << "told once a run";
    fs::remove_all(dir);
}

// A request made during a load is dropped, not queued. The five extra frames would give a queued
// title load time to start and show itself.
TEST_F(PlayManagerTest, TwoLoadsInOneFrameLoadOnlyTheFirst) {
    pm().LoadScene("B");
    pm().LoadScene(Data::scene_title);
    finishLoad();
    frames(5);
    EXPECT_EQ(sceneName(), "B");
    // Once idle, a load is taken again.
    pm().LoadScene("A");
    finishLoad();
    EXPECT_EQ(sceneName(), "A");
}

// The scale is restored both when the load is requested and when it finishes, so a pause that
// slips in between cannot leave the new scene frozen.
TEST_F(PlayManagerTest, LoadingWhilePausedRestoresTimeScaleAtOnce) {
    engine::Time::setTimeScale(0);
    pm().LoadScene("B");
    EXPECT_EQ(engine::Time::timeScale(), 1);
    engine::Time::setTimeScale(0);  // paused again mid-load: the finish restores it too
    finishLoad();
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

// A failed load must undo what a load sets: the loading flag is cleared and touch comes back on,
// though it was off before. Without that, the game would ignore every later load or tap.
TEST_F(PlayManagerTest, AnUnknownSceneDoesNotLockLaterLoads) {
    pm().IsTouch(false);
    pm().LoadScene("NoSuchScene");
    frames(2);
    EXPECT_FALSE(pm().isLoadScene);
    EXPECT_TRUE(log.contains("NoSuchScene"));
    EXPECT_TRUE(ui().eventSystem->activeSelf());
    EXPECT_EQ(sceneName(), "A");
    pm().LoadScene("B");
    finishLoad();
    EXPECT_EQ(sceneName(), "B");
}

// Touch stays blocked while the load is running and comes back only when it finishes, so a tap
// cannot reach a scene that is about to go.
TEST_F(PlayManagerTest, IsTouchSwitchesTheEventSystemAndEveryLoadTurnsItBackOn) {
    pm().IsTouch(false);
    EXPECT_FALSE(ui().eventSystem->activeSelf());
    pm().LoadScene("B");
    frames(1);
    EXPECT_FALSE(ui().eventSystem->activeSelf());
    finishLoad();
    EXPECT_TRUE(ui().eventSystem->activeSelf());
}

// The pool is checked straight after LoadScene with no frame in between, so the waiting copies
// must be dropped within the call itself. Pools are found by the prefab's address, which is why
// templ has to stay in place for the whole test.
TEST_F(PlayManagerTest, LoadDestroysThePoolsWaitingCopiesFirst) {
    engine::Prefab templ{"Dot", nullptr};
    PoolManager::CreatePool(&templ, 4, false, 0);
    Pool* pool = PoolManager::find(&templ);
    ASSERT_NE(pool, nullptr);
    frames(1);
    ASSERT_EQ(pool->inactive.size(), 4u);
    pm().LoadScene("B");
    EXPECT_TRUE(pool->inactive.empty());
}

TEST_F(PlayManagerTest, SceneCheckSetsTheKindOnlyForHomePlayAndResult) {
    struct Case {
        const char* scene;
        SceneType expected;
    };
    // Registered without a builder: only the scene names matter here, so the real play and result
    // screens need not be put together.
    engine().scenes().registerScene(Data::scene_play, nullptr);
    engine().scenes().registerScene(Data::scene_result, nullptr);
    // In order: the splash and title leave the kind from before.
    const Case cases[] = {{Data::scene_title, SceneType::None}, {Data::scene_home, SceneType::Home},
                          {Data::scene_title, SceneType::Home}, {Data::scene_play, SceneType::Play},
                          {Data::scene_result, SceneType::Result}, {"A", SceneType::Result}};
    // The rows share one manager and each starts from the kind the row before left. That is how
    // the title can expect None first and Home later, and why "A" still reports Result.
    for (const Case& c : cases) {
        engine().scenes().loadScene(c.scene);
        pm().SceneCheck();
        EXPECT_EQ(pm().sceneType, c.expected) << c.scene;
        EXPECT_EQ(pm().GetSceneName(), c.scene);
        EXPECT_EQ(pm().scene, engine().activeScene());
    }
}

TEST_F(PlayManagerTest, CameraSoundFlashesFiveTimesWithinOneAndAHalfSeconds) {
    // The result is thrown away on purpose: the call empties the record of sounds, so that only
    // those played from here on are counted.
    soundsPlayed();
    pm().CameraSound();
    step(1.6f);
    auto played = soundsPlayed();
    EXPECT_EQ(flashes(played), 5);
    for (const auto& n : played) {
        // One digit from 0 to 4 must follow the common prefix, which the exact length and the two
        // bounds check together.
        ASSERT_EQ(n.size(), std::string("sound_gameover_sfx_cameraflash").size() + 1) << n;
        EXPECT_GE(n.back(), '0');
        EXPECT_LE(n.back(), '4');
    }
}

// The bounds come from the gaps: in 2 s, gaps of 0.3 s give at least 6 flashes and gaps of 0.1 s
// at most 20, plus one at the very start. After the load, two more seconds of silence show that
// the loop has really ended, not just cleared its flag.
TEST_F(PlayManagerTest, CameraLoopRunsUntilTheNextLoadFinishes) {
    soundsPlayed();
    pm().CameraSoundLoop();
    step(2.0f);
    int during = flashes(soundsPlayed());
    EXPECT_GE(during, 6);  // one per 0.1..0.3 s
    EXPECT_LE(during, 21);
    pm().LoadScene("B");
    finishLoad();
    EXPECT_FALSE(pm().isCameraSound);
    EXPECT_FALSE(pm().cameraLoopRunning());
    soundsPlayed();
    step(2.0f);
    EXPECT_EQ(flashes(soundsPlayed()), 0);
}

// Plays, bricks, all clears and lucky bonuses are added to the stored totals, as in 3 + 1 = 4 and
// 100 + 25 = 125. The highest combo keeps the larger value instead, so a later 4 does not replace
// 9.
TEST_F(PlayManagerTest, SaveDataFoldsTheGameCountersIntoTheStatistics) {
    GameData::CountPlay(3);
    GameData::CountBreakBricks(100);
    GameData::SaveData();  // all counters 0: nothing changes
    EXPECT_EQ(GameData::CountPlay(), 3);
    EXPECT_EQ(GameData::CountBreakBricks(), 100);
    pm().countPlay = 1;
    pm().countBreakeBrick = 25;
    pm().countAllClear = 2;
    pm().countLuckyBonus = 4;
    pm().countHighestCombo = 9;
    GameData::SaveData();
    EXPECT_EQ(GameData::CountPlay(), 4);
    EXPECT_EQ(GameData::CountBreakBricks(), 125);
    EXPECT_EQ(GameData::CountAllClear(), 2);
    EXPECT_EQ(GameData::CountLuckyBonus(), 4);
    EXPECT_EQ(GameData::CountHighestCombo(), 9);  // a record, not a sum
    pm().countHighestCombo = 4;
    GameData::SaveData();
    EXPECT_EQ(GameData::CountHighestCombo(), 9);
}

}  // namespace
