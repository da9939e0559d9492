/*
 * Answers shell command lines as a simulated device would. execute picks a branch by the first
 * word; the branch changes the transport's state, sends reply text or both, and the prompt closes
 * the answer. Two cases end without that prompt: a simulated hang and a scan that has started. The
 * model, oldFirmware and ctcssCapable decide which commands exist and how they are worded.
 */
#include "sim/sim_transport.h"
#include "sim/sim_words.h"

using simwords::word;

namespace {

const char* const kPrompt = "ch> ";

// Has no line end of its own, unlike kHelpBasic, because executeHelp may still append "ui" to the
// list.
const char* const kHelpTorvi =
    "commands: version reset freq time dac sweep_voltage nf saveconfig clearconfig zero sweep "
    "pause restart resume wait waitscan repeat status caloutput save recall trace trigger marker "
    "line usart_cfg vbat_offset color\r\n"
    "Other commands: data dump frequencies gamma scan hop scanraw abort test touchcal touchtest "
    "channel usart capture refresh touch release vbat help info threads rbw attenuate lna mode "
    "deviceid threshold";

const char* const kHelpBasic =
    "commands: version reset freq time dac saveconfig clearconfig data frequencies scan scanraw "
    "zero sweep pause resume caloutput save recall trace trigger marker capture refresh touch "
    "release vbat vbat_offset help info color rbw attenuate mode deviceid threshold\r\n";

// Settings commands that hang an old firmware when they follow a generator command too soon.
bool isStallWatched(const QByteArray& command) {
    static const QList<QByteArray> watched = {"level",     "sweeptime", "sweep", "mode",
                                              "vbat",      "zero",      "pause", "resume",
                                              "attenuate", "rbw",       "lna"};
    return watched.contains(command);
}

// Generator commands that start the 100 ms in which a watched settings command hangs the old
// firmware.
bool opensStallWindow(const QByteArray& command) {
    return command == "output" || command == "modulation" || command == "levelchange" ||
           command == "ext_gain";
}

} // namespace

QByteArray SimTransport::versionText() const {
    if (model == 0)
        return "Brelix_v1.4-302-sim";
    if (oldFirmware)
        return "Brelix4_v1.4-220-sim";
    return ctcssCapable ? "Brelix4_v1.4-341-sim" : "Brelix4_v1.4-317-sim";
}

// Returns true when the command must not be answered at all (the old firmware hangs).
bool SimTransport::stallsOn(const QByteArray& command) {
    // The hang exists only on the old firmware and only while it is in output mode.
    if (!oldFirmware || !outputMode)
        return false;
    // With "output" sent first, "rbw" 40 ms later hangs and "rbw" 150 ms later is answered. The
    // clock is invalid until the first generator command, and then nothing can hang.
    if (isStallWatched(command) && stallClock.isValid() && stallClock.elapsed() < 100) {
        stalled = true;
        return true;
    }
    // Each generator command starts the 100 ms afresh.
    if (opensStallWindow(command))
        stallClock.restart();
    return false;
}

// split returns at least one word, so at(0) is valid even for an empty line, which gets just a
// prompt. Words are cut at single blanks, so a doubled blank produces an empty word between its
// neighbours.
void SimTransport::execute(const QByteArray& commandLine) {
    const Words words = commandLine.split(' ');
    const QByteArray command = words.at(0);
    if (stallsOn(command))
        return;

    if (command == "version") {
        reply(versionText() + "\r\n");
        if (model == 1)
            reply(oldFirmware ? "HW Version:V0.4.5.1.1\r\n" : "HW Version:V0.5.4 max2871\r\n");
    } else if (command == "info") {
        executeInfo();
    } else if (command == "help") {
        executeHelp();
    } else if (command == "ui" && model == 1 && !oldFirmware) {
        // Gets the whole line as well, because the quoted text may contain blanks that the split
        // has cut apart.
        executeUi(words, commandLine);
    } else if (command == "zero") {
        reply(model == 1 ? "usage: zero {level}\r\n174dBm\r\n"
                         : "usage: zero {level}\r\n128dBm\r\n");
    } else if (command == "sweep") {
        executeSweep(words);
    } else if (command == "vbat") {
        reply("4101 mV\r\n");
    } else if (command == "vbat_offset") {
        reply("300\r\n");
    } else if (command == "deviceid") {
        reply("deviceid 0\r\n");
    } else if (command == "rbw") {
        // A width of 0 stands for automatic.
        rbwKhz = word(words, 1) == "auto" ? 0.0 : simwords::number(word(words, 1));
    } else if (command == "attenuate") {
        executeAttenuate(words);
    } else if (command == "mode") {
        executeMode(words);
    } else if (command == "lna") {
        // Any argument other than "on", or none, switches it off.
        lna = word(words, 1) == "on";
    } else if (command == "pause" || command == "resume") {
        paused = command == "pause";
    } else if (command == "capture") {
        executeCapture(words);
    } else if (command == "refresh") {
        executeRefresh(words);
    } else if (command == "touch") {
        executeTouch(words);
    } else if (command == "scanraw") {
        if (startScan(words))
            return; // the stream ends with its own prompt
        reply("frequency range is invalid\r\n");
    } else if (command == "reset" && word(words, 1) == "dfu") {
        // This branch has to stand before the one that takes a plain "reset", which would
        // otherwise catch it. The prompt still follows the signal.
        emit restartedIntoDfu();
    } else if (command == "abort" || command == "release" || command == "reset" ||
               command == "saveconfig" || command == "marker" || command == "threshold") {
        // prompt only
    } else if (!command.isEmpty() && !executeGenerator(words)) {
        // Reached only when no branch above knew the word and executeGenerator refused it too:
        // "foo" is answered with "foo?".
        reply(command + "?\r\n");
    }
    reply(kPrompt);
}

