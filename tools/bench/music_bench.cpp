// Making one play music track: composing it and rendering the samples, which the
// first request for a track waits for (or a worker, when it is prepared ahead).
#include <benchmark/benchmark.h>

#include "assets/sounds/Music.h"

namespace {

void BM_MakeMusicTrack(benchmark::State& state) {
    const volley::MusicStyle& style = volley::musicStyle(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto clip = volley::composeMusic(style).build("bench_music");
        benchmark::DoNotOptimize(clip.get());
    }
    state.counters["seconds"] = volley::musicSeconds(style);
}
BENCHMARK(BM_MakeMusicTrack)->DenseRange(0, 8)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
