// The balls' flight over many seeded bot games, as counters: flights that went
// flatter than 5°, left the board or lost their speed, volleys that needed the
// recall, the longest volley; then with frames of 0.1 s and 0.33 s during volleys.
// And the gaps along the aim of a 30-ball volley, at the physics positions and at
// the drawn ones. Run alone: --benchmark_filter=Flight
#include <benchmark/benchmark.h>

#include "tools/flight/FlightLog.h"

namespace {

void report(benchmark::State& state, const volley::FlightCounts& c) {
    state.counters["flights"] = c.flights;
    state.counters["flat"] = c.flat;
    state.counters["outside"] = c.outside;
    state.counters["off_speed"] = c.offSpeed;
    state.counters["worst_speed"] = c.worstSpeed;
    state.counters["volleys"] = c.volleys;
    state.counters["recalled"] = c.recalled;
    state.counters["longest_volley_s"] = c.longestVolley;
    state.counters["longest_unrecalled_s"] = c.longestUnrecalled;
}

// Arguments: seeds, games per seed, volley frame in ms (0: 1/60 s throughout).
void BM_FlightSurvey(benchmark::State& state) {
    volley::FlightCounts total;
    for (auto _ : state) {
        const float frame = static_cast<float>(state.range(2)) / 1000.0f;
        if (!volley::surveyFlights(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), frame, total))
            return state.SkipWithError("the bot could not play");
    }
    report(state, total);
}
BENCHMARK(BM_FlightSurvey)
    ->Args({20, 10, 0})
    ->Args({5, 10, 100})
    ->Args({5, 10, 330})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Arguments: 1 for the drawn positions.
void BM_FlightSpacing30(benchmark::State& state) {
    volley::Spacing s;
    for (auto _ : state) s = volley::measureSpacing(30, 20, state.range(0) == 1);
    state.counters["pairs"] = s.pairs;
    state.counters["gap_min"] = s.min;
    state.counters["gap_mean"] = s.mean;
    state.counters["gap_max"] = s.max;
    state.counters["stalls"] = s.stalls;
}
BENCHMARK(BM_FlightSpacing30)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
