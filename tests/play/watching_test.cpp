// Watching a kept game plays it in the play scene as it was played, at any speed and
// with skips, and leaves the player's data exactly as it was.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

#include "PlayWorld.h"
#include "app/CommonUI.h"
#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/Text.h"
#include "play/ReplayRecorder.h"
#include "play_ui/CtrResult.h"
#include "play_ui/Watching.h"
#include "tools/autoplay/Autoplay.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Watch : public PlayWorld {
protected:
    void SetUp() override { volley::registerGame(engine()); }
    void TearDown() override {
        PlayWorld::TearDown();
        if (!dir.empty()) fs::remove_all(dir);
    }
    // A bot game with continues, ending on its result screen, kept in `store`; a quick
    // one recalls every volley.
    void playOneGame(uint64_t seed, std::unique_ptr<engine::KeyValueStore> store = nullptr, bool quick = false) {
        freshPlayer(seed);
        if (store) engine().setStore(std::move(store));
        volley::GameData::Gem(2);
        std::ostringstream out;
        ASSERT_EQ(volley::runAutoplay(engine(), 1, out, {.continueWithGems = true, .quick = quick}), 0);
        ASSERT_FALSE(volley::GameData::ReplayLast().empty());
    }
    volley::Watching& watching() { return *volley::Watching::of(); }
    const volley::ReplayRecorder& recorder() { return *volley::ReplayRecorder::of(); }
    bool framesUntil(float seconds, const std::function<bool()>& done) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) frames(1);
        return done();
    }
    bool settledIn(const char* scene) { return volley::settledIn(engine(), scene); }
    fs::path dir;
};

TEST_F(Watch, WatchingTheBestFromTheResultPaysAndStoresNothing) {
    dir = fs::temp_directory_path() / ("volley-watch-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "player.db";
    playOneGame(3, engine::SqliteStore::open(file));
    const int coins = volley::GameData::Coin(), gems = volley::GameData::Gem(), best = volley::GameData::BestScore();
    const int plays = volley::GameData::CountPlay();
    const std::string before = bytesOf(file);
    ASSERT_FALSE(before.empty());

    ASSERT_TRUE(tap("Click_WatchBest"));
    ASSERT_TRUE(framesUntil(5, [&] { return settledIn(volley::Data::scene_play); }));
    ASSERT_TRUE(watching().active());
    // The player's own controls answer nothing; the strip's do.
    ASSERT_TRUE(framesUntil(5, [&] { return recorder().game().turns() > 0; }));
    EXPECT_FALSE(tap("Click_Pause")) << "hidden while watching";
    ASSERT_TRUE(tap("Click_WatchSpeed"));
    EXPECT_EQ(watching().speed(), 2);
    ASSERT_TRUE(tap("Click_WatchSkip"));
    EXPECT_TRUE(watching().skipping());
    ASSERT_TRUE(framesUntil(30, [&] { return !watching().skipping(); }));
    // Gems paid and rewards earned in the watched game go to its own player.
    ASSERT_TRUE(framesUntil(600, [&] { return watching().finished(); }));
    EXPECT_EQ(recorder().outcome().divergedTurn, 0) << recorder().outcome().error;

    // The back key leaves, back to the result, shown again and not paid again.
    engine().app().backKeyEvents.push_back(true);
    engine().app().backKeyEvents.push_back(false);
    ASSERT_TRUE(framesUntil(10, [&] { return settledIn(volley::Data::scene_result) && volley::resultDone(engine()); }));
    EXPECT_FALSE(watching().active());
    EXPECT_EQ(volley::GameData::Coin(), coins);
    EXPECT_EQ(volley::GameData::Gem(), gems);
    EXPECT_EQ(volley::GameData::BestScore(), best);
    EXPECT_EQ(volley::GameData::CountPlay(), plays);
    auto* result = engine().findObjectOfType<volley::CtrResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->score, volley::GameData::Score()) << "this game's score, not the watched one's";
    EXPECT_EQ(bytesOf(file), before);
}

// Faster frames than the recording's run several steps a frame: each input still goes
// in at its own step (a recall a step late would fly another volley), so the game is
// the one recorded, check for check.
TEST_F(Watch, EverySpeedAndSkipShowsTheRecordedGame) {
    playOneGame(4, nullptr, true);
    const std::string kept = volley::GameData::ReplayLast();
    struct Case {
        const char* name;
        int speed;
        bool skipEveryTurn;
    };
    const Case cases[] = {{"1x", 1, false}, {"2x", 2, false}, {"3x", 3, false}, {"skipping every turn", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(watching().Start(kept, volley::Data::scene_result));
        ASSERT_TRUE(framesUntil(5, [&] { return settledIn(volley::Data::scene_play); }));
        while (watching().speed() != c.speed) watching().NextSpeed();
        for (int i = 0; i < 60 * 600 && !watching().finished(); ++i) {
            if (c.skipEveryTurn && !watching().skipping()) watching().SkipToNextTurn();
            frames(1);
        }
        ASSERT_TRUE(watching().finished());
        EXPECT_TRUE(recorder().outcome().matches())
            << recorder().outcome().error << " diverged at " << recorder().outcome().divergedTurn;
        watching().Leave();
        ASSERT_TRUE(framesUntil(10, [&] { return settledIn(volley::Data::scene_result); }));
    }
}

TEST_F(Watch, AGameThisVersionCannotPlayIsRefusedWithAToast) {
    playOneGame(5);
    std::string why;
    EXPECT_FALSE(watching().Start("not a replay", volley::Data::scene_result, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(watching().active());
    volley::CommonUI* ui = volley::PlayManager::Instance()->commonUI;
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->textToast, nullptr);
    EXPECT_EQ(ui->textToast->text(), volley::Watching::kCannotWatch);
}

}  // namespace
}  // namespace testing_support
