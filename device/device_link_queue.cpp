/*
 * Runs the exchange with the device, one command at a time. Requests append commands, and pump()
 * takes the next action whenever the line is free: dispatch() writes a command, arriving bytes
 * pass through the parser to handleMessage(), and finish() runs the command's callback and pumps
 * again. With nothing queued, pumpStep() finds work itself, from the battery poll to the next
 * sweep piece. A lost reply leads to a drain, during which input is discarded, and pumping resumes
 * when that ends.
 */
#include "device/device_link.h"

#include "core/device_identity.h"
#include "core/device_model.h"
#include "core/device_text.h"

#include <QRegularExpression>

#include <memory>

// The command may be written before this returns, if the line is free and nothing waits ahead of
// it.
void DeviceLink::queue(Cmd cmd) {
    commandQueue.append(std::move(cmd));
    pump();
}

void DeviceLink::queueChecked(const QList<AnalyzerCommand>& commands) {
    for (const AnalyzerCommand& command : commands) {
        // The text is copied into the callback, as the caller's list may be gone when the answer
        // arrives.
        Cmd cmd =
            textCommand(command.text, [this, text = command.text](bool, const QStringList& lines) {
                checkRefusal(lines, text);
            });
        cmd.holdoff = command.holdoff;
        commandQueue.append(std::move(cmd));
    }
    pump();
}

void DeviceLink::queueChecked(const GeneratorBatch& batch) {
    // The callbacks outlive the caller's batch and need its earlier settings and epoch, so all its
    // commands share one copy.
    const auto shared = std::make_shared<const GeneratorBatch>(batch);
    for (qsizetype i = 0; i < batch.commands.size(); ++i)
        commandQueue.append(generatorCommand(shared, i));
    pump();
}

DeviceLink::Cmd DeviceLink::generatorCommand(const std::shared_ptr<const GeneratorBatch>& batch,
                                             qsizetype index) {
    const GeneratorCommand& command = batch->commands[index];
    Cmd cmd = textCommand(command.text, [this, batch, index](bool ok, const QStringList& lines) {
        checkGeneratorReply(ok, lines, *batch, index);
    });
    cmd.holdoff = needsHoldoff(command.setting);
    return cmd;
}

bool DeviceLink::isRefusal(const QStringList& lines) {
    // An answer without lines gives an empty string here and so is no refusal.
    const QString first = lines.value(0);
    return first.endsWith(QLatin1Char('?')) || first.startsWith(QLatin1String("usage"));
}

bool DeviceLink::checkRefusal(const QStringList& lines, const QByteArray& text) {
    if (!isRefusal(lines))
        return false;
    emit message(QStringLiteral("Brelix refused '%1': %2")
                     .arg(QString::fromLatin1(text), deviceTextInMessage(lines.value(0))));
    return true;
}

void DeviceLink::checkGeneratorReply(bool ok, const QStringList& lines, const GeneratorBatch& batch,
                                     qsizetype index) {
    const GeneratorCommand& command = batch.commands[index];
    // Refusal is checked first, whatever ok says; the code after it handles a missing answer and a
    // confirmed "output off".
    if (checkRefusal(lines, command.text)) {
        // The device still holds what it held: the mirror and the record say so.
        if (info.model) {
            if (const std::optional<GenConfig> held =
                    generatorPump.refused(command, batch.before[index], batch.epoch, *info.model))
                emit generatorAdopted(*held);
        }
        checkTrackerRefusal(command);
        return;
    }
    if (!ok && generatorPump.isGenerating())
        generatorPump.forget(command.text);
    else if (ok && command.text == "output off")
        shell.outputOffConfirmed();
}

void DeviceLink::pump() {
    pumpStep();
    updateBusy();
}

