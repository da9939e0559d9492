/*
 * Gives access to the process's USB host, which here is the simulated one, and converts what it
 * reports: error codes into user-readable text, and UTF-16LE registry bytes to and from string
 * lists.
 */
#include "firmware/usb_host.h"

#include "firmware/byte_order.h"
#include "firmware/sim/sim_usb_host.h"

UsbHost& usbHost() {
    return simUsbHost();
}

QString win32ErrorText(quint32 code) {
    const std::optional<QString> message = usbHost().systemMessage(code);
    // A blank system message counts as none, so the text always has at least the code number.
    QString text = message && !message->trimmed().isEmpty() ? message->trimmed()
                                                            : QStringLiteral("error %1").arg(code);
    if (code == UsbError::AccessDenied)
        text += QStringLiteral(" Is another program using the DFU device?");
    return text;
}

QStringList utf16Strings(const QByteArray& bytes) {
    QStringList strings;
    QString current;
    // An odd trailing byte is ignored.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const quint16 unit = readLe16(bytes, i);
        if (unit == 0) {
            if (current.isEmpty())
                break; // the empty string that ends a multi-string
            strings << current;
            current.clear();
        } else {
            current.append(QChar(unit));
        }
    }
    if (!current.isEmpty())
        strings << current; // not terminated
    return strings;
}

QByteArray utf16Bytes(const QStringList& strings) {
    QByteArray bytes;
    for (const QString& s : strings) {
        for (QChar c : s)
            appendLe16(bytes, c.unicode());
        appendLe16(bytes, 0);
    }
    // The extra zero unit ends the list, so an empty list is two zero bytes. An empty string
    // inside the list would read back as its end.
    appendLe16(bytes, 0);
    return bytes;
}
