#pragma once

#include "firmware/dfu_transport.h"
#include "firmware/sim/sim_dfu_device.h"

#include <memory>

// The simulator's driver "sim": requests go straight to the simulated bootloader.
class SimDfuTransport : public DfuTransport {
public:
    explicit SimDfuTransport(std::shared_ptr<SimDfuDevice> device);

    // The simulated device of the machine with that id, while it is in DFU mode.
    static std::unique_ptr<DfuTransport> open(const QString& id, QString& error);

    bool controlOut(quint8 request, quint16 value, const QByteArray& data) override;
    bool controlIn(quint8 request, quint16 value, int length, QByteArray& out) override;
    QString interfaceName() override;

private:
    bool answered(SimDfuDevice::Reply reply);

    std::shared_ptr<SimDfuDevice> device;
};
