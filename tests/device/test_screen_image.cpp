/*
 * Checks how screen data from the device becomes pixels, from the run-length decoder up to whole
 * captures and partial updates. Table rows build their input from the byte helpers in
 * screen_fixtures.h and compare the result pixel by pixel as RGB565 values. Updates are painted
 * onto a small picture of distinct pixels, once through the dispatcher and once through the
 * painter for their form, and both must agree. Many rows probe the edges: short or surplus data,
 * rectangles outside the image, extreme coordinates and sizes above 1024.
 */
#include "device/screen_image.h"
#include "device/shell_message.h"

#include "device/screen_fixtures.h"

#include <QTest>

#include <climits>

using namespace screenfixtures;

namespace {

// The kinds of screen update; updateOf turns them into message flags and paintDirectly into a
// painter call.
enum class Form { Raw, Fill, Rle, Scroll };

// A 4 x 3 picture whose every pixel differs: 0x10yx.
QList<quint16> basePixels() {
    // Row and column can be read from the value: x 2, y 1 gives 0x1012. A pixel that was moved or
    // left in place by mistake therefore shows where it came from.
    QList<quint16> pixels;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            pixels << quint16(0x1000 + 0x10 * y + x);
    return pixels;
}

// Raw has no flag of its own: it is the form with fill, scroll and rle all false.
ShellMessage updateOf(Form form, const QRect& rect, const QByteArray& data) {
    ShellMessage m;
    m.kind = ShellMessage::ScreenUpdate;
    m.rect = rect;
    m.data = data;
    m.fill = form == Form::Fill;
    m.scroll = form == Form::Scroll;
    m.rle = form == Form::Rle;
    return m;
}

// Paints with the painter of the form itself, as the decoders' other callers do.
void paintDirectly(QImage& image, Form form, const QRect& rect, const QByteArray& data) {
    // Results of the painters are dropped here; the caller compares only the pixels.
    switch (form) {
    case Form::Raw:
        paintRgb565(image, rect, data);
        break;
    case Form::Fill:
        paintFill(image, rect, data);
        break;
    case Form::Rle:
        paintRle8(image, rect, data);
        break;
    case Form::Scroll:
        // The offset is a signed 16-bit number, low byte first: ff ff means -1, one row up. The
        // quint8 casts keep a byte of 0x80 or more from being sign-extended. With fewer than two
        // bytes there is no offset, so nothing is painted.
        if (data.size() >= 2)
            paintScroll(image, rect, qint16(quint8(data[0]) | (quint8(data[1]) << 8)));
        break;
    }
}

// Given by its corners because its width, 2^32, does not fit an int. Painters that multiply or
// loop over the unclipped width would overflow or never finish.
const QRect kEverything(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX));

} // namespace

Q_DECLARE_METATYPE(Form)

class TestScreenImage : public QObject {
    Q_OBJECT
private slots:
    void rle8_data();
    void rle8();
    void rle8FromNothing();
    void capture_data();
    void capture();
    void painters_data();
    void painters();
    void scrollByAnyOffset_data();
    void scrollByAnyOffset();
    void otherImagesAreLeftAlone();
    void captureAtScreenSize_data();
    void captureAtScreenSize();
};

