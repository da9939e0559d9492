#pragma once

#include "core/value_records.h"

#include <QPointer>

#include <functional>

class DeviceLink;

// What an analyzer link may use of its tracking-generator link: whether it still exists and
// has identified its device, that device and its generator settings, its busy state (also
// signalled by its busyChanged), the tracking record it takes, and the few things tracking
// asks of it: its output taken for tracking or released, a retune, and whether it can take
// the next one. Nothing else of the other link is reached.
class TrackerPort {
public:
    void attach(DeviceLink* link);
    bool exists() const { return !link.isNull(); }
    // The tracker's handshake has finished.
    bool isReady() const;
    // The tracker's device, or null when the tracker is gone or knows no model yet.
    const DeviceInfo* device() const;
    // The tracker's generator settings, or null when it is gone.
    const GenConfig* generator() const;
    bool isBusy() const;
    // The tracker's output is on for tracking.
    bool isOutputOn() const;
    // The tracker's screen interface is switched off.
    bool isScreenOff() const;
    // The tracker link keeps a copy of the tracking record.
    void takeTracking(const TrackConfig& t);

    // Its output on for tracking, CW at hz and dbm; the tracker sends what differs.
    void takeOutput(double hz, double dbm);
    // Its output off, at its last frequency and level.
    void release();
    // Idle, generating and with every generator setting applied: it can take a retune.
    bool isReadyForRetune() const;
    // Retunes it to hz (with the tracking level when setLevel, with the device's own retune
    // when sweep); done(ok) follows the last command, or comes at once when none is needed.
    void tune(double hz, bool setLevel, bool sweep, std::function<void(bool ok)> done);

private:
    QPointer<DeviceLink> link;
};
