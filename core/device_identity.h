#pragma once

#include "core/value_records.h"

#include <QString>
#include <QStringList>

struct DeviceModel;

// Firmware version numbers (major x 1000000 + minor x 1000 + build) where the device changed.
// From 1.4-266 on, generator commands need no pause before the next command.
inline constexpr int kFirmwareNoHoldoff = 1004266;
// After 1.4-219 an FM signal below 255 Hz can carry a 1 kHz tone set in the device's own menu.
inline constexpr int kFirmwareLowRateToneAfter = 1004219;

// The device edition named by the first "info" line or by the version text; null when
// the device is not one of the family.
const DeviceModel* detectModel(const QString& info, const QString& version);
// major * 1000000 + minor * 1000 + build from "vX.Y-Z" in the version text; 0 without one.
// Saturates at INT_MAX instead of overflowing.
int firmwareVersion(const DeviceInfo& info);
// Older than kFirmwareNoHoldoff (or no recognisable version).
bool isOldFirmware(const DeviceInfo& info);
// Command names from the reply lines holding "commands:".
QStringList parseCommandList(const QStringList& lines);
// The level of the first line of the form "<int> dBm"; defaultValue when none.
int parseDbmLine(const QStringList& lines, int defaultValue);
