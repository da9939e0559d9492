#pragma once

#include "firmware/dfu_device.h"
#include "firmware/usb_host.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// An open control-request channel to a device in DFU mode: class requests to interface 0 and
// its interface string. Made only by open(); destroying it closes the device.
class DfuTransport {
public:
    virtual ~DfuTransport();

    // bmRequestType 0x21, wIndex 0, wLength = data length.
    virtual bool controlOut(quint8 request, quint16 value, const QByteArray& data) = 0;
    // bmRequestType 0xA1, wIndex 0; out holds what arrived, possibly fewer than length bytes.
    virtual bool controlIn(quint8 request, quint16 value, int length, QByteArray& out) = 0;
    // The string of interface 0, alternate setting 0, language 0x0409; empty when none.
    virtual QString interfaceName() = 0;

    // Present devices in DFU mode: the machine's list, then those reached through libusb.
    static QList<DfuDevice> enumerate();
    // A ready transport for the device, or null with error set.
    static std::unique_ptr<DfuTransport> open(const DfuDevice& device, QString& error);

    // Text of the most recent failure of this transport; empty at construction.
    QString lastError;

protected:
    explicit DfuTransport(UsbHost& host);

    // Opens the device file; shared and without flags unless told otherwise.
    bool openPath(const QString& path, UsbShare share = UsbShare::ReadWrite,
                  UsbFileFlags flags = UsbFileFlags::None);
    bool ioctl(quint32 code, const QByteArray& in, int outSize, QByteArray* out);
    void setLastError(quint32 code) { lastError = win32ErrorText(code); }

    UsbHost& host;
    UsbHandle handle = kNoUsbHandle;
};

// The device interface classes registered for a device instance, in registry order.
QList<QUuid> deviceInterfaceGuids(UsbHost& host, const QString& id);

// The devices in DFU mode in the machine's present-device list.
QList<DfuDevice> enumerateUsbHost(UsbHost& host);
