/*
 * Works out what a generator can be set to on a given device and what a panel shows for it.
 * generatorLimits combines the model's capabilities with the maximum that generatorMaxHz derives
 * from the hardware text, and normalizeGenConfig clamps a record to the result. The tracker
 * functions reuse both by building a GenConfig from a TrackConfig. generatorControls,
 * outputPathText and ctcssTone derive values from a record without changing it. No settings are
 * kept between calls, so a record has to be normalized again when the device changes.
 */
#include "core/generator_model.h"

#include "core/axis_range.h"
#include "core/device_identity.h"
#include "core/device_model.h"
#include "core/quantity_text.h"
#include "core/sweep_normalize.h"

#include "core/compiled_regex.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Indexed by the integer value of SignalType in both directions, so the order has to match that
// enum; a type inserted in one place only would shift the names after it.
const char16_t* const kTypeNames[] = {u"CW",  u"Sweep", u"AM",  u"FM",
                                      u"NFM", u"WFM",   u"Ext", u"Burst"};

bool isFmFamily(SignalType type) {
    return type == SignalType::Fm || type == SignalType::Nfm || type == SignalType::Wfm;
}

// std::round takes halves away from zero, so -18.25 becomes -18.3.
double roundTenth(double v) {
    return std::round(v * 10) / 10;
}

