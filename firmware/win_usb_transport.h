#pragma once

#include "firmware/dfu_transport.h"

// Devices bound to WinUSB: control transfers through the WinUSB interface of the device file.
class WinUsbTransport : public DfuTransport {
public:
    explicit WinUsbTransport(UsbHost& host) : DfuTransport(host) {}
    ~WinUsbTransport() override;

    // Opens the device file, initialises WinUSB and sets the 5000 ms time-out of pipe 0.
    bool start(const QString& path);

    bool controlOut(quint8 request, quint16 value, const QByteArray& data) override;
    bool controlIn(quint8 request, quint16 value, int length, QByteArray& out) override;
    QString interfaceName() override;

private:
    UsbHandle interfaceHandle = kNoUsbHandle;
};
