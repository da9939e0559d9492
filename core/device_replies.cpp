/*
 * Reads device answers into values, with each parser working on its own. Some look at the first
 * line only, through lines.value(0), which gives an empty string for an empty list, so a missing
 * answer ends like an unreadable one. Others join all lines and search the whole text. Numbers
 * that do not convert come back as an empty optional, which keeps them apart from a real 0.
 */
#include "core/device_replies.h"

#include "core/compiled_regex.h"
#include "core/sweep_normalize.h"

#include <QRegularExpression>

#include <cmath>

namespace {

QString joined(const QStringList& lines) {
    // A phrase broken between two lines, such as "usage:" and "level", is found again once the
    // lines are joined.
    return lines.join(QLatin1Char(' '));
}

} // namespace

VersionReply parseVersionReply(const QStringList& lines) {
    static const QLatin1String hardwareTag("HW Version:");
    VersionReply reply;
    for (const QString& line : lines) {
        const qsizetype at = line.indexOf(QLatin1String("Brelix"));
        // The two tests are independent, so a single line can fill both fields.
        if (reply.version.isEmpty() && at >= 0)
            reply.version = line.mid(at).trimmed();
        if (line.startsWith(hardwareTag))
            reply.hardware = line.mid(hardwareTag.size()).trimmed();
    }
    return reply;
}

QString parseHardwareCode(const QStringList& lines) {
    static const QRegularExpression code = compiledRegex(QStringLiteral(R"(YQ\d{3})"));
    const QRegularExpressionMatch m = code.match(lines.value(0));
    return m.hasMatch() ? m.captured(0) : QString();
}

std::optional<SweepGrid> parseSweepReply(const QStringList& lines) {
    const QStringList parts = lines.value(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() <= 2)
        return std::nullopt;
    bool startOk = false, stopOk = false, pointsOk = false;
    const double start = parts[0].toDouble(&startOk);
    const double stop = parts[1].toDouble(&stopOk);
    const int points = parts[2].toInt(&pointsOk);
    if (!startOk || !stopOk || !pointsOk || !std::isfinite(start) || !std::isfinite(stop))
        return std::nullopt;
    return SweepGrid{start, stop, points, false, 0};
}

std::optional<double> parseExtGainReply(const QStringList& lines) {
    // The whole answer is searched before a number is read, so digits in an error or usage text
    // are not taken for a gain.
    if (joined(lines).contains(QLatin1Char('?')))
        return std::nullopt;
    return parseSiValue(lines);
}

std::optional<int> parseBatteryReply(const QStringList& lines) {
    static const QRegularExpression millivolts = compiledRegex(QStringLiteral(R"((\d+)\s*mV)"));
    const QRegularExpressionMatch m = millivolts.match(lines.value(0));
    bool converts = false;
    // The flag stays false without a match and turns false when the digits overflow an int, so
    // both cases end as empty. "4185 mV" gives 4185.
    const int mV = m.hasMatch() ? m.captured(1).toInt(&converts) : 0;
    return converts ? std::optional<int>(mV) : std::nullopt;
}

std::optional<int> parseVbatOffsetReply(const QStringList& lines) {
    bool converts = false;
    const int offset = lines.value(0).trimmed().toInt(&converts, 10);
    return converts ? std::optional<int>(offset) : std::nullopt;
}

ModulationReply parseModulationReply(const QStringList& lines) {
    const QString text = joined(lines);
    return ModulationReply{text.contains(QLatin1String("burst")),
                           text.contains(QLatin1String("ctcss"))};
}

std::optional<bool> parseCtcssReply(const QStringList& lines) {
    const QString first = lines.value(0).trimmed();
    // The whole trimmed line has to match, so a longer line that merely begins with "on" gives no
    // value.
    if (first == QLatin1String("on"))
        return true;
    if (first == QLatin1String("off"))
        return false;
    return std::nullopt;
}

LevelProbe parseLevelProbe(const QStringList& lines) {
    const QString text = joined(lines);
    LevelProbe probe;
    // The next test also requires this flag, so a "-38" in some other answer does not count as the
    // HIGH output.
    probe.generatorActive = text.contains(QLatin1String("usage: level"));
    // -38 dBm is the HIGH output's lowest level, named by its usage line.
    probe.highOutput = probe.generatorActive && text.contains(QLatin1String("-38"));
    return probe;
}
