#pragma once

#include <QByteArray>

// Byte forms of the simulated screen: integers little-endian, RGB565 colours high byte first.
namespace simbytes {

inline void appendU16(QByteArray& bytes, int value) {
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

inline void appendColour(QByteArray& bytes, quint16 colour) {
    bytes.append(char(colour >> 8));
    bytes.append(char(colour & 0xFF));
}

inline quint16 colourAt(const char* bigEndian) {
    return quint16((quint8(bigEndian[0]) << 8) | quint8(bigEndian[1]));
}

} // namespace simbytes
