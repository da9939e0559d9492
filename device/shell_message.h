#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>

// What a command answers after its echo, so the parser knows how to read the reply.
enum class ReplyKind : int {
    Text = 0,       // text lines up to the prompt
    SweepBlock = 1, // a binary sweep block ("scanraw")
    Capture = 2,    // a screen capture ("capture")
};

// One item of a device's reply stream, as ShellParser cuts it out.
struct ShellMessage {
    enum Kind {
        Line = 0,         // a text line that is not the awaited echo
        Echo = 1,         // the echo of the command in flight
        Prompt = 2,       // "ch> "
        Samples = 3,      // raw values of a sweep block, in arrival order
        BlockEnd = 4,     // '}' of a sweep block; count = samples since '{'
        CaptureData = 5,  // a screen capture; an RLE8 one given up holds what arrived
        ScreenUpdate = 6, // a complete remote-screen update
    };

    Kind kind = Line;
    QByteArray data;       // text of Line/Echo, payload of CaptureData/ScreenUpdate
    QList<qint16> samples; // Samples
    int count = 0;         // BlockEnd
    QRect rect;            // ScreenUpdate
    bool fill = false;
    bool scroll = false;
    bool rle = false; // also marks an RLE8 CaptureData
};
