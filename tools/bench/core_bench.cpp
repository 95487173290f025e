// Frame cost of the object model: idle components and running tweens.
#include <benchmark/benchmark.h>

#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "platform/tween/Tween.h"

namespace {

// Measures one engine frame holding a chosen number of do-nothing components and endlessly updated
// floats. The benchmark fills a fresh engine, runs it past its start-up work, then times single
// 1/60 s frames and derives costs per frame and per unit. DoNotOptimize keeps the otherwise unread
// counter from being optimised away.
class Idle : public engine::Component {
public:
    void update() override { benchmark::DoNotOptimize(ticks_++); }

private:
    int ticks_ = 0;
};

void BM_FrameIdleComponentsAndTweens(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    const int tweens = static_cast<int>(state.range(1));
    engine::Log::setStderrEnabled(false);
    engine::Engine eng(1);
    // Sized once, before the tweens take raw pointers to its elements; growing it later would
    // leave them dangling.
    std::vector<float> values(static_cast<size_t>(tweens));
    for (int i = 0; i < components; ++i) {
        auto* o = eng.createObject("Idle");
        o->addComponent<Idle>();
    }
    for (int i = 0; i < tweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        eng.tweens()
            .toFloat(v, nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 2.0f)
            .setLoops(-1, engine::LoopType::Yoyo);
    }
    for (int i = 0; i < 10; ++i) eng.frame(1.0f / 60.0f);  // warm up: starts, list rebuilds

    uint64_t allocs = 0;
    for (auto _ : state) {
        uint64_t a0 = engine::allocationCount();
        eng.frame(1.0f / 60.0f);
        allocs += engine::allocationCount() - a0;
    }
    double iters = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / iters;
    // Time per unit; meaningful on the rows that run only one kind.
    auto perUnit = [](int count) {
        // Inverting the iteration-invariant rate gives elapsed time / (iterations * count): 1000
        // frames of 2000 components in 0.05 s report 25 ns each.
        return benchmark::Counter(static_cast<double>(count),
                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    };
    // A row with none of a kind omits its counter, since inverting a zero rate would divide by
    // zero.
    if (components > 0) state.counters["s_per_component"] = perUnit(components);
    if (tweens > 0) state.counters["s_per_tween"] = perUnit(tweens);
    engine::Log::setStderrEnabled(true);
}
BENCHMARK(BM_FrameIdleComponentsAndTweens)
    ->Args({2000, 0})
    ->Args({0, 1000})
    ->Args({2000, 1000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
