/*
 * Brings a requested sweep within the limits of a device model and, separately, reads numbers with
 * SI prefixes out of text lines. The frequency limits build on each other: the chosen input gives
 * a range, a logarithmic sweep raises its lower end, and normalizing then clamps start and stop to
 * the result.
 */
#include "core/sweep_normalize.h"

#include "core/axis_range.h"
#include "core/device_model.h"

#include "core/compiled_regex.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinSpanHz = 10000;
constexpr double kMaxHz = 100e9;

// Compares by ratio, not by difference: for 6 with 3 and 10 offered the result is 10, since 10/6
// is smaller than 6/3. Needs rbwKhz above zero for the logarithm; on a tie the earlier entry
// stays.
double nearestRbw(double rbwKhz, const QList<double>& offered) {
    if (offered.contains(rbwKhz))
        return rbwKhz;
    if (offered.isEmpty())
        return 0; // automatic
    double best = offered.first();
    double bestDistance = std::abs(std::log(best / rbwKhz));
    for (const double e : offered) {
        const double distance = std::abs(std::log(e / rbwKhz));
        if (distance < bestDistance) {
            best = e;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

std::pair<double, double> inputRangeHz(const SweepConfig& c, const DeviceModel& model) {
    if (model.hasHighInput && c.inputPath == InputPath::High)
        return {model.highInMinHz, model.highInMaxHz};
    return {model.lowInMinHz, model.lowInMaxHz};
}

std::pair<double, double> sweepRangeHz(const SweepConfig& c, const DeviceModel& model) {
    auto [min, max] = inputRangeHz(c, model);
    if (c.log)
        min = std::max(min, kMinSpanHz); // the lowest start of a logarithmic sweep
    return {min, max};
}

SweepConfig normalizeSweepConfig(SweepConfig c, const DeviceModel& model) {
    if (!model.hasHighInput)
        c.inputPath = InputPath::Low;
    if (!model.hasLna)
        c.lna = false;

    const auto [min, max] = sweepRangeHz(c, model);
    // Non-finite ends would pass every clamp; they take the input's limits.
    if (!std::isfinite(c.startHz))
        c.startHz = min;
    if (!std::isfinite(c.stopHz))
        c.stopHz = max;
    AxisRange range{c.startHz, c.stopHz, 0, kMaxHz, kMinSpanHz};
    range.setBounds(min, max, kMinSpanHz);
    c.startHz = range.lo;
    c.stopHz = range.hi;

    if (c.points > 30000)
        c.points = 30000;
    else if (c.points < 2)
        c.points = 2;
    c.segments = 0;

    if (!std::isfinite(c.rbwKhz))
        c.rbwKhz = 0;
    // Zero and negative values pass unchanged, so nearestRbw gets only positive ones.
    if (c.rbwKhz > 0)
        c.rbwKhz = nearestRbw(c.rbwKhz, model.rbwKhz);

    if (c.attenDb > model.maxAttenDb)
        c.attenDb = model.maxAttenDb;
    else if (c.attenDb < -1)
        c.attenDb = -1;

    const double gain = std::isfinite(c.extGainDb) ? c.extGainDb : 0;
    // Rounded to tenths: 12.34 becomes 12.3.
    c.extGainDb = clampUpperFirst(std::round(gain * 10) / 10, -100, 100);
    return c;
}

std::optional<double> parseSiValue(const QStringList& lines) {
    static const QRegularExpression re =
        compiledRegex(QStringLiteral(R"(^\s*([-+]?\d+(?:\.\d+)?)\s*([pnumkMG]?)s?\s*$)"));
    static const QString prefixes = QStringLiteral("pnum kMG");
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QRegularExpressionMatch m = re.match(lines.at(i));
        if (!m.hasMatch())
            continue;
        bool ok = false;
        const double number = m.captured(1).toDouble(&ok);
        const QString prefix = m.captured(2);
        // The position gives the power of ten: k is at 5, so 3 * 5 - 12 = 3 and "10k" reads as
        // 10000. The blank at 4 keeps the place of no prefix, with power 0.
        const qsizetype position = prefix.isEmpty() ? 4 : prefixes.indexOf(prefix);
        const double value = number * std::pow(10.0, 3.0 * double(position) - 12);
        if (ok && std::isfinite(value)) // an overlong number is no number
            return value;
    }
    return std::nullopt;
}
