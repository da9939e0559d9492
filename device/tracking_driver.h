#pragma once

#include "core/value_records.h"
#include "device/frequency_alignment.h"
#include "device/generator_commands.h"
#include "device/timer_resolution.h"
#include "device/tracker_port.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <optional>

// The tracking side of a link. On an analyzer link: its tracking generator, reached only
// through its port, the tracking settings, the point-by-point tracking sweep (which point, its
// retune state, the settle wait) and the tracker's frequency alignment. On a tracker link:
// that it serves as one, and whether the user took its device back. The link sends the
// commands; this part decides from its state. A child of its link, so its timer lives in the
// link's thread.
class TrackingDriver : public QObject {
    Q_OBJECT

public:
    // How the tracker is retuned for the next point.
    enum class Retune {
        Normal = 0,   // only its frequency changes
        SetUp = 1,    // its output was set up again while in use
        TakenNew = 2, // it was newly taken into use
    };
    // What the answer of a point's measurement means.
    enum class PointEnd {
        Stale,     // an answer of an older sweep
        NextPoint, // the sample arrived; the next point follows
        SweepDone, // the sample of the last point arrived: the frame is complete
        Restart,   // no sample and nothing said: the sweep starts again at point 0
        Failed,    // text instead of a sample: the scan stops with the text
    };

    // Resolution bandwidth an automatic setting gets while tracking.
    static constexpr double kTrackingRbwKhz = 30;

    // A tracker setting that tracking cannot do without: the output path, the level, or a
    // retune ("sweep cw" and the device's own "sweep").
    static bool needsSetting(GeneratorSetting setting);

    explicit TrackingDriver(QObject* parent = nullptr);

    TrackerPort& tracker() { return port; }
    const TrackerPort& tracker() const { return port; }
    const TrackConfig& config() const { return trackConfig; }
    bool isOn() const { return trackConfig.on; }

    // Analyzer side: t, clamped to the tracker's device when it is known, held here and
    // copied to the tracker link.
    void setConfig(TrackConfig t);
    // The tracker has identified its device: the settings are clamped to it again, and its
    // frequency error is measured anew.
    void trackerIdentified();
    // Tracker side: the analyzer's copy of the settings.
    void takeConfig(const TrackConfig& t) { trackConfig = t; }

    // Tracking on with an identified tracker: the tracking sweep runs in place of the sweep.
    bool isActive() const;
    // The next step measures the tracker's frequency error first.
    bool needsAlignment() const;
    FrequencyAlignment& alignment() { return align; }
    const FrequencyAlignment& alignment() const { return align; }
    // The tracker's frequency for the analyzer's hz: the offset and the measured error applied.
    double trackerHz(double hz) const;

    // A point is on its way (tuning, settling or measuring): nothing else starts meanwhile.
    bool isPointPending() const { return trackWaiting; }
    bool isSweeping() const { return trackIndex >= 0; }
    int point() const { return trackIndex; }
    // Starts a sweep at point 0 unless one over the frame's grid, equal to c's, is running.
    // True when a new frame must start.
    bool startsSweep(const SweepGrid& frame, const SweepGrid& c);
    // The tracker's output is on at the tracking level on the tracking path, and at hz when
    // one is given: nothing has to be set up.
    bool isTrackerSetUp(std::optional<double> hz) const;
    // The tracker's output is being set up for tracking (wasOn: it was on for tracking).
    void noteSetUp(bool wasOn);
    // The tuning of the current point starts; its retune state.
    Retune beginPoint(double trackerHz);
    // The tracker was tuned: the settle wait starts, and settled() follows. False when no
    // wait is needed and the point is measured at once.
    bool settle(Retune retune);
    // The wait is over (or the point given up).
    void endWait() { trackWaiting = false; }
    PointEnd finishPoint(int doneSeq, const SweepFrame& frame, bool ok, const QStringList& lines);
    // Tracking ends here: no point pending, the next sweep starts at point 0.
    void stop();
    void raiseTimerResolution() { timerResolution.raise(); }
    bool isTimerResolutionRaised() const { return timerResolution.isRaised(); }

    void setServesAsTracker() { isTracker = true; }
    bool servesAsTracker() const { return isTracker; }
    // The user switched the tracker device's screen back on at the device.
    void noteUserTookOver() { userTookOver = true; }
    // Tracking takes the device again.
    void clearUserTookOver() { userTookOver = false; }
    bool hasUserTakenOver() const { return userTookOver; }

    // The title a device shows while the link has its screen off: its part in a tracking pair.
    QByteArray interfaceTitle() const;

signals:
    void settled();

private:
    TrackerPort port;
    TrackConfig trackConfig;
    bool isTracker = false;
    bool userTookOver = false;
    int trackIndex = -1; // -1: no tracking sweep in progress
    bool trackWaiting = false;
    Retune trackRetune = Retune::Normal;
    QTimer trackTimer{this};
    TimerResolution timerResolution;
    FrequencyAlignment align;
};
