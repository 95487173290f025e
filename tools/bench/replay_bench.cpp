// Replays of seeded bot games (plain, and with gems to continue): their size a turn,
// and how long each takes to play back headless, loading the play scene included.
// Run alone: --benchmark_filter=Replay
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "tools/replay/Playback.h"

namespace {

// Arguments: seeds, 1 to continue with gems.
void BM_ReplayPlayback(benchmark::State& state) {
    std::vector<double> seconds, perTurn;
    int diverged = 0, turns = 0;
    for (auto _ : state) {
        for (int seed = 1; seed <= state.range(0); ++seed) {
            auto g = volley::recordBotGame(static_cast<uint64_t>(seed), {.continueWithGems = state.range(1) == 1},
                                           state.range(1) ? 3 : 0);
            if (!g) return state.SkipWithError("the bot could not play");
            const volley::Replay& replay = g->replay;
            const volley::PlaybackReport r = volley::playReplay(*g->engine, replay);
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
