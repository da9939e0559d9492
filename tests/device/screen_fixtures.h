#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <initializer_list>

// Byte forms and pixel grids for the screen image tests.
namespace screenfixtures {

// Bytes from their values, zeros included.
inline QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values)
        bytes += char(v);
    return bytes;
}

inline QByteArray le16(int value) {
    QByteArray bytes(2, 0);
    bytes[0] = char(value & 0xff);
    bytes[1] = char((value >> 8) & 0xff);
    return bytes;
}

// A u16 length and the bytes: a palette or row block.
inline QByteArray block(const QByteArray& bytes) {
    return le16(int(bytes.size())) + bytes;
}

// RGB565 colours as they travel, high byte first.
inline QByteArray bigEndian(const QList<quint16>& colours) {
    QByteArray bytes;
    for (quint16 c : colours) {
        bytes += char(c >> 8);
        bytes += char(c & 0xff);
    }
    return bytes;
}

inline QByteArray captureHeader(int width, int height) {
    return "BM" + le16(width) + le16(height) + QByteArray("\x08\x01", 2);
}

// An RGB16 image with the given pixels, row by row.
inline QImage rgb16(int width, int height, const QList<quint16>& pixels) {
    QImage image(width, height, QImage::Format_RGB16);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint16*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = pixels.value(y * width + x);
    }
    return image;
}

// The pixels of an RGB16 image, row by row.
inline QList<quint16> pixelsOf(const QImage& image) {
    QList<quint16> pixels;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint16*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            pixels << row[x];
    }
    return pixels;
}

// The picture of a big-endian RGB565 framebuffer, as the device holds it.
inline QImage framebufferImage(const QByteArray& framebuffer, int width, int height) {
    QImage image(width, height, QImage::Format_RGB16);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint16*>(image.scanLine(y));
        const char* p = framebuffer.constData() + qsizetype(y) * width * 2;
        for (int x = 0; x < width; ++x, p += 2)
            row[x] = quint16((quint8(p[0]) << 8) | quint8(p[1]));
    }
    return image;
}

} // namespace screenfixtures
