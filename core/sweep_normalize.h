#pragma once

#include "core/value_records.h"

#include <QStringList>

#include <optional>
#include <utility>

struct DeviceModel;

// Lowest and highest frequency of the input c uses on model (HIGH only where there is one).
std::pair<double, double> inputRangeHz(const SweepConfig& c, const DeviceModel& model);
// The same, with a logarithmic sweep starting at 10 kHz or above.
std::pair<double, double> sweepRangeHz(const SweepConfig& c, const DeviceModel& model);

// c clamped to what the model can scan: input, amplifier, range, points, RBW,
// attenuation and external gain.
SweepConfig normalizeSweepConfig(SweepConfig c, const DeviceModel& model);
// The number with optional SI prefix (p n u m k M G, optional trailing s) of the last
// reply line that holds one; empty when none does.
std::optional<double> parseSiValue(const QStringList& lines);
