#pragma once

#include <cstdint>

// A frequency grid: linear, plain logarithmic, or segmented logarithmic (log-spaced
// piece bounds with linear points inside each piece, as the device scans linear ranges).
// All operations are pure and allocate nothing; they run in the GUI and link threads.
struct SweepGrid {
    double startHz = 0;
    double stopHz = 0;
    int points = 0;
    bool log = false;
    int segments = 0;

    // Frequency of a fractional point index; extrapolates outside the grid.
    double frequencyAt(double x) const;
    // Fractional point index of a frequency; inverts frequencyAt.
    double indexAt(double hz) const;
    // Nearest point index, 0 .. points - 1.
    int nearestIndex(double hz) const;
    // First point index of piece k; points when k is past the last piece.
    int segmentStart(int k) const;
    // Piece k as a linear grid.
    SweepGrid segment(int k) const;
    // Spacing of the first two points.
    double step() const;
    // The stop moved out by one point spacing, in whole Hz.
    std::int64_t extendedStop() const;

    // True when log is set and 0 < startHz < stopHz.
    bool isLogarithmic() const;

    // The grid part of a record that holds one (a sweep setting, a trace).
    const SweepGrid& grid() const { return *this; }
    // The five fields; doubles compare numerically.
    bool operator==(const SweepGrid& o) const = default;
};

// Number of linear pieces the device link scans for a logarithmic sweep.
int logSegmentCount(int points, double startHz, double stopHz);
