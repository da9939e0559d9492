/*
 * Plans the scans that measure a tracker's frequency error, evaluates their levels and keeps the
 * state of the run. A run takes the first test frequency, gets its bandwidths and steps from the
 * model, turns them into a scan plan and a command, and looks for the peak in the returned levels.
 * The plan that made the command must also be given to the peak search, since it turns a point
 * index back into a frequency. Ending a run clears its number, so late completions no longer
 * match.
 */
#include "device/frequency_alignment.h"

#include "core/device_model.h"
#include "core/sweep_normalize.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kHighestTestHz = 3e9;
constexpr double kTopShare = 0.9;     // of the highest common frequency
constexpr double kStopDistance = 0.1; // the stop counts as another place beyond this
constexpr double kCoarseSpanPpm = 20;
constexpr double kLeastHalfSpanHz = 50000;
constexpr double kCoarseFromKhz = 3;
constexpr double kFineFromKhz = 1;
constexpr double kCoarseStepsPerRbw = 3;
constexpr double kFineStepsPerRbw = 10;

// The first entry of at least least kHz, else the widest.
double firstAtLeast(const QList<double>& rbwKhz, double least) {
    for (double e : rbwKhz) {
        if (e >= least)
            return e;
    }
    // Taking the last entry as the widest relies on the list being in ascending order. An empty
    // list gives the wanted value itself, so the scan steps derived from it are not zero.
    return rbwKhz.isEmpty() ? least : rbwKhz.last();
}

} // namespace

QList<double> FrequencyAlignment::candidates(const DeviceModel& analyzer, const SweepConfig& sweep,
                                             const GenLimits& tracker) {
    const auto [inputMin, inputMax] = inputRangeHz(sweep, analyzer);
    const double hi = std::min(inputMax, tracker.maxHz);
    const double lo = std::max(inputMin, tracker.minHz);
    const double v = std::min(kTopShare * hi, kHighestTestHz);
    // With a common range of 950 to 1000 MHz, 90 % of the top is 900 MHz, which lies below the
    // range, so 950 MHz is taken.
    const double first = std::round(hi < v ? hi : std::max(lo, v));
    QList<double> out{first};
    if (std::abs(sweep.stopHz - first) > kStopDistance * first)
        out << std::round(sweep.stopHz);
    return out;
}

FrequencyAlignment::Bandwidths FrequencyAlignment::bandwidths(const DeviceModel& analyzer) {
    Bandwidths b;
    b.coarseKhz = firstAtLeast(analyzer.rbwKhz, kCoarseFromKhz);
    b.fineKhz = firstAtLeast(analyzer.rbwKhz, kFineFromKhz);
    b.coarseStepHz = b.coarseKhz * 1000 / kCoarseStepsPerRbw;
    b.fineStepHz = b.fineKhz * 1000 / kFineStepsPerRbw;
    return b;
}

double FrequencyAlignment::coarseHalfSpanHz(double hz) {
    // The 50 kHz floor applies below 2.5 GHz, where 20 ppm is less than that.
    return std::max(hz * kCoarseSpanPpm * 1e-6, kLeastHalfSpanHz);
}

FrequencyAlignment::ScanPlan FrequencyAlignment::plan(double centerHz, double halfSpanHz,
                                                      double stepHz) {
    const double steps = std::ceil(2 * halfSpanHz / stepHz);
    // A scan has at most as many points as a sweep.
    const int k = steps >= 1 && steps < 30000 ? int(steps) : (steps >= 30000 ? 30000 : 0);
    ScanPlan p;
    p.points = k + 1;
    p.startHz = std::llround(centerHz - k * stepHz * 0.5);
    p.stopHz = p.startHz + std::llround(p.points * stepHz);
    return p;
}

ShellCommand FrequencyAlignment::bandwidthCommand(double rbwKhz) {
    ShellCommand cmd = textCommand("rbw " + QByteArray::number(rbwKhz, 'g', 6));
    cmd.collect = true;
    return cmd;
}

ShellCommand FrequencyAlignment::scanCommand(const ScanPlan& plan) {
    ShellCommand cmd;
    cmd.text = "scanraw " + QByteArray::number(plan.startHz) + ' ' +
               QByteArray::number(plan.stopHz) + ' ' + QByteArray::number(plan.points);
    cmd.kind = ReplyKind::SweepBlock;
    cmd.timeoutMs = kScanTimeoutMs;
    cmd.points = plan.points;
    cmd.collect = true;
    return cmd;
}

std::optional<double> FrequencyAlignment::findPeak(const QList<double>& levels,
                                                   const ScanPlan& plan, double minPeakDb) {
    const int n = plan.points;
    if (n < 1 || levels.size() < n)
        return std::nullopt;
    const auto first = levels.cbegin();
    const int p = int(std::max_element(first, first + n) - first);
    QList<double> sorted = levels.mid(0, n);
    // Works on a copy, because the search reorders the list and the peak's neighbours are still
    // needed in their places.
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.end());
    const double median = sorted[n / 2];
    if (minPeakDb > levels[p] - median)
        return std::nullopt; // no signal
    double x = p;
    // A peak at either end lacks a neighbour and stays on its point. Levels of 10, 20 and 16 give
    // c = -14 and move the peak 0.21 points towards the 16.
    if (p > 0 && p < n - 1) {
        const double c = levels[p - 1] - 2 * levels[p] + levels[p + 1];
        if (c < 0)
            x = p + (levels[p - 1] - levels[p + 1]) * 0.5 / c;
    }
    // Divided by n and not n - 1, because the stop lies one step beyond the last point.
    return double(plan.startHz) + double(plan.stopHz - plan.startHz) / n * x;
}

void FrequencyAlignment::reset() {
    aligned = false;
    measuredPpb = 0;
}

int FrequencyAlignment::begin() {
    // Wraps to 1, since 0 stands for no run.
    counter = counter == std::numeric_limits<int>::max() ? 1 : counter + 1;
    run = counter;
    return run;
}

bool FrequencyAlignment::dropCandidate() {
    run = 0;
    if (!candidateHz.isEmpty())
        candidateHz.removeFirst();
    return !candidateHz.isEmpty();
}

// Without a measured error the tracker still counts as aligned, with 0 ppb, so it is not tried
// again until reset or forget.
void FrequencyAlignment::finish(std::optional<double> ppb) {
    run = 0;
    candidateHz.clear();
    aligned = true;
    measuredPpb = ppb.value_or(0);
}

void FrequencyAlignment::cancel() {
    run = 0;
    candidateHz.clear();
}
