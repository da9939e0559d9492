/*
 * Turns a wanted generator record into the text commands that bring a device there, using a mirror
 * of what the device is believed to hold. Settings that match the mirror are left out, and the
 * mirror is updated as commands are listed, before any of them is sent. The caller can also
 * collect the mirror as it stood before each command; takeHeldSetting uses such a snapshot to put
 * mirror and record back when a setting did not take effect. In the other direction, a record and
 * a mirror are built from what a device reported, with unreported values left unknown.
 */
#include "device/generator_commands.h"

#include "core/device_model.h"
#include "core/generator_model.h"

#include <cmath>

namespace {

// Beyond this a device's own frequency is no frequency: it is not taken as held.
constexpr double kLargestDeviceHz = 1e15;

// An unset type, a plain carrier and a sweep all give "off", so callers have to look at the type
// itself to tell them apart.
QByteArray modulationName(const std::optional<SignalType>& type) {
    switch (type.value_or(SignalType::Cw)) {
    case SignalType::Am:
        return "am";
    case SignalType::Fm:
        return "fm";
    case SignalType::Nfm:
        return "nfm";
    case SignalType::Wfm:
        return "wfm";
    case SignalType::Ext:
        return "extern";
    case SignalType::Burst:
        return "burst";
    default:
        return "off";
    }
}

// What a device holds right after it switched its output.
GeneratorMirror afterModeChange(const GeneratorMirror& previous, OutputPath path,
                                bool hardwareMax) {
    // Starts from a fresh mirror, so frequency, level, sweep time and external gain are not
    // carried over from the old output and get listed again. The CTCSS state is the one entry that
    // survives the switch.
    GeneratorMirror m;
    m.outputPath = path;
    m.rfOn = false;
    m.sweepRunning = false;
    m.levelChangeDb = 0;
    m.modulation = QByteArray("off");
    m.modHz = 1000;
    m.amDepth = 80;
    m.fmDevHz = 3000;
    m.burstPeriodS = 0.001;
    m.burstOnS = 0.0001;
    m.burstCount = 0;
    if (hardwareMax)
        m.mixer = true;
    m.ctcss = previous.ctcss;
    return m;
}

QByteArray number(double value) {
    return QByteArray::number(value, 'g', 10);
}

// Lists the commands of one run of generatorCommands and remembers the mirror each found.
struct CommandList {
    GeneratorMirror& mirror;
    QList<GeneratorMirror>* before;
    QList<GeneratorCommand> out;

    // Has to be called before the mirror is changed for the command: it stores a copy of the
    // mirror as it stands. The stored copies then run parallel to the listed commands.
    void add(const QByteArray& text, GeneratorSetting setting) {
        if (before)
            before->append(mirror);
        out << GeneratorCommand{text, setting};
    }
};

} // namespace

// There is no default case, so compilers that check enum switches can point out a setting missing
// here.
bool needsHoldoff(GeneratorSetting setting) {
    switch (setting) {
    case GeneratorSetting::Mixer:
    case GeneratorSetting::Rf:
    case GeneratorSetting::ExtGain:
    case GeneratorSetting::Ctcss:
    case GeneratorSetting::LevelChange:
    case GeneratorSetting::BurstPeriod:
    case GeneratorSetting::BurstOnTime:
    case GeneratorSetting::BurstCount:
    case GeneratorSetting::ModRate:
    case GeneratorSetting::AmDepth:
    case GeneratorSetting::FmDeviation:
    case GeneratorSetting::Modulation:
    case GeneratorSetting::BurstTrigger:
        return true;
    case GeneratorSetting::Mode:
    case GeneratorSetting::SweepRunning:
    case GeneratorSetting::Level:
    case GeneratorSetting::CwFrequency:
    case GeneratorSetting::SweepCentre:
    case GeneratorSetting::SweepSpan:
    case GeneratorSetting::SweepTime:
    case GeneratorSetting::DeviceRetune:
        return false;
    }
    return false;
}

