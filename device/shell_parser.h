#pragma once

#include "device/shell_message.h"

#include <QByteArray>
#include <QList>
#include <QRect>

// Cuts a device's reply stream (text lines, echoes, prompts, sweep blocks, screen captures
// and remote-screen updates) into ShellMessages. Pure bytes in, messages out; every state
// holds a bounded number of bytes, whatever the device sends.
class ShellParser {
public:
    // Longest text line kept; longer ones are reported cut short and dropped.
    static constexpr int kMaxLine = 65536;
    // Longest text kept from in front of stream markers.
    static constexpr int kMaxHeld = 4096;
    // Largest block of an RLE8 capture or update.
    static constexpr int kMaxBlock = 4096;
    // Largest screen rectangle or RLE8 capture accepted.
    static constexpr int kMaxScreen = 1024;

    enum State {
        Text = 0,
        BeforeBlock = 1,
        SweepBlock = 2,
        CaptureHeader = 3,
        RawCapture = 4,
        FirstBlock = 5,
        CaptureRows = 6,
        UpdateHeader = 7,
        UpdatePayload = 8,
        UpdateRle = 9,
    };

    void reset();
    // What the command about to be written answers: its echo text (without CR), the reply
    // kind and for a capture the raw size in bytes.
    void expect(const QByteArray& echo, ReplyKind replyKind, int captureBytes);
    QList<ShellMessage> feed(const QByteArray& bytes);

    int currentState() const { return state; }
    // Bytes the parser holds between feeds (for bounds checks).
    qsizetype retainedBytes() const { return buffer.size() + held.size() + blocks.size(); }

private:
    bool step(QList<ShellMessage>& out);
    bool parseText(QList<ShellMessage>& out);
    bool parseScanBlock(QList<ShellMessage>& out);
    bool stepCaptureHeader();
    bool stepRawCapture(QList<ShellMessage>& out);
    bool stepBlock(QList<ShellMessage>& out);
    bool stepUpdateHeader();
    bool stepUpdatePayload(QList<ShellMessage>& out);
    bool stepUpdateRle(QList<ShellMessage>& out);
    void flushSamples(QList<ShellMessage>& out);
    bool atPrompt() const;
    bool atPartialPrompt() const;
    qsizetype available() const { return buffer.size() - pos; }
    const char* at() const { return buffer.constData() + pos; }
    void appendLine(QList<ShellMessage>& out, QByteArray text);

    // The remote-screen update being read.
    struct Update {
        QRect rect;
        char marker = 0;       // first letter of its marker: 'b', 'f', 'r' or 's'
        qint64 pixelsLeft = 0; // pixels an "rle8" update still has to cover
        // Most bytes an "rle8" update may gather: palette block + 2 x w x h + 2.
        qint64 rleLimit = 0;
    };

    State state = Text;
    QByteArray buffer;
    qsizetype pos = 0;
    QByteArray expectEcho;
    QByteArray held;
    ReplyKind replyKind = ReplyKind::Text;
    int captureBytes = 0;
    QByteArray blocks;
    int rowsLeft = 0;
    bool streamRle = false;
    QList<qint16> samples;
    int points = 0;
    bool skipPrompt = false;
    Update update;
};
