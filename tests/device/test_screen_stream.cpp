// The screen stream on its own: the capture command, what captures and updates do to the
// picture, the one emission per burst of updates, live mode's saved scan and touch thinning.
#include "device/screen_stream.h"
#include "device/shell_message.h"

#include "device/screen_fixtures.h"

#include <QSignalSpy>
#include <QTest>

using namespace screenfixtures;

namespace {

// A fill update carries one colour for the whole rectangle, so its payload is a single 16-bit
// value whatever the size of rect.
ShellMessage fillOf(const QRect& rect, quint16 colour) {
    ShellMessage m;
    m.kind = ShellMessage::ScreenUpdate;
    m.rect = rect;
    m.fill = true;
    m.data = bigEndian({colour});
    return m;
}

// The pixels go in as given, with no check against rect, so a test can pass a payload of the wrong
// length.
ShellMessage bulkOf(const QRect& rect, const QByteArray& pixels) {
    ShellMessage m;
    m.kind = ShellMessage::ScreenUpdate;
    m.rect = rect;
    m.data = pixels;
    return m;
}

// A 4 x 2 RLE8 capture of two colours.
QByteArray smallRle(int width = 4, int height = 2) {
    QByteArray capture = captureHeader(width, height) + block(bigEndian({0x1234, 0xabcd}));
    // Each row is one run: the count byte is 1 - width, so a width of 4 gives -3, sent as 0xfd,
    // and the byte after it picks palette entry y % 2. Even rows come out as 0x1234 and odd rows
    // as 0xabcd.
    for (int y = 0; y < height; ++y)
        capture += block(bytesOf({(1 - width) & 0xff, y % 2}));
    return capture;
}

} // namespace

class TestScreenStream : public QObject {
    Q_OBJECT
private slots:
    void commandTexts();
    void capturesKeepTheLastGoodPicture_data();
    void capturesKeepTheLastGoodPicture();
    void updatesPaintInPlace();
    void burstLeavesOnce();
    void liveModeSavesTheScan();
    void touchThinning();
};

void TestScreenStream::commandTexts() {
    const QList<std::pair<QSize, int>> sizes = {{QSize(320, 240), 153600},
                                                {QSize(480, 320), 307200}};
    // Two bytes per pixel give the raw size: 320 * 240 * 2 = 153600. The command text is the same
    // for both screens, so only captureBytes tells them apart.
    for (const auto& [size, bytes] : sizes) {
        const ShellCommand cmd = ScreenStream::captureCommand(size, {});
        QCOMPARE(cmd.text, QByteArray("capture rle"));
        QCOMPARE(cmd.kind, ReplyKind::Capture);
        QCOMPARE(cmd.captureBytes, bytes);
        QCOMPARE(cmd.timeoutMs, 5000);
        QVERIFY(!cmd.user);
    }
    QCOMPARE(ScreenStream::touchText(QPoint(12, 345), true), QByteArray("touch 12 345"));
    QCOMPARE(ScreenStream::touchText(QPoint(0, 0), true), QByteArray("touch 0 0"));
    // A release sends no position; the point passed in is ignored.
    QCOMPARE(ScreenStream::touchText(QPoint(12, 345), false), QByteArray("release"));
}

void TestScreenStream::capturesKeepTheLastGoodPicture_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("rle");
    QTest::addColumn<int>("result");
    // Eight pixels make 16 bytes, exactly one 4 x 2 screen. The next rows miss that by one byte
    // either way.
    const QByteArray raw = bigEndian({1, 2, 3, 4, 5, 6, 7, 8});
    using C = ScreenStream::Capture;
    QTest::newRow("raw") << raw << false << int(C::Shown);
    QTest::newRow("raw short by a byte") << raw.chopped(1) << false << int(C::WrongSize);
    QTest::newRow("raw a byte too many") << raw + 'x' << false << int(C::WrongSize);
    QTest::newRow("raw of nothing") << QByteArray() << false << int(C::WrongSize);
    QTest::newRow("rle8") << smallRle() << true << int(C::Shown);
    // A 2 x 4 picture has the same eight pixels as 4 x 2, so a check of the total size alone would
    // accept it. The width and height in the header have to match the screen.
    QTest::newRow("rle8 of another screen, same bytes") << smallRle(2, 4) << true << int(C::BadRle);
    // The cut reaches only the last row, so the rows before it can be decoded, yet none of them
    // may show.
    QTest::newRow("rle8 last row cut") << smallRle().chopped(1) << true << int(C::BadRle);
    QTest::newRow("rle8 garbage") << QByteArray(300, '\x5a') << true << int(C::BadRle);
}

