#pragma once

#include "core/sweep_grid.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

struct DeviceModel;

// Analyzer sweep settings.
struct SweepConfig : SweepGrid {
    SweepConfig() : SweepGrid{88000000.0, 108000000.0, 450, false, 0} {}

    double rbwKhz = 0; // 0 = automatic
    int attenDb = -1;  // -1 = automatic
    bool lna = false;
    int inputPath = 0; // 0 = LOW input, 1 = HIGH input
    double extGainDb = 0;

    bool operator==(const SweepConfig& o) const;
    bool operator!=(const SweepConfig& o) const { return !(*this == o); }
};

// A measured or stored trace: a grid with one level per point in dBm, NaN where unknown.
struct Trace : SweepGrid {
    QList<double> levels;

    bool isEmpty() const { return levels.isEmpty(); }
    // Level at hz by linear interpolation; NaN without levels or outside start .. stop.
    double levelAt(double hz) const;
};

// One acquisition as it travels from a device link to Session.
struct SweepFrame {
    int seq = 0;
    Trace trace;
    int filled = 0;
    bool complete = false;
    double sweepSeconds = 0;
};

// Signal-generator settings.
struct GenConfig {
    int outputPath = 0; // basic edition: 0 = LOW, 1 = HIGH output
    bool mixer = true;
    bool harmonic = false;
    double freqHz = 433920000.0;
    double levelDbm = -40;
    bool levelKnown = true;
    double extGainDb = 0;
    std::optional<bool> rfOn;
    std::optional<int> type; // 0 CW, 1 Sweep, 2 AM, 3 FM, 4 NFM, 5 WFM, 6 Ext, 7 Burst
    double spanHz = 10000000.0;
    double sweepS = 2;
    double levelChangeDb = 0;
    int modHz = 1000;
    int amDepth = 80;
    int fmDevHz = 3000;
    double burstPeriodS = 0.001;
    double burstOnS = 0.0001;
    int burstCount = 0;
    std::optional<bool> ctcss;

    bool operator==(const GenConfig& o) const;
    bool operator!=(const GenConfig& o) const { return !(*this == o); }
};

// Tracking-generator settings.
struct TrackConfig {
    bool on = false;
    double levelDbm = -30;
    int settleMs = -1; // -1 = automatic
    bool mixer = true;
    bool harmonic = false;
    double offsetHz = 0;

    bool operator==(const TrackConfig& o) const;
    bool operator!=(const TrackConfig& o) const { return !(*this == o); }
};

// What one connection learned about a device.
struct DeviceInfo {
    const DeviceModel* model = nullptr;
    QString port;
    QString version;
    QString hardware;
    QString info;
    QStringList commands;
    int zeroLevel = 0;
    SweepGrid deviceSweep;
    int vbatOffset = 0;
    bool hasBurst = false;
    std::optional<bool> ctcss;
    std::optional<double> extGainDb;
    bool generatorActive = false;
    bool highOutput = false;
    std::optional<double> generatorExtGainDb;
    std::optional<double> sweepTimeS;

    QString displayName() const;
};

Q_DECLARE_METATYPE(SweepFrame)
Q_DECLARE_METATYPE(SweepConfig)
Q_DECLARE_METATYPE(DeviceInfo)
Q_DECLARE_METATYPE(GenConfig)
Q_DECLARE_METATYPE(TrackConfig)

// Registers the records that cross threads, in this order: SweepFrame, SweepConfig,
// DeviceInfo, GenConfig, TrackConfig.
void registerValueRecordMetaTypes();
