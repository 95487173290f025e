// Replays of seeded bot games (plain, and with gems to continue): their size a turn,
// and how long each takes to play back headless, loading the play scene included.
// Run alone: --benchmark_filter=Replay
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <vector>

#include "app/GameData.h"
#include "play/ReplayRecorder.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/flight/FlightLog.h"
#include "tools/replay/Playback.h"

namespace {

// Arguments: seeds, 1 to continue with gems.
void BM_ReplayPlayback(benchmark::State& state) {
    std::vector<double> seconds, perTurn;
    int diverged = 0, turns = 0;
    for (auto _ : state) {
        for (int seed = 1; seed <= state.range(0); ++seed) {
            volley::SurveyGame g = volley::makeSurveyGame(static_cast<uint64_t>(seed));
            if (state.range(1)) volley::GameData::Gem(3);
            std::ostringstream out;
            if (volley::runAutoplay(*g.engine, 1, out, {.continueWithGems = state.range(1) == 1}) != 0)
                return state.SkipWithError("the bot could not play");
            const volley::Replay replay = g.engine->subsystem<volley::ReplayRecorder>()->game();
            const volley::PlaybackReport r = volley::playReplay(*g.engine, replay);
            diverged += !r.outcome.matches();
            seconds.push_back(r.wallSeconds);
            turns = std::max(turns, replay.turns());
            perTurn.push_back(static_cast<double>(volley::encodeReplay(replay).size()) / std::max(1, replay.turns()));
        }
    }
    std::sort(seconds.begin(), seconds.end());
    std::sort(perTurn.begin(), perTurn.end());
    state.counters["games"] = static_cast<double>(seconds.size());
    state.counters["diverged"] = diverged;
    state.counters["longest_turns"] = turns;
    state.counters["bytes_per_turn_median"] = perTurn[perTurn.size() / 2];
    state.counters["bytes_per_turn_max"] = perTurn.back();
    state.counters["playback_ms_median"] = seconds[seconds.size() / 2] * 1000;
    state.counters["playback_ms_max"] = seconds.back() * 1000;
}
BENCHMARK(BM_ReplayPlayback)->Args({20, 0})->Args({20, 1})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
