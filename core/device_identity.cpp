/*
 * Turns the text a device sends about itself into values: the matching model record, a firmware
 * number that can be compared, the command names and a level in dBm. detectModel hands out the
 * addresses of the shared model records or null, and displayName copes with that null.
 * firmwareVersion packs the version text into a single int, which isOldFirmware then only has to
 * compare with a threshold.
 */
#include "core/device_identity.h"

#include "core/device_model.h"

#include "core/compiled_regex.h"

#include <QRegularExpression>

#include <climits>
#include <cstdint>

namespace {

// A version capture as a number; one that does not fit an int counts as 0.
std::int64_t versionPart(const QString& digits) {
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

const DeviceModel* detectModel(const QString& info, const QString& version) {
    const QString line = info.section(QLatin1Char('\n'), 0, 0).trimmed();
    // The longer name goes first because "Brelix TORVI" is also contained in "Brelix TORVI+"; in
    // the other order a plus device would be reported as kModelTorvi.
    if (line.contains(QLatin1String("Brelix TORVI+"), Qt::CaseInsensitive))
        return &kModelTorviPlus;
    if (line.contains(QLatin1String("Brelix TORVI"), Qt::CaseInsensitive))
        return &kModelTorvi;
    if (line.startsWith(QLatin1String("Brelix"), Qt::CaseInsensitive))
        return &kModelBasic;
    // The version text decides only when the info line names no model. "Brelix4" has to be tested
    // before the plain prefix, which it also matches.
    if (version.startsWith(QLatin1String("Brelix4")))
        return &kModelTorvi;
    if (version.startsWith(QLatin1String("Brelix")))
        return &kModelBasic;
    return nullptr;
}

int firmwareVersion(const DeviceInfo& info) {
    static const QRegularExpression re = compiledRegex(QStringLiteral(R"(v(\d+)\.(\d+)-(\d+))"));
    const QRegularExpressionMatch m = re.match(info.version);
    if (!m.hasMatch())
        return 0;
    // Each part is at most INT_MAX, so the sum fits 64 bits; it saturates at INT_MAX.
    const std::int64_t value = versionPart(m.captured(1)) * 1000000 +
                               versionPart(m.captured(2)) * 1000 + versionPart(m.captured(3));
    // "v1.4-266" gives 1000000 + 4000 + 266 = 1004266. A minor or build number of 1000 or more
    // carries into the part above it: "v1.0-1000" equals "v1.1-0".
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

bool isOldFirmware(const DeviceInfo& info) {
    return firmwareVersion(info) < kFirmwareNoHoldoff;
}

QStringList parseCommandList(const QStringList& lines) {
    static const QLatin1String marker("commands:");
    QStringList names;
    for (const QString& line : lines) {
        const qsizetype at = line.indexOf(marker);
        // Names from several marked lines add up in reply order, and duplicates stay.
        if (at >= 0)
            names += line.mid(at + marker.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return names;
}

int parseDbmLine(const QStringList& lines, int defaultValue) {
    static const QRegularExpression re = compiledRegex(QStringLiteral(R"(^\s*(-?\d+)\s*dBm\s*$)"));
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = re.match(line);
        if (!m.hasMatch())
            continue;
        bool ok = false;
        const int value = m.captured(1).toInt(&ok);
        if (ok) // a level that does not fit an int is no level
            return value;
    }
    return defaultValue;
}

QString DeviceInfo::displayName() const {
    QString name = model ? model->name : QStringLiteral("unknown");
    if (!hardware.isEmpty() && !name.contains(hardware, Qt::CaseSensitive))
        name += QLatin1Char(' ') + hardware;
    if (version.isEmpty())
        return name;
    return name + QStringLiteral(" - ") + version;
}
