/*
 * Keeps the settings of the simulated signal generator and answers the shell commands that change
 * them. setMode switches between input and output modes and puts the related settings back to
 * defaults; startGenerator builds on it. executeGenerator picks the command and hands modulation
 * to executeModulation, which takes its accepted names from modulationNames. The results stay in
 * members: levelAt in other instances reads outputMode, rfOn, startHz and levelDbm to turn this
 * one into a carrier.
 */
#include "sim/sim_transport.h"
#include "sim/sim_words.h"

#include <cmath>
#include <optional>

#include "core/quantity_text.h"

using simwords::word;

namespace {

// Limits test the upper bound first, so it wins when the bounds cross.
template <typename T> T bounded(T value, T low, T high) {
    return value > high ? high : (value < low ? low : value);
}

// Gives a time in seconds, or nothing when the text does not parse or the number is infinite or
// NaN. NaN has to stop here because it fails both comparisons in bounded and would be stored
// unchanged.
std::optional<double> timeValue(const QByteArray& text) {
    const std::optional<double> seconds = parseTime(QString::fromLatin1(text));
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    return seconds;
}

} // namespace

// A repeated call for the current mode changes nothing, so settings made since then survive; a
// real change resets them. extGainDb and ctcssOn are left alone either way.
void SimTransport::setMode(bool outputOn, bool high) {
    if (outputOn == outputMode && high == highMode)
        return;
    outputMode = outputOn;
    highMode = high;
    if (!outputOn && !high) {
        startHz = 0;
        stopHz = model == 1 ? 800000000 : 350000000;
    } else if (!outputOn) {
        startHz = 240000000;
        stopHz = 960000000;
    } else if (!high) {
        // Output modes hold one frequency, so both ends are equal; levelAt takes startHz as the
        // carrier.
        startHz = stopHz = 10000000;
        levelDbm = model == 1 ? -18.5 : -7;
    } else {
        startHz = stopHz = 300000000;
        levelDbm = 9;
    }
    // After a mode change the generator is silent until "output on", as levelAt skips instances
    // with rfOn false.
    rfOn = false;
    mixerPath = true;
    sweeping = false;
    modulation = "off";
    modFreqHz = 1000;
    amDepth = 80;
    fmDeviationHz = 3000;
    burstCount = 0;
    burstPeriodS = 0.001;
    burstOnTimeS = 0.0001;
    levelChange = 0;
    rbwKhz = 0;
    sweepTimeS = 2.0;
    attenDb = -1;
}

// setMode comes first because it resets rfOn, frequency, level and modulation, and would wipe the
// values set here.
void SimTransport::startGenerator() {
    setMode(true, false);
    rfOn = true;
    startHz = stopHz = 100000000;
    levelDbm = -30;
    modulation = model == 1 ? "fm" : "nfm";
}

QList<QByteArray> SimTransport::modulationNames() const {
    if (model == 0)
        return {"off", "am", "nfm", "wfm", "extern"};
    if (oldFirmware)
        return {"off", "am", "fm"};
    return {"off", "am", "fm", "burst"};
}

QByteArray SimTransport::modulationUsage() const {
    if (model == 1 && !oldFirmware) {
        return QByteArray("usage: modulation "
                          "off|am|fm|freq|depth|deviation|burst|period|ontime|count|trigger") +
               (ctcssCapable ? "|ctcss" : "") + " [value]\r\n";
    }
    // Built from the accepted names, so model 0 answers "off|am|nfm|wfm|extern|freq 100..6000".
    return "usage: modulation " + modulationNames().join('|') + "|freq 100..6000\r\n";
}

// Returns false only when the command is not handled here; a bad or missing argument still counts
// as handled.
bool SimTransport::executeGenerator(const Words& words) {
    const QByteArray command = word(words, 0);
    const QByteArray argument = word(words, 1);
    if (command == "output") {
        if (argument == "on" || argument == "off")
            rfOn = argument == "on";
        else if (model == 1 && (argument == "normal" || argument == "mixer"))
            mixerPath = argument == "mixer";
        else
            reply(model == 1 ? "usage: output on|off|normal|mixer\r\n"
                             : "usage: output on|off\r\n");
    } else if (command == "level") {
        if (!argument.isEmpty()) {
            const double value = simwords::number(argument);
            // highMode picks the range before the model does. In low mode a request for 0 is
            // stored as -18.5 on model 1 and as -7 on model 0.
            if (highMode)
                levelDbm = bounded(value, -38.0, 9.0);
            else
                levelDbm = model == 1 ? bounded(value, -115.0, -18.5) : bounded(value, -76.0, -7.0);
        } else if (outputMode) {
            reply(highMode ? "usage: level -38..13\r\n" : "usage: level -76..-6\r\n");
        }
    } else if (command == "levelchange") {
        if (argument.isEmpty())
            reply(model == 1 ? "usage: levelchange -90..+90\r\n"
                             : "usage: levelchange -70..+70\r\n");
        else
            levelChange = simwords::number(argument);
    } else if (command == "sweeptime") {
        if (argument.isEmpty())
            reply("usage: sweeptime 0.003..60\r\n" + QByteArray::number(sweepTimeS, 'f', 3) +
                  "s\r\n");
        else
            sweepTimeS = simwords::number(argument);
    } else if (command == "ext_gain") {
        if (argument.isEmpty())
            reply("usage: ext_gain -100.0..+100.0\r\n" + QByteArray::number(extGainDb, 'f', 1) +
                  "\r\n");
        else
            extGainDb = simwords::number(argument);
    } else if (command == "modulation") {
        executeModulation(words);
    } else {
        return false;
    }
    return true;
}

void SimTransport::executeModulation(const Words& words) {
    const QByteArray what = word(words, 1);
    const QByteArray value = word(words, 2);
    const bool hasValue = !value.isEmpty();
    const std::optional<double> seconds = timeValue(value);
    const bool burstFirmware = model == 1 && !oldFirmware;
    const double smallestOnTimeS = 0.000001;

    if (!what.isEmpty() && modulationNames().contains(what)) {
        modulation = what;
    } else if (what == "freq" && hasValue) {
        modFreqHz = bounded(simwords::integer(value), 1, 10000);
    } else if (model == 1 && what == "depth" && hasValue) {
        amDepth = simwords::integer(value);
    } else if (model == 1 && what == "deviation" && hasValue) {
        fmDeviationHz = simwords::integer(value);
    } else if (burstFirmware && what == "period" && seconds) {
        burstPeriodS = bounded(*seconds, 0.000002, 89.0);
        // A shorter period can cut the on time too: with 0.0001 s stored, a period of 0.00005 s
        // brings it down to 0.000049 s. The smallest period, 2 us, still leaves 1 us on and 1 us
        // off.
        burstOnTimeS = bounded(burstOnTimeS, smallestOnTimeS, burstPeriodS - smallestOnTimeS);
    } else if (burstFirmware && what == "ontime" && seconds) {
        burstOnTimeS = bounded(*seconds, smallestOnTimeS, burstPeriodS - smallestOnTimeS);
    } else if (burstFirmware && what == "count" && hasValue) {
        burstCount = bounded(simwords::integer(value), 0, 65535);
    } else if (burstFirmware && what == "trigger") {
        // a burst fires; nothing else to see
    } else if (burstFirmware && ctcssCapable && what == "ctcss" && value.isEmpty()) {
        reply(ctcssOn ? "on\r\n" : "off\r\n");
    } else if (burstFirmware && ctcssCapable && what == "ctcss" &&
               (value == "on" || value == "off")) {
        ctcssOn = value == "on";
    } else {
        reply(modulationUsage());
    }
}
