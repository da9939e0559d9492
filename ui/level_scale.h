#pragma once

#include <QString>

// Level-axis arithmetic of the spectrum view. The stored limits are unit independent:
// dBm (dB when normalized) for the logarithmic units, W (a power ratio when normalized)
// for the linear ones, so a unit switch keeps the same physical window.

struct LevelSpan {
    double bottom = 0;
    double top = 0;
};

// A stored limit as a value on the level axis of this unit.
double levelLimitToAxis(int unit, bool normalized, double stored);
// A level-axis value back to its stored limit.
double axisToLevelLimit(int unit, bool normalized, double axis);

// The level-axis label: unit or quantity, the 50 ohm reference and the external gain.
QString levelAxisLabel(int unit, bool normalized, double extGainDb);

// The axis ends after auto-scaling. stored holds the axis values of the stored limits;
// lo..hi are the smallest and largest shown values (lo > hi when there are none).
LevelSpan fitLevelSpan(bool logUnit, LevelSpan stored, bool autoMin, bool autoMax, double lo,
                       double hi);
