/*
 * Registers the record types by name, so that queued signals can carry them between threads.
 */
#include "core/value_records.h"

void registerValueRecordMetaTypes() {
    qRegisterMetaType<SweepFrame>("SweepFrame");
    qRegisterMetaType<SweepConfig>("SweepConfig");
    qRegisterMetaType<DeviceInfo>("DeviceInfo");
    qRegisterMetaType<GenConfig>("GenConfig");
    qRegisterMetaType<TrackConfig>("TrackConfig");
}
