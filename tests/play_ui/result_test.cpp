// The result screen: count-ups, the new best, rewards with chained level-ups, the
// saved game and statistics, and the three ways on (home, new game, replay).
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "app/CommonUI.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "assets/GameAssets.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderSystem.h"
#include "support/FailingStore.h"
#include "support/FullDisk.h"
#include "platform/store/SqliteStore.h"
#include "platform/tween/Tween.h"
#include "platform/services/SimulatedAds.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "play/CtrGame.h"
#include "play_ui/CtrResult.h"
#include "support/game/GameWorld.h"

namespace testing_support {

using volley::GameData;

namespace {

struct Game {
    int score = 0;
    int turn = 1;
    int bricks = 0;
    int lucky = 0;
    int allClear = 0;
};

int count(const std::vector<std::string>& sounds, const std::string& name) {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
}

int countPrefix(const std::vector<std::string>& sounds, const std::string& prefix) {
    return static_cast<int>(
        std::count_if(sounds.begin(), sounds.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

}  // namespace

class Result : public GameWorld {
protected:
    Result() { volley::registerGame(engine()); }

    volley::PlayManager& pm() { return *volley::PlayManager::Instance(); }
    volley::CtrResult& ctr() { return *engine().findObjectOfType<volley::CtrResult>(); }
    float scaleOf(engine::SceneObject* o) { return o->transform().localScale().x; }
    const std::string& sceneName() { return engine().scenes().activeSceneName(); }

    // The game record as the play scene leaves it at a game over, then the result scene.
    void open(const Game& g) {
        volley::PlayManager& m = pm();
        m.score = g.score;
        m.turn = g.turn;
        m.countPlay = 0;
        m.countBreakeBrick = g.bricks;
        m.countLuckyBonus = g.lucky;
        m.countAllClear = g.allClear;
        ASSERT_TRUE(engine().scenes().loadScene("4_Result"));
        frames(1);  // the start step
    }
    // Frames until the new-game button has popped in and the sequence is over.
    bool finish(float seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (!ctr().isShow && scaleOf(ctr().buttonPlay) >= 1) return true;
            frames(1);
        }
        return false;
    }
    // Frames (from now) until `done` holds; -1 if it never does within `limit`.
    int framesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            frames(1);
        }
        return -1;
    }
    bool untilScene(const std::string& name, int limit = 120) {
        return framesUntil([&] { return sceneName() == name && !pm().isLoadScene; }, limit) >= 0;
    }
    void pressBack() {
        engine().app().backKeyDownThisFrame = true;
        frames(1);
    }
};

TEST_F(Result, RewardsForTheWorkedGamesArePaidInSinglePrecision) {
    struct Case {
        Game game;
        float exp;
        int coins, gems;
        const char* logged;
    };
    const Case cases[] = {
        {{10000, 50, 30, 2, 1}, 627.0f, 85, 3, "addexp : 627"},
        // 6.998 coins pay 6.
        {{1999, 3, 4, 0, 0}, 91.96f, 6, 0, "addexp : 91.96"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game.score);
        // Level 3 needs 15003: the experience lands whole on the bar.
        GameData::PlayerLevel(3);
        GameData::PlayerExp(0);
        GameData::Coin(100);
        GameData::Gem(10);
        log.clear();
        open(c.game);
        ASSERT_TRUE(finish());
        EXPECT_FLOAT_EQ(GameData::PlayerExp(), c.exp);
        EXPECT_EQ(GameData::PlayerLevel(), 3);
        EXPECT_FLOAT_EQ(ctr().slideExpBar->value(), c.exp / 15003.0f);
        EXPECT_EQ(GameData::Coin(), 100 + c.coins);
        EXPECT_EQ(GameData::Gem(), 10 + c.gems);
        EXPECT_EQ(ctr().textCoin->text(), std::to_string(c.coins));
        EXPECT_EQ(ctr().textGem->text(), std::to_string(c.gems));  // a 0 still shows its badge
        EXPECT_FLOAT_EQ(scaleOf(ctr().coinObject), 1);
        EXPECT_FLOAT_EQ(scaleOf(ctr().gemObject), 1);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_FALSE(ctr().levelupText->object().activeSelf());
    }
}

TEST_F(Result, AFirstGameLevelsUpOnceAndCarriesTheRest) {
    open({1999, 3, 4, 0, 0});
    soundsPlayed();
    ASSERT_TRUE(finish());
    EXPECT_EQ(GameData::PlayerLevel(), 2);
    EXPECT_FLOAT_EQ(GameData::PlayerMaxExp(), 5002);
    EXPECT_FLOAT_EQ(GameData::PlayerExp(), 90.96f);
    EXPECT_NEAR(ctr().slideExpBar->value(), 90.96f / 5002, 1e-6f);
    EXPECT_EQ(ctr().textLv->text(), "2");
    EXPECT_EQ(count(soundsPlayed(), volley::SoundList::sound_result_sfx_levelup), 1);
    // The label blinks and stays.
    engine::Text* label = ctr().levelupText;
    EXPECT_TRUE(label->object().activeSelf());
    float low = 1, high = 0;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        low = std::min(low, label->alpha());
        high = std::max(high, label->alpha());
    }
    EXPECT_LT(low, 0.3f);
    EXPECT_GT(high, 0.7f);
}

