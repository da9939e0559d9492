// Reading firmware files of very many segments: an Intel HEX file of 1,000,000 scattered
// one-byte records (about 14 MB) and DfuSe files of 200,000 elements, empty (refused as holding
// no data, but read to the end) or one byte each. Reports the file size, the memory the image
// holds per file byte and how far the peak memory of the process grew over the first read (0
// when the read fits into memory that building the file freed). Target: each read takes well
// under a second, and the image holds a small multiple of the file.
#include "firmware/firmware_image.h"
#include "tests/firmware/firmware_fixtures.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

namespace {

// One target of elements two bytes apart, each elementBytes long.
QByteArray dfuseFile(int elements, int elementBytes) {
    DfuseBuilder file;
    file.targets = {{}};
    for (int i = 0; i < elements; ++i)
        file.targets[0].append({2u * quint32(i), QByteArray(elementBytes, char(i))});
    return file.file();
}

double allocatedBytes() {
    return double(mallinfo2().uordblks);
}

double peakRssBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024.0;
}

void readFile(benchmark::State& state, const QString& name, const QByteArray& file) {
    double held = 0;
    double peakGrowth = -1;
    qsizetype segments = 0;
    for (auto _ : state) {
        const double peakBefore = peakRssBytes();
        const double before = allocatedBytes();
        FirmwareImage image;
        QString error;
        parseFirmwareData(name, file, image, error, 0x08000000);
        held = allocatedBytes() - before;
        if (peakGrowth < 0)
            peakGrowth = peakRssBytes() - peakBefore;
        segments = image.size();
        benchmark::DoNotOptimize(image);
    }
    state.counters["file_mb"] = double(file.size()) / 1e6;
    state.counters["segments"] = double(segments);
    state.counters["held_per_file_byte"] = held / double(file.size());
    state.counters["peak_growth_per_file_byte"] = peakGrowth / double(file.size());
}

void hexOfScatteredRecords(benchmark::State& state) {
    static const QByteArray file = scatteredHex(1000000);
    readFile(state, QStringLiteral("many.hex"), file);
}

void dfuseOfManyElements(benchmark::State& state) {
    const QByteArray file = dfuseFile(200000, int(state.range(0)));
    readFile(state, QStringLiteral("many.dfu"), file);
}

} // namespace

BENCHMARK(hexOfScatteredRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(dfuseOfManyElements)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("element_bytes")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
