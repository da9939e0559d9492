#include "core/sweep_grid.h"

#include <cmath>

namespace {

// A whole number as an index in lo .. hi; NaN gives lo. Clamped before the cast so no
// out-of-range conversion can happen.
int clampedIndex(double whole, int lo, int hi) {
    if (whole > hi)
        return hi;
    if (!(whole >= lo))
        return lo;
    return static_cast<int>(whole);
}

// floor(v) as an index in lo .. hi; NaN gives lo.
int floorIndex(double v, int lo, int hi) {
    return clampedIndex(std::floor(v), lo, hi);
}

// Nearest index in lo .. hi, halves away from zero; NaN gives lo.
int roundIndex(double v, int lo, int hi) {
    return clampedIndex(std::round(v), lo, hi);
}

// The piece of a segmented grid that holds fractional index x: a first guess from an even
// split, corrected against the rounded piece bounds.
int pieceAt(const SweepGrid& grid, double x) {
    const int last = grid.points - 1;
    int k = floorIndex(grid.segments * x / last, 0, grid.segments - 1);
    while (k > 0 && x < grid.segmentStart(k))
        --k;
    while (k < grid.segments - 1 && x >= grid.segmentStart(k + 1))
        ++k;
    return k;
}

} // namespace

bool SweepGrid::isLogarithmic() const {
    return log && startHz > 0 && startHz < stopHz;
}

int SweepGrid::segmentStart(int k) const {
    // A grid that is not logarithmic is one piece, like a linear grid, whatever it stores.
    const int pieces = (isLogarithmic() && segments > 0) ? segments : 1;
    if (k < pieces)
        return static_cast<int>(std::lround((double(points) - 1) * k / pieces));
    return points;
}

double SweepGrid::frequencyAt(double x) const {
    if (points < 2)
        return startHz;
    const int last = points - 1;
    if (!isLogarithmic())
        return startHz + (stopHz - startHz) / last * x;
    const double ratio = stopHz / startHz;
    if (segments <= 0)
        return startHz * std::pow(ratio, x / last);

    const int k = pieceAt(*this, x);
    const int a = segmentStart(k);
    const int b = std::min(last, segmentStart(k + 1));
    const double fa = startHz * std::pow(ratio, double(a) / last);
    if (b <= a) // an empty piece: more pieces than points
        return fa;
    const double fb = startHz * std::pow(ratio, double(b) / last);
    return fa + (fb - fa) * (x - a) / (b - a);
}

double SweepGrid::indexAt(double hz) const {
    if (points < 2)
        return 0;
    const int last = points - 1;
    if (!isLogarithmic()) {
        if (stopHz > startHz)
            return (hz - startHz) / (stopHz - startHz) * last;
        return 0;
    }
    if (!(hz > 0))
        return -1e9;
    const double u = std::log(hz / startHz) / std::log(stopHz / startHz) * last;
    if (segments <= 0)
        return u;

    const int k = pieceAt(*this, u);
    const int a = segmentStart(k);
    const int b = std::min(last, segmentStart(k + 1));
    if (b <= a)
        return a;
    const double fa = frequencyAt(a);
    const double fb = frequencyAt(b);
    return a + (hz - fa) / (fb - fa) * (b - a);
}

int SweepGrid::nearestIndex(double hz) const {
    if (points < 2 || !(stopHz > startHz))
        return 0;
    const int last = points - 1;
    if (log && startHz > 0) {
        const int k = floorIndex(indexAt(hz), 0, last);
        if (k >= last)
            return k;
        // Compared in Hz: a tie goes to the lower point.
        if (std::abs(frequencyAt(k + 1) - hz) < std::abs(hz - frequencyAt(k)))
            return k + 1;
        return k;
    }
    return roundIndex(indexAt(hz), 0, last);
}

SweepGrid SweepGrid::segment(int k) const {
    if (isLogarithmic() && points > 1) {
        const int a = segmentStart(k);
        const int b = segmentStart(k + 1);
        return SweepGrid{frequencyAt(a), frequencyAt(b - 1), b - a, false, 0};
    }
    return SweepGrid{startHz, stopHz, points, false, 0};
}

double SweepGrid::step() const {
    if (points < 2)
        return 0;
    if (isLogarithmic())
        return frequencyAt(1) - frequencyAt(0);
    return (stopHz - startHz) / (points - 1);
}

std::int64_t SweepGrid::extendedStop() const {
    if (points >= 2)
        return std::llround((stopHz - startHz) * points / (points - 1) + startHz);
    return std::llround(stopHz);
}

int logSegmentCount(int points, double startHz, double stopHz) {
    if (!(startHz > 0) || !(stopHz > startHz) || points < 5)
        return 1;
    const double octaves = std::ceil(std::log2(stopHz / startHz) - 1e-9);
    const int half = (points - 1) / 2;
    if (octaves > half) // also catches an infinite ratio before the cast
        return half;
    if (octaves < 1)
        return 1;
    return static_cast<int>(octaves);
}
