// Long runs of the bot on one player's data: every stored total must be what the games'
// lines add up to, and a kill at any moment must leave a sound store whose values never go
// back and whose last result is there whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "platform/store/SqliteStore.h"
#include "play_ui/CtrResult.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using volley::CtrResult;

// A bot line as numbers: "coins=85" -> fields["coins"] == 85.
std::map<std::string, long long> fieldsOf(const std::string& line) {
    std::map<std::string, long long> f;
    std::istringstream words(line);
    for (std::string w; words >> w;) {
        const size_t eq = w.find('=');
        if (eq != std::string::npos) f[w.substr(0, eq)] = std::atoll(w.c_str() + eq + 1);
    }
    return f;
}

std::vector<std::map<std::string, long long>> gameLines(const std::string& text) {
    std::vector<std::map<std::string, long long>> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("autoplay game=", 0) == 0) out.push_back(fieldsOf(line));
    return out;
}

// The sizes CI runs; a longer soak by hand sets VOLLEY_SOAK_GAMES (games per session)
// or VOLLEY_SOAK_KILLS.
int sizeFromEnv(const char* name, int fallback) {
    const char* v = std::getenv(name);
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

fs::path freshDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// What the player's data must hold: the sums of finished games, as the result pays them.
struct Totals {
    long long plays = 0, bricks = 0, allClear = 0, lucky = 0, coins = 0, gems = 0;
    int best = 0, bestTurn = 0, savedTurn = 0, savedScore = 0, level = 1;
    float exp = 0;

    void add(int turn, int score, int gameBricks, int gameLucky, int gameAllClear, int continues) {
        plays += 1;
        bricks += gameBricks;
        lucky += gameLucky;
        allClear += gameAllClear;
        gems -= continues;
        savedTurn = turn;
        savedScore = score;
        if (score > best) {
            best = score;
            bestTurn = turn;
        }
        if (gameBricks < 1) return;
        const CtrResult::Rewards r = CtrResult::RewardsFor(turn, score, gameLucky, gameAllClear);
        coins += r.coin;
        gems += r.gem;
        const CtrResult::ExpPlan plan = CtrResult::PlanExp(level, exp, r.exp);
        level = plan.level;
        exp = plan.exp;
    }
};

void expectStoreHolds(engine::KeyValueStore& s, const Totals& t) {
    EXPECT_EQ(s.getInt("CountPlay"), t.plays);
    EXPECT_EQ(s.getInt("CountBreakBricks"), t.bricks);
    EXPECT_EQ(s.getInt("CountAllClear"), t.allClear);
    EXPECT_EQ(s.getInt("CountLuckyBonus"), t.lucky);
    EXPECT_EQ(s.getInt("Coin"), t.coins);
    EXPECT_EQ(s.getInt("BestScore"), t.best);
    EXPECT_EQ(s.getInt("BestTurn"), t.bestTurn);
    EXPECT_EQ(s.getInt("Save_Turn"), t.savedTurn);
    EXPECT_EQ(s.getInt("Save_Score"), t.savedScore);
    EXPECT_EQ(s.getInt("PlayerLevel", 1), t.level);
    EXPECT_FLOAT_EQ(s.getFloat("PlayerExp"), t.exp);
}

// The real game, started four times on one data directory, 25 short games each, paying
// gems to continue (five are given before each start): every line's balances, and every
// stored total, must be what the games add up to.
TEST(Soak, AHundredGamesAddUpToWhatIsStored) {
    constexpr int kSessions = 4;
    const int kGamesEach = sizeFromEnv("VOLLEY_SOAK_GAMES", 25);
    const char* bin = std::getenv("VOLLEY_BIN");
    ASSERT_NE(bin, nullptr);
    const fs::path dir = freshDir("volley-soak");
    Totals expected;
    int game = 0, continues = 0;
    for (int session = 0; session < kSessions; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        {
            auto store = engine::SqliteStore::open(dir / "player.db");
            store->setInt("Gem", store->getInt("Gem") + 5);
            expected.gems += 5;
        }
        const std::string cmd = std::string(bin) + " --autoplay " + std::to_string(kGamesEach) +
                                " --autoplay-continue --autoplay-quick --seed " + std::to_string(1000 + session) +
                                " --data-dir " + dir.string() + " 2>/dev/null";
        std::string out;
        FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buf[4096];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        ASSERT_EQ(::pclose(p), 0) << out;
        const auto lines = gameLines(out);
        ASSERT_EQ(lines.size(), static_cast<size_t>(kGamesEach)) << out;
        for (const auto& f : lines) {
            SCOPED_TRACE("game " + std::to_string(++game));
            continues += static_cast<int>(f.at("continues"));
            // What the bot bought at the home before this game.
            expected.coins += static_cast<int>(f.at("home_coins"));
            expected.gems += static_cast<int>(f.at("home_gems"));
            expected.add(f.at("turn"), f.at("score"), f.at("bricks"), f.at("lucky"), f.at("allclear"),
                         f.at("continues"));
            // Each line carries the balances the result screen left.
            EXPECT_EQ(f.at("coins"), expected.coins);
            EXPECT_EQ(f.at("gems"), expected.gems);
            EXPECT_EQ(f.at("level"), expected.level);
        }
        auto store = engine::SqliteStore::open(dir / "player.db");
        ASSERT_TRUE(store->persistent());
        expectStoreHolds(*store, expected);
        EXPECT_EQ(store->getInt("Gem"), expected.gems);
    }
    EXPECT_GE(continues, 10) << "the games should have paid gems to go on";
    fs::remove_all(dir);
}

std::string integrity(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

// The real game, killed at random moments on one data directory. Between kills the store
// must be sound, nothing committed may go back, and the totals must be the finished games'
// plus at most one more result, kept whole: its statistics, saved game, coins and level
// all belong to the same game.
TEST(KillTest, AKillAtAnyMomentKeepsEveryResultWholeOrNotAtAll) {
    const int kKills = sizeFromEnv("VOLLEY_SOAK_KILLS", 30);
    const char* bin = std::getenv("VOLLEY_BIN");
    ASSERT_NE(bin, nullptr);
    const fs::path dir = freshDir("volley-kill");
    const fs::path file = dir / "data" / "player.db";
    std::mt19937 random(20261224);
    Totals expected;
    int killedInResult = 0;
    for (int k = 0; k < kKills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        const fs::path outFile = dir / ("out" + std::to_string(k) + ".txt");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string seed = std::to_string(k + 1);
            const std::string data = (dir / "data").string();
            if (!std::freopen(outFile.c_str(), "w", stdout) || !std::freopen("/dev/null", "w", stderr)) ::_exit(3);
            ::execl(bin, bin, "--autoplay", "1000", "--autoplay-continue", "--autoplay-quick", "--seed", seed.c_str(),
                    "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            ::_exit(4);
        }
        // Wait for the first finished game, so the kill lands in play, at a result or between
        // them rather than always during start-up; then a random moment within about a game.
        const auto start = std::chrono::steady_clock::now();
        auto lineCount = [&] {
            std::ifstream in(outFile);
            return static_cast<int>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
        };
        while (lineCount() < 1 && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto firstGame = std::chrono::steady_clock::now() - start;
        std::this_thread::sleep_for(std::uniform_real_distribution<double>(0, 1.5)(random) *
                                    std::max<std::chrono::steady_clock::duration>(firstGame / 3, std::chrono::milliseconds(100)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended before its kill";

        std::ifstream in(outFile);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text.erase(text.rfind('\n') + 1);  // a line cut off by the kill is not a finished game
        const auto lines = gameLines(text);
        ASSERT_GE(lines.size(), 1u);
        const Totals before = expected;
        for (const auto& f : lines) {
            expected.coins += f.at("home_coins");
            expected.gems += f.at("home_gems");
            expected.add(f.at("turn"), f.at("score"), f.at("bricks"), f.at("lucky"), f.at("allclear"), f.at("continues"));
        }
        // After every third game the bot shops at the home; a purchase it made before the
        // kill is in the store but on no line yet.
        const bool shopped = lines.back().at("game") % 3 == 0;

        ASSERT_EQ(integrity(file), "ok");
        auto store = engine::SqliteStore::open(file);
        ASSERT_TRUE(store->persistent());
        engine::KeyValueStore& s = *store;
        const int plays = s.getInt("CountPlay");
        ASSERT_TRUE(plays == expected.plays || plays == expected.plays + 1)
            << plays << " games stored, " << expected.plays << " finished";
        EXPECT_GE(plays, before.plays) << "a committed value went back";
        if (plays == expected.plays + 1) {
            // The killed game's result was stored: the rest of it must be there too, as one game.
            ++killedInResult;
            const int bricks = static_cast<int>(s.getInt("CountBreakBricks") - expected.bricks);
            const int lucky = static_cast<int>(s.getInt("CountLuckyBonus") - expected.lucky);
            const int allClear = static_cast<int>(s.getInt("CountAllClear") - expected.allClear);
            ASSERT_GE(bricks, 0);
            ASSERT_GE(lucky, 0);
            ASSERT_GE(allClear, 0);
            expected.add(s.getInt("Save_Turn"), s.getInt("Save_Score"), bricks, lucky, allClear, 0);
            // Its continues were paid before its result; only the gems it earned are known.
            EXPECT_LE(s.getInt("Gem"), expected.gems);
            expected.gems = s.getInt("Gem");
        } else {
            EXPECT_LE(s.getInt("Gem"), expected.gems) << "gems came from nowhere";
            // A continue in the killed game may have spent a gem, alone.
            expected.gems = s.getInt("Gem");
        }
        if (shopped) expected.coins = s.getInt("Coin");
        expectStoreHolds(s, expected);
        EXPECT_EQ(s.getInt("Gem"), expected.gems);
        for (const auto& entry : fs::directory_iterator(dir / "data"))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
    RecordProperty("killed_with_result_stored", killedInResult);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace testing_support
