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

// Number of units; the unit table and the unit combo hold this many.
inline constexpr int kLevelUnitCount = 8;

// A combo index or stored number that names a unit.
bool isUnitIndex(int index);
// The unit of such a number; dBm for one that names none.
LevelUnit levelUnitAt(int index);
// dBm, dBmV, dBµV and dBW.
bool isLogUnit(LevelUnit unit);
// V and mV.
bool isVoltageUnit(LevelUnit unit);
// mW and mV.
bool isMilliUnit(LevelUnit unit);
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

// Level axis ends. The stored limits are unit independent: dBm (dB when normalized) for the
// logarithmic units, W (a power ratio when normalized) for the linear ones, so a unit switch
// keeps the same physical window; voltages refer to 50 ohm (1 ohm as a ratio).
struct LevelSpan {
    double bottom = 0;
    double top = 0;
};

// A stored limit as a value on the level axis of this unit.
double levelLimitToAxis(LevelUnit unit, bool normalized, double stored);
// A level-axis value back to its stored limit.
double axisToLevelLimit(LevelUnit unit, bool normalized, double axis);
// The axis ends after auto-scaling. stored holds the axis values of the stored limits;
// lo..hi are the smallest and largest shown values (lo > hi when there are none).
LevelSpan fitLevelSpan(bool logUnit, LevelSpan stored, bool autoMin, bool autoMax, double lo,
                       double hi);
