/*
 * Turns screen data from the device into RGB16 images, either as whole captures or as updates
 * painted into an existing image. Updates are clipped to the image through Area, while their
 * payload is still indexed by the full rectangle. Run-length data is first unpacked to palette
 * indices and then looked up as colours. Lengths and positions in the data are little-endian,
 * colours big-endian.
 */
#include "device/screen_image.h"

#include "device/shell_message.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr qint64 kMaxPixels = qint64(kMaxScreenSide) * kMaxScreenSide;

quint16 readLittleEndian(const char* p) {
    return quint16(quint8(p[0]) | (quint16(quint8(p[1])) << 8));
}

quint16 readBigEndian(const char* p) {
    return quint16((quint16(quint8(p[0])) << 8) | quint8(p[1]));
}

// A rectangle and its part inside an image, in 64 bits: QRect's own width and intersection
// arithmetic overflows at extreme coordinates.
struct Area {
    qint64 left = 0, top = 0, width = 0, height = 0; // the full rectangle
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;              // inside the image, x1 and y1 exclusive

    bool clippedEmpty() const { return x0 >= x1 || y0 >= y1; }
    // Pixels of the full rectangle, or -1 when there are more than the decoders accept.
    qint64 pixels() const {
        // The sides are tested before the product, because two sides near 2^32 would multiply past
        // 64 bits.
        if (width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels)
            return -1;
        return width * height;
    }
    // Position of an image pixel in the payload of the full rectangle.
    qint64 offset(int x, int y) const { return (y - top) * width + (x - left); }
};

Area areaOf(const QImage& image, const QRect& rect) {
    Area a;
    a.left = rect.left();
    a.top = rect.top();
    // QRect's right edge is inclusive: left 0 and right 9 make 10 columns. An inverted rectangle
    // becomes 0 wide.
    a.width = qMax<qint64>(0, qint64(rect.right()) - rect.left() + 1);
    a.height = qMax<qint64>(0, qint64(rect.bottom()) - rect.top() + 1);
    // Rows are written as 16-bit pixels, so an image of another format, or a null one, gets an
    // empty clip. Width and height stay set, so payload lengths can still be checked.
    if (image.format() != QImage::Format_RGB16 || a.width == 0 || a.height == 0)
        return a; // nothing to paint
    // A rectangle beside the image ends with x0 >= x1: left 120 in an image 100 wide gives 120 and
    // 100.
    a.x0 = int(qMax<qint64>(a.left, 0));
    a.y0 = int(qMax<qint64>(a.top, 0));
    a.x1 = int(qMin<qint64>(a.left + a.width, image.width()));
    a.y1 = int(qMin<qint64>(a.top + a.height, image.height()));
    return a;
}

quint16* rowOf(QImage& image, int y) {
    return reinterpret_cast<quint16*>(image.scanLine(y));
}

// Index to colour for every index byte; an index without a palette entry paints black.
using Palette = std::array<quint16, 256>;

Palette paletteOf(const char* block, qint64 length) {
    Palette colours{};
    // Two bytes make a colour; an odd last byte and entries past 256 are ignored.
    const qint64 entries = qMin<qint64>(length / 2, qint64(colours.size()));
    for (qint64 i = 0; i < entries; ++i)
        colours[size_t(i)] = readBigEndian(block + 2 * i);
    return colours;
}

// PackBits into exactly `expected` bytes at `out`.
void unpackBits(const char* data, qint64 len, char* out, qint64 expected) {
    qint64 in = 0;
    qint64 n = 0;
    while (in < len && n < expected) {
        // Read as signed whatever the platform's char is. 2 copies the next three bytes, -3
        // repeats the next byte four times (1 - c), and -128 does nothing.
        const int c = qint8(data[in++]);
        if (c >= 0) {
            // Limited by both the input left and the room in out. A literal run cut short still
            // moves in past its claimed length, which ends the loop.
            const qint64 count = std::min({qint64(c) + 1, len - in, expected - n});
            std::memcpy(out + n, data + in, size_t(count));
            n += count;
            in += c + 1;
        } else if (c != -128) {
            if (in >= len)
                break; // a repeat item without its byte
            const qint64 count = qMin<qint64>(1 - c, expected - n);
            std::memset(out + n, data[in], size_t(count));
            n += count;
            ++in;
        }
    }
    // The callers' buffers start uninitialized, so data that ends early is filled up with index 0.
    if (n < expected)
        std::memset(out + n, 0, size_t(expected - n));
}