void SimTransport::executeInfo() {
    reply(model == 0 ? "Brelix v0.3YQ304\r\n"
                     : (oldFirmware ? "Brelix TORVI YQ405\r\n" : "Brelix TORVI+ YQ407\r\n"));
    reply("Simulated shell running inside the host application\r\n"
          "Spectrum, generator and screen are synthetic\r\n"
          "No radio hardware is attached\r\n");
    // Uses the same text as the version command, so the two answers agree.
    reply("Version: " + versionText() + "\r\n");
}

void SimTransport::executeHelp() {
    if (model == 0) {
        reply(kHelpBasic);
        return;
    }
    // Lists "ui" under the same condition under which execute accepts it.
    reply(QByteArray(kHelpTorvi) + (oldFirmware ? "\r\n" : " ui\r\n"));
}

void SimTransport::executeUi(const Words& words, const QByteArray& commandLine) {
    const QByteArray argument = word(words, 1);
    if (argument.isEmpty()) {
        reply(uiOff ? "ui off\r\n" : "ui on\r\n");
    } else if (argument == "off" && commandLine.contains('"')) {
        uiOff = true;
        // Takes what stands between the first two quotes, so ui off "Scan busy" stores Scan busy.
        // Without a closing quote the rest of the line is the text.
        const int open = commandLine.indexOf('"');
        const int close = commandLine.indexOf('"', open + 1);
        uiText =
            close < 0 ? commandLine.mid(open + 1) : commandLine.mid(open + 1, close - open - 1);
    } else if ((argument == "off" || argument == "on") && words.size() == 2) {
        // Exactly two words are required, so "ui off now" gets the usage line. The stored text is
        // left alone here.
        uiOff = argument == "off";
    } else {
        reply("usage: ui [off [\"text\"]|on]\r\n");
    }
}

// Changes the sweep limits, or reports start, stop and points when called without an argument. A
// word that no branch knows changes nothing and gets only the prompt.
void SimTransport::executeSweep(const Words& words) {
    using simwords::add;
    using simwords::subtract;
    const QByteArray which = word(words, 1);
    const qint64 n = simwords::integer64(word(words, 2));
    // Taken before either limit moves, since center and span both need the old width.
    const qint64 half = subtract(stopHz, startHz) / 2;
    if (which == "start") {
        startHz = n;
    } else if (which == "stop") {
        stopHz = n;
    } else if (which == "cw") {
        // Equal limits make a sweep of zero width.
        startHz = stopHz = n;
    } else if (which == "center") {
        // Keeps the width: with limits 100 and 300 half is 100, so a centre of 500 gives 400 to
        // 600.
        startHz = subtract(n, half);
        stopHz = add(n, half);
    } else if (which == "span") {
        // startHz plus half is the old centre, which stays in place: limits 100 and 300 with a
        // span of 50 give 200 - 25 = 175, and then 175 + 50 = 225. The stop must be set second
        // because it builds on the new start.
        startHz = subtract(add(startHz, half), n / 2);
        stopHz = add(startHz, n);
    } else if (which == "go" || which == "abort") {
        sweeping = which == "go";
    } else if (which.isEmpty()) {
        reply(QByteArray::number(startHz) + ' ' + QByteArray::number(stopHz) + ' ' +
              QByteArray::number(points) + "\r\n");
    }
}

void SimTransport::executeAttenuate(const Words& words) {
    const QByteArray argument = word(words, 1);
    if (argument.isEmpty()) {
        // In low output mode the command reports the generator level instead of the attenuation.
        // Otherwise the automatic setting, held as a negative number, shows as 0.00 and a setting
        // of 10 as 10.00.
        const double shown =
            outputMode && !highMode ? levelDbm : (attenDb < 0 ? 0.0 : double(attenDb));
        reply("usage: attenuate 0..31|auto\r\n" + QByteArray::number(shown, 'f', 2) + "\r\n");
    } else {
        attenDb = argument == "auto" ? -1 : simwords::integer(argument);
    }
}

// Reads a path and a direction, and switches only when both are valid, so a wrong command leaves
// the mode as it was and gets the usage line.
void SimTransport::executeMode(const Words& words) {
    QByteArray path = word(words, 1);
    QByteArray direction = word(words, 2);
    if (model == 1 && words.size() == 2 && (path == "input" || path == "output")) {
        // Model 1 accepts the short form: "mode output" becomes path "low" and direction "output".
        // The direction must be copied before path is overwritten.
        direction = path;
        path = "low";
    }
    // Only model 0 has a high path.
    const bool pathValid = path == "low" || (model == 0 && path == "high");
    const bool directionValid = direction == "input" || direction == "output";
    if (pathValid && directionValid) {
        setMode(direction == "output", path == "high");
    } else {
        reply(model == 1 ? "usage: mode [low] input|output\r\n"
                         : "usage: mode low|high input|output\r\n");
    }
}
