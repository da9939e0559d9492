#pragma once

#include "core/value_records.h"

#include <QList>
#include <QSize>
#include <QString>

// Generator capabilities of one device edition.
struct GenCaps {
    double lowMinHz = 0;
    double lowMaxHz = 0;
    double lowMinDbm = 0;
    double lowMaxDbm = 0;
    double highMinHz = 0;
    double highMaxHz = 0; // 0: no HIGH output
    double highMinDbm = 0;
    double highMaxDbm = 0;
    bool hardwareMax = false;
    bool hasSweep = false;
    bool hasDepthDeviation = false;
    QList<SignalType> signalTypes;
    int maxModulationHz = 0;
    double maxLevelChangeDb = 0;
};

// Fixed properties of one device edition. The three records below live for the
// whole run and are compared by address.
struct DeviceModel {
    QString name;
    QSize screen;
    int defaultZeroLevel = 0;
    bool hasLna = false;
    bool hasHighInput = false;
    double lowInMinHz = 0;
    double lowInMaxHz = 0;
    double highInMinHz = 0;
    double highInMaxHz = 0; // 0: no HIGH input
    QList<double> rbwKhz;
    int maxAttenDb = 0;
    GenCaps gen;
};

extern const GenCaps kGenCapsBasic;
extern const GenCaps kGenCapsTorvi;

extern const DeviceModel kModelBasic;
extern const DeviceModel kModelTorvi;
extern const DeviceModel kModelTorviPlus;
