// The player's data folder: made private whatever the umask, and owned by one holder
// of its lock at a time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/store/DataDir.h"
#include "platform/store/DataDirLock.h"

namespace {

namespace fs = std::filesystem;
using engine::DataDirLock;

// Each test gets its own empty root under the temp directory, named by process id so that test
// processes running side by side don't share one. The destructor removes it with all that a test
// left inside.
class DataFolder : public ::testing::Test {
protected:
    DataFolder() : root_(fs::temp_directory_path() / ("volley-data-dir-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~DataFolder() override {
        fs::remove_all(root_);
    }
    fs::path root_;
};

TEST_F(DataFolder, MissingFoldersAreMadeForTheOwnerAloneWhateverTheUmask) {
    // The masks are octal but the folder names print them in decimal: 022 gives "m18" and 077
    // gives "m63".
    for (mode_t mask : {000, 022, 077}) {
        SCOPED_TRACE(mask);
        // The umask belongs to the whole process, so it is put back before the first ASSERT, which
        // could return early.
        const mode_t old = ::umask(mask);
        const fs::path dir = root_ / ("m" + std::to_string(mask)) / "share" / "volley";
        std::error_code ec;
        engine::createPrivateDirectories(dir, ec);
        ::umask(old);
        ASSERT_FALSE(ec) << ec.message();
        // Checks volley, share and the mask's folder, stopping short of the root, which the
        // fixture made under the ordinary umask.
        for (fs::path p = dir; p != root_; p = p.parent_path())
            EXPECT_EQ(fs::status(p).permissions(), fs::perms::owner_all) << p;
    }
}

TEST_F(DataFolder, AFolderThatExistsKeepsItsModeAndAFileInTheWayIsAnError) {
    // Mode 0750 differs from the 0700 given to new folders, so a reset would show.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    std::error_code ec;
    engine::createPrivateDirectories(root_, ec);
    EXPECT_FALSE(ec);
    EXPECT_EQ(fs::status(root_).permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    std::ofstream(root_ / "file") << "x";
    engine::createPrivateDirectories(root_ / "file" / "below", ec);
    EXPECT_TRUE(ec);
}

TEST_F(DataFolder, OneHolderOwnsTheFolderUntilItLetsGo) {
    const fs::path dir = root_ / "data";
    DataDirLock first = DataDirLock::acquire(dir);
    ASSERT_EQ(first.state(), DataDirLock::State::Owned) << first.reason();
    // Even a second try from the same process must be refused.
    EXPECT_EQ(DataDirLock::acquire(dir).state(), DataDirLock::State::Taken);
    DataDirLock moved = std::move(first);
    EXPECT_EQ(DataDirLock::acquire(dir).state(), DataDirLock::State::Taken) << "a move keeps the lock";
    // Assigning an empty lock over the held one releases it.
    moved = DataDirLock();
    EXPECT_EQ(DataDirLock::acquire(dir).state(), DataDirLock::State::Owned);
}

TEST_F(DataFolder, ALockFileThatIsNotAFileNeitherHangsNorRefusesTheGame) {
    const fs::path dir = root_ / "data";
    fs::create_directories(dir);
    // A plain blocking open of a FIFO waits for its other end, which nobody opens here.
    ASSERT_EQ(::mkfifo((dir / DataDirLock::kFileName).c_str(), 0600), 0);
    const DataDirLock lock = DataDirLock::acquire(dir);
    EXPECT_EQ(lock.state(), DataDirLock::State::Unlocked);
    EXPECT_NE(lock.reason().find("not a regular file"), std::string::npos) << lock.reason();
}

}  // namespace
