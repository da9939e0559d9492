#pragma once

#include "core/value_records.h"

#include <QPointer>

class DeviceLink;

// What an analyzer link may use of its tracking-generator link: whether it still exists and
// has identified its device, that device, its busy state (also signalled by its busyChanged),
// and the tracking record it takes. Nothing else of the other link is reached.
class TrackerPort {
public:
    void attach(DeviceLink* link);
    bool exists() const { return !link.isNull(); }
    // The tracker's handshake has finished.
    bool isReady() const;
    // The tracker's device, or null when the tracker is gone or knows no model yet.
    const DeviceInfo* device() const;
    bool isBusy() const;
    // The tracker link keeps a copy of the tracking record.
    void takeTracking(const TrackConfig& t);

private:
    QPointer<DeviceLink> link;
};