// The next action of an idle link: a queued command, a battery poll, the generator's work, or
// the commands that prepare a sweep and then its next piece.
void DeviceLink::pumpStep() {
    if (!transport || !commandQueue.isLineFree())
        return;
    // Queued commands go out even before the handshake is done; the work the link finds for itself
    // waits for it.
    if (commandQueue.hasPending()) {
        dispatch(commandQueue.takeNext());
        return;
    }
    if (!handshakeDone)
        return;
    // After a lost reply a running scan goes first: a device that keeps talking would
    // otherwise only ever get the battery poll, whose period the time-out and drain fill.
    const bool sweepWaits = scanMode != Off && !shell.isRemote() && !generatorPump.isGenerating();
    if (!(sweepWaits && commandQueue.hasLostReplies()) &&
        batteryPoll.takeDue(shell.isRemote(), generatorPump.activity(),
                            generatorPump.config().type)) {
        queue(BatteryPoll::command([this](int mV) { emit battery(mV); }));
        return;
    }
    if (generatorPump.isGenerating()) {
        pumpGenerator();
        return;
    }
    // No sweep while the screen streams: sweep blocks and screen updates never share the line.
    if (scanMode == Off || shell.isRemote())
        return;
    if (!shell.isPaused()) {
        queue(pauseCommand());
        return;
    }
    const bool wish = screenOffWhileScanning && info.commands.contains(QLatin1String("ui"));
    // A change is due when the screen is in the wrong state, or is off under a title that no
    // longer matches.
    if (wish != shell.isUiOff() || (wish && uiTitleStale())) {
        queue(uiCommand(wish));
        return;
    }
    const bool tracked = tracking.isActive();
    if (info.model) {
        // A copy, so that the bandwidth chosen for tracking does not overwrite the user's
        // automatic setting of 0 or less.
        SweepConfig wanted = config;
        if (tracked && wanted.rbwKhz <= 0)
            wanted.rbwKhz = TrackingDriver::kTrackingRbwKhz;
        const QList<AnalyzerCommand> commands =
            analyzerCommands(wanted, analyzerMirror, *info.model);
        // Settings change only with the sweep and tracking stopped. Once the commands are answered
        // the pump comes back here, and sweeping starts only when the list is empty.
        if (!commands.isEmpty()) {
            sweep.stop();
            stopTracking(false);
            queueChecked(commands);
            return;
        }
    }
    if (tracking.isPointPending() || tracking.alignment().isRunning())
        return;
    if (tracked) {
        pumpTracking();
        return;
    }
    stopTracking(true); // a tracker left on is released
    startSweep();
}

void DeviceLink::dispatch(Cmd cmd) {
    // A command without text is a marker: nothing is written, and its callback runs when the queue
    // reaches it. Leaving live remote mode uses one to end the stream in its turn.
    if (cmd.text.isEmpty()) {
        if (cmd.done)
            cmd.done(true, QStringList());
        pump();
        return;
    }
    // The parser must know the kind of answer before the command is written. The queue takes the
    // command last, because the move leaves nothing for the lines before it to read.
    parser.expect(cmd.text, cmd.kind, cmd.captureBytes);
    transport->write(cmd.text + '\r');
    shell.apply(cmd);
    if (cmd.kind == ReplyKind::SweepBlock)
        sweep.beginBlock(cmd.points, cmd.collect);
    else
        emit traffic(true, QString::fromLatin1(cmd.text), cmd.user);
    commandQueue.start(std::move(cmd));
}

// The command is off the queue before its callback runs, so the callback may queue others.
void DeviceLink::finish(bool ok) {
    std::optional<CommandQueue::Finished> done = commandQueue.finish();
    if (!done)
        return;
    if (ok)
        commandQueue.noteAnswered();
    if (done->cmd.done)
        done->cmd.done(ok, done->lines);
    // The callback may have closed the link, so the transport is checked again.
    if (transport && info.model && isOldFirmware(info) && done->cmd.holdoff)
        commandQueue.holdOff();
    pump();
}

