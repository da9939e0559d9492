#pragma once

#include "device/device_link.h"
#include "device/session.h"

#include <QThread>

// What tests and benchmarks reach of a Session beyond its public face: the links and their
// thread, and the pending trace restart. No window can reach these.
struct SessionTestAccess {
    static DeviceLink* analyzer(Session& s) { return s.analyzer; }
    static DeviceLink* tracker(Session& s) { return s.tracker; }
    static QThread& linkThread(Session& s) { return s.linkThread; }
    static const SessionState::GainRestart& gainRestart(const Session& s) { return s.gainRestart; }
};
