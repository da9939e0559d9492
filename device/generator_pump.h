#pragma once

#include "core/device_states.h"
#include "core/value_records.h"
#include "device/generator_commands.h"
#include "device/generator_mirror.h"

#include <QByteArray>
#include <QList>

#include <optional>

class ShellState;
struct DeviceModel;

// Generator commands listed at one moment, each with the mirror as it found the device, and
// the mirror's generation: a refusal restores what the device held, unless the activity has
// changed since.
struct GeneratorBatch {
    QList<GeneratorCommand> commands;
    QList<GeneratorMirror> before;
    quint32 epoch = 0;
};

// The generator side of a link: the activity it works in, the generator settings, what the
// device holds of them, and the scan mode to return to when the analyzer comes back. It lists
// the generator commands that keep the device equal to the settings.
class GeneratorPump {
public:
    // What the generator activity does next.
    enum class Next {
        Nothing,
        Resume,    // the device's own sweep, paused for the analyzer, runs again
        ScreenOff, // a tracking generator's screen goes off (or shows a new title)
        ScreenOn,  // all settings are applied: the device's screen comes back
        Settings,  // the batch of generator commands
    };
    struct Step {
        Next next = Next::Nothing;
        GeneratorBatch batch;
    };

    Activity activity() const { return current; }
    bool isGenerating() const { return current == Activity::Generator; }
    const GenConfig& config() const { return genConfig; }
    const GeneratorMirror& mirror() const { return generatorMirror; }

    // A new connection: the analyzer activity, nothing known of the device's generator.
    void resetForOpen();
    // g clamped to the device when its model is known.
    void setConfig(const GenConfig& g, const DeviceInfo& info);
    // The record as the handshake found the device: clamped, with the device's CTCSS state.
    void adoptDevice(const DeviceInfo& info);
    // The device was found generating: its settings become the record and the mirror, and
    // the link generates. Gives the device's frequency when the record had to move it.
    std::optional<double> adoptRunning(const DeviceInfo& info);
    // A tracking generator's settings follow its tracking record: CW at hz and dbm (by
    // default where it is), output on or off.
    void serveAsTracker(const DeviceInfo& info, const TrackConfig& t, bool outputOn);
    void serveAsTracker(const DeviceInfo& info, const TrackConfig& t, bool outputOn, double hz,
                        double dbm);
    // A tracking generator retunes to hz: "sweep cw" when the device holds another frequency,
    // then "level" when setLevel; the mirror holds both from now on.
    GeneratorBatch tuneTo(double hz, bool setLevel, const DeviceInfo& info);
    // A tracking generator's output goes off where the device is: a release to the tracking
    // settings would ask again for one that the device refused.
    void switchOutputOff() { genConfig.rfOn = false; }
    // The device holds every generator setting of the record.
    bool isApplied(const DeviceModel& model) const;

    // Into the generator activity, remembering the scan that ran.
    void enter(ScanMode running);
    // Back to the analyzer; the scan to resume.
    ScanMode leave();

    // The generator activity's next step. screenOffWanted: a tracking generator wants its
    // screen off; titleStale: the title shown meanwhile is no longer the one to send.
    Step nextStep(const ShellState& shell, const DeviceModel& model, bool screenOffWanted,
                  bool titleStale);
    // A burst can be started: the activity and signal type allow it.
    bool canTriggerBurst() const;
    // The settings still pending, then the trigger.
    GeneratorBatch burstBatch(const DeviceModel& model);

    // A generator command got no answer: it is sent again.
    void forget(const QByteArray& text);
    // The device refused a command of batch (before: the mirror as that command found it).
    // The mirror and the record take what the device holds where the record can show it
    // without the command going out again; gives the corrected record when it changed.
    std::optional<GenConfig> refused(const GeneratorCommand& command, const GeneratorMirror& before,
                                     quint32 epoch, const DeviceModel& model);

private:
    GeneratorBatch listCommands(const DeviceModel& model);
    void freshMirror();

    Activity current = Activity::Analyzer;
    GenConfig genConfig;
    GeneratorMirror generatorMirror;
    quint32 mirrorEpoch = 0; // changes whenever the mirror starts again
    ScanMode genSavedScan = ScanMode::Off;
};
