#include "device/device_link.h"

#include "core/device_model.h"
#include "core/device_replies.h"
#include "core/sweep_normalize.h"

#include <cmath>

QList<QByteArray> DeviceLink::analyzerCommands(const SweepConfig& c, AnalyzerMirror& mirror,
                                               const DeviceModel& model) {
    QList<QByteArray> out;
    const InputPath path = model.hasHighInput ? c.inputPath : InputPath::Low;
    if (mirror.inputPath != path) {
        out << (path == InputPath::High ? "mode high input" : "mode low input");
        // Switching the input resets the device's other analyzer settings.
        AnalyzerMirror after;
        after.inputPath = path;
        after.extGainDb = mirror.extGainDb;
        mirror = after;
    }
    if (model.hasLna && mirror.lna != c.lna) {
        out << (c.lna ? "lna on" : "lna off");
        mirror.lna = c.lna;
    }
    if (mirror.attenDb != c.attenDb) {
        out << (c.attenDb < 0 ? QByteArray("attenuate auto")
                              : "attenuate " + QByteArray::number(c.attenDb));
        mirror.attenDb = c.attenDb;
    }
    if (mirror.rbwKhz != c.rbwKhz) {
        out << (c.rbwKhz > 0 ? "rbw " + QByteArray::number(c.rbwKhz, 'g', 6)
                             : QByteArray("rbw auto"));
        mirror.rbwKhz = c.rbwKhz;
    }
    if (mirror.extGainDb != c.extGainDb) {
        out << "ext_gain " + QByteArray::number(c.extGainDb, 'g', 10);
        mirror.extGainDb = c.extGainDb;
    }
    const std::pair<qint64, qint64> range{std::llround(c.startHz), std::llround(c.stopHz)};
    if (mirror.sweepRange != range) {
        out << "sweep start " + QByteArray::number(range.first)
            << "sweep stop " + QByteArray::number(range.second);
        mirror.sweepRange = range;
    }
    return out;
}

QByteArray DeviceLink::interfaceTitle() const {
    return tracking.interfaceTitle();
}

DeviceLink::Cmd DeviceLink::uiCommand(bool off) {
    if (!off)
        return uiOnCommand();
    if (!shell.titleSupported())
        return uiOffCommand(std::nullopt);
    Cmd cmd = uiOffCommand(interfaceTitle());
    cmd.done = [this](bool, const QStringList& lines) {
        if (!lines.join(QLatin1Char(' ')).contains(QLatin1String("usage")))
            return;
        // The device has no titled form: use the plain one from now on.
        shell.titleRefused();
        pump();
    };
    return cmd;
}

bool DeviceLink::uiTitleStale() const {
    return shell.isUiOff() && shell.titleSupported() && interfaceTitle() != shell.title();
}

DeviceLink::Cmd DeviceLink::extGainRead() {
    return textCommand("ext_gain", [this](bool ok, const QStringList& lines) {
        if (ok)
            info.extGainDb = parseExtGainReply(lines);
    });
}

void DeviceLink::probeGenerator(const QStringList& lines) {
    const LevelProbe probe = parseLevelProbe(lines);
    if (!probe.generatorActive)
        return;
    info.generatorActive = true;
    info.highOutput = probe.highOutput;
    info.generatorExtGainDb = info.extGainDb;
    commandQueue.prepend(textCommand("sweeptime", [this](bool ok, const QStringList& answer) {
        if (ok)
            info.sweepTimeS = parseSiValue(answer);
    }));
}
