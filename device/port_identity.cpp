/*
 * Decides whether two port names mean one port, and picks a port for the tracking generator from
 * those the system lists. Names are compared through the device file they lead to, with links
 * resolved; on Windows the names themselves are compared.
 */
#include "device/port_identity.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace {

// The device file a serial port name opens: a path as it is, a bare name under /dev, as the
// serial port itself reads it ("pts/3" is /dev/pts/3).
QString devicePath(const QString& port) {
    if (port.startsWith(QLatin1Char('/')) || port.startsWith(QLatin1String("./")) ||
        port.startsWith(QLatin1String("../")))
        return port;
    return QStringLiteral("/dev/") + port;
}

#ifndef Q_OS_WIN
QString systemLocation(const QString& port) {
    // A missing file has no canonical path. Falling back to the plain path keeps two absent ports
    // apart, while "ttyACM0" and "/dev/ttyACM0" still match when unplugged.
    const QString canonical = canonicalPortLocation(port);
    return canonical.isEmpty() ? devicePath(port) : canonical;
}
#endif

} // namespace

QString canonicalPortLocation(const QString& port) {
    return QFileInfo(devicePath(port)).canonicalFilePath();
}

bool isSamePort(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    if (a == b)
        return true;
    // Equal names have returned already, so an empty or "sim:" name here differs from the other
    // and must not be looked up as a file.
    if (a.isEmpty() || b.isEmpty() || a.startsWith(QLatin1String("sim:")) ||
        b.startsWith(QLatin1String("sim:")))
        return false;
    return systemLocation(a) == systemLocation(b);
#endif
}

bool isDeviceUsbId(quint16 vendorId, quint16 productId) {
    return (vendorId == 0x0483 && productId == 0x5740) ||
           (vendorId == 0x1781 && productId == 0x0A44);
}

QList<SerialPortEntry> listedSerialPorts() {
    QList<SerialPortEntry> list;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) {
        // The ids stay empty unless reported, so an id of 0 is not mistaken for a missing one.
        SerialPortEntry entry{p.portName(), std::nullopt, std::nullopt};
        if (p.hasVendorIdentifier())
            entry.vendorId = p.vendorIdentifier();
        if (p.hasProductIdentifier())
            entry.productId = p.productIdentifier();
        list.append(entry);
    }
    return list;
}

QString autoTrackerPort(const QList<SerialPortEntry>& ports, const QString& analyzerPort) {
    for (const SerialPortEntry& p : ports) {
        if (p.vendorId && p.productId && isDeviceUsbId(*p.vendorId, *p.productId) &&
            !isSamePort(p.name, analyzerPort))
            return p.name;
    }
    return QStringLiteral("auto");
}
