#include "main/Runtime.h"
#include "app/Services.h"
#include "assets/GameAssets.h"
#include "assets/scenes/AppScenes.h"
#include "assets/sounds/GameSounds.h"
#include "app/Data.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "platform/backend/headless/HeadlessLoop.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/backend/sdl/Display.h"
#include "platform/backend/sdl/MessageWindow.h"
#include "platform/backend/sdl/SdlMixer.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/SdlWindowLoop.h"
#ifdef __EMSCRIPTEN__
#include "platform/art/SpriteLibrary.h"
#include "platform/backend/web/BakedArt.h"
#include "platform/backend/web/BrowserPages.h"
#include "platform/backend/web/BrowserLoop.h"
#include "tools/web/PageProbe.h"
#endif
#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "platform/io/TextFile.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/DataDir.h"
#include "platform/store/DataDirLock.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "tools/driver/Inspect.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/driver/ScriptDriver.h"
#include "tools/replay/Playback.h"

#ifndef VOLLEY_ASSET_DIR
#define VOLLEY_ASSET_DIR "assets"
#endif
#ifndef VOLLEY_INSTALL_DATA
#define VOLLEY_INSTALL_DATA "share/games/volley"
#endif

namespace volley {
namespace {

using engine::Engine;

enum class Mode { Window, Headless, Shots };

constexpr const char* kFirstScene = "Empty";
// Scripts are a few hundred bytes; this holds some 40,000 commands.
constexpr size_t kMaxScriptBytes = 1u << 20;
// A screen settles (fades, count-ups, the first row dropping in) before its picture.
constexpr float kShotSettleSeconds = 2.0f;

uint64_t seedFrom(const CommandLine& o) {
    if (o.seedGiven) return o.seed;
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The game's data: $VOLLEY_ASSETS when set; next to an installed binary
// (<prefix>/bin/volley reads <prefix>/share/games/volley); else the source tree a build
// came from.
std::string streamingAssets() {
#ifdef __EMSCRIPTEN__
    // The page's own folder, read through the browser's fetch.
    return engine::pageFolder() + "streaming";
#else
    if (const char* env = std::getenv("VOLLEY_ASSETS")) return std::string(env) + "/streaming";
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = exe.parent_path().parent_path() / VOLLEY_INSTALL_DATA / "streaming";
        if (std::filesystem::is_directory(installed, ec)) return installed.string();
    }
    return std::string(VOLLEY_ASSET_DIR) + "/streaming";
#endif
}

// A second game on the same data would answer from its own values and write over the
// first one's progress: it says so and leaves everything as it is.
int refuseSecondGame(Mode mode, const std::filesystem::path& dataDir) {
    std::fprintf(stderr, "volley: another Volley is running on the player data in %s; this one leaves it untouched\n",
                 dataDir.string().c_str());
    if (mode == Mode::Window) {
        engine::showMessageWindow("Volley", "Volley is already running.\n\nSwitch to its window to play on.");
    }
    return kExitAlreadyRunning;
}

void setUpApp(Engine& eng, const CommandLine& opt, const std::filesystem::path& dataDir) {
    engine::AppState& app = eng.app();
    app.persistentDataPath = dataDir.string();
#ifdef __EMSCRIPTEN__
    // The page's addresses are its deployer's: settings.txt beside the page, which
    // assets/web/settings.js copies here before main.
    app.settingsPath = "/page";
#else
    app.settingsPath = app.persistentDataPath;
#endif
    app.streamingAssetsPath = streamingAssets();
    if (opt.screenWidth > 0) engine::setDisplaySize(app, opt.screenWidth, opt.screenHeight);
    if (opt.stats) eng.stats().enable();
}

void openStore(Engine& eng, const CommandLine& opt, const std::filesystem::path& dataDir, bool pictures) {
    // Pictures never write a player's data: a fresh player, or a copy in memory of the
    // one in a data directory named on purpose. A playback reads the player's kept
    // games from a copy.
    if (pictures && opt.dataDir.empty() && opt.replay.empty()) eng.setStore(std::make_unique<engine::MemoryStore>());
    else if (pictures) eng.setStore(engine::SqliteStore::openCopy(dataDir / "player.db"));
    else eng.setStore(engine::SqliteStore::open(dataDir / "player.db"));
}

// The splash once the game has registered it; the empty scene before that.
std::string firstScene(Engine& eng) {
    return eng.scenes().hasScene(Data::scene_splash) ? std::string(Data::scene_splash) : std::string(kFirstScene);
}

void registerScenes(Engine& eng) {
    // Until the game's scenes exist, an empty scene keeps the loop honest.
    eng.scenes().registerScene(kFirstScene, nullptr);
}

bool scriptTakesPictures(const std::vector<ScriptCommand>& commands) {
    for (auto& c : commands)
        if (c.verb == "shot") return true;
    return false;
}

int takeShots(Engine& eng, const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "volley: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    auto* rs = eng.subsystem<engine::RenderSystem>();
    int n = 0;
    std::vector<ShotScreen> screens = shotScreens(eng);
    if (screens.empty()) screens.push_back({kFirstScene, kFirstScene, kShotSettleSeconds, {}});
    for (const ShotScreen& screen : screens) {
        eng.scenes().loadScene(screen.scene);
        if (screen.reach) screen.reach(eng);
        for (int i = 0; i < static_cast<int>(screen.settleSeconds * 60); ++i) eng.frame(1.0f / 60.0f);
        engine::Picture picture;
        char name[32];
        std::snprintf(name, sizeof name, "%02d_", ++n);
        std::string path = (std::filesystem::path(dir) / (name + screen.name + ".png")).string();
        rs->drawFrame();
        if (!rs->renderer().capture(picture) || !picture.savePng(path)) {
            std::fprintf(stderr, "volley: could not save %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}

}  // namespace

int runVolley(const CommandLine& opt) {
    auto wallStart = std::chrono::steady_clock::now();
    Mode mode = !opt.shotsDir.empty() ? Mode::Shots : opt.headless ? Mode::Headless : Mode::Window;
    // Held until the run is over; pictures and playback only ever read a copy of the data.
    const std::filesystem::path dataDir =
        opt.dataDir.empty() ? engine::defaultDataDir() : std::filesystem::path(opt.dataDir);
    const bool readOnly = mode == Mode::Shots || !opt.replay.empty();
    engine::DataDirLock dataLock;
    if (!readOnly) {
        dataLock = engine::DataDirLock::acquire(dataDir);
        if (dataLock.state() == engine::DataDirLock::State::Taken) return refuseSecondGame(mode, dataDir);
        if (dataLock.state() == engine::DataDirLock::State::Unlocked) {
            engine::Log::warning("store: " + dataLock.reason() + "; a second game on this data would not be stopped");
        }
    }
    // After the lock: a second game says that one is running, display or not.
#ifndef __EMSCRIPTEN__
    if (std::string why; mode == Mode::Window && !engine::displayAvailable(why)) {
        std::fprintf(stderr, "volley: %s; play where there is one, or use --headless (--shots DIR for pictures)\n",
                     why.c_str());
        return 1;
    }
#endif
    auto engine = std::make_unique<Engine>(seedFrom(opt));
    Engine& eng = *engine;
    setUpApp(eng, opt, dataDir);
#ifndef __EMSCRIPTEN__
    openStore(eng, opt, dataDir, readOnly);  // the page's is a step of its start-up, below
#endif
    registerScenes(eng);

    std::unique_ptr<ScriptDriver> driver;
    if (!opt.script.empty()) {
        auto text = engine::readTextFile(opt.script, kMaxScriptBytes);
        if (!text.ok()) {
            std::fprintf(stderr, "volley: cannot read script %s: %s\n", opt.script.c_str(), text.error().c_str());
            return 2;
        }
        driver = std::make_unique<ScriptDriver>(eng, makeSceneInspector(eng), std::cout);
        registerPlayCommands(*driver, eng);
        if (!driver->load(text.value())) {
            std::fprintf(stderr, "volley: %s: %s\n", opt.script.c_str(), driver->error().c_str());
            return 2;
        }
    }
    auto afterFrame = [&driver]() { return !driver || driver->afterFrame(); };
    auto inTime = [&eng, &opt]() { return opt.quitAfter < 0 || eng.timeState().time < opt.quitAfter; };

    int code = 0;
    if (mode == Mode::Window) {
        engine::WindowOptions w;
        if (opt.screenWidth > 0) {
            // A size asked for is that size, not the one remembered.
            w.width = opt.screenWidth;
            w.height = opt.screenHeight;
        } else {
            // Beside the player store, not in it: it belongs to this desktop.
            w.placementFile = (std::filesystem::path(eng.app().persistentDataPath) / "window.txt").string();
        }
        w.onReady = [&] {
            addEngineServices(eng, {true, opt.ads});
            registerGame(eng);
            eng.scenes().loadScene(firstScene(eng));
        };
        w.afterFrame = [&] { return afterFrame() && inTime(); };
#ifdef __EMSCRIPTEN__
        // The page check reads the game through the probe.
        attachPageProbe(eng);
        w.afterFrame = [next = w.afterFrame] {
            pageProbeAfterFrame();
            return next();
        };
        // Steps of the page's start-up, each a task of its own: the player's store, and
        // the art, which the page cannot draw (the native build baked it).
        w.startUp.push_back([&] { openStore(eng, opt, dataDir, readOnly); });
        w.startUp.push_back([&eng] {
            engine::loadBakedArt(eng.subsystem<engine::RenderSystem>()->renderer(), engine::SpriteLibrary::shared(),
                                 VOLLEY_BAKED_ART, engine::readBrowserPage);
        });
        if (engine::runInBrowser(eng, w) < 0) {
#else
        if (engine::runWindowed(eng, w) < 0) {
#endif
            std::fprintf(stderr, "volley: no window could be opened; try --headless (or --shots DIR for pictures)\n");
            return 1;
        }
    } else {
        const engine::AppState& app = eng.app();
        bool pictures = mode == Mode::Shots || (driver && scriptTakesPictures(driver->commands()));
        std::unique_ptr<engine::Renderer> renderer;
        if (pictures) renderer = engine::makeOffscreenRenderer(app.displayWidth, app.displayHeight);
        if (pictures && !renderer) {
            std::fprintf(stderr, "volley: the offscreen renderer could not start\n");
            return 1;
        }
        if (!renderer) renderer = std::make_unique<engine::HeadlessRenderer>(app.displayWidth, app.displayHeight);
        auto& rs = eng.addSubsystem<engine::RenderSystem>(std::move(renderer));
        // Draw only for the pictures themselves: the software renderer is slow and the
        // headless one shows nothing.
        rs.setDrawEveryFrame(false);
        addEngineServices(eng, {false, opt.ads});
        registerGame(eng);
        if (mode == Mode::Shots) {
            code = takeShots(eng, opt.shotsDir);
        } else if (!opt.replay.empty()) {
            code = runReplay(eng, opt.replay, std::cout);
        } else if (opt.autoplay > 0) {
            code = runAutoplay(eng, opt.autoplay, std::cout, {opt.autoplayContinue, opt.autoplayQuick});
        } else {
            eng.scenes().loadScene(opt.autoplay == 0 ? std::string(Data::scene_play) : firstScene(eng));
            engine::HeadlessOptions run;
            run.quitAfterGameSeconds = opt.quitAfter;
            if (driver) run.afterFrame = afterFrame;
            engine::runHeadless(eng, run);
        }
    }
    if (driver && driver->exitCode() != 0) {
        std::fprintf(stderr, "volley: script stopped: %s\n", driver->error().c_str());
        code = driver->exitCode();
    }
    // The end is timed from the quit request (or the run's own end) until the engine,
    // the window, the audio device and the sound workers are gone.
    const auto endFrom = eng.app().quitRequested ? eng.app().quitRequestedAt : std::chrono::steady_clock::now();
    const double wall = std::chrono::duration<double>(endFrom - wallStart).count();
    const double gameSeconds = eng.timeState().time;
    engine::FrameStats stats = std::move(eng.stats());
    driver.reset();
    engine::SdlMixer::leaveDeviceToExit();
    engine::SdlRenderer::leaveWindowToExit();
    engine.reset();
    stopSoundWorkers();
    if (opt.stats) {
        const double firstFrameMs =
            stats.frames() ? std::chrono::duration<double, std::milli>(stats.firstFrameEnd() - wallStart).count() : -1;
        const double quitMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - endFrom).count();
        std::printf("%s\n", stats.json(gameSeconds, wall, firstFrameMs, quitMs).c_str());
        std::fflush(stdout);
    }
    return code;
}

}  // namespace volley
