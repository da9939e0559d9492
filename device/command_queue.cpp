/*
 * Follows one command at a time from writing to answer, beside the list of those waiting. start
 * clears the old answer and arms the time-out, take gathers lines and recognises the closing
 * prompt, and finish hands the command out with its lines. The next command does not start by
 * itself: the owner takes it once isLineFree allows.
 */
#include "device/command_queue.h"

#include "device/shell_message.h"

CommandQueue::CommandQueue(QObject* parent) : QObject(parent) {
    replyTimer.setSingleShot(true);
    connect(&replyTimer, &QTimer::timeout, this, &CommandQueue::replyTimedOut);
    // The quiet time and the holdoff are minimums: a coarse timer may fire early.
    drainTimer.setSingleShot(true);
    drainTimer.setTimerType(Qt::PreciseTimer);
    drainTimer.setInterval(kDrainQuietMs);
    connect(&drainTimer, &QTimer::timeout, this, &CommandQueue::drainEnded);
    holdoffTimer.setSingleShot(true);
    holdoffTimer.setTimerType(Qt::PreciseTimer);
    holdoffTimer.setInterval(kHoldoffMs);
    connect(&holdoffTimer, &QTimer::timeout, this, &CommandQueue::holdoffEnded);
}

void CommandQueue::append(ShellCommand cmd) {
    pending.append(std::move(cmd));
}

void CommandQueue::prepend(ShellCommand cmd) {
    pending.prepend(std::move(cmd));
}

qsizetype CommandQueue::removeIf(const std::function<bool(const ShellCommand&)>& drop) {
    return pending.removeIf(drop);
}

// The pointer leads into the waiting list, so use it before the list changes again.
ShellCommand* CommandQueue::findPending(const std::function<bool(const ShellCommand&)>& match) {
    for (ShellCommand& cmd : pending) {
        if (match(cmd))
            return &cmd;
    }
    return nullptr;
}

bool CommandQueue::isLineFree() const {
    return !inFlight && !isDraining() && !holdoffTimer.isActive();
}

void CommandQueue::start(ShellCommand cmd) {
    echoSeen = false;
    blockEnded = false;
    replyLines.clear();
    captureData.clear();
    captureRle = false;
    commandClock.start();
    replyTimer.start(cmd.timeoutMs);
    inFlight = std::move(cmd);
}

void CommandQueue::extendReply() {
    if (inFlight)
        replyTimer.start(inFlight->timeoutMs);
}

bool CommandQueue::take(const ShellMessage& msg) {
    switch (msg.kind) {
    case ShellMessage::Line:
        // Lines beyond the limit are dropped, but the prompt still ends the command.
        if (isAnswering() && replyLines.size() < kMaxReplyLines)
            replyLines.append(QString::fromLatin1(msg.data));
        return false;
    case ShellMessage::Echo:
        echoSeen = true;
        return false;
    case ShellMessage::Prompt:
        return isAnswering(); // a stray prompt, or one before the echo, finishes nothing
    case ShellMessage::CaptureData:
        captureData = msg.data;
        captureRle = msg.rle;
        return false;
    default:
        return false;
    }
}

std::optional<CommandQueue::Finished> CommandQueue::finish() {
    replyTimer.stop();
    if (!inFlight)
        return std::nullopt;
    Finished done{std::move(*inFlight), replyLines};
    // Moving the command out leaves the optional filled; only this reset frees the line.
    inFlight.reset();
    return done;
}

void CommandQueue::startDrain() {
    drainClock.start();
    drainTimer.start(kDrainQuietMs);
}

void CommandQueue::noteArrival() {
    // The clock runs from the start of the drain, so a line that never falls quiet is released
    // too: after 3000 ms arrivals no longer restart the 150 ms timer.
    if (isDraining() && drainClock.elapsed() < kDrainLimitMs)
        drainTimer.start(kDrainQuietMs);
}

void CommandQueue::clear() {
    replyTimer.stop();
    drainTimer.stop();
    holdoffTimer.stop();
    pending.clear();
    inFlight.reset();
    // The busy flag is left alone, so the next updateBusy can still signal the change.
    lostInARow = 0;
}

void CommandQueue::updateBusy() {
    const bool now = inFlight || !pending.isEmpty() || isDraining() || holdoffTimer.isActive();
    if (now == busy)
        return;
    busy = now;
    emit busyChanged(busy);
}
