/*
 * Builds setup packets and reads the descriptors a device returns. Lengths found inside a
 * descriptor come from the device, so they are checked against the bytes present before data is
 * taken. The interface name is found in two steps: findInterfaceString gives an index, and the
 * descriptor fetched for it goes through stringDescriptorText.
 */
#include "firmware/usb_descriptors.h"

#include "firmware/byte_order.h"

#include <algorithm>

QByteArray usbSetupPacket(quint8 requestType, quint8 request, quint16 value, quint16 index,
                          quint16 length) {
    QByteArray packet;
    packet.append(char(requestType));
    packet.append(char(request));
    appendLe16(packet, value);
    appendLe16(packet, index);
    appendLe16(packet, length);
    return packet;
}

QByteArray findInterfaceDescriptor(const QByteArray& descriptor, quint8 alternate) {
    constexpr int kInterfaceSize = 9;
    qsizetype offset = 0;
    // Nine bytes left guarantee that the reads up to offset + 3 and the full copy below stay
    // inside the array.
    while (descriptor.size() - offset >= kInterfaceSize) {
        const int length = quint8(descriptor[offset]);
        // A length of 0 would keep offset in place and loop forever.
        if (length < 2)
            return QByteArray();
        if (quint8(descriptor[offset + 1]) == quint8(UsbDescriptorType::Interface) &&
            descriptor[offset + 2] == 0 && quint8(descriptor[offset + 3]) == alternate)
            return descriptor.mid(offset, kInterfaceSize);
        offset += length;
    }
    return QByteArray();
}

int findInterfaceString(const QByteArray& descriptor) {
    const QByteArray found = findInterfaceDescriptor(descriptor, 0);
    return found.isEmpty() ? 0 : quint8(found[8]);
}

QString stringDescriptorText(const QByteArray& descriptor) {
    if (descriptor.size() < 2 || quint8(descriptor[1]) != quint8(UsbDescriptorType::String))
        return QString();
    // Text bytes after the two-byte header, by the smaller of the stated and the real size:
    // bLength 10 with 6 bytes present leaves 4, two characters. A bLength below 2 makes this
    // negative.
    const qsizetype usable = std::min<qsizetype>(descriptor.size(), quint8(descriptor[0])) - 2;
    if (usable < 2)
        return QString();
    QString text;
    // An odd last byte is dropped: 5 usable bytes give two characters.
    for (qsizetype i = 0; i + 1 < usable; i += 2)
        text.append(QChar(readLe16(descriptor, 2 + i)));
    return text;
}

QByteArray stringDescriptor(const QString& text) {
    // 126 characters make 2 + 252 = 254; one more would make 256, which wraps to 0 in the length
    // byte.
    const QString cut = text.left(126); // bLength is one byte
    QByteArray descriptor;
    descriptor.append(char(2 + 2 * cut.size()));
    descriptor.append(char(UsbDescriptorType::String));
    for (QChar c : cut)
        appendLe16(descriptor, c.unicode());
    return descriptor;
}
