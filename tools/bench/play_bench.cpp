// The play scene at its heaviest: turn 120, a full board of blocks that do not
// break, and a volley of 100 balls in flight (and one of 120 at 1x and 3x). Reports
// the simulation cost of a frame (median and p99, µs) and the heap allocations per
// frame once the volley is out;
// with argument 1 the block numbers are not drawn, which leaves the simulation's own
// allocations (the text cache rasterises every number a hit changes). The same at
// turn 100 drawn by the offscreen software renderer gives the render cost too.
// Also the autoplay bot's game seconds per wall second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <vector>

#include "app/Services.h"
#include "assets/GameAssets.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextMesh.h"
#include "app/PlayManager.h"
#include "play/CtrBlock.h"
#include "play/CtrGame.h"
#include "play_ui/CtrUI.h"
#include "play/Player.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/autoplay/BotInput.h"

namespace {

using Clock = std::chrono::steady_clock;

// Without `drawn` nothing is drawn, as in `volley --headless`.
std::unique_ptr<engine::Engine> makeGame(uint64_t seed, bool software = false, bool drawn = true) {
    engine::Log::setStderrEnabled(false);
    auto e = std::make_unique<engine::Engine>(seed);
    auto& app = e->app();
    std::unique_ptr<engine::Renderer> renderer;
    if (software) {
        renderer = engine::makeOffscreenRenderer(app.displayWidth, app.displayHeight);
        if (!renderer) return nullptr;
    } else {
        renderer = std::make_unique<engine::HeadlessRenderer>(app.displayWidth, app.displayHeight);
    }
    e->addSubsystem<engine::RenderSystem>(std::move(renderer)).setDrawEveryFrame(drawn);
    volley::addEngineServices(*e, {false, "complete"});
    volley::registerGame(*e);
    return e;
}

void frame(engine::Engine& e) { e.frame(1.0f / 60.0f); }

// Loads play, fills every row but the last with blocks (by default ones that do not
// break), sets the turn and fires a volley (100 balls by default) that the closed
// floor keeps in the air; at `speed` above 1 the fast-forward button is tapped to it
// once it shows. Returns once the whole volley is out.
void fillBoardAndFire(engine::Engine& e, int turn, bool hideLabels, int health = 1000000, int balls = 100,
                      int speed = 1, int healthStep = 0) {
    e.scenes().loadScene("3_Play");
    while (volley::CtrGame::instance()->IsLock()) frame(e);
    auto* game = volley::CtrGame::instance();
    auto* board = volley::CtrBlock::instance();
    auto* player = volley::Player::instance();
    game->turnCount = 400;  // six items a row
    for (int i = 1; i < static_cast<int>(board->transfomY.size()) - 1; ++i)
        board->SpwanBlock(i, health + healthStep * (i - 1));
    game->turnCount = turn;
    if (hideLabels) {
        // Labels hidden: what is left is the simulation's own allocation.
        std::vector<engine::TextMesh*> labels;
        e.findObjectsOfType<engine::TextMesh>(labels);
        for (auto* l : labels) l->setEnabled(false);
    }
    player->ballMaxCount = player->ballCount = balls;
    game->MakeRoomForVolley();  // as before an aim, for the board made here
    // Close the board below the launcher so the volley stays in the air: every frame
    // then has all the balls bouncing off walls and blocks, hooks and all.
    if (auto* bottom = e.findObject("InTrigger"))
        if (auto* c = bottom->getComponent<engine::Collider2D>()) c->setEnabled(false);
    engine::SceneObject* floor = e.createObject("BenchFloor");
    floor->transform().setPosition({0, volley::Player::kLauncherY - 0.7f, 0});
    floor->setLayer(engine::PhysicsWorld::current()->layers().nameToLayer("Wall"));
    floor->addComponent<engine::BoxCollider2D>(engine::Vec2{9, 1});
    auto at = volley::aimPicturePoint(e, 35);
    auto push = [&](engine::PointerEvent::Kind k) {
        engine::pointerAtPicture(e.app(), e.pointer(), k, *at);
        frame(e);
    };
    push(engine::PointerEvent::Kind::Down);
    push(engine::PointerEvent::Kind::Up);
    // 100 balls leave in 3.5 s; measure once the volley is all in flight and the
    // fast-forward button, which pops in 4 s after the shot, is at rest (its label's
    // first plain draw is a first use, once a process).
    for (int i = 0; i < 4 * 60; ++i) frame(e);
    engine::SceneObject* button = volley::CtrUI::instance() ? volley::CtrUI::instance()->btnFastForward : nullptr;
    while (button && button->transform().localScale().x < 1) frame(e);
    for (int i = 1; i < speed; ++i) volley::bot::tapNamed(e, "Click_FastForward");
    while (player->ballCount > 0) frame(e);
}

void measureFrames(benchmark::State& state, engine::Engine& e) {
    auto* player = volley::Player::instance();
    e.stats().enable();
    std::vector<double> us;
    us.reserve(1 << 16);
    uint64_t allocs = 0, frames = 0;
    size_t inFlight = 0;
    for (auto _ : state) {
        uint64_t a0 = engine::allocationCount();
        auto t0 = Clock::now();
        frame(e);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        allocs += engine::allocationCount() - a0;
        ++frames;
        inFlight += player->activeBall.size();
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["sim_median_us"] = e.stats().simPercentile(50);
    state.counters["sim_p99_us"] = e.stats().simPercentile(99);
    state.counters["render_median_us"] = e.stats().renderPercentile(50);
    state.counters["render_p99_us"] = e.stats().renderPercentile(99);
    state.counters["balls_in_flight"] = static_cast<double>(inFlight) / static_cast<double>(frames);
}

void BM_PlayFrameFullBoard100Balls(benchmark::State& state) {
    auto e = makeGame(1);
    fillBoardAndFire(*e, 120, state.range(0) == 1);
    measureFrames(state, *e);
}
// A hundred seconds of play with the whole volley in the air: long enough for a rare
// growth (a new peak of contacts or tweens) to show.
BENCHMARK(BM_PlayFrameFullBoard100Balls)->Arg(0)->Arg(1)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// A long volley fast-forwarded: 120 balls at turn 120 on the full board, at 1x and
// at 3x (2.5 fixed steps a frame).
void BM_PlayFrameFullBoard120BallsFast(benchmark::State& state) {
    auto e = makeGame(1);
    fillBoardAndFire(*e, 120, false, 1000000, 120, static_cast<int>(state.range(0)));
    measureFrames(state, *e);
    state.counters["time_scale"] = engine::Time::timeScale();
}
BENCHMARK(BM_PlayFrameFullBoard120BallsFast)->Arg(1)->Arg(3)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// Turn 100, drawn every frame at 1080x1920 by the software renderer, HUD and all.
void BM_PlayFrameTurn100Software(benchmark::State& state) {
    auto e = makeGame(1, true);
    if (!e) return state.SkipWithError("no offscreen renderer");
    fillBoardAndFire(*e, 100, false);
    measureFrames(state, *e);
}
BENCHMARK(BM_PlayFrameTurn100Software)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Blocks that break under the volley: combo pictures, break bursts, sounds, camera
// shakes, the lucky show, numbers changing on every hit.
void BM_PlayFrameBreaking(benchmark::State& state) {
    auto e = makeGame(1);
    fillBoardAndFire(*e, 100, false, 120, 100, 1, 300);
    // Five seconds first: caches and pools reach their working size on the first
    // breaks (a new sound name, a label's first text), not on every one. Rows of 120,
    // 420, 720... keep breaking one after another through the measured 100 s without
    // emptying the board.
    for (int i = 0; i < 300; ++i) frame(*e);
    const int before = volley::PlayManager::Instance()->countBreakeBrick;
    measureFrames(state, *e);
    state.counters["bricks_broken"] = volley::PlayManager::Instance()->countBreakeBrick - before;
}
BENCHMARK(BM_PlayFrameBreaking)->Iterations(6000)->Unit(benchmark::kMicrosecond);

void BM_AutoplayGame(benchmark::State& state) {
    double game = 0, wall = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        auto e = makeGame(seed++, false, false);
        std::ostringstream out;
        auto t0 = Clock::now();
        const double g0 = e->timeState().time;
        volley::runAutoplay(*e, 1, out);
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        game += e->timeState().time - g0;
    }
    state.counters["game_s_per_wall_s"] = game / wall;
}
BENCHMARK(BM_AutoplayGame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
