// One frame of the spectrum view: the live trace handed over and the plot replotted at once,
// with three memory traces shown. Arguments: point count, line width, spline (0 or 1).

#include "ui/spectrum_view.h"

#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <random>

namespace {

Trace noiseTrace(int points, double floorDbm, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0, 3);
    Trace t;
    t.startHz = 1e6;
    t.stopHz = 900e6;
    t.points = points;
    t.levels.resize(points);
    for (int k = 0; k < points; ++k) {
        const double carrier =
            50 * std::exp(-std::pow((k - points / 3.0) / (points / 200.0 + 1), 2));
        t.levels[k] = floorDbm + noise(rng) + carrier;
    }
    return t;
}

void BM_Replot(benchmark::State& state) {
    const int points = int(state.range(0));
    SpectrumView view;
    view.resize(1600, 900);
    view.show();
    Theme theme;
    theme.lineWidth = int(state.range(1));
    view.setTheme(theme);
    ViewSettings v = view.levelScale();
    v.spline = state.range(2) != 0;
    view.setLevelScale(v);
    view.setFrequencyRange(false, 1e6, 900e6);
    view.replot(QCustomPlot::rpImmediateRefresh);
    for (int i = 1; i <= 3; ++i)
        view.setTrace(i, noiseTrace(points, -100 + 8 * i, 100 + i));

    // A few live frames to cycle through, so every replot draws new data.
    Trace frames[4] = {noiseTrace(points, -95, 1), noiseTrace(points, -95, 2),
                       noiseTrace(points, -95, 3), noiseTrace(points, -95, 4)};
    int frame = 0;
    for (auto _ : state) {
        view.setTrace(0, frames[frame++ % 4]);
        view.replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["drawnPoints"] = double(view.traceGraph(0)->dataCount());
}

void replotArgs(benchmark::internal::Benchmark* b) {
    for (int points : {450, 3000, 30000})
        for (int width : {1, 2})
            for (int spline : {0, 1})
                b->Args({points, width, spline});
    b->ArgNames({"", "width", "spline"})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Replot)->Apply(replotArgs);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarksInApp<QApplication>(argc, argv);
}