void DeviceLink::onReplyTimeout() {
    const Cmd* cmd = commandQueue.inFlightCommand();
    if (!cmd)
        return;
    // A block whose end has arrived counts as answered even though the rest did not come. During
    // the handshake a missing answer just fails its command, with no message or drain.
    if (commandQueue.isBlockEnded() || !handshakeDone) {
        finish(commandQueue.isBlockEnded());
        return;
    }
    emit message(
        QStringLiteral("No reply to '%1' - resynchronising").arg(QString::fromLatin1(cmd->text)));
    // The command is taken off and the drain begun before any signal or callback below, so that
    // one which pumps finds the drain already under way.
    std::optional<CommandQueue::Finished> lost = commandQueue.finish();
    const bool givesUp = commandQueue.noteLost();
    startDrain();
    // Whatever follows, the tracker may not be tuned: the tracking scan stops first.
    if (tracking.servesAsTracker() && shell.isTrackerOutputOn())
        emit trackerUnanswered();
    if (lost->cmd.done)
        lost->cmd.done(false, lost->lines);
    // Nothing it says reads as an answer any more: give up as the handshake does.
    if (givesUp && transport) {
        shutdown(QStringLiteral("No reply from ") + info.port);
        return;
    }
    updateBusy();
}

void DeviceLink::onDrainEnded() {
    // Half-read input from before the drain must not become part of the next answer.
    parser.reset();
    pump();
}

void DeviceLink::onReadyRead() {
    // Remembered because handling a message can close the link; the remaining messages of that
    // transport are then dropped.
    QIODevice* device = transport;
    if (!device)
        return;
    const QByteArray bytes = device->readAll();
    // Bytes arriving during a drain belong to no command: they are read and dropped, and just
    // their arrival is noted.
    if (commandQueue.isDraining()) {
        commandQueue.noteArrival();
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
        const Cmd* cmd = commandQueue.inFlightCommand();
        // There may be no command in flight, so the pointer is used only while the queue is taking
        // an answer.
        const bool user = commandQueue.isAnswering() && cmd->user;
        emit traffic(false, QString::fromLatin1(msg.data), user);
        commandQueue.take(msg);
        break;
    }
    case ShellMessage::Samples:
        onSamples(msg.samples);
        break;
    case ShellMessage::BlockEnd:
        onBlockEnd(msg.count);
        break;
    case ShellMessage::ScreenUpdate:
        screenStream.takeUpdate(msg, info.model ? info.model->screen : QSize());
        break;
    default:
        // Other messages end the command in flight, if the queue accepts them as its completion.
        if (commandQueue.take(msg))
            finish(true);
        break;
    }
}

void DeviceLink::updateBusy() {
    commandQueue.updateBusy();
}

// Writes past the queue, so no command is in flight for the line and no callback follows. Live
// touches and the end of the screen stream go this way.
void DeviceLink::writeLine(const QByteArray& text) {
    if (!transport)
        return;
    transport->write(text + '\r');
    emit traffic(true, QString::fromLatin1(text), false);
}

void DeviceLink::removeQueued(ShellEffect effect) {
    commandQueue.removeIf([effect](const Cmd& c) { return c.effects.testFlag(effect); });
}

void DeviceLink::removeQueuedUiOn() {
    removeQueued(ShellEffect::UiOn);
}

// A text of several lines is sent piece by piece: "a\r\nb" splits into "a", an empty piece that is
// skipped, and "b".
void DeviceLink::send(QString command) {
    // A line end inside a command would put two commands in flight: each piece is its own.
    if (command.contains(QLatin1Char('\r')) || command.contains(QLatin1Char('\n'))) {
        static const QRegularExpression lineEnds(QStringLiteral("[\r\n]"));
        for (const QString& piece : command.split(lineEnds, Qt::SkipEmptyParts))
            send(piece);
        return;
    }
    // The console shows the picture rather than the raw bytes.
    if (command.trimmed() == QLatin1String("capture") && info.model) {
        capture();
        return;
    }
    // The reply is emitted even if the answer was lost, with the lines that had come by then.
    queue(userCommand(command.toLatin1(), [this, command](bool, const QStringList& lines) {
        emit reply(command, lines);
    }));
}
