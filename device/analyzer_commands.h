#pragma once

#include "core/value_records.h"
#include "device/analyzer_mirror.h"

#include <QByteArray>
#include <QList>

struct DeviceModel;

// One analyzer setting command: its text (without CR), and whether older firmware takes
// nothing for a moment after it.
struct AnalyzerCommand {
    QByteArray text;
    bool holdoff = false;

    friend bool operator==(const AnalyzerCommand&, const AnalyzerCommand&) = default;
};

// "mode high input" or "mode low input".
AnalyzerCommand inputCommand(InputPath path);

// The setting commands a device still needs to hold c; the mirror is updated for every
// command listed. Order: mode, lna, attenuate, rbw, ext_gain, sweep start, sweep stop.
QList<AnalyzerCommand> analyzerCommands(const SweepConfig& c, AnalyzerMirror& mirror,
                                        const DeviceModel& model);
