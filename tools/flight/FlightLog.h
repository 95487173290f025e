#pragma once
// Watches the balls of a running game from outside: after every physics step it
// looks at each ball in flight and counts flights that ever went flatter than 5°,
// ever left the board or ever lost their speed, and how long each volley took and
// whether it needed the recall. `surveyFlights` runs the bot over seeded games with
// the log attached; `measureSpacing` fires one volley on an empty board and measures
// the gaps between balls along the aim.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"

namespace volley {

class Ball;

struct FlightCounts {
    int flights = 0;        // balls fired
    int flat = 0;           // flights that moved flatter than 5° from the horizontal
    int outside = 0;        // flights whose centre was ever beyond a wall's inner face
    int offSpeed = 0;       // flights whose speed ever left 15 by more than 0.01
    float worstSpeed = 15;  // the speed furthest from 15 seen in flight
    int volleys = 0;
    int recalled = 0;       // volleys the recall ended
    double longestVolley = 0;  // seconds from the release to the last ball back
    double longestUnrecalled = 0;  // the same, of volleys that came back by themselves

    void add(const FlightCounts& o);
};

class FlightLog : public engine::Subsystem {
public:
    // The board: side walls' inner faces at ±halfWidth, the top one at topY.
    FlightLog(float halfWidth, float topY);

    void onFixedStep(float dt) override;

    const FlightCounts& counts() const { return counts_; }

private:
    struct Flight {
        uint64_t step;  // the last step it was seen in flight
        bool flat, outside, offSpeed;
    };
    void finishVolley(bool recalled);

    float halfWidth_, topY_;
    FlightCounts counts_;
    std::unordered_map<const Ball*, Flight> flying_;
    uint64_t steps_ = 0;
    double volleyStart_ = -1;
    bool recallSeen_ = false;
};

// The engine the bot plays in: a renderer that draws nothing, every service, the
// game, and a flight log after the physics.
struct SurveyGame {
    std::unique_ptr<engine::Engine> engine;
    FlightLog* log = nullptr;
};
SurveyGame makeSurveyGame(uint64_t seed);

// `games` bot games for each seed from 1 to `seeds`; during volleys the frames last
// `volleyFrame` seconds (hitches), otherwise 1/60 s. Returns false when the bot could
// not play them.
bool surveyFlights(int seeds, int gamesPerSeed, float volleyFrame, FlightCounts& total);

struct Spacing {
    int pairs = 0;  // gaps measured (two neighbours both still on their first leg)
    float min = 0, max = 0, mean = 0;
    int stalls = 0;  // drawn only: frames in which a ball on its first leg hardly moved
};
// One volley of `balls` at `degrees` on an empty board, in 1/60 s frames: the gaps
// between neighbouring balls along the aim, measured at every physics step while
// both are still on their first leg (the drawn positions when `drawn`, every frame).
Spacing measureSpacing(int balls, float degrees, bool drawn);

}  // namespace volley
