/*
 * Measures how balls fly by running the real game without a window. FlightLog samples the active
 * balls on each fixed step, counts each kind of fault at most once per flight, and times a volley
 * from the first active ball until none is left. surveyFlights() lets autoplay play a fresh game
 * for each seed and sums the counts. measureSpacing() fires one volley at a chosen angle and
 * measures the gaps between neighbouring balls, from physics or drawn positions. Both get their
 * game from makeSurveyGame().
 */
#include "tools/flight/FlightLog.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/Services.h"
#include "assets/GameAssets.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/base/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/RenderSystem.h"
#include "play/Ball.h"
#include "play/CtrGame.h"
#include "play/GuideLine.h"
#include "play/Player.h"
#include "tools/autoplay/Autoplay.h"

namespace volley {
namespace {

constexpr float kSpeed = 15;
constexpr float kFlattest = 5;  // degrees from the horizontal
constexpr float kBoardHalfWidth = 3.5f;
constexpr float kBoardTop = 7.0f;

// Balls on their way back, out of the physics world or with the collider off do not count as
// flying.
bool inFlight(const Ball& b) {
    return !b.isBack() && b.rb && b.rb->inWorld() && b.collider && b.collider->enabled();
}

// Where the ball is drawn this frame.
engine::Vec2 drawnAt(const Ball& b) { return b.transform().drawPosition().xy(); }

}  // namespace

void FlightCounts::add(const FlightCounts& o) {
    flights += o.flights;
    flat += o.flat;
    outside += o.outside;
    offSpeed += o.offSpeed;
    // Keeps the speed farthest from kSpeed in either direction: 14.2 replaces 15.5, being 0.8 away
    // rather than 0.5.
    if (std::fabs(o.worstSpeed - kSpeed) > std::fabs(worstSpeed - kSpeed)) worstSpeed = o.worstSpeed;
    volleys += o.volleys;
    recalled += o.recalled;
    longestVolley = std::max(longestVolley, o.longestVolley);
    longestUnrecalled = std::max(longestUnrecalled, o.longestUnrecalled);
}

FlightLog::FlightLog(float halfWidth, float topY) : halfWidth_(halfWidth), topY_(topY) { flying_.reserve(512); }

void FlightLog::onFixedStep(float /*dt*/) {
    ++steps_;
    Player* p = Player::instance();
    if (!p) {
        // Without a player the ball pointers may be stale, so the records are dropped, and a
        // volley under way is abandoned uncounted.
        flying_.clear();
        volleyStart_ = -1;
        return;
    }
    const double now = engine::Time::timeAsDouble();
    if (p->activeBall.empty()) {
        if (volleyStart_ >= 0) finishVolley(recallSeen_);
    } else if (volleyStart_ < 0) {
        volleyStart_ = now;
        recallSeen_ = false;
    }
    // Remembers a recall for the rest of the volley, even if the flag drops before the last ball
    // is gone.
    recallSeen_ = recallSeen_ || p->isReturnBall;
    for (const Ball* b : p->activeBall) {
        if (!inFlight(*b)) continue;
        auto [it, fresh] = flying_.try_emplace(b, Flight{steps_, false, false, false});
        Flight& f = it->second;
        // Last seen in step 40 and now in 41 is the same flight, as 41 < 41 is false. Seen again
        // in 42, the ball missed a step, so it starts a new flight with its fault marks cleared.
        if (fresh || f.step + 1 < steps_) {  // a new flight (a ball comes back from its pool)
            f = Flight{steps_, false, false, false};
            ++counts_.flights;
        }
        f.step = steps_;
        const engine::Vec2 v = b->rb->linearVelocity();
        const float speed = v.length();
        if (speed <= 0) continue;  // stopped on its way back
        // Taking absolute values folds all four directions into 0 to 90 degrees, so (-10, 10)
        // gives 45. The small slack below keeps rounding from flagging a ball at exactly the
        // limit.
        const float angle = std::atan2(std::fabs(v.y), std::fabs(v.x)) * engine::kRad2Deg;
        if (angle < kFlattest - 1e-3f && !f.flat) {
            f.flat = true;
            ++counts_.flat;
        }
        if (std::fabs(speed - kSpeed) > std::fabs(counts_.worstSpeed - kSpeed)) counts_.worstSpeed = speed;
        if (std::fabs(speed - kSpeed) > 0.01f && !f.offSpeed) {
            f.offSpeed = true;
            ++counts_.offSpeed;
        }
        const engine::Vec2 at = b->rb->position();
        // Checks the sides and the top; leaving through the bottom is not counted.
        if ((std::fabs(at.x) > halfWidth_ || at.y > topY_) && !f.outside) {
            f.outside = true;
            ++counts_.outside;
        }
    }
}

void FlightLog::finishVolley(bool recalled) {
    ++counts_.volleys;
    if (recalled) ++counts_.recalled;
    const double length = engine::Time::timeAsDouble() - volleyStart_;
    counts_.longestVolley = std::max(counts_.longestVolley, length);
    if (!recalled) counts_.longestUnrecalled = std::max(counts_.longestUnrecalled, length);
    // -1 marks that no volley is under way, so the next active ball starts the clock again.
    volleyStart_ = -1;
}

SurveyGame makeSurveyGame(uint64_t seed) {
    engine::Log::setStderrEnabled(false);
    SurveyGame g;
    g.engine = std::make_unique<engine::Engine>(seed);
    engine::Engine& e = *g.engine;
    e.addSubsystem<engine::RenderSystem>(
        std::make_unique<engine::HeadlessRenderer>(e.app().displayWidth, e.app().displayHeight));
    addEngineServices(e, {false, "complete"});
    // The engine holds the log, so this pointer is good only while g.engine lives.
    g.log = &e.addSubsystem<FlightLog>(kBoardHalfWidth, kBoardTop);
    registerGame(e);
    return g;
}

bool surveyFlights(int seeds, int gamesPerSeed, float volleyFrame, FlightCounts& total) {
    for (int seed = 1; seed <= seeds; ++seed) {
        SurveyGame g = makeSurveyGame(static_cast<uint64_t>(seed));
        std::ostringstream out;
        // Stopping here leaves the counts of the earlier seeds in `total`.
        if (runAutoplay(*g.engine, gamesPerSeed, out, {.volleyFrame = volleyFrame}) != 0) return false;
        total.add(g.log->counts());
    }
    return true;
}

Spacing measureSpacing(int balls, float degrees, bool drawn) {
    SurveyGame g = makeSurveyGame(1);
    engine::Engine& e = *g.engine;
    Spacing s;
    const float frame = 1.0f / 60;
    if (!e.scenes().loadScene("3_Play")) return s;
    // Gives the game up to 600 frames, 10 seconds of game time, to appear and unlock.
    for (int i = 0; i < 600 && (!CtrGame::instance() || CtrGame::instance()->IsLock()); ++i) e.frame(frame);
    Player* p = Player::instance();
    if (!p || !p->guideLine) return s;
    p->ballMaxCount = p->ballCount = balls;
    const engine::Vec2 launch = p->guideLine->transform().position().xy();
    // Degrees are counted from straight up: 0 gives the direction (0, 1), and 30 gives about
    // (-0.5, 0.87).
    const float a = (degrees + 90) * engine::kDeg2Rad;
    const engine::Vec2 dir{std::cos(a), std::sin(a)};
    auto at = aimPicturePoint(e, degrees);
    if (!at) return s;
    engine::pointerAtPicture(e.app(), e.pointer(), engine::PointerEvent::Kind::Down,
                             aimPressPoint(e, degrees).value_or(*at));
    // A frame runs between press and release, so the game can take the press before the release
    // arrives.
    e.frame(frame);
    engine::pointerAtPicture(e.app(), e.pointer(), engine::PointerEvent::Kind::Up, *at);
    // Gaps between balls fired one after the other, both still on their first leg.
    std::vector<const Ball*> order;
    // `order` keeps balls in the order they were first seen, and `along` and `last` share its
    // indices.
    std::vector<float> along;
    std::vector<engine::Vec2> last;
    double sum = 0;
    s.min = 1e9f;
    auto measure = [&](bool usePhysics) {
        for (const Ball* b : p->activeBall)
            if (std::find(order.begin(), order.end(), b) == order.end()) order.push_back(b);
        // NaN means not measured this frame. `last` is only resized, so older balls keep their
        // previous position and new ones start with none.
        along.assign(order.size(), NAN);
        last.resize(order.size(), engine::Vec2{NAN, NAN});
        for (size_t i = 0; i < order.size(); ++i) {
            const Ball* b = order[i];
            if (!inFlight(*b) || b->touched()) {
                last[i] = {NAN, NAN};
                continue;
            }
            engine::Vec2 q = usePhysics ? b->rb->position() : drawnAt(*b);
            // Distance from the launcher along the aimed line.
            const float d = engine::Vec2::dot(q - launch, dir);
            if (d <= 0) continue;  // still at the launcher
            along[i] = d;
            // A frame's move at full speed is 0.25; a ball that barely moves judders.
            if (!usePhysics && !std::isnan(last[i].x) && (q - last[i]).length() < kSpeed * frame / 3) ++s.stalls;
            last[i] = q;
        }
        for (size_t i = 1; i < order.size(); ++i) {
            if (std::isnan(along[i]) || std::isnan(along[i - 1])) continue;
            // The earlier ball is ahead, so 2.0 and 1.25 give a gap of 0.75.
            const float gap = along[i - 1] - along[i];
            ++s.pairs;
            sum += gap;
            s.min = std::min(s.min, gap);
            s.max = std::max(s.max, gap);
        }
    };
    // Samples 180 frames, 3 seconds.
    for (int i = 0; i < 60 * 3; ++i) {
        e.frame(frame);
        measure(!drawn);
    }
    s.mean = s.pairs > 0 ? static_cast<float>(sum / s.pairs) : 0;
    // Without a pair, min would still hold its huge starting value.
    if (s.pairs == 0) s.min = 0;
    return s;
}

}  // namespace volley
