// The simulated screen seen through the link's own parser and decoders: captures and the
// remote stream must rebuild exactly the simulator's framebuffer.
#include "device/screen_image.h"
#include "device/shell_parser.h"

#include "device/screen_fixtures.h"
#include "sim_driver.h"

#include <QTest>

using namespace screenfixtures;
using namespace simdriver;

namespace {

// Pairs the simulator's two bytes per pixel with its own screen size. The result is the yardstick
// that decoded captures and painted streams are compared against.
QImage framebufferOf(const SimTransport& sim) {
    return framebufferImage(sim.framebuffer, sim.screen.width(), sim.screen.height());
}

// At two bytes a pixel, 480 x 320 gives 307200 bytes and 320 x 240 gives 153600.
int rawSize(const SimTransport& sim) {
    return sim.screen.width() * sim.screen.height() * 2;
}

// Feeds a reply through the parser in reads of `chunk` bytes.
QList<ShellMessage> parse(ShellParser& parser, const QByteArray& bytes, int chunk) {
    QList<ShellMessage> out;
    // The parser carries unfinished messages from one read to the next, so a single parser must
    // get every piece in order. The last read may be shorter than `chunk`, which must be above 0
    // or the loop would not advance.
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        out += parser.feed(bytes.mid(at, chunk));
    return out;
}

// The picture a capture command gives, as the link decodes it.
std::optional<QImage> capturePicture(SimTransport& sim, const QByteArray& command, bool* rle) {
    ShellParser parser;
    // Capture data is binary, so the parser learns the command, the reply kind and the raw length
    // before it sees the first byte.
    parser.expect(command, ReplyKind::Capture, rawSize(sim));
    for (const ShellMessage& m : parse(parser, send(sim, command), 4096)) {
        // `*rle` is written only when capture data arrives. After a reply without any, the
        // caller's value is unchanged and the result is empty.
        if (m.kind == ShellMessage::CaptureData) {
            *rle = m.rle;
            return captureImage(m.data, m.rle, sim.screen);
        }
    }
    return std::nullopt;
}

// The flags are tested in this order, so a message with none of them set counts as a raw "bulk"
// update.
QString formOf(const ShellMessage& m) {
    return m.scroll ? "scrl" : m.fill ? "fill" : m.rle ? "rle8" : "bulk";
}

// False when the coding holds the no-op item -128.
bool itemsAreUseful(const QByteArray& coded) {
    for (qsizetype i = 0; i < coded.size();) {
        // The control byte is read as signed: 0 to 127 announces c + 1 literal bytes, -1 to -127
        // repeats the next byte 1 - c times.
        const int c = qint8(coded[i]);
        if (c == -128)
            return false;
        // Steps over the control byte and its data. A literal with c = 3 takes 1 + 4 = 5 bytes,
        // while a repeat takes 2 whatever its length.
        i += c >= 0 ? c + 2 : 2;
    }
    return true;
}

} // namespace

// Qt Test runs each slot ending in _data to fill the table for the slot of the same name. Tests
// that need a simulator make their own, so no screen state passes from one to another.
class TestSimScreen : public QObject {
    Q_OBJECT
private slots:
    void encodeRle8_data();
    void encodeRle8();
    void encodeRle8RoundTrip();
    void capture_data();
    void capture();
    void captureOfManyColours();
    void stream_data();
    void stream();
    void rleStreamNeedsTheHigherEdition();
    void touchAtAnyPosition_data();
    void touchAtAnyPosition();
};

