/*
 * Converts levels between their stored form and the display units, and names, labels and formats
 * them. Readouts start as dBm, or dB when relative, and pass through convertLevel on their way to
 * text. Axis limits take a second path: levelLimitToAxis turns a stored limit into an axis value,
 * fitLevelSpan may then move the ends, and axisToLevelLimit leads back from the axis to the stored
 * form. The enum value of a unit doubles as its index into the name table.
 */
#include "core/level_units.h"

#include <cmath>
#include <iterator>

namespace {

// Indexed by the LevelUnit value, so the entries must keep the order of the enum; the assertion
// below catches a wrong count but not two swapped names.
const char16_t* const kUnitTable[] = {
    u"dBm", u"dBmV", u"dB\u00b5V", u"dBW", u"W", u"mW", u"V", u"mV",
};
static_assert(std::size(kUnitTable) == kLevelUnitCount);
constexpr int kUnitCount = kLevelUnitCount;

struct SiPrefix {
    double scale;
    const char16_t* text;
};

// Sorted from the largest scale down, because formatLevel takes the first row that is not above
// the value.
const SiPrefix kSiPrefixes[] = {
    {1, u""},      {1e-3, u"m"},  {1e-6, u"\u00b5"}, {1e-9, u"n"},
    {1e-12, u"p"}, {1e-15, u"f"}, {1e-18, u"a"},
};

// Offsets from dBm of the logarithmic units, 50 ohm for the voltages.
double logOffset(LevelUnit unit) {
    switch (unit) {
    case LevelUnit::DbmV:
        return 46.98970004336019; // 10 log10(50000)
    case LevelUnit::DbMicroV:
        return 106.98970004336019; // 10 log10(5e10)
    case LevelUnit::Dbw:
        return -30;
    default:
        return 0;
    }
}

} // namespace

bool isUnitIndex(int index) {
    return index >= 0 && index < kUnitCount;
}

LevelUnit levelUnitAt(int index) {
    return isUnitIndex(index) ? LevelUnit(index) : LevelUnit::Dbm;
}

bool isLogUnit(LevelUnit unit) {
    // Relies on the logarithmic units being 0 to 3; the unsigned cast makes a negative value huge,
    // so one comparison rejects it too.
    return static_cast<unsigned>(unit) <= 3;
}

bool isVoltageUnit(LevelUnit unit) {
    return unit == LevelUnit::Volt || unit == LevelUnit::Millivolt;
}

bool isMilliUnit(LevelUnit unit) {
    return unit == LevelUnit::Milliwatt || unit == LevelUnit::Millivolt;
}

QString unitName(LevelUnit unit) {
    const unsigned index = static_cast<unsigned>(unit);
    if (index >= unsigned(kUnitCount)) // never read outside the table
        return QString();
    return QString::fromUtf16(kUnitTable[index]);
}

QStringList unitNames() {
    QStringList names;
    for (const char16_t* name : kUnitTable)
        names << QString::fromUtf16(name);
    return names;
}

LevelUnit unitFromName(const QString& name) {
    if (name == QLatin1String("dBuV")) // a settings file written without the micro sign
        return LevelUnit::DbMicroV;
    for (int i = 0; i < kUnitCount; ++i) {
        if (name == QString::fromUtf16(kUnitTable[i]))
            return static_cast<LevelUnit>(i);
    }
    return LevelUnit::Dbm;
}

QString unitLabel(LevelUnit unit, bool relative) {
    if (!relative)
        return unitName(unit);
    // A difference of two levels is the same in every logarithmic unit, as the fixed offsets
    // cancel out.
    if (isLogUnit(unit))
        return QStringLiteral("dB");
    return isVoltageUnit(unit) ? QStringLiteral("voltage ratio") : QStringLiteral("power ratio");
}