// The control byte is signed: n from 0 to 127 is followed by n + 1 literal bytes, n from -1 to
// -127 by one byte to repeat 1 - n times, and -128 stands alone.
void TestScreenImage::rle8_data() {
    QTest::addColumn<QByteArray>("coded");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QByteArray>("decoded");
    // Control 2 announces three literals. The string is split because a, b and c are hex digits
    // and would be swallowed by the \x escape.
    QTest::newRow("literal") << QByteArray("\x02"
                                           "abc")
                             << 3 << QByteArray("abc");
    // 0xfe is -2, so the 7 comes three times.
    QTest::newRow("repeat") << QByteArray("\xfe\x07") << 3 << QByteArray(3, 7);
    // The size of the result is always the expected one here: three decoded bytes, then two zeros.
    // The explicit length keeps the QByteArray constructor from stopping at the first zero.
    QTest::newRow("short input is padded")
        << QByteArray("\xfe\x07") << 5 << QByteArray("\x07\x07\x07\0\0", 5);
    QTest::newRow("-128 produces nothing") << QByteArray("\x80") << 4 << QByteArray(4, 0);
    // One literal a, two copies of b, a skipped 0x80 and the literals c and d make five bytes; the
    // sixth is padding.
    QTest::newRow("no-op between items")
        << bytesOf({0x00, 'a', 0xff, 'b', 0x80, 0x01, 'c', 'd'}) << 6 << QByteArray("abbcd\0", 6);
    // After the two literals the repeat control has no byte to repeat, so decoding stops and the
    // rest is padded.
    QTest::newRow("repeat control as last byte ends decoding") << QByteArray("\x01"
                                                                             "ab\xfe")
                                                               << 5 << QByteArray("ab\0\0\0", 5);
    // Control 5 promises six literals but two are left: those are kept and the rest is zero.
    QTest::newRow("literal longer than the input") << QByteArray("\x05"
                                                                 "ab")
                                                   << 4 << QByteArray("ab\0\0", 4);
    // 0xfb is -5, which makes six copies, of which only three fit.
    QTest::newRow("overshooting repeat is cut") << QByteArray("\xfb\x09") << 3 << QByteArray(3, 9);
    QTest::newRow("overshooting literal is cut") << QByteArray("\x03"
                                                               "abcd")
                                                 << 2 << QByteArray("ab");
    // 0x81 is -127, the longest run there is.
    QTest::newRow("128 copies") << QByteArray("\x81z") << 200
                                << QByteArray(128, 'z') + QByteArray(72, 0);
    QTest::newRow("empty") << QByteArray() << 0 << QByteArray();
    // A size that cannot be met gives an empty array, neither padding nor a partial result; the
    // same happens above 1024 * 1024.
    QTest::newRow("negative size") << QByteArray("\xfe\x07") << -1 << QByteArray();
    QTest::newRow("largest screen") << QByteArray("\x81z") << 1024 * 1024
                                    << QByteArray(128, 'z') + QByteArray(1024 * 1024 - 128, 0);
    QTest::newRow("above the largest screen")
        << QByteArray("\x81z") << 1024 * 1024 + 1 << QByteArray();
}

void TestScreenImage::rle8() {
    QFETCH(QByteArray, coded);
    QFETCH(int, expected);
    QFETCH(QByteArray, decoded);
    QCOMPARE(decodeRle8(coded.constData(), int(coded.size()), expected), decoded);
    // Bytes past `len` are never read, even when they are there.
    const QByteArray followed = coded + "\x05zzzzzz";
    // The appended bytes form a valid run of six z, so a decoder that ran on would put z where
    // padding belongs: 7 7 7 z z instead of 7 7 7 0 0.
    QCOMPARE(decodeRle8(followed.constData(), int(coded.size()), expected), decoded);
}

void TestScreenImage::rle8FromNothing() {
    // A null pointer counts as no input even with a length of 10, and the result is padding alone.
    QCOMPARE(decodeRle8(nullptr, 10, 3), QByteArray(3, 0));
    // A negative length counts as no input too; reading on would have produced a z.
    QCOMPARE(decodeRle8("\x00z", -5, 2), QByteArray(2, 0));
}

