/*
 * Plays the far end of a serial link on a pseudo-terminal, so a client can open slavePath like a
 * real port. After start(), bytes from the client are cut into commands at each carriage return,
 * logged with their arrival time and answered from scripted replies. An ordinary reply is the
 * echoed command, its lines and the prompt "ch> ". Output goes through one queue that writePending
 * empties as the terminal accepts it, so a slow reader does not block the event loop.
 */
#include "fake_device.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

FakeDevice::FakeDevice(QObject* parent) : QObject(parent) {}

FakeDevice::~FakeDevice() {
    hangUp();
    if (slave >= 0)
        ::close(slave);
}

// Returns false when no terminal pair can be opened. The slave end stays open here too, which
// keeps the link alive while no client is connected and lets baudRate() read its settings. The
// master is non-blocking because the read and write loops run until the terminal has no more data
// or room.
bool FakeDevice::start() {
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return false;
    // The far side stays raw, so the bytes pass as written.
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    slavePath = QString::fromLocal8Bit(name);
    notifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &FakeDevice::onReadable);
    writable = new QSocketNotifier(master, QSocketNotifier::Write, this);
    // A terminal with free room is writable nearly all the time, so this notifier would fire
    // without pause. writePending enables it while bytes are waiting.
    writable->setEnabled(false);
    connect(writable, &QSocketNotifier::activated, this, &FakeDevice::writePending);
    clock.start();
    return true;
}

// A second call for the same command replaces its reply. An empty list is a valid answer, just
// echo and prompt, and differs from a command that is not scripted.
void FakeDevice::answer(const QByteArray& command, const QList<QByteArray>& reply) {
    script.insert(command, reply);
}

// The order matters: handshakeEnd takes the last entry as the end of the handshake.
const QList<QByteArray>& handshakeCommands() {
    static const QList<QByteArray> commands = {"version",    "info",       "help",
                                               "zero",       "sweep",      "ext_gain",
                                               "level",      "modulation", "modulation ctcss",
                                               "vbat_offset"};
    return commands;
}

// Gives the index of the first line after the handshake: with "vbat_offset" at index 9 it is 10.
// If that command has not arrived, all lines count as handshake.
qsizetype handshakeEnd(const QList<QByteArray>& lines) {
    const qsizetype last = lines.indexOf(handshakeCommands().last());
    return last < 0 ? lines.size() : last + 1;
}

void FakeDevice::scriptTorviPlus() {
    answer("version", {"Brelix4_v1.4-341-g7a2c", "HW Version:V0.5.4 max2871"});
    answer("info", {"Brelix TORVI+ YQ407", "2019-2024 Copyright", "Platform: ChibiOS"});
    answer("help", {"commands: version reset freq info help zero sweep ext_gain level",
                    "Other commands: modulation vbat vbat_offset scanraw ui capture touch"});
    answer("zero", {"174 dBm"});
    answer("sweep", {"0 800000000 450"});
    answer("ext_gain", {"0"});
    answer("level", {"-10.0"});
    answer("modulation", {"usage: modulation off|am|fm|burst|ctcss"});
    answer("modulation ctcss", {"off"});
    answer("vbat_offset", {"300"});
    answer("vbat", {"4101 mV"});
    answer("ui on", {});
    answer("abort", {});
}

// A negative count means as many samples as the command asks for. With close false the scan stays
// open until "abort".
void FakeDevice::answerScans(qint16 raw, int count, bool close) {
    scans = true;
    scanRaw = raw;
    scanCount = count;
    scanClose = close;
}

QByteArray FakeDevice::sampleBytes(qint16 raw, int count) {
    // A sample is the letter x and the value with its low byte first: 0x1234 becomes x, 0x34,
    // 0x12. The cast to unsigned keeps the sign from being shifted in, so -1 gives FF FF.
    const char sample[] = {'x', char(quint16(raw) & 0xFF), char(quint16(raw) >> 8)};
    return QByteArray(sample, sizeof sample).repeated(qMax(count, 0));
}

void FakeDevice::answerCapture(const QByteArray& payload) {
    // The payload is binary, so it is stored as a raw reply; the line-based path would add a line
    // ending to it.
    for (const char* command : {"capture", "capture rle"})
        answerRaw(command, command + QByteArray("\r\n") + payload + "ch> ");
}

void FakeDevice::scriptScreen(bool rle) {
    screenScripted = true;
    answer("refresh on", {});
    answer("refresh off", {});
    // A refusal is a reply with text. replyTo relies on this: an empty reply to "refresh rle"
    // switches streaming on, a usage line does not.
    answer("refresh rle", rle ? QList<QByteArray>{} : QList<QByteArray>{"usage: refresh off|on"});
}

