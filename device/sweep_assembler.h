#pragma once

#include "core/value_records.h"
#include "device/shell_command.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>

#include <optional>

// Puts one sweep together from its linear pieces: the "scanraw" command of the next piece
// out, samples and block ends in, SweepFrames out. A tracking sweep fills the same frame one
// point at a time, and an alignment scan collects its levels aside. Knows no transport and no
// timer, so it is driven and tested like the shell parser; the link sends what it asks for and
// emits frames.
class SweepAssembler {
public:
    // What the end of a sweep block means.
    enum class BlockEnd {
        Complete, // every point arrived: the frame is complete, emit it
        Ended,    // the block is whole; the prompt follows
        Aborted,  // cut short by the link's own abort
        CutShort, // cut short by the device: the scan has stopped there
    };
    // What the answer of a piece means.
    enum class PieceEnd {
        Stale,      // an answer of an older sweep or piece
        Failed,     // text instead of samples: the scan stops with the text
        Incomplete, // samples missing: the next sweep starts a new frame
        NextPiece,  // the next piece follows: emit the frame so far
        SweepDone,  // the last piece: a Once scan stops
    };

    // The command of the current piece of a sweep over c, starting a new frame first when c's
    // grid differs from the frame's, no sweep is running or the frame is complete. The
    // command has no completion yet; the link gives it one that calls finishPiece with the
    // returned piece and sequence number. Empty for a grid without points.
    struct Piece {
        ShellCommand cmd;
        int index = 0;
        int seq = 0;
    };
    std::optional<Piece> nextPiece(const SweepConfig& c);

    // A tracking sweep over c's grid starts with a new frame.
    void beginTrackedSweep(const SweepConfig& c);
    // The one-point measurement of point index of the frame; its sample lands there.
    ShellCommand pointCommand(int index);
    // Every point of the frame arrived: it is complete, with the time since it started.
    void completeFrame();

    // A sweep block of this many points is about to arrive; with collect its levels are kept
    // aside for takeCollected instead of filling the frame.
    void beginBlock(int points, bool collect);
    // Fewer samples than the block in flight asked for have arrived: more are awaited.
    bool awaitsSamples() const { return blockSamples < expectedPoints; }
    // Samples of the block in flight, with the device's zero level; true when a partial frame
    // is due (more than kPartialFrameMs since the last one).
    bool takeSamples(const QList<qint16>& samples, int zeroLevel);
    // The levels collected from the last block, in arrival order; none are kept after.
    QList<double> takeCollected();
    BlockEnd takeBlockEnd(int count, bool completesFrame);
    PieceEnd finishPiece(int donePiece, int doneSeq, const QStringList& lines);

    // The running sweep is given up: the next piece starts a new frame.
    void stop() { piece = -1; }
    bool isRunning() const { return piece >= 0; }
    // The link has asked the device to end the block in flight.
    void markAbortSent() { abortSent = true; }
    bool isAbortSent() const { return abortSent; }
    const SweepFrame& frame() const { return sweepFrame; }

    static constexpr int kSweepTimeoutMs = 15000;
    static constexpr int kPointTimeoutMs = 5000;
    static constexpr int kBlockGraceMs = 500;
    static constexpr qint64 kPartialFrameMs = 50;

private:
    void startFrame(const SweepGrid& grid);

    SweepFrame sweepFrame;
    int piece = -1; // -1: no sweep running
    int expectedPoints = 0;
    qsizetype blockSamples = 0; // samples of the block in flight so far
    qsizetype blockLimit = 0;   // the block in flight fills the frame up to here
    bool abortSent = false;
    bool collecting = false;
    QList<double> collected;
    QElapsedTimer sweepClock;   // since the frame started
    QElapsedTimer partialClock; // since the last partial frame
};
