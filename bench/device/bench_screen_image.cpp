// Decoding and painting of the device screen: a full-screen RLE8 capture, and a remote
// stream of small updates, at both model screen sizes.
#include "bench/bench_support.h"
#include "device/screen_image.h"
#include "device/shell_parser.h"
#include "sim/sim_transport.h"

#include <QCoreApplication>

namespace {

QSize screenOf(int model) {
    return model == 0 ? QSize(320, 240) : QSize(480, 320);
}

// The simulator's test picture, or a busy screen: 32 colours in runs of 1 to 6 pixels.
QByteArray rleCapture(int model, bool busy) {
    SimTransport sim(model, nullptr);
    if (busy) {
        quint32 seed = 4711;
        for (qsizetype at = 0; at < sim.framebuffer.size();) {
            seed = seed * 1103515245u + 12345u;
            const int run = 1 + int((seed >> 8) % 6);
            const quint16 colour = quint16(((seed >> 16) % 32) * 0x0841);
            for (int i = 0; i < run && at < sim.framebuffer.size(); ++i, at += 2) {
                sim.framebuffer[at] = char(colour >> 8);
                sim.framebuffer[at + 1] = char(colour & 0xff);
            }
        }
    }
    return sim.captureRle();
}

// What the simulator streams for 200 touches: its fastest refresh form on each model
// ("bulk" boxes on the basic edition, "rle8" boxes and waterfall lines and "scrl" on the
// higher one), each touch's "fill" mark, echoes and prompts.
QByteArray updateStream(int model) {
    SimTransport sim(model, nullptr);
    sim.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    sim.write(model == 0 ? "refresh on\r" : "refresh rle\r");
    for (int i = 0; i < 200; ++i)
        sim.write("touch " + QByteArray::number(i * 37 % 480) + ' ' +
                  QByteArray::number(i * 23 % 320) + '\r');
    sim.write("refresh off\r");
    return sim.readAll();
}

QList<ShellMessage> updatesOf(const QByteArray& stream) {
    ShellParser parser;
    QList<ShellMessage> updates;
    for (const ShellMessage& m : parser.feed(stream))
        if (m.kind == ShellMessage::ScreenUpdate)
            updates << m;
    return updates;
}

void BM_RleCapture(benchmark::State& state) {
    const int model = int(state.range(0));
    const QSize screen = screenOf(model);
    const QByteArray capture = rleCapture(model, state.range(1) != 0);
    for (auto _ : state) {
        std::optional<QImage> image = captureImage(capture, true, screen);
        if (!image) {
            state.SkipWithError("capture did not decode");
            break;
        }
        benchmark::DoNotOptimize(image->constBits());
    }
    state.SetItemsProcessed(state.iterations() * screen.width() * screen.height());
    state.SetBytesProcessed(state.iterations() * capture.size());
    state.counters["capture_bytes"] = double(capture.size());
}

void BM_PaintUpdates(benchmark::State& state) {
    const int model = int(state.range(0));
    const QList<ShellMessage> updates = updatesOf(updateStream(model));
    QImage image(screenOf(model), QImage::Format_RGB16);
    image.fill(0);
    qint64 bytes = 0;
    for (const ShellMessage& m : updates)
        bytes += m.data.size();
    for (auto _ : state) {
        for (const ShellMessage& m : updates)
            paintScreenUpdate(image, m);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * updates.size());
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["updates"] = double(updates.size());
}

// As the link meets the stream: parsed from serial reads of up to 512 bytes, then painted.
void BM_ParseAndPaintUpdates(benchmark::State& state) {
    const int model = int(state.range(0));
    const QByteArray stream = updateStream(model);
    QList<QByteArray> reads;
    for (qsizetype at = 0; at < stream.size(); at += 512)
        reads << stream.mid(at, 512);
    QImage image(screenOf(model), QImage::Format_RGB16);
    image.fill(0);
    qint64 updates = 0;
    for (auto _ : state) {
        ShellParser parser;
        for (const QByteArray& read : reads) {
            for (const ShellMessage& m : parser.feed(read)) {
                if (m.kind == ShellMessage::ScreenUpdate) {
                    paintScreenUpdate(image, m);
                    ++updates;
                }
            }
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(updates);
    state.SetBytesProcessed(state.iterations() * stream.size());
}

} // namespace

BENCHMARK(BM_RleCapture)->ArgNames({"model", "busy"})->ArgsProduct({{0, 1}, {0, 1}});
BENCHMARK(BM_PaintUpdates)->ArgName("model")->Arg(0)->Arg(1);
BENCHMARK(BM_ParseAndPaintUpdates)->ArgName("model")->Arg(0)->Arg(1);

int main(int argc, char** argv) {
    return runBenchmarksInApp<QCoreApplication>(argc, argv);
}
