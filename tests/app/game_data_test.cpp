// Stored player values: keys, types, defaults and the shared turn/score keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <limits>

#include "app/Data.h"
#include "app/GameData.h"
#include "app/PrefsBool.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/Text.h"

using namespace volley;

namespace {
// googletest builds a new fixture for each test, so each starts on a new engine and its own store.
// The GameData, Data and PrefsBool calls take no engine argument yet read and write this one's
// store, which lets a test check the same value from both sides.
class Stored : public ::testing::Test {
protected:
    engine::Engine e{1};
    engine::KeyValueStore& store() { return e.store(); }
};
}  // namespace

TEST_F(Stored, AFreshInstallReadsEveryDefault) {
    EXPECT_EQ(GameData::PlayerLevel(), 1);
    // The bar follows from the default level: 1 + 500 * 1 * (5 * 1 - 5) = 1.
    EXPECT_FLOAT_EQ(GameData::PlayerMaxExp(), 1.0f);
    EXPECT_FLOAT_EQ(GameData::PlayerExp(), 0.0f);
    EXPECT_EQ(GameData::Coin(), 0);
    EXPECT_EQ(GameData::NickName(), "");
    EXPECT_FLOAT_EQ(Data::VolumeEffect(), 1.0f);
    EXPECT_FLOAT_EQ(Data::VolumeMusic(), 1.0f);
    EXPECT_FALSE(GameData::HapticOff());
    EXPECT_FALSE(GameData::CalmMotion());
    EXPECT_FALSE(GameData::LargeText());
    EXPECT_TRUE(store().entries().empty()) << "reading writes nothing";
}

TEST_F(Stored, TurnAndScoreShareTheSavedGameKeys) {
    // Turn is written under one name and read under the other, Score the other way round, so both
    // directions are covered. The raw reads below pin the key names that saved files depend on.
    GameData::Turn(45);
    EXPECT_EQ(GameData::Save_Turn(), 45);
    GameData::Save_Score(10);
    EXPECT_EQ(GameData::Score(), 10);
    EXPECT_EQ(store().getInt("Save_Turn"), 45);
    EXPECT_EQ(store().getInt("Save_Score"), 10);
}

TEST_F(Stored, PlayerMaxExpTable) {
    // Each need is level + 500 * level * (5 * level - 5). Level 3 gives 3 + 1500 * 10 = 15003.
    const std::pair<int, float> cases[] = {{1, 1}, {2, 5002}, {3, 15003}, {4, 30004}, {5, 50005}, {10, 225010}};
    for (auto [level, exp] : cases) {
        GameData::PlayerLevel(level);
        EXPECT_FLOAT_EQ(GameData::PlayerMaxExp(), exp) << level;
    }
    // Past level 927 the 32-bit formula turns negative and no bar could fill; the need goes
    // on growing instead, and a level below 1 (a damaged save) counts as level 1.
    float last = GameData::MaxExpForLevel(927);
    // Level 927 needs 2146005927, just under the 32-bit limit of 2147483647; the product for 928
    // is already 2150640000.
    EXPECT_FLOAT_EQ(last, 927.0f + 500.0f * 927 * (5 * 927 - 5));
    for (int level : {928, 5000, 100000, 2147483647}) {
        EXPECT_GT(GameData::MaxExpForLevel(level), last) << level;
        // Moving the mark up makes each level compare with the one before it, not just with 927.
        last = GameData::MaxExpForLevel(level);
    }
    // The smallest int is spelled as a subtraction because 2147483648 does not fit an int, and the
    // list needs elements of one type.
    for (int level : {0, -7, -2147483647 - 1}) {
        GameData::PlayerLevel(level);
        EXPECT_EQ(GameData::PlayerLevel(), 1) << level;
        EXPECT_FLOAT_EQ(GameData::PlayerMaxExp(), 1.0f) << level;
    }
}

TEST_F(Stored, FloatsThatAreNotNumbersReadAsTheirDefaults) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        // Written straight to the store, past the GameData and Data setters, so it is the reading
        // side that has to turn the bad value away.
        store().setFloat("PlayerExp", bad);
        store().setFloat("VolumeMusic", bad);
        store().setFloat("VolumeEffect", bad);
        EXPECT_EQ(GameData::PlayerExp(), 0.0f);
        EXPECT_EQ(volley::Data::VolumeMusic(), 1.0f);
        EXPECT_EQ(volley::Data::VolumeEffect(), 1.0f);
    }
    // At the default level the bar is 1, and experience reads no higher than its bar, so 12.5
    // would come back as 1.
    GameData::PlayerLevel(3);  // a bar long enough to hold it
    store().setFloat("PlayerExp", 12.5f);
    EXPECT_EQ(GameData::PlayerExp(), 12.5f);
}

TEST_F(Stored, ExperienceReadsWithinTheCurrentLevelsBar) {
    GameData::PlayerLevel(2);  // a bar of 5002
    const std::pair<float, float> cases[] = {
        {std::numeric_limits<float>::max(), 5002.0f}, {5003.0f, 5002.0f}, {5001.5f, 5001.5f},
        {-1.0f, 0.0f},  {-std::numeric_limits<float>::max(), 0.0f},
    };
    // What is read stays between 0 and the bar: 5003 comes back as 5002, -1 as 0, and 5001.5
    // unchanged.
    for (const auto& [stored, read] : cases) {
        GameData::PlayerExp(stored);
        EXPECT_EQ(GameData::PlayerExp(), read) << stored;
    }
}

