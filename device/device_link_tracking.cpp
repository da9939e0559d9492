#include "device/device_link.h"

#include "core/generator_model.h"

void DeviceLink::setTracker(DeviceLink* other) {
    tracker = other;
    if (!other)
        return;
    other->isTracker = true;
    connect(other, &DeviceLink::busyChanged, this, [this](bool trackerBusy) {
        if (!trackerBusy && tracker && trackConfig.on)
            pump();
    });
    // Queued although both links share the thread: runs after the tracker's own handling.
    connect(
        other, &DeviceLink::opened, this,
        [this](const DeviceInfo&) {
            if (tracker && tracker->info.model) {
                trackConfig = normalizeTrackConfig(trackConfig, tracker->info);
                tracker->trackConfig = trackConfig;
            }
            pump();
        },
        Qt::QueuedConnection);
    connect(other, &DeviceLink::closed, this, [this](const QString&) {
        if (scanMode != Off && trackConfig.on) {
            emit message(QStringLiteral("Tracking generator lost: scan stopped"));
            setScan(Off);
        }
    });
    connect(other, &DeviceLink::trackerStopped, this, [this] {
        if (scanMode != Off) {
            emit message(QStringLiteral("Scan stopped on the tracking generator"));
            setScan(Off);
        }
    });
}

void DeviceLink::setTracking(TrackConfig t) {
    if (tracker && tracker->info.model)
        t = normalizeTrackConfig(t, tracker->info);
    trackConfig = t;
    if (tracker)
        tracker->trackConfig = t;
    pump();
}