void TestScreenStream::capturesKeepTheLastGoodPicture() {
    QFETCH(QByteArray, data);
    QFETCH(bool, rle);
    QFETCH(int, result);
    ScreenStream stream;
    const QSize screen(4, 2);
    const QList<quint16> first = {9, 9, 9, 9, 8, 8, 8, 8};
    // A known good picture goes in first; without it a rejected capture could not be told from one
    // that cleared the image.
    QCOMPARE(stream.takeCapture(bigEndian(first), false, screen), ScreenStream::Capture::Shown);
    QCOMPARE(pixelsOf(stream.image()), first);

    QCOMPARE(int(stream.takeCapture(data, rle, screen)), result);
    if (result != int(ScreenStream::Capture::Shown)) {
        // All eight pixels are compared, so a decoder that writes into the shown picture before it
        // finds the error fails here.
        QCOMPARE(pixelsOf(stream.image()), first);
        return;
    }
    QCOMPARE(stream.image().size(), screen);
    QCOMPARE(stream.image().format(), QImage::Format_RGB16);
    const QList<quint16> expected =
        rle ? QList<quint16>{0x1234, 0x1234, 0x1234, 0x1234, 0xabcd, 0xabcd, 0xabcd, 0xabcd}
            : QList<quint16>{1, 2, 3, 4, 5, 6, 7, 8};
    QCOMPARE(pixelsOf(stream.image()), expected);
}

// Updates paint into the picture the device's screen size gives; bad payloads paint nothing.
void TestScreenStream::updatesPaintInPlace() {
    ScreenStream stream;
    QSignalSpy screens(&stream, &ScreenStream::screen);
    stream.takeUpdate(fillOf(QRect(0, 0, 2, 1), 0xffff), QSize());
    QVERIFY(stream.image().isNull()); // no screen known yet: nothing to paint into
    QVERIFY(!screens.wait(100));

    QCOMPARE(stream.takeCapture(bigEndian({1, 2, 3, 4, 5, 6}), false, QSize(3, 2)),
             ScreenStream::Capture::Shown);
    stream.takeUpdate(fillOf(QRect(1, 0, 2, 2), 0x0707), QSize(3, 2));
    QVERIFY(screens.wait(1000));
    // The fill covers columns 1 and 2 of both rows, so of 1 2 3 / 4 5 6 only the 1 and the 4 in
    // column 0 remain.
    QCOMPARE(pixelsOf(screens.last().at(0).value<QImage>()),
             (QList<quint16>{1, 0x0707, 0x0707, 4, 0x0707, 0x0707}));

    // A bulk update one byte short paints nothing and sends nothing.
    stream.takeUpdate(bulkOf(QRect(0, 0, 3, 2), QByteArray(11, '\x11')), QSize(3, 2));
    QVERIFY(!screens.wait(150));
    // The image is read directly as well, since a silent change would not show in the missing
    // signal.
    QCOMPARE(pixelsOf(stream.image()), (QList<quint16>{1, 0x0707, 0x0707, 4, 0x0707, 0x0707}));

    // Another screen size: the picture starts black at that size.
    stream.takeUpdate(fillOf(QRect(0, 0, 1, 1), 0xf800), QSize(2, 2));
    QVERIFY(screens.wait(1000));
    QCOMPARE(pixelsOf(stream.image()), (QList<quint16>{0xf800, 0, 0, 0}));
}

