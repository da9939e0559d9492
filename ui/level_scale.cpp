/*
 * Builds the level axis caption. Logarithmic units use their own label, and linear ones name the
 * quantity, with the unit and, for voltage, 50 Ω.
 */
#include "ui/level_scale.h"

#include <QCoreApplication>

namespace {

QString viewText(const char* text) {
    // The texts are looked up in the "SpectrumView" context, so the translations must be filed
    // there.
    return QCoreApplication::translate("SpectrumView", text);
}

} // namespace

QString levelAxisLabel(LevelUnit unit, bool normalized, double extGainDb) {
    const LevelUnit u = levelUnitAt(int(unit));
    const bool voltage = isVoltageUnit(u);
    QString label;
    if (isLogUnit(u)) {
        label = unitLabel(u, normalized);
    } else if (normalized) {
        label = voltage ? viewText("Voltage ratio") : viewText("Power ratio");
    } else {
        label = QStringLiteral("%1 (%2)").arg(voltage ? viewText("Voltage") : viewText("Power"),
                                              unitName(u));
        if (voltage)
            label += QStringLiteral(", 50 Ω");
    }
    // A gain of 10 reads "+10.0 dB"; normalized labels leave it out.
    if (extGainDb != 0 && !normalized)
        label += viewText(", ext. gain %1 dB").arg(QString::asprintf("%+.1f", extGainDb));
    return label;
}
