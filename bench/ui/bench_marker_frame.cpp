// One sweep frame through the main window with the marker list full or empty: Session folds
// the frame in, the window refreshes the trace, the marker table and the plot's marker
// records, and the event loop then replots the view and repaints the table. Arguments:
// marker count, point count, and where the reference marker is: 0 first (every other marker
// a delta marker), 1 last (every marker before it a delta marker).

#include "bench/bench_support.h"
#include "bench/ui/replot_floor.h"
#include "mainwindow/window_fixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <vector>

namespace {

// The offscreen platform's complaint about every tool window would drown the results.
void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.contains(QLatin1String("propagateSizeHints")))
        qt_message_output(type, context, text);
}

void BM_MarkerFrame(benchmark::State& state) {
    const int markerCount = int(state.range(0));
    const int points = int(state.range(1));
    const bool referenceLast = state.range(2) != 0;
    std::vector<SweepFrame> frames = benchSweeps(points, 4711);
    const SweepFrame& first = frames.front();

    WindowFixture f;
    QStringList list;
    for (int i = 0; i < markerCount; ++i) {
        const double hz =
            first.trace.startHz + (first.trace.stopHz - first.trace.startHz) * i / markerCount;
        const bool delta = referenceLast ? i + 1 < markerCount : i % 2 != 0;
        list << (delta ? QStringLiteral("D:") : QString()) + QString::number(hz, 'f', 0);
    }
    f.writeIni("[markers]\nlist=\"" + list.join(';').toLatin1() + "\"\n");
    f.open();
    f.window->resize(1600, 900);
    DeviceLink* link = SessionTestAccess::analyzer(f.session());

    int seq = 0;
    size_t next = 0;
    const auto frame = [&] {
        SweepFrame& s = frames[next];
        next = (next + 1) % frames.size();
        s.seq = ++seq;
        // As the analyzer link delivers it; the replot and repaint it queues run at once.
        emit link->frame(s);
        QCoreApplication::processEvents();
    };
    for (int i = 0; i < 4; ++i)
        frame();

    const double t0 = threadSeconds();
    for (auto _ : state)
        frame();
    state.counters["cpuMsPerFrame"] = (threadSeconds() - t0) * 1e3 / double(state.iterations());
    state.counters["markers"] = double(f.session().markers().markers.size());
    f.close();
}

} // namespace

BENCHMARK(BM_MarkerFrame)
    ->Args({0, 450, 0})
    ->Args({1000, 450, 0})
    ->Args({1000, 450, 1})
    ->Args({1000, 3000, 0})
    ->ArgNames({"markers", "points", "referenceLast"})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietPlatform);
    return runBenchmarksInApp<QApplication>(argc, argv);
}
