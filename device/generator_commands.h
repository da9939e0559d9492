#pragma once

#include "core/value_records.h"
#include "device/generator_mirror.h"

#include <QByteArray>
#include <QList>

struct DeviceModel;

// The generator setting commands a device still needs to hold g, in their fixed order: mode,
// sweep abort, modulation off, output mixer/normal, ext_gain, sweep cw or center and span,
// level, modulation ctcss, levelchange, sweeptime, burst times and count, modulation freq,
// depth and deviation, modulation name, sweep go, output on/off. The mirror is updated for
// every command listed. With before, it receives the mirror as each listed command found it.
QList<QByteArray> generatorCommands(const GenConfig& g, GeneratorMirror& mirror,
                                    const DeviceModel& model,
                                    QList<GeneratorMirror>* before = nullptr);

// Time text of the burst commands: 250m for 0.25 s, 100u for 0.0001 s, 2 for 2 s.
QByteArray formatGenNumber(double seconds);

// The centre of the device's own sweep grid, where its generator runs.
double deviceCentreHz(const DeviceInfo& info);

// The generator settings a device reported at connect, built on base; with mirror, what the
// device is therefore known to hold.
GenConfig genConfigFromDevice(GenConfig base, const DeviceInfo& info, GeneratorMirror* mirror);

// A device refused text: it still holds what before (the mirror as text found it) says.
// Puts that into mirror for the entries text sets, and into g for the setting it changes;
// a setting the device did not report is withdrawn where the record can say so (level, RF,
// CTCSS). False when the record cannot show what the device holds; nothing is changed then.
bool takeHeldSetting(const QByteArray& text, const GeneratorMirror& before, GeneratorMirror& mirror,
                     GenConfig& g);