// The column "untouched" asks for the target image to be unchanged. False does not demand a
// change, it only leaves the image unchecked after a failure.
void TestScreenImage::capture_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<quint16>>("pixels");
    QTest::addColumn<bool>("untouched");

    // Colours 0, 1 and 2 of the rows below.
    const QByteArray palette = block(bigEndian({0xf800, 0x07e0, 0x001f}));
    // Each row is a block of its own: two literals 0 and 1, then index 2 twice. bytesOf is used
    // where a 0x00 occurs, since it would end a plain string.
    const QByteArray rows = block(bytesOf({0x01, 0x00, 0x01})) + block("\xff\x02");
    QTest::newRow("two by two") << captureHeader(2, 2) + palette + rows << true << QSize(2, 2)
                                << QList<quint16>{0xf800, 0x07e0, 0x001f, 0x001f} << false;
    // The fifth byte is half a colour and is ignored, which leaves indices 0 and 1; index 2 then
    // has no colour.
    QTest::newRow("palette of 5 bytes: index 2 is black")
        << captureHeader(3, 1) + block(bigEndian({0xf800, 0x07e0}) + "\x55") +
               block(bytesOf({0x02, 0x00, 0x01, 0x02}))
        << true << QSize(3, 1) << QList<quint16>{0xf800, 0x07e0, 0} << false;
    // Index 0xc8 is 200, far beyond three colours. Taken as a signed char it would be -56 and
    // point before the palette.
    QTest::newRow("index far past the palette")
        << captureHeader(2, 1) + palette + block("\x01\xc8\x02") << true << QSize(2, 1)
        << QList<quint16>{0, 0x001f} << false;
    // One literal 2 is decoded and the two missing pixels become index 0, which is the first
    // palette colour, 0xf800, and not black.
    QTest::newRow("short row pads with index 0")
        << captureHeader(3, 1) + palette + block(bytesOf({0x00, 0x02})) << true << QSize(3, 1)
        << QList<quint16>{0x001f, 0xf800, 0xf800} << false;
    QTest::newRow("no palette: every pixel black")
        << captureHeader(2, 1) + block("") + block("\xff\x01") << true << QSize(2, 1)
        << QList<quint16>{0, 0} << false;
    // Without rows the capture still succeeds, but the result is a null image.
    QTest::newRow("height 0") << captureHeader(2, 0) + palette << true << QSize()
                              << QList<quint16>() << false;
    QTest::newRow("bytes after the last row are left over")
        << captureHeader(2, 2) + palette + rows + "junk" << true << QSize(2, 2)
        << QList<quint16>{0xf800, 0x07e0, 0x001f, 0x001f} << false;

    // A capture that breaks off within its rows is refused, but what the image then holds is left
    // open.
    QTest::newRow("last row block cut") << captureHeader(2, 2) + palette + rows.chopped(1) << false
                                        << QSize() << QList<quint16>() << false;
    QTest::newRow("row length missing")
        << captureHeader(2, 2) + palette + block(bytesOf({0x01, 0x00, 0x01})) + "\x02" << false
        << QSize() << QList<quint16>() << false;
    // From here on the data is refused at the header or the palette, before the rows, and the
    // caller's image must stay as it was.
    QTest::newRow("fewer than 10 bytes")
        << captureHeader(2, 2) + "\x06" << false << QSize() << QList<quint16>() << true;
    QTest::newRow("not BM") << "BN" + captureHeader(2, 2).mid(2) + palette + rows << false
                            << QSize() << QList<quint16>() << true;
    QTest::newRow("palette cut") << captureHeader(2, 2) + palette.left(5) << false << QSize()
                                 << QList<quint16>() << true;
    // One pixel above the limit in one direction is enough to refuse it, however small the area.
    QTest::newRow("wider than 1024") << captureHeader(1025, 1) + palette + block("\x80") << false
                                     << QSize() << QList<quint16>() << true;
    QTest::newRow("taller than 1024")
        << captureHeader(1, 1025) + palette << false << QSize() << QList<quint16>() << true;
    // The largest size two 16-bit fields can state; it has to be refused before memory is taken
    // for it.
    QTest::newRow("65535 x 65535 header")
        << captureHeader(65535, 65535) + palette << false << QSize() << QList<quint16>() << true;
}

