// The console under a flood of traffic: one line appended to a full log (argument: Hold off
// or on), and a stored macro body of many lines turned into commands (argument: lines).

#include "panels/console_window.h"
#include "panels/shell_lines.h"

#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>

void BM_AppendTraffic(benchmark::State& state) {
    ConsoleWindow console;
    console.resize(640, 420);
    console.show();
    console.findChild<QCheckBox*>(QStringLiteral("holdCheck"))->setChecked(state.range(0) != 0);
    for (int i = 0; i < 2000; ++i)
        console.appendTraffic(false, QStringLiteral("reply line %1").arg(i), true);
    int n = 0;
    for (auto _ : state) {
        console.appendTraffic(n % 2 == 0, QStringLiteral("scanraw 100000000 200000000 450"), true);
        ++n;
    }
    QApplication::processEvents();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendTraffic)->Arg(0)->Arg(1);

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
