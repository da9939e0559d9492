// Cost of folding one complete sweep into the trace processor with averaging and max hold,
// as Session does for every frame the analyzer link delivers.
#include "core/trace_store.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A few different complete sweeps of a noisy spectrum with one carrier.
std::vector<SweepFrame> sweeps(int points) {
    std::vector<SweepFrame> frames;
    quint32 seed = 12345;
    for (int s = 0; s < 8; ++s) {
        SweepFrame f;
        f.seq = s;
        f.complete = true;
        f.filled = points;
        f.trace.startHz = 10e6;
        f.trace.stopHz = 350e6;
        f.trace.points = points;
        f.trace.levels.reserve(points);
        for (int i = 0; i < points; ++i) {
            seed = seed * 1103515245u + 12345u;
            const double noise = double((seed >> 8) % 1000) / 100.0;
            const double carrier = 60.0 * std::exp(-std::pow((i - points / 3) / 4.0, 2));
            f.trace.levels.append(-100.0 + noise + carrier);
        }
        frames.push_back(f);
    }
    return frames;
}

void BM_Frame(benchmark::State& state) {
    const int points = int(state.range(0));
    const std::vector<SweepFrame> frames = sweeps(points);
    TraceStore store;
    store.setAverage(16);
    store.setHold(1);
    // Fill the history first so every measured frame also drops the oldest sweep.
    for (int i = 0; i < 20; ++i)
        store.accept(frames[size_t(i) % frames.size()]);
    size_t next = 0;
    for (auto _ : state) {
        store.accept(frames[next]);
        next = (next + 1) % frames.size();
        benchmark::DoNotOptimize(store.live().levels.constData());
    }
    state.SetItemsProcessed(state.iterations() * points);
}

} // namespace

BENCHMARK(BM_Frame)->Arg(450)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
