#pragma once

#include "core/value_records.h"

#include <QList>
#include <QString>

#include <optional>

struct DeviceModel;

// Frequency and level range of a generator output, levels including the external gain.
struct GenLimits {
    double minHz = 0;
    double maxHz = 0;
    double minDbm = 0;
    double maxDbm = 0;
};

// One output path of a device with a hardware-dependent maximum frequency.
struct GenPathOption {
    bool mixer = false;
    bool harmonic = false;
    QString key;
    QString label;
};

// CTCSS parameters of an FM signal; the values mean something only when valid.
struct CtcssTone {
    int toneHz = 0;
    int deviation1Hz = 0;
    int deviation2Hz = 0;
    bool valid = false;
};

// Boundary between the sine and the square-wave output.
inline constexpr double kSquareWaveFromHz = 823000000.0;
// Above this frequency the output path (mixer or not) matters.
inline constexpr double kPathMattersAboveHz = 1130000000.0;
// Below this modulation rate an FM signal can carry the CTCSS tone.
inline constexpr int kCtcssBelowModHz = 255;

// Name of a signal type ("CW" .. "Burst"); empty outside the eight types.
QString genTypeName(SignalType type);
// Type whose name equals name ignoring case.
std::optional<SignalType> genTypeFromName(const QString& name);
// Types the device offers: its model's types, then Burst when it reported burst support.
QList<SignalType> generatorTypes(const DeviceInfo& info);
// Highest frequency of an output path, from the hardware text.
double generatorMaxHz(const QString& hardware, bool mixer, bool harmonic);
GenLimits generatorLimits(const GenConfig& g, const DeviceInfo& info);
// g clamped to the device; a non-finite external gain is replaced by 0.
GenConfig normalizeGenConfig(GenConfig g, const DeviceInfo& info);
// Combo key of an output path: "mixer", "normal", "torvi mixer", "torvi normal".
QString outputPathKey(bool mixer, bool harmonic);
// Short description of the output in use; empty when there is nothing to say.
QString outputPathText(const GenConfig& g, const DeviceInfo& info);
// The four output paths with their maxima; empty for models without them.
QList<GenPathOption> generatorPathOptions(const DeviceInfo& info);
// A burst is possible on the mixer path or at or below 1.13 GHz.
bool burstAvailable(const GenConfig& g);
CtcssTone ctcssTone(const GenConfig& g);

// Output limits of a tracking generator for its settings.
GenLimits trackerGeneratorLimits(const DeviceInfo& tracker, const TrackConfig& t);
TrackConfig normalizeTrackConfig(TrackConfig t, const DeviceInfo& tracker);
// The tracker's CW settings at hz and dbm, built on base.
GenConfig trackerGenConfig(GenConfig base, const DeviceInfo& tracker, const TrackConfig& t,
                           bool rfOn, double hz, double dbm);
// c normalized for the analyzer and, when possible, kept inside what the tracker can follow.
SweepConfig clampSweepForTracker(SweepConfig c, const DeviceModel& analyzerModel,
                                 const DeviceInfo& tracker, const TrackConfig& t);
// Settle time per point in ms.
int trackSettleMs(const TrackConfig& t, bool screenOff, int retune);
// The signal section's page for a record.
enum class GeneratorPage { Unknown, Cw, Sweep, Modulation, Burst };

// The explanation under the modulation controls.
enum class ModulationNote {
    None,
    DepthAbout30,     // AM without depth control
    Deviation3k,      // NFM
    Deviation75k,     // WFM
    ExternalInput,    // Ext
    CtcssTone,        // FM with the CTCSS tone on (ctcssTone is valid)
    ToneOnlyBelow255, // CTCSS on, but the rate is too high for the tone
    DeviceMayAddTone, // CTCSS unknown, low rate, firmware that adds the tone from its own menu
};

// What the generator panel shows for a record on a device: the type buttons, which signal
// controls are shown or enabled, the page and the explanation. device is the last device the
// panel knew (no model before the first connection).
struct GeneratorControls {
    QList<SignalType> types;
    bool highOutput = false; // the HIGH connector: no AM, no external modulation, no level change
    GeneratorPage page = GeneratorPage::Unknown;
    bool modRate = true;
    bool amDepth = false;
    bool fmDeviation = false;
    bool ctcss = false;        // the CTCSS box is shown...
    bool ctcssEnabled = false; // ...and can be switched at this rate
    ModulationNote note = ModulationNote::None;
    bool burstAvailable = true; // burstAvailable(g)
    double maxLevelChangeDb = 90;
    int maxModulationHz = 10000;
};
GeneratorControls generatorControls(const GenConfig& g, const DeviceInfo& device);

// Band class 0 .. 3 of hz for the tracker's output (sine, square, above path boundary,
// LO harmonic).
int generatorBand(const DeviceInfo& info, const TrackConfig& t, double hz);
