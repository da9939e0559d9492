#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Little-endian fields of USB blocks, descriptors and DfuSe files.

inline void appendLe16(QByteArray& bytes, quint16 value) {
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

inline void appendLe32(QByteArray& bytes, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xFF));
}

// The four bytes of value, least significant first.
inline QByteArray le32Bytes(quint32 value) {
    QByteArray bytes;
    appendLe32(bytes, value);
    return bytes;
}

// Callers check that offset + 2 (or + 4) bytes exist.
inline quint16 readLe16(const QByteArray& bytes, qsizetype offset) {
    return quint16(quint8(bytes[offset]) | quint8(bytes[offset + 1]) << 8);
}

inline quint32 readLe32(const QByteArray& bytes, qsizetype offset) {
    return quint32(quint8(bytes[offset])) | quint32(quint8(bytes[offset + 1])) << 8 |
           quint32(quint8(bytes[offset + 2])) << 16 | quint32(quint8(bytes[offset + 3])) << 24;
}

// Lower-case hexadecimal, eight digits, zero-filled: how firmware texts show addresses.
inline QString hexAddress(quint64 address) {
    return QStringLiteral("%1").arg(address, 8, 16, QLatin1Char('0'));
}
