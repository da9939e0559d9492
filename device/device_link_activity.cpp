/*
 * Moves the link between sweeping and generating, and turns the generator's state into queued
 * commands. On entering, the running scan stops and its mode is handed to the generator pump; on
 * leaving, that mode comes back and the device is switched to an input again. While generating,
 * each idle step of the link reaches pumpGenerator(), which queues at most one step's work, and
 * the end of a command pumps the link again.
 */
#include "device/device_link.h"

#include "core/device_model.h"
#include "core/quantity_text.h"

void DeviceLink::setGenerator(GenConfig g) {
    generatorPump.setConfig(g, info);
    pump();
}

void DeviceLink::setActivity(Activity a) {
    if (!handshakeDone || a == generatorPump.activity())
        return;
    if (a == Generator) {
        // Read before the scan is switched off, so that the mode kept for later is the one that
        // was running.
        const ScanMode running = scanMode;
        applyScan(Off);
        generatorPump.enter(running);
        emit activityChanged(Generator);
    } else {
        const ScanMode saved = generatorPump.leave();
        dropTuningCommands();
        // Without a known model, or on one without a high input, the low input is used whatever
        // the settings say.
        const InputPath path =
            info.model && info.model->hasHighInput ? config.inputPath : InputPath::Low;
        // Switching the input brings the device back to its analyzer.
        queueChecked({inputCommand(path)});
        // The mirror starts afresh with just the input path known, so the other settings are
        // worked out anew before the next sweep. The pump inside queueChecked() cannot compare
        // against the old mirror: with the input command pending it either dispatches or returns.
        analyzerMirror = AnalyzerMirror();
        analyzerMirror.inputPath = path;
        emit activityChanged(Analyzer);
        if (a == Analyzer)
            applyScan(saved);
    }
    pump();
}

void DeviceLink::triggerBurst() {
    if (!handshakeDone || !info.model || !generatorPump.canTriggerBurst())
        return;
    // Settings still pending reach the device before the trigger.
    queueChecked(generatorPump.burstBatch(*info.model));
}

void DeviceLink::pumpGenerator() {
    if (!info.model)
        return;
    GeneratorPump::Step step =
        generatorPump.nextStep(shell, *info.model, trackerWantsScreenOff(), uiTitleStale());
    switch (step.next) {
    case GeneratorPump::Next::Resume:
        queue(resumeCommand());
        break;
    case GeneratorPump::Next::ScreenOff:
        queue(uiCommand(true));
        break;
    case GeneratorPump::Next::ScreenOn:
        queue(uiOnCommand());
        break;
    case GeneratorPump::Next::Settings:
        queueChecked(step.batch);
        break;
    // Nothing is queued, so the link rests until another event pumps it.
    case GeneratorPump::Next::Nothing:
        break;
    }
}

// A generator found running at connect is taken over as it is; then the activity is told.
void DeviceLink::adoptGenerator() {
    if (info.generatorActive) {
        applyScan(Off);
        if (const std::optional<double> centre = generatorPump.adoptRunning(info)) {
            emit message(QStringLiteral("The Brelix generated at %1, outside the app's range: "
                                        "moved to %2")
                             .arg(formatFrequency(*centre, 1000),
                                  formatFrequency(generatorPump.config().freqHz, 1000)));
        }
        emit generatorAdopted(generatorPump.config());
    }
    emit activityChanged(generatorPump.activity());
}

void DeviceLink::dropTuningCommands() {
    commandQueue.removeIf([](const Cmd& c) { return c.tuning; });
}

bool DeviceLink::trackerWantsScreenOff() const {
    return tracking.servesAsTracker() && generatorPump.isGenerating() &&
           !tracking.hasUserTakenOver() && screenOffWhileScanning &&
           info.commands.contains(QLatin1String("ui"));
}
