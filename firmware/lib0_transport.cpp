/*
 * Carries DFU class requests and descriptor reads to the libusb0 style of driver through its
 * device control codes. Each call packs its parameters into a block from requestBlock and passes
 * it to ioctl with the matching code. Outgoing data travels behind the block in the same buffer,
 * while incoming data comes back in a separate one. interfaceName only supplies two descriptor
 * readers and leaves the parsing to interfaceStringOf.
 */
#include "firmware/lib0_transport.h"

#include "firmware/byte_order.h"
#include "firmware/usb_descriptors.h"

namespace {

constexpr quint32 kTimeoutMs = 5000;
constexpr quint32 kRequestTypeClass = 1;
constexpr quint32 kRecipientInterface = 1;

} // namespace

QString lib0DeviceFile(int number) {
    return QStringLiteral("\\\\.\\libusb0-%1").arg(number, 4, 10, QLatin1Char('0'));
}

QByteArray Lib0Transport::requestBlock(quint32 w1, quint32 w2, quint32 w3, quint32 w4, quint32 w5) {
    QByteArray block;
    // A controlOut with request 1 and value 2 gives the words 5000, 1, 1, 1, 2, 0; 5000 is stored
    // as 88 13 00 00.
    for (quint32 word : {kTimeoutMs, w1, w2, w3, w4, w5})
        appendLe32(block, word);
    return block;
}

void Lib0Transport::init() {
    ioctl(Lib0Ioctl::SetConfiguration, requestBlock(1, 0, 0, 0, 0), 0, nullptr);
    ioctl(Lib0Ioctl::ClaimInterface, requestBlock(0, 0, 0, 0, 0), 0, nullptr);
    // Neither result is looked at, and clearing the error here keeps a message from these two
    // calls out of later reports.
    lastError.clear();
}

QByteArray Lib0Transport::getDescriptor(int type, int index, int languageId, int length) {
    QByteArray out;
    if (!ioctl(Lib0Ioctl::GetDescriptor,
               requestBlock(quint32(type), quint32(index), quint32(languageId), 0, 0), length,
               &out))
        return QByteArray();
    return out;
}

bool Lib0Transport::controlOut(quint8 request, quint16 value, const QByteArray& data) {
    return ioctl(Lib0Ioctl::ClassOut,
                 requestBlock(kRequestTypeClass, kRecipientInterface, request, value, 0) + data, 0,
                 nullptr);
}

bool Lib0Transport::controlIn(quint8 request, quint16 value, int length, QByteArray& out) {
    return ioctl(Lib0Ioctl::ClassIn,
                 requestBlock(kRequestTypeClass, kRecipientInterface, request, value, 0), length,
                 &out);
}

QString Lib0Transport::interfaceName() {
    return interfaceStringOf(
        [this] {
            return getDescriptor(int(UsbDescriptorType::Configuration), 0, 0,
                                 kConfigurationBufferSize);
        },
        [this](quint8 index) {
            return getDescriptor(int(UsbDescriptorType::String), index, kLanguageEnglishUs,
                                 kStringBufferSize);
        });
}
