#include "device/device_link.h"

#include "core/device_model.h"
#include "core/sweep_normalize.h"

#include <cmath>

QList<QByteArray> DeviceLink::analyzerCommands(const SweepConfig& c, AnalyzerMirror& mirror,
                                               const DeviceModel& model) {
    QList<QByteArray> out;
    const int path = model.hasHighInput ? c.inputPath : 0;
    if (mirror.inputPath != path) {
        out << (path == 1 ? "mode high input" : "mode low input");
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
    if (isTracker)
        return "Tracking generator";
    if (tracker && tracker->handshakeDone)
        return "Spectrum analyzer";
    return QByteArray();
}

DeviceLink::Cmd DeviceLink::uiCommand(bool off) {
    Cmd cmd;
    cmd.timeoutMs = kTextTimeoutMs;
    if (!off) {
        cmd.text = "ui on";
    } else if (!uiTitleSupported) {
        cmd.text = "ui off";
    } else {
        cmd.text = "ui off \"" + interfaceTitle() + '"';
        cmd.done = [this](bool, const QStringList& lines) {
            if (!lines.join(QLatin1Char(' ')).contains(QLatin1String("usage")))
                return;
            // The device has no titled form: use the plain one from now on.
            uiTitleSupported = false;
            uiOff = false;
            pump();
        };
    }
    return cmd;
}

bool DeviceLink::uiTitleStale() const {
    return uiOff && uiTitleSupported && interfaceTitle() != uiTitle;
}

DeviceLink::Cmd DeviceLink::extGainRead() {
    return textCommand("ext_gain", [this](bool ok, const QStringList& lines) {
        if (ok && !lines.join(QLatin1Char(' ')).contains(QLatin1Char('?')))
            info.extGainDb = parseSiValue(lines);
    });
}

void DeviceLink::probeGenerator(const QStringList& lines) {
    const QString joined = lines.join(QLatin1Char(' '));
    if (!joined.contains(QLatin1String("usage: level")))
        return;
    info.generatorActive = true;
    info.highOutput = joined.contains(QLatin1String("-38"));
    info.generatorExtGainDb = info.extGainDb;
    pending.prepend(textCommand("sweeptime", [this](bool ok, const QStringList& answer) {
        if (ok)
            info.sweepTimeS = parseSiValue(answer);
    }));
}
