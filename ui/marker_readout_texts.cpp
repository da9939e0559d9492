/*
 * Builds marker readout lines from a hash of frequency texts that a new resolution empties, while
 * levels are formatted on every call.
 */
#include "ui/marker_readout_texts.h"

#include "core/quantity_text.h"
#include "core/same_bits.h"

#include <cmath>
#include <cstring>

QString MarkerReadoutTexts::frequency(double hz, double resolutionHz) {
    // Compared as bits: a NaN resolution keeps its texts as any other does.
    if (!sameBits(resolutionHz, resolution)) {
        frequencies.clear();
        resolution = resolutionHz;
    }
    // Keyed by bits, a NaN frequency finds its text again although NaN never equals itself; 0.0
    // and -0.0 get separate entries.
    quint64 key = 0;
    std::memcpy(&key, &hz, sizeof key);
    auto it = frequencies.constFind(key);
    if (it == frequencies.cend())
        it = frequencies.insert(key, formatFrequency(hz, resolutionHz));
    return *it;
}

QString MarkerReadoutTexts::line(const MarkerRow& row, double resolutionHz, LevelUnit unit,
                                 bool relative) {
    if (std::isnan(row.deltaLevel))
        return QStringLiteral("%1: %2  %3")
            .arg(row.name, frequency(row.hz, resolutionHz), formatLevel(unit, relative, row.level));
    return QStringLiteral("%1: %2%3  %4%5 dB")
        .arg(row.name, row.deltaHz >= 0 ? QStringLiteral("+") : QString(),
             frequency(row.deltaHz, resolutionHz),
             row.deltaLevel >= 0 ? QStringLiteral("+") : QString(),
             QString::number(row.deltaLevel, 'f', 1));
}

void MarkerReadoutTexts::trim(qsizetype count) {
    // For 3 markers up to 76 texts stay; beyond that the hash is emptied, and texts still needed
    // are formatted again.
    if (frequencies.size() > 4 * count + 64)
        frequencies.clear();
}
