#pragma once

#include "core/value_records.h"

#include <QtGlobal>

#include <optional>
#include <utility>

// What a device is known to hold of the analyzer settings; an empty field is not known
// and makes the next comparison send that setting.
struct AnalyzerMirror {
    std::optional<InputPath> inputPath; // after "mode high input" or "mode low input"
    std::optional<bool> lna;
    std::optional<int> attenDb;   // negative: automatic
    std::optional<double> rbwKhz; // 0 or less: automatic
    std::optional<double> extGainDb;
    std::optional<std::pair<qint64, qint64>> sweepRange; // whole Hz
};