double convertLevel(LevelUnit unit, bool relative, double dBm) {
    if (isLogUnit(unit))
        return relative ? dBm : dBm + logOffset(unit);
    // A voltage ratio is the square root of the power ratio: 20 dB gives 10 for voltages and 100
    // for powers.
    if (relative)
        return std::pow(10.0, dBm / (isVoltageUnit(unit) ? 20 : 10));
    // 0 dBm is one milliwatt, hence the 30: it gives 0.001 W here, and across 50 ohm sqrt(0.001 *
    // 50), about 0.224 V.
    const double watts = std::pow(10.0, (dBm - 30) / 10);
    switch (unit) {
    case LevelUnit::Milliwatt:
        return watts * 1000;
    case LevelUnit::Volt:
        return std::sqrt(watts * 50);
    case LevelUnit::Millivolt:
        return std::sqrt(watts * 50) * 1000;
    default:
        return watts;
    }
}

QString formatLevel(LevelUnit unit, bool relative, double dBm) {
    if (std::isnan(dBm))
        return QStringLiteral("-");
    const double v = convertLevel(unit, relative, dBm);
    if (isLogUnit(unit)) {
        return QStringLiteral("%1 %2").arg(QString::number(v, 'f', 1),
                                           relative ? QStringLiteral("dB") : unitName(unit));
    }
    if (relative)
        return QStringLiteral("x %1").arg(QString::number(v, 'g', 3));
    if (unit == LevelUnit::Milliwatt || unit == LevelUnit::Millivolt)
        return QStringLiteral("%1 %2").arg(QString::number(v, 'g', 3), unitName(unit));

    // The smallest prefix stays chosen when no scale fits, as for zero. Otherwise 0.0005 W passes
    // over 1 and 1e-3, stops at 1e-6 and reads "500 µW".
    const SiPrefix* row = std::end(kSiPrefixes) - 1;
    for (const SiPrefix& p : kSiPrefixes) {
        if (p.scale <= v) {
            row = &p;
            break;
        }
    }
    return QStringLiteral("%1 %2%3").arg(QString::number(v / row->scale, 'g', 3),
                                         QString::fromUtf16(row->text), unitName(unit));
}

double levelLimitToAxis(LevelUnit unit, bool normalized, double stored) {
    if (isLogUnit(unit))
        return convertLevel(unit, normalized, stored);
    double value = stored;
    if (isVoltageUnit(unit)) {
        const double ohms = normalized ? 1 : 50;
        // The root is taken of the magnitude and the sign put back, since a negative limit would
        // otherwise become NaN. A stored 0.02 W gives 1 V, or 1000 on a millivolt axis.
        value = std::copysign(std::sqrt(std::abs(stored) * ohms), stored);
    }
    return isMilliUnit(unit) && !normalized ? value * 1000 : value;
}

double axisToLevelLimit(LevelUnit unit, bool normalized, double axis) {
    if (isLogUnit(unit))
        return axis - convertLevel(unit, normalized, 0);
    // Undoes the steps of levelLimitToAxis in reverse order: 1000 mV becomes 1 V, then 1 * 1 / 50
    // = 0.02 W.
    const double b = isMilliUnit(unit) && !normalized ? axis * 0.001 : axis;
    if (isVoltageUnit(unit)) {
        const double ohms = normalized ? 1 : 50;
        return std::copysign(b * b / ohms, b);
    }
    return b;
}

// With both ends automatic, a logarithmic range of -73 to -12 gives -80 to -5. If the top does not
// end up above the bottom, the bottom stays and the top is moved, so a fixed bottom wins over a
// fitted top.
LevelSpan fitLevelSpan(bool logUnit, LevelSpan stored, bool autoMin, bool autoMax, double lo,
                       double hi) {
    LevelSpan span = stored;
    // Without shown values lo exceeds hi, and the stored ends stay as they are.
    if ((autoMin || autoMax) && lo <= hi) {
        // Logarithmic ends on 5 dB steps with 5 dB to spare; linear ones from zero, 10 % over.
        if (autoMax)
            span.top = logUnit ? std::ceil(hi / 5) * 5 + 5 : hi * 1.1;
        if (autoMin)
            span.bottom = logUnit ? std::floor(lo / 5) * 5 - 5 : 0;
    }
    // A linear bottom at or below zero still gets a top above it.
    if (!(span.top > span.bottom))
        span.top = logUnit ? span.bottom + 10 : span.bottom + std::abs(span.bottom) + 1e-12;
    return span;
}
