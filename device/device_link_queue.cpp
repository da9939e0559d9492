#include "device/device_link.h"

#include "core/device_identity.h"
#include "core/device_model.h"

#include <QRegularExpression>

namespace {

// Older firmware needs a pause after these generator commands before it takes the next.
bool needsHoldoff(const QByteArray& text) {
    const QByteArray word = text.split(' ').value(0);
    return word == "output" || word == "modulation" || word == "levelchange" || word == "ext_gain";
}

} // namespace

void DeviceLink::queue(Cmd cmd) {
    pending.append(std::move(cmd));
    pump();
}

DeviceLink::Cmd
DeviceLink::textCommand(const QByteArray& text,
                        std::function<void(bool ok, const QStringList& lines)> done) {
    Cmd cmd;
    cmd.text = text;
    cmd.timeoutMs = kTextTimeoutMs;
    cmd.done = std::move(done);
    return cmd;
}

void DeviceLink::queueChecked(const QList<QByteArray>& commands, bool generator) {
    for (const QByteArray& text : commands)
        pending.append(
            textCommand(text, [this, text, generator](bool ok, const QStringList& lines) {
                checkRefusal(ok, lines, text, generator);
            }));
    pump();
}

bool DeviceLink::isRefusal(const QStringList& lines) {
    const QString first = lines.value(0);
    return first.endsWith(QLatin1Char('?')) || first.startsWith(QLatin1String("usage"));
}

void DeviceLink::checkRefusal(bool ok, const QStringList& lines, const QByteArray& text,
                              bool generator) {
    if (isRefusal(lines)) {
        const QString first = lines.value(0);
        emit message(
            QStringLiteral("Brelix refused '%1': %2").arg(QString::fromLatin1(text), first));
        return;
    }
    if (!ok && generator && activity == Generator)
        updateGeneratorMirror(text, generatorMirror);
}

void DeviceLink::pump() {
    pumpStep();
    updateBusy();
}

void DeviceLink::pumpStep() {
    if (!transport || inFlight || draining || holdoffTimer.isActive())
        return;
    if (!pending.isEmpty()) {
        dispatch(pending.takeFirst());
        return;
    }
    if (!handshakeDone)
        return;
    const bool cwOrAnalyzer = activity == Analyzer || (genConfig.type && *genConfig.type == 0);
    if (batteryDue && !remote && cwOrAnalyzer) {
        batteryDue = false;
        queue(batteryPoll());
        return;
    }
    if (activity == Generator) {
        pumpGenerator();
        return;
    }
    if (scanMode == Off)
        return;
    if (!paused) {
        queue(textCommand("pause"));
        return;
    }
    const bool wish = screenOffWhileScanning && info.commands.contains(QLatin1String("ui"));
    if (wish != uiOff || (wish && uiTitleStale())) {
        queue(uiCommand(wish));
        return;
    }
    if (info.model) {
        const QList<QByteArray> commands = analyzerCommands(config, analyzerMirror, *info.model);
        if (!commands.isEmpty()) {
            piece = -1;
            queueChecked(commands, false);
            return;
        }
    }
    startSweep();
}

DeviceLink::Cmd DeviceLink::batteryPoll() {
    return textCommand("vbat", [this](bool ok, const QStringList& lines) {
        static const QRegularExpression millivolts(QStringLiteral(R"((\d+)\s*mV)"));
        if (!ok || lines.isEmpty())
            return;
        const QRegularExpressionMatch m = millivolts.match(lines.first());
        bool converts = false;
        const int mV = m.hasMatch() ? m.captured(1).toInt(&converts) : 0;
        if (converts)
            emit battery(mV);
    });
}

void DeviceLink::dispatch(Cmd cmd) {
    if (cmd.text.isEmpty()) {
        if (cmd.done)
            cmd.done(true, QStringList());
        pump();
        return;
    }
    echoSeen = false;
    blockEnded = false;
    replyLines.clear();
    captureData.clear();
    parser.expect(cmd.text, cmd.kind, cmd.captureBytes);

    transport->write(cmd.text + '\r');
    commandClock.start();

    if (cmd.text == "pause")
        paused = true;
    else if (cmd.text == "resume")
        paused = false;
    if (cmd.text.startsWith("ui off"))
        uiOff = true;
    else if (cmd.text == "ui on")
        uiOff = false;
    if (cmd.text.startsWith("ui off \""))
        uiTitle = cmd.text.mid(8, cmd.text.size() - 9);

    if (cmd.kind == 1) {
        expectedPoints = cmd.points;
        abortSent = false;
    } else {
        emit traffic(true, QString::fromLatin1(cmd.text), cmd.user);
    }
    replyTimer.start(cmd.timeoutMs);
    inFlight = std::move(cmd);
}