void TestScreenStream::burstLeavesOnce() {
    ScreenStream stream;
    QVERIFY(stream.takeCapture(QByteArray(32 * 4 * 2, 0), false, QSize(32, 4)) ==
            ScreenStream::Capture::Shown);
    // The spy is attached after the capture, so a signal sent from inside takeCapture is not
    // counted with the burst.
    QSignalSpy screens(&stream, &ScreenStream::screen);
    QElapsedTimer clock;
    clock.start();
    // Pixel x lands in row x % 4 with colour x + 1, so each update has its own place and none is
    // black. A lost update would leave a 0 behind.
    for (int x = 0; x < 32; ++x)
        stream.takeUpdate(fillOf(QRect(x, x % 4, 1, 1), quint16(x + 1)), QSize(32, 4));
    QVERIFY(screens.wait(1000));
    // The clock starts before the first update, so the whole delay is measured. elapsed() drops
    // fractions of a millisecond, hence the 1 ms of slack.
    QVERIFY2(clock.elapsed() >= ScreenStream::kScreenMs - 1,
             qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!screens.wait(150));
    QCOMPARE(screens.count(), 1);
    const QImage shown = screens.first().at(0).value<QImage>();
    // The index is row times width plus column: x = 5 sits in row 1, at 1 * 32 + 5 = 37, with
    // colour 6.
    for (int x = 0; x < 32; ++x)
        QCOMPARE(pixelsOf(shown).at(x % 4 * 32 + x), quint16(x + 1));
}

void TestScreenStream::liveModeSavesTheScan() {
    ScreenStream stream;
    QVERIFY(!stream.isLive());
    stream.enterLive(ScanMode::Continuous);
    QVERIFY(stream.isLive());
    // A scan mode recorded during live mode replaces the one given to enterLive, so leaving
    // returns Once and not Continuous.
    stream.recordScan(ScanMode::Once);
    QCOMPARE(stream.leaveLive(), ScanMode::Once);
    QVERIFY(!stream.isLive());
    stream.enterLive(ScanMode::Continuous);
    stream.reset();
    QVERIFY(!stream.isLive());
    // reset drops the saved mode too; otherwise leaving would bring back the Continuous of the
    // session before it.
    QCOMPARE(stream.leaveLive(), ScanMode::Off);
}

// The first move leaves at once; later ones wait for the tick, the newest replacing older
// ones; a tick without a waiting move ends the ticking.
void TestScreenStream::touchThinning() {
    ScreenStream stream;
    QSignalSpy ticks(&stream, &ScreenStream::touchDue);
    QCOMPARE(stream.thinTouch("touch 1 1"), std::optional<QByteArray>("touch 1 1"));
    for (int i = 2; i <= 20; ++i)
        QCOMPARE(stream.thinTouch("touch " + QByteArray::number(i) + " 1"), std::nullopt);
    QVERIFY(ticks.wait(1000));
    // Moves 2 to 20 were held back and each replaced the one before, so only the newest is left.
    // Taking it empties the slot.
    QCOMPARE(stream.takePendingTouch(), std::optional<QByteArray>("touch 20 1"));
    QCOMPARE(stream.takePendingTouch(), std::nullopt);
    QVERIFY(ticks.wait(1000)); // one more tick finds nothing waiting and stops
    QVERIFY(!ticks.wait(150));
    QCOMPARE(ticks.count(), 2);
    // With the ticking over, a move counts as a first one again and leaves at once.
    QCOMPARE(stream.thinTouch("touch 5 5"), std::optional<QByteArray>("touch 5 5"));

    // Stopping drops what waits.
    QCOMPARE(stream.thinTouch("touch 6 6"), std::nullopt);
    stream.stopTouches();
    QCOMPARE(stream.takePendingTouch(), std::nullopt);
    // stopTouches must end the ticking as well as drop the waiting move, or this move would be
    // held back for a tick.
    QCOMPARE(stream.thinTouch("touch 7 7"), std::optional<QByteArray>("touch 7 7"));
}

// Timers and signal waits need an event loop but no window system, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestScreenStream)
#include "test_screen_stream.moc"
