// The tracking generator: the analyzer link retunes its tracker for each point, waits the
// settle time and measures the point with a one-point scan; the tracker link generates.
#include "device/device_link.h"

#include "core/device_model.h"
#include "core/device_text.h"

// With null, only the attachment changes and no signals are connected. Otherwise every connection
// has this link as its context, so Qt drops them when either link is destroyed.
void DeviceLink::setTracker(DeviceLink* other) {
    tracking.tracker().attach(other);
    if (!other)
        return;
    other->tracking.setServesAsTracker();
    connect(other, &DeviceLink::busyChanged, this, [this](bool trackerBusy) {
        if (!trackerBusy && tracking.tracker().exists() && tracking.isOn())
            pump();
    });
    // Queued although both links share the thread: runs after the tracker's own handling.
    connect(
        other, &DeviceLink::opened, this,
        [this](const DeviceInfo&) {
            // Comes before the pump, so that the step the pump takes already sees the newly
            // identified tracker.
            tracking.trackerIdentified();
            pump();
        },
        Qt::QueuedConnection);
    connect(other, &DeviceLink::closed, this, &DeviceLink::onTrackerClosed);
    connect(other, &DeviceLink::trackerStopped, this,
            [this] { stopTrackedScan(QStringLiteral("Scan stopped on the tracking generator")); });
    // A refusal, a missing reply and a stop on the tracker all end in stopTrackedScan. It returns
    // at once when the scan is off, so several signals about one failure show one message.
    connect(other, &DeviceLink::trackerRefused, this, [this](const QByteArray& command) {
        stopTrackedScan(QStringLiteral("Tracking generator refused: ") +
                        QString::fromLatin1(command));
    });
    connect(other, &DeviceLink::trackerUnanswered, this, [this] {
        stopTrackedScan(QStringLiteral("No reply from the tracking generator: scan stopped"));
    });
}

// The alignment is forgotten even when tracking is off, because the next connection has to be
// measured again in either case.
void DeviceLink::onTrackerClosed() {
    tracking.alignment().forget();
    if (tracking.isOn())
        stopTrackedScan(QStringLiteral("Tracking generator lost: scan stopped"));
}

void DeviceLink::stopTrackedScan(const QString& why) {
    if (scanMode == Off)
        return;
    emit message(why);
    applyScan(Off);
}

// Compares the old record with the new one. Switching tracking off also releases the tracker's
// output. A changed mixer, harmonic or offset stops the running sweep but keeps the output on for
// the restart. A change of level alone stops nothing.
void DeviceLink::setTracking(TrackConfig t) {
    const TrackConfig was = tracking.config();
    const bool pathChanged =
        t.mixer != was.mixer || t.harmonic != was.harmonic || t.offsetHz != was.offsetHz;
    tracking.setConfig(t);
    if (was.on && !tracking.isOn())
        stopTracking(true);
    else if (pathChanged && tracking.isSweeping())
        stopTracking(false);
    pump();
}

// One step of the tracking sweep: the tracker set up for tracking, then tuned to the point.
void DeviceLink::pumpTracking() {
    tracking.raiseTimerResolution();
    // Alignment takes the whole step: no point is tuned while it is still needed.
    if (tracking.needsAlignment()) {
        pumpAlign();
        return;
    }
    if (tracking.startsSweep(sweep.frame().trace, config))
        sweep.beginTrackedSweep(config);
    const double hz = tracking.trackerHz(config.frequencyAt(tracking.point()));
    TrackerPort& tracker = tracking.tracker();
    if (!tracking.isTrackerSetUp(std::nullopt)) {
        // The output state is noted before takeOutput, which may change it.
        tracking.noteSetUp(tracker.isOutputOn());
        tracker.takeOutput(hz, tracking.config().levelDbm);
    }
    // Until it is, its busyChanged(false) brings the pump back here.
    if (!tracker.isReadyForRetune())
        return;
    // The point has to be begun before tune is called: tune can call done before it returns, as
    // DeviceLink::tune does when there is nothing to send, and onPointTuned drops a completion
    // when no point is pending.
    const TrackingDriver::Retune retune = tracking.beginPoint(hz);
    // Captured by value, so that a completion arriving after the frame has moved on is recognised
    // and ignored.
    const int seq = sweep.frame().seq;
    tracker.tune(hz, tracking.point() == 0, retune != TrackingDriver::Retune::Normal,
                 [this, seq, retune](bool ok) { onPointTuned(seq, retune, ok); });
}

void DeviceLink::onPointTuned(int doneSeq, TrackingDriver::Retune retune, bool ok) {
    if (!tracking.isPointPending() || doneSeq != sweep.frame().seq)
        return;
    if (!ok) {
        tracking.endWait();
        stopTrackedScan(QStringLiteral("No reply from the tracking generator: scan stopped"));
        return;
    }
    // When settle returns true, the measurement is left for later; when it returns false, the
    // point is measured at once.
    if (!tracking.settle(retune))
        measureTrackPoint();
}

