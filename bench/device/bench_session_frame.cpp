// Cost of one complete sweep frame through Session: the relay that restarts the traces when
// due, folds the frame into the trace processor (averaging 16, max hold) and re-emits it.
#include "bench/bench_support.h"
#include "device/device_link.h"
#include "device/session.h"
#include "tests/device/session_test_access.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_SessionFrame(benchmark::State& state) {
    const int points = int(state.range(0));
    std::vector<SweepFrame> frames = benchSweeps(points, 4711);
    Session session;
    session.setAverage(16);
    session.setHold(HoldMode::Max);
    int received = 0;
    QObject::connect(&session, &Session::tracesChanged, [&](bool) { ++received; });
    // The analyzer link's signal, emitted in the GUI thread, runs the relay directly.
    DeviceLink* link = SessionTestAccess::analyzer(session);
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
        benchmark::DoNotOptimize(session.traces().live().levels.constData());
    }
    benchmark::DoNotOptimize(received);
    state.SetItemsProcessed(state.iterations() * points);
}

} // namespace

BENCHMARK(BM_SessionFrame)->Arg(450)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runBenchmarksInApp<QCoreApplication>(argc, argv);
}
