#pragma once

#include "core/level_units.h"

#include <QString>

// The level-axis label: unit or quantity, the 50 ohm reference and the external gain. The
// axis arithmetic itself is core's (level_units.h).
QString levelAxisLabel(LevelUnit unit, bool normalized, double extGainDb);
