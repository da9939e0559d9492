#include "device/device_link.h"

#include "core/device_model.h"

void DeviceLink::setGenerator(GenConfig g) {
    generatorPump.setConfig(g, info);
    pump();
}

void DeviceLink::setActivity(Activity a) {
    if (!handshakeDone || a == generatorPump.activity())
        return;
    if (a == Generator) {
        const ScanMode running = scanMode;
        applyScan(Off);
        generatorPump.enter(running);
        emit activityChanged(Generator);
    } else {
        const ScanMode saved = generatorPump.leave();
        dropTuningCommands();
        const InputPath path =
            info.model && info.model->hasHighInput ? config.inputPath : InputPath::Low;
        // Switching the input brings the device back to its analyzer.
        queueChecked({path == InputPath::High ? QByteArray("mode high input")
                                              : QByteArray("mode low input")},
                     false);
        analyzerMirror = AnalyzerMirror();
        analyzerMirror.inputPath = path;
        emit activityChanged(Analyzer);
        if (a == Analyzer)
            applyScan(saved);
    }
    pump();
}

void DeviceLink::triggerBurst() {
    if (!handshakeDone || !generatorPump.canTriggerBurst())
        return;
    queueChecked({QByteArray("modulation trigger")}, true);
}

void DeviceLink::pumpGenerator() {
    if (std::optional<Cmd> cmd = generatorPump.nextCommand(shell))
        queue(std::move(*cmd));
}

void DeviceLink::dropTuningCommands() {
    commandQueue.removeIf([](const Cmd& c) { return c.tuning; });
}
