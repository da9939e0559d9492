#include "device/device_link.h"

#include "core/device_model.h"
#include "core/generator_model.h"

void DeviceLink::setGenerator(GenConfig g) {
    genConfig = info.model ? normalizeGenConfig(g, info) : g;
    pump();
}

void DeviceLink::setActivity(int a) {
    if (!handshakeDone || a == activity)
        return;
    if (a == Generator) {
        genSavedScan = scanMode;
        setScan(Off);
        activity = Generator;
        generatorMirror = GeneratorMirror::fresh(generatorMirror);
        emit activityChanged(Generator);
    } else {
        activity = Analyzer;
        dropTuningCommands();
        const int path = info.model && info.model->hasHighInput ? config.inputPath : 0;
        // Switching the input brings the device back to its analyzer.
        queueChecked({path == 1 ? QByteArray("mode high input") : QByteArray("mode low input")},
                     false);
        analyzerMirror = AnalyzerMirror();
        analyzerMirror.inputPath = path;
        generatorMirror = GeneratorMirror::fresh(generatorMirror);
        emit activityChanged(Analyzer);
        if (a == Analyzer)
            setScan(genSavedScan);
    }
    pump();
}

void DeviceLink::triggerBurst() {
    if (!handshakeDone || activity != Generator || !genConfig.type || *genConfig.type != 7)
        return;
    queueChecked({QByteArray("modulation trigger")}, true);
}

void DeviceLink::pumpGenerator() {
    // The device's own sweep, paused for the analyzer, runs again.
    if (paused) {
        queue(textCommand("resume"));
        return;
    }
    if (uiOff)
        queue(textCommand("ui on"));
}

void DeviceLink::dropTuningCommands() {
    pending.removeIf([](const Cmd& c) { return c.tuning; });
}
