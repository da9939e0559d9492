#pragma once

#include <QObject>

// The states a device link reports and the windows show, as one definition for the link,
// Session and the main window. The numbers are the ones these states always had.
namespace DeviceStates {
Q_NAMESPACE

// Scan mode of the analyzer.
enum class ScanMode : int { Off = 0, Once = 1, Continuous = 2 };
Q_ENUM_NS(ScanMode)

// What the analyzer device works as.
enum class Activity : int { Analyzer = 0, Generator = 1 };
Q_ENUM_NS(Activity)

} // namespace DeviceStates

using DeviceStates::Activity;
using DeviceStates::ScanMode;
