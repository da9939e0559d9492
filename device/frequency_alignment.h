#pragma once

#include "core/generator_model.h"
#include "core/value_records.h"
#include "device/shell_command.h"

#include <QList>
#include <QtGlobal>

#include <optional>

struct DeviceModel;

// The tracking generator's frequency error against the analyzer, measured before the first
// tracking sweep after each tracker connection: the tracker is tuned to a test frequency and
// its signal found with a coarse and then a fine analyzer scan around it. This part holds the
// run's state and the arithmetic; the analyzer link sends the commands.
class FrequencyAlignment {
public:
    // One alignment scan: its points and the ends the command gives the device (the stop one
    // step beyond the last point, as in the sweeps).
    struct ScanPlan {
        qint64 startHz = 0;
        qint64 stopHz = 0;
        int points = 0;
    };
    // The coarse and fine resolution bandwidths of a model, with the scan steps they allow.
    struct Bandwidths {
        double coarseKhz = 0;
        double fineKhz = 0;
        double coarseStepHz = 0;
        double fineStepHz = 0;
    };

    // The coarse scan only counts a peak this far above its median.
    static constexpr double kMinPeakDb = 15;
    static constexpr int kScanTimeoutMs = 10000;

    // Test frequencies, best first: near the top of what both devices cover (at most 3 GHz),
    // then the sweep's stop when it lies more than 10 % away from that.
    static QList<double> candidates(const DeviceModel& analyzer, const SweepConfig& sweep,
                                    const GenLimits& tracker);
    static Bandwidths bandwidths(const DeviceModel& analyzer);
    // Half the coarse scan's span at hz: 20 ppm, at least 50 kHz.
    static double coarseHalfSpanHz(double hz);
    // The points of a scan around centerHz, stepHz apart, covering at least +-halfSpanHz.
    static ScanPlan plan(double centerHz, double halfSpanHz, double stepHz);
    // "rbw" with the scan's bandwidth and the scan itself, both dropped when tracking stops.
    static ShellCommand bandwidthCommand(double rbwKhz);
    static ShellCommand scanCommand(const ScanPlan& plan);
    // Where the scan's peak lies, between points by a parabola through its neighbours; none
    // when levels has fewer than the plan's points or the peak is less than minPeakDb above
    // the median.
    static std::optional<double> findPeak(const QList<double>& levels, const ScanPlan& plan,
                                          double minPeakDb);

    // Measured (or given up) since the tracker last connected.
    bool isAligned() const { return aligned; }
    // The error in parts per billion; 0 when none was measured.
    double ppb() const { return measuredPpb; }
    bool isRunning() const { return run != 0; }
    // True for the run in progress; completions of ended runs are not.
    bool isRun(int number) const { return number != 0 && number == run; }

    // The tracker connected: it is aligned again from the beginning, with no error known.
    void reset();
    // The tracker is gone: the next connection aligns again.
    void forget() { aligned = false; }

    bool hasCandidates() const { return !candidateHz.isEmpty(); }
    void setCandidates(const QList<double>& hz) { candidateHz = hz; }
    double current() const { return candidateHz.value(0); }
    // A new run on the current candidate; its number.
    int begin();
    // The current candidate failed: its run ends. True when another candidate remains.
    bool dropCandidate();
    // The run ends with the error measured, or with none.
    void finish(std::optional<double> ppb);
    // The run is given up unfinished; aligned stays as it was.
    void cancel();

private:
    bool aligned = false;
    double measuredPpb = 0;
    int run = 0;
    int counter = 0;
    QList<double> candidateHz;
};
