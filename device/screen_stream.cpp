/*
 * Keeps one picture of the device's screen, limits how often that picture and the touch lines go
 * out, and remembers the scan mode to put back after live mode. An update paints into the picture
 * and starts a one-shot timer, whose expiry emits everything painted by then. A touch passes
 * straight through thinTouch while the touch timer is idle; otherwise it waits in pendingTouch
 * until touchDue tells the owner to call takePendingTouch. A touch left waiting keeps the timer
 * running.
 */
#include "device/screen_stream.h"

#include "device/screen_image.h"
#include "device/shell_message.h"

ScreenStream::ScreenStream(QObject* parent) : QObject(parent) {
    // Both intervals are minimums between two emissions or two touch lines.
    screenTimer.setSingleShot(true);
    screenTimer.setTimerType(Qt::PreciseTimer);
    screenTimer.setInterval(kScreenMs);
    connect(&screenTimer, &QTimer::timeout, this, [this] { emit screen(screenImage); });
    touchTimer.setTimerType(Qt::PreciseTimer);
    touchTimer.setInterval(kTouchMs);
    connect(&touchTimer, &QTimer::timeout, this, [this] {
        // One tick after the last move the thinning stops.
        if (pendingTouch.isEmpty())
            touchTimer.stop();
        emit touchDue();
    });
}

ShellCommand ScreenStream::captureCommand(QSize screen,
                                          std::function<void(bool ok, const QStringList&)> done) {
    ShellCommand cmd = textCommand("capture rle", std::move(done));
    cmd.kind = ReplyKind::Capture;
    // The product is formed in 64 bits at two bytes per pixel: 480 x 320 gives 307200.
    cmd.captureBytes = int(qint64(screen.width()) * screen.height() * 2);
    cmd.timeoutMs = kCaptureTimeoutMs;
    return cmd;
}

QByteArray ScreenStream::touchText(QPoint lcd, bool down) {
    if (!down)
        return "release";
    return "touch " + QByteArray::number(lcd.x()) + ' ' + QByteArray::number(lcd.y());
}

ScreenStream::Capture ScreenStream::takeCapture(const QByteArray& data, bool rle, QSize screen) {
    std::optional<QImage> picture = captureImage(data, rle, screen);
    if (!picture)
        return rle ? Capture::BadRle : Capture::WrongSize;
    // Reached only after a successful decode, so a bad capture leaves the previous picture in
    // place.
    screenImage = std::move(*picture);
    return Capture::Shown;
}

void ScreenStream::takeUpdate(const ShellMessage& update, QSize screen) {
    if (screen.isValid() && screenImage.size() != screen) {
        screenImage = QImage(screen, QImage::Format_RGB16);
        // A new QImage holds uninitialised pixels, and an update may cover only part of them.
        screenImage.fill(0);
    }
    // Before a screen is known there is nothing to paint into; a bad payload paints nothing.
    if (screenImage.isNull() || !paintScreenUpdate(screenImage, update))
        return;
    // Restarting a running timer would let a steady stream of updates postpone the emission
    // without end.
    if (!screenTimer.isActive())
        screenTimer.start();
}

void ScreenStream::enterLive(ScanMode running) {
    live = true;
    remoteSavedScan = running;
}

ScanMode ScreenStream::leaveLive() {
    live = false;
    return remoteSavedScan;
}

std::optional<QByteArray> ScreenStream::thinTouch(const QByteArray& line) {
    if (touchTimer.isActive()) {
        pendingTouch = line;
        return std::nullopt;
    }
    touchTimer.start();
    return line;
}

std::optional<QByteArray> ScreenStream::takePendingTouch() {
    if (pendingTouch.isEmpty())
        return std::nullopt;
    return std::exchange(pendingTouch, QByteArray());
}

void ScreenStream::stopTouches() {
    touchTimer.stop();
    pendingTouch.clear();
}

void ScreenStream::reset() {
    stopTouches();
    live = false;
    remoteSavedScan = ScanMode::Off;
}
