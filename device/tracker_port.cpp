/*
 * Forwards each request to the attached link and answers in its place when there is none: queries
 * give false or null, commands do nothing, and a retune reports failure. The QPointer turns null
 * when the link is destroyed, so every call tests it afresh.
 */
#include "device/tracker_port.h"

#include "device/device_link.h"

void TrackerPort::attach(DeviceLink* other) {
    link = other;
}

bool TrackerPort::isReady() const {
    return link && link->isHandshakeDone();
}

const DeviceInfo* TrackerPort::device() const {
    return link && link->deviceInfo().model ? &link->deviceInfo() : nullptr;
}

const GenConfig* TrackerPort::generator() const {
    return link ? &link->generatorConfig() : nullptr;
}

bool TrackerPort::isBusy() const {
    return link && link->isBusy();
}

bool TrackerPort::isOutputOn() const {
    return link && link->shell.isTrackerOutputOn();
}

bool TrackerPort::isScreenOff() const {
    return link && link->shell.isUiOff();
}

void TrackerPort::takeTracking(const TrackConfig& t) {
    if (link)
        link->takeTrackConfig(t);
}

void TrackerPort::takeOutput(double hz, double dbm) {
    if (link)
        link->releaseTracker(true, dbm, hz);
}

void TrackerPort::release() {
    if (link)
        link->releaseOutput();
}

bool TrackerPort::isReadyForRetune() const {
    return link && link->trackerReady();
}

// Without a link, done(false) runs before tune returns, so done must be callable and the caller
// ready for it.
void TrackerPort::tune(double hz, bool setLevel, bool sweep, std::function<void(bool ok)> done) {
    if (link)
        link->tune(hz, setLevel, sweep, std::move(done));
    else
        done(false);
}
