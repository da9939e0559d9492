#pragma once

#include "core/device_states.h"
#include "device/shell_command.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QTimer>

#include <functional>
#include <optional>

struct ShellMessage;

// The device's screen as a link keeps it: one image, replaced by captures and painted in place
// by the remote-screen stream, handed on at most every kScreenMs; the live (remote-screen)
// mode with the scan mode to restore when it ends; and touch moves thinned to one per
// kTouchMs while live. Knows no transport: the link writes what it hands out. A child of its
// link, so its timers live in the link's thread.
class ScreenStream : public QObject {
    Q_OBJECT

public:
    static constexpr int kScreenMs = 40;
    static constexpr int kTouchMs = 30;
    static constexpr int kCaptureTimeoutMs = 5000;

    explicit ScreenStream(QObject* parent = nullptr);

    // "capture rle" for a screen of this size; the link's completion reads the payload.
    static ShellCommand captureCommand(QSize screen,
                                       std::function<void(bool ok, const QStringList&)> done);
    // "touch x y" for a press or move, "release" otherwise.
    static QByteArray touchText(QPoint lcd, bool down);

    // What a capture payload gave.
    enum class Capture {
        Shown,     // the image is the new picture
        BadRle,    // an RLE8 capture that does not decode to the screen
        WrongSize, // a raw capture of another size than the screen's
    };
    Capture takeCapture(const QByteArray& data, bool rle, QSize screen);
    // Paints one stream update into the image, which is first made the screen's size (black)
    // when a screen is known and the image has another size. The picture leaves kScreenMs
    // after the first update since the last time it left, with every update until then.
    void takeUpdate(const ShellMessage& update, QSize screen);
    const QImage& image() const { return screenImage; }

    // Live mode, as the user asked for it: from its start to the request that ends it.
    bool isLive() const { return live; }
    // Live from now on; running is the scan mode to restore.
    void enterLive(ScanMode running);
    // Live no more; the scan mode to restore.
    ScanMode leaveLive();
    // A scan request while live only changes the mode to restore.
    void recordScan(ScanMode wish) { remoteSavedScan = wish; }

    // A press or move while live: the line to write now, or nothing when it waits for the
    // next tick (replacing an older one).
    std::optional<QByteArray> thinTouch(const QByteArray& line);
    // The waiting touch, taken out.
    std::optional<QByteArray> takePendingTouch();
    // No touch waits and no tick follows.
    void stopTouches();
    // The connection ended: live mode ends, no touch waits.
    void reset();

signals:
    void screen(QImage img);
    // A tick of the touch thinning: a waiting touch may leave now.
    void touchDue();

private:
    QImage screenImage;
    QTimer screenTimer{this};
    bool live = false;
    ScanMode remoteSavedScan = ScanMode::Off;
    QByteArray pendingTouch;
    QTimer touchTimer{this};
};
