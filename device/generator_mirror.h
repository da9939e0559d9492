#pragma once

#include "core/value_records.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <utility>

// What a device is known to hold of the generator state; an empty field is not known and
// makes the next comparison send that setting.
struct GeneratorMirror {
    std::optional<OutputPath> outputPath;
    std::optional<bool> mixer;
    std::optional<bool> rfOn;
    std::optional<bool> sweepRunning;
    std::optional<double> extGainDb;
    std::optional<double> levelDbm; // at the device's connector
    std::optional<double> levelChangeDb;
    std::optional<double> sweepS;
    std::optional<std::pair<qint64, qint64>> frequency; // centre Hz, span Hz
    std::optional<QByteArray> modulation;
    std::optional<int> modHz;
    std::optional<int> amDepth;
    std::optional<int> fmDevHz;
    std::optional<double> burstPeriodS;
    std::optional<double> burstOnS;
    std::optional<int> burstCount;
    std::optional<bool> ctcss;

    // Nothing known but the CTCSS state of the previous mirror.
    static GeneratorMirror fresh(const GeneratorMirror& previous);
};

// Forgets the entry that a command text sets, so that the next comparison sends it again.
void updateGeneratorMirror(const QByteArray& text, GeneratorMirror& mirror);