void paintIndices(QImage& image, const Area& a, const char* indices, const Palette& palette) {
    const quint16* colours = palette.data();
    for (int y = a.y0; y < a.y1; ++y) {
        quint16* row = rowOf(image, y);
        // Starts at the first visible column: with left -2, top 0 and width 10, image row 1 begins
        // at index 12.
        const char* index = indices + a.offset(a.x0, y);
        for (int x = a.x0; x < a.x1; ++x)
            row[x] = colours[quint8(*index++)];
    }
}

} // namespace

QByteArray decodeRle8(const char* data, int len, int expected) {
    if (expected < 0 || expected > kMaxPixels)
        return {};
    QByteArray out(expected, Qt::Uninitialized);
    // Null data counts as length 0 and gives expected zero bytes.
    unpackBits(data, data ? qMax(len, 0) : 0, out.data(), expected);
    return out;
}

bool decodeCapture(const QByteArray& data, QImage& image) {
    const char* p = data.constData();
    const qint64 size = data.size();
    // The header is 10 bytes: the mark, width at 2, height at 4 and the palette's length in bytes
    // at 8. The palette follows, then the rows.
    if (size < 10 || p[0] != 'B' || p[1] != 'M')
        return false;
    const int width = readLittleEndian(p + 2);
    const int height = readLittleEndian(p + 4);
    const qint64 paletteLength = readLittleEndian(p + 8);
    if (width > kMaxScreenSide || height > kMaxScreenSide || size < 10 + paletteLength)
        return false;
    const Palette palette = paletteOf(p + 10, paletteLength);
    const quint16* colours = palette.data();

    // From here the caller's image is replaced, even if a later row is cut short and the result is
    // false; captureImage drops it then.
    image = QImage(width, height, QImage::Format_RGB16);
    // A side of 0 also gives a null image, which is no failure.
    if (width > 0 && height > 0 && image.isNull())
        return false; // out of memory
    QByteArray indexRow(width, Qt::Uninitialized);
    char* indices = indexRow.data();
    qint64 at = 10 + paletteLength;
    for (int y = 0; y < height; ++y) {
        if (size - at < 2)
            return false;
        const qint64 length = readLittleEndian(p + at);
        if (size - at - 2 < length)
            return false;
        // Each row has its own length and is unpacked separately, so a row that unpacks short does
        // not shift the next one.
        unpackBits(p + at + 2, length, indices, width);
        if (width > 0) {
            quint16* row = rowOf(image, y);
            for (int x = 0; x < width; ++x)
                row[x] = colours[quint8(indices[x])];
        }
        at += 2 + length;
    }
    return true;
}

void paintRgb565(QImage& image, const QRect& rect, const QByteArray& data) {
    const Area a = areaOf(image, rect);
    const qint64 pixels = a.pixels();
    // The payload must cover the full rectangle, including parts outside the image; extra bytes
    // are ignored.
    if (a.clippedEmpty() || pixels < 0 || data.size() < pixels * 2)
        return;
    for (int y = a.y0; y < a.y1; ++y) {
        quint16* row = rowOf(image, y);
        const char* colour = data.constData() + a.offset(a.x0, y) * 2;
        for (int x = a.x0; x < a.x1; ++x, colour += 2)
            row[x] = readBigEndian(colour);
    }
}

void paintFill(QImage& image, const QRect& rect, const QByteArray& data) {
    const Area a = areaOf(image, rect);
    if (a.clippedEmpty() || data.size() < 2)
        return;
    const quint16 colour = readBigEndian(data.constData());
    for (int y = a.y0; y < a.y1; ++y) {
        quint16* row = rowOf(image, y);
        std::fill(row + a.x0, row + a.x1, colour);
    }
}

