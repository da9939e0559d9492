#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

#include <optional>

struct ShellMessage;

// Screen payloads of the reply stream turned into pixels of a QImage::Format_RGB16 image.
// On the wire every RGB565 colour is big-endian; in the image it is a plain 16-bit value.
// Pure apart from the image they are given; callable from any thread. Short or malformed
// data never reads outside its bytes, and nothing larger than kMaxScreenSide squared is
// decoded.

// Largest screen width or height decoded.
inline constexpr int kMaxScreenSide = 1024;

// PackBits decoding of palette indices: always exactly `expected` bytes, an overshooting
// item cut and a short input padded with index 0. Empty for an `expected` outside
// 0 ... kMaxScreenSide squared.
QByteArray decodeRle8(const char* data, int len, int expected);

// Decodes a whole RLE8 capture ("BM" header, palette block, one row block per row) into
// `image`. False for a cut or malformed capture or a size above kMaxScreenSide; `image` is
// untouched when the header already fails and holds the rows decoded so far otherwise.
bool decodeCapture(const QByteArray& data, QImage& image);

// The painters write only the part of `rect` inside the image, while the position in the
// payload is counted in the full `rect`. They do nothing to an image that is not RGB16.

// A block of big-endian RGB565 pixels covering `rect`, row by row; nothing when `data`
// holds fewer than rect.width x rect.height x 2 bytes.
void paintRgb565(QImage& image, const QRect& rect, const QByteArray& data);

// One big-endian colour for the whole of `rect`; nothing when `data` is shorter than 2.
void paintFill(QImage& image, const QRect& rect, const QByteArray& data);

// Moves the rows of `rect` by dy rows (positive: down). Rows the content leaves keep their
// pixels; the moved rows may land outside `rect`, never outside the image.
void paintScroll(QImage& image, const QRect& rect, int dy);

// A palette block followed by PackBits indices covering `rect`. False, painting nothing,
// when the palette block is cut or `rect` is larger than kMaxScreenSide squared.
bool paintRle8(QImage& image, const QRect& rect, const QByteArray& data);

// One remote-screen update painted by its form: scroll (row offset from the payload's first
// two bytes, low byte first), fill, rle8, or raw colours. False when its payload is bad.
bool paintScreenUpdate(QImage& image, const ShellMessage& update);

// The picture of a capture payload, raw or RLE8, when it is exactly a `screen` sized
// picture; empty otherwise.
std::optional<QImage> captureImage(const QByteArray& data, bool rle, QSize screen);