// An unknown entry in the mirror compares unequal to any value and so leads to a command. An unset
// type, CTCSS or RF state in g means the opposite: leave the device as it is. Calling this again
// with the same record and the updated mirror lists nothing more. The order of the blocks matters,
// because some commands invalidate what later ones compare against.
QList<GeneratorCommand> generatorCommands(const GenConfig& g, GeneratorMirror& mirror,
                                          const DeviceModel& model,
                                          QList<GeneratorMirror>* before) {
    const GenCaps& caps = model.gen;
    CommandList list{mirror, before, {}};
    GeneratorMirror& m = mirror;
    const bool sweepType = g.type == SignalType::Sweep;

    const OutputPath path = caps.highMaxHz > 0 ? g.outputPath : OutputPath::Low;
    // Goes first, because the switch changes most of what the device holds; the blocks below then
    // compare with the state after it.
    if (m.outputPath != path) {
        list.add(path == OutputPath::High ? "mode high output" : "mode low output",
                 GeneratorSetting::Mode);
        m = afterModeChange(m, path, caps.hardwareMax);
    }
    // An unknown sweep state counts as running here and as stopped at the "sweep go" below, so in
    // both places not knowing leads to a command.
    if (caps.hasSweep && g.type && !sweepType && m.sweepRunning.value_or(true)) {
        list.add("sweep abort", GeneratorSetting::SweepRunning);
        m.sweepRunning = false;
    }
    const QByteArray name = modulationName(g.type);
    // Switching modulation off happens before the frequency and level change. Switching one on
    // waits until its parameters have been listed.
    if (g.type && name == "off" && m.modulation != name) {
        list.add("modulation off", GeneratorSetting::Modulation);
        m.modulation = name;
    }
    // While the device's path is not known it is set only once the signal needs it.
    if (caps.hardwareMax) {
        const double top = g.freqHz + (sweepType ? g.spanHz / 2 : 0);
        // m.mixer alone asks whether the path is known, not whether the mixer is on. A known path
        // that differs is always corrected; an unknown one waits until the top frequency,
        // including half the span of a sweep, is high enough.
        if (m.mixer != g.mixer && (m.mixer || top > kPathMattersAboveHz)) {
            list.add(g.mixer ? "output mixer" : "output normal", GeneratorSetting::Mixer);
            m.mixer = g.mixer;
        }
    }
    if (m.extGainDb != g.extGainDb) {
        list.add("ext_gain " + number(g.extGainDb), GeneratorSetting::ExtGain);
        m.extGainDb = g.extGainDb;
    }
    // Compared in whole hertz, so a change from 100.2 to 100.4 Hz sends nothing. A second value of
    // 0 means a fixed frequency, which is also what a sweep gets when its span rounds to 0.
    const std::pair<qint64, qint64> frequency{std::llround(g.freqHz),
                                              sweepType ? std::llround(g.spanHz) : 0};
    if (m.frequency != frequency) {
        if (frequency.second == 0) {
            list.add("sweep cw " + QByteArray::number(frequency.first),
                     GeneratorSetting::CwFrequency);
        } else {
            // Centre and span are both sent even if one of them changed. The mirror takes the new
            // pair after both, so the snapshots of both commands hold the old pair.
            list.add("sweep center " + QByteArray::number(frequency.first),
                     GeneratorSetting::SweepCentre);
            list.add("sweep span " + QByteArray::number(frequency.second),
                     GeneratorSetting::SweepSpan);
        }
        m.frequency = frequency;
        // The level and the sweep time follow every frequency change.
        m.levelDbm.reset();
        m.sweepS.reset();
    }
    // The device is told the level before the external gain: -10 dBm wanted with 20 dB of gain
    // gives "level -30". A changed gain therefore leads to a new level command as well.
    const double deviceLevel = g.levelDbm - g.extGainDb;
    if (g.levelKnown && m.levelDbm != deviceLevel) {
        list.add("level " + number(deviceLevel), GeneratorSetting::Level);
        m.levelDbm = deviceLevel;
    }
    if (g.ctcss && g.ctcss != m.ctcss) {
        list.add(*g.ctcss ? "modulation ctcss on" : "modulation ctcss off",
                 GeneratorSetting::Ctcss);
        m.ctcss = g.ctcss;
    }
    if (g.type) {
        // Outside a sweep on the low output the wanted change is 0, so a value left from an
        // earlier sweep is cleared.
        const double levelChange = sweepType && path == OutputPath::Low ? g.levelChangeDb : 0;
        if (m.levelChangeDb != levelChange) {
            list.add("levelchange " + number(levelChange), GeneratorSetting::LevelChange);
            m.levelChangeDb = levelChange;
        }
        if (sweepType && m.sweepS != g.sweepS) {
            list.add("sweeptime " + number(g.sweepS), GeneratorSetting::SweepTime);
            m.sweepS = g.sweepS;
        }
        if (name == "burst") {
            if (m.burstPeriodS != g.burstPeriodS) {
                list.add("modulation period " + formatGenNumber(g.burstPeriodS),
                         GeneratorSetting::BurstPeriod);
                m.burstPeriodS = g.burstPeriodS;
            }
            if (m.burstOnS != g.burstOnS) {
                list.add("modulation ontime " + formatGenNumber(g.burstOnS),
                         GeneratorSetting::BurstOnTime);
                m.burstOnS = g.burstOnS;
            }
            if (m.burstCount != g.burstCount) {
                list.add("modulation count " + QByteArray::number(g.burstCount),
                         GeneratorSetting::BurstCount);
                m.burstCount = g.burstCount;
            }
        } else if (name != "off" && name != "extern") {
            // Reached for am, fm, nfm and wfm, which share one rate; depth and deviation are
            // listed for am and fm alone, on models that have them.
            if (m.modHz != g.modHz) {
                list.add("modulation freq " + QByteArray::number(g.modHz),
                         GeneratorSetting::ModRate);
                m.modHz = g.modHz;
            }
            if (caps.hasDepthDeviation && name == "am" && m.amDepth != g.amDepth) {
                list.add("modulation depth " + QByteArray::number(g.amDepth),
                         GeneratorSetting::AmDepth);
                m.amDepth = g.amDepth;
            }
            if (caps.hasDepthDeviation && name == "fm" && m.fmDevHz != g.fmDevHz) {
                list.add("modulation deviation " + QByteArray::number(g.fmDevHz),
                         GeneratorSetting::FmDeviation);
                m.fmDevHz = g.fmDevHz;
            }
        }
        if (m.modulation != name) {
            list.add("modulation " + name, GeneratorSetting::Modulation);
            m.modulation = name;
        }
        if (caps.hasSweep && sweepType && !m.sweepRunning.value_or(false)) {
            list.add("sweep go", GeneratorSetting::SweepRunning);
            m.sweepRunning = true;
        }
    }
    // Listed last, so the output comes on with the other settings already sent. After a mode
    // change the mirror holds RF off, so an output that should be on is switched on again.
    if (g.rfOn && g.rfOn != m.rfOn) {
        list.add(*g.rfOn ? "output on" : "output off", GeneratorSetting::Rf);
        m.rfOn = g.rfOn;
    }
    return list.out;
}