TEST_F(Result, AShownResultAsksForAFrameOnlyAsOftenAsItsRaysAndPulseStep) {
    // A window's loop: frames on a 60 Hz display's refreshes, sleeping as the engine lets it.
    engine().tweens().useSteps(true);
    open({1999, 3, 4, 0, 0});  // a first game: a new best and a level-up
    ASSERT_TRUE(finish());
    ASSERT_TRUE(ctr().objRibon->activeInHierarchy()) << "the rays turn";
    engine::Text* label = ctr().levelupText;
    ASSERT_TRUE(label->object().activeInHierarchy()) << "the label pulses";
    auto& drawn = dynamic_cast<engine::HeadlessRenderer&>(engine().subsystem<engine::RenderSystem>()->renderer());
    const int drawnBefore = drawn.framesDrawn();
    float low = 1, high = 0;
    for (double t = 0; t < 2;) {
        const float delta = static_cast<float>(std::max(engine().demand().seconds(), 1.0 / 60));
        engine().frame(delta);
        t += delta;
        low = std::min(low, label->alpha());
        high = std::max(high, label->alpha());
    }
    EXPECT_LE(drawn.framesDrawn() - drawnBefore, 61) << "rays and pulse step together, every other refresh";
    EXPECT_LT(low, 0.3f);
    EXPECT_GT(high, 0.7f);
}

TEST_F(Result, LevelUpsChainHalfASecondEachAndTheButtonsWaitForThem) {
    // 20400 experience from level 1: 1 + 5002 + 15003 fill three levels, 394 is left.
    GameData::BestScore(1000000);
    open({500000, 100, 900, 0, 0});
    soundsPlayed();
    // Stored whole at once; the bar only shows it.
    EXPECT_EQ(GameData::PlayerLevel(), 4);
    EXPECT_FLOAT_EQ(GameData::PlayerExp(), 394);
    EXPECT_EQ(ctr().textLv->text(), "1");
    const int toRewards = framesUntil([&] { return ctr().isExpAnimation; });
    ASSERT_GE(toRewards, 0);
    std::vector<std::string> levelAt;
    std::string level = ctr().textLv->text();
    const int done = framesUntil([&] {
        if (ctr().textLv->text() != level) {
            level = ctr().textLv->text();
            levelAt.push_back(level);
        }
        // Nothing to leave by while the bar still moves.
        EXPECT_EQ(scaleOf(ctr().buttonHome), 0);
        return !ctr().isExpAnimation;
    });
    ASSERT_GE(done, 0);
    EXPECT_EQ(levelAt, (std::vector<std::string>{"2", "3", "4"}));
    EXPECT_NEAR(done, 4 * 30, 4);  // three full bars and the last part, 0.5 s each
    EXPECT_EQ(GameData::PlayerLevel(), 4);
    EXPECT_FLOAT_EQ(GameData::PlayerExp(), 394);
    EXPECT_NEAR(ctr().slideExpBar->value(), 394.0f / 30004, 1e-6f);
    EXPECT_EQ(count(soundsPlayed(), volley::SoundList::sound_result_sfx_levelup), 3);
    for (const char* line : {"addexp : 20400", "addexp : 20399", "addexp : 15397", "addexp : 394"})
        EXPECT_TRUE(log.contains(line)) << line;
    EXPECT_EQ(GameData::Coin(), 1100);
    ASSERT_TRUE(finish());
}

