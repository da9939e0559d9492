#pragma once

// v limited to lo .. hi; the upper limit is tested first, so hi wins when lo > hi.
// A NaN passes through unchanged.
inline double clampUpperFirst(double v, double lo, double hi) {
    if (v > hi)
        return hi;
    if (v < lo)
        return lo;
    return v;
}

// A low/high pair kept inside bounds with a minimum span. Filled by aggregate
// initialisation; every operation keeps minBound <= lo <= hi <= maxBound and
// hi - lo >= minSpan once setBounds has made the bounds consistent. Every clamp tests
// the upper limit first (clampUpperFirst), so it wins when the limits cross.
struct AxisRange {
    double lo = 0;
    double hi = 0;
    double minBound = 0;
    double maxBound = 0;
    double minSpan = 0;

    void setRange(double a, double b);
    void centreOn(double x);
    // Centre on x keeping the ratio hi / lo (logarithmic axis).
    void centreOnLog(double x);
    void setBounds(double min, double max, double minSpan);
    void setSpan(double span);
    void setLo(double x);
    void setHi(double x);
    // Scale the span by factor about anchor; factor < 1 zooms in.
    void zoomLinear(double factor, double anchor);
    // As zoomLinear, but geometric about anchor when lo and anchor are positive.
    void zoom(double factor, double anchor);
};
