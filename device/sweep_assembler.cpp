#include "device/sweep_assembler.h"

#include "core/sweep_grid.h"

#include <cmath>
#include <limits>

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

    Trace& trace = sweepFrame.trace;
    if (piece < 0 || trace.grid() != grid || sweepFrame.complete) {
        sweepFrame.seq = sweepFrame.seq == std::numeric_limits<int>::max() ? 1 : sweepFrame.seq + 1;
        static_cast<SweepGrid&>(trace) = grid;
        trace.levels = QList<double>(grid.points, std::numeric_limits<double>::quiet_NaN());
        sweepFrame.filled = 0;
        sweepFrame.complete = false;
        sweepFrame.sweepSeconds = 0;
        piece = 0;
        sweepClock.start();
        partialClock.start();
    }

    const SweepGrid part = grid.segment(piece);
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

void SweepAssembler::beginBlock(int points) {
    expectedPoints = points;
    abortSent = false;
}

bool SweepAssembler::takeSamples(const QList<qint16>& samples, int zeroLevel) {
    QList<double>& levels = sweepFrame.trace.levels;
    const qsizetype size = levels.size();
    if (sweepFrame.filled < size) {
        const double zero = zeroLevel;
        double* out = levels.data();
        for (const qint16 raw : samples) {
            if (sweepFrame.filled >= size)
                break; // more samples than points: dropped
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
        if (completesFrame && sweepFrame.filled >= sweepFrame.trace.points) {
            sweepFrame.complete = true;
            sweepFrame.sweepSeconds = double(sweepClock.nsecsElapsed()) / 1e9;
            return BlockEnd::Complete;
        }
        return BlockEnd::Ended;
    }
    return abortSent ? BlockEnd::Aborted : BlockEnd::CutShort;
}

SweepAssembler::PieceEnd SweepAssembler::finishPiece(int donePiece, int doneSeq,
                                                     const QStringList& lines) {
    if (doneSeq != sweepFrame.seq || donePiece != piece)
        return PieceEnd::Stale;
    const SweepGrid& grid = sweepFrame.trace;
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
