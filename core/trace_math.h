#pragma once

#include "core/value_records.h"

// A point of a trace: frequency in Hz and level in dBm (NaN, NaN when there is none).
struct PeakPoint {
    double hz;
    double level;
};

// Index of the highest (max) or lowest level that is a number, the first of equal ones; -1
// when there is none.
int extremumIndex(const Trace& trace, bool max);
// Index of the highest level that is a number, the first of equal ones; -1 when there is none.
int peakIndex(const Trace& trace);

// The highest (max) or lowest non-NaN point of the trace, refined by refinePeak; the first
// of equal extremes counts.
PeakPoint tracePeak(const Trace& trace, bool max);

// Vertex of a least-squares parabola through point index and its neighbours (up to 8 on
// each side within 6 dB of the centre); the vertex moves at most one point away.
PeakPoint refinePeak(const Trace& trace, int index);
