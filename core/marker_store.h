#pragma once

#include "core/trace_math.h"
#include "core/value_records.h"

#include <QList>
#include <QString>

#include <limits>

// One user marker.
struct Marker {
    double hz = 0;
    bool delta = false; // readout relative to the reference marker
};

// One readout row of the marker table and the plot labels.
struct MarkerRow {
    QString name;  // "D" for a delta marker, then the 1-based number
    double hz = 0; // moved to the nearest trace point inside the trace's span
    double level =
        std::numeric_limits<double>::quiet_NaN(); // NaN outside the trace or on an empty trace
    double deltaHz = 0;
    double deltaLevel = std::numeric_limits<double>::quiet_NaN(); // NaN for an absolute marker or
                                                                  // without a reference
};

// Markers read from a text at most: each one is formatted on every frame.
inline constexpr int kMaxMarkers = 1000;

// The marker list with its selection. The reference marker is the first one that is not a
// delta marker.
struct MarkerStore {
    QList<Marker> markers;
    int selected = -1; // -1 or a valid index of markers

    void add(double hz);
    void clear();
    void remove(int i);
    void select(int i);
    void setFrequency(int i, double hz);
    void setDelta(int i, bool delta);

    // Settings-file form: "100000000;D:101500000".
    QString toString() const;
    // Replaces the list by the markers in text, at most kMaxMarkers of them; false when more
    // were dropped.
    bool fromString(const QString& text);

    // Row of marker i (a valid index) read on trace.
    MarkerRow readout(int i, const Trace& trace) const;
    // The rows of all markers, with the reference found and read once for all. Names are
    // shared with the rows of earlier (the rows of an earlier frame) where they match, so that
    // frame after frame no name is made again.
    QList<MarkerRow> readouts(const Trace& trace, const QList<MarkerRow>& earlier = {}) const;

    // Index of the reference marker, -1 when every marker is a delta marker.
    int referenceIndex() const;
};
