// One frame of the spectrum view: the live trace handed over and the plot replotted at once,
// with three memory traces shown; and its floor, the same picture painted with a bare
// QPainter. Arguments: point count, line width, spline (0 or 1), plot width in pixels (the
// height is 9/16 of it).

#include "ui/spectrum_view.h"

#include "bench/bench_support.h"
#include "bench/ui/replot_floor.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <memory>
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

// The view of one case with its memories shown, and a few live frames to cycle through so
// every replot draws new data.
struct ReplotCase {
    explicit ReplotCase(const benchmark::State& state) {
        const int points = int(state.range(0));
        const int width = int(state.range(3));
        view.resize(width, width * 9 / 16);
        view.show();
        Theme theme;
        theme.lineWidth = int(state.range(1));
        view.setTheme(theme);
        ViewSettings v = view.levelScale();
        v.spline = state.range(2) != 0;
        view.setLevelScale(v);
        view.setFrequencyRange(false, 1e6, 900e6);
        view.replot(QCustomPlot::rpImmediateRefresh);
        for (int i = 1; i < SpectrumView::kTraceCount; ++i) {
            traces[i] = noiseTrace(points, -100 + 8 * i, 100 + i);
            view.setTrace(i, traces[i]);
        }
        for (int f = 0; f < kFrames; ++f)
            frames[f] = noiseTrace(points, -95, 1 + f);
        traces[0] = frames[0];
        view.setTrace(0, traces[0]);
        view.replot(QCustomPlot::rpImmediateRefresh);
    }

    // The traces of the next frame, for the floor.
    const Trace (&next())[SpectrumView::kTraceCount] {
        traces[0] = frames[frame++ % kFrames];
        return traces;
    }

    static constexpr int kFrames = 4;
    SpectrumView view;
    Trace frames[kFrames];
    Trace traces[SpectrumView::kTraceCount];
    int frame = 0;
};

void BM_Replot(benchmark::State& state) {
    ReplotCase c(state);
    ReplotFloor bare(c.view);
    // Each frame is painted by the floor as well, timed apart, so the ratio holds whatever
    // the machine's load does meanwhile.
    double viewSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        const auto& traces = c.next();
        const double t0 = threadSeconds();
        c.view.setTrace(0, traces[0]);
        c.view.replot(QCustomPlot::rpImmediateRefresh);
        const double t1 = threadSeconds();
        state.PauseTiming();
        bare.paint(traces);
        floorSeconds += threadSeconds() - t1;
        viewSeconds += t1 - t0;
        state.ResumeTiming();
    }
    state.counters["drawnPoints"] = double(c.view.traceGraph(0)->dataCount());
    state.counters["floorMs"] = floorSeconds * 1e3 / double(state.iterations());
    state.counters["floorRatio"] = viewSeconds / floorSeconds;
}

void BM_ReplotFloor(benchmark::State& state) {
    ReplotCase c(state);
    ReplotFloor bare(c.view);
    for (auto _ : state) {
        bare.paint(c.next());
        benchmark::DoNotOptimize(bare.image().constBits());
    }
}

// Saving or copying the plot renders it afresh, with the hover readout hidden.
void BM_RenderImage(benchmark::State& state) {
    ReplotCase c(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(c.view.renderImage(QString()).constBits());
}

void replotArgs(benchmark::internal::Benchmark* b) {
    for (int size : {1600, 3840})
        for (int points : {450, 3000, 30000})
            for (int width : {1, 2})
                for (int spline : {0, 1})
                    b->Args({points, width, spline, size});
    b->ArgNames({"", "width", "spline", "size"})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Replot)->Apply(replotArgs);
BENCHMARK(BM_ReplotFloor)->Apply(replotArgs);
BENCHMARK(BM_RenderImage)
    ->Args({30000, 1, 0, 1600})
    ->Args({30000, 2, 0, 1600})
    ->ArgNames({"", "width", "spline", "size"})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarksInApp<QApplication>(argc, argv);
}
