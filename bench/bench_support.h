#pragma once

// Shared pieces of the benchmarks: realistic sweeps and a main() that runs inside a Qt
// application object.
#include "core/value_records.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// A few different complete sweeps of a noisy spectrum with one carrier.
inline std::vector<SweepFrame> benchSweeps(int points, quint32 seed) {
    std::vector<SweepFrame> frames;
    for (int s = 0; s < 8; ++s) {
        SweepFrame f;
        f.seq = s + 1;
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

// Runs the registered benchmarks with an application object of type App alive.
template <typename App> int runBenchmarksInApp(int argc, char** argv) {
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
