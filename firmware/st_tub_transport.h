#pragma once

#include "firmware/dfu_transport.h"

namespace StTubIoctl {
constexpr quint32 ConfigurationDescriptor = 0x222004;
constexpr quint32 StringDescriptor = 0x22200C;
constexpr quint32 Select = 0x222010;
constexpr quint32 ControlRequest = 0x222014;
} // namespace StTubIoctl

constexpr int kStTubBlockSize = 20;
// The USB stack's function code for a class request to an interface.
constexpr quint16 kClassInterfaceFunction = 0x001B;

// Devices bound to STTub30: its own DeviceIoControl requests with a 20-byte control block.
class StTubTransport : public DfuTransport {
public:
    explicit StTubTransport(UsbHost& host) : DfuTransport(host) {}

    // Opens the device file unshared and sends the request that makes it usable.
    bool start(const QString& path);

    bool controlOut(quint8 request, quint16 value, const QByteArray& data) override;
    bool controlIn(quint8 request, quint16 value, int length, QByteArray& out) override;
    QString interfaceName() override;

    enum class Direction : quint32 { Out = 0, In = 1 };
    static QByteArray controlBlock(Direction direction, quint8 request, quint16 value,
                                   quint32 length);
};
