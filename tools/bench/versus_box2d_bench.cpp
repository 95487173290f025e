// What the game around the physics costs: seeded bot games, whole, against a plain
// Box2D program flying the same ball-seconds over the play board (its walls, the
// bot games' average number of 0.9 blocks in the top rows), with the game's
// settings: 0.02 s steps, 8 and 3 iterations, balls of radius 0.12 that pass
// through each other, no friction, full restitution. Volleys of the games' average
// size leave one point 0.035 s apart at 15 units/s along one aim (the balls in its
// line pair up in Box2D's broad phase), each ball taken out when it comes back to
// the launcher line; the next volley leaves at another aim once all are back. Both
// are timed by this thread's CPU clock, in one process; `game_per_raw` is the
// ratio. Also the bot's game seconds per CPU second.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <sstream>
#include <vector>

#include "app/Services.h"
#include "assets/GameAssets.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "platform/render/RenderSystem.h"
#include "play/CtrBlock.h"
#include "play/Player.h"
#include "tools/autoplay/Autoplay.h"

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Counts, after the physics of each step, the balls in flight and the pieces on
// the board while any fly, the volleys and the balls they launch.
class FlightCounter : public engine::Subsystem {
public:
    void onFixedStep(float) override {
        const volley::Player* p = volley::Player::instance();
        const size_t flying = p ? p->activeBall.size() : 0;
        if (flying > flying_) launched += flying - flying_;
        if (flying > 0 && flying_ == 0) ++volleys;
        flying_ = flying;
        if (flying == 0) return;
        ++flightSteps;
        ballSteps += flying;
        if (const volley::CtrBlock* b = volley::CtrBlock::instance()) blockSteps += static_cast<uint64_t>(b->itemCount());
    }
    uint64_t flightSteps = 0, ballSteps = 0, blockSteps = 0, volleys = 0, launched = 0;

private:
    size_t flying_ = 0;
};

// The plain program: a world as the play scene's, nothing else.
class RawBoard {
public:
    RawBoard(int balls, int blocks) : world_(b2Vec2(0, 0)) {
        const float half = 3.5f, top = 7;
        solid({-half - 0.5f, 2}, {1, 24});
        solid({half + 0.5f, 2}, {1, 24});
        solid({0, top + 0.5f}, {half * 2 + 2, 1});
        for (int i = 0; i < blocks; ++i)
            solid({-3.0f + static_cast<float>(i % 7), 6.4f - static_cast<float>(i / 7)}, {0.9f, 0.9f});
        circle_.m_radius = 0.12f;
        ball_.shape = &circle_;
        ball_.friction = 0;
        ball_.restitution = 1;
        ball_.restitutionThreshold = 0.001f;
        ball_.filter.groupIndex = -1;  // balls pass through balls
        balls_ = balls;
    }
    // Steps once, launching the balls whose slot has come and taking out those back
    // at the launcher line; returns the balls that flew.
    int step() {
        if (launched_ == balls_ && flying_.empty()) {
            launched_ = 0;
            volleyStep_ = 0;
            aim_ = aim_ >= 140 ? 40 : aim_ + 23;
        }
        while (launched_ < balls_ && launched_ * 0.035 <= static_cast<double>(volleyStep_) * 0.02) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.fixedRotation = true;
            bd.gravityScale = 0;
            bd.position.Set(0.3f, kLauncherY + 0.13f);
            const float a = aim_ * b2_pi / 180;
            bd.linearVelocity.Set(15 * std::cos(a), 15 * std::sin(a));
            b2Body* b = world_.CreateBody(&bd);
            b->CreateFixture(&ball_);
            flying_.push_back(b);
            ++launched_;
        }
        world_.Step(0.02f, 8, 3);
        ++volleyStep_;
        const int flew = static_cast<int>(flying_.size());
        std::erase_if(flying_, [this](b2Body* b) {
            if (b->GetPosition().y >= kLauncherY || b->GetLinearVelocity().y > 0) return false;
            world_.DestroyBody(b);
            return true;
        });
        return flew;
    }

private:
    void solid(b2Vec2 centre, b2Vec2 size) {
        b2BodyDef bd;
        bd.position = centre;
        b2PolygonShape box;
        box.SetAsBox(size.x / 2, size.y / 2);
        world_.CreateBody(&bd)->CreateFixture(&box, 0);
    }
    b2World world_;
    b2CircleShape circle_;
    b2FixtureDef ball_;
    static constexpr float kLauncherY = -3.129f;
    std::vector<b2Body*> flying_;
    int balls_ = 0, launched_ = 0;
    float aim_ = 62;
    uint64_t volleyStep_ = 0;
};

void BM_GameVersusRawBox2D(benchmark::State& state) {
    double gameCpu = 0, rawCpu = 0, gameSeconds = 0;
    uint64_t flightSteps = 0, ballSteps = 0, blockSteps = 0, volleys = 0, launched = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        engine::Log::setStderrEnabled(false);
        auto e = std::make_unique<engine::Engine>(seed++);
        e->addSubsystem<engine::RenderSystem>(
             std::make_unique<engine::HeadlessRenderer>(e->app().displayWidth, e->app().displayHeight))
            .setDrawEveryFrame(false);
        volley::addEngineServices(*e, {false, "complete"});
        volley::registerGame(*e);
        auto& counter = e->addSubsystem<FlightCounter>();
        std::ostringstream out;
        const double t0 = cpuSeconds();
        volley::runAutoplay(*e, 1, out);
        gameCpu += cpuSeconds() - t0;
        gameSeconds += e->timeState().time;
        const FlightCounter game = counter;  // the engine owns it
        e.reset();
        flightSteps += game.flightSteps;
        ballSteps += game.ballSteps;
        blockSteps += game.blockSteps;
        volleys += game.volleys;
        launched += game.launched;
        const double balls = game.volleys ? static_cast<double>(game.launched) / static_cast<double>(game.volleys) : 0;
        const double blocks =
            game.flightSteps ? static_cast<double>(game.blockSteps) / static_cast<double>(game.flightSteps) : 0;
        RawBoard raw(std::max(1, static_cast<int>(std::lround(balls))), static_cast<int>(std::lround(blocks)));
        const double r0 = cpuSeconds();
        for (uint64_t flown = 0; flown < game.ballSteps;) flown += static_cast<uint64_t>(raw.step());
        rawCpu += cpuSeconds() - r0;
    }
    engine::Log::setStderrEnabled(true);
    const auto fs = static_cast<double>(flightSteps);
    state.counters["game_per_raw"] = rawCpu > 0 ? gameCpu / rawCpu : 0;
    state.counters["game_s_per_cpu_s"] = gameSeconds / gameCpu;
    state.counters["game_cpu_ms"] = gameCpu * 1e3 / static_cast<double>(state.iterations());
    state.counters["raw_cpu_ms"] = rawCpu * 1e3 / static_cast<double>(state.iterations());
    state.counters["balls_in_flight"] = fs > 0 ? static_cast<double>(ballSteps) / fs : 0;
    state.counters["volley_balls"] = volleys ? static_cast<double>(launched) / static_cast<double>(volleys) : 0;
    state.counters["blocks"] = fs > 0 ? static_cast<double>(blockSteps) / fs : 0;
}
BENCHMARK(BM_GameVersusRawBox2D)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