void TestScreenImage::capture() {
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(QSize, size);
    QFETCH(QList<quint16>, pixels);
    QFETCH(bool, untouched);
    // A recognisable 1 x 1 image, so that any replacement or write shows in the comparison.
    const QImage before = rgb16(1, 1, {0x1234});
    QImage image = before;
    QCOMPARE(decodeCapture(data, image), ok);
    if (ok) {
        // An empty size stands for the null image, whose format is Invalid.
        QCOMPARE(image.format(), size.isEmpty() ? QImage::Format_Invalid : QImage::Format_RGB16);
        // QSize() is -1 x -1 while a null QImage reports 0 x 0, hence the translation.
        QCOMPARE(image.size(), size.isValid() ? size : QSize(0, 0));
        QCOMPARE(pixelsOf(image), pixels);
    }
    if (untouched)
        QCOMPARE(image, before);
}

// "ok" judges the data and not whether a pixel changed: a rectangle outside the image succeeds, a
// payload too short for its rectangle fails and paints nothing.
void TestScreenImage::painters_data() {
    QTest::addColumn<Form>("form");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<quint16>>("pixels");

    const QList<quint16> base = basePixels();
    QTest::newRow("raw inside") << Form::Raw << QRect(1, 1, 2, 1) << bigEndian({0xaaaa, 0xbbbb})
                                << true << QList<quint16>{0x1000, 0x1001, 0x1002, 0x1003, //
                                                          0x1010, 0xaaaa, 0xbbbb, 0x1013, //
                                                          0x1020, 0x1021, 0x1022, 0x1023};
    // Columns -1 ... 1 of rows 2 ... 3: the payload is read at full-rectangle positions.
    QTest::newRow("raw partly outside")
        << Form::Raw << QRect(-1, 2, 3, 2) << bigEndian({1, 2, 3, 4, 5, 6}) << true
        << QList<quint16>{0x1000, 0x1001, 0x1002, 0x1003, //
                          0x1010, 0x1011, 0x1012, 0x1013, //
                          2,      3,      0x1022, 0x1023};
    // Four pixels need eight bytes and six are there; the three complete ones are not painted
    // either.
    QTest::newRow("raw short payload")
        << Form::Raw << QRect(0, 0, 2, 2) << bigEndian({1, 2, 3}) << false << base;
    QTest::newRow("raw outside") << Form::Raw << QRect(4, 0, 1, 1) << bigEndian({1}) << true
                                 << base;
    // In 32 bits the width of this rectangle wraps to 0 and four bytes would look like enough, so
    // the needed size must be computed without wrapping.
    QTest::newRow("raw over the whole coordinate range")
        << Form::Raw << kEverything << bigEndian({1, 2}) << false << base;

    // Columns 2 to 6 of rows -1 to 0: only columns 2 and 3 of row 0 lie in the image.
    QTest::newRow("fill partly outside")
        << Form::Fill << QRect(2, -1, 5, 2) << bigEndian({0xf00d}) << true
        << QList<quint16>{0x1000, 0x1001, 0xf00d, 0xf00d, //
                          0x1010, 0x1011, 0x1012, 0x1013, //
                          0x1020, 0x1021, 0x1022, 0x1023};
    // Two bytes serve any area, so this succeeds, but only if the rectangle is clipped before the
    // loops.
    QTest::newRow("fill over the whole coordinate range")
        << Form::Fill << kEverything << bigEndian({0xf00d}) << true << QList<quint16>(12, 0xf00d);
    QTest::newRow("fill short payload")
        << Form::Fill << QRect(0, 0, 4, 3) << QByteArray("\xf0") << false << base;
    QTest::newRow("fill empty rectangle")
        << Form::Fill << QRect(1, 1, 0, 2) << bigEndian({0xf00d}) << true << base;

    // Indices 0 1 / 1 0 for columns 3 ... 4 of rows 1 ... 2.
    const QByteArray palette = block(bigEndian({0xc000, 0xc001}));
    // Unlike a capture, an update has one run of coding for the whole rectangle with no length per
    // row. Control 3 brings indices 0 1 1 0; column 3 receives the first of each pair, column 4
    // lies outside.
    QTest::newRow("rle8 partly outside")
        << Form::Rle << QRect(3, 1, 2, 2) << palette + bytesOf({0x03, 0x00, 0x01, 0x01, 0x00})
        << true << QList<quint16>{0x1000, 0x1001, 0x1002, 0x1003, //
                                  0x1010, 0x1011, 0x1012, 0xc000, //
                                  0x1020, 0x1021, 0x1022, 0xc001};
    QTest::newRow("rle8 index without colour is black")
        << Form::Rle << QRect(0, 0, 2, 1) << palette + "\x01\x02\x01" << true
        << QList<quint16>{0,      0xc001, 0x1002, 0x1003, //
                          0x1010, 0x1011, 0x1012, 0x1013, //
                          0x1020, 0x1021, 0x1022, 0x1023};
    // A single literal 1 is coded; the three pixels after it become index 0, the colour 0xc000.
    QTest::newRow("rle8 short coding pads with index 0")
        << Form::Rle << QRect(0, 2, 4, 1) << palette + bytesOf({0x00, 0x01}) << true
        << QList<quint16>{0x1000, 0x1001, 0x1002, 0x1003, //
                          0x1010, 0x1011, 0x1012, 0x1013, //
                          0xc001, 0xc000, 0xc000, 0xc000};
    QTest::newRow("rle8 palette cut")
        << Form::Rle << QRect(0, 0, 1, 1) << palette.chopped(1) << false << base;
    QTest::newRow("rle8 nothing at all")
        << Form::Rle << QRect(0, 0, 1, 1) << QByteArray() << false << base;
    // An empty palette block is valid, in contrast to a missing one: the uncoded pixel is index 0,
    // which has no colour.
    QTest::newRow("rle8 empty palette: black")
        << Form::Rle << QRect(0, 0, 1, 1) << block("") << true
        << QList<quint16>{0,      0x1001, 0x1002, 0x1003, //
                          0x1010, 0x1011, 0x1012, 0x1013, //
                          0x1020, 0x1021, 0x1022, 0x1023};
    // Succeeds as a fill but not here, where every pixel of the unclipped rectangle would have to
    // be decoded first.
    QTest::newRow("rle8 over the whole coordinate range")
        << Form::Rle << kEverything << palette + "\xff\x01" << false << base;

    const QByteArray down = le16(1);
    // Rows 0 and 1 move to 1 and 2, and row 0 keeps its content. Source and target overlap:
    // copying from the top without a buffer would spread row 0 over the whole image.
    QTest::newRow("scroll down, whole image") << Form::Scroll << QRect(0, 0, 4, 3) << down << true
                                              << QList<quint16>{0x1000, 0x1001, 0x1002, 0x1003, //
                                                                0x1000, 0x1001, 0x1002, 0x1003, //
                                                                0x1010, 0x1011, 0x1012, 0x1013};
    // Row 1 is copied to row 2, and row 2 would land on row 3, outside the image, so it is
    // dropped.
    QTest::newRow("scroll down, rectangle on the last row keeps its top row")
        << Form::Scroll << QRect(0, 1, 4, 2) << down << true
        << QList<quint16>{0x1000, 0x1001, 0x1002, 0x1003, //
                          0x1010, 0x1011, 0x1012, 0x1013, //
                          0x1010, 0x1011, 0x1012, 0x1013};
    // The rectangle limits what is read, not what is written: row 1 lands on row 2, below it, in
    // columns 1 and 2 only.
    QTest::newRow("scroll down lands below the rectangle")
        << Form::Scroll << QRect(1, 0, 2, 2) << down << true
        << QList<quint16>{0x1000, 0x1001, 0x1002, 0x1003, //
                          0x1010, 0x1001, 0x1002, 0x1013, //
                          0x1020, 0x1011, 0x1012, 0x1023};
    // The overlap runs the other way here, so an in-place copy has to start at the top; row 2
    // keeps its content.
    QTest::newRow("scroll up") << Form::Scroll << QRect(0, 0, 4, 3) << le16(-1) << true
                               << QList<quint16>{0x1010, 0x1011, 0x1012, 0x1013, //
                                                 0x1020, 0x1021, 0x1022, 0x1023, //
                                                 0x1020, 0x1021, 0x1022, 0x1023};
    // Only columns 0 and 1 are inside. Row 0 moves to row 2, while rows 0 and 1 would come from
    // rows -2 and -1, which do not exist, and stay unchanged.
    QTest::newRow("scroll partly outside")
        << Form::Scroll << QRect(-2, -5, 4, 20) << le16(2) << true
        << QList<quint16>{0x1000, 0x1001, 0x1002, 0x1003, //
                          0x1010, 0x1011, 0x1012, 0x1013, //
                          0x1000, 0x1001, 0x1022, 0x1023};
    QTest::newRow("scroll over the whole coordinate range")
        << Form::Scroll << kEverything << down << true
        << QList<quint16>{0x1000, 0x1001, 0x1002, 0x1003, //
                          0x1000, 0x1001, 0x1002, 0x1003, //
                          0x1010, 0x1011, 0x1012, 0x1013};
    // An offset equal to the height already moves every row out, so nothing is written.
    QTest::newRow("scroll past the image")
        << Form::Scroll << QRect(0, 0, 4, 3) << le16(3) << true << base;
    QTest::newRow("scroll by 0") << Form::Scroll << QRect(0, 0, 4, 3) << le16(0) << true << base;
    // One byte is half an offset; the update is refused, whereas an offset of 0 is valid and
    // changes nothing.
    QTest::newRow("scroll without offset")
        << Form::Scroll << QRect(0, 0, 4, 3) << QByteArray("\x01") << false << base;
}

