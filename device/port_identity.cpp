#include "device/port_identity.h"

#include <QFileInfo>

namespace {

#ifndef Q_OS_WIN
QString systemLocation(const QString& port) {
    const QString path = port.contains(QLatin1Char('/')) ? port : QStringLiteral("/dev/") + port;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}
#endif

} // namespace

bool isSamePort(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    if (a == b)
        return true;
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