// Picks the unit by size: 0.0001 gives "100u", 0.001 gives "1m", 0.25 gives "250m" and 2 gives
// "2".
QByteArray formatGenNumber(double seconds) {
    if (seconds < 0.001)
        return QByteArray::number(seconds * 1000000, 'g', 7) + 'u';
    if (seconds < 1)
        return QByteArray::number(seconds * 1000, 'g', 7) + 'm';
    return QByteArray::number(seconds, 'g', 7);
}

double deviceCentreHz(const DeviceInfo& info) {
    // Halved first, so that two huge ends do not overflow.
    return info.deviceSweep.startHz / 2 + info.deviceSweep.stopHz / 2;
}

// Builds the record from the device's report, keeping the values of the passed g where nothing was
// reported. With a null mirror the record is the whole result; otherwise the mirror is overwritten
// too.
GenConfig genConfigFromDevice(GenConfig g, const DeviceInfo& info, GeneratorMirror* mirror) {
    const SweepGrid& grid = info.deviceSweep;
    const bool hasGrid = grid.points >= 1;
    g.outputPath = info.highOutput ? OutputPath::High : OutputPath::Low;
    g.mixer = true;
    g.ctcss = info.ctcss;
    // A stop below the start counts as no span and is then treated like a fixed frequency.
    const double span = hasGrid ? std::max(grid.stopHz - grid.startHz, 0.0) : 0.0;
    const double centre = deviceCentreHz(info);
    if (hasGrid)
        g.freqHz = centre;
    g.harmonic = info.model && info.model->gen.hardwareMax &&
                 g.freqHz + span / 2 > generatorMaxHz(info.hardware, true, false);
    if (info.generatorExtGainDb)
        g.extGainDb = *info.generatorExtGainDb;
    // The device's level and RF state are not read.
    g.levelKnown = false;
    g.rfOn.reset();
    if (span > 0) {
        g.type = SignalType::Sweep;
        g.spanHz = span;
        g.levelChangeDb = 0;
        if (info.sweepTimeS)
            g.sweepS = *info.sweepTimeS;
    } else {
        // Without a span the modulation is not known from the report, so the type stays open and
        // the device's modulation is left alone.
        g.type.reset();
    }
    g = normalizeGenConfig(g, info);

    if (!mirror)
        return g;
    // The device holds g as if it had been sent, at its own frequency, except what it did
    // not report.
    GeneratorMirror m;
    // Run for its effect on the empty mirror; the returned commands are dropped.
    if (info.model)
        generatorCommands(g, m, *info.model);
    if (hasGrid) {
        // Uses the reported centre and span, not those of g, which normalizing may have moved. If
        // they differ, the next generatorCommands call lists a frequency command.
        const double heldSpan = g.type == SignalType::Sweep ? span : 0;
        if (std::abs(centre) < kLargestDeviceHz && heldSpan < kLargestDeviceHz)
            m.frequency = {std::llround(centre), std::llround(heldSpan)};
        else
            m.frequency.reset();
    }
    // The run above filled these entries with g's values or the defaults of a mode change, none of
    // which the device reported. Left in place, they would suppress commands that are still
    // needed.
    m.rfOn.reset();
    m.mixer.reset();
    m.modHz.reset();
    m.amDepth.reset();
    m.fmDevHz.reset();
    m.burstPeriodS.reset();
    m.burstOnS.reset();
    m.burstCount.reset();
    if (!info.generatorExtGainDb)
        m.extGainDb.reset();
    if (!info.sweepTimeS)
        m.sweepS.reset();
    // The empty mirror made the run above pass through a mode change, which set modulation off,
    // level change 0 and no sweep. Without a type these are assumptions and are removed.
    if (!g.type) {
        m.modulation.reset();
        m.levelChangeDb.reset();
        m.sweepRunning.reset();
    }
    *mirror = m;
    return g;
}