// Through the update dispatcher and through each painter itself.
void TestScreenImage::painters() {
    QFETCH(Form, form);
    QFETCH(QRect, rect);
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(QList<quint16>, pixels);
    QImage image = rgb16(4, 3, basePixels());
    QCOMPARE(paintScreenUpdate(image, updateOf(form, rect, data)), ok);
    QCOMPARE(pixelsOf(image), pixels);
    QCOMPARE(image.size(), QSize(4, 3));

    // A fresh picture, because painting twice on the first would hide differences, and a second
    // scroll would move the rows again.
    QImage direct = rgb16(4, 3, basePixels());
    paintDirectly(direct, form, rect, data);
    QCOMPARE(pixelsOf(direct), pixels);
}

void TestScreenImage::scrollByAnyOffset_data() {
    QTest::addColumn<int>("dy");
    QTest::addColumn<QList<quint16>>("pixels");
    QTest::newRow("-2") << -2 << QList<quint16>{0x1020, 0x1021, 0x1022, 0x1023, //
                                                0x1010, 0x1011, 0x1012, 0x1013, //
                                                0x1020, 0x1021, 0x1022, 0x1023};
    // paintScroll takes an int, so its callers are not bound to the 16 bits of a message. At
    // INT_MIN and INT_MAX, negating the offset or adding it to a row could overflow; the image
    // must simply stay unchanged.
    for (int dy : {INT_MIN, -100000, -3, 3, 100000, INT_MAX})
        QTest::newRow(qPrintable(QString::number(dy))) << dy << basePixels();
}

