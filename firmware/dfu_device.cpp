/*
 * Joins a device's fields into its display text and list key.
 */
#include "firmware/dfu_device.h"

QString dfuDeviceText(const DfuDevice& device) {
    return QStringLiteral("%1 (%2 driver)").arg(device.name, device.driver);
}

QString dfuDeviceKey(const DfuDevice& device) {
    return device.id + device.driver;
}
