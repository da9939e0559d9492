/*
 * Folds sweep frames into one live trace: each measured level is averaged in linear power with the
 * stored sweeps, then held against the running maximum or minimum, then written out. Only complete
 * sweeps enter the history and its running sum, so the partial frames of a sweep do not weigh on
 * later averages. A change of grid or point count restarts this state, while the memories and the
 * reference are separate copies that stay. Normalization works on a copy and does not feed back
 * into the live trace.
 */
#include "core/trace_store.h"

#include "core/app_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kLn10By10 = 0.23025850929940458; // ln(10) / 10

// Equals 10^(dbm / 10): 0 dBm gives 1 and -30 dBm gives 0.001. NaN stays NaN.
double powerOf(double dbm) {
    return std::exp(dbm * kLn10By10);
}

const Trace& emptyTrace() {
    static const Trace empty;
    return empty;
}

} // namespace

HoldMode holdModeAt(int index) {
    return HoldMode(std::clamp(index, int(HoldMode::Off), int(HoldMode::Min)));
}

int averageCountAt(int index) {
    return 1 << std::clamp(index, 0, kAverageChoices - 1);
}

// Rounds down to a power of two: 5 has log2 of about 2.32, so index 2, a count of 4. The lower
// bound of 1 keeps zero and negative counts away from the logarithm.
int averageIndexOf(int count) {
    const int index = int(std::floor(std::log2(double(std::max(count, 1)))));
    return std::clamp(index, 0, kAverageChoices - 1);
}

void TraceStore::accept(const SweepFrame& frame) {
    const Trace& in = frame.trace;
    const int n = std::max(in.points, 0);
    const int given = int(std::min<qsizetype>(n, in.levels.size()));

    if (in.grid() != live_.grid() || live_.levels.size() != n) {
        restart();
        static_cast<SweepGrid&>(live_) = in;
        live_.levels = QList<double>(n, kNaN);
    }
    // setAverage empties the sum together with the history, so it starts again here from zeros.
    if (powerSum_.size() != n)
        powerSum_ = QList<double>(n, 0.0);
    if (holdMode_ != HoldMode::Off && hold_.size() != n)
        hold_ = QList<double>(n, kNaN);

    const bool averaging = averageCount_ > 1;
    const bool storing = averaging && frame.complete;
    const qsizetype k = history_.size();
    // The current sweep counts as one more: with 3 stored sweeps the share is 0.25.
    const double share = 1.0 / double(k + 1);
    QList<double> powers;
    if (storing)
        powers = QList<double>(n, kNaN); // missing levels count as NaN
    double* power = storing ? powers.data() : nullptr;

    // Points from here on keep the level of the previous sweep, so a partial frame overwrites only
    // the start of the trace.
    const int measured = std::max(0, std::min(frame.filled, given));
    double* out = live_.levels.data();
    double* held = holdMode_ != HoldMode::Off ? hold_.data() : nullptr;
    const double* sum = powerSum_.constData();
    const double* raw = in.levels.constData();
    for (int i = 0; i < measured; ++i) {
        double level = raw[i];
        if (averaging) {
            const double p = powerOf(level);
            if (power)
                power[i] = p;
            // With no stored sweep the level stays exactly as measured.
            if (k > 0)
                level = 10 * std::log10((sum[i] + p) * share);
        }
        if (held) {
            // A NaN hold means nothing is held yet and takes the level. A NaN level fails both
            // comparisons and leaves the held value standing.
            const double h = held[i];
            if (!std::isnan(h))
                level =
                    holdMode_ == HoldMode::Max ? (level > h ? level : h) : (level < h ? level : h);
            held[i] = level;
        }
        out[i] = level;
    }

    if (storing) {
        for (int i = measured; i < given; ++i)
            power[i] = powerOf(raw[i]);
        double* s = powerSum_.data();
        for (int i = 0; i < n; ++i)
            s[i] += power[i];
        history_.append(std::move(powers));
        // The current sweep fills the last place, so a count of 4 stores 3 sweeps. One removal is
        // enough, because setAverage clears the history.
        if (history_.size() > averageCount_ - 1) {
            const QList<double> oldest = history_.takeFirst();
            const double* old = oldest.constData();
            for (int i = 0; i < n; ++i) {
                s[i] -= old[i];
                // A NaN or infinite power, or rounding, must not stick in the running sum:
                // add the point up again from the sweeps still held.
                if (!(s[i] >= 0) || std::isinf(s[i])) {
                    double again = 0;
                    for (const QList<double>& sweep : std::as_const(history_))
                        again += sweep[i];
                    s[i] = again;
                }
            }
        }
    }
    if (frame.complete)
        ++completeSweeps_;
}

void TraceStore::restart() {
    hold_.clear();
    history_.clear();
    powerSum_.clear();
    completeSweeps_ = 0;
}

void TraceStore::setAverage(int n) {
    averageCount_ = n > 1 ? std::min(n, kMaxAverageCount) : 1;
    history_.clear();
    powerSum_.clear();
    completeSweeps_ = 0;
}

void TraceStore::setHold(HoldMode mode) {
    holdMode_ = mode;
    hold_.clear();
}

void TraceStore::setMemory(int i, const Trace& t) {
    if (i >= 0 && i < int(memory_.size()))
        memory_[size_t(i)] = t;
}

void TraceStore::storeLive(int i) {
    setMemory(i, live_);
}

void TraceStore::setReference(bool on) {
    reference_ = on ? live_ : Trace();
}

const Trace& TraceStore::memory(int i) const {
    if (i >= 0 && i < int(memory_.size()))
        return memory_[size_t(i)];
    return emptyTrace();
}

// Subtracts in dB, so -42 against -40 gives -2. On another grid the reference is interpolated at
// each frequency, and points outside its span become NaN.
Trace TraceStore::normalized(const Trace& t) const {
    Trace out = t;
    if (reference_.levels.isEmpty() || t.levels.isEmpty())
        return out;
    const bool onGrid = t.grid() == reference_.grid();
    for (qsizetype i = 0; i < out.levels.size(); ++i) {
        double r = kNaN;
        if (onGrid)
            r = i < reference_.levels.size() ? reference_.levels[i] : kNaN;
        else
            r = reference_.levelAt(t.frequencyAt(double(i)));
        out.levels[i] -= r;
    }
    return out;
}
