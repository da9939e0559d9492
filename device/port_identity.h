#pragma once

#include <QString>
#include <QtGlobal>

// True when two port names reach the same port: "sim:" ports by their exact name, serial
// ports by their canonical system location ("ttyACM0", "/dev/ttyACM0" and a link to it are
// one port). Windows compares the names ignoring case.
bool isSamePort(const QString& a, const QString& b);

// The canonical path of the device file a serial port name opens; empty when there is none.
QString canonicalPortLocation(const QString& port);

// True for the USB vendor and product ids of the device's serial port.
bool isDeviceUsbId(quint16 vendorId, quint16 productId);
