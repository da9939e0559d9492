#pragma once

#include "core/value_records.h"
#include "device/tracker_port.h"

#include <QByteArray>

// The tracking side of a link. On an analyzer link: its tracking generator, reached only
// through its port, and the tracking settings. On a tracker link: that it serves as one, and
// whether the user took its device back. The point-by-point tracking sweep and the tracker's
// frequency alignment join here.
class TrackingDriver {
public:
    TrackerPort& tracker() { return port; }
    const TrackerPort& tracker() const { return port; }
    const TrackConfig& config() const { return trackConfig; }
    bool isOn() const { return trackConfig.on; }

    // Analyzer side: t, clamped to the tracker's device when it is known, held here and
    // copied to the tracker link.
    void setConfig(TrackConfig t);
    // The tracker has identified its device: the settings are clamped to it again.
    void trackerIdentified();
    // Tracker side: the analyzer's copy of the settings.
    void takeConfig(const TrackConfig& t) { trackConfig = t; }

    void setServesAsTracker() { isTracker = true; }
    bool servesAsTracker() const { return isTracker; }
    // The user switched the tracker device's screen back on at the device.
    void noteUserTookOver() { userTookOver = true; }
    bool hasUserTakenOver() const { return userTookOver; }

    // The title a device shows while the link has its screen off: its part in a tracking pair.
    QByteArray interfaceTitle() const;

private:
    TrackerPort port;
    TrackConfig trackConfig;
    bool isTracker = false;
    bool userTookOver = false;
};
