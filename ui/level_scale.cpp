#include "ui/level_scale.h"

#include "core/level_units.h"

#include <QCoreApplication>

#include <cmath>

namespace {

constexpr int kUnitMw = 5;
constexpr int kUnitV = 6;
constexpr int kUnitMv = 7;

bool isLog(int unit) {
    return isLogUnit(static_cast<LevelUnit>(unit));
}
bool isVoltage(int unit) {
    return unit == kUnitV || unit == kUnitMv;
}
bool isMilli(int unit) {
    return unit == kUnitMw || unit == kUnitMv;
}

QString viewText(const char* text) {
    return QCoreApplication::translate("SpectrumView", text);
}

} // namespace

double levelLimitToAxis(int unit, bool normalized, double stored) {
    if (isLog(unit))
        return convertLevel(static_cast<LevelUnit>(unit), normalized, stored);
    double value = stored;
    if (isVoltage(unit)) {
        const double ohms = normalized ? 1 : 50;
        value = std::copysign(std::sqrt(std::abs(stored) * ohms), stored);
    }
    return isMilli(unit) && !normalized ? value * 1000 : value;
}

double axisToLevelLimit(int unit, bool normalized, double axis) {
    if (isLog(unit))
        return axis - convertLevel(static_cast<LevelUnit>(unit), normalized, 0);
    const double b = isMilli(unit) && !normalized ? axis * 0.001 : axis;
    if (isVoltage(unit)) {
        const double ohms = normalized ? 1 : 50;
        return std::copysign(b * b / ohms, b);
    }
    return b;
}

QString levelAxisLabel(int unit, bool normalized, double extGainDb) {
    QString label;
    if (isLog(unit)) {
        label = unitLabel(static_cast<LevelUnit>(unit), normalized);
    } else if (normalized) {
        label = isVoltage(unit) ? viewText("Voltage ratio") : viewText("Power ratio");
    } else {
        label =
            QStringLiteral("%1 (%2)").arg(isVoltage(unit) ? viewText("Voltage") : viewText("Power"),
                                          unitName(static_cast<LevelUnit>(unit)));
        if (isVoltage(unit))
            label += QStringLiteral(", 50 Ω");
    }
    if (extGainDb != 0 && !normalized)
        label += viewText(", ext. gain %1 dB").arg(QString::asprintf("%+.1f", extGainDb));
    return label;
}

LevelSpan fitLevelSpan(bool logUnit, LevelSpan stored, bool autoMin, bool autoMax, double lo,
                       double hi) {
    LevelSpan span = stored;
    if ((autoMin || autoMax) && lo <= hi) {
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
