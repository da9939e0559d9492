/*
 * Runs DFU control transfers through a WinUSB interface opened on top of the device file. start
 * sets up both handles and must succeed before any transfer, and the destructor releases the
 * WinUSB one. Failed transfers store their system error code through setLastError, whereas
 * interfaceName reports nothing but an empty string.
 */
#include "firmware/win_usb_transport.h"

#include "firmware/byte_order.h"
#include "firmware/usb_descriptors.h"

namespace {

constexpr quint32 kTimeoutMs = 5000;
constexpr int kInterfaceDescriptorSize = 9;
constexpr int kStringBuffer = 256; // WinUSB reads string descriptors into 256 bytes

} // namespace

WinUsbTransport::~WinUsbTransport() {
    // The handle is still kNoUsbHandle when start was not called or failed.
    if (interfaceHandle != kNoUsbHandle)
        host.winUsbFree(interfaceHandle);
}

bool WinUsbTransport::start(const QString& path) {
    if (!openPath(path, UsbShare::ReadWrite, UsbFileFlags::OverlappedNormal))
        return false;
    quint32 code = 0;
    interfaceHandle = host.winUsbInitialize(handle, code);
    if (interfaceHandle == kNoUsbHandle) {
        setLastError(code);
        return false;
    }
    // The time-out is optional: if setting it fails, start still succeeds and no error is
    // recorded.
    quint32 ignored = 0;
    host.winUsbSetPipePolicy(interfaceHandle, 0, kPipeTransferTimeout, le32Bytes(kTimeoutMs),
                             ignored);
    return true;
}

bool WinUsbTransport::controlOut(quint8 request, quint16 value, const QByteArray& data) {
    // The host call takes a modifiable buffer for both directions, so the constant data is copied.
    QByteArray buffer = data;
    quint32 transferred = 0;
    quint32 code = 0;
    if (!host.winUsbControlTransfer(
            interfaceHandle, usbSetupPacket(kClassOut, request, value, 0, quint16(data.size())),
            buffer, transferred, code)) {
        setLastError(code);
        return false;
    }
    return true;
}

bool WinUsbTransport::controlIn(quint8 request, quint16 value, int length, QByteArray& out) {
    // The buffer must have its full size before the call, because the host fills it in place.
    // Earlier contents of out are lost even when the transfer fails.
    out = QByteArray(length, '\0');
    quint32 transferred = 0;
    quint32 code = 0;
    if (!host.winUsbControlTransfer(interfaceHandle,
                                    usbSetupPacket(kClassIn, request, value, 0, quint16(length)),
                                    out, transferred, code)) {
        setLastError(code);
        return false;
    }
    // A device may answer with less than was asked: 4 bytes transferred for a length of 6 leave 4
    // in out.
    out.truncate(std::min<qsizetype>(transferred, length));
    return true;
}

// Fails silently: a missing name only means the default layout.
QString WinUsbTransport::interfaceName() {
    QByteArray descriptor;
    quint32 code = 0;
    // The size test comes before byte 8, the string index, is read; index 0 means the interface
    // has no string.
    if (!host.winUsbQueryInterfaceSettings(interfaceHandle, 0, descriptor, code) ||
        descriptor.size() < kInterfaceDescriptorSize || descriptor[8] == 0)
        return QString();
    QByteArray buffer(kStringBuffer, '\0');
    quint32 transferred = 0;
    if (!host.winUsbGetDescriptor(interfaceHandle, quint8(UsbDescriptorType::String),
                                  quint8(descriptor[8]), kLanguageEnglishUs, buffer, transferred,
                                  code))
        return QString();
    // Only the transferred part is parsed, so the zero filling of the buffer cannot pass for text.
    return stringDescriptorText(buffer.left(std::min<qsizetype>(transferred, buffer.size())));
}
