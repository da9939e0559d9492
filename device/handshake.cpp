/*
 * Asks a newly opened device what it is and what it holds, one queued command per question, then
 * opens the link for work. The replies fill info in queue order, and later steps build on earlier
 * ones: the model needs the version text, and the zero level needs the model. A last entry that
 * carries only a callback runs finishHandshake, which fits the stored settings to the device and
 * announces it. A missing version reply or an unknown model shuts the link down instead.
 */
#include "device/device_link.h"

#include "core/device_identity.h"
#include "core/device_model.h"
#include "core/device_replies.h"
#include "core/device_text.h"
#include "core/sweep_normalize.h"

#include <cmath>

void DeviceLink::handshake() {
    commandQueue.append(textCommand("version", [this](bool ok, const QStringList& lines) {
        const VersionReply reply = parseVersionReply(lines);
        info.version = reply.version;
        info.hardware = reply.hardware;
        if (!ok)
            shutdown(QStringLiteral("No reply from ") + info.port);
    }));
    commandQueue.append(textCommand("info", [this](bool ok, const QStringList& lines) {
        info.info = lines.join(QLatin1Char('\n'));
        // A failed reply gives no model, just as an unknown device does, and both end in the
        // shutdown below.
        info.model = ok ? detectModel(info.info, info.version) : nullptr;
        if (!info.model) {
            shutdown(QStringLiteral("No Brelix on %1 %2")
                         .arg(info.port, deviceTextInMessage(info.version)));
            return;
        }
        // A code found here replaces the hardware text of the version reply; without one, that
        // text stays.
        const QString code = parseHardwareCode(lines);
        if (!code.isEmpty())
            info.hardware = code;
    }));
    commandQueue.append(textCommand("help", [this](bool, const QStringList& lines) {
        info.commands = parseCommandList(lines);
    }));
    commandQueue.append(textCommand("zero", [this](bool, const QStringList& lines) {
        // The model's default goes in as well, so this has to come after "info"; the null test
        // covers a device that was not recognised.
        info.zeroLevel = parseDbmLine(lines, info.model ? info.model->defaultZeroLevel : 0);
    }));
    commandQueue.append(textCommand("sweep", [this](bool ok, const QStringList& lines) {
        // Only a reply whose three numbers all read is used.
        if (const std::optional<SweepGrid> grid = parseSweepReply(lines); ok && grid)
            info.deviceSweep = *grid;
    }));
    commandQueue.append(extGainRead());
    commandQueue.append(textCommand("level", [this](bool ok, const QStringList& lines) {
        if (ok)
            probeGenerator(lines);
    }));
    commandQueue.append(
        withHoldoff(textCommand("modulation", [this](bool ok, const QStringList& lines) {
            const ModulationReply reply = parseModulationReply(lines);
            // A failed reply means no burst support, and CTCSS is not asked for.
            info.hasBurst = ok && reply.burst;
            if (!ok || !reply.ctcss)
                return;
            // Put at the front so that it runs before the closing entry; appended, it would be
            // answered after finishHandshake had already used info.ctcss.
            commandQueue.prepend(withHoldoff(
                textCommand("modulation ctcss", [this](bool ok, const QStringList& lines) {
                    if (const std::optional<bool> on = parseCtcssReply(lines); ok && on)
                        info.ctcss = *on;
                })));
        })));
    commandQueue.append(textCommand("vbat_offset", [this](bool ok, const QStringList& lines) {
        if (const std::optional<int> offset = parseVbatOffsetReply(lines); ok && offset)
            info.vbatOffset = *offset;
    }));
    Cmd end;
    end.done = [this](bool, const QStringList&) { finishHandshake(); };
    commandQueue.append(std::move(end));
}

void DeviceLink::finishHandshake() {
    // Without a model nothing is adopted and opened is not emitted; the next line dereferences it.
    if (!info.model)
        return;
    config = normalizeSweepConfig(config, *info.model);
    generatorPump.adoptDevice(info);

    // 0.05 dB or more, allowing for binary rounding of the two decimals.
    const bool tracker = tracking.servesAsTracker();
    // The small allowance matters for values such as 0.35 against 0.3 dB, whose difference comes
    // out just under 0.05 in binary. A device found generating gets no message.
    if (!tracker && !info.generatorActive && info.extGainDb &&
        std::abs(*info.extGainDb - config.extGainDb) >= 0.05 - 1e-9) {
        emit message(QStringLiteral("The Brelix's external gain was %1 dB: the app sets its own, "
                                    "%2 dB (Ext. gain)")
                         .arg(QString::asprintf("%+.1f", *info.extGainDb),
                              QString::asprintf("%+.1f", config.extGainDb)));
    }
    if (info.commands.contains(QLatin1String("ui")) && !tracker)
        commandQueue.prepend(uiOnCommand());
    handshakeDone = true;
    batteryPoll.setDue();
    emit opened(info);
    adoptGenerator();
    // The tracking settings go into the record before the activity changes, so the generator
    // starts with them. adoptGenerator may already have left the link generating, hence the test.
    if (tracker) {
        // A tracking generator serves as a generator from its first moment on.
        generatorPump.serveAsTracker(info, tracking.config(), shell.isTrackerOutputOn());
        if (!generatorPump.isGenerating())
            setActivity(Generator);
    }
}
