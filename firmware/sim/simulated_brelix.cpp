// The Brelix in DFU mode that the simulator offers beside its simulated serial ports.
#include "firmware/sim/sim_usb_host.h"

namespace {

// A Brelix Torvi: 256 KiB of flash in 2 KiB pages, busy times of a real bootloader.
constexpr SimDfuTiming kBrelixTiming{20, 4, 1};
constexpr int kFirmwareBytes = 96 * 1024;

// Something to back up: a firmware-like pattern in the first pages.
QByteArray simulatedFirmware() {
    QByteArray bytes(kFirmwareBytes, '\0');
    quint32 seed = 0x4272656cu;
    for (char& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = char(seed >> 24);
    }
    return bytes;
}

} // namespace

QString simulatedBrelixId() {
    return QStringLiteral("USB\\VID_0483&PID_DF11\\SIMULATED");
}

void attachSimulatedBrelix() {
    SimUsbHost& host = simUsbHost();
    if (host.dfuDevice(simulatedBrelixId()))
        return;
    auto device =
        std::make_shared<SimDfuDevice>(QStringLiteral("@Internal Flash  /0x08000000/128*002Kg"));
    device->setTiming(kBrelixTiming);
    device->setFlash(0x08000000, simulatedFirmware());
    SimUsbEntry entry;
    entry.instanceId = simulatedBrelixId();
    entry.hardwareIds = {QStringLiteral("USB\\VID_0483&PID_DF11&REV_2200"),
                         QStringLiteral("USB\\VID_0483&PID_DF11")};
    entry.service = QStringLiteral("sim");
    entry.friendlyName = QStringLiteral("Simulated Brelix in DFU mode");
    entry.dfu = device;
    host.addDevice(entry);
}

void restartSimulatedBrelixInDfu() {
    if (const std::shared_ptr<SimDfuDevice> device = simUsbHost().dfuDevice(simulatedBrelixId()))
        device->restartInDfuMode();
}
