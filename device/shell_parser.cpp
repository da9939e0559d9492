#include "device/shell_parser.h"

#include <climits>
#include <cstring>

namespace {

constexpr char kPrompt[] = "ch> ";
constexpr int kPromptSize = 4;

quint16 readU16(const char* p) {
    return quint16(quint8(p[0]) | (quint16(quint8(p[1])) << 8));
}

qint16 readI16(const char* p) {
    return qint16(readU16(p));
}

ShellMessage textMessage(int kind, QByteArray text) {
    ShellMessage m;
    m.kind = kind;
    m.data = std::move(text);
    return m;
}

// The Line reported in place of an over-long one.
QByteArray cutShort(const char* text) {
    return QByteArray(text, 80) + "...";
}

} // namespace

void ShellParser::reset() {
    *this = ShellParser();
}

void ShellParser::expect(const QByteArray& echo, int kind, int bytes) {
    expectEcho = echo;
    replyKind = kind;
    captureBytes = bytes;
}

QList<ShellMessage> ShellParser::feed(const QByteArray& bytes) {
    QList<ShellMessage> out;
    if (buffer.isEmpty())
        buffer = bytes; // shares the caller's data, no copy
    else
        buffer.append(bytes);
    while (pos < buffer.size() && step(out)) {
    }
    flushSamples(out);
    if (pos >= buffer.size())
        buffer.clear();
    else if (pos > 0)
        buffer = buffer.mid(pos); // copies only the unread tail
    pos = 0;
    // Only an unterminated text line can pile up in these states.
    if ((state == Text || state == SweepBlock) && buffer.size() > kMaxLine) {
        appendLine(out, cutShort(buffer.constData()));
        buffer.clear();
    }
    return out;
}

bool ShellParser::step(QList<ShellMessage>& out) {
    switch (state) {
    case Text:
        return parseText(out);
    case BeforeBlock: {
        const char c = *at();
        if (c == '\r' || c == '\n') {
            ++pos;
        } else if (c == '{') {
            ++pos;
            points = 0;
            state = SweepBlock;
        } else {
            state = Text; // an error text instead of a block
        }
        return true;
    }
    case SweepBlock:
        return parseScanBlock(out);
    case CaptureHeader:
        return stepCaptureHeader();
    case RawCapture:
        return stepRawCapture(out);
    case FirstBlock:
    case CaptureRows:
        return stepBlock(out);
    case UpdateHeader:
        return stepUpdateHeader();
    case UpdatePayload:
        return stepUpdatePayload(out);
    case UpdateRle:
        return stepUpdateRle(out);
    }
    state = Text;
    return true;
}

bool ShellParser::atPrompt() const {
    return available() >= kPromptSize && std::memcmp(at(), kPrompt, kPromptSize) == 0;
}

bool ShellParser::atPartialPrompt() const {
    return available() < kPromptSize && std::memcmp(at(), kPrompt, size_t(available())) == 0;
}

void ShellParser::appendLine(QList<ShellMessage>& out, QByteArray text) {
    out.append(textMessage(ShellMessage::Line, std::move(text)));
}

bool ShellParser::parseText(QList<ShellMessage>& out) {
    if (atPrompt()) {
        pos += kPromptSize;
        if (skipPrompt)
            skipPrompt = false;
        else
            out.append(textMessage(ShellMessage::Prompt, {}));
        return true;
    }
    if (atPartialPrompt())
        return false;
    const char* start = at();
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', size_t(available())));
    if (!lf)
        return false;
    qsizetype length = lf - start;
    pos += length + 1;
    if (length > kMaxLine) {
        appendLine(out, cutShort(start));
        return true;
    }
    if (length > 0 && start[length - 1] == '\r')
        --length;
    QByteArray text(start, length);

    // The awaited echo wins over a marker word that the command itself may end with.
    const bool isEcho = !expectEcho.isEmpty() && (held + text).endsWith(expectEcho);
    if (!isEcho) {
        static const char* const markers[] = {"bulk", "fill", "rle8", "scrl"};
        for (const char* m : markers) {
            if (text.endsWith(m)) {
                held.append(text.constData(), text.size() - 4);
                if (held.size() > kMaxHeld)
                    held = held.right(kMaxHeld);
                marker = m[0];
                state = UpdateHeader;
                return true;
            }
        }
    }
    text.prepend(held);
    held.clear();
    if (isEcho) {
        expectEcho.clear();
        out.append(textMessage(ShellMessage::Echo, std::move(text)));
        if (replyKind == 1)
            state = BeforeBlock;
        else if (replyKind == 2)
            state = CaptureHeader;
    } else {
        appendLine(out, std::move(text));
    }
    return true;
}