TEST_F(Result, AScoreEqualToTheBestIsNotANewBest) {
    GameData::BestScore(5000);
    GameData::BestTurn(80);
    open({5000, 30, 10, 0, 0});
    ASSERT_TRUE(finish());
    const auto sounds = soundsPlayed();
    EXPECT_FALSE(ctr().objRibon->activeSelf());
    EXPECT_EQ(scaleOf(ctr().objRibon), 0);
    EXPECT_FALSE(pm().cameraLoopRunning());
    EXPECT_EQ(countPrefix(sounds, "sound_gameover_sfx_cameraflash"), 0);
    EXPECT_EQ(count(sounds, volley::SoundList::sound_gameover_sfx_newhighscore), 0);
    EXPECT_EQ(GameData::BestScore(), 5000);
    EXPECT_EQ(GameData::BestTurn(), 80);
    EXPECT_EQ(ctr().textBestScore->text(), "5,000");
    EXPECT_EQ(ctr().textScore->text(), "5,000");
}

TEST_F(Result, ANewBestCountsTheBestUpAfterTheRibbonAndKeepsThisGamesTurn) {
    GameData::BestScore(8000);
    GameData::BestTurn(90);  // an earlier game went further
    open({12000, 40, 50, 0, 0});
    EXPECT_EQ(ctr().textBestScore->text(), "8,000");
    EXPECT_EQ(ctr().textTurn->text(), "Turn 40");
    soundsPlayed();
    ASSERT_GE(framesUntil([&] { return ctr().objRibon->activeSelf(); }), 0);
    EXPECT_EQ(ctr().textScore->text(), "12,000");
    EXPECT_TRUE(pm().cameraLoopRunning());
    auto sounds = soundsPlayed();
    EXPECT_EQ(count(sounds, volley::SoundList::sound_gameover_sfx_newhighscore), 1);
    EXPECT_EQ(count(sounds, volley::SoundList::sound_result_sfx_score), 1);  // the loop again
    // The ribbon first; the best holds for 0.2 s, then counts. It is stored already.
    step(0.15f);
    EXPECT_EQ(ctr().textBestScore->text(), "8,000");
    EXPECT_EQ(GameData::BestScore(), 12000);
    step(0.35f);
    EXPECT_GT(ctr().bestScore, 8000);
    EXPECT_LT(ctr().bestScore, 12000);
    ASSERT_TRUE(finish());
    EXPECT_FLOAT_EQ(scaleOf(ctr().objRibon), 1);
    EXPECT_EQ(ctr().textBestScore->text(), "12,000");
    EXPECT_EQ(GameData::BestScore(), 12000);
    EXPECT_EQ(GameData::BestTurn(), 40);
    // The flashes go on until the next scene load.
    frames(30);
    EXPECT_GT(countPrefix(soundsPlayed(), "sound_gameover_sfx_cameraflash"), 0);
    ASSERT_TRUE(tap("Click_Home"));
    ASSERT_TRUE(untilScene("2_Home"));
    EXPECT_FALSE(pm().cameraLoopRunning());
}

TEST_F(Result, AGameWithoutABrokenBlockPaysNothingAndTheButtonsFollowTheCount) {
    GameData::Coin(7);
    GameData::Gem(2);
    open({0, 1, 0, 0, 0});
    // The count is a tween of the score field; it is over when the tween is.
    const int countEnds = framesUntil([&] { return !engine().tweens().isTweening(&ctr().score); });
    ASSERT_GE(countEnds, 0);
    const int homeAt = framesUntil([&] { return scaleOf(ctr().buttonHome) > 0; });
    const int playAt = framesUntil([&] { return scaleOf(ctr().buttonPlay) > 0; });
    // About 0.2 s after the 0.5 s count, then 0.1 s more.
    EXPECT_NEAR(countEnds + homeAt, 30 + 12, 3);
    EXPECT_NEAR(playAt, 6, 1);
    ASSERT_TRUE(finish());
    EXPECT_EQ(GameData::Coin(), 7);
    EXPECT_EQ(GameData::Gem(), 2);
    EXPECT_EQ(GameData::PlayerExp(), 0);
    EXPECT_EQ(GameData::PlayerLevel(), 1);
    EXPECT_EQ(scaleOf(ctr().coinObject), 0);
    EXPECT_EQ(scaleOf(ctr().gemObject), 0);
    EXPECT_FALSE(log.contains("addexp : "));
    EXPECT_EQ(ctr().textTurn->text(), "Turn 1");
}

TEST_F(Result, TheBackKeyWaitsForTheSequenceThenGoesHome) {
    open({4321, 12, 20, 1, 0});
    soundsPlayed();
    for (int i = 0; i < 3; ++i) {
        step(0.3f);
        ASSERT_TRUE(ctr().isShow);
        pressBack();
        tap("Click_Play");  // not popped in yet: nothing to hit
    }
    EXPECT_FALSE(pm().isLoadScene);
    EXPECT_EQ(count(soundsPlayed(), volley::SoundList::sound_common_btn_in), 0);
    ASSERT_TRUE(finish());
    pressBack();
    EXPECT_TRUE(pm().isLoadScene);
    EXPECT_FALSE(pm().commonUI->eventSystem->activeSelf());  // no taps while it leaves
    EXPECT_EQ(count(soundsPlayed(), volley::SoundList::sound_common_btn_in), 1);
    ASSERT_TRUE(untilScene("2_Home"));
    EXPECT_TRUE(pm().commonUI->eventSystem->activeSelf());
}

