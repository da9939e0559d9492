#pragma once

#include "core/level_units.h"
#include "core/marker_store.h"

#include <QHash>
#include <QString>

// The readout lines of the plot's marker records, "1: 433.92 MHz  -40.0 dBm" or for a delta
// marker "D2: +50 kHz  -12.5 dB". A marker's frequency stays from sweep to sweep while its
// level changes: each frequency text is kept while the resolution stays, so a frame formats
// only the levels.
class MarkerReadoutTexts {
public:
    QString line(const MarkerRow& row, double resolutionHz, LevelUnit unit, bool relative);
    // Forgets the kept texts once there are far more than count markers need.
    void trim(qsizetype count);

private:
    QString frequency(double hz, double resolutionHz);

    double resolution = 0;
    QHash<quint64, QString> frequencies;
};