bool ShellParser::parseScanBlock(QList<ShellMessage>& out) {
    const char* p = at();
    const qsizetype n = available();
    if (*p == 'x') {
        // Take the whole run of complete samples at once.
        qsizetype run = 0;
        while (run * 3 + 3 <= n && p[run * 3] == 'x')
            ++run;
        if (run == 0)
            return false; // 'x' with its value still on the way
        const qsizetype old = samples.size();
        samples.resize(old + run);
        qint16* out = samples.data() + old;
        for (qsizetype i = 0; i < run; ++i)
            out[i] = readI16(p + i * 3 + 1);
        pos += run * 3;
        points = int(qMin<qint64>(qint64(points) + run, INT_MAX));
        return true;
    }
    if (*p == '}') {
        ++pos;
        flushSamples(out);
        ShellMessage m;
        m.kind = ShellMessage::BlockEnd;
        m.count = points;
        out.append(m);
        state = Text;
        return true;
    }
    if (atPrompt()) {
        pos += kPromptSize;
        return true;
    }
    if (atPartialPrompt())
        return false;
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(n)));
    if (!lf)
        return false;
    const qsizetype length = lf - p;
    pos += length + 1;
    flushSamples(out);
    appendLine(out, length > kMaxLine ? cutShort(p) : QByteArray(p, length).trimmed());
    return true;
}

bool ShellParser::stepCaptureHeader() {
    const qsizetype n = available();
    if (n < 8) {
        if (n < captureBytes)
            return false;
        state = RawCapture;
        return true;
    }
    const char* p = at();
    const qint64 width = readU16(p + 2);
    const qint64 height = readU16(p + 4);
    const bool rle8 = p[0] == 'B' && p[1] == 'M' && p[6] == 8 && p[7] == 1 && height > 0 &&
                      width <= kMaxScreen && height <= kMaxScreen &&
                      width * height * 2 == qint64(captureBytes);
    if (!rle8) {
        state = RawCapture;
        return true;
    }
    blocks = QByteArray(p, 8);
    rowsLeft = int(height);
    streamRle = false;
    pos += 8;
    state = FirstBlock;
    return true;
}

bool ShellParser::stepRawCapture(QList<ShellMessage>& out) {
    const qsizetype size = qMax(captureBytes, 0);
    if (available() < size)
        return false;
    ShellMessage m;
    m.kind = ShellMessage::CaptureData;
    m.data = QByteArray(at(), size);
    out.append(m);
    pos += size;
    state = Text;
    return true;
}

bool ShellParser::stepBlock(QList<ShellMessage>& out) {
    if (available() < 2)
        return false;
    const int length = readU16(at());
    if (length > kMaxBlock) {
        state = Text; // read on as text
        streamRle = false;
        blocks.clear();
        return true;
    }
    if (available() < length + 2)
        return false;
    blocks.append(at(), length + 2);
    pos += length + 2;
    if (state == FirstBlock) {
        if (streamRle) {
            rleLimit = blocks.size() + 2 * pixelsLeft + 2;
            state = UpdateRle;
        } else {
            state = CaptureRows;
        }
        return true;
    }
    if (--rowsLeft <= 0) {
        ShellMessage m;
        m.kind = ShellMessage::CaptureData;
        m.data = std::move(blocks);
        m.rle = true;
        out.append(m);
        blocks.clear();
        state = Text;
    }
    return true;
}

bool ShellParser::stepUpdateHeader() {
    if (available() < 8)
        return false;
    const char* p = at();
    const int x = readI16(p), y = readI16(p + 2), w = readI16(p + 4), h = readI16(p + 6);
    pos += 8;
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > kMaxScreen || y + h > kMaxScreen) {
        state = Text;
        return true;
    }
    rect = QRect(x, y, w, h);
    if (marker == 'r') {
        blocks.clear();
        pixelsLeft = qint64(w) * h;
        streamRle = true;
        state = FirstBlock;
    } else {
        state = UpdatePayload;
    }
    return true;
}

bool ShellParser::stepUpdatePayload(QList<ShellMessage>& out) {
    const qsizetype size = marker == 'b' ? qsizetype(rect.width()) * rect.height() * 2 : 2;
    if (available() < size)
        return false;
    ShellMessage m;
    m.kind = ShellMessage::ScreenUpdate;
    m.data = QByteArray(at(), size);
    m.rect = rect;
    m.fill = marker == 'f';
    m.scroll = marker == 's';
    out.append(m);
    pos += size;
    state = Text;
    skipPrompt = true;
    return true;
}

bool ShellParser::stepUpdateRle(QList<ShellMessage>& out) {
    const int c = qint8(*at());
    const int size = c >= 0 ? c + 2 : (c == -128 ? 1 : 2);
    if (available() < size)
        return false;
    blocks.append(at(), size);
    pos += size;
    pixelsLeft -= c >= 0 ? c + 1 : (c == -128 ? 0 : 1 - c);
    if (pixelsLeft <= 0) {
        ShellMessage m;
        m.kind = ShellMessage::ScreenUpdate;
        m.data = std::move(blocks);
        m.rect = rect;
        m.rle = true;
        out.append(m);
        blocks.clear();
        streamRle = false;
        skipPrompt = true;
        state = Text;
    } else if (blocks.size() > rleLimit) {
        // No PackBits coding of w x h pixels is this long: give the update up.
        blocks.clear();
        streamRle = false;
        state = Text;
    }
    return true;
}

void ShellParser::flushSamples(QList<ShellMessage>& out) {
    if (samples.isEmpty())
        return;
    ShellMessage m;
    m.kind = ShellMessage::Samples;
    m.samples = std::move(samples);
    samples = QList<qint16>();
    out.append(m);
}
