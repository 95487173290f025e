// Cost of the physics step in the game's worst case: a full volley of 300 balls
// bouncing in a closed board with 60 blocks, each contact running hooks on both sides.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

using namespace engine;

// Counts hooks the way a block or ball component would react to them.
class HitCounter : public Component {
public:
    explicit HitCounter(uint64_t& hits) : hits_(hits) {}
    void onCollisionEnter2D(const Collision2D&) override { ++hits_; }
    void onTriggerEnter2D(Collider2D&) override { ++hits_; }

private:
    uint64_t& hits_;
};

// A board 7.7 x 15 inside 0.5-thick walls: 60 of the 7 x 12 block cells filled, 300
// balls launched from the lower part in scattered directions at 15 units/s.
struct Board {
    std::unique_ptr<Engine> engine;
    PhysicsWorld* world = nullptr;
    uint64_t hits = 0;

    explicit Board(int balls) {
        Log::setStderrEnabled(false);
        engine = std::make_unique<Engine>(1);
        world = &engine->addSubsystem<PhysicsWorld>();
        int ballLayer = world->layers().define("Ball");
        int blockLayer = world->layers().define("Block");
        world->layers().setIgnoreLayerCollision(ballLayer, ballLayer);

        const float w = 7.7f, h = 15, t = 0.5f;
        auto box = [&](Vec2 at, Vec2 size, int layer) {
            SceneObject* o = engine->createObject("Box");
            o->setLayer(layer);
            o->transform().setPosition(at);
            o->addComponent<BoxCollider2D>(size);
            return o;
        };
        box({-w / 2 - t / 2, 0}, {t, h + 2 * t}, 0);
        box({w / 2 + t / 2, 0}, {t, h + 2 * t}, 0);
        box({0, -h / 2 - t / 2}, {w + 2 * t, t}, 0);
        box({0, h / 2 + t / 2}, {w + 2 * t, t}, 0);

        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        bool used[84] = {};
        for (int cell = 0, placed = 0; placed < 60; cell = (cell + 1) % 84) {
            if (used[cell] || next() > 0.75f) continue;  // holes let the balls in between
            used[cell] = true;
            ++placed;
            Vec2 at{-3.3f + 1.1f * static_cast<float>(cell % 7), 6.9f - 1.1f * static_cast<float>(cell / 7)};
            box(at, {0.9f, 0.9f}, blockLayer)->addComponent<HitCounter>(hits);
        }
        for (int i = 0; i < balls; ++i) {
            SceneObject* o = engine->createObject("Ball");
            o->setLayer(ballLayer);
            o->transform().setPosition(Vec2{-3.5f + 7 * next(), -7.2f + 1.5f * next()});
            auto* rb = o->addComponent<Rigidbody2D>();
            rb->setMass(0.08f);
            rb->setGravityScale(0);
            rb->setBullet(true);
            o->addComponent<CircleCollider2D>(0.12f);
            o->addComponent<HitCounter>(hits);
            rb->addForce(rotateDeg({1.2f, 0}, 15 + 150 * next()), ForceMode2D::Impulse);
        }
        // Warm up: contacts made, Box2D's pools and our buffers at their working size.
        for (int i = 0; i < 500; ++i) engine->frame(0.02f);
    }
    ~Board() { Log::setStderrEnabled(true); }
};

void BM_PhysicsStep(benchmark::State& state) {
    Board board(static_cast<int>(state.range(0)));
    uint64_t allocs = 0;
    uint64_t hits0 = board.hits;
    for (auto _ : state) {
        uint64_t a0 = allocationCount();
        board.world->onFixedStep(0.02f);
        allocs += allocationCount() - a0;
    }
    double steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / steps;
    state.counters["hooks_per_step"] = static_cast<double>(board.hits - hits0) / steps;
    state.counters["contacts"] = board.world->contactCount();
    state.counters["bodies"] = board.world->bodyCount();
}
BENCHMARK(BM_PhysicsStep)->Arg(300)->Arg(30)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// An aiming ray against the same board: brings poses up to date, then casts.
void BM_PhysicsRaycast(benchmark::State& state) {
    Board board(300);
    uint32_t mask = board.world->layers().maskOf({"Default", "Block"});
    uint64_t allocs = 0;
    float angle = 30;
    for (auto _ : state) {
        uint64_t a0 = allocationCount();
        auto hit = board.world->raycast({0, -7}, rotateDeg({1, 0}, angle), 40, mask);
        allocs += allocationCount() - a0;
        benchmark::DoNotOptimize(hit);
        angle = angle < 150 ? angle + 1 : 30;
    }
    state.counters["allocs_per_ray"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace
