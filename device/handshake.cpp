#include "device/device_link.h"

#include "core/device_identity.h"
#include "core/device_model.h"
#include "core/generator_model.h"
#include "core/sweep_normalize.h"

#include <QRegularExpression>

#include <cmath>

void DeviceLink::handshake() {
    pending.append(textCommand("version", [this](bool ok, const QStringList& lines) {
        for (const QString& line : lines) {
            const qsizetype at = line.indexOf(QLatin1String("Brelix"));
            if (info.version.isEmpty() && at >= 0)
                info.version = line.mid(at).trimmed();
            if (line.startsWith(QLatin1String("HW Version:")))
                info.hardware = line.mid(11).trimmed();
        }
        if (!ok)
            shutdown(QStringLiteral("No reply from ") + info.port);
    }));
    pending.append(textCommand("info", [this](bool ok, const QStringList& lines) {
        static const QRegularExpression hardwareCode(QStringLiteral(R"(YQ\d{3})"));
        info.info = lines.join(QLatin1Char('\n'));
        info.model = ok ? detectModel(info.info, info.version) : nullptr;
        if (!info.model) {
            shutdown(QStringLiteral("No Brelix on %1 %2").arg(info.port, info.version));
            return;
        }
        const QRegularExpressionMatch m = hardwareCode.match(lines.value(0));
        if (m.hasMatch())
            info.hardware = m.captured(0);
    }));
    pending.append(textCommand("help", [this](bool, const QStringList& lines) {
        info.commands = parseCommandList(lines);
    }));
    pending.append(textCommand("zero", [this](bool, const QStringList& lines) {
        info.zeroLevel = parseDbmLine(lines, info.model ? info.model->defaultZeroLevel : 0);
    }));
    pending.append(textCommand("sweep", [this](bool ok, const QStringList& lines) {
        const QStringList parts = lines.value(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!ok || parts.size() <= 2)
            return;
        bool startOk = false, stopOk = false, pointsOk = false;
        const double start = parts[0].toDouble(&startOk);
        const double stop = parts[1].toDouble(&stopOk);
        const int points = parts[2].toInt(&pointsOk);
        // Only a reply whose three numbers all read is used.
        if (!startOk || !stopOk || !pointsOk || !std::isfinite(start) || !std::isfinite(stop))
            return;
        info.deviceSweep = SweepGrid{start, stop, points, false, 0};
    }));
    pending.append(extGainRead());
    pending.append(textCommand("level", [this](bool ok, const QStringList& lines) {
        if (ok)
            probeGenerator(lines);
    }));
    pending.append(textCommand("modulation", [this](bool ok, const QStringList& lines) {
        const QString joined = lines.join(QLatin1Char(' '));
        info.hasBurst = ok && joined.contains(QLatin1String("burst"));
        if (!ok || !joined.contains(QLatin1String("ctcss")))
            return;
        pending.prepend(textCommand("modulation ctcss", [this](bool ok, const QStringList& lines) {
            const QString first = lines.value(0).trimmed();
            if (ok && first == QLatin1String("on"))
                info.ctcss = true;
            else if (ok && first == QLatin1String("off"))
                info.ctcss = false;
        }));
    }));
    pending.append(textCommand("vbat_offset", [this](bool ok, const QStringList& lines) {
        bool converts = false;
        const int offset = lines.value(0).trimmed().toInt(&converts, 10);
        if (ok && converts)
            info.vbatOffset = offset;
    }));
    Cmd end;
    end.done = [this](bool, const QStringList&) { finishHandshake(); };
    pending.append(std::move(end));
}

void DeviceLink::finishHandshake() {
    if (!info.model)
        return;
    config = normalizeSweepConfig(config, *info.model);
    genConfig = normalizeGenConfig(genConfig, info);
    generatorMirror.ctcss = info.ctcss;
    genConfig.ctcss = info.ctcss;

    // 0.05 dB or more, allowing for binary rounding of the two decimals.
    if (!isTracker && !info.generatorActive && info.extGainDb &&
        std::abs(*info.extGainDb - config.extGainDb) >= 0.05 - 1e-9) {
        emit message(QStringLiteral("The Brelix's external gain was %1 dB: the app sets its own, "
                                    "%2 dB (Ext. gain)")
                         .arg(QString::asprintf("%+.1f", *info.extGainDb),
                              QString::asprintf("%+.1f", config.extGainDb)));
    }
    if (info.commands.contains(QLatin1String("ui")) && !isTracker) {
        pending.prepend(textCommand("ui on"));
    }
    handshakeDone = true;
    batteryDue = true;
    emit opened(info);
    // A generator found running at connect is not adopted: nothing sends generatorAdopted yet.
    emit activityChanged(activity);
    if (isTracker) {
        // A tracking generator serves as a generator from its first moment on.
        genConfig = trackerGenConfig(genConfig, info, trackConfig, trackerOutputOn,
                                     genConfig.freqHz, genConfig.levelDbm);
        if (activity != Generator)
            setActivity(Generator);
    }
}
