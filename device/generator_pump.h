#pragma once

#include "core/device_states.h"
#include "core/value_records.h"
#include "device/generator_mirror.h"
#include "device/shell_command.h"

#include <optional>

class ShellState;

// The generator side of a link: the activity it works in, the generator settings, what the
// device holds of them, and the scan mode to return to when the analyzer comes back. The
// generator commands and their pump join here.
class GeneratorPump {
public:
    Activity activity() const { return current; }
    bool isGenerating() const { return current == Activity::Generator; }
    const GenConfig& config() const { return genConfig; }
    GeneratorMirror& mirror() { return generatorMirror; }

    // A new connection: the analyzer activity, nothing known of the device's generator.
    void resetForOpen();
    // g clamped to the device when its model is known.
    void setConfig(const GenConfig& g, const DeviceInfo& info);
    // The record as the handshake found the device: clamped, with the device's CTCSS state.
    void adoptDevice(const DeviceInfo& info);
    // A tracking generator's settings follow its tracking record.
    void serveAsTracker(const DeviceInfo& info, const TrackConfig& t, bool outputOn);

    // Into the generator activity, remembering the scan that ran.
    void enter(ScanMode running);
    // Back to the analyzer; the scan to resume.
    ScanMode leave();

    // The next command of the generator activity, when one is needed: the device's own
    // sweep and screen come back while it generates.
    std::optional<ShellCommand> nextCommand(const ShellState& shell) const;
    // A burst can be started: the activity and signal type allow it.
    bool canTriggerBurst() const;
    // A checked generator command got no answer: it is sent again.
    void forget(const QByteArray& text);

private:
    Activity current = Activity::Analyzer;
    GenConfig genConfig;
    GeneratorMirror generatorMirror;
    ScanMode genSavedScan = ScanMode::Off;
};
