// Runs the screen image decoders and painters on arbitrary payloads and rectangles, over
// images of both model screens and a null image.
#include "device/screen_image.h"
#include "device/shell_message.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

const QSize kScreens[] = {QSize(320, 240), QSize(480, 320)};

enum Operation {
    Rgb565,
    Fill,
    Scroll,
    Rle8,
    UpdateRaw,
    UpdateScroll,
    UpdateFill,
    UpdateRle8,
    DecodeRle8,
    DecodeCapture,
    CaptureImage,
    OperationCount
};

qint16 i16(const uint8_t* p) {
    return qint16(quint16(p[0] | (p[1] << 8)));
}

void check(bool condition) {
    if (!condition)
        std::abort();
}

// The painters' paths never depend on pixel values, so the images are made once and
// painted over from run to run.
QImage& imageOf(int choice) {
    static QImage images[] = {QImage(), QImage(kScreens[0], QImage::Format_RGB16),
                              QImage(kScreens[1], QImage::Format_RGB16)};
    return images[choice];
}

void paint(QImage& image, int operation, const QRect& rect, int dy, const QByteArray& payload) {
    switch (operation) {
    case Rgb565:
        paintRgb565(image, rect, payload);
        return;
    case Fill:
        paintFill(image, rect, payload);
        return;
    case Scroll:
        paintScroll(image, rect, dy);
        return;
    case Rle8:
        paintRle8(image, rect, payload);
        return;
    }
    ShellMessage update;
    update.kind = ShellMessage::ScreenUpdate;
    update.rect = rect;
    update.data = payload;
    update.scroll = operation == UpdateScroll;
    update.fill = operation == UpdateFill;
    update.rle = operation == UpdateRle8;
    paintScreenUpdate(image, update);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Byte 0: operation and image; byte 1: options; bytes 2-9: rectangle x, y, w, h;
    // bytes 10-11: scroll offset; the rest is the payload.
    if (size < 12)
        return 0;
    const int operation = (data[0] / 3) % OperationCount;
    const int choice = data[0] % 3;
    const bool everywhere = data[1] & 0x01; // a rectangle over the whole int range
    const bool withHeader = data[1] & 0x02; // a valid capture header in front of the payload
    const bool nearLimit = data[1] & 0x04;  // decode about the largest screen's pixel count
    const QSize screen = kScreens[(data[1] >> 3) & 1];
    const QRect rect = everywhere
                           ? QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX))
                           : QRect(i16(data + 2), i16(data + 4), i16(data + 6), i16(data + 8));
    const int dy = i16(data + 10);
    QByteArray payload(reinterpret_cast<const char*>(data + 12), qsizetype(size - 12));
    if (withHeader) {
        QByteArray header("BM", 2);
        for (int v : {screen.width(), screen.height()}) {
            header += char(v & 0xff);
            header += char(v >> 8);
        }
        header += "\x08\x01";
        payload.prepend(header);
    }

    if (operation < DecodeRle8) {
        QImage& image = imageOf(choice);
        const QSize before = image.size();
        const QImage::Format format = image.format();
        paint(image, operation, rect, dy, payload);
        check(image.size() == before && image.format() == format);
    } else if (operation == DecodeRle8) {
        const int count = quint16(data[6] | (data[7] << 8));
        const int expected = nearLimit ? kMaxScreenSide * kMaxScreenSide - 1 + count % 3 : count;
        const QByteArray indices = decodeRle8(payload.constData(), int(payload.size()), expected);
        check(indices.size() == (expected <= kMaxScreenSide * kMaxScreenSide ? expected : 0));
    } else if (operation == DecodeCapture) {
        QImage captured = choice == 0 ? QImage() : imageOf(choice);
        if (decodeCapture(payload, captured)) {
            check(captured.width() <= kMaxScreenSide && captured.height() <= kMaxScreenSide);
            check(captured.isNull() || captured.format() == QImage::Format_RGB16);
        }
    } else {
        const bool rle = choice != 0;
        const std::optional<QImage> picture = captureImage(payload, rle, screen);
        check(!picture || (picture->size() == screen && picture->format() == QImage::Format_RGB16));
    }
    return 0;
}
