#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>

class QSocketNotifier;

// The commands a link writes in its handshake with a device that answers as
// FakeDevice::scriptTorviPlus() scripts it, in order, after the abort that follows opening.
const QList<QByteArray>& handshakeCommands();
// Where the handshake ends in the lines a device received: just past its last command, or
// lines.size() while it still runs.
qsizetype handshakeEnd(const QList<QByteArray>& lines);

// A scripted device shell on the far side of a pseudo-terminal pair. The application opens
// portName() as a serial port; the fake echoes each command line, prints its scripted
// answer and the prompt "ch> ". Runs on the event loop of the thread that created it.
class FakeDevice : public QObject {
    Q_OBJECT

public:
    explicit FakeDevice(QObject* parent = nullptr);
    ~FakeDevice() override;

    // Opens the pseudo-terminal pair; false when the system has none to give.
    bool start();
    QString portName() const { return slavePath; }

    // Answer lines for a command (joined with CR LF when written).
    void answer(const QByteArray& command, const QList<QByteArray>& lines);
    // The exact bytes written back for a command, in place of echo, answer and prompt.
    void answerRaw(const QByteArray& command, const QByteArray& bytes) {
        raw.insert(command, bytes);
    }
    // Answers every "scanraw start stop n" with a sweep block of samples all equal to raw:
    // n of them, or count when count >= 0; with close false the block stays open, as a
    // device still sweeping leaves it. "abort" then ends the block the way a device does.
    void answerScans(qint16 raw, int count = -1, bool close = true);
    // Samples of a sweep block as a device sends them: count times 'x' and raw.
    static QByteArray sampleBytes(qint16 raw, int count);
    // Answers a command only after a delay.
    void delay(const QByteArray& command, int ms) { delays.insert(command, ms); }
    // The replies of a Brelix Torvi+ with a recent firmware.
    void scriptTorviPlus();
    // Commands that get no echo and no answer at all; "*" silences everything.
    void ignore(const QByteArray& command) { ignored.insert(command); }
    // The next time only, command gets no echo and no answer.
    void ignoreOnce(const QByteArray& command) { ignoredOnce.insert(command); }
    // Commands without a scripted answer are taken silently (echo and prompt) instead of
    // being answered with the command and '?'.
    void acceptUnscripted() { acceptAll = true; }
    // Answers "capture" and "capture rle" with these bytes between the echo and the prompt.
    void answerCapture(const QByteArray& payload);
    // Answers the remote-screen commands: "refresh on", "refresh rle" (with the usage text of
    // a device without the compressed stream unless rle), "refresh off", "touch x y" and
    // "release". The updates themselves are the test's to send, with chatter.
    void scriptScreen(bool rle);
    // The stream was switched on by the last "refresh" command.
    bool isStreaming() const { return streaming; }
    // One remote-screen update as a device streams it: the marker line, the rectangle, the
    // payload and the prompt.
    static QByteArray updateBytes(const QByteArray& marker, QRect rect, const QByteArray& payload);
    // Unasked bytes, as a device that keeps talking sends them.
    void chatter(const QByteArray& bytes);
    // Closes the far side: the port vanishes under the application.
    void hangUp();

    // Command lines received, without their CR, and when each arrived (ms since start).
    QList<QByteArray> commands() const { return lines; }
    QList<qint64> commandTimes() const { return times; }
    qint64 elapsed() const { return clock.elapsed(); }
    // The baud rate the application set on the port, or -1.
    int baudRate() const;

signals:
    void commandReceived(QByteArray command);

private:
    void onReadable();
    void respond(const QByteArray& command);
    QByteArray replyTo(const QByteArray& command);
    // Bytes leave as fast as the far side reads them, without holding up the event loop.
    void writeAll(const QByteArray& bytes);
    void writePending();

    int master = -1;
    int slave = -1;
    QString slavePath;
    QSocketNotifier* notifier = nullptr;
    QSocketNotifier* writable = nullptr;
    QByteArray outgoing;
    QByteArray partial;
    QHash<QByteArray, QList<QByteArray>> script;
    QHash<QByteArray, QByteArray> raw;
    QHash<QByteArray, int> delays;
    QSet<QByteArray> ignored;
    QSet<QByteArray> ignoredOnce;
    bool acceptAll = false;
    bool scans = false;
    qint16 scanRaw = 0;
    int scanCount = -1;
    bool scanClose = true;
    bool scanOpen = false;
    bool screenScripted = false;
    bool streaming = false;
    QList<QByteArray> lines;
    QList<qint64> times;
    QElapsedTimer clock;
};
