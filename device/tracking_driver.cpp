/*
 * Decides how a point-by-point tracking sweep proceeds, while the owning link sends the commands.
 * A point passes through beginPoint, settle and finishPoint, which moves trackIndex on or ends the
 * sweep by setting it to -1. noteSetUp leaves a retune state that the next beginPoint uses up and
 * that feeds the settle time. stop() clears all of this sweep state.
 */
#include "device/tracking_driver.h"

#include "core/generator_model.h"

TrackingDriver::TrackingDriver(QObject* parent) : QObject(parent) {
    trackTimer.setSingleShot(true);
    trackTimer.setTimerType(Qt::PreciseTimer);
    connect(&trackTimer, &QTimer::timeout, this, &TrackingDriver::settled);
}

void TrackingDriver::setConfig(TrackConfig t) {
    // Settings given before the tracker is known are held unclamped; trackerIdentified() clamps
    // them later.
    if (const DeviceInfo* device = port.device())
        t = normalizeTrackConfig(t, *device);
    trackConfig = t;
    port.takeTracking(t);
}

void TrackingDriver::trackerIdentified() {
    if (const DeviceInfo* device = port.device()) {
        trackConfig = normalizeTrackConfig(trackConfig, *device);
        port.takeTracking(trackConfig);
    }
    align.reset();
}

bool TrackingDriver::needsSetting(GeneratorSetting setting) {
    // The mixer path counts, the RF switch does not.
    return setting == GeneratorSetting::Mode || setting == GeneratorSetting::Mixer ||
           setting == GeneratorSetting::Level || setting == GeneratorSetting::CwFrequency ||
           setting == GeneratorSetting::DeviceRetune;
}

bool TrackingDriver::isActive() const {
    return trackConfig.on && port.isReady();
}

bool TrackingDriver::needsAlignment() const {
    // With an offset the tracker runs on another frequency: the last error stays in use.
    return !align.isAligned() && trackConfig.offsetHz == 0;
}

double TrackingDriver::trackerHz(double hz) const {
    // The division cancels the tracker's own error: with offset 0 and 1000 ppb, 100 MHz becomes
    // about 99,999,900 Hz, which a tracker running that much high puts out as 100 MHz.
    return (hz + trackConfig.offsetHz) / (1 + align.ppb() * 1e-9);
}

bool TrackingDriver::startsSweep(const SweepGrid& frame, const SweepGrid& c) {
    if (trackIndex >= 0 && frame == c)
        return false;
    trackIndex = 0;
    return true;
}

bool TrackingDriver::isTrackerSetUp(std::optional<double> hz) const {
    const GenConfig* g = port.generator();
    return g && port.isOutputOn() && g->levelDbm == trackConfig.levelDbm &&
           g->mixer == trackConfig.mixer && g->harmonic == trackConfig.harmonic &&
           (!hz || g->freqHz == *hz);
}

void TrackingDriver::noteSetUp(bool wasOn) {
    // TakenNew outlasts later set-ups until a point uses it: noteSetUp(false) followed by
    // noteSetUp(true) still gives TakenNew.
    if (trackRetune != Retune::TakenNew)
        trackRetune = wasOn ? Retune::SetUp : Retune::TakenNew;
}

TrackingDriver::Retune TrackingDriver::beginPoint(double trackerHz) {
    trackWaiting = true;
    Retune retune = trackRetune;
    // Only a Normal state is checked for a band change; a recorded set-up already asks for more
    // than a plain retune.
    if (retune == Retune::Normal) {
        // A new band of the output needs the device's own retune.
        const DeviceInfo* device = port.device();
        const GenConfig* g = port.generator();
        if (device && g &&
            generatorBand(*device, trackConfig, g->freqHz) !=
                generatorBand(*device, trackConfig, trackerHz))
            retune = Retune::SetUp;
    }
    // The state counts for one point only; the next is Normal unless noteSetUp is called again.
    trackRetune = Retune::Normal;
    return retune;
}

bool TrackingDriver::settle(Retune retune) {
    const int ms = trackSettleMs(trackConfig, port.isScreenOff(), int(retune));
    if (ms < 1)
        return false;
    trackTimer.start(ms);
    return true;
}

TrackingDriver::PointEnd TrackingDriver::finishPoint(int doneSeq, const SweepFrame& frame, bool ok,
                                                     const QStringList& lines) {
    // This test comes first so that a late answer cannot move the index of the current sweep.
    if (doneSeq != frame.seq || trackIndex < 0)
        return PointEnd::Stale;
    // filled counts samples, so point 0 has arrived once filled is 1. With 3 points, index 2 and
    // filled 3 step the index to 3, which ends the sweep.
    if (frame.filled > trackIndex) {
        if (++trackIndex < frame.trace.points)
            return PointEnd::NextPoint;
        trackIndex = -1;
        return PointEnd::SweepDone;
    }
    if (!ok || lines.isEmpty()) {
        trackIndex = -1;
        return PointEnd::Restart;
    }
    return PointEnd::Failed;
}

void TrackingDriver::stop() {
    timerResolution.lower();
    trackWaiting = false;
    trackIndex = -1;
    trackRetune = Retune::Normal;
    trackTimer.stop();
}

QByteArray TrackingDriver::interfaceTitle() const {
    if (isTracker)
        return "Tracking generator";
    if (port.isReady())
        return "Spectrum analyzer";
    return QByteArray();
}
