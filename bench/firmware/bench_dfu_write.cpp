// A write with verify of a 256 KiB image to the simulated bootloader with a real bootloader's
// busy times: the requests it takes and its time against the poll timeouts the device
// announced (the time the device itself needs).
#include "firmware/dfu_session.h"
#include "firmware/dfu_transport.h"
#include "firmware/sim/sim_dfu_transport.h"
#include "firmware/sim/sim_usb_host.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// The flash layout string below describes 128 sectors of 2 KiB, 256 KiB in all, so an image of
// this size fills the simulated flash exactly; a larger one needs a larger layout too.
constexpr int kImageBytes = 256 * 1024;
constexpr SimDfuTiming kTiming{20, 4, 1};

// Pseudo-random content from a fixed seed, so every run writes the same bytes.
QByteArray imageBytes() {
    QByteArray bytes(kImageBytes, '\0');
    quint32 seed = 5;
    for (char& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = char(seed >> 16);
    }
    return bytes;
}

// Without winUsb the device is wrapped directly; with it, the device is registered as a USB entry
// and reached through DfuTransport::open. The simulated host is shared between calls, so it is
// cleared before the same instance ID is added again.
std::unique_ptr<DfuTransport> transportFor(bool winUsb, std::shared_ptr<SimDfuDevice> device) {
    if (!winUsb)
        return std::make_unique<SimDfuTransport>(device);
    const QUuid guid(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    simUsbHost().clear();
    SimUsbEntry e;
    e.instanceId = QStringLiteral("BENCH");
    e.hardwareIds = {QStringLiteral("USB\\VID_0483&PID_DF11")};
    e.service = QStringLiteral("WinUSB");
    e.interfaceGuid = guid.toString();
    e.interfaces = {{guid, QStringLiteral("\\\\?\\bench")}};
    e.dfu = device;
    simUsbHost().addDevice(e);
    QString error;
    return DfuTransport::open({e.instanceId, *e.service, QStringLiteral("bench")}, error);
}

void writeWithVerify(benchmark::State& state) {
    const bool winUsb = state.range(0) != 0;
    const FirmwareImage image = {{0x08000000, imageBytes()}};
    double announcedMs = 0;
    double elapsedMs = 0;
    qsizetype requests = 0;
    int erases = 0;
    int blocks = 0;
    int polls = 0;
    for (auto _ : state) {
        // A new device for each iteration keeps the request log and announced time of one write
        // out of the next.
        auto device = std::make_shared<SimDfuDevice>(
            QStringLiteral("@Internal Flash  /0x08000000/128*002Kg"));
        device->setTiming(kTiming);
        std::unique_ptr<DfuTransport> transport = transportFor(winUsb, device);
        // Started after the transport is open, so elapsed_ms leaves out the setup that the
        // benchmark's own time includes.
        const auto start = std::chrono::steady_clock::now();
        DfuSession session(transport.get(), DfuProgress());
        if (!session.write(image, true)) {
            state.SkipWithError(session.lastError().toStdString().c_str());
            return;
        }
        elapsedMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        announcedMs += double(device->announcedPollMs());
        const QList<SimDfuRequest> log = device->requests();
        requests = log.size();
        // Request counts restart here and describe the last write alone, while the two times add
        // up over all iterations.
        erases = blocks = polls = 0;
        for (const SimDfuRequest& r : log) {
            // In DfuSe a download to block 0 carries a command whose first byte is its code; the
            // empty check must come before that byte is read.
            erases += r.request == quint8(DfuRequest::Download) && r.value == 0 &&
                      !r.data.isEmpty() && quint8(r.data[0]) == quint8(DfuseCommand::Erase);
            // DfuSe data blocks start at number 2; downloads with higher numbers are not counted.
            blocks += r.request == quint8(DfuRequest::Download) && r.value == 2;
            polls += r.request == quint8(DfuRequest::GetStatus);
        }
    }
    state.counters["requests"] = double(requests);
    state.counters["erases"] = erases;
    state.counters["blocks"] = blocks;
    state.counters["status_polls"] = polls;
    state.counters["announced_ms"] = announcedMs / double(state.iterations());
    state.counters["elapsed_ms"] = elapsedMs / double(state.iterations());
    // Both sums cover the same iterations, so no division is needed: 330 ms elapsed against 300 ms
    // announced gives 1.1.
    state.counters["time_per_announced"] = elapsedMs / announcedMs; // target: at most 1.1
}

} // namespace

BENCHMARK(writeWithVerify)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("winusb")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
