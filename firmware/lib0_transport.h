#pragma once

#include "firmware/dfu_transport.h"

// libusb0 request codes; libusbK answers the same ones.
namespace Lib0Ioctl {
constexpr quint32 SetConfiguration = 0x222004;
constexpr quint32 GetDescriptor = 0x222024;
constexpr quint32 ClassOut = 0x222030;
constexpr quint32 ClassIn = 0x222034;
constexpr quint32 ClaimInterface = 0x222054;
} // namespace Lib0Ioctl

constexpr int kLib0BlockSize = 24;

// libusb0's device files: "\\.\libusb0-0001" to "\\.\libusb0-0256".
QString lib0DeviceFile(int number);

// Devices bound to libusb0 or libusbK: DeviceIoControl with the 24-byte request block.
class Lib0Transport : public DfuTransport {
public:
    explicit Lib0Transport(UsbHost& host) : DfuTransport(host) {}

    using DfuTransport::openPath;
    // Sets configuration 1 and claims interface 0; whatever happens, lastError ends empty.
    void init();
    QByteArray getDescriptor(int type, int index, int languageId, int length);

    bool controlOut(quint8 request, quint16 value, const QByteArray& data) override;
    bool controlIn(quint8 request, quint16 value, int length, QByteArray& out) override;
    QString interfaceName() override;

    // The request block: six little-endian 32-bit words, the first the 5000 ms time-out.
    static QByteArray requestBlock(quint32 w1, quint32 w2, quint32 w3, quint32 w4, quint32 w5);
};