// Non-finite values never enter a record: they fall back to the given value.
double finiteOr(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

// Unlike std::clamp, this has a defined result when lo exceeds hi: hi for a value above hi,
// otherwise lo.
int clampInt(int v, int lo, int hi) {
    if (v > hi)
        return hi;
    if (v < lo)
        return lo;
    return v;
}

// Three-digit code after "YQ" in the hardware text; 0 without one.
int hardwareCode(const QString& hardware) {
    static const QRegularExpression re = compiledRegex(QStringLiteral(R"(YQ(\d{3}))"));
    const QRegularExpressionMatch m = re.match(hardware);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

QString genTypeName(SignalType type) {
    const int index = int(type);
    if (index < 0 || index >= int(std::size(kTypeNames)))
        return QString();
    return QString::fromUtf16(kTypeNames[index]);
}

std::optional<SignalType> genTypeFromName(const QString& name) {
    for (int i = 0; i < int(std::size(kTypeNames)); ++i) {
        if (name.compare(QString::fromUtf16(kTypeNames[i]), Qt::CaseInsensitive) == 0)
            return SignalType(i);
    }
    return std::nullopt;
}

QList<SignalType> generatorTypes(const DeviceInfo& info) {
    QList<SignalType> types;
    if (info.model)
        types = info.model->gen.signalTypes;
    // normalizeGenConfig checks against this list, so a Burst record on a device that did not
    // report burst support falls back to CW.
    if (info.hasBurst)
        types << SignalType::Burst;
    return types;
}

double generatorMaxHz(const QString& hardware, bool mixer, bool harmonic) {
    const int code = hardwareCode(hardware);
    // A text without a code yields 0 and so counts as older hardware, unless it names the max2871.
    const bool newer =
        code >= 407 || hardware.contains(QLatin1String("max2871"), Qt::CaseInsensitive);
    // The harmonic path reaches three times the base. Newer hardware gets 18.9 GHz without the
    // mixer and 17.9226 GHz with it; older hardware gets 13.05 and 12.0726 GHz.
    if (harmonic) {
        const double base = newer ? 6.3e9 : 4.35e9;
        return base * 3 - (mixer ? 977.4e6 : 0);
    }
    if (newer)
        return mixer ? 7.37e9 : 6.3e9;
    if (mixer) {
        const bool v046 = code == 406 || hardware.contains(QLatin1String("V0.4.6"));
        return v046 ? 5.42e9 : 5.327e9;
    }
    return 4.35e9;
}

GenLimits generatorLimits(const GenConfig& g, const DeviceInfo& info) {
    const double x = g.extGainDb;
    // An unknown model gets a very wide range instead of an error, so a record can be normalized
    // before a device is known.
    if (!info.model)
        return GenLimits{0, 1e11, -200 + x, 50 + x};
    const GenCaps& caps = info.model->gen;
    // The external gain shifts both level bounds: the basic model's LOW output, -76 to -7 dBm,
    // becomes -66 to 3 dBm with a gain of 10 dB.
    if (g.outputPath == OutputPath::High && caps.highMaxHz > 0)
        return GenLimits{caps.highMinHz, caps.highMaxHz, caps.highMinDbm + x, caps.highMaxDbm + x};
    const double maxHz =
        caps.hardwareMax ? generatorMaxHz(info.hardware, g.mixer, g.harmonic) : caps.lowMaxHz;
    return GenLimits{caps.lowMinHz, maxHz, caps.lowMinDbm + x, caps.lowMaxDbm + x};
}

GenConfig normalizeGenConfig(GenConfig g, const DeviceInfo& info) {
    const GenConfig defaults;
    g.extGainDb = clampUpperFirst(roundTenth(finiteOr(g.extGainDb, defaults.extGainDb)), -100, 100);
    g.sweepS = clampUpperFirst(finiteOr(g.sweepS, defaults.sweepS), 0, 600);
    g.modHz = clampInt(g.modHz, 1, info.model ? info.model->gen.maxModulationHz : 10000);
    g.amDepth = clampInt(g.amDepth, 0, 100);
    g.fmDevHz = clampInt(g.fmDevHz, 1000, 300000);
    g.levelChangeDb = clampUpperFirst(finiteOr(g.levelChangeDb, defaults.levelChangeDb), -90, 90);
    g.burstPeriodS = clampUpperFirst(finiteOr(g.burstPeriodS, defaults.burstPeriodS), 0.000002, 89);
    // Bounded by the period clamped just above, so the on time stays shorter than the period. At
    // the shortest period, 0.000002, only 0.000001 is left.
    g.burstOnS = clampUpperFirst(finiteOr(g.burstOnS, defaults.burstOnS), 0.000001,
                                 g.burstPeriodS - 0.000001);
    g.burstCount = clampInt(g.burstCount, 0, 65535);

    if (info.model) {
        const GenCaps& caps = info.model->gen;
        // Only LOW (0) and HIGH (1) exist, and HIGH only where the model has it.
        if (caps.highMaxHz <= 0 || g.outputPath != OutputPath::High)
            g.outputPath = OutputPath::Low;
        if (!caps.hardwareMax)
            g.harmonic = false;

        const QList<SignalType> allowed = generatorTypes(info);
        // An unset type stays unset. FM variants are swapped for the first one the device offers:
        // Wfm becomes Fm on a Torvi, and Fm becomes Nfm on the basic model. Other types that are
        // not offered become CW.
        if (g.type && !allowed.contains(*g.type)) {
            const auto fm = std::find_if(allowed.begin(), allowed.end(), isFmFamily);
            g.type = (isFmFamily(*g.type) && fm != allowed.end()) ? *fm : SignalType::Cw;
        }
        if (g.outputPath == OutputPath::High) {
            if (g.type == SignalType::Am || g.type == SignalType::Ext)
                g.type = SignalType::Cw;
            g.levelChangeDb = 0;
        }
        g.levelChangeDb =
            clampUpperFirst(g.levelChangeDb, -caps.maxLevelChangeDb, caps.maxLevelChangeDb);
        if (!info.ctcss)
            g.ctcss.reset();
    }

    // The limits include the external gain, so it has to be finite and clamped by now; a NaN gain
    // would make both level bounds NaN.
    const GenLimits l = generatorLimits(g, info);
    g.levelDbm =
        clampUpperFirst(roundTenth(finiteOr(g.levelDbm, defaults.levelDbm)), l.minDbm, l.maxDbm);
    g.spanHz =
        clampUpperFirst(std::round(finiteOr(g.spanHz, defaults.spanHz)), 0, l.maxHz - l.minHz);
    g.freqHz = clampUpperFirst(std::round(finiteOr(g.freqHz, defaults.freqHz)), l.minHz, l.maxHz);
    // Needs the span already clamped to the width of the range, or the two bounds could cross. On
    // the basic LOW output, 10 kHz to 350 MHz, a span of 100 MHz keeps the centre between 50.01
    // and 300 MHz; the full span leaves only 175.005 MHz.
    if (g.type == SignalType::Sweep) // the whole sweep fits the output
        g.freqHz = clampUpperFirst(g.freqHz, l.minHz + g.spanHz / 2, l.maxHz - g.spanHz / 2);
    return g;
}

QString outputPathKey(bool mixer, bool harmonic) {
    return (harmonic ? QStringLiteral("torvi ") : QString()) +
           (mixer ? QStringLiteral("mixer") : QStringLiteral("normal"));
}

QString outputPathText(const GenConfig& g, const DeviceInfo& info) {
    if (!info.model)
        return QString();
    if (!info.model->gen.hardwareMax)
        return g.outputPath == OutputPath::High ? QStringLiteral("Level in coarse steps")
                                                : QString();

    // A sweep is judged by its two edges, other signals by one frequency. A sweep centred on 800
    // MHz with a span of 100 MHz runs from 750 to 850 MHz and so is both "Sine" and "Square wave".
    const double h = g.type == SignalType::Sweep ? g.spanHz / 2 : 0;
    const double f = g.freqHz;
    QStringList parts;
    if (f - h < kSquareWaveFromHz)
        parts << QStringLiteral("Sine");
    if (f + h >= kSquareWaveFromHz)
        parts << QStringLiteral("Square wave");
    if (f + h > kPathMattersAboveHz && g.mixer)
        parts << QStringLiteral("Mixer");
    // The maximum is taken without the harmonic even when g.harmonic is set, because the question
    // is whether the frequency lies beyond what the path reaches without it.
    if (f + h > generatorMaxHz(info.hardware, g.mixer, false))
        parts << QStringLiteral("LO harmonic");
    return parts.join(QStringLiteral(", "));
}

QList<GenPathOption> generatorPathOptions(const DeviceInfo& info) {
    QList<GenPathOption> options;
    if (!info.model || !info.model->gen.hardwareMax)
        return options;
    struct Entry {
        bool mixer;
        bool harmonic;
        const char* text;
    };
    static const Entry entries[] = {
        {true, false, "Accurate"},
        {false, false, "Cleanest"},
        {true, true, "Torvi accurate"},
        {false, true, "Torvi cleanest"},
    };
    for (const Entry& e : entries) {
        const double maxHz = generatorMaxHz(info.hardware, e.mixer, e.harmonic);
        options << GenPathOption{e.mixer, e.harmonic, outputPathKey(e.mixer, e.harmonic),
                                 QLatin1String(e.text) + QStringLiteral(", max ") +
                                     formatFrequency(maxHz, 10000000)};
    }
    return options;
}

bool burstAvailable(const GenConfig& g) {
    return g.mixer || g.freqHz <= kPathMattersAboveHz;
}

CtcssTone ctcssTone(const GenConfig& g) {
    CtcssTone tone;
    // The lower bound on the rate also protects the division below from zero. A rate of 254 Hz
    // gives 1000 / 254 + 0.5 = 4.44, cut to 4, and so a tone of 1016 Hz.
    if (g.type != SignalType::Fm || !g.ctcss.value_or(false) || g.modHz < 1 ||
        g.modHz >= kCtcssBelowModHz)
        return tone;
    // The multiple of the rate nearest to 1 kHz.
    tone.toneHz = g.modHz * static_cast<int>(std::trunc(1000.0 / g.modHz + 0.5));
    // The integer divisions cut both deviations down to multiples of 100: an fmDevHz of 4999 gives
    // 4900 and 700.
    tone.deviation1Hz = (g.fmDevHz / 100) * 100;
    tone.deviation2Hz = (g.fmDevHz / 700) * 100;
    tone.valid = true;
    return tone;
}

// Fills in just the fields that generatorLimits reads, so tracker and generator follow the same
// rules. With the gain at 0, the levels are those at the output itself.
GenLimits trackerGeneratorLimits(const DeviceInfo& tracker, const TrackConfig& t) {
    GenConfig g;
    g.outputPath = OutputPath::Low;
    g.mixer = t.mixer;
    g.harmonic = t.harmonic;
    g.extGainDb = 0;
    return generatorLimits(g, tracker);
}

TrackConfig normalizeTrackConfig(TrackConfig t, const DeviceInfo& tracker) {
    const TrackConfig defaults;
    // Models without a hardware-dependent maximum have no path choice, so both flags get fixed
    // values. A tracker of unknown model keeps its flags.
    if (tracker.model && !tracker.model->gen.hardwareMax) {
        t.mixer = true;
        t.harmonic = false;
    }
    const GenLimits l = trackerGeneratorLimits(tracker, t);
    t.levelDbm =
        clampUpperFirst(roundTenth(finiteOr(t.levelDbm, defaults.levelDbm)), l.minDbm, l.maxDbm);
    // -1 has to survive the clamp because trackSettleMs reads a negative value as a request for
    // its own default, while 0 is a real setting.
    t.settleMs = clampInt(t.settleMs, -1, 5000);
    t.offsetHz =
        clampUpperFirst(std::round(finiteOr(t.offsetHz, defaults.offsetHz)), -l.maxHz, l.maxHz);
    return t;
}

GenConfig trackerGenConfig(GenConfig base, const DeviceInfo& tracker, const TrackConfig& t,
                           bool rfOn, double hz, double dbm) {
    base.freqHz = hz;
    base.levelDbm = dbm;
    base.outputPath = OutputPath::Low;
    base.mixer = t.mixer;
    base.harmonic = t.harmonic;
    base.extGainDb = 0;
    base.levelKnown = true;
    base.rfOn = rfOn;
    base.type = SignalType::Cw;
    // Normalizing comes last, so the returned frequency and level can differ from hz and dbm: a
    // basic tracker asked for 400 MHz gets 350 MHz.
    return normalizeGenConfig(base, tracker);
}

SweepConfig clampSweepForTracker(SweepConfig c, const DeviceModel& analyzerModel,
                                 const DeviceInfo& tracker, const TrackConfig& t) {
    c = normalizeSweepConfig(c, analyzerModel);
    if (!tracker.model)
        return c;
    const GenLimits l = trackerGeneratorLimits(tracker, t);
    const double o = t.offsetHz;
    const auto [inputMin, inputMax] = sweepRangeHz(c, analyzerModel);
    // The limits are moved back by the offset because the tracker runs at the analyzer frequency
    // plus the offset. A tracker maximum of 350 MHz with an offset of 10 MHz lets the analyzer go
    // up to 340 MHz.
    const double lo = std::max(l.minHz - o, inputMin);
    const double hi = std::min(l.maxHz - o, inputMax);
    // When the two ranges share less than 10 kHz, the sweep is returned merely normalized, so a
    // result is no proof that the tracker can follow it. The negated form also catches a NaN.
    if (!(hi - lo >= 10000))
        return c;
    AxisRange range{c.startHz, c.stopHz, 0, 100e9, 10000};
    range.setBounds(lo, hi, 10000);
    c.startHz = range.lo;
    c.stopHz = range.hi;
    return c;
}

namespace {

ModulationNote toneNote(const GenConfig& g, const DeviceInfo& device, bool depthDeviation) {
    if (ctcssTone(g).valid)
        return ModulationNote::CtcssTone;
    if (!depthDeviation || g.type.value_or(SignalType::Cw) != SignalType::Fm)
        return ModulationNote::None;
    // The three states of ctcss differ here: on without a valid tone means the rate does not suit
    // it, unset leaves open what the device does, and off gives no note.
    if (g.ctcss.value_or(false))
        return ModulationNote::ToneOnlyBelow255;
    if (!g.ctcss && g.modHz < kCtcssBelowModHz &&
        firmwareVersion(device) > kFirmwareLowRateToneAfter)
        return ModulationNote::DeviceMayAddTone;
    return ModulationNote::None;
}

ModulationNote modulationNote(const GenConfig& g, const DeviceInfo& device, bool depthDeviation) {
    switch (g.type.value_or(SignalType::Cw)) {
    case SignalType::Am:
        // With depth control this ends as None, since toneNote has notes for FM only.
        return depthDeviation ? toneNote(g, device, true) : ModulationNote::DepthAbout30;
    case SignalType::Nfm:
        return ModulationNote::Deviation3k;
    case SignalType::Wfm:
        return ModulationNote::Deviation75k;
    case SignalType::Ext:
        return ModulationNote::ExternalInput;
    default:
        return toneNote(g, device, depthDeviation);
    }
}

} // namespace

GeneratorControls generatorControls(const GenConfig& g, const DeviceInfo& device) {
    GeneratorControls c;
    const GenCaps* caps = device.model ? &device.model->gen : nullptr;
    // Before the first device the panel offers the common types.
    c.types =
        caps ? generatorTypes(device)
             : QList<SignalType>{SignalType::Cw, SignalType::Sweep, SignalType::Am, SignalType::Fm};
    if (caps) {
        c.maxLevelChangeDb = caps->maxLevelChangeDb;
        c.maxModulationHz = caps->maxModulationHz;
    }
    c.highOutput = g.outputPath == OutputPath::High && caps && caps->highMaxHz > 0;

    // An unset type counts as CW for the flags below, while the page still shows it as Unknown.
    const SignalType type = g.type.value_or(SignalType::Cw);
    if (!g.type)
        c.page = GeneratorPage::Unknown;
    else if (type == SignalType::Cw)
        c.page = GeneratorPage::Cw;
    else if (type == SignalType::Sweep)
        c.page = GeneratorPage::Sweep;
    else if (type == SignalType::Burst)
        c.page = GeneratorPage::Burst;
    else
        c.page = GeneratorPage::Modulation;

    const bool depthDeviation = caps && caps->hasDepthDeviation;
    c.modRate = type != SignalType::Ext;
    c.amDepth = depthDeviation && type == SignalType::Am;
    c.fmDeviation = depthDeviation && type == SignalType::Fm;
    // The box depends on the record holding a value at all, on or off, so an unset ctcss hides it.
    c.ctcss = c.fmDeviation && g.ctcss.has_value();
    c.ctcssEnabled = g.modHz < kCtcssBelowModHz;
    c.note = modulationNote(g, device, depthDeviation);
    c.burstAvailable = burstAvailable(g);
    return c;
}

// An explicit setting, 0 included, wins over everything else, and a switched-off screen wins over
// retune.
int trackSettleMs(const TrackConfig& t, bool screenOff, int retune) {
    if (t.settleMs >= 0)
        return t.settleMs;
    if (screenOff)
        return 10;
    return retune == 2 ? 300 : 150;
}

int generatorBand(const DeviceInfo& info, const TrackConfig& t, double hz) {
    if (!info.model || !info.model->gen.hardwareMax)
        return 0;
    // Tested first because such a frequency would otherwise fall into class 2. The other limits
    // belong to class 1: exactly 823 MHz and exactly 1.13 GHz both give 1.
    if (hz > generatorMaxHz(info.hardware, t.mixer, false))
        return 3;
    if (hz < kSquareWaveFromHz)
        return 0;
    return hz <= kPathMattersAboveHz ? 1 : 2;
}
