#pragma once

#include "firmware/byte_order.h"
#include "firmware/dfu_protocol.h"
#include "firmware/firmware_image.h"
#include "firmware/sim/sim_dfu_device.h"
#include "firmware/sim/sim_dfu_transport.h"
#include "firmware/sim/sim_usb_host.h"
#include "firmware/usb_descriptors.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// One Intel HEX line with its checksum.
inline QByteArray hexLine(int type, quint16 address, const QByteArray& data) {
    QByteArray record;
    record.append(char(data.size()));
    record.append(char(address >> 8));
    record.append(char(address & 0xFF));
    record.append(char(type));
    record += data;
    quint8 sum = 0;
    for (char b : record)
        sum = quint8(sum + quint8(b));
    record.append(char(quint8(-sum)));
    return ':' + record.toHex().toUpper();
}

// An Intel HEX file of one-byte records from address 0 with a gap after each: as many
// segments as records.
inline QByteArray scatteredHex(int records) {
    QByteArray text;
    for (int i = 0; i < records; ++i) {
        const quint32 address = 2u * quint32(i);
        if (i > 0 && (address & 0xFFFF) == 0)
            text += hexLine(4, 0, QByteArray(1, char(address >> 24)) + char(address >> 16)) + '\n';
        text += hexLine(0, quint16(address), QByteArray(1, char(i))) + '\n';
    }
    return text + ":00000001FF\n";
}

// A DfuSe file: targets of elements, the 16-byte suffix and its CRC.
struct DfuseBuilder {
    struct Element {
        quint32 address;
        QByteArray data;
    };
    QList<QList<Element>> targets;

    QByteArray body() const {
        QByteArray bytes("DfuSe");
        bytes.append(char(1));
        appendLe32(bytes, 0);
        bytes.append(char(targets.size()));
        for (const QList<Element>& elements : targets) {
            QByteArray prefix("Target");
            prefix.append(QByteArray(274 - 6, '\0'));
            QByteArray count;
            appendLe32(count, quint32(elements.size()));
            prefix.replace(270, 4, count);
            bytes += prefix;
            for (const Element& e : elements) {
                appendLe32(bytes, e.address);
                appendLe32(bytes, quint32(e.data.size()));
                bytes += e.data;
            }
        }
        return bytes;
    }
    // The suffix after the body: release, product, vendor, DFU release, "UFD", length, CRC.
    static QByteArray withSuffix(QByteArray bytes) {
        appendLe16(bytes, 0x2200);
        appendLe16(bytes, 0xDF11);
        appendLe16(bytes, 0x0483);
        appendLe16(bytes, 0x011A);
        bytes.append("UFD");
        bytes.append(char(16));
        appendLe32(bytes, dfuseCrc(bytes.constData(), bytes.size()));
        return bytes;
    }
    QByteArray file() const { return withSuffix(body()); }
};

// Bytes that differ from block to block, so a misplaced block shows.
inline QByteArray patternBytes(int size, quint32 seed = 1) {
    QByteArray bytes(size, '\0');
    for (char& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = char(seed >> 16);
    }
    return bytes;
}

// A simulated bootloader reached directly, as the simulator's driver does.
struct SimBootloader {
    std::shared_ptr<SimDfuDevice> device;
    std::unique_ptr<SimDfuTransport> transport;

    explicit SimBootloader(
        const QString& interfaceText = QStringLiteral("@Internal Flash  /0x08000000/64*002Kg"))
        : device(std::make_shared<SimDfuDevice>(interfaceText)),
          transport(std::make_unique<SimDfuTransport>(device)) {}

    // The requests the device received, one text each: "out 1 0 2 <data>" / "in 3 0 6".
    QStringList requestTexts() const {
        QStringList texts;
        for (const SimDfuRequest& r : device->requests()) {
            const bool out = r.requestType == kClassOut;
            texts << QStringLiteral("%1 %2 %3 %4%5")
                         .arg(out ? QStringLiteral("out") : QStringLiteral("in"))
                         .arg(r.request)
                         .arg(r.value)
                         .arg(r.length)
                         .arg(out && !r.data.isEmpty()
                                  ? QStringLiteral(" ") + QString::fromLatin1(r.data.toHex())
                                  : QString());
        }
        return texts;
    }
    int count(DfuRequest request, int value = -1) const {
        int n = 0;
        for (const SimDfuRequest& r : device->requests())
            n += r.request == quint8(request) && (value < 0 || r.value == value);
        return n;
    }
    // Downloads carrying a DfuSe command of this kind.
    int commands(DfuseCommand command) const {
        int n = 0;
        for (const SimDfuRequest& r : device->requests())
            n += r.request == quint8(DfuRequest::Download) && r.value == 0 && !r.data.isEmpty() &&
                 quint8(r.data[0]) == quint8(command);
        return n;
    }
};
