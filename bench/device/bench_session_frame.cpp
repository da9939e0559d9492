// Cost of one complete sweep frame through Session: the relay that restarts the traces when
// due, folds the frame into the trace processor (averaging 16, max hold) and re-emits it.
#include "device/device_link.h"
#include "device/session.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A few different complete sweeps of a noisy spectrum with one carrier.
std::vector<SweepFrame> sweeps(int points) {
    std::vector<SweepFrame> frames;
    quint32 seed = 4711;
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

void BM_SessionFrame(benchmark::State& state) {
    const int points = int(state.range(0));
    std::vector<SweepFrame> frames = sweeps(points);
    Session session;
    session.traces.setAverage(16);
    session.traces.setHold(1);
    int received = 0;
    QObject::connect(&session, &Session::tracesChanged, [&](bool) { ++received; });
    // The analyzer link's signal, emitted in the GUI thread, runs the relay directly.
    DeviceLink* link = session.analyzer;
    int seq = 0;
    for (int i = 0; i < 20; ++i) {
        SweepFrame& f = frames[size_t(i) % frames.size()];
        f.seq = ++seq;
        emit link->frame(f);
    }
    size_t next = 0;
    for (auto _ : state) {
        SweepFrame& f = frames[next];
        f.seq = ++seq;
        emit link->frame(f);
        next = (next + 1) % frames.size();
        benchmark::DoNotOptimize(session.traces.live().levels.constData());
    }
    benchmark::DoNotOptimize(received);
    state.SetItemsProcessed(state.iterations() * points);
}

} // namespace

BENCHMARK(BM_SessionFrame)->Arg(450)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
