#include "device/generator_pump.h"

#include "core/generator_model.h"
#include "device/shell_state.h"

void GeneratorPump::resetForOpen() {
    current = Activity::Analyzer;
    generatorMirror = GeneratorMirror();
}

void GeneratorPump::setConfig(const GenConfig& g, const DeviceInfo& info) {
    genConfig = info.model ? normalizeGenConfig(g, info) : g;
}

void GeneratorPump::adoptDevice(const DeviceInfo& info) {
    genConfig = normalizeGenConfig(genConfig, info);
    generatorMirror.ctcss = info.ctcss;
    genConfig.ctcss = info.ctcss;
}

void GeneratorPump::serveAsTracker(const DeviceInfo& info, const TrackConfig& t, bool outputOn) {
    genConfig =
        trackerGenConfig(genConfig, info, t, outputOn, genConfig.freqHz, genConfig.levelDbm);
}

void GeneratorPump::enter(ScanMode running) {
    genSavedScan = running;
    current = Activity::Generator;
    generatorMirror = GeneratorMirror::fresh(generatorMirror);
}

ScanMode GeneratorPump::leave() {
    current = Activity::Analyzer;
    generatorMirror = GeneratorMirror::fresh(generatorMirror);
    return genSavedScan;
}

std::optional<ShellCommand> GeneratorPump::nextCommand(const ShellState& shell) const {
    // The device's own sweep, paused for the analyzer, runs again.
    if (shell.isPaused())
        return resumeCommand();
    if (shell.isUiOff())
        return uiOnCommand();
    return std::nullopt;
}

bool GeneratorPump::canTriggerBurst() const {
    return isGenerating() && genConfig.type == SignalType::Burst;
}

void GeneratorPump::forget(const QByteArray& text) {
    updateGeneratorMirror(text, generatorMirror);
}
