#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// True when two port names reach the same port: "sim:" ports by their exact name, serial
// ports by their canonical system location ("ttyACM0", "/dev/ttyACM0" and a link to it are
// one port). Windows compares the names ignoring case.
bool isSamePort(const QString& a, const QString& b);

// The canonical path of the device file a serial port name opens; empty when there is none.
QString canonicalPortLocation(const QString& port);

// True for the USB vendor and product ids of the device's serial port.
bool isDeviceUsbId(quint16 vendorId, quint16 productId);

// One serial port as the system lists it: its name and the USB ids it reports, if any.
struct SerialPortEntry {
    QString name;
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
};

// The serial ports the system lists now, in its order.
QList<SerialPortEntry> listedSerialPorts();

// The port "auto" means for the tracking generator: the first listed port that is not the
// analyzer's and whose USB ids are a Brelix's; "auto" itself when none is, so that the
// connection attempt fails on it.
QString autoTrackerPort(const QList<SerialPortEntry>& ports, const QString& analyzerPort);