TEST_F(Result, EachWayOnLeadsWhereItSays) {
    struct Case {
        const char* button;
        engine::AdOutcome ads;
        const char* scene;
        int turn;    // of the next game, when it is play
        int score;
        const char* logged;  // empty: no video
    };
    const Case cases[] = {
        {"Click_Home", engine::AdOutcome::Complete, "2_Home", 0, 0, ""},
        {"Click_Play", engine::AdOutcome::Complete, "3_Play", 1, 0, ""},
        {"ClickReplay", engine::AdOutcome::Complete, "3_Play", 37, 12345,
         "Closed rewarded from: Simulated -> Completed True"},
        {"ClickReplay", engine::AdOutcome::Skip, "4_Result", 0, 0,
         "Closed rewarded from: Simulated -> Completed False"},
        // No video to show: answered as not completed.
        {"ClickReplay", engine::AdOutcome::Fail, "4_Result", 0, 0,
         "Closed rewarded from: Simulated -> Completed False"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + engine::adOutcomeName(c.ads));
        engine().subsystem<engine::SimulatedAds>()->setOutcome(c.ads);
        log.clear();
        open({12345, 37, 40, 0, 0});
        ASSERT_TRUE(finish());
        ASSERT_TRUE(tap(c.button));
        frames(10);
        if (*c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
        ASSERT_TRUE(untilScene(c.scene));
        EXPECT_FALSE(pm().isSaveGameStart);  // read and cleared by the play scene, or never set
        if (std::string(c.scene) == "3_Play") {
            volley::CtrGame* game = volley::CtrGame::instance();
            ASSERT_NE(game, nullptr);
            EXPECT_EQ(game->turnCount, c.turn);
            EXPECT_EQ(pm().score, c.score);
        }
        if (std::string(c.scene) == "4_Result") {
            // Still all working after a skipped video.
            EXPECT_TRUE(pm().commonUI->eventSystem->activeSelf());
            ASSERT_TRUE(tap("Click_Home"));
            ASSERT_TRUE(untilScene("2_Home"));
        }
    }
}

TEST_F(Result, AVideoEndingAfterTheWayHomeWasTakenChangesNothing) {
    open({12345, 37, 40, 0, 0});
    ASSERT_TRUE(finish());
    ASSERT_TRUE(tap("ClickReplay"));
    pressBack();  // home, while the video still plays
    ASSERT_TRUE(untilScene("2_Home"));
    frames(10);
    EXPECT_TRUE(log.contains("Completed True"));
    // Not flagged for the next play scene, which would then resume instead of starting new.
    EXPECT_FALSE(pm().isSaveGameStart);
}

TEST_F(Result, TheGameIsSavedAndItsCountersJoinTheStatistics) {
    GameData::CountPlay(4);
    GameData::CountBreakBricks(100);
    GameData::CountAllClear(2);
    GameData::CountLuckyBonus(3);
    GameData::Save_Turn(99);
    GameData::Save_Score(99999);
    open({12345, 37, 25, 2, 1});
    EXPECT_EQ(pm().countPlay, 1);
    EXPECT_EQ(GameData::CountPlay(), 5);
    EXPECT_EQ(GameData::CountBreakBricks(), 125);
    EXPECT_EQ(GameData::CountAllClear(), 3);
    EXPECT_EQ(GameData::CountLuckyBonus(), 5);
    EXPECT_EQ(GameData::Save_Turn(), 37);
    EXPECT_EQ(GameData::Save_Score(), 12345);
    // The currency display belongs to the home screen.
    EXPECT_FALSE(pm().commonUI->_CoinGem->object().activeSelf());
    EXPECT_EQ(count(soundsPlayed(), volley::SoundList::sound_gameover_sfx_default), 1);
}

}  // namespace testing_support

namespace testing_support {
TEST_F(Result, ASaveThatFailsKeepsNoneOfTheResult) {
    FailingStore& store = useFailingStore(engine());
    GameData::CountPlay(4);
    GameData::Coin(100);
    GameData::BestScore(10);
    const std::vector<engine::StoreEntry> before = store.entries();
    store.failCommits = true;
    open({12345, 37, 25, 2, 1});
    ASSERT_TRUE(finish());
    const std::vector<engine::StoreEntry> after = store.entries();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].key, before[i].key);
        EXPECT_EQ(after[i].intValue, before[i].intValue) << after[i].key;
    }
    // The screen still shows the game and what it would have paid.
    EXPECT_EQ(ctr().textScore->text(), "12,345");
    EXPECT_EQ(ctr().textGem->text(), "3");
}

