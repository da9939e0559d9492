/*
 * Drawing changes the framebuffer first and, while refreshTimer runs, also sends the same change
 * as a record with a tag line, a rectangle, its data and a prompt. refreshTick, called by the
 * timer and by processInput in the middle of an echo, moves a box along the bottom and in rle mode
 * scrolls a band; a touch paints through the same drawRect. Captures read the framebuffer, so they
 * show changes made while nothing was streamed.
 */
#include "sim/sim_bytes.h"
#include "sim/sim_transport.h"
#include "sim/sim_words.h"

#include <algorithm>
#include <cmath>

using simwords::word;

// The screen keeps a test picture, answers captures in raw RGB565 or RLE8 form, and streams
// its changes as "fill", "bulk", "rle8" and "scrl" updates.

namespace {

const quint16 kYellow = 0xFFE0;
const quint16 kGrey = 0x4208;
const quint16 kBoxColour = 31;
const quint16 kStripeStep = 0x0841;
const quint16 kTouchWhite = 0xFFFF;

QByteArray rectHeader(int x, int y, int w, int h) {
    using simbytes::appendU16;
    QByteArray header;
    appendU16(header, x);
    appendU16(header, y);
    appendU16(header, w);
    appendU16(header, h);
    return header;
}

} // namespace

void SimTransport::drawTestPicture() {
    const int width = screen.width();
    const int height = screen.height();
    framebuffer.resize(qsizetype(width) * height * 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int wave = int((height / 4) * std::sin(0.05 * x));
            quint16 colour = 0x0000;
            if (std::abs(y - height / 2 - wave) < 2)
                colour = kYellow;
            else if (x % 40 == 0 || y % 40 == 0)
                colour = kGrey;
            const qsizetype at = (qsizetype(y) * width + x) * 2;
            framebuffer[at] = char(colour >> 8);
            framebuffer[at + 1] = char(colour & 0xFF);
        }
    }
}

// Any non-empty argument asks for the RLE8 form; without rleCapture it is ignored and raw pixels
// go out.
void SimTransport::executeCapture(const Words& words) {
    // The prompt follows with no line end.
    reply(rleCapture && !word(words, 1).isEmpty() ? captureRle() : framebuffer);
}

void SimTransport::executeRefresh(const Words& words) {
    const QByteArray argument = word(words, 1);
    if (model == 0 && argument == "rle") {
        reply("usage: refresh off|on\r\n");
        return;
    }
    rleRefresh = argument == "rle";
    if (argument == "on" || argument == "rle")
        refreshTimer.start();
    else
        refreshTimer.stop();
}

void SimTransport::executeTouch(const Words& words) {
    // drawRect clamps the corner to the screen; bound it first so that x - 4 cannot overflow.
    const auto corner = [](int at) { return int(std::clamp<qint64>(qint64(at) - 4, -8, 65536)); };
    drawRect(true, corner(simwords::integer(word(words, 1))),
             corner(simwords::integer(word(words, 2))), 8, 8, kTouchWhite);
}

// The corner is moved onto the screen before the size is cut, so a rectangle that starts off the
// left keeps its width. A touch at 2 gives corner -2, then 0 and 8 columns; one at 319 of 320
// gives 315 and 5 columns.
void SimTransport::drawRect(bool solid, int x, int y, int w, int h, quint16 colour) {
    const int width = screen.width();
    const int height = screen.height();
    x = x > width - 1 ? width - 1 : (x < 0 ? 0 : x);
    y = y > height - 1 ? height - 1 : (y < 0 ? 0 : y);
    w = qMin(width - x, w);
    h = qMin(height - y, h);
    if (w <= 0 || h <= 0)
        return;

    QByteArray pixels;
    pixels.reserve(qsizetype(w) * h * 2);
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            // Diagonal stripes repeat every 8 pixels, so there are at most 8 colours and the rle8
            // palette stays small.
            const quint16 c = solid ? colour : quint16(colour + ((i + j) % 8) * kStripeStep);
            const qsizetype at = (qsizetype(y + i) * width + x + j) * 2;
            framebuffer[at] = char(c >> 8);
            framebuffer[at + 1] = char(c & 0xFF);
            simbytes::appendColour(pixels, c);
        }
    }
    if (!refreshTimer.isActive())
        return;
    const QByteArray header = rectHeader(x, y, w, h);
    if (solid) {
        reply("fill\r\n" + header + pixels.left(2) + "ch> ");
        return;
    }
    const QByteArray coded = rleRefresh ? rle8Payload(pixels) : QByteArray();
    if (!coded.isEmpty())
        reply("rle8\r\n" + header + coded + "ch> ");
    else
        reply("bulk\r\n" + header + pixels + "ch> ");
}

void SimTransport::scrollRect(int x, int y, int w, int h) {
    const int width = screen.width();
    const int height = screen.height();
    const int firstColumn = qMax(0, x);
    const int lastColumn = qMin(width, x + w); // exclusive
    const int lastRow = qMin(height - 1, y + h) - 1;
    // Bottom row first, as each row is copied one down and would otherwise overwrite a row not yet
    // copied. With y 200 and h 80 on 320 rows, rows 279 to 200 move to 280 to 201, and row 200
    // keeps its old pixels.
    for (int row = lastRow; row >= qMax(0, y); --row) {
        for (int column = firstColumn; column < lastColumn; ++column) {
            const qsizetype from = (qsizetype(row) * width + column) * 2;
            const qsizetype to = from + qsizetype(width) * 2;
            framebuffer[to] = framebuffer[from];
            framebuffer[to + 1] = framebuffer[from + 1];
        }
    }
    if (refreshTimer.isActive())
        reply("scrl\r\n" + rectHeader(x, y, w, h) + QByteArray("\x01\x00", 2) + "ch> ");
}

void SimTransport::refreshTick() {
    // An update sent now would land inside the scan's block.
    if (scanning)
        return;
    ++refreshCount;
    const int width = screen.width();
    const int height = screen.height();
    // The remainder keeps the 32 pixel box on the screen: at width 320 it steps by 16 up to 272,
    // then returns to 0.
    drawRect(false, (refreshCount * 16) % (width - 32), height - 24, 32, 16, kBoxColour);
    if (rleRefresh) {
        // Scroll first, then paint the freed top row; the other way round the new line would be
        // copied down as well. The band is sized for the larger screen, and model 0 refuses "rle".
        scrollRect(30, 200, 450, 80);
        drawRect(false, 30, 200, 450, 1, quint16(0xF800 + (refreshCount % 32) * 32));
    }
}