void TestSimScreen::encodeRle8_data() {
    QTest::addColumn<QByteArray>("indices");
    QTest::addColumn<QByteArray>("coded");
    // A lone pair costs more as a repeat: the three items would take 6 bytes against 5 for one
    // literal. The expected string is split after \x03 because the hex escape would otherwise
    // swallow the letters a, b and c.
    QTest::newRow("pair inside a literal stays literal") << QByteArray("abbc")
                                                         << QByteArray("\x03"
                                                                       "abbc");
    // 0xfc is -4 as a signed byte, which stands for 1 + 4 = 5 copies.
    QTest::newRow("five equal") << QByteArray("aaaaa")
                                << QByteArray("\xfc"
                                              "a");
    // One repeat item covers at most 128 bytes, so 300 becomes 128 + 128 + 44: 0x81 is -127 and
    // 0xd5 is -43.
    QTest::newRow("300 equal") << QByteArray(300, 'z') << QByteArray("\x81z\x81z\xd5z");
    // With no literal open, even a pair pays off as a repeat. bytesOf is used where the coding
    // holds a zero byte, since a QByteArray made from a plain C string ends at the first one.
    QTest::newRow("pair first is a repeat") << QByteArray("aab") << bytesOf({0xff, 'a', 0, 'b'});
    QTest::newRow("run of three closes the literal")
        << QByteArray("abbbc") << bytesOf({0, 'a', 0xfe, 'b', 0, 'c'});
    QByteArray distinct;
    for (int i = 0; i < 130; ++i)
        distinct += char(i);
    // Control byte 127 covers the first 128 bytes, and the 2 left over need a new literal with
    // control byte 1.
    QTest::newRow("literal closes at 128")
        << distinct << char(127) + distinct.left(128) + char(1) + distinct.mid(128);
    QTest::newRow("one byte") << QByteArray("q") << bytesOf({0, 'q'});
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestSimScreen::encodeRle8() {
    QFETCH(QByteArray, indices);
    QFETCH(QByteArray, coded);
    QCOMPARE(SimTransport::encodeRle8(indices), coded);
    // The decoder gets the expected output length as well as the coding, and must give the input
    // back.
    QCOMPARE(decodeRle8(coded.constData(), int(coded.size()), int(indices.size())), indices);
}

// Inputs with runs of every length and literal stretches decode back to themselves.
void TestSimScreen::encodeRle8RoundTrip() {
    // The fixed seed makes every run test the same inputs, so a failure can be repeated.
    quint32 seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The upper half is returned because the low bits of such a generator repeat after short
        // periods.
        return seed >> 16;
    };
    for (int round = 0; round < 300; ++round) {
        QByteArray indices;
        // Zero pieces is possible, so empty input can come up here too.
        const int pieces = int(next() % 40);
        for (int p = 0; p < pieces; ++p) {
            // Lengths from 1 to 300 fall on both sides of the 128-byte limit of one item.
            const int length = 1 + int(next() % 300);
            if (next() % 2)
                indices += QByteArray(length, char(next() % 4));
            else
                for (int i = 0; i < length; ++i)
                    indices += char(next() % 256);
        }
        const QByteArray coded = SimTransport::encodeRle8(indices);
        QVERIFY(itemsAreUseful(coded));
        // The worst case is all literals, with one control byte per 128 bytes. For 130 distinct
        // bytes the bound is 130 + 1 + 2 = 133, and the coding takes 132.
        QVERIFY(coded.size() <= indices.size() + indices.size() / 128 + 2);
        QCOMPARE(decodeRle8(coded.constData(), int(coded.size()), int(indices.size())), indices);
    }
}

void TestSimScreen::capture_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("rle");
    QTest::newRow("basic raw") << 0 << QByteArray("capture") << false;
    QTest::newRow("basic answers rle raw") << 0 << QByteArray("capture rle") << false;
    QTest::newRow("higher raw") << 1 << QByteArray("capture") << false;
    QTest::newRow("higher rle") << 1 << QByteArray("capture rle") << true;
}

void TestSimScreen::capture() {
    QFETCH(int, model);
    QFETCH(QByteArray, command);
    QFETCH(bool, rle);
    auto sim = make(model);
    // Something beyond the test picture: a touch mark.
    run(*sim, {"touch 100 60"});

    const QByteArray reply = send(*sim, command);
    QVERIFY(reply.startsWith(command + "\r\n"));
    QVERIFY(reply.endsWith("ch> "));
    // Cuts the echo with its CR LF from the front and the four bytes of the prompt from the end.
    const QByteArray payload = reply.mid(command.size() + 2).chopped(4);
    if (rle) {
        QCOMPARE(payload.left(8), captureHeader(480, 320));
        // The palette length follows the 8-byte header: 32 colours of two bytes are 64.
        QCOMPARE(payload.mid(8, 2), le16(64));
    } else {
        QCOMPARE(payload.size(), rawSize(*sim));
        QCOMPARE(payload.left(2), QByteArray("\x42\x08")); // row 0 is a grid line
    }

    // Starts as the opposite of the expected value, so the comparison below holds only if the
    // decoder really reported the form.
    bool seenRle = !rle;
    const std::optional<QImage> picture = capturePicture(*sim, command, &seenRle);
    QVERIFY(picture);
    QCOMPARE(seenRle, rle);
    QCOMPARE(*picture, framebufferOf(*sim));
    // Looks for the white touch mark by itself, because the two pictures would also agree if
    // neither had it.
    QCOMPARE(pixelsOf(*picture).at(60 * sim->screen.width() + 100), quint16(0xffff));
}

