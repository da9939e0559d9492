/*
 * Turns 16-bit pixels into a palette and run-coded indices. captureRle reads the whole framebuffer
 * and codes it row by row, while rle8Payload takes the pixels of one painted rectangle and gives
 * nothing back when the coded form would not pay. Both hand their index bytes to encodeRle8, which
 * keeps no state between calls, so each row or piece decodes alone.
 */
#include "sim/sim_bytes.h"
#include "sim/sim_transport.h"

#include <algorithm>
#include <array>
#include <vector>

// The compressed screen forms: RLE8 captures and "rle8" stream updates, both palette
// indices in PackBits coding.

using simbytes::appendColour;
using simbytes::appendU16;
using simbytes::colourAt;

namespace {

constexpr int kCaptureSlots = 32;
constexpr int kLongestRun = 127; // equal bytes after the first in one repeat item
constexpr int kLongestLiteral = 128;
constexpr int kUpdatePiece = 480; // index bytes coded together in an update

} // namespace

// Repeat items are a negative count and one byte, literals a length less one and the bytes. A A A
// B C C D gives -2 A, then 3 B C C D: the run of three is an item of its own, and the pair stays
// in the literal that B opened.
QByteArray SimTransport::encodeRle8(const QByteArray& indices) {
    const qsizetype n = indices.size();
    const char* in = indices.constData();
    QByteArray out;
    out.reserve(n + n / 128 + 2);
    qsizetype literal = -1; // position of the open literal item's control byte
    for (qsizetype i = 0; i < n;) {
        qsizetype equal = 0;
        while (equal < kLongestRun && i + equal + 1 < n && in[i + equal + 1] == in[i])
            ++equal;
        if (literal < 0 || equal >= 2) {
            if (equal > 0) {
                out.append(char(-equal));
                out.append(in[i]);
                i += equal + 1;
                literal = -1;
            } else {
                literal = out.size();
                // Zero already means one literal byte, so the item is complete if the input ends
                // or a run follows.
                out.append(char(0));
                out.append(in[i++]);
            }
            continue;
        }
        // A pair inside an open literal stays literal.
        out.append(in[i++]);
        const qsizetype length = out.size() - literal - 1;
        out[literal] = char(length - 1);
        if (length == kLongestLiteral)
            literal = -1;
    }
    return out;
}

QByteArray SimTransport::captureRle() const {
    const int width = screen.width();
    const int height = screen.height();
    QByteArray out = "BM";
    appendU16(out, width);
    appendU16(out, height);
    out.append(char(8));
    out.append(char(1));

    // Slots in order of first appearance, rows from the top, each row from the left.
    std::vector<qint8> slotOf(65536, -1);
    std::array<quint16, kCaptureSlots> palette{};
    int used = 0;
    // Rows are collected apart because the palette goes out before them but is known only after
    // the last pixel.
    QByteArray rows;
    QByteArray indices(width, Qt::Uninitialized);
    char* index = indices.data();
    for (int y = 0; y < height; ++y) {
        const char* pixel = framebuffer.constData() + qsizetype(y) * width * 2;
        for (int x = 0; x < width; ++x, pixel += 2) {
            const quint16 colour = colourAt(pixel);
            qint8& slot = slotOf[colour];
            if (slot < 0 && used < kCaptureSlots) {
                palette[size_t(used)] = colour;
                slot = qint8(used++);
            }
            index[x] = char(slot < 0 ? 0 : slot);
        }
        const QByteArray coded = encodeRle8(indices);
        appendU16(rows, int(coded.size()));
        rows += coded;
    }

    appendU16(out, kCaptureSlots * 2);
    for (quint16 colour : palette)
        appendColour(out, colour);
    return out + rows;
}

QByteArray SimTransport::rle8Payload(const QByteArray& pixels) {
    const qsizetype count = pixels.size() / 2;
    if (count < 256)
        return {};
    // Distinct colours, ordered by their value with the two bytes swapped.
    std::vector<quint16> swapped;
    swapped.reserve(size_t(count));
    // The second byte becomes the high one: bytes 12 34 (hex) give the key 0x3412. The palette
    // loop below swaps it back.
    for (qsizetype i = 0; i < count; ++i)
        swapped.push_back(quint16((quint8(pixels[2 * i + 1]) << 8) | quint8(pixels[2 * i])));
    std::vector<quint16> distinct = swapped;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const qsizetype colours = qsizetype(distinct.size());
    // Indices must fit a byte, and the palette, its length field, one byte per pixel and count /
    // 64 of coding overhead must not exceed the raw 2 * count bytes. With 512 pixels, up to 251
    // colours pass.
    if (colours > 256 || count < 2 * colours + 2 + count / 64)
        return {};

    QByteArray out;
    appendU16(out, int(colours * 2));
    for (quint16 value : distinct)
        appendColour(out, quint16((value >> 8) | (value << 8)));
    QByteArray indices(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        indices[i] = char(std::lower_bound(distinct.begin(), distinct.end(), swapped[size_t(i)]) -
                          distinct.begin());
    // No item crosses a piece border; 512 pixels are coded as 480 and then 32.
    for (qsizetype at = 0; at < count; at += kUpdatePiece)
        out += encodeRle8(indices.mid(at, kUpdatePiece));
    return out;
}
