// Cost of folding one complete sweep into the trace processor with averaging and max hold,
// as Session does for every frame the analyzer link delivers.
#include "bench/bench_support.h"
#include "core/trace_store.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_Frame(benchmark::State& state) {
    const int points = int(state.range(0));
    const std::vector<SweepFrame> frames = benchSweeps(points, 12345);
    TraceStore store;
    store.setAverage(16);
    store.setHold(HoldMode::Max);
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