// The once-a-run toast is easily missed; every result that is lost says so on the screen.
TEST_F(Result, EveryResultThatCannotBeSavedSaysSo) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("volley-result-not-saved-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    engine().setStore(engine::SqliteStore::open(dir / "player.db"));
    for (bool diskFull : {true, true, false}) {
        SCOPED_TRACE(diskFull);
        {
            std::optional<SimulatedFullDisk> full;
            if (diskFull) full.emplace();
            open({1000, 12, 20, 0, 0});
            ASSERT_TRUE(finish());
        }
        EXPECT_EQ(ctr().textNotSaving->object().activeInHierarchy(), diskFull);
        EXPECT_EQ(GameData::Save_Score(), diskFull ? 0 : 1000);
    }
    engine().setStore(std::make_unique<engine::MemoryStore>());
    fs::remove_all(dir);
}

TEST_F(Result, CountersAtTheIntsLimitStopThereInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max();
    GameData::Coin(kMax - 5);
    GameData::Gem(kMax);
    GameData::CountPlay(kMax);
    GameData::CountBreakBricks(kMax - 1);
    GameData::CountAllClear(kMax);
    GameData::CountLuckyBonus(kMax);
    open({kMax, kMax, kMax, kMax, kMax});
    ASSERT_TRUE(finish(60));
    for (int v : {GameData::Coin(), GameData::Gem(), GameData::CountPlay(), GameData::CountBreakBricks(),
                  GameData::CountAllClear(), GameData::CountLuckyBonus(), GameData::Save_Score(), GameData::BestScore()})
        EXPECT_EQ(v, kMax);
    EXPECT_EQ(ctr().textGem->text(), "2,147,483,647");
    EXPECT_GE(GameData::PlayerLevel(), 2);
}

// Damaged or extreme saved values must still let the screen finish and go home.
TEST_F(Result, ExtremeSavedExperienceStillEndsTheScreen) {
    struct Case {
        int level;
        float exp;
        int expectLevel;  // -1: anything above the start
    };
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {928, 0, 928},      // the 32-bit need turns negative here
        {5000, 0, 5000},
        {3, kNan, 3},       // reads as 0: 627 of 15003
        {3, kInf, 3},
        {1, std::numeric_limits<float>::max(), 2},  // a full bar: one level, not a thousand every game
        {3, -1e30f, 3},                               // an empty bar, filled by the game as from 0
        {std::numeric_limits<int>::max(), 1e30f, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        GameData::PlayerLevel(c.level);
        GameData::PlayerExp(c.exp);
        open({10000, 50, 30, 2, 1});
        ASSERT_TRUE(finish(30));
        if (c.expectLevel > 0) EXPECT_EQ(GameData::PlayerLevel(), c.expectLevel);
        else EXPECT_GT(GameData::PlayerLevel(), c.level);
        EXPECT_TRUE(std::isfinite(GameData::PlayerExp()));
        EXPECT_GE(GameData::PlayerExp(), 0.0f);
        EXPECT_EQ(ctr().textLv->text(), std::to_string(GameData::PlayerLevel()));
        pressBack();
        ASSERT_TRUE(untilScene("2_Home"));
    }
}

TEST(ResultPlan, TheExperienceChainEndsAndShowsAtMostElevenLevelUps) {
    using volley::CtrResult;
    // A normal game: the plan is the step-by-step chain.
    CtrResult::ExpPlan p = CtrResult::PlanExp(1, 0, 20400);
    ASSERT_EQ(p.steps.size(), 4u);
    EXPECT_EQ(p.level, 4);
    EXPECT_FLOAT_EQ(p.exp, 394);
    EXPECT_FLOAT_EQ(p.steps[1].add, 20399);
    // A huge gain: capped, and the levels past the tenth go up as one step.
    p = CtrResult::PlanExp(1, std::numeric_limits<float>::max(), 1);
    EXPECT_EQ(p.level, 1 + CtrResult::kMaxLevelUps);
    EXPECT_LE(p.steps.size(), static_cast<size_t>(CtrResult::kShownLevelUps + 2));
    EXPECT_EQ(p.steps[CtrResult::kShownLevelUps].levelAfter, p.level);
}

}  // namespace testing_support
