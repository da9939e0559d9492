#include "device/device_link.h"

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
            tracking.trackerIdentified();
            pump();
        },
        Qt::QueuedConnection);
    connect(other, &DeviceLink::closed, this, [this](const QString&) {
        if (scanMode != Off && tracking.isOn()) {
            emit message(QStringLiteral("Tracking generator lost: scan stopped"));
            applyScan(Off);
        }
    });
    connect(other, &DeviceLink::trackerStopped, this, [this] {
        if (scanMode != Off) {
            emit message(QStringLiteral("Scan stopped on the tracking generator"));
            applyScan(Off);
        }
    });
}

void DeviceLink::setTracking(TrackConfig t) {
    tracking.setConfig(t);
    pump();
}
