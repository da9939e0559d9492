#include "device/device_link.h"

#include "core/sweep_grid.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kSweepTimeoutMs = 15000;
constexpr int kBlockGraceMs = 500;
constexpr qint64 kPartialFrameMs = 50;

// Pieces the link scans for a grid: its segments for a logarithmic sweep, else one.
int pieceCount(const SweepGrid& g) {
    return g.log && g.segments >= 1 ? g.segments : 1;
}

bool sameGrid(const SweepGrid& a, const SweepGrid& b) {
    return a.startHz == b.startHz && a.stopHz == b.stopHz && a.points == b.points &&
           a.log == b.log && a.segments == b.segments;
}

} // namespace

void DeviceLink::setScan(int mode) {
    if (mode < Off || mode > Continuous)
        return;
    if (mode == scanMode || (mode != Off && activity == Generator))
        return;
    scanMode = mode;
    emit scanChanged(mode);

    if (mode != Off) {
        // A stop that has not been carried out yet must not undo the start.
        removeQueued("resume");
        removeQueued("ui on");
    } else {
        if (transport && sweepNeedsAbort()) {
            abortSent = true;
            transport->write("abort\r");
        }
        piece = -1;
        removeQueued("pause");
        removeQueued("ui off");
        if (uiOff)
            pending.append(textCommand("ui on"));
        if (paused)
            pending.append(textCommand("resume"));
    }
    pump();
}

void DeviceLink::startSweep() {
    SweepGrid grid{config.startHz, config.stopHz, config.points, config.log, config.segments};
    if (config.log)
        grid.segments = logSegmentCount(config.points, config.startHz, config.stopHz);
    if (grid.points < 1) {
        setScan(Off); // nothing to measure
        return;
    }
    abortSent = false;

    Trace& trace = sweepFrame.trace;
    if (piece < 0 || !sameGrid(trace, grid) || sweepFrame.complete) {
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
    const QByteArray text = "scanraw " + QByteArray::number(qint64(std::llround(part.startHz))) +
                            ' ' + QByteArray::number(qint64(part.extendedStop())) + ' ' +
                            QByteArray::number(part.points);
    Cmd cmd;
    cmd.text = text;
    cmd.kind = 1;
    cmd.timeoutMs = kSweepTimeoutMs;
    cmd.points = part.points;
    cmd.completesFrame = true;
    const int thisPiece = piece;
    const int thisSeq = sweepFrame.seq;
    cmd.done = [this, thisPiece, thisSeq](bool, const QStringList& lines) {
        finishPiece(thisPiece, thisSeq, lines);
    };
    dispatch(std::move(cmd));
}

void DeviceLink::onSamples(const QList<qint16>& samples) {
    if (!sweepInFlight())
        return;
    // A long sweep times out only when the samples stop coming.
    replyTimer.start(inFlight->timeoutMs);

    QList<double>& levels = sweepFrame.trace.levels;
    const qsizetype size = levels.size();
    if (sweepFrame.filled < size) {
        const double zero = info.zeroLevel;
        double* out = levels.data();
        for (const qint16 raw : samples) {
            if (sweepFrame.filled >= size)
                break; // more samples than points: dropped
            out[sweepFrame.filled++] = raw / 32.0 - zero;
        }
    }
    if (partialClock.elapsed() > kPartialFrameMs) {
        partialClock.restart();
        emit frame(sweepFrame);
    }
}

void DeviceLink::onBlockEnd(int count) {
    if (!sweepInFlight())
        return;
    blockEnded = true;
    if (count >= expectedPoints) {
        if (inFlight->completesFrame && sweepFrame.filled >= sweepFrame.trace.points) {
            sweepFrame.complete = true;
            sweepFrame.sweepSeconds = double(sweepClock.nsecsElapsed()) / 1e9;
            emit frame(sweepFrame);
        }
        // The prompt normally finishes the command first.
        replyTimer.start(kBlockGraceMs);
        return;
    }
    // Cut short: by our own abort, or the device stopped sweeping by itself.
    if (!abortSent) {
        emit message(QStringLiteral("Scan stopped on the Brelix"));
        setScan(Off);
    }
    finish(true);
}

void DeviceLink::finishPiece(int donePiece, int doneSeq, const QStringList& lines) {
    if (doneSeq != sweepFrame.seq || donePiece != piece)
        return; // a stale answer
    const SweepGrid& grid = sweepFrame.trace;
    if (sweepFrame.filled == grid.segmentStart(piece) && !lines.isEmpty()) {
        piece = -1;
        emit message(QStringLiteral("Scan failed: ") + lines.join(QLatin1Char(' ')));
        setScan(Off);
        return;
    }
    if (sweepFrame.filled < grid.segmentStart(piece + 1)) {
        piece = -1; // incomplete: the next sweep starts a new frame
        return;
    }
    if (piece + 1 < pieceCount(grid)) {
        ++piece;
        emit frame(sweepFrame);
        return;
    }
    piece = -1;
    if (scanMode == Once)
        setScan(Off);
}

void DeviceLink::checkInterfaceBack(const QByteArray& line) {
    if (line != "ui on" || !uiOff || (inFlight && inFlight->text.startsWith("ui")))
        return;
    // The user has woken the device's own interface.
    uiOff = false;
    removeQueuedUiOn();
    if (scanMode != Off) {
        emit message(QStringLiteral("Scan stopped on the Brelix"));
        setScan(Off);
    }
    if (isTracker) {
        userTookOver = true;
        if (trackerOutputOn)
            emit trackerStopped();
    }
}
