// The tracker's frequency error: the tracker on a test frequency, its signal found by a coarse
// and a fine scan of the analyzer, the error kept for the tracking sweep.
#include "device/device_link.h"

#include "core/device_model.h"
#include "core/generator_model.h"

#include <QTimer>

// Tests one candidate frequency: the tracker is tuned, given time to settle, then sought by a
// coarse and a fine scan. The steps are chained by callbacks, and each first compares its run
// number, so that one arriving after its run has ended changes nothing.
void DeviceLink::pumpAlign() {
    FrequencyAlignment& align = tracking.alignment();
    TrackerPort& tracker = tracking.tracker();
    const DeviceInfo* trackerDevice = tracker.device();
    if (!info.model || !trackerDevice)
        return;
    // Candidates are worked out only when the list is empty; a later call goes on with those left
    // after nextAlignCandidate() dropped one.
    if (!align.hasCandidates())
        align.setCandidates(FrequencyAlignment::candidates(
            *info.model, config, trackerGeneratorLimits(*trackerDevice, tracking.config())));
    const double hz = align.current();
    if (!tracking.isTrackerSetUp(hz))
        tracker.takeOutput(hz, tracking.config().levelDbm);
    if (!tracker.isReadyForRetune())
        return; // its busyChanged(false) brings the pump back

    const FrequencyAlignment::Bandwidths bw = FrequencyAlignment::bandwidths(*info.model);
    // The run begins only once the tracker is ready, so the early return above leaves nothing to
    // undo. While it runs, pumpStep() starts no sweep.
    const int run = align.begin();
    auto fine = [this, run, hz](std::optional<double> found) {
        if (!tracking.alignment().isRun(run))
            return;
        // The error is relative to the test frequency, in parts per billion: a peak at 100,000,250
        // Hz for 100,000,000 Hz gives 250 / 1e8 * 1e9 = 2500. It is positive when the signal lies
        // above the test frequency.
        if (!found)
            nextAlignCandidate();
        else
            finishAlign((*found - hz) / hz * 1e9);
    };
    auto coarse = [this, run, bw, fine](std::optional<double> found) {
        if (!tracking.alignment().isRun(run))
            return;
        // The fine scan reaches two coarse steps to either side of the coarse peak: with steps of
        // 1000 Hz it covers 2000 Hz below to 2000 Hz above.
        if (!found)
            nextAlignCandidate();
        else
            alignScan(*found, 2 * bw.coarseStepHz, bw.fineKhz, bw.fineStepHz, 0, fine);
    };
    tracker.tune(hz, false, true, [this, run, hz, bw, coarse](bool ok) {
        if (!tracking.alignment().isRun(run))
            return;
        if (!ok) {
            nextAlignCandidate();
            return;
        }
        const int settleMs = trackSettleMs(tracking.config(), tracking.tracker().isScreenOff(),
                                           int(TrackingDriver::Retune::TakenNew));
        // The run can end during the wait, so it is checked once more when the timer fires.
        QTimer::singleShot(settleMs, Qt::PreciseTimer, this, [this, run, hz, bw, coarse] {
            if (tracking.alignment().isRun(run))
                alignScan(hz, FrequencyAlignment::coarseHalfSpanHz(hz), bw.coarseKhz,
                          bw.coarseStepHz, FrequencyAlignment::kMinPeakDb, coarse);
        });
    });
}

void DeviceLink::alignScan(double centerHz, double halfSpanHz, double rbwKhz, double stepHz,
                           double minPeakDb, std::function<void(std::optional<double> hz)> done) {
    const FrequencyAlignment::ScanPlan plan =
        FrequencyAlignment::plan(centerHz, halfSpanHz, stepHz);
    // Appended without pumping; queue() below pumps once both are in, so the bandwidth goes out
    // before the scan that needs it.
    commandQueue.append(FrequencyAlignment::bandwidthCommand(rbwKhz));
    Cmd scan = FrequencyAlignment::scanCommand(plan);
    scan.done = [this, plan, minPeakDb, done = std::move(done)](bool ok, const QStringList&) {
        // Taken even when the scan failed, so that its levels do not stay behind in the assembler.
        // A failed scan then counts as no peak.
        const QList<double> levels = sweep.takeCollected();
        done(ok ? FrequencyAlignment::findPeak(levels, plan, minPeakDb) : std::nullopt);
    };
    queue(std::move(scan));
}

void DeviceLink::nextAlignCandidate() {
    if (tracking.alignment().dropCandidate())
        pump(); // the next tracking step tries it
    else
        finishAlign(std::nullopt);
}

void DeviceLink::finishAlign(std::optional<double> ppb) {
    FrequencyAlignment& align = tracking.alignment();
    align.finish(ppb);
    // The sweep's own bandwidth goes out again.
    analyzerMirror.rbwKhz.reset();
    if (!ppb)
        emit message(QStringLiteral(
            "No signal from the tracking generator to measure its frequency: not corrected"));
    emit trackerAligned(align.ppb(), ppb.has_value());
    pump();
}

// The run is cancelled before its queued scans are removed. The bandwidth is forgotten too,
// because an alignment scan may already have changed it on the device.
void DeviceLink::cancelAlign() {
    tracking.alignment().cancel();
    commandQueue.removeIf([](const Cmd& c) { return c.collect; });
    analyzerMirror.rbwKhz.reset();
}
