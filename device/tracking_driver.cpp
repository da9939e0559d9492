#include "device/tracking_driver.h"

#include "core/generator_model.h"

void TrackingDriver::setConfig(TrackConfig t) {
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
}

QByteArray TrackingDriver::interfaceTitle() const {
    if (isTracker)
        return "Tracking generator";
    if (port.isReady())
        return "Spectrum analyzer";
    return QByteArray();
}
