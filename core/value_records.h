#pragma once

#include "core/sweep_grid.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

struct DeviceModel;

// Analyzer input: LOW, or HIGH on the editions that have one. The numbers are the stored forms.
enum class InputPath : int { Low = 0, High = 1 };

// Generator output connector of the basic edition: LOW or HIGH.
enum class OutputPath : int { Low = 0, High = 1 };

// Signal type of the generator, in the order of the type buttons and the settings names.
enum class SignalType : int {
    Cw = 0,
    Sweep = 1,
    Am = 2,
    Fm = 3,
    Nfm = 4,
    Wfm = 5,
    Ext = 6,
    Burst = 7
};

// Analyzer sweep settings.
struct SweepConfig : SweepGrid {
    SweepConfig() : SweepGrid{88000000.0, 108000000.0, 450, false, 0} {}

    double rbwKhz = 0; // 0 = automatic
    int attenDb = -1;  // -1 = automatic
    bool lna = false;
    InputPath inputPath = InputPath::Low;
    double extGainDb = 0;

    // Field by field; doubles compare numerically (NaN never equals, +0 equals -0).
    bool operator==(const SweepConfig& o) const = default;
};

// A measured or stored trace: a grid with one level per point in dBm, NaN where unknown.
struct Trace : SweepGrid {
    QList<double> levels;

    bool isEmpty() const { return levels.isEmpty(); }
    // Not compared as a whole: compare grid() or the levels, whichever is meant.
    bool operator==(const Trace& o) const = delete;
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
    OutputPath outputPath = OutputPath::Low; // HIGH only on the basic edition
    bool mixer = true;
    bool harmonic = false;
    double freqHz = 433920000.0;
    double levelDbm = -40;
    bool levelKnown = true;
    double extGainDb = 0;
    std::optional<bool> rfOn;
    std::optional<SignalType> type;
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

    // Field by field; two empty optionals are equal.
    bool operator==(const GenConfig& o) const = default;
};

// Tracking-generator settings.
struct TrackConfig {
    bool on = false;
    double levelDbm = -30;
    int settleMs = -1; // -1 = automatic
    bool mixer = true;
    bool harmonic = false;
    double offsetHz = 0;

    bool operator==(const TrackConfig& o) const = default;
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
