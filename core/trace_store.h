#pragma once

#include "core/value_records.h"

#include <QList>

#include <array>

// Max or min hold of the live trace.
enum class HoldMode : int { Off = 0, Max = 1, Min = 2 };

// The window's hold combo index (0 off, 1 max, 2 min; beyond the ends the nearest end).
HoldMode holdModeAt(int index);
// The averaging choices offered: counts 1, 2, 4 ... 64 at indices 0 .. 6.
inline constexpr int kAverageChoices = 7;
// The count at a choice index (clamped to the choices).
int averageCountAt(int index);
// The choice index of a count: the largest offered count not above it (1 for anything below).
int averageIndexOf(int count);

// Turns sweep frames into the shown traces: live trace with power averaging and max/min
// hold, three memories and the normalization reference. A plain value object.
class TraceStore {
public:
    // Folds one frame, partial or complete, into the live trace.
    void accept(const SweepFrame& frame);
    // Clears hold, history and power sums; traces and settings stay.
    void restart();
    // Averaging over n sweeps (1 = off); restarts the average, the hold stays.
    void setAverage(int n);
    // Clears the hold.
    void setHold(HoldMode mode);
    // Memory i (0 .. 2) = t; an empty trace clears it. Other indices are ignored.
    void setMemory(int i, const Trace& t);
    // Memory i (0 .. 2) = the live trace as processed, never normalized.
    void storeLive(int i);
    // On: the reference becomes a copy of the live trace; off: no reference.
    void setReference(bool on);
    // t relative to the reference while normalization is on, else t unchanged.
    Trace normalized(const Trace& t) const;

    const Trace& live() const { return live_; }
    const Trace& memory(int i) const;
    const Trace& reference() const { return reference_; }
    bool normalizing() const { return !reference_.levels.isEmpty(); }
    HoldMode holdMode() const { return holdMode_; }
    int averageCount() const { return averageCount_; }
    int completeSweeps() const { return completeSweeps_; }
    const QList<double>& hold() const { return hold_; }
    const QList<QList<double>>& history() const { return history_; }
    const QList<double>& powerSum() const { return powerSum_; }

private:
    Trace live_;
    HoldMode holdMode_ = HoldMode::Off;
    int averageCount_ = 1;
    int completeSweeps_ = 0;
    QList<double> hold_;
    QList<QList<double>> history_; // linear powers of recent complete sweeps, oldest first
    QList<double> powerSum_;
    std::array<Trace, 3> memory_;
    Trace reference_;
};
