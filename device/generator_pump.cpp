/*
 * Holds the wanted generator settings beside a mirror of what the device holds, and lists commands
 * for the difference. Listing marks an entry as held at once, before the device has answered. A
 * missing answer clears the entry again through forget, and a refusal goes to refused with the
 * snapshot taken when the command was listed. The epoch ties a batch to one generation of the
 * mirror, so a refusal that comes in after the activity changed is ignored.
 */
#include "device/generator_pump.h"

#include "core/generator_model.h"
#include "device/generator_commands.h"
#include "device/shell_state.h"

#include <cmath>

void GeneratorPump::resetForOpen() {
    current = Activity::Analyzer;
    generatorMirror = GeneratorMirror();
    // Counted on, not set back to 0, so a batch from the previous connection cannot match the new
    // mirror.
    ++mirrorEpoch;
}

void GeneratorPump::setConfig(const GenConfig& g, const DeviceInfo& info) {
    genConfig = info.model ? normalizeGenConfig(g, info) : g;
}

void GeneratorPump::adoptDevice(const DeviceInfo& info) {
    genConfig = normalizeGenConfig(genConfig, info);
    // Mirror and record start with the same CTCSS state, after normalizing, so connecting alone
    // makes no difference between them.
    generatorMirror.ctcss = info.ctcss;
    genConfig.ctcss = info.ctcss;
}

std::optional<double> GeneratorPump::adoptRunning(const DeviceInfo& info) {
    ++mirrorEpoch;
    genConfig = genConfigFromDevice(genConfig, info, &generatorMirror);
    // No scan of this link was running, so leave() has none to resume.
    genSavedScan = ScanMode::Off;
    current = Activity::Generator;
    if (info.deviceSweep.points < 1)
        return std::nullopt;
    const double centre = deviceCentreHz(info);
    // Less than 1 Hz apart counts as the same frequency.
    if (std::abs(genConfig.freqHz - centre) >= 1)
        return centre;
    return std::nullopt;
}

void GeneratorPump::serveAsTracker(const DeviceInfo& info, const TrackConfig& t, bool outputOn) {
    serveAsTracker(info, t, outputOn, genConfig.freqHz, genConfig.levelDbm);
}

void GeneratorPump::serveAsTracker(const DeviceInfo& info, const TrackConfig& t, bool outputOn,
                                   double hz, double dbm) {
    genConfig = trackerGenConfig(genConfig, info, t, outputOn, hz, dbm);
}

GeneratorBatch GeneratorPump::tuneTo(double hz, bool setLevel, const DeviceInfo& info) {
    genConfig.freqHz = hz;
    genConfig = normalizeGenConfig(genConfig, info);
    // Whole Hz with span 0 stands for CW, and hz has been normalized before the comparison.
    const std::pair<qint64, qint64> cw{std::llround(genConfig.freqHz), 0};
    GeneratorBatch batch;
    batch.epoch = mirrorEpoch;
    if (generatorMirror.frequency == cw)
        return batch; // the level stays too, whatever setLevel says
    batch.commands << GeneratorCommand{"sweep cw " + QByteArray::number(cw.first),
                                       GeneratorSetting::CwFrequency};
    // Each snapshot is taken before its entry changes, so before and commands stay paired index by
    // index.
    batch.before << generatorMirror;
    generatorMirror.frequency = cw;
    if (setLevel) {
        // The record's level includes the external gain: -10 dBm wanted with +20 dB of gain sends
        // "level -30".
        const double level = genConfig.levelDbm - genConfig.extGainDb;
        batch.commands << GeneratorCommand{"level " + QByteArray::number(level, 'g', 10),
                                           GeneratorSetting::Level};
        batch.before << generatorMirror;
        generatorMirror.levelDbm = level;
    }
    return batch;
}

bool GeneratorPump::isApplied(const DeviceModel& model) const {
    // Listing updates the mirror it is given; on the member itself, this query would mark settings
    // as held that were not sent.
    GeneratorMirror copy = generatorMirror;
    return generatorCommands(genConfig, copy, model).isEmpty();
}

void GeneratorPump::freshMirror() {
    generatorMirror = GeneratorMirror::fresh(generatorMirror);
    ++mirrorEpoch;
}

void GeneratorPump::enter(ScanMode running) {
    genSavedScan = running;
    current = Activity::Generator;
    freshMirror();
}

ScanMode GeneratorPump::leave() {
    current = Activity::Analyzer;
    freshMirror();
    return genSavedScan;
}

GeneratorBatch GeneratorPump::listCommands(const DeviceModel& model) {
    GeneratorBatch batch;
    batch.epoch = mirrorEpoch;
    batch.commands = generatorCommands(genConfig, generatorMirror, model, &batch.before);
    return batch;
}

GeneratorPump::Step GeneratorPump::nextStep(const ShellState& shell, const DeviceModel& model,
                                            bool screenOffWanted, bool titleStale) {
    // This check and the next return before anything is listed, so no setting is marked as held
    // while its command is dropped.
    if (shell.isPaused())
        return {Next::Resume, {}};
    if (screenOffWanted && (!shell.isUiOff() || titleStale))
        return {Next::ScreenOff, {}};
    // The caller has to send this batch: its settings already count as held and the next call does
    // not list them again.
    Step step{Next::Settings, listCommands(model)};
    if (!step.batch.commands.isEmpty())
        return step;
    // The device's screen comes back only once every setting is applied.
    if (!screenOffWanted && shell.isUiOff())
        return {Next::ScreenOn, {}};
    return {Next::Nothing, {}};
}

bool GeneratorPump::canTriggerBurst() const {
    return isGenerating() && genConfig.type == SignalType::Burst;
}

GeneratorBatch GeneratorPump::burstBatch(const DeviceModel& model) {
    GeneratorBatch batch = listCommands(model);
    batch.commands << GeneratorCommand{"modulation trigger", GeneratorSetting::BurstTrigger};
    // The trigger changes no entry, but it needs its snapshot to keep both lists the same length.
    batch.before << generatorMirror;
    return batch;
}

void GeneratorPump::forget(const QByteArray& text) {
    updateGeneratorMirror(text, generatorMirror);
}

std::optional<GenConfig> GeneratorPump::refused(const GeneratorCommand& command,
                                                const GeneratorMirror& before, quint32 epoch,
                                                const DeviceModel& model) {
    if (epoch != mirrorEpoch || !isGenerating())
        return std::nullopt;
    // The correction is tried on copies, so giving up below leaves record and mirror untouched.
    GeneratorMirror held = generatorMirror;
    GenConfig g = genConfig;
    if (!takeHeldSetting(command.setting, before, held, g))
        return std::nullopt;
    // A correction that would send the refused command again keeps the request as it is.
    GeneratorMirror check = held;
    // Returning here leaves the mirror as if the command had been taken, which keeps it from being
    // listed at every step.
    if (generatorCommands(g, check, model).contains(command))
        return std::nullopt;
    generatorMirror = held;
    // The mirror may have been corrected although the record already agreed; then there is no new
    // record to report.
    if (g == genConfig)
        return std::nullopt;
    genConfig = g;
    return g;
}