void paintScroll(QImage& image, const QRect& rect, int dy) {
    const Area a = areaOf(image, rect);
    if (a.clippedEmpty() || dy == 0)
        return;
    const qint64 shift = dy;
    // Keeps source rows whose target lies in the image. With 100 rows and dy -10, rows 10 to 99
    // move to 0 to 89; with dy 10, rows 0 to 89 move to 10 to 99. The rectangle limits the source
    // only, and uncovered rows keep their old pixels.
    const qint64 first = qMax<qint64>(a.y0, -shift);
    const qint64 last = qMin<qint64>(image.height() - shift - 1, a.y1 - 1);
    const size_t span = size_t(a.x1 - a.x0) * sizeof(quint16);
    auto move = [&](qint64 from) {
        std::memmove(rowOf(image, int(from + shift)) + a.x0, rowOf(image, int(from)) + a.x0, span);
    };
    // Copy away from the destination side, so no source row is overwritten before it is read.
    if (shift > 0) {
        for (qint64 from = last; from >= first; --from)
            move(from);
    } else {
        for (qint64 from = first; from <= last; ++from)
            move(from);
    }
}

bool paintRle8(QImage& image, const QRect& rect, const QByteArray& data) {
    // A palette length, the palette and one packed stream for the whole rectangle, not split by
    // rows as in a capture. With under 2 bytes the length counts as 0 and the next test fails.
    const qint64 paletteLength = data.size() >= 2 ? readLittleEndian(data.constData()) : 0;
    if (data.size() < paletteLength + 2)
        return false;
    const Area a = areaOf(image, rect);
    const qint64 pixels = a.pixels();
    if (pixels < 0)
        return false;
    // An update with nothing visible is still a valid one.
    if (a.clippedEmpty())
        return true;
    const char* coded = data.constData() + 2 + paletteLength;
    // Only the indices up to the last pixel inside the image are needed.
    const qint64 needed = a.offset(a.x1 - 1, a.y1 - 1) + 1;
    // A 10 by 10 rectangle at the origin of an 8 by 5 image needs 48 of its 100 indices: row 4,
    // column 7 is index 47.
    QByteArray indices(needed, Qt::Uninitialized);
    unpackBits(coded, data.size() - 2 - paletteLength, indices.data(), needed);
    paintIndices(image, a, indices.constData(), paletteOf(data.constData() + 2, paletteLength));
    return true;
}

bool paintScreenUpdate(QImage& image, const ShellMessage& update) {
    if (update.scroll || update.fill) {
        if (update.data.size() < 2)
            return false;
        // Scroll wins if both flags are set. The shift is signed: bytes 0xF6 0xFF read as -10, ten
        // rows up.
        if (update.scroll)
            paintScroll(image, update.rect, qint16(readLittleEndian(update.data.constData())));
        else
            paintFill(image, update.rect, update.data);
        return true;
    }
    if (update.rle)
        return paintRle8(image, update.rect, update.data);
    // paintRgb565 returns silently on short data, so the length is tested here to report it.
    const qint64 pixels = areaOf(image, update.rect).pixels();
    if (pixels < 0 || update.data.size() < pixels * 2)
        return false;
    paintRgb565(image, update.rect, update.data);
    return true;
}

std::optional<QImage> captureImage(const QByteArray& data, bool rle, QSize screen) {
    if (screen.width() <= 0 || screen.height() <= 0 || screen.width() > kMaxScreenSide ||
        screen.height() > kMaxScreenSide)
        return std::nullopt;
    if (rle) {
        QImage image;
        // A capture that decodes but has another size than the screen is refused too.
        if (!decodeCapture(data, image) || image.size() != screen)
            return std::nullopt;
        return image;
    }
    // Raw data must match the screen exactly: 320 by 240 takes 153600 bytes, and a longer reply is
    // refused as well.
    if (data.size() != qint64(screen.width()) * screen.height() * 2)
        return std::nullopt;
    QImage image(screen, QImage::Format_RGB16);
    if (image.isNull())
        return std::nullopt; // out of memory
    paintRgb565(image, image.rect(), data);
    return image;
}
