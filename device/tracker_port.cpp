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

bool TrackerPort::isBusy() const {
    return link && link->isBusy();
}

void TrackerPort::takeTracking(const TrackConfig& t) {
    if (link)
        link->takeTrackConfig(t);
}
