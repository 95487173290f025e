// Two real games on one data folder: whichever starts second, or loses the race when
// both start at once, leaves the store untouched with its own exit code; a killed owner
// never blocks the next start.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "platform/store/DataDirLock.h"
#include "platform/store/SqliteStore.h"
#include "support/VolleyBinary.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::DataDirLock;

class OneOwner : public ::testing::Test {
protected:
    OneOwner() : dir_(fs::temp_directory_path() / ("volley-one-owner-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~OneOwner() override {
        while (!running_.empty()) stop(running_.back());
        fs::remove_all(dir_);
    }

    fs::path data() const { return dir_ / "data"; }

    // A game that sets the coins and stays on the home screen until it is stopped.
    pid_t startGame(int coins) {
        const fs::path script = dir_ / ("game-" + std::to_string(coins) + ".txt");
        std::ofstream(script) << "set Coin int " << coins << "\nwait 86400\n";
        const char* bin = std::getenv("VOLLEY_BIN");
        std::vector<std::string> args = {bin ? bin : "volley", "--headless", "--data-dir", data().string(),
                                         "--script", script.string()};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int rc = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        EXPECT_EQ(rc, 0) << argv[0];
        if (rc != 0 || pid <= 0) return 0;
        running_.push_back(pid);
        return pid;
    }

    // The folder is owned once this process can no longer lock it.
    bool ownedElsewhere() { return DataDirLock::acquire(data()).state() == DataDirLock::State::Taken; }
    bool waitUntilOwned() {
        for (int i = 0; i < 1000; ++i) {
            if (ownedElsewhere()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The stored coins once the games are over, and a store that opens as ours.
    int storedCoins() {
        auto copy = engine::SqliteStore::openCopy(data() / "player.db");
        return copy->getInt("Coin", -1);
    }
    void stop(pid_t pid) {
        if (pid <= 0) return;  // never a signal to a whole group
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        std::erase(running_, pid);
    }
    // -1 while it runs; its exit code once it has ended, waiting up to `seconds`.
    int exitCode(pid_t pid, double seconds) {
        if (pid <= 0) return 127;
        for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                std::erase(running_, pid);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    fs::path dir_;
    std::vector<pid_t> running_;
};

TEST_F(OneOwner, ASecondGameLeavesTheFirstOnesDataAloneAndAKilledOwnerBlocksNothing) {
    const pid_t first = startGame(7);
    ASSERT_GT(first, 0);
    ASSERT_TRUE(waitUntilOwned());
    // Headless and windowed (the window's notice needs a display; the exit code does not).
    for (const char* mode : {"--headless --quit-after 5", "--quit-after 5"}) {
        SCOPED_TRACE(mode);
        const auto second = testing_support::runVolleyBinary(mode, "set Coin int 999\nquit\n", "", data());
        EXPECT_EQ(second.code, volley::kExitAlreadyRunning);
        EXPECT_EQ(second.out, "");
    }
    EXPECT_EQ(exitCode(first, 0.2), -1) << "the first game plays on";
    stop(first);  // SIGKILL: the kernel drops its lock
    EXPECT_EQ(storedCoins(), 7) << "the refused game wrote nothing";
    const auto next = testing_support::runVolleyBinary("--headless --quit-after 1", "set Coin int 8\n", "", data());
    EXPECT_EQ(next.code, 0);
    EXPECT_EQ(storedCoins(), 8);
}

TEST_F(OneOwner, OfTwoGamesStartedTogetherExactlyOneRuns) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Alternate which one is started first: either may win the race.
        const bool aFirst = round % 2 == 0;
        const pid_t x = startGame(aFirst ? 100 + round : 200 + round);
        const pid_t y = startGame(aFirst ? 200 + round : 100 + round);
        ASSERT_TRUE(x > 0 && y > 0);
        int xCode = -1, yCode = -1;
        for (int i = 0; i < 1000 && xCode < 0 && yCode < 0; ++i) {
            xCode = exitCode(x, 0.01);
            if (xCode < 0) yCode = exitCode(y, 0.01);
        }
        ASSERT_TRUE(xCode >= 0 || yCode >= 0) << "neither game gave way";
        EXPECT_EQ(xCode >= 0 ? xCode : yCode, volley::kExitAlreadyRunning);
        const pid_t winner = xCode >= 0 ? y : x;
        EXPECT_EQ(exitCode(winner, 0.3), -1) << "the other game plays on";
        stop(winner);
        const int winnerCoins = (winner == x) == aFirst ? 100 + round : 200 + round;
        EXPECT_EQ(storedCoins(), winnerCoins);
    }
}

}  // namespace
