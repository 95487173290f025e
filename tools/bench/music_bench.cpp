// Making one play music track: composing it and rendering the 16-bit samples, which
// the first request for a track waits for (or a worker, when it is prepared ahead).
// The second argument: 0 mixes the whole track in floats once, 1 renders it twice
// (its peak, then its samples) without holding the floats.
#include <benchmark/benchmark.h>

#include "assets/sounds/Music.h"

namespace {

void BM_MakeMusicTrack(benchmark::State& state) {
    const volley::MusicStyle& style = volley::musicStyle(static_cast<int>(state.range(0)));
    const bool twoPasses = state.range(1) == 1;
    for (auto _ : state) {
        engine::Synth synth = volley::composeMusic(style);
        auto clip = twoPasses ? synth.buildInTwoPasses("bench_music")
                              : synth.build("bench_music", engine::SampleFormat::Int16);
        benchmark::DoNotOptimize(clip.get());
    }
    state.counters["seconds"] = volley::musicSeconds(style);
}
BENCHMARK(BM_MakeMusicTrack)->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {0, 1}})->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
