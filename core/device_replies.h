#pragma once

#include "core/sweep_grid.h"

#include <QString>
#include <QStringList>

#include <optional>

// The device's answers to its identification and status queries, read into values. Each takes
// the answer lines after the echo; pure, callable from any thread and with any text.

// What the "version" answer names.
struct VersionReply {
    QString version;  // from "Brelix" to the end of the first line holding it, trimmed
    QString hardware; // after "HW Version:" on the last line beginning with it, trimmed
};
VersionReply parseVersionReply(const QStringList& lines);

// The hardware code ("YQ" and three digits) in the first "info" line; empty without one.
QString parseHardwareCode(const QStringList& lines);

// The device's own sweep from the "sweep" answer: start, stop and points of its first line,
// linear; empty unless the line has more than two parts and all three read.
std::optional<SweepGrid> parseSweepReply(const QStringList& lines);

// The "ext_gain" answer: the SI number of its last number line; empty when the answer
// holds a '?' (a device without the command) or no number.
std::optional<double> parseExtGainReply(const QStringList& lines);

// The "vbat" answer: the digits before "mV" in its first line.
std::optional<int> parseBatteryReply(const QStringList& lines);

// The "vbat_offset" answer: its first line, trimmed, as a base-10 integer.
std::optional<int> parseVbatOffsetReply(const QStringList& lines);

// The "modulation" answer: what the modulation command offers.
struct ModulationReply {
    bool burst = false; // "burst" among the words
    bool ctcss = false; // "ctcss" among the words: worth asking "modulation ctcss"
};
ModulationReply parseModulationReply(const QStringList& lines);

// The "modulation ctcss" answer: its first line, trimmed, "on" or "off"; empty otherwise.
std::optional<bool> parseCtcssReply(const QStringList& lines);

// The "level" answer: a running generator answers with its usage, which names the HIGH
// output's lowest level when that output is in use.
struct LevelProbe {
    bool generatorActive = false;
    bool highOutput = false;
};
LevelProbe parseLevelProbe(const QStringList& lines);
