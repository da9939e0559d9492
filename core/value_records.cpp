#include "core/value_records.h"

// Doubles compare numerically: NaN never equals, +0 equals -0.

bool SweepConfig::operator==(const SweepConfig& o) const {
    return startHz == o.startHz && stopHz == o.stopHz && points == o.points && log == o.log &&
           segments == o.segments && rbwKhz == o.rbwKhz && attenDb == o.attenDb && lna == o.lna &&
           inputPath == o.inputPath && extGainDb == o.extGainDb;
}

bool GenConfig::operator==(const GenConfig& o) const {
    return outputPath == o.outputPath && mixer == o.mixer && harmonic == o.harmonic &&
           freqHz == o.freqHz && levelDbm == o.levelDbm && levelKnown == o.levelKnown &&
           extGainDb == o.extGainDb && rfOn == o.rfOn && type == o.type && spanHz == o.spanHz &&
           sweepS == o.sweepS && levelChangeDb == o.levelChangeDb && modHz == o.modHz &&
           amDepth == o.amDepth && fmDevHz == o.fmDevHz && burstPeriodS == o.burstPeriodS &&
           burstOnS == o.burstOnS && burstCount == o.burstCount && ctcss == o.ctcss;
}

bool TrackConfig::operator==(const TrackConfig& o) const {
    return on == o.on && levelDbm == o.levelDbm && settleMs == o.settleMs && mixer == o.mixer &&
           harmonic == o.harmonic && offsetHz == o.offsetHz;
}

void registerValueRecordMetaTypes() {
    qRegisterMetaType<SweepFrame>("SweepFrame");
    qRegisterMetaType<SweepConfig>("SweepConfig");
    qRegisterMetaType<DeviceInfo>("DeviceInfo");
    qRegisterMetaType<GenConfig>("GenConfig");
    qRegisterMetaType<TrackConfig>("TrackConfig");
}
