/*
 * Holds the fixed limits of the device editions as constant records: two sets of generator
 * capabilities and three models that each carry a copy of one set. The two Torvi models come from
 * the same builder and differ only in name, so a property set there changes both.
 */
#include "core/device_model.h"

// Defined in one file so the capability records are built before the models copy them.

const GenCaps kGenCapsBasic{
    .lowMinHz = 10e3,
    .lowMaxHz = 350e6,
    .lowMinDbm = -76,
    .lowMaxDbm = -7,
    .highMinHz = 240e6,
    .highMaxHz = 960e6,
    .highMinDbm = -38,
    .highMaxDbm = 9,
    .hardwareMax = false,
    .hasSweep = false,
    .hasDepthDeviation = false,
    .signalTypes = {SignalType::Cw, SignalType::Sweep, SignalType::Am, SignalType::Nfm,
                    SignalType::Wfm, SignalType::Ext},
    .maxModulationHz = 5000,
    .maxLevelChangeDb = 70,
};

// Because hardwareMax is set, generatorLimits takes the upper frequency from generatorMaxHz and
// not from lowMaxHz. The zero highMaxHz makes it use the LOW limits even for a record that asks
// for HIGH.
const GenCaps kGenCapsTorvi{
    .lowMinHz = 10e3,
    .lowMaxHz = 5.327e9,
    .lowMinDbm = -115,
    .lowMaxDbm = -18.5,
    .highMinHz = 0,
    .highMaxHz = 0,
    .highMinDbm = 0,
    .highMaxDbm = 0,
    .hardwareMax = true,
    .hasSweep = true,
    .hasDepthDeviation = true,
    .signalTypes = {SignalType::Cw, SignalType::Sweep, SignalType::Am, SignalType::Fm},
    .maxModulationHz = 3500,
    .maxLevelChangeDb = 90,
};

// The LOW and HIGH inputs overlap from 240 to 350 MHz, so a frequency in that range does not tell
// which input is in use.
const DeviceModel kModelBasic{
    .name = QStringLiteral("Brelix"),
    .screen = QSize(320, 240),
    .defaultZeroLevel = 128,
    .hasLna = false,
    .hasHighInput = true,
    .lowInMinHz = 0,
    .lowInMaxHz = 350e6,
    .highInMinHz = 240e6,
    .highInMaxHz = 960e6,
    .rbwKhz = {3, 10, 30, 100, 300, 600},
    .maxAttenDb = 30,
    .gen = kGenCapsBasic,
};

static DeviceModel torviModel(const QString& name) {
    return DeviceModel{
        .name = name,
        .screen = QSize(480, 320),
        .defaultZeroLevel = 174,
        .hasLna = true,
        .hasHighInput = false,
        .lowInMinHz = 0,
        .lowInMaxHz = 9.9e9,
        .highInMinHz = 0,
        .highInMaxHz = 0,
        .rbwKhz = {0.2, 1, 3, 10, 30, 100, 300, 600, 850},
        .maxAttenDb = 30,
        .gen = kGenCapsTorvi,
    };
}

const DeviceModel kModelTorvi = torviModel(QStringLiteral("Brelix Torvi"));
const DeviceModel kModelTorviPlus = torviModel(QStringLiteral("Brelix Torvi+"));
