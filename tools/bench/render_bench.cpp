// Cost of one software-rendered 1080x1920 offscreen frame of a busy board: 60
// block sprites, 60 number labels and 300 small balls, through the engine's frame
// and the render system, as the game draws it. Counts heap allocations per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/art/ArtCanvas.h"
#include "platform/art/AtlasBuilder.h"
#include "platform/art/SpriteLibrary.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace {

using namespace engine;

// Builds one fixed scene for two renderers, so their timings differ by the drawing backend alone.
// Each benchmark hands its renderer to the render system, builds the board through it, then lets
// the shared loop move the balls and run frames. The pointers here are borrowed from the engine,
// so a board must not be used after it.
struct Board {
    std::vector<SceneObject*> balls;
};

Board buildBoard(Engine& eng, Renderer& renderer) {
    AtlasBuilder atlas;
    SpriteLibrary lib;
    for (int i = 0; i < 6; ++i) {
        ArtCanvas c(128, 128);
        // The step is added to the packed number, so blue carries into green: i = 1 gives
        // 0x5dbc07, i = 5 gives 0x9dfc47.
        Color base = Color::rgb(0x4dabf7 + 0x101010u * static_cast<uint32_t>(i));
        // The shadow goes down first so that the block's face covers it.
        c.dropShadow({8, 10, 112, 112}, 22, {0, 4}, 8, Color::black().withAlpha(0.35f));
        c.fillRoundedRectVertical({8, 6, 112, 112}, 22, base, base.withAlpha(0.9f));
        atlas.add("block_" + std::to_string(i), std::move(c), 128);
    }
    ArtCanvas ball(32, 32);
    ball.fillCircleRadial({16, 16}, 14, {12, 11}, Color::white(), Color::rgb(0xdde3ea));
    atlas.add("ball", std::move(ball), 200);
    // Fills lib with the pictures added above, so it must come after the last add and before the
    // first lib.get.
    atlas.build(renderer, &lib);

    auto* cam = eng.createObject("Main Camera")->addComponent<Camera>();
    cam->setOrthographicSize(9.6f);
    cam->setBackgroundColor(Color::rgb(0x1b1e2b));
    for (int i = 0; i < 60; ++i) {
        auto* o = eng.createObject("Block");
        // Six columns by ten rows: i = 59 is column 5, row 9, at (4.4, -5.5).
        o->transform().setPosition({-4.4f + static_cast<float>(i % 6) * 1.76f, 8.0f - static_cast<float>(i / 6) * 1.5f, 0});
        o->transform().setLocalScale({1.2f, 1.0f, 1});
        o->addComponent<SpriteRenderer>(lib.get("block_" + std::to_string(i % 6)));
        auto* label = eng.createObject("Label", o)->addComponent<TextMesh>();
        // The remainder is taken before adding 1, so i = 15 gives 255 % 250 + 1 = 6. 17 and 250
        // share no factor, which makes all 60 labels different.
        label->setNumber(1 + i * 17 % 250);
        label->setCharacterSize(0.42f);
        label->setSortingOrder(1);
    }
    Board b;
    for (int i = 0; i < 300; ++i) {
        auto* o = eng.createObject("Ball");
        // Thirty to a row, ten rows, from y = -8 up to -3.5; they reach into the lowest block
        // rows, hence the sorting order above blocks and labels.
        o->transform().setPosition({-5.0f + static_cast<float>(i % 30) * 0.34f, -8.0f + static_cast<float>(i / 30) * 0.5f, 0});
        o->addComponent<SpriteRenderer>(lib.get("ball"))->setSortingOrder(2);
        b.balls.push_back(o);
    }
    return b;
}

void runFrames(benchmark::State& state, Engine& eng, Board& board) {
    for (int i = 0; i < 10; ++i) eng.frame(1.0f / 60.0f);  // warm up: text cache, lists
    uint64_t allocs = 0;
    int tick = 0;
    for (auto _ : state) {
        // Balls move every frame, as in play.
        ++tick;
        for (size_t i = 0; i < board.balls.size(); ++i) {
            Vec3 p = board.balls[i]->transform().localPosition();
            // Odd ticks step right and even ones back, so the balls never drift however many
            // iterations run.
            p.x += (tick & 1) ? 0.01f : -0.01f;
            board.balls[i]->transform().setLocalPosition(p);
        }
        // Read after the moves, so only the frame's allocations count, though the moves are inside
        // the timed loop.
        uint64_t a0 = allocationCount();
        eng.frame(1.0f / 60.0f);
        allocs += allocationCount() - a0;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    // 60 blocks + 60 labels + 300 balls, written by hand; keep it in step with buildBoard.
    state.counters["quads"] = 420;
}

void BM_SoftwareFrame1080x1920(benchmark::State& state) {
    Log::setStderrEnabled(false);
    Engine eng(1);
    auto renderer = makeOffscreenRenderer(1080, 1920);
    if (!renderer) {
        // SkipWithError does not leave the function, so the return keeps a null renderer out of
        // the engine.
        state.SkipWithError("no offscreen renderer");
        return;
    }
    auto& rs = eng.addSubsystem<RenderSystem>(std::move(renderer));
    // The local pointer is empty after the move, so the renderer is reached through its new owner.
    Board board = buildBoard(eng, rs.renderer());
    runFrames(state, eng, board);
}
BENCHMARK(BM_SoftwareFrame1080x1920)->Unit(benchmark::kMicrosecond);

// The same scene with the headless renderer: what the engine's side costs.
void BM_HeadlessFrameSameScene(benchmark::State& state) {
    Log::setStderrEnabled(false);
    Engine eng(1);
    auto& rs = eng.addSubsystem<RenderSystem>(std::make_unique<HeadlessRenderer>(1080, 1920));
    Board board = buildBoard(eng, rs.renderer());
    runFrames(state, eng, board);
}
BENCHMARK(BM_HeadlessFrameSameScene)->Unit(benchmark::kMicrosecond);

}  // namespace
