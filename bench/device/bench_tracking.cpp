// Tracking rate against the simulated pair (an analyzer wired through, a second simulated
// device as tracking generator), beside its floor: the settle time plus the round trips of the
// commands of one point ("sweep cw" on the tracker, a one-point "scanraw" on the analyzer),
// measured on the bare simulated devices in the same run.
#include "bench/bench_support.h"
#include "core/value_records.h"
#include "device/device_link.h"
#include "sim/sim_transport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPoints = 50;
constexpr int kRoundTrips = 200;

// Runs the event loop, sleeping while nothing happens as the program does, until done() holds
// or ms have passed; false on the time-out.
template <typename Done> bool spinUntil(Done done, int ms) {
    QTimer wake; // the time-out is looked at even when nothing else happens
    wake.start(50);
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Mean milliseconds from writing command to the prompt that ends its answer, on a bare
// simulated device.
double roundTripMs(SimTransport& device, const QByteArray& command) {
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kRoundTrips; ++i) {
        device.write(command + '\r');
        QByteArray answer;
        spinUntil(
            [&] {
                answer += device.readAll();
                return answer.endsWith("ch> ");
            },
            5000);
    }
    return double(clock.nsecsElapsed()) / 1e6 / kRoundTrips;
}

void BM_TrackingRate(benchmark::State& state) {
    const int settleMs = int(state.range(0));
    DeviceLink tracker;
    DeviceLink analyzer;
    analyzer.setTracker(&tracker);
    int complete = 0;
    QObject::connect(&analyzer, &DeviceLink::frame, [&](const SweepFrame& f) {
        if (f.complete)
            ++complete;
    });
    QObject::connect(&analyzer, &DeviceLink::message,
                     [&](const QString& text) { state.SkipWithError(qPrintable(text)); });
    analyzer.open(QStringLiteral("sim:torvi:thru"));
    tracker.open(QStringLiteral("sim:torvi:gen:ppb=2000"));
    if (!spinUntil([&] { return analyzer.isHandshakeDone() && tracker.isHandshakeDone(); }, 5000)) {
        state.SkipWithError("no handshake");
        return;
    }
    SweepConfig c;
    c.startHz = 100e6;
    c.stopHz = 300e6;
    c.points = kPoints;
    TrackConfig t;
    t.on = true;
    t.settleMs = settleMs;
    analyzer.setConfig(c);
    analyzer.setTracking(t);
    analyzer.setScan(ScanMode::Continuous);
    // The first sweep sets everything up and measures the tracker's frequency error.
    if (!spinUntil([&] { return complete >= 1; }, 30000)) {
        state.SkipWithError("no first sweep");
        return;
    }

    QElapsedTimer clock;
    clock.start();
    int sweeps = 0;
    for (auto _ : state) {
        const int target = complete + 1;
        if (!spinUntil([&] { return complete >= target; }, 30000)) {
            state.SkipWithError("sweep timed out");
            break;
        }
        ++sweeps;
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    analyzer.setScan(ScanMode::Off);
    spinUntil([&] { return !analyzer.isBusy() && !tracker.isBusy(); }, 5000);

    // The floor, on devices that nothing else drives.
    SimTransport bareTracker(1, nullptr);
    SimTransport bareAnalyzer(1, nullptr);
    bareTracker.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    bareAnalyzer.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    const double tuneMs = roundTripMs(bareTracker, "sweep cw 200000000");
    const double scanMs = roundTripMs(bareAnalyzer, "scanraw 200000000 200000000 1");
    const double floorMs = settleMs + tuneMs + scanMs;

    const double rate = sweeps * kPoints / seconds;
    const double floorRate = 1000 / floorMs;
    state.counters["points_per_s"] = rate;
    state.counters["floor_points_per_s"] = floorRate;
    state.counters["of_floor"] = rate / floorRate;
    state.counters["tune_rtt_ms"] = tuneMs;
    state.counters["scan_rtt_ms"] = scanMs;
}

} // namespace

BENCHMARK(BM_TrackingRate)
    ->ArgName("settle_ms")
    ->Arg(0)
    ->Arg(10)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    return runBenchmarksInApp<QCoreApplication>(argc, argv);
}