// The header is x, y, width and height as 16-bit numbers, low byte first, eight bytes in all. A
// width of 320, 0x0140, is sent as 40 01.
QByteArray FakeDevice::updateBytes(const QByteArray& marker, QRect rect,
                                   const QByteArray& payload) {
    QByteArray header;
    for (const int v : {rect.x(), rect.y(), rect.width(), rect.height()}) {
        header += char(quint16(v) & 0xFF);
        header += char(quint16(v) >> 8);
    }
    return marker + "\r\n" + header + payload + "ch> ";
}

void FakeDevice::chatter(const QByteArray& bytes) {
    writeAll(bytes);
}

// The notifiers go before the descriptors are closed, since they must not watch a closed or reused
// number. Setting the descriptors to -1 makes a second call harmless and lets writeAll drop
// replies that were still delayed.
void FakeDevice::hangUp() {
    delete notifier;
    notifier = nullptr;
    delete writable;
    writable = nullptr;
    outgoing.clear();
    if (slave >= 0)
        ::close(slave);
    slave = -1;
    if (master >= 0)
        ::close(master);
    master = -1;
}

// Both ends of the pair share one set of terminal settings, so this sees the speed the client
// chose. -1 means no open terminal, 0 a speed outside the list.
int FakeDevice::baudRate() const {
    termios t{};
    if (slave < 0 || ::tcgetattr(slave, &t) != 0)
        return -1;
    switch (::cfgetospeed(&t)) {
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    case B460800:
        return 460800;
    case B576000:
        return 576000;
    case B921600:
        return 921600;
    default:
        return 0;
    }
}

void FakeDevice::onReadable() {
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(master, chunk, sizeof chunk);
        if (n <= 0)
            break;
        partial.append(chunk, qsizetype(n));
    }
    qsizetype cr;
    // Reads may split a command anywhere. The rest without a carriage return stays in `partial`:
    // "ver" followed by "sion\r" still yields "version".
    while ((cr = partial.indexOf('\r')) >= 0) {
        const QByteArray command = partial.left(cr);
        partial.remove(0, cr + 1);
        // Both lists grow together, so entry i of `times` belongs to entry i of `lines`.
        lines << command;
        times << clock.elapsed();
        respond(command);
        emit commandReceived(command);
    }
}

void FakeDevice::respond(const QByteArray& command) {
    // remove() reports whether the entry existed, so such a command is skipped once and answered
    // the next time. An entry "*" silences all commands.
    if (ignored.contains(command) || ignored.contains("*") || ignoredOnce.remove(command))
        return;
    // The reply is built on arrival even if it is sent later, so the scan and streaming state
    // changes at once. A delayed reply can be overtaken by that of a later command.
    const QByteArray bytes = replyTo(command);
    const int ms = delays.value(command, 0);
    if (ms > 0)
        QTimer::singleShot(ms, this, [this, bytes] { writeAll(bytes); });
    else
        writeAll(bytes);
}

// The checks run in order of precedence: raw replies override all else, then come scan and screen
// handling, and the line script is last.
QByteArray FakeDevice::replyTo(const QByteArray& command) {
    if (raw.contains(command))
        return raw.value(command);
    // With a scan open, the closing brace follows the prompt. The flag is cleared, so another
    // abort gets its scripted reply.
    if (scans && scanOpen && command == "abort") {
        scanOpen = false;
        return "abort\r\nch> }";
    }
    if (scans && command.startsWith("scanraw ")) {
        // Field 3 is the point count: "scanraw 0 1000 450" asks for 450 samples. A missing field
        // reads as 0 and gives none.
        const int asked = command.split(' ').value(3).toInt();
        const int n = scanCount >= 0 ? scanCount : asked;
        const QByteArray out = command + "\r\n{" + sampleBytes(scanRaw, n);
        scanOpen = !scanClose;
        return scanClose ? out + "}ch> " : out;
    }
    if (screenScripted && command.startsWith("refresh "))
        streaming = command == "refresh on" ||
                    (command == "refresh rle" && script.value(command).isEmpty());
    if (screenScripted && (command.startsWith("touch ") || command == "release"))
        return command + "\r\nch> ";
    QByteArray out = command + "\r\n";
    const auto it = script.constFind(command);
    // An unknown command is echoed again with a question mark, unless acceptAll turns it into a
    // plain echo and prompt.
    if (it == script.constEnd()) {
        if (!acceptAll)
            out += command + "?\r\n";
    } else {
        for (const QByteArray& line : *it)
            out += line + "\r\n";
    }
    return out + "ch> ";
}

void FakeDevice::writeAll(const QByteArray& bytes) {
    if (master < 0)
        return;
    // New bytes join the end of the queue, so they cannot overtake what an earlier partial write
    // left behind.
    outgoing += bytes;
    writePending();
}

void FakeDevice::writePending() {
    while (master >= 0 && !outgoing.isEmpty()) {
        const ssize_t n = ::write(master, outgoing.constData(), size_t(outgoing.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // full: the rest goes when the far side has read
        // A write may take fewer bytes than offered; just those are removed.
        outgoing.remove(0, n);
    }
    if (writable)
        writable->setEnabled(!outgoing.isEmpty());
}
