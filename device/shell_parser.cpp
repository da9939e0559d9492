#include "device/shell_parser.h"

#include <climits>
#include <cstring>

namespace {

// The shell prints this, without a line end, when it is ready for the next command.
constexpr char kPrompt[] = "ch> ";
constexpr int kPromptSize = 4;
// A sweep sample is 'x' and a signed 16-bit value.
constexpr int kSampleSize = 3;
// A remote-screen marker word ("bulk", "fill", "rle8", "scrl") ends its line.
constexpr int kMarkerSize = 4;
// Capture header: "BM", width and height (u16 each), then the bytes 8 and 1 that mark RLE8.
constexpr int kCaptureHeaderSize = 8;
// Update header: x, y, w, h as signed 16-bit values.
constexpr int kUpdateHeaderSize = 8;
// Screen pixels travel as RGB565: two bytes each.
constexpr int kPixelBytes = 2;
// An over-long line is reported by its first bytes only.
constexpr int kCutShortBytes = 80;

// The device sends its binary integers little-endian.
quint16 readU16(const char* p) {
    return quint16(quint8(p[0]) | (quint16(quint8(p[1])) << 8));
}

qint16 readI16(const char* p) {
    return qint16(readU16(p));
}

ShellMessage textMessage(ShellMessage::Kind kind, QByteArray text) {
    ShellMessage m;
    m.kind = kind;
    m.data = std::move(text);
    return m;
}

// An RLE8 capture as received: its header and blocks.
ShellMessage rleCapture(QByteArray blocks) {
    ShellMessage m;
    m.kind = ShellMessage::CaptureData;
    m.data = std::move(blocks);
    m.rle = true;
    return m;
}

// The Line reported in place of an over-long one.
QByteArray cutShort(const char* text) {
    return QByteArray(text, kCutShortBytes) + "...";
}

} // namespace

void ShellParser::reset() {
    *this = ShellParser();
}

void ShellParser::expect(const QByteArray& echo, ReplyKind kind, int bytes) {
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
                held.append(text.constData(), text.size() - kMarkerSize);
                if (held.size() > kMaxHeld)
                    held = held.right(kMaxHeld);
                update.marker = m[0];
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
        if (replyKind == ReplyKind::SweepBlock)
            state = BeforeBlock;
        else if (replyKind == ReplyKind::Capture)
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
        while ((run + 1) * kSampleSize <= n && p[run * kSampleSize] == 'x')
            ++run;
        if (run == 0)
            return false; // 'x' with its value still on the way
        const qsizetype old = samples.size();
        samples.resize(old + run);
        qint16* out = samples.data() + old;
        for (qsizetype i = 0; i < run; ++i)
            out[i] = readI16(p + i * kSampleSize + 1);
        pos += run * kSampleSize;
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
    if (n < kCaptureHeaderSize) {
        // A raw capture this small cannot hold a header: it is raw.
        if (n < captureBytes)
            return false;
        state = RawCapture;
        return true;
    }
    const char* p = at();
    const qint64 width = readU16(p + 2);
    const qint64 height = readU16(p + 4);
    // The RLE8 form only when its screen is the one whose raw size the command expects.
    const bool rle8 = p[0] == 'B' && p[1] == 'M' && p[6] == 8 && p[7] == 1 && height > 0 &&
                      width <= kMaxScreen && height <= kMaxScreen &&
                      width * height * kPixelBytes == qint64(captureBytes);
    if (!rle8) {
        state = RawCapture;
        return true;
    }
    blocks = QByteArray(p, kCaptureHeaderSize);
    rowsLeft = int(height); // one row block per screen row
    streamRle = false;
    pos += kCaptureHeaderSize;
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
    // A block is its u16 length and that many bytes.
    if (available() < 2)
        return false;
    const int length = readU16(at());
    if (length > kMaxBlock) {
        // A capture given up leaves as what arrived of it, so the link reports it as bad; the
        // prompt after a capture cut short between its rows reads as such a length.
        if (!streamRle)
            out.append(rleCapture(std::move(blocks)));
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
            update.rleLimit = blocks.size() + 2 * update.pixelsLeft + 2;
            state = UpdateRle;
        } else {
            state = CaptureRows;
        }
        return true;
    }
    if (--rowsLeft <= 0) {
        out.append(rleCapture(std::move(blocks)));
        blocks.clear();
        state = Text;
    }
    return true;
}

bool ShellParser::stepUpdateHeader() {
    if (available() < kUpdateHeaderSize)
        return false;
    const char* p = at();
    const int x = readI16(p), y = readI16(p + 2), w = readI16(p + 4), h = readI16(p + 6);
    pos += kUpdateHeaderSize;
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > kMaxScreen || y + h > kMaxScreen) {
        state = Text;
        return true;
    }
    update.rect = QRect(x, y, w, h);
    if (update.marker == 'r') {
        blocks.clear();
        update.pixelsLeft = qint64(w) * h;
        streamRle = true;
        state = FirstBlock;
    } else {
        state = UpdatePayload;
    }
    return true;
}

bool ShellParser::stepUpdatePayload(QList<ShellMessage>& out) {
    // "bulk" carries every pixel; "fill" one colour and "scrl" one row offset, two bytes each.
    const QRect& rect = update.rect;
    const qsizetype size =
        update.marker == 'b' ? qsizetype(rect.width()) * rect.height() * kPixelBytes : 2;
    if (available() < size)
        return false;
    ShellMessage m;
    m.kind = ShellMessage::ScreenUpdate;
    m.data = QByteArray(at(), size);
    m.rect = rect;
    m.fill = update.marker == 'f';
    m.scroll = update.marker == 's';
    out.append(m);
    pos += size;
    state = Text;
    skipPrompt = true;
    return true;
}

bool ShellParser::stepUpdateRle(QList<ShellMessage>& out) {
    // PackBits: a control byte c of 0 .. 127 is followed by c + 1 literal indices, one of
    // -127 .. -1 by one index repeated 1 - c times, and -128 is a no-op.
    const int c = qint8(*at());
    const int size = c >= 0 ? c + 2 : (c == -128 ? 1 : 2);
    if (available() < size)
        return false;
    blocks.append(at(), size);
    pos += size;
    update.pixelsLeft -= c >= 0 ? c + 1 : (c == -128 ? 0 : 1 - c);
    if (update.pixelsLeft <= 0) {
        ShellMessage m;
        m.kind = ShellMessage::ScreenUpdate;
        m.data = std::move(blocks);
        m.rect = update.rect;
        m.rle = true;
        out.append(m);
        blocks.clear();
        streamRle = false;
        skipPrompt = true;
        state = Text;
    } else if (blocks.size() > update.rleLimit) {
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
