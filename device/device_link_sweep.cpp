#include "device/device_link.h"

#include "core/device_text.h"

void DeviceLink::setScan(ScanMode mode) {
    if (mode != Off && mode != Once && mode != Continuous)
        return;
    applyScan(mode);
}

void DeviceLink::applyScan(ScanMode mode) {
    if (mode != Off && generatorPump.isGenerating())
        return;
    if (screenStream.isLive()) {
        // Live screen: the request is the mode to restore afterwards, shown as asked for.
        screenStream.recordScan(mode);
        if (mode != scanMode) {
            scanMode = mode;
            emit scanChanged(mode);
        }
        return;
    }
    if (mode == scanMode)
        return;
    scanMode = mode;
    emit scanChanged(mode);

    if (mode != Off) {
        // A stop that has not been carried out yet must not undo the start.
        removeQueued(ShellEffect::Resume);
        removeQueued(ShellEffect::UiOn);
    } else {
        if (transport && sweepNeedsAbort()) {
            sweep.markAbortSent();
            transport->write("abort\r");
        }
        stopTracking(true);
        sweep.stop();
        removeQueued(ShellEffect::Pause);
        removeQueued(ShellEffect::UiOff);
        if (shell.isUiOff())
            commandQueue.append(uiOnCommand());
        if (shell.isPaused())
            commandQueue.append(resumeCommand());
    }
    pump();
}

bool DeviceLink::sweepInFlight() const {
    const Cmd* cmd = commandQueue.inFlightCommand();
    return cmd && cmd->kind == ReplyKind::SweepBlock;
}

bool DeviceLink::sweepNeedsAbort() const {
    return sweepInFlight() && !commandQueue.isBlockEnded() && !sweep.isAbortSent();
}

void DeviceLink::startSweep() {
    std::optional<SweepAssembler::Piece> piece = sweep.nextPiece(config);
    if (!piece) {
        applyScan(Off); // nothing to measure
        return;
    }
    const int thisPiece = piece->index;
    const int thisSeq = piece->seq;
    piece->cmd.done = [this, thisPiece, thisSeq](bool, const QStringList& lines) {
        finishPiece(thisPiece, thisSeq, lines);
    };
    // Nothing is queued or in flight when the pump gets here: the piece goes out at once.
    dispatch(std::move(piece->cmd));
}

void DeviceLink::onSamples(const QList<qint16>& samples) {
    // Samples beyond the block's points are neither kept nor a sign of an answer: a block
    // that never ends then times out as a lost reply.
    if (!sweepInFlight() || !sweep.awaitsSamples())
        return;
    // A long sweep times out only when the samples stop coming.
    commandQueue.extendReply();
    if (sweep.takeSamples(samples, info.zeroLevel))
        emit frame(sweep.frame());
}

void DeviceLink::onBlockEnd(int count) {
    if (!sweepInFlight())
        return;
    commandQueue.endBlock();
    switch (sweep.takeBlockEnd(count, commandQueue.inFlightCommand()->completesFrame)) {
    case SweepAssembler::BlockEnd::Complete:
        emit frame(sweep.frame());
        [[fallthrough]];
    case SweepAssembler::BlockEnd::Ended:
        // The prompt normally finishes the command first.
        commandQueue.awaitPromptFor(SweepAssembler::kBlockGraceMs);
        return;
    case SweepAssembler::BlockEnd::CutShort:
        // The device stopped sweeping by itself.
        emit message(QStringLiteral("Scan stopped on the Brelix"));
        applyScan(Off);
        break;
    case SweepAssembler::BlockEnd::Aborted:
        break;
    }
    finish(true);
}

void DeviceLink::finishPiece(int donePiece, int doneSeq, const QStringList& lines) {
    switch (sweep.finishPiece(donePiece, doneSeq, lines)) {
    case SweepAssembler::PieceEnd::Failed:
        emit message(QStringLiteral("Scan failed: ") + deviceTextInMessage(lines));
        applyScan(Off);
        break;
    case SweepAssembler::PieceEnd::NextPiece:
        emit frame(sweep.frame());
        break;
    case SweepAssembler::PieceEnd::SweepDone:
        if (scanMode == Once)
            applyScan(Off);
        break;
    case SweepAssembler::PieceEnd::Stale:
    case SweepAssembler::PieceEnd::Incomplete:
        break;
    }
}

void DeviceLink::checkInterfaceBack(const QByteArray& line) {
    const Cmd* cmd = commandQueue.inFlightCommand();
    if (line != "ui on" || !shell.isUiOff() || (cmd && cmd->text.startsWith("ui")))
        return;
    // The user has woken the device's own interface.
    shell.interfaceCameBack();
    removeQueuedUiOn();
    if (scanMode != Off) {
        emit message(QStringLiteral("Scan stopped on the Brelix"));
        applyScan(Off);
    }
    if (tracking.servesAsTracker()) {
        tracking.noteUserTookOver();
        if (shell.isTrackerOutputOn()) {
            emit trackerStopped();
            // The analyzer normally releases it while stopping; the output goes off anyway.
            if (shell.isTrackerOutputOn())
                releaseOutput();
        }
    }
}
