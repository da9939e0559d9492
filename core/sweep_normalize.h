#pragma once

#include "core/value_records.h"

#include <QStringList>

#include <optional>

struct DeviceModel;

// c clamped to what the model can scan: input, amplifier, range, points, RBW,
// attenuation and external gain.
SweepConfig normalizeSweepConfig(SweepConfig c, const DeviceModel& model);
// The number with optional SI prefix (p n u m k M G, optional trailing s) of the last
// reply line that holds one; empty when none does.
std::optional<double> parseSiValue(const QStringList& lines);
