#pragma once

#include <QMetaType>
#include <QString>

// One USB device in DFU mode, as the device list found it; passed by value across threads.
struct DfuDevice {
    QString id;     // the key of every later lookup
    QString driver; // service name of the bound driver, "no" when none
    QString name;   // friendly name, else the device description
};

Q_DECLARE_METATYPE(DfuDevice)

// "name (driver driver)": how the dialog and the log name a device.
QString dfuDeviceText(const DfuDevice& device);

// Id and driver: a device that changes either is another entry of the list.
QString dfuDeviceKey(const DfuDevice& device);