void TestScreenImage::scrollByAnyOffset() {
    QFETCH(int, dy);
    QFETCH(QList<quint16>, pixels);
    // Both rectangles cover the whole image and so share one expected result; the second adds
    // extreme edges to the extreme offsets.
    for (const QRect& rect : {QRect(0, 0, 4, 3), kEverything}) {
        QImage image = rgb16(4, 3, basePixels());
        paintScroll(image, rect, dy);
        QCOMPARE(pixelsOf(image), pixels);
    }
}

// A null image or one of another pixel format is never written, whatever the update.
void TestScreenImage::otherImagesAreLeftAlone() {
    QImage indexed(4, 3, QImage::Format_Indexed8);
    // An Indexed8 image needs a colour table that covers index 7, which fill writes next.
    indexed.setColorCount(256);
    indexed.fill(7);
    QImage argb(4, 3, QImage::Format_ARGB32);
    argb.fill(Qt::red);
    const QRect rect(0, 0, 4, 3);
    const QByteArray raw = bigEndian(QList<quint16>(12, 0xffff));
    // 0xf5 is -11 and gives twelve copies of index 0, just enough for 4 x 3 pixels.
    const QByteArray rle = block(bigEndian({0xffff})) + bytesOf({0xf5, 0x00});
    for (const QImage& original : {QImage(), indexed, argb}) {
        QImage image = original.copy();
        paintRgb565(image, rect, raw);
        paintFill(image, rect, raw);
        paintScroll(image, rect, 1);
        // The data is complete, so the result is true although the image cannot take it.
        QVERIFY(paintRle8(image, rect, rle));
        QVERIFY(paintScreenUpdate(image, updateOf(Form::Rle, rect, rle)));
        QCOMPARE(image, original);
    }
}