// The palette has 32 slots: the 33rd and later colours show as the first colour found.
void TestSimScreen::captureOfManyColours() {
    auto sim = make(1);
    for (int x = 0; x < 40; ++x) {
        // The framebuffer holds the high byte first, so pixel x becomes colour 0x8000 + x and the
        // first 40 pixels are all different.
        sim->framebuffer[x * 2] = char(0x80);
        sim->framebuffer[x * 2 + 1] = char(x);
    }
    bool rle = false;
    const std::optional<QImage> picture = capturePicture(*sim, "capture rle", &rle);
    // The coded form is required here, since a raw capture has no palette to run out of.
    QVERIFY(picture && rle);
    const QList<quint16> pixels = pixelsOf(*picture);
    for (int x = 0; x < 32; ++x)
        QCOMPARE(pixels.at(x), quint16(0x8000 + x));
    for (int x : {32, 39, 40, 479}) // later new colours, then the grid line of row 0
        QCOMPARE(pixels.at(x), quint16(0x8000));
    QCOMPARE(pixels.at(480 + 1), quint16(0x8000)); // black, also found late
}

void TestSimScreen::stream_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("captureCommand");
    QTest::addColumn<QByteArray>("refresh");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<QStringList>("forms"); // the update forms the stream uses
    // The forms are listed alphabetically because they are compared with the sorted keys of a
    // QMap.
    QTest::newRow("basic, refresh on") << 0 << QByteArray("capture") << QByteArray("refresh on")
                                       << 4096 << QStringList{"bulk", "fill"};
    QTest::newRow("higher, refresh on, small reads")
        << 1 << QByteArray("capture rle") << QByteArray("refresh on") << 7
        << QStringList{"bulk", "fill"};
    QTest::newRow("higher, refresh rle")
        << 1 << QByteArray("capture rle") << QByteArray("refresh rle") << 4096
        << QStringList{"fill", "rle8", "scrl"};
    QTest::newRow("higher, refresh rle, small reads")
        << 1 << QByteArray("capture") << QByteArray("refresh rle") << 5
        << QStringList{"fill", "rle8", "scrl"};
}

// Every command typed while the stream runs brings a tick in the middle of its echo, and
// each touch paints its mark: 65 ticks or more move the box across the screen and wrap it,
// and scroll the waterfall region far down.
void TestSimScreen::stream() {
    QFETCH(int, model);
    QFETCH(QByteArray, captureCommand);
    QFETCH(QByteArray, refresh);
    QFETCH(int, chunk);
    QFETCH(QStringList, forms);
    auto sim = make(model);
    bool rle = false;
    // Updates carry only what changed, so the stream needs a captured picture to start from.
    std::optional<QImage> picture = capturePicture(*sim, captureCommand, &rle);
    QVERIFY(picture);
    QImage image = *picture;

    QByteArray stream = send(*sim, refresh);
    // The positions run past the screen edges on purpose: i = 13 gives x = 481. Such a touch must
    // still paint a mark, or the count of 64 fills below would not hold.
    for (int i = 0; i < 64; ++i)
        stream += send(*sim, "touch " + QByteArray::number(i * 37 % 500) + ' ' +
                                 QByteArray::number(i * 23 % 340));
    stream += send(*sim, "refresh off");
    QVERIFY(!sim->refreshTimer.isActive());
    QVERIFY(sim->refreshCount >= 65);

    ShellParser parser;
    QMap<QString, int> seen;
    QStringList lines;
    for (const ShellMessage& m : parse(parser, stream, chunk)) {
        if (m.kind == ShellMessage::Line)
            lines << QString::fromLatin1(m.data);
        if (m.kind != ShellMessage::ScreenUpdate)
            continue;
        ++seen[formOf(m)];
        // Updates are painted strictly in arrival order, because a scroll moves pixels that
        // earlier updates put there.
        QVERIFY(paintScreenUpdate(image, m));
        if (formOf(m) == "bulk") {
            QCOMPARE(m.rect.size(), QSize(32, 16));
            QCOMPARE(m.data.size(), 1024);
        }
    }
    QCOMPARE(seen.keys(), forms);
    QCOMPARE(seen.value("fill"), 64);
    if (refresh == "refresh rle") {
        QVERIFY(seen.value("scrl") >= 65);
        // Every scroll comes with two coded rectangles.
        QCOMPARE(seen.value("rle8"), 2 * seen.value("scrl"));
    } else {
        QVERIFY(seen.value("bulk") >= 65);
    }
    // The echoes come through whole around the updates in their middle.
    QCOMPARE(lines.first(), QString::fromLatin1(refresh));
    QCOMPARE(lines.last(), QStringLiteral("refresh off"));
    // The start command, 64 touches and the stop command make 66 echoes; none of them prints a
    // reply line.
    QCOMPARE(lines.size(), 66);
    QCOMPARE(image, framebufferOf(*sim));
}

