/*
 * Turns DFU status codes into text and packs a status into the six bytes of a GETSTATUS answer.
 */
#include "firmware/dfu_protocol.h"

#include <QByteArray>

#include <array>

QString dfuStatusText(int status) {
    static const std::array<const char*, 16> texts = {
        "OK",
        "target not supported",
        "file wrong",
        "cannot write",
        "cannot erase",
        "erase check failed",
        "cannot program",
        "verify failed",
        "address out of range",
        "not done",
        "firmware corrupt",
        "vendor error",
        "unexpected USB reset",
        "unexpected power-on reset",
        "unknown error",
        "unexpected request",
    };
    // The table index is the code itself, so the order of the texts must stay.
    if (status >= 0 && status < int(texts.size()))
        return QString::fromLatin1(texts[size_t(status)]);
    return QStringLiteral("error %1").arg(status);
}

QByteArray dfuStatusBytes(const DfuStatus& status) {
    // The poll time takes three bytes, lowest first: 300 ms becomes 2C 01 00. The last byte, the
    // string index, stays 0.
    QByteArray bytes(kDfuStatusSize, '\0');
    bytes[0] = char(status.status);
    bytes[1] = char(status.pollTimeout & 0xFF);
    bytes[2] = char((status.pollTimeout >> 8) & 0xFF);
    bytes[3] = char((status.pollTimeout >> 16) & 0xFF);
    bytes[4] = char(int(status.state));
    return bytes;
}
