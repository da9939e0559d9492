#pragma once

#include "core/value_records.h"
#include "device/generator_mirror.h"

#include <QByteArray>
#include <QList>

struct DeviceModel;

// The setting a generator command sets. What a refusal, a lost reply on a tracking generator
// or older firmware make of a command follows from it, never from reading its text back.
enum class GeneratorSetting : quint8 {
    Mode,         // "mode high output", "mode low output"
    Mixer,        // "output mixer", "output normal": the path of a Torvi
    Rf,           // "output on", "output off"
    SweepRunning, // "sweep go", "sweep abort"
    ExtGain,      // "ext_gain"
    Level,        // "level", at the device's connector
    CwFrequency,  // "sweep cw"
    SweepCentre,  // "sweep center"
    SweepSpan,    // "sweep span"
    Ctcss,        // "modulation ctcss on", "modulation ctcss off"
    LevelChange,  // "levelchange"
    SweepTime,    // "sweeptime"
    BurstPeriod,  // "modulation period"
    BurstOnTime,  // "modulation ontime"
    BurstCount,   // "modulation count"
    ModRate,      // "modulation freq"
    AmDepth,      // "modulation depth"
    FmDeviation,  // "modulation deviation"
    Modulation,   // "modulation " and a modulation name
    BurstTrigger, // "modulation trigger": sets nothing
    DeviceRetune, // "sweep": a tracking generator retunes its synthesiser
};

// One generator command: its text (without CR) and the setting it sets.
struct GeneratorCommand {
    QByteArray text;
    GeneratorSetting setting;

    friend bool operator==(const GeneratorCommand&, const GeneratorCommand&) = default;
};

// Older firmware takes nothing for a moment after its output, modulation, levelchange and
// ext_gain commands.
bool needsHoldoff(GeneratorSetting setting);

// The generator setting commands a device still needs to hold g, in their fixed order: mode,
// sweep abort, modulation off, output mixer/normal, ext_gain, sweep cw or center and span,
// level, modulation ctcss, levelchange, sweeptime, burst times and count, modulation freq,
// depth and deviation, modulation name, sweep go, output on/off. The mirror is updated for
// every command listed. With before, it receives the mirror as each listed command found it.
QList<GeneratorCommand> generatorCommands(const GenConfig& g, GeneratorMirror& mirror,
                                          const DeviceModel& model,
                                          QList<GeneratorMirror>* before = nullptr);

// Time text of the burst commands: 250m for 0.25 s, 100u for 0.0001 s, 2 for 2 s.
QByteArray formatGenNumber(double seconds);

// The centre of the device's own sweep grid, where its generator runs.
double deviceCentreHz(const DeviceInfo& info);

// The generator settings a device reported at connect, built on base; with mirror, what the
// device is therefore known to hold.
GenConfig genConfigFromDevice(GenConfig base, const DeviceInfo& info, GeneratorMirror* mirror);

// A device refused a command that sets setting: it still holds what before (the mirror as the
// command found it) says. Puts that into mirror for the entries the setting covers, and into
// g; a setting the device did not report is withdrawn where the record can say so (level, RF,
// CTCSS). False when the record cannot show what the device holds; nothing is changed then.
bool takeHeldSetting(GeneratorSetting setting, const GeneratorMirror& before,
                     GeneratorMirror& mirror, GenConfig& g);
