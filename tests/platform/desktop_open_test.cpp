// Opening an address through xdg-open: one that cannot start, one that finds nothing
// to open the address with, and one that opens it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/io/DesktopOpen.h"

namespace {

namespace fs = std::filesystem;

class DesktopOpen : public ::testing::Test {
protected:
    DesktopOpen() : dir_(fs::temp_directory_path() / ("volley-desktop-open-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        if (const char* path = std::getenv("PATH")) path_ = path;
        ::setenv("PATH", dir_.c_str(), 1);
    }
    ~DesktopOpen() override {
        ::setenv("PATH", path_.c_str(), 1);
        fs::remove_all(dir_);
    }
    // An xdg-open that notes the address and ends with `code`.
    void fakeOpener(int code) {
        const fs::path file = dir_ / "xdg-open";
        std::ofstream(file) << "#!/bin/sh\necho \"$1\" > " << (dir_ / "asked").string() << "\nexit " << code << "\n";
        fs::permissions(file, fs::perms::owner_all);
    }
    // The refusals once the opener has ended.
    int refusalsAfterExit(const std::shared_ptr<std::atomic<int>>& refused) {
        for (int i = 0; i < 500 && refused->load() == 0 && !fs::exists(dir_ / "asked"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return refused->load();
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(DesktopOpen, TellsAnOpenerThatCannotStartOrFindsNothingFromOneThatOpens) {
    auto refused = std::make_shared<std::atomic<int>>(0);
    EXPECT_FALSE(engine::openInDesktop("https://example.com/", refused)) << "no xdg-open on the path";
    EXPECT_EQ(refused->load(), 0);

    fakeOpener(3);  // xdg-open's "a required tool could not be found"
    ASSERT_TRUE(engine::openInDesktop("https://example.com/a", refused));
    EXPECT_EQ(refusalsAfterExit(refused), 1);

    fs::remove(dir_ / "asked");
    fakeOpener(0);
    ASSERT_TRUE(engine::openInDesktop("https://example.com/b", refused));
    EXPECT_EQ(refusalsAfterExit(refused), 1) << "no new refusal";
    std::string asked;
    std::getline(std::ifstream(dir_ / "asked"), asked);
    EXPECT_EQ(asked, "https://example.com/b");
}

}  // namespace
