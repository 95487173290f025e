// The ranking service's verification of 20 seeded bot games (plain, and with gems to
// continue), as its worker runs it: one playback engine of its own, each game played
// back once. Games verified a second per core, from the worker thread's CPU time, for
// the median game and the one of the most turns.
// Run alone: --benchmark_filter=Verification
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <vector>

#include "server/Verifier.h"
#include "tools/replay/Playback.h"

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Recorded {
    volley::Replay replay;
    int score = 0, turn = 0;
};

// Arguments: seeds, 1 to continue with gems.
void BM_Verification(benchmark::State& state) {
    // Every game is recorded first: one engine at a time in a process.
    std::vector<Recorded> games;
    for (int seed = 1; seed <= state.range(0); ++seed) {
        auto g = volley::recordBotGame(static_cast<uint64_t>(seed), {.continueWithGems = state.range(1) == 1},
                                       state.range(1) ? 3 : 0);
        if (!g) return state.SkipWithError("the bot could not play");
        games.push_back({std::move(g->replay), static_cast<int>(g->score), g->turn});
    }
    std::vector<std::pair<double, int>> cpu;  // seconds, turns
    int refused = 0;
    for (auto _ : state) {
        auto engine = volley::makePlaybackEngine();
        for (const Recorded& g : games) {
            const double t0 = threadCpuSeconds();
            const rank::Verdict v = rank::playBack(*engine, g.replay, g.score, g.turn, std::chrono::seconds(60));
            cpu.push_back({threadCpuSeconds() - t0, g.replay.turns()});
            refused += v.kind != rank::Verdict::Kind::Verified;
        }
    }
    const auto longest = *std::max_element(cpu.begin(), cpu.end(), [](auto& a, auto& b) { return a.second < b.second; });
    std::sort(cpu.begin(), cpu.end());
    const auto median = cpu[cpu.size() / 2];
    state.counters["games"] = static_cast<double>(cpu.size());
    state.counters["refused"] = refused;
    state.counters["median_turns"] = median.second;
    state.counters["median_cpu_ms"] = median.first * 1000;
    state.counters["median_games_per_core_s"] = 1 / median.first;
    state.counters["longest_turns"] = longest.second;
    state.counters["longest_cpu_ms"] = longest.first * 1000;
    state.counters["longest_games_per_core_s"] = 1 / longest.first;
}
BENCHMARK(BM_Verification)->Args({20, 0})->Args({20, 1})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