void DeviceLink::finish(bool ok) {
    replyTimer.stop();
    if (!inFlight)
        return;
    Cmd cmd = std::move(*inFlight);
    inFlight.reset();
    // A copy: the completion may write the next command, which clears replyLines.
    const QStringList lines = replyLines;
    if (cmd.done)
        cmd.done(ok, lines);
    if (transport && info.model && isOldFirmware(info) && needsHoldoff(cmd.text))
        holdoffTimer.start(kHoldoffMs);
    pump();
}

void DeviceLink::onReplyTimeout() {
    if (!inFlight)
        return;
    if (blockEnded || !handshakeDone) {
        finish(blockEnded);
        return;
    }
    emit message(QStringLiteral("No reply to '%1' - resynchronising")
                     .arg(QString::fromLatin1(inFlight->text)));
    Cmd cmd = std::move(*inFlight);
    inFlight.reset();
    startDrain();
    const QStringList lines = replyLines;
    if (cmd.done)
        cmd.done(false, lines);
    updateBusy();
}

void DeviceLink::onDrainTimeout() {
    draining = false;
    parser.reset();
    pump();
}

void DeviceLink::onReadyRead() {
    QIODevice* device = transport;
    if (!device)
        return;
    const QByteArray bytes = device->readAll();
    if (draining) {
        if (drainClock.elapsed() < kDrainLimitMs)
            drainTimer.start(kDrainQuietMs);
        return;
    }
    const QList<ShellMessage> messages = parser.feed(bytes);
    for (const ShellMessage& msg : messages) {
        handleMessage(msg);
        if (transport != device)
            return; // shut down while handling a message
    }
}

void DeviceLink::handleMessage(const ShellMessage& msg) {
    switch (msg.kind) {
    case ShellMessage::Line: {
        checkInterfaceBack(msg.data);
        const bool answer = inFlight && echoSeen;
        emit traffic(false, QString::fromLatin1(msg.data), answer && inFlight->user);
        if (answer && replyLines.size() < kMaxReplyLines)
            replyLines.append(QString::fromLatin1(msg.data));
        break;
    }
    case ShellMessage::Echo:
        echoSeen = true;
        break;
    case ShellMessage::Prompt:
        if (inFlight && echoSeen)
            finish(true);
        break;
    case ShellMessage::Samples:
        onSamples(msg.samples);
        break;
    case ShellMessage::BlockEnd:
        onBlockEnd(msg.count);
        break;
    case ShellMessage::CaptureData:
        captureData = msg.data;
        captureRle = msg.rle;
        break;
    default:
        break;
    }
}

void DeviceLink::updateBusy() {
    const bool now = inFlight || !pending.isEmpty() || draining || holdoffTimer.isActive();
    if (now == busy)
        return;
    busy = now;
    emit busyChanged(busy);
}

void DeviceLink::writeLine(const QByteArray& text) {
    if (!transport)
        return;
    transport->write(text + '\r');
    emit traffic(true, QString::fromLatin1(text), false);
}

void DeviceLink::removeQueued(const char* prefix) {
    pending.removeIf([prefix](const Cmd& c) { return c.text.startsWith(prefix); });
}

void DeviceLink::removeQueuedUiOn() {
    pending.removeIf([](const Cmd& c) { return c.text == "ui on"; });
}

void DeviceLink::send(QString command) {
    // A line end inside a command would put two commands in flight: each piece is its own.
    if (command.contains(QLatin1Char('\r')) || command.contains(QLatin1Char('\n'))) {
        static const QRegularExpression lineEnds(QStringLiteral("[\r\n]"));
        for (const QString& piece : command.split(lineEnds, Qt::SkipEmptyParts))
            send(piece);
        return;
    }
    Cmd cmd = textCommand(command.toLatin1(), [this, command](bool, const QStringList& lines) {
        emit reply(command, lines);
    });
    cmd.user = true;
    queue(std::move(cmd));
}
