/*
 * Reads levels between the points of a trace and finds its highest or lowest point. The search
 * yields a whole index, and a parabola fitted around it then shifts the result by a fraction of a
 * point. NaN marks a missing level, which the search skips; with no level to use, an index result
 * is -1 and a level is NaN.
 */
#include "core/trace_math.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Points taken on each side of a peak for the parabola, and how far they may fall off.
constexpr int kFitSide = 8;
constexpr double kFitDropDb = 6;

} // namespace

double Trace::levelAt(double hz) const {
    const qsizetype m = levels.size();
    // Written so that a NaN frequency or grid bound also gives NaN.
    if (m == 0 || !(hz >= startHz && hz <= stopHz))
        return kNaN;
    if (m == 1)
        return levels[0];
    const double x = indexAt(hz);
    if (!std::isfinite(x))
        return kNaN;
    // Capped at the second last level so that i + 1 exists: at stopHz of a grid with five points
    // and five levels x is 4, i becomes 3 and w 1, which gives the last level.
    const double last = double(m - 2);
    const double truncated = std::trunc(x);
    const qsizetype i = truncated < 0 ? 0 : truncated > last ? m - 2 : qsizetype(truncated);
    const double w = x - double(i);
    return levels[i] * (1 - w) + levels[i + 1] * w;
}

int extremumIndex(const Trace& trace, bool max) {
    int best = -1;
    for (int i = 0; i < trace.levels.size(); ++i) {
        const double y = trace.levels[i];
        if (std::isnan(y))
            continue;
        // Strict comparisons keep the first of equal levels.
        if (best < 0 || (max ? y > trace.levels[best] : y < trace.levels[best]))
            best = i;
    }
    return best;
}

int peakIndex(const Trace& trace) {
    return extremumIndex(trace, true);
}

PeakPoint tracePeak(const Trace& trace, bool max) {
    const int best = extremumIndex(trace, max);
    if (best < 0)
        return {kNaN, kNaN};
    return refinePeak(trace, best);
}

PeakPoint refinePeak(const Trace& trace, int k) {
    const QList<double>& y = trace.levels;
    const int count = int(y.size());
    if (k < 0 || k >= count)
        return {kNaN, kNaN};
    const double f0 = trace.frequencyAt(k);
    const double y0 = y[k];
    if (k - 1 < 0 || k + 1 >= count || std::isnan(y[k - 1]) || std::isnan(y[k + 1]))
        return {f0, y0};

    const auto usable = [&](int i) {
        return !std::isnan(y[i]) && std::fabs(y[i] - y0) <= kFitDropDb;
    };
    // The direct neighbours count whatever their drop, so the fit has at least three points;
    // further ones join up to the first that is NaN or over 6 dB from y0.
    int left = k - 1;
    while (k - left < kFitSide && left - 1 >= 0 && usable(left - 1))
        --left;
    int right = k + 1;
    while (right - k < kFitSide && right + 1 < count && usable(right + 1))
        ++right;

    // Normal equations of y = a0 + a1 t + a2 t^2 with t = i - k.
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, sy = 0, sty = 0, st2y = 0;
    for (int i = left; i <= right; ++i) {
        const double t = i - k;
        const double t2 = t * t;
        s0 += 1;
        s1 += t;
        s2 += t2;
        s3 += t2 * t;
        s4 += t2 * t2;
        sy += y[i];
        sty += t * y[i];
        st2y += t2 * y[i];
    }
    const auto det3 = [](double a, double b, double c, double d, double e, double f, double g,
                         double h, double i) {
        return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    };
    const double det = det3(s0, s1, s2, s1, s2, s3, s2, s3, s4);
    if (std::fabs(det) < 1e-12)
        return {f0, y0};
    // Cramer's rule. Levels -3, 0, -1 alone around k give a0 = 0, a1 = 1, a2 = -2, so d is 0.25
    // and the level 0.125.
    const double a0 = det3(sy, s1, s2, sty, s2, s3, st2y, s3, s4) / det;
    const double a1 = det3(s0, sy, s2, s1, sty, s3, s2, st2y, s4) / det;
    const double a2 = det3(s0, s1, sy, s1, s2, sty, s2, s3, st2y) / det;
    if (!(std::fabs(a2) >= 1e-12))
        return {f0, y0};
    double d = -a1 / (2 * a2);
    // A nearly flat fit can put its vertex far away; the result stays within one point of k.
    d = d > 1 ? 1 : d < -1 ? -1 : d;
    return {trace.frequencyAt(k + d), a0 + a1 * d + a2 * d * d};
}
