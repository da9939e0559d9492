// The analyzer side of the link's shell: the screen interface while scanning, and the
// handshake's reads of the external gain and of a running generator.
#include "device/device_link.h"

#include "core/device_replies.h"
#include "core/sweep_normalize.h"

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
    return withHoldoff(textCommand("ext_gain", [this](bool ok, const QStringList& lines) {
        if (ok)
            info.extGainDb = parseExtGainReply(lines);
    }));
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
