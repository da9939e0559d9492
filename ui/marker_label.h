#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

// One marker as the spectrum view draws it; the main window builds these from its markers.
struct MarkerLabel {
    double hz = 0;
    double level = 0; // dBm, or dB when normalized; NaN when the marker has no level
    QString name;     // "1", "2", ... or "D" + number for a delta marker
    QString text;     // readout line, made only while the readout box shows
    bool selected = false;
};

// One laid-out tag of the marker overlay, in widget pixels.
struct MarkerLabelBox {
    enum Kind { Level = 0, NoLevel = 1, Max = 2, Min = 3 };

    QString text;
    QRectF rect;
    QColor colour;
    double x = 0;
    double y = 0;
    int kind = Level;
};
