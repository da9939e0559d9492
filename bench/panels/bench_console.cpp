// The console under a flood of traffic: a burst of lines and the event-loop turn that shows
// them, on a full log (arguments: Hold off or on, lines per turn), and a stored macro body of
// many lines turned into commands (argument: lines).

#include "panels/console_window.h"
#include "panels/shell_lines.h"

#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>

void BM_TrafficBurst(benchmark::State& state) {
    ConsoleWindow console;
    console.resize(640, 420);
    console.show();
    console.findChild<QCheckBox*>(QStringLiteral("holdCheck"))->setChecked(state.range(0) != 0);
    for (int i = 0; i < 2000; ++i)
        console.appendTraffic(false, QStringLiteral("reply line %1").arg(i), true);
    QApplication::processEvents();
    const int lines = int(state.range(1));
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < lines; ++i, ++n)
            console.appendTraffic(n % 2 == 0, QStringLiteral("scanraw 100000000 200000000 450"),
                                  true);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_TrafficBurst)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({0, 10000})
    ->Unit(benchmark::kMicrosecond);

void BM_MacroCommands(benchmark::State& state) {
    QString body;
    for (int i = 0; i < state.range(0); ++i)
        body += QStringLiteral("# step %1\r\nsweep %1 \u0007%2\r\n").arg(i).arg(i * 2);
    for (auto _ : state) {
        const QStringList commands = macroCommands(body);
        benchmark::DoNotOptimize(commands.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MacroCommands)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runBenchmarksInApp<QApplication>(argc, argv);
}