void TestSimScreen::rleStreamNeedsTheHigherEdition() {
    auto sim = make(0);
    QCOMPARE(answer(*sim, "refresh rle"), QByteArray("usage: refresh off|on\r\n"));
    QVERIFY(!sim->refreshTimer.isActive());
    // With no stream running, a touch answers with the bare prompt and no fill.
    QCOMPARE(answer(*sim, "touch 5 5"), QByteArray());
}

void TestSimScreen::touchAtAnyPosition_data() {
    QTest::addColumn<QByteArray>("arguments");
    QTest::addColumn<QRect>("mark");
    QTest::newRow("corner") << QByteArray("0 0") << QRect(0, 0, 8, 8);
    // The 8 x 8 mark starts four pixels left of and above the touch: 100 - 4 = 96 and 50 - 4 = 46.
    QTest::newRow("inside") << QByteArray("100 50") << QRect(96, 46, 8, 8);
    // The start stays at 479 - 4 = 475, and the mark is cut at the edge to 480 - 475 = 5 pixels.
    QTest::newRow("last pixel") << QByteArray("479 319") << QRect(475, 315, 5, 5);
    // Taking 4 from the smallest int must not wrap round to a large positive number, which would
    // put the mark in the opposite corner.
    QTest::newRow("smallest integers")
        << QByteArray("-2147483648 -2147483648") << QRect(0, 0, 8, 8);
    // The start is held at the last pixel, which leaves a mark of a single pixel.
    QTest::newRow("largest integers")
        << QByteArray("2147483647 2147483647") << QRect(479, 319, 1, 1);
    // A word that is no number, or one too large for an int, counts as 0.
    QTest::newRow("not numbers") << QByteArray("x 99999999999") << QRect(0, 0, 8, 8);
    QTest::newRow("no numbers") << QByteArray() << QRect(0, 0, 8, 8);
}

void TestSimScreen::touchAtAnyPosition() {
    QFETCH(QByteArray, arguments);
    QFETCH(QRect, mark);
    auto sim = make(1);
    sim->refreshTimer.setInterval(3600 * 1000); // no ticks of its own
    run(*sim, {"refresh on"});
    sim->write("touch " + arguments + "\r");
    ShellParser parser;
    QList<ShellMessage> updates;
    for (const ShellMessage& m : parser.feed(drain(*sim)))
        if (m.kind == ShellMessage::ScreenUpdate)
            updates << m;
    QCOMPARE(updates.size(), 2); // the tick at the second character, then the mark
    QVERIFY(!updates.first().fill);
    QVERIFY(updates.last().fill);
    QCOMPARE(updates.last().rect, mark);
    QCOMPARE(updates.last().data, QByteArray("\xff\xff"));
    const QImage picture = framebufferOf(*sim);
    // QRect's bottomRight is the last pixel inside the mark, so both ends of the painted area are
    // checked in the framebuffer as well as in the message.
    for (const QPoint& p : {mark.topLeft(), mark.bottomRight()})
        QCOMPARE(picture.pixel(p), qRgb(255, 255, 255));
}

// A QCoreApplication is enough: timers need only its event loop, and QImage works without a window
// system.
QTEST_GUILESS_MAIN(TestSimScreen)
#include "test_sim_screen.moc"