// Puts one setting back to what the device held before its command, in the mirror and in the
// record alike, so that the next listing does not ask for it again. Returns false, with both
// untouched, when the old value is unknown or the record cannot express it.
bool takeHeldSetting(GeneratorSetting setting, const GeneratorMirror& before,
                     GeneratorMirror& mirror, GenConfig& g) {
    GeneratorMirror m = mirror;
    GenConfig held = g;
    // Copies a known entry of before into the mirror and, through set, into the record.
    auto take = [&before, &m](auto field, auto set) {
        if (!(before.*field))
            return false;
        m.*field = before.*field;
        set(*(before.*field));
        return true;
    };

    bool taken = false;
    switch (setting) {
    case GeneratorSetting::Mode:
        // The device did not switch: it keeps everything it held in its output.
        if (before.outputPath) {
            m = before;
            held.outputPath = *before.outputPath;
            taken = true;
        }
        break;
    case GeneratorSetting::Rf:
        // An unknown state can be taken as well, since the record's RF state may be unset; CTCSS
        // below works the same way.
        m.rfOn = before.rfOn;
        held.rfOn = before.rfOn;
        taken = true;
        break;
    case GeneratorSetting::Mixer:
        taken = take(&GeneratorMirror::mixer, [&held](bool on) { held.mixer = on; });
        break;
    case GeneratorSetting::Level:
        m.levelDbm = before.levelDbm;
        held.levelKnown = before.levelDbm.has_value();
        // A held -30 dBm with 20 dB of gain becomes -10 dBm in the record. The mirror's value is
        // computed back from that, because adding and subtracting can round and generatorCommands
        // compares for exact equality.
        if (before.levelDbm) {
            held.levelDbm = *before.levelDbm + held.extGainDb;
            m.levelDbm = held.levelDbm - held.extGainDb; // as the record will list it
        }
        taken = true;
        break;
    case GeneratorSetting::CwFrequency:
        // A held sweep cannot be expressed by a fixed-frequency record, nor a held fixed frequency
        // by a sweep record, so both cases are turned down.
        if (before.frequency && before.frequency->second == 0 && held.type != SignalType::Sweep) {
            m.frequency = before.frequency;
            held.freqHz = double(before.frequency->first);
            taken = true;
        }
        break;
    case GeneratorSetting::SweepCentre:
        // Replaces the centre and keeps the new span, which has its own command. With 100 and 20
        // held before and 200 and 50 wanted, a centre that was not taken leaves 100 and 50.
        if (before.frequency && m.frequency) {
            m.frequency->first = before.frequency->first;
            held.freqHz = double(before.frequency->first);
            taken = true;
        }
        break;
    case GeneratorSetting::SweepSpan:
        // A held span of 0 was a fixed frequency and gives no span to go back to.
        if (before.frequency && before.frequency->second > 0 && m.frequency) {
            m.frequency->second = before.frequency->second;
            held.spanHz = double(before.frequency->second);
            taken = true;
        }
        break;
    case GeneratorSetting::LevelChange:
        // Elsewhere generatorCommands asks for 0 whatever the record says, so storing the held
        // value would not stop the command from coming back.
        if (held.type == SignalType::Sweep && held.outputPath == OutputPath::Low)
            taken = take(&GeneratorMirror::levelChangeDb,
                         [&held](double db) { held.levelChangeDb = db; });
        break;
    case GeneratorSetting::SweepTime:
        taken = take(&GeneratorMirror::sweepS, [&held](double s) { held.sweepS = s; });
        break;
    case GeneratorSetting::Ctcss:
        m.ctcss = before.ctcss;
        held.ctcss = before.ctcss;
        taken = true;
        break;
    case GeneratorSetting::ModRate:
        taken = take(&GeneratorMirror::modHz, [&held](int hz) { held.modHz = hz; });
        break;
    case GeneratorSetting::AmDepth:
        taken = take(&GeneratorMirror::amDepth, [&held](int pct) { held.amDepth = pct; });
        break;
    case GeneratorSetting::FmDeviation:
        taken = take(&GeneratorMirror::fmDevHz, [&held](int hz) { held.fmDevHz = hz; });
        break;
    case GeneratorSetting::BurstPeriod:
        taken = take(&GeneratorMirror::burstPeriodS, [&held](double s) { held.burstPeriodS = s; });
        break;
    case GeneratorSetting::BurstOnTime:
        taken = take(&GeneratorMirror::burstOnS, [&held](double s) { held.burstOnS = s; });
        break;
    case GeneratorSetting::BurstCount:
        taken = take(&GeneratorMirror::burstCount, [&held](int n) { held.burstCount = n; });
        break;
    case GeneratorSetting::ExtGain:
    case GeneratorSetting::Modulation:
    case GeneratorSetting::SweepRunning:
    case GeneratorSetting::BurstTrigger:
    case GeneratorSetting::DeviceRetune:
        // The record has no way to say what the device holds instead.
        break;
    }
    // Both copies are written back together, so the mirror and the record do not drift apart
    // halfway.
    if (!taken)
        return false;
    mirror = m;
    g = held;
    return true;
}
