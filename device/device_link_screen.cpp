#include "device/device_link.h"

#include "core/device_model.h"
#include "sim/sim_transport.h"

void DeviceLink::capture() {
    if (!transport || !info.model)
        return;
    const QSize size = info.model->screen;
    queue(ScreenStream::captureCommand(size, [this, size](bool ok, const QStringList&) {
        if (ok) // a lost capture has been reported already
            showCapture(size);
    }));
}

// The payload of the capture that has just finished, still held by the command queue.
void DeviceLink::showCapture(QSize size) {
    const QByteArray& data = commandQueue.capturePayload();
    const bool rle = commandQueue.isCaptureRle();
    switch (screenStream.takeCapture(data, rle, size)) {
    case ScreenStream::Capture::BadRle:
        emit message(QStringLiteral("Screen capture: bad RLE8 data"));
        return;
    case ScreenStream::Capture::WrongSize:
        return;
    case ScreenStream::Capture::Shown:
        break;
    }
    emit traffic(false,
                 QStringLiteral("<screen %1x%2, %3 %4 bytes, %5 ms>")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(rle ? QStringLiteral("RLE8") : QStringLiteral("raw"))
                     .arg(data.size())
                     .arg(commandQueue.msSinceWrite()),
                 false);
    emit screen(screenStream.image());
}

void DeviceLink::setRemote(bool on) {
    // The wish, not the stream, decides: live mode asked for again while the stream is still
    // being switched off starts it once more after that.
    if (!handshakeDone || on == screenStream.isLive())
        return;
    if (on) {
        const ScanMode running = scanMode;
        applyScan(Off);
        screenStream.enterLive(running);
        shell.setRemote(true);
        capture(); // a full picture first
        queue(textCommand("refresh rle", [this](bool, const QStringList& lines) {
            // A device without the compressed stream sends raw colours.
            if (screenStream.isLive() && lines.join(QLatin1Char(' ')).contains("usage"))
                queue(textCommand("refresh on"));
        }));
        return;
    }
    const ScanMode saved = screenStream.leaveLive();
    // The stream ends when the queue reaches the marker; the restored scan waits for it.
    Cmd marker;
    marker.done = [this](bool, const QStringList&) { endRemote(); };
    commandQueue.append(std::move(marker));
    applyScan(saved);
    pump();
}

void DeviceLink::endRemote() {
    flushTouch();
    screenStream.stopTouches();
    writeLine("refresh off");
    shell.setRemote(screenStream.isLive());
    // The rest of the stream is swallowed; the next command follows 150 ms of quiet.
    startDrain();
}

void DeviceLink::touch(QPoint lcd, bool down) {
    if (!handshakeDone)
        return;
    const QByteArray text = ScreenStream::touchText(lcd, down);
    if (shell.isRemote()) {
        // Live: touch lines bypass the queue, moves thinned to one per tick.
        if (!down) {
            flushTouch();
            writeLine(text);
        } else if (const std::optional<QByteArray> now = screenStream.thinTouch(text)) {
            writeLine(*now);
        }
        return;
    }
    if (down) {
        // At most one touch waits in the queue: a queued one moves to the new position.
        if (Cmd* queued = commandQueue.findPending(
                [](const Cmd& c) { return c.text.startsWith("touch "); })) {
            queued->text = text;
            return;
        }
    }
    queue(textCommand(text));
}

void DeviceLink::flushTouch() {
    if (!transport)
        return;
    if (const std::optional<QByteArray> waiting = screenStream.takePendingTouch())
        writeLine(*waiting);
}

void DeviceLink::simTouch() {
    if (auto* sim = qobject_cast<SimTransport*>(transport))
        sim->simTouch();
}