void TestScreenImage::captureAtScreenSize_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("rle");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QList<quint16>>("pixels"); // empty: no picture

    const QByteArray palette = block(bigEndian({0xf800, 0x07e0}));
    // The upper row is index 1 twice, the lower one index 0 twice.
    const QByteArray rle2x2 =
        captureHeader(2, 2) + palette + block("\xff\x01") + block(bytesOf({0xff, 0x00}));
    // No two bytes are equal, so swapped bytes or shifted pixels would show.
    const QList<quint16> raw{0x0102, 0x0304, 0x0506, 0x0708, 0x090a, 0x0b0c};
    QTest::newRow("raw") << bigEndian(raw) << false << QSize(3, 2) << raw;
    QTest::newRow("raw one byte short")
        << bigEndian(raw).chopped(1) << false << QSize(3, 2) << QList<quint16>();
    // Raw data has no header to check, so its length must match the screen exactly: 12 bytes for 3
    // x 2, not 11 or 13.
    QTest::newRow("raw one byte long")
        << bigEndian(raw) + "x" << false << QSize(3, 2) << QList<quint16>();
    QTest::newRow("raw of a transposed screen")
        << bigEndian(raw) << false << QSize(2, 3) << raw; // the bytes cannot tell
    QTest::newRow("rle8") << rle2x2 << true << QSize(2, 2)
                          << QList<quint16>{0x07e0, 0x07e0, 0xf800, 0xf800};
    // Both sizes have four pixels; width and height are compared, not the area.
    QTest::newRow("rle8 of another size") << rle2x2 << true << QSize(4, 1) << QList<quint16>();
    QTest::newRow("rle8 cut") << rle2x2.chopped(1) << true << QSize(2, 2) << QList<quint16>();
    QTest::newRow("raw bytes taken for rle8")
        << bigEndian(raw) << true << QSize(3, 2) << QList<quint16>();
    // Zero bytes would match a 0 x 0 screen exactly, yet there is no picture.
    QTest::newRow("no screen") << QByteArray() << false << QSize(0, 0) << QList<quint16>();
    // The byte count fits 1025 x 1, so only the size limit can refuse it.
    QTest::newRow("screen above 1024")
        << QByteArray(1025 * 2, 0) << false << QSize(1025, 1) << QList<quint16>();
}

void TestScreenImage::captureAtScreenSize() {
    QFETCH(QByteArray, data);
    QFETCH(bool, rle);
    QFETCH(QSize, screen);
    QFETCH(QList<quint16>, pixels);
    const std::optional<QImage> image = captureImage(data, rle, screen);
    // An empty pixel list means that no picture may come back, so those rows end after this check.
    QCOMPARE(image.has_value(), !pixels.isEmpty());
    if (!image)
        return;
    QCOMPARE(image->size(), screen);
    QCOMPARE(image->format(), QImage::Format_RGB16);
    QCOMPARE(pixelsOf(*image), pixels);
}

// QImage works without a QGuiApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestScreenImage)
#include "test_screen_image.moc"
