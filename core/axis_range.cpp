/*
 * Moves, resizes and zooms a low/high pair within its bounds. Each operation works out the range
 * it wants and ends in setRange, which clamps the two ends separately and may shorten the range,
 * or in placeSpan, which slides a fixed span inside. setBounds comes first, because the others
 * rely on its consistent limits.
 */
#include "core/axis_range.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A range of `span` put at `start`, moved inside the bounds (the upper one first).
void placeSpan(AxisRange& r, double start, double span) {
    // With bounds 0 .. 100, a span of 20 at 90 becomes 80 .. 100.
    r.lo = clampUpperFirst(start, r.minBound, r.maxBound - span);
    r.hi = r.lo + span;
}

} // namespace

void AxisRange::setRange(double a, double b) {
    if (b < a)
        std::swap(a, b);
    const double l = clampUpperFirst(a, minBound, maxBound);
    const double h = clampUpperFirst(b, minBound, maxBound);
    if (h - l >= minSpan) {
        lo = l;
        hi = h;
        return;
    }
    // Widen about the middle; a range against a bound grows away from it.
    const double span = std::min(minSpan, maxBound - minBound);
    // With bounds 0 .. 100 and minSpan 10, 98 .. 99 asks for a start of 93.5 and ends as 90 ..
    // 100.
    const double start = (l + h - minSpan) / 2;
    placeSpan(*this, start, span);
}

void AxisRange::centreOn(double x) {
    const double s0 = hi - lo;
    const double span = clampUpperFirst(s0, minSpan, maxBound - minBound);
    placeSpan(*this, x - s0 / 2, span);
}

void AxisRange::centreOnLog(double x) {
    if (lo <= 0 || x <= 0) {
        centreOn(x);
        return;
    }
    // x becomes the geometric middle: 10 .. 1000 centred on 200 gives r = 10 and 20 .. 2000. With
    // maxBound 1500 it slides to 15 .. 1500, keeping the ratio.
    const double r = std::sqrt(hi / lo);
    double a = x / r;
    if (a * r * r > maxBound)
        a = maxBound / (r * r);
    if (minBound > a)
        a = minBound;
    setRange(a, a * r * r);
}

void AxisRange::setBounds(double min, double max, double span) {
    // Crossed limits collapse onto min, which makes minSpan 0.
    minBound = min;
    maxBound = min > max ? min : max;
    minSpan = std::min(span, maxBound - minBound);
    setRange(lo, hi);
}

void AxisRange::setSpan(double s) {
    const double span = clampUpperFirst(s, minSpan, maxBound - minBound);
    const double centre = (lo + hi) / 2;
    placeSpan(*this, centre - span / 2, span);
}

void AxisRange::setLo(double x) {
    // A low end pushed past hi stops minSpan below it instead of swapping the ends.
    setRange(std::min(x, hi - minSpan), hi);
}

void AxisRange::setHi(double x) {
    setRange(lo, std::max(x, lo + minSpan));
}

void AxisRange::zoomLinear(double factor, double anchor) {
    const double s0 = hi - lo;
    const double span = clampUpperFirst(s0 * factor, minSpan, maxBound - minBound);
    // The anchor keeps its relative place; an empty range grows about its middle.
    const double start = s0 > 0 ? anchor - (anchor - lo) * span / s0 : lo - span / 2;
    placeSpan(*this, start, span);
}

void AxisRange::zoom(double factor, double anchor) {
    if (lo <= 0 || anchor <= 0) {
        zoomLinear(factor, anchor);
        return;
    }
    // Scales each end's logarithmic distance from the anchor: 10 .. 1000 about 100 with factor 0.5
    // gives about 31.6 .. 316.
    double c = anchor * std::pow(lo / anchor, factor);
    const double d = anchor * std::pow(hi / anchor, factor);
    if (d - c < minSpan) {
        const double span = std::min(minSpan, maxBound - minBound);
        const double start = std::sqrt(c * d) - minSpan / 2;
        placeSpan(*this, start, span);
        return;
    }
    double ratio = d / c;
    // A lower bound of zero or less sets no limit on the ratio.
    const double limit = minBound > 0 ? maxBound / minBound : ratio;
    ratio = std::min(limit, ratio);
    // Slides down with the ratio kept: 200 .. 2000 under maxBound 1000 becomes 100 .. 1000.
    if (ratio * c > maxBound)
        c = maxBound / ratio;
    if (minBound > c)
        c = minBound;
    setRange(c, c * ratio);
}