TEST_F(Stored, PrefsBoolReadsOnlyOneAsTrue) {
    EXPECT_FALSE(PrefsBool::GetBool("ball 3"));
    store().setInt("ball 3", 2);
    EXPECT_FALSE(PrefsBool::GetBool("ball 3"));
    store().setInt("ball 3", -1);
    EXPECT_FALSE(PrefsBool::GetBool("ball 3"));
    PrefsBool::SetBool("ball 3", true);
    EXPECT_EQ(store().getInt("ball 3"), 1);
    EXPECT_TRUE(PrefsBool::GetBool("ball 3"));
    PrefsBool::SetBool("ball 3", false);
    EXPECT_EQ(store().getInt("ball 3"), 0);
}

// The video icons' counters came after the skins'; a player's file from before them
// opens as it was, with every icon at three videos still to watch.
TEST_F(Stored, AFileFromBeforeTheIconCountersKeepsItsValues) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("volley-icon-ads-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // The inner block ends this store's life before the engine opens the same file.
        auto before = engine::SqliteStore::open(dir / "player.db");
        before->setInt("Coin", 700);
        // Keys are spelled out here rather than set through GameData, so a renamed key would fail
        // the test instead of quietly losing a player's unlocks.
        before->setInt("Icon_Unlock3", 1);
        before->setInt("ball ads 5", 2);
    }
    e.setStore(engine::SqliteStore::open(dir / "player.db"));
    EXPECT_EQ(GameData::Coin(), 700);
    EXPECT_TRUE(GameData::IconUnlock(3));
    EXPECT_EQ(GameData::BallAds(5), 2);
    for (int icon : {4, 10}) EXPECT_EQ(GameData::IconAds(icon), 3) << icon;
    GameData::IconAds(4, 2);
    // Opening the file again shows that the 2 was really saved, not just held by the store in use.
    e.setStore(engine::SqliteStore::open(dir / "player.db"));
    EXPECT_EQ(GameData::IconAds(4), 2);
    EXPECT_EQ(GameData::BallAds(4), 3) << "the skins' counters are their own";
    e.setStore(std::make_unique<engine::MemoryStore>());  // lets go of the file
    std::filesystem::remove_all(dir);
}

// Calm motion and larger text: an older store plays today's game, the page's wishes
// stand until the player chooses, and a choice survives a restart.
TEST_F(Stored, TheAccessSettingsFollowThePageUntilChosenAndSurviveARestart) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("volley-access-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        auto before = engine::SqliteStore::open(dir / "player.db");
        before->setInt("Coin", 50);
    }
    e.setStore(engine::SqliteStore::open(dir / "player.db"));
    EXPECT_FALSE(GameData::CalmMotion());
    EXPECT_FALSE(GameData::LargeText());
    // Nothing is stored for either setting yet, so both reads follow these flags.
    e.app().prefersReducedMotion = e.app().prefersLargeText = true;
    EXPECT_TRUE(GameData::CalmMotion());
    EXPECT_TRUE(GameData::LargeText());
    GameData::CalmMotion(false);
    GameData::LargeText(true);
    EXPECT_FLOAT_EQ(engine::Text::scale(), GameData::kLargeTextScale) << "applied at once";
    // With both wishes now off, LargeText reading true can only come from the stored choice.
    // CalmMotion gets the same proof in the next round, where true is stored against a wish of
    // false.
    e.app().prefersReducedMotion = e.app().prefersLargeText = false;
    e.setStore(engine::SqliteStore::open(dir / "player.db"));
    EXPECT_FALSE(GameData::CalmMotion());
    EXPECT_TRUE(GameData::LargeText());
    GameData::CalmMotion(true);
    GameData::LargeText(false);
    EXPECT_FLOAT_EQ(engine::Text::scale(), 1);
    e.setStore(engine::SqliteStore::open(dir / "player.db"));
    EXPECT_TRUE(GameData::CalmMotion());
    EXPECT_FALSE(GameData::LargeText());
    EXPECT_EQ(GameData::Coin(), 50);
    e.setStore(std::make_unique<engine::MemoryStore>());  // lets go of the file
    std::filesystem::remove_all(dir);
}

TEST(LanguageLetter, MapsLanguagesToTheirCodes) {
    // Both Chinese names give the same upper-case US as the made-up Klingon, while English has its
    // own lower-case us. Unknown is an entry too, with the code un.
    const std::pair<const char*, const char*> cases[] = {
        {"English", "us"},           {"Korean", "kr"},   {"Japanese", "jp"},
        {"Belarusian", "by"},        {"Hebrew", "iw"},   {"Unknown", "un"},
        {"ChineseSimplified", "US"}, {"ChineseTraditional", "US"}, {"Klingon", "US"},
    };
    for (auto [lang, code] : cases) EXPECT_EQ(Data::LanguageLetter(lang), code) << lang;
    EXPECT_EQ(engine::Application::languageFromLocale("zh_CN.UTF-8"), "ChineseSimplified");
    EXPECT_EQ(engine::Application::languageFromLocale("en_GB.UTF-8"), "English");
    // A locale that is not recognised becomes Unknown, which the table above turns into un, not
    // US.
    EXPECT_EQ(engine::Application::languageFromLocale("xx_YY"), "Unknown");
}
