// Throughput of the shell parser on sweep replies as a serial port delivers them.
#include "device/shell_parser.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Echo, sweep block and prompt of one "scanraw" command, with a few text lines around it
// as a device prints them.
QByteArray sweepReply(const QByteArray& command, int points) {
    QByteArray s = "ch> " + command + "\r\n{";
    s.reserve(s.size() + points * 3 + 64);
    for (int i = 0; i < points; ++i) {
        const int raw = int(std::lround((-90.0 + 30.0 * std::sin(i * 0.01)) * 32.0));
        s += 'x';
        s += char(raw & 0xff);
        s += char((raw >> 8) & 0xff);
    }
    s += "}ch> ";
    return s;
}

// Cuts a stream into reads of varying size, up to maxChunk bytes each.
QList<QByteArray> chunked(const QByteArray& stream, int maxChunk) {
    QList<QByteArray> chunks;
    quint32 seed = 12345;
    for (qsizetype at = 0; at < stream.size();) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype n =
            qMin<qsizetype>(1 + (seed >> 8) % quint32(maxChunk), stream.size() - at);
        chunks << stream.mid(at, n);
        at += n;
    }
    return chunks;
}

void BM_ParserSweepStream(benchmark::State& state) {
    const int points = int(state.range(0));
    const int maxChunk = int(state.range(1));
    const QByteArray command = "scanraw 88000000 108044543 " + QByteArray::number(points);
    const QByteArray stream = sweepReply(command, points);
    const QList<QByteArray> chunks = chunked(stream, maxChunk);
    ShellParser parser;
    qint64 samples = 0;
    for (auto _ : state) {
        parser.expect(command, ReplyKind::SweepBlock, 0);
        for (const QByteArray& chunk : chunks) {
            const QList<ShellMessage> out = parser.feed(chunk);
            for (const ShellMessage& m : out)
                samples += m.samples.size();
        }
    }
    benchmark::DoNotOptimize(samples);
    if (samples != qint64(state.iterations()) * points)
        state.SkipWithError("samples lost");
    state.SetBytesProcessed(qint64(state.iterations()) * stream.size());
}

} // namespace

BENCHMARK(BM_ParserSweepStream)
    ->ArgNames({"points", "maxChunk"})
    ->Args({450, 512})
    ->Args({450, 4096})
    ->Args({30000, 512})
    ->Args({30000, 4096})
    ->Args({30000, 65536});

BENCHMARK_MAIN();
