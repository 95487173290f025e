// volley: the game's entry point. Parses the command line, sets up the engine, the
// player store and the scenes, then runs headless or in a window.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/backend/headless/HeadlessLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/DataDir.h"
#include "platform/store/SqliteStore.h"
#include "tools/driver/ScriptDriver.h"

#ifndef VOLLEY_ASSET_DIR
#define VOLLEY_ASSET_DIR "assets"
#endif

namespace {

uint64_t seedFrom(const volley::CommandLine& o) {
    if (o.seedGiven) return o.seed;
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

std::string streamingAssets() {
    if (const char* env = std::getenv("VOLLEY_ASSETS")) return std::string(env) + "/streaming";
    return std::string(VOLLEY_ASSET_DIR) + "/streaming";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    volley::ParseResult parsed = volley::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "volley: %s\n%s", parsed.error.c_str(), volley::usageText());
        return 2;
    }
    const volley::CommandLine& opt = parsed.options;
    if (opt.help) {
        std::fputs(volley::usageText(), stdout);
        return 0;
    }

    auto wallStart = std::chrono::steady_clock::now();
    engine::Engine eng(seedFrom(opt));
    engine::AppState& app = eng.app();
    std::filesystem::path dataDir = opt.dataDir.empty() ? engine::defaultDataDir() : std::filesystem::path(opt.dataDir);
    app.persistentDataPath = dataDir.string();
    app.streamingAssetsPath = streamingAssets();
    if (opt.screenWidth > 0) {
        app.screenWidth = opt.screenWidth;
        app.screenHeight = opt.screenHeight;
        app.safeArea = {0, 0, static_cast<float>(opt.screenWidth), static_cast<float>(opt.screenHeight)};
    }
    eng.setStore(engine::SqliteStore::open(dataDir / "player.db"));
    if (opt.stats) eng.stats().enable();

    // Until the game's scenes exist, an empty scene keeps the loop honest.
    eng.scenes().registerScene("Empty", nullptr);
    eng.scenes().loadScene("Empty");

    if (!opt.headless) {
        std::fprintf(stderr, "volley: no window backend in this build; run with --headless\n");
        return 1;
    }
    std::unique_ptr<volley::ScriptDriver> driver;
    if (!opt.script.empty()) {
        std::ifstream in(opt.script);
        if (!in) {
            std::fprintf(stderr, "volley: cannot read script %s\n", opt.script.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        driver = std::make_unique<volley::ScriptDriver>(eng, volley::SceneInspector{}, std::cout);
        if (!driver->load(text.str())) {
            std::fprintf(stderr, "volley: %s: %s\n", opt.script.c_str(), driver->error().c_str());
            return 2;
        }
    }

    engine::HeadlessOptions run;
    run.quitAfterGameSeconds = opt.quitAfter;
    if (driver) run.afterFrame = [&driver] { return driver->afterFrame(); };
    engine::runHeadless(eng, run);
    if (driver && driver->exitCode() != 0) {
        std::fprintf(stderr, "volley: script stopped: %s\n", driver->error().c_str());
        return driver->exitCode();
    }

    if (opt.stats) {
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        std::printf("%s\n", eng.stats().json(eng.timeState().time, wall).c_str());
    }
    return 0;
}
