#pragma once

#include "firmware/dfu_transport.h"

struct libusb_context;
struct libusb_device_handle;

// Real devices in DFU mode on Linux through libusb-1.0 (driver "libusb"). A device is named by
// its place on the bus ("libusb:1-2.3"), which stays while it is plugged in the same port.
class LibUsbTransport : public DfuTransport {
public:
    ~LibUsbTransport() override;

    static QList<DfuDevice> enumerate();
    static std::unique_ptr<DfuTransport> open(const QString& id, QString& error);

    bool controlOut(quint8 request, quint16 value, const QByteArray& data) override;
    bool controlIn(quint8 request, quint16 value, int length, QByteArray& out) override;
    QString interfaceName() override;

    // "libusb:" + bus, "-", the port numbers joined by ".".
    static QString locationId(int bus, const QList<int>& ports);

private:
    LibUsbTransport(libusb_context* context, libusb_device_handle* device);
    void setLibUsbError(int code);

    libusb_context* context = nullptr;
    libusb_device_handle* device = nullptr;
};
