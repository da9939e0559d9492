/*
 * Turns a sweep configuration into "scanraw" commands and their raw samples into the levels of one
 * frame. For each piece, nextPiece sets the fill position, beginBlock derives the block's limit
 * from it, takeSamples writes up to that limit, and takeBlockEnd and finishPiece judge the result.
 * The fill position in the frame is the state they share, so this order matters. A piece index of
 * -1 means no piece sweep is running, which makes the next nextPiece start a new frame.
 */
#include "device/sweep_assembler.h"

#include "core/sweep_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Pieces the link scans for a grid: its segments for a logarithmic sweep, else one.
int pieceCount(const SweepGrid& g) {
    return g.log && g.segments >= 1 ? g.segments : 1;
}

// A raw sample counts 1/32 dB above the device's zero level.
constexpr double kRawPerDb = 32.0;

} // namespace

std::optional<SweepAssembler::Piece> SweepAssembler::nextPiece(const SweepConfig& config) {
    SweepGrid grid = config.grid();
    if (config.log)
        grid.segments = logSegmentCount(config.points, config.startHz, config.stopHz);
    if (grid.points < 1)
        return std::nullopt; // nothing to measure
    abortSent = false;

    // A grid changed in mid-sweep also lands here, so levels of two different grids never mix in
    // one frame; the new sweep begins again at piece 0.
    if (piece < 0 || sweepFrame.trace.grid() != grid || sweepFrame.complete) {
        startFrame(grid);
        piece = 0;
    }

    const SweepGrid part = grid.segment(piece);
    // Rewinds to the piece's first point, so asking for the same piece again overwrites what an
    // earlier attempt left there.
    sweepFrame.filled = grid.segmentStart(piece);
    // The stop reaches one point spacing beyond the piece, so the device's n points land on
    // the piece's own n points.
    Piece out;
    out.cmd.text = "scanraw " + QByteArray::number(qint64(std::llround(part.startHz))) + ' ' +
                   QByteArray::number(qint64(part.extendedStop())) + ' ' +
                   QByteArray::number(part.points);
    out.cmd.kind = ReplyKind::SweepBlock;
    out.cmd.timeoutMs = kSweepTimeoutMs;
    out.cmd.points = part.points;
    out.cmd.completesFrame = true;
    out.index = piece;
    out.seq = sweepFrame.seq;
    return out;
}

void SweepAssembler::startFrame(const SweepGrid& grid) {
    // Wraps to 1, since incrementing the largest int would overflow. The new number is what makes
    // answers to the previous frame's pieces stale.
    sweepFrame.seq = sweepFrame.seq == std::numeric_limits<int>::max() ? 1 : sweepFrame.seq + 1;
    Trace& trace = sweepFrame.trace;
    // Assigns just the grid part of the trace; the levels are replaced next, with NaN marking
    // points not measured yet.
    static_cast<SweepGrid&>(trace) = grid;
    trace.levels = QList<double>(grid.points, std::numeric_limits<double>::quiet_NaN());
    sweepFrame.filled = 0;
    sweepFrame.complete = false;
    sweepFrame.sweepSeconds = 0;
    sweepClock.start();
    partialClock.start();
}

void SweepAssembler::beginTrackedSweep(const SweepConfig& c) {
    startFrame(c.grid());
    piece = -1; // no piece sweep runs meanwhile
}

// Start and stop are the same frequency. Moving the fill position to index makes the sample land
// there, whatever point was measured before.
ShellCommand SweepAssembler::pointCommand(int index) {
    sweepFrame.filled = index;
    const QByteArray hz =
        QByteArray::number(qint64(std::llround(sweepFrame.trace.frequencyAt(index))));
    ShellCommand cmd;
    cmd.text = "scanraw " + hz + ' ' + hz + " 1";
    cmd.kind = ReplyKind::SweepBlock;
    cmd.timeoutMs = kPointTimeoutMs;
    cmd.points = 1;
    return cmd;
}

void SweepAssembler::completeFrame() {
    sweepFrame.complete = true;
    sweepFrame.sweepSeconds = double(sweepClock.nsecsElapsed()) / 1e9;
}

// Call this after nextPiece or pointCommand, because the limit is counted from the fill position
// they set: with 100 filled and 50 points asked for, a frame of 290 levels is filled up to 150.
void SweepAssembler::beginBlock(int points, bool collect) {
    expectedPoints = points;
    blockSamples = 0;
    // A block fills its own points only: extra samples never land on the next ones.
    blockLimit = std::clamp(qsizetype(sweepFrame.filled) + points, qsizetype(0),
                            sweepFrame.trace.levels.size());
    abortSent = false;
    collecting = collect;
    collected.clear();
}

QList<double> SweepAssembler::takeCollected() {
    return std::exchange(collected, QList<double>());
}

bool SweepAssembler::takeSamples(const QList<qint16>& samples, int zeroLevel) {
    // Dropped samples count too, so awaitsSamples follows what arrived, not what was stored.
    blockSamples += samples.size();
    if (collecting) {
        for (const qint16 raw : samples) {
            if (collected.size() >= expectedPoints)
                break; // more samples than asked for: dropped
            collected.append(raw / kRawPerDb - zeroLevel);
        }
        return false;
    }
    QList<double>& levels = sweepFrame.trace.levels;
    const qsizetype size = blockLimit;
    if (sweepFrame.filled < size) {
        const double zero = zeroLevel;
        double* out = levels.data();
        for (const qint16 raw : samples) {
            if (sweepFrame.filled >= size)
                break; // more samples than the block's points: dropped
            // With a zero level of 174, a raw 3200 becomes 3200 / 32 - 174 = -74.
            out[sweepFrame.filled++] = raw / kRawPerDb - zero;
        }
    }
    if (partialClock.elapsed() > kPartialFrameMs) {
        partialClock.restart();
        return true;
    }
    return false;
}

SweepAssembler::BlockEnd SweepAssembler::takeBlockEnd(int count, bool completesFrame) {
    if (count >= expectedPoints) {
        // A whole block is not yet a whole frame: after 100 of 300 points the result is Ended, and
        // Complete comes with the block that fills the last point.
        if (completesFrame && sweepFrame.filled >= sweepFrame.trace.points) {
            completeFrame();
            return BlockEnd::Complete;
        }
        return BlockEnd::Ended;
    }
    return abortSent ? BlockEnd::Aborted : BlockEnd::CutShort;
}

SweepAssembler::PieceEnd SweepAssembler::finishPiece(int donePiece, int doneSeq,
                                                     const QStringList& lines) {
    // Checked before anything changes, so a late answer cannot end or advance the sweep now
    // running. After stop the index is -1, which no returned piece carries.
    if (doneSeq != sweepFrame.seq || donePiece != piece)
        return PieceEnd::Stale;
    const SweepGrid& grid = sweepFrame.trace;
    // Text counts as a failure only if the piece stored no sample; with some samples stored, the
    // checks below decide.
    if (sweepFrame.filled == grid.segmentStart(piece) && !lines.isEmpty()) {
        piece = -1;
        return PieceEnd::Failed;
    }
    if (sweepFrame.filled < grid.segmentStart(piece + 1)) {
        piece = -1; // incomplete: the next sweep starts a new frame
        return PieceEnd::Incomplete;
    }
    if (piece + 1 < pieceCount(grid)) {
        ++piece;
        return PieceEnd::NextPiece;
    }
    piece = -1;
    return PieceEnd::SweepDone;
}
