/*
 * Carries DFU class requests to a device as driver-specific DeviceIoControl calls. start has to
 * succeed first, since it opens the file the other calls use and sends Select on it. Each control
 * transfer is then one ControlRequest whose input is a fixed little-endian block, followed by the
 * data when the direction is out.
 */
#include "firmware/st_tub_transport.h"

#include "firmware/byte_order.h"
#include "firmware/usb_descriptors.h"

QByteArray StTubTransport::controlBlock(Direction direction, quint8 request, quint16 value,
                                        quint32 length) {
    // The fields add up to 20 bytes. An In request 3 with value 0 and length 6 gives 1B 00, 00 00,
    // 01 00 00 00, 03, 00, three zero words, then 06 00 00 00.
    QByteArray block;
    appendLe16(block, kClassInterfaceFunction);
    appendLe16(block, 0);
    appendLe32(block, quint32(direction));
    block.append(char(request));
    block.append('\0');
    appendLe16(block, value);
    appendLe16(block, 0); // wIndex: interface 0
    appendLe16(block, 0);
    appendLe32(block, length);
    return block;
}

bool StTubTransport::start(const QString& path) {
    return openPath(path, UsbShare::Exclusive, UsbFileFlags::None) &&
           ioctl(StTubIoctl::Select, QByteArray(3, '\0'), 0, nullptr);
}

bool StTubTransport::controlOut(quint8 request, quint16 value, const QByteArray& data) {
    // The length field counts the data alone: 4 data bytes make a 24-byte input whose length field
    // says 4.
    return ioctl(StTubIoctl::ControlRequest,
                 controlBlock(Direction::Out, request, value, quint32(data.size())) + data, 0,
                 nullptr);
}

bool StTubTransport::controlIn(quint8 request, quint16 value, int length, QByteArray& out) {
    return ioctl(StTubIoctl::ControlRequest,
                 controlBlock(Direction::In, request, value, quint32(length)), length, &out);
}

QString StTubTransport::interfaceName() {
    return interfaceStringOf(
        [this] {
            QByteArray configuration;
            // An empty configuration yields string index 0, so the second lambda is not called and
            // the name is empty.
            ioctl(StTubIoctl::ConfigurationDescriptor, QByteArray(4, '\0'),
                  kConfigurationBufferSize, &configuration);
            return configuration;
        },
        [this](quint8 index) {
            QByteArray request;
            request.append(char(index));
            request.append(char(kLanguageEnglishUs >> 8)); // high byte first
            request.append(char(kLanguageEnglishUs & 0xFF));
            QByteArray text;
            ioctl(StTubIoctl::StringDescriptor, request, kStringBufferSize, &text);
            return text;
        });
}