// The scan may have been stopped or the connection lost since the tuning, so the state is checked
// again here. In that case the pump decides what comes next and no point command is made.
void DeviceLink::measureTrackPoint() {
    tracking.endWait();
    if (scanMode == Off || !tracking.isSweeping() || !transport) {
        pump();
        return;
    }
    Cmd cmd = sweep.pointCommand(tracking.point());
    const int seq = sweep.frame().seq;
    cmd.done = [this, seq](bool ok, const QStringList& lines) { finishTrackPoint(seq, ok, lines); };
    // Put ahead of anything already queued, so that the point is measured while the tracker still
    // stands on its frequency.
    commandQueue.prepend(std::move(cmd));
    pump();
}

// A completed sweep ends the scan in Once mode. In other modes scanMode stays as it is and the
// pump can start the next sweep. The frame is completed before it is emitted, so receivers get the
// finished one.
void DeviceLink::finishTrackPoint(int doneSeq, bool ok, const QStringList& lines) {
    switch (tracking.finishPoint(doneSeq, sweep.frame(), ok, lines)) {
    case TrackingDriver::PointEnd::SweepDone:
        sweep.completeFrame();
        emit frame(sweep.frame());
        if (scanMode == Once)
            applyScan(Off);
        break;
    case TrackingDriver::PointEnd::Failed:
        emit message(QStringLiteral("Scan failed: ") + deviceTextInMessage(lines));
        applyScan(Off);
        break;
    case TrackingDriver::PointEnd::Stale:
    case TrackingDriver::PointEnd::NextPoint:
    case TrackingDriver::PointEnd::Restart:
        break; // the pump after the command goes on
    }
}

// Ends the sweep and any alignment in progress. With restore false the tracker keeps its output
// on, which setTracking uses when the sweep is to start over; applyScan(Off) passes true.
void DeviceLink::stopTracking(bool restore) {
    tracking.stop();
    if (tracking.alignment().isRunning())
        cancelAlign();
    TrackerPort& tracker = tracking.tracker();
    if (restore && tracker.isOutputOn())
        tracker.release();
}

// True when the tracker generates with its output on, has its settings applied and has an idle
// line with nothing pending. A retune given now therefore waits behind no other command.
bool DeviceLink::trackerReady() const {
    return handshakeDone && info.model && generatorPump.isGenerating() &&
           shell.isTrackerOutputOn() && commandQueue.isLineFree() && !commandQueue.hasPending() &&
           !shell.isPaused() && shell.isUiOff() == trackerWantsScreenOff() &&
           generatorPump.isApplied(*info.model);
}

// Sends the commands for one frequency and reports through done, which gets the result of the last
// command. With three commands, the first two are appended and the third carries done. With none,
// done(true) runs before the function returns.
void DeviceLink::tune(double hz, bool setLevel, bool withSweep, std::function<void(bool ok)> done) {
    GeneratorBatch batch;
    if (info.model)
        batch = generatorPump.tuneTo(hz, setLevel, info);
    if (withSweep) {
        batch.commands << GeneratorCommand{"sweep", GeneratorSetting::DeviceRetune};
        // The batch pairs each command with the mirror it found, so the added sweep command needs
        // an entry too.
        batch.before << generatorPump.mirror();
    }
    if (batch.commands.isEmpty()) {
        done(true);
        return;
    }
    // Refused and lost retunes go back to the generator pump like any generator command.
    const auto shared = std::make_shared<const GeneratorBatch>(batch);
    for (qsizetype i = 0; i < batch.commands.size(); ++i) {
        Cmd cmd = generatorCommand(shared, i);
        cmd.tuning = true;
        if (i + 1 < batch.commands.size()) {
            commandQueue.append(std::move(cmd));
            continue;
        }
        // The generator's own check of the reply runs first, because done may lead straight on to
        // the next point.
        cmd.done = [check = std::move(cmd.done), done = std::move(done)](bool ok,
                                                                         const QStringList& lines) {
            check(ok, lines);
            done(ok);
        };
        queue(std::move(cmd));
    }
}

void DeviceLink::checkTrackerRefusal(const GeneratorCommand& command) {
    if (!tracking.servesAsTracker() || !shell.isTrackerOutputOn() ||
        !TrackingDriver::needsSetting(command.setting))
        return;
    // Off where the device is: a release to the tracking settings would ask again.
    shell.setTrackerOutputOn(false);
    generatorPump.switchOutputOff();
    emit trackerRefused(command.text);
}

// Used for taking the output as well as for giving it back. The output flag is set first, so that
// the pump at the end acts on the new state.
void DeviceLink::releaseTracker(bool on, double level, double hz) {
    shell.setTrackerOutputOn(on);
    if (on)
        tracking.clearUserTookOver();
    generatorPump.serveAsTracker(info, tracking.config(), on, hz, level);
    if (handshakeDone && !generatorPump.isGenerating())
        setActivity(Generator);
    pump();
}

// Switches the output off while keeping the generator's present level and frequency.
void DeviceLink::releaseOutput() {
    const GenConfig& g = generatorPump.config();
    releaseTracker(false, g.levelDbm, g.freqHz);
}
