#pragma once

#include "device/shell_command.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

struct ShellMessage;

// The commands of one link: those waiting, the one in flight with the answer it has gathered,
// and the timers that guard the line (reply time-out, drain after a lost answer, holdoff after
// some commands on older firmware). It decides nothing about what to send; the link does.
// A child of its link, so its timers live in the link's thread.
class CommandQueue : public QObject {
    Q_OBJECT

public:
    // Most answer lines kept for one command.
    static constexpr int kMaxReplyLines = 1000;
    static constexpr int kDrainQuietMs = 150;  // a drain ends after this much quiet...
    static constexpr int kDrainLimitMs = 3000; // ...and is not extended after this
    static constexpr int kHoldoffMs = 300;     // pause after some commands on old firmware
    // Lost replies in a row after which the device counts as not answering at all.
    static constexpr int kMaxLostInARow = 3;

    // The command in flight as it leaves: finished, timed out or given up.
    struct Finished {
        ShellCommand cmd;
        QStringList lines; // its answer lines after the echo
    };

    explicit CommandQueue(QObject* parent = nullptr);

    // Waiting commands.
    void append(ShellCommand cmd);
    void prepend(ShellCommand cmd);
    bool hasPending() const { return !pending.isEmpty(); }
    ShellCommand takeNext() { return pending.takeFirst(); }
    // Removes every waiting command for which drop is true, keeping the order of the rest.
    qsizetype removeIf(const std::function<bool(const ShellCommand&)>& drop);
    // The first waiting command for which match is true, or null.
    ShellCommand* findPending(const std::function<bool(const ShellCommand&)>& match);

    // Nothing in flight, no drain and no holdoff: the next command may be written.
    bool isLineFree() const;
    // The command has just been written; it is in flight from now on.
    void start(ShellCommand cmd);
    const ShellCommand* inFlightCommand() const { return inFlight ? &*inFlight : nullptr; }
    // A command is in flight and its echo has arrived: text lines are its answer.
    bool isAnswering() const { return inFlight && echoSeen; }
    // The sweep block of the command in flight has ended.
    bool isBlockEnded() const { return blockEnded; }
    // The sweep block of the command in flight has ended.
    void endBlock() { blockEnded = true; }
    // The prompt after the block is awaited ms more, then the command counts as answered.
    void awaitPromptFor(int ms) { replyTimer.start(ms); }
    // Samples are arriving: the reply time-out starts again.
    void extendReply();
    // Takes one message of the reply stream. True when it is the prompt that answers the
    // command in flight.
    bool take(const ShellMessage& msg);
    // The last capture payload of the command in flight.
    const QByteArray& capturePayload() const { return captureData; }
    bool isCaptureRle() const { return captureRle; }
    qint64 msSinceWrite() const { return commandClock.elapsed(); }
    // The command in flight leaves; empty when none is. Stops the reply time-out.
    std::optional<Finished> finish();

    // A reply was lost: true once kMaxLostInARow were lost with no answer between them.
    bool noteLost() { return ++lostInARow >= kMaxLostInARow; }
    // A command was answered: the line works.
    void noteAnswered() { lostInARow = 0; }
    // A reply was lost since the last answer.
    bool hasLostReplies() const { return lostInARow > 0; }

    // Discards what arrives until the line has been quiet for kDrainQuietMs.
    void startDrain();
    bool isDraining() const { return drainTimer.isActive(); }
    // Bytes arrived while draining: the quiet time starts again, up to kDrainLimitMs.
    void noteArrival();
    // Nothing is written for kHoldoffMs.
    void holdOff() { holdoffTimer.start(kHoldoffMs); }
    // Everything waiting and in flight is dropped without completion; the timers stop.
    void clear();
    // Signals busyChanged when the busy state differs from the last one signalled.
    void updateBusy();
    bool isBusy() const { return busy; }

signals:
    void replyTimedOut();
    void drainEnded();
    void holdoffEnded();
    void busyChanged(bool busy);

private:
    QList<ShellCommand> pending;
    std::optional<ShellCommand> inFlight;
    bool echoSeen = false;
    bool blockEnded = false;
    QStringList replyLines;
    QByteArray captureData;
    bool captureRle = false;
    QTimer replyTimer{this};
    QTimer drainTimer{this}; // runs for the whole drain
    QElapsedTimer drainClock;
    QTimer holdoffTimer{this};
    QElapsedTimer commandClock;
    int lostInARow = 0;
    bool busy = false;
};
