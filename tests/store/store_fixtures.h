/*
 * Builds trace and frame records for tests and compares their levels within a tolerance.
 */
#pragma once

#include "core/value_records.h"

#include <QList>

#include <cmath>
#include <limits>

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline Trace makeTrace(double startHz, double stopHz, const QList<double>& levels, bool log = false,
                       int segments = 0) {
    Trace t;
    t.startHz = startHz;
    t.stopHz = stopHz;
    t.points = int(levels.size());
    t.log = log;
    t.segments = segments;
    t.levels = levels;
    return t;
}

// A negative filled means all of the trace's points, so that 0 can still describe a frame with
// nothing filled.
inline SweepFrame makeFrame(const Trace& t, bool complete, int filled = -1) {
    SweepFrame f;
    f.trace = t;
    f.complete = complete;
    f.filled = filled < 0 ? t.points : filled;
    return f;
}

// Equal as numbers, NaN equal to NaN, within tol.
inline bool sameLevel(double a, double b, double tol = 1e-9) {
    // NaN has to be settled first: the difference of two NaN is NaN, and NaN <= tol is false, so
    // two NaN would count as different.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::fabs(a - b) <= tol;
}

inline bool sameLevels(const QList<double>& a, const QList<double>& b, double tol = 1e-9) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!sameLevel(a[i], b[i], tol))
            return false;
    return true;
}
