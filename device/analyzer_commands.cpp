/*
 * Compares the wanted sweep settings with what the device is known to hold and lists only the
 * commands that close the gap. The mirror changes as soon as a command is listed, so the caller
 * must send the whole list or the mirror runs ahead of the device. An unset field differs from
 * every value and so causes a command.
 */
#include "device/analyzer_commands.h"

#include "core/device_model.h"

#include <cmath>

AnalyzerCommand inputCommand(InputPath path) {
    return {path == InputPath::High ? "mode high input" : "mode low input"};
}

QList<AnalyzerCommand> analyzerCommands(const SweepConfig& c, AnalyzerMirror& mirror,
                                        const DeviceModel& model) {
    QList<AnalyzerCommand> out;
    const InputPath path = model.hasHighInput ? c.inputPath : InputPath::Low;
    if (mirror.inputPath != path) {
        out << inputCommand(path);
        // Switching the input resets the device's other analyzer settings.
        AnalyzerMirror after;
        // The other fields stay unset, so the steps below list them again; only the external gain
        // carries over.
        after.inputPath = path;
        after.extGainDb = mirror.extGainDb;
        mirror = after;
    }
    if (model.hasLna && mirror.lna != c.lna) {
        out << AnalyzerCommand{c.lna ? "lna on" : "lna off"};
        mirror.lna = c.lna;
    }
    if (mirror.attenDb != c.attenDb) {
        out << AnalyzerCommand{c.attenDb < 0 ? QByteArray("attenuate auto")
                                             : "attenuate " + QByteArray::number(c.attenDb)};
        mirror.attenDb = c.attenDb;
    }
    if (mirror.rbwKhz != c.rbwKhz) {
        out << AnalyzerCommand{c.rbwKhz > 0 ? "rbw " + QByteArray::number(c.rbwKhz, 'g', 6)
                                            : QByteArray("rbw auto")};
        mirror.rbwKhz = c.rbwKhz;
    }
    if (mirror.extGainDb != c.extGainDb) {
        out << AnalyzerCommand{.text = "ext_gain " + QByteArray::number(c.extGainDb, 'g', 10),
                               .holdoff = true};
        mirror.extGainDb = c.extGainDb;
    }
    // Rounding comes before comparing, so a shift from 100.2 to 100.4 Hz sends nothing.
    const std::pair<qint64, qint64> range{std::llround(c.startHz), std::llround(c.stopHz)};
    if (mirror.sweepRange != range) {
        out << AnalyzerCommand{"sweep start " + QByteArray::number(range.first)}
            << AnalyzerCommand{"sweep stop " + QByteArray::number(range.second)};
        mirror.sweepRange = range;
    }
    return out;
}
