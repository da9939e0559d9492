/*
 * Connects the DfuTransport interface to a SimDfuDevice. The open method looks the device up in
 * the simulated host, requests then go straight to it, and answered turns its reply into a result
 * plus an error code. The transport shares ownership, so the device outlives its removal from the
 * host.
 */
#include "firmware/sim/sim_dfu_transport.h"

#include "firmware/sim/sim_usb_host.h"
#include "firmware/usb_descriptors.h"

SimDfuTransport::SimDfuTransport(std::shared_ptr<SimDfuDevice> device)
    : DfuTransport(simUsbHost()), device(std::move(device)) {}

std::unique_ptr<DfuTransport> SimDfuTransport::open(const QString& id, QString& error) {
    std::shared_ptr<SimDfuDevice> device = simUsbHost().dfuDevice(id);
    // A device that has left DFU mode is refused the same way as an unknown id.
    if (!device || !device->inDfuMode()) {
        error = QStringLiteral("the simulated DFU device is not present");
        return nullptr;
    }
    return std::make_unique<SimDfuTransport>(std::move(device));
}

bool SimDfuTransport::answered(SimDfuDevice::Reply reply) {
    if (reply == SimDfuDevice::Reply::Done)
        return true;
    // Gone reads as unplugged, while a stall becomes the general device failure.
    setLastError(reply == SimDfuDevice::Reply::Gone ? UsbError::DeviceNotConnected
                                                    : UsbError::NotFunctioning);
    return false;
}

bool SimDfuTransport::controlOut(quint8 request, quint16 value, const QByteArray& data) {
    return answered(device->controlOut(request, value, 0, data));
}

bool SimDfuTransport::controlIn(quint8 request, quint16 value, int length, QByteArray& out) {
    out.clear();
    return answered(device->controlIn(request, value, 0, length, out));
}

QString SimDfuTransport::interfaceName() {
    return interfaceStringOf(
        [this] { return device->descriptor(quint8(UsbDescriptorType::Configuration), 0, 0); },
        [this](quint8 index) {
            return device->descriptor(quint8(UsbDescriptorType::String), index, kLanguageEnglishUs);
        });
}
