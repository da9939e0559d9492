#pragma once

#include <QString>
#include <QStringList>

// Display unit of levels; the values are combo indices and index the unit table.
enum class LevelUnit : int {
    Dbm = 0,
    DbmV = 1,
    DbMicroV = 2,
    Dbw = 3,
    Watt = 4,
    Milliwatt = 5,
    Volt = 6,
    Millivolt = 7,
};

// dBm, dBmV, dBµV and dBW.
bool isLogUnit(LevelUnit unit);
// V and mV.
bool isVoltageUnit(LevelUnit unit);
// The unit's name; unit must be valid.
QString unitName(LevelUnit unit);
QStringList unitNames();
// Case-sensitive; "dBuV" reads as dBµV; an unknown name gives dBm.
LevelUnit unitFromName(const QString& name);
// Axis and column label; relative labels are for normalized traces.
QString unitLabel(LevelUnit unit, bool relative);
// A dBm (or, relative, dB) value in the unit (50 ohm for voltages).
double convertLevel(LevelUnit unit, bool relative, double dBm);
// Readout text; "-" for NaN.
QString formatLevel(LevelUnit unit, bool relative, double dBm);
