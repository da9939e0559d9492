// Feeds arbitrary answer lines to every reader of the device's identification and status
// answers: they never crash, and no number they return is non-finite or out of its range.
#include "core/device_identity.h"
#include "core/device_replies.h"
#include "core/sweep_normalize.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The link reads each answer line as Latin-1 text.
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = text.split(QLatin1Char('\n'));

    const VersionReply version = parseVersionReply(lines);
    DeviceInfo info;
    info.version = version.version;
    info.hardware = version.hardware;
    info.info = lines.join(QLatin1Char('\n'));
    info.model = detectModel(info.info, info.version);
    check(firmwareVersion(info) >= 0);
    isOldFirmware(info);
    parseHardwareCode(lines);
    parseCommandList(lines);
    parseDbmLine(lines, 0);

    if (const auto grid = parseSweepReply(lines))
        check(std::isfinite(grid->startHz) && std::isfinite(grid->stopHz));
    if (const auto gain = parseExtGainReply(lines))
        check(std::isfinite(*gain));
    if (const auto value = parseSiValue(lines))
        check(std::isfinite(*value));
    if (const auto mV = parseBatteryReply(lines))
        check(*mV >= 0);
    parseVbatOffsetReply(lines);
    parseModulationReply(lines);
    parseCtcssReply(lines);
    parseLevelProbe(lines);
    return 0;
}
