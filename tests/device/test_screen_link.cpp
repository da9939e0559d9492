// The link's screen over a pseudo-terminal: captures in both forms and bad ones, the console's
// "capture", live remote mode with its commands, updates, scan rules and the drain after it,
// and touches thinned while live and queued otherwise.
#include "core/value_records.h"
#include "device/device_link.h"
#include "device/fake_device.h"
#include "sim/sim_transport.h"

#include "device/screen_fixtures.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace screenfixtures;

namespace {

constexpr qint16 kRawMinus60 = 3648;
const QSize kTorviScreen(480, 320);
const QSize kBasicScreen(320, 240);

// A raw capture whose pixels all differ in their neighbourhood.
QByteArray rawPattern(QSize size) {
    QList<quint16> pixels;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            pixels << quint16(x * 7 + y * 131);
    return bigEndian(pixels);
}

// An RLE8 capture of 16 colours in diagonal bands, and the picture it stands for.
const QList<quint16> kBands = {0x0000, 0xf800, 0x07e0, 0x001f, 0xffe0, 0xf81f, 0x07ff, 0xffff,
                               0x4208, 0x8410, 0x1234, 0x4321, 0xabcd, 0xdcba, 0x0f0f, 0xf0f0};
int bandOf(int x, int y) {
    return (x / 8 + y) % 16;
}
QByteArray rlePattern(QSize size, QSize header) {
    QByteArray capture = captureHeader(header.width(), header.height()) + block(bigEndian(kBands));
    for (int y = 0; y < header.height(); ++y) {
        QByteArray indices;
        for (int x = 0; x < header.width(); ++x)
            indices += char(bandOf(x, y));
        capture += block(SimTransport::encodeRle8(indices));
    }
    Q_UNUSED(size);
    return capture;
}
// Where the row blocks of an RLE8 capture end after this many rows.
qsizetype rowsEnd(const QByteArray& capture, int rows) {
    qsizetype at = 8;                           // the header
    for (int block = 0; block <= rows; ++block) // the palette, then the rows
        at += 2 + (quint8(capture[at]) | (quint8(capture[at + 1]) << 8));
    return at;
}
QImage bandsPicture(QSize size) {
    QImage image(size, QImage::Format_RGB16);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            reinterpret_cast<quint16*>(image.scanLine(y))[x] = kBands[bandOf(x, y)];
    return image;
}

QList<QByteArray> since(const FakeDevice& fake, qsizetype mark) {
    QList<QByteArray> lines = fake.commands().mid(mark);
    lines.removeAll("vbat");
    return lines;
}

QStringList textsOf(const QSignalSpy& spy, int column = 0) {
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << args.at(column).toString();
    return out;
}

QList<int> scansOf(const QSignalSpy& spy) {
    QList<int> out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toInt();
    return out;
}

bool waitFor(const FakeDevice& fake, const QByteArray& command, qsizetype from = 0, int ms = 5000) {
    return QTest::qWaitFor([&] { return fake.commands().mid(from).contains(command); }, ms);
}

// A fake Torvi+ (or basic edition) that has finished its handshake and first battery poll,
// with the screen commands and sweeps scripted.
bool connectFake(FakeDevice& fake, DeviceLink& link, bool basic = false, bool rle = true) {
    if (!fake.start())
        return false;
    fake.scriptTorviPlus();
    if (basic) {
        fake.answer("version", {"Brelix_v1.4-302"});
        fake.answer("info", {"Brelix v0.3YQ304"});
    }
    fake.scriptScreen(rle);
    for (const char* command :
         {"pause", "resume", "ui off \"\"", "mode low input", "lna off", "attenuate auto",
          "rbw auto", "ext_gain 0", "sweep start 88000000", "sweep stop 108000000"})
        fake.answer(command, {});
    fake.answerScans(kRawMinus60);
    QSignalSpy opened(&link, &DeviceLink::opened);
    link.open(fake.portName());
    if (!opened.wait(5000))
        return false;
    return QTest::qWaitFor([&] { return fake.commands().contains("vbat") && !link.isBusy(); },
                           3000);
}

// The device keeps answering: a later command gets its answer, after a resynchronisation
// when the stream left the parser waiting for bytes.
bool answersAgain(DeviceLink& link) {
    QSignalSpy replies(&link, &DeviceLink::reply);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 9000) {
        const qsizetype before = replies.count();
        link.send("vbat");
        if (!QTest::qWaitFor([&] { return replies.count() > before; }, 4000))
            return false;
        if (replies.last().at(1).toStringList() == QStringList{"4101 mV"})
            return true;
    }
    return false;
}

// Live mode on a fake that answers captures with pattern; waits for the stream to start.
bool goLive(FakeDevice& fake, DeviceLink& link, const QByteArray& pattern) {
    fake.answerCapture(pattern);
    QSignalSpy screens(&link, &DeviceLink::screen);
    link.setRemote(true);
    return screens.wait(5000) && QTest::qWaitFor([&] { return fake.isStreaming(); }, 3000);
}

void setPixel(QImage& image, int x, int y, quint16 colour) {
    reinterpret_cast<quint16*>(image.scanLine(y))[x] = colour;
}
quint16 pixelAt(const QImage& image, int x, int y) {
    return reinterpret_cast<const quint16*>(image.constScanLine(y))[x];
}
void fillRect(QImage& image, const QRect& r, quint16 colour) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            setPixel(image, x, y, colour);
}

} // namespace

class TestScreenLink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerValueRecordMetaTypes(); }
    void captureOverSerial_data();
    void captureOverSerial();
    void captureFromTheConsole();
    void liveModeAndScans_data();
    void liveModeAndScans();
    void liveCommandsOnce();
    void liveAgainWhileLeaving();
    void fallbackToRawStream_data();
    void fallbackToRawStream();
    void badStreamKeepsTheLastPicture_data();
    void badStreamKeepsTheLastPicture();
    void touchesWhileLive();
    void touchesOutsideLiveMode();
    void closeWhileLive();
};

void TestScreenLink::captureOverSerial_data() {
    QTest::addColumn<bool>("basic");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QImage>("picture"); // null: none shown
    QTest::addColumn<QString>("message");

    const QByteArray torviRaw = rawPattern(kTorviScreen);
    const QByteArray basicRaw = rawPattern(kBasicScreen);
    QTest::newRow("raw") << false << torviRaw << framebufferImage(torviRaw, 480, 320) << "";
    QTest::newRow("rle8") << false << rlePattern(kTorviScreen, kTorviScreen)
                          << bandsPicture(kTorviScreen) << "";
    QTest::newRow("basic edition, 153600 raw bytes")
        << true << basicRaw << framebufferImage(basicRaw, 320, 240) << "";
    // The first picture's worth is the capture; the rest is read as text.
    QTest::newRow("raw with bytes to spare") << false << torviRaw + QByteArray(700, 'z') + "\r\n"
                                             << framebufferImage(torviRaw, 480, 320) << "";
    QTest::newRow("rle8 of another screen with the same bytes")
        << false << rlePattern(kTorviScreen, QSize(960, 160)) << QImage()
        << "Screen capture: bad RLE8 data";
    QTest::newRow("rle8 with an oversized block")
        << false << captureHeader(480, 320) + le16(5000) + QByteArray(300, '\x01') + "\r\n"
        << QImage() << "Screen capture: bad RLE8 data";
    const QByteArray bands = rlePattern(kTorviScreen, kTorviScreen);
    QTest::newRow("rle8 cut short between its rows")
        << false << bands.left(rowsEnd(bands, 160)) << QImage() << "Screen capture: bad RLE8 data";
    QTest::newRow("cut short") << false << torviRaw.left(1000) << QImage()
                               << "No reply to 'capture rle' - resynchronising";
}

void TestScreenLink::captureOverSerial() {
    QFETCH(bool, basic);
    QFETCH(QByteArray, payload);
    QFETCH(QImage, picture);
    QFETCH(QString, message);

    FakeDevice fake;
    DeviceLink link;
    if (!connectFake(fake, link, basic))
        QSKIP("no pseudo-terminal");
    fake.answerCapture(payload);
    QSignalSpy screens(&link, &DeviceLink::screen);
    QSignalSpy messages(&link, &DeviceLink::message);
    QSignalSpy traffic(&link, &DeviceLink::traffic);
    const qsizetype mark = fake.commands().size();
    link.capture();
    QVERIFY(waitFor(fake, "capture rle", mark));
    QTRY_VERIFY_WITH_TIMEOUT(!link.isBusy(), 8000);
    QTest::qWait(100);

    QCOMPARE(since(fake, mark), QList<QByteArray>{"capture rle"});
    QCOMPARE(textsOf(messages), message.isEmpty() ? QStringList() : QStringList{message});
    if (picture.isNull()) {
        QCOMPARE(screens.count(), 0);
        QVERIFY(link.screenImage().isNull());
    } else {
        QCOMPARE(screens.count(), 1);
        const QImage shown = screens.first().at(0).value<QImage>();
        QCOMPARE(shown.format(), QImage::Format_RGB16);
        QCOMPARE(pixelsOf(shown), pixelsOf(picture));
        const QSize size = picture.size();
        const bool rle = payload.startsWith("BM");
        const QRegularExpression summary(
            QStringLiteral("^<screen %1x%2, %3 %4 bytes, \\d+ ms>$")
                .arg(size.width())
                .arg(size.height())
                .arg(rle ? "RLE8" : "raw")
                .arg(rle ? payload.size() : size.width() * size.height() * 2));
        int summaries = 0;
        for (const QList<QVariant>& t : traffic)
            if (!t[0].toBool() && summary.match(t[1].toString()).hasMatch() && !t[2].toBool())
                ++summaries;
        QCOMPARE(summaries, 1);
    }
    QVERIFY(answersAgain(link));
}

// The word capture typed with blanks around it shows the picture instead of an answer, once a
// model is known; before that it goes out as typed.
void TestScreenLink::captureFromTheConsole() {
    FakeDevice fake;
    DeviceLink link;
    QVERIFY(fake.start());
    fake.scriptTorviPlus();
    fake.answerCapture(rawPattern(kTorviScreen));
    QSignalSpy opened(&link, &DeviceLink::opened);
    QSignalSpy replies(&link, &DeviceLink::reply);
    QSignalSpy screens(&link, &DeviceLink::screen);
    link.open(fake.portName());
    link.send(" capture ");
    QVERIFY(opened.wait(5000));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, 3000);
    QCOMPARE(replies.first().at(0).toString(), QStringLiteral(" capture "));
    QVERIFY(fake.commands().contains(" capture "));

    const qsizetype mark = fake.commands().size();
    link.send(" capture ");
    QVERIFY(screens.wait(5000));
    QCOMPARE(screens.first().at(0).value<QImage>().size(), kTorviScreen);
    QTest::qWait(100);
    QCOMPARE(replies.count(), 1);
    QCOMPARE(since(fake, mark), QList<QByteArray>{"capture rle"});
}

void TestScreenLink::liveModeAndScans_data() {
    QTest::addColumn<int>("scan");    // before live mode
    QTest::addColumn<int>("request"); // while live; -1 none
    QTest::addColumn<QList<int>>("scansWhileLive");
    QTest::addColumn<QList<int>>("scansWhenLeaving");
    QTest::newRow("continuous scan restored") << 2 << -1 << QList<int>{0} << QList<int>{2};
    QTest::newRow("scan asked for while live") << 0 << 2 << QList<int>{2} << QList<int>{};
    QTest::newRow("stop asked for while live") << 2 << 0 << QList<int>{0} << QList<int>{};
    QTest::newRow("once asked for while live") << 2 << 1 << QList<int>{0, 1} << QList<int>{};
}

// Live mode stops the scan, captures and streams; updates paint in place; scan requests
// only change what is restored; leaving restores it after the stream has been quiet.
void TestScreenLink::liveModeAndScans() {
    QFETCH(int, scan);
    QFETCH(int, request);
    QFETCH(QList<int>, scansWhileLive);
    QFETCH(QList<int>, scansWhenLeaving);

    FakeDevice fake;
    DeviceLink link;
    if (!connectFake(fake, link))
        QSKIP("no pseudo-terminal");
    QSignalSpy frames(&link, &DeviceLink::frame);
    if (scan != 0) {
        link.setScan(ScanMode(scan));
        QVERIFY(frames.wait(5000));
    }
    QSignalSpy scans(&link, &DeviceLink::scanChanged);
    QSignalSpy screens(&link, &DeviceLink::screen);
    const QByteArray raw = rawPattern(kTorviScreen);
    const qsizetype enterMark = fake.commands().size();
    QVERIFY(goLive(fake, link, raw));
    if (request >= 0)
        link.setScan(ScanMode(request));
    QCOMPARE(scansOf(scans), scansWhileLive);

    // The capture comes before the stream; no sweep after the capture.
    const QList<QByteArray> entered = since(fake, enterMark);
    const qsizetype capture = entered.indexOf("capture rle");
    QVERIFY(capture >= 0 && entered.indexOf("refresh rle") > capture);
    QVERIFY(std::none_of(entered.cbegin() + capture, entered.cend(),
                         [](const QByteArray& c) { return c.startsWith("scanraw"); }));

    // Each form paints in place.
    QImage expected = framebufferImage(raw, 480, 320);
    fake.chatter(FakeDevice::updateBytes("fill", QRect(10, 20, 30, 40), bigEndian({0xf800})));
    fillRect(expected, QRect(10, 20, 30, 40), 0xf800);
    const QList<quint16> bulk = {1, 2, 3, 4, 5, 6, 7, 8};
    fake.chatter(FakeDevice::updateBytes("bulk", QRect(100, 100, 4, 2), bigEndian(bulk)));
    for (int i = 0; i < 8; ++i)
        setPixel(expected, 100 + i % 4, 100 + i / 4, bulk[i]);
    // 8 x 3 indices: twelve of palette entry 0, then twelve alternating 1 and 0.
    QByteArray coded = bytesOf({-11 & 0xff, 0, 11});
    for (int i = 0; i < 12; ++i)
        coded += char(i % 2 == 0 ? 1 : 0);
    fake.chatter(FakeDevice::updateBytes("rle8", QRect(200, 50, 8, 3),
                                         block(bigEndian({0x07e0, 0x001f})) + coded));
    for (int i = 0; i < 24; ++i)
        setPixel(expected, 200 + i % 8, 50 + i / 8, i < 12 || i % 2 == 1 ? 0x07e0 : 0x001f);
    // One row down: the last row of the filled block lands on the row below it.
    fake.chatter(FakeDevice::updateBytes("scrl", QRect(10, 20, 30, 40), le16(1)));
    fillRect(expected, QRect(10, 60, 30, 1), 0xf800);
    QTRY_COMPARE_WITH_TIMEOUT(pixelsOf(link.screenImage()), pixelsOf(expected), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(pixelsOf(screens.last().at(0).value<QImage>()), pixelsOf(expected),
                              3000);

    // Nothing sweeps while live, whatever was asked for.
    const qsizetype liveMark = fake.commands().size();
    const qsizetype framesBefore = frames.count();
    QTest::qWait(300);
    QVERIFY(!since(fake, liveMark).contains("pause"));
    QCOMPARE(frames.count(), framesBefore);

    // Leaving: the restored scan is told at once, "refresh off" goes when the queue gets there,
    // and what the stream still sends is swallowed until it has been quiet for 150 ms.
    scans.clear();
    const qsizetype leaveMark = fake.commands().size();
    link.setRemote(false);
    QCOMPARE(scansOf(scans), scansWhenLeaving);
    QVERIFY(waitFor(fake, "refresh off", leaveMark));
    qint64 lastUpdate = 0;
    for (int i = 0; i < 8; ++i) {
        fake.chatter(FakeDevice::updateBytes("fill", QRect(0, 0, 5, 5), bigEndian({0x0101})));
        lastUpdate = fake.elapsed();
        QTest::qWait(20);
    }
    const bool sweepsAgain = (request < 0 ? scan : request) != 0;
    if (sweepsAgain) {
        QVERIFY(waitFor(fake, "pause", leaveMark));
        const qint64 pauseAt = fake.commandTimes().at(fake.commands().lastIndexOf("pause"));
        QVERIFY2(pauseAt >= lastUpdate + 148,
                 qPrintable(QString("pause %1, last update %2").arg(pauseAt).arg(lastUpdate)));
        QVERIFY(frames.wait(5000));
    } else {
        QTest::qWait(400);
        QVERIFY(!since(fake, leaveMark).contains("pause"));
    }
    QCOMPARE(pixelAt(link.screenImage(), 0, 0), pixelAt(expected, 0, 0));
    QVERIFY(!link.isRemoteLive());
    link.setScan(ScanMode::Off);
}

void TestScreenLink::liveCommandsOnce() {
    FakeDevice fake;
    DeviceLink link;
    if (!connectFake(fake, link))
        QSKIP("no pseudo-terminal");
    fake.answerCapture(rawPattern(kTorviScreen));
    const qsizetype mark = fake.commands().size();
    link.setRemote(true);
    link.setRemote(true);
    QVERIFY(waitFor(fake, "refresh rle", mark));
    link.setRemote(false);
    link.setRemote(false);
    QVERIFY(waitFor(fake, "refresh off", mark));
    QTest::qWait(300);
    QCOMPARE(since(fake, mark), (QList<QByteArray>{"capture rle", "refresh rle", "refresh off"}));
    QVERIFY(!fake.isStreaming());
}

// Live mode asked for again before the queue has switched the stream off: the stream is
// switched off and on again, and the link is live.
void TestScreenLink::liveAgainWhileLeaving() {
    FakeDevice fake;
    DeviceLink link;
    if (!connectFake(fake, link))
        QSKIP("no pseudo-terminal");
    fake.answer("slow", {});
    fake.delay("slow", 300);
    QVERIFY(goLive(fake, link, rawPattern(kTorviScreen)));
    const qsizetype mark = fake.commands().size();
    link.send("slow");
    link.setRemote(false);
    link.setRemote(true);
    QVERIFY(waitFor(fake, "refresh rle", mark));
    QTRY_VERIFY_WITH_TIMEOUT(!link.isBusy(), 5000);
    QCOMPARE(since(fake, mark),
             (QList<QByteArray>{"slow", "refresh off", "capture rle", "refresh rle"}));
    QVERIFY(fake.isStreaming());
    QVERIFY(link.isRemoteLive());
    link.setScan(ScanMode::Continuous);
    QTest::qWait(300);
    QVERIFY(!since(fake, mark).contains("pause"));
}

void TestScreenLink::fallbackToRawStream_data() {
    QTest::addColumn<bool>("leaveAtOnce");
    QTest::addColumn<QList<QByteArray>>("commands");
    QTest::newRow("usage answer") << false
                                  << QList<QByteArray>{"capture rle", "refresh rle", "refresh on"};
    QTest::newRow("left before the usage answer")
        << true << QList<QByteArray>{"capture rle", "refresh rle", "refresh off"};
}

// A basic edition has no compressed stream: its usage answer brings the raw one, unless live
// mode has already been left.
void TestScreenLink::fallbackToRawStream() {
    QFETCH(bool, leaveAtOnce);
    QFETCH(QList<QByteArray>, commands);
    FakeDevice fake;
    DeviceLink link;
    if (!connectFake(fake, link, true, false))
        QSKIP("no pseudo-terminal");
    fake.answerCapture(rawPattern(kBasicScreen));
    fake.delay("refresh rle", 200);
    const qsizetype mark = fake.commands().size();
    link.setRemote(true);
    if (leaveAtOnce)
        link.setRemote(false);
    QVERIFY(waitFor(fake, commands.last(), mark));
    QTest::qWait(300);
    QCOMPARE(since(fake, mark), commands);
    QCOMPARE(fake.isStreaming(), !leaveAtOnce);
    QCOMPARE(link.screenImage().size(), kBasicScreen);
}

void TestScreenLink::badStreamKeepsTheLastPicture_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("rectangle beyond 1024")
        << FakeDevice::updateBytes("fill", QRect(1000, 0, 25, 1), bigEndian({0x1111}));
    QTest::newRow("negative rectangle")
        << FakeDevice::updateBytes("bulk", QRect(-1, 0, 1, 1), bigEndian({0x1111}));
    QTest::newRow("rle8 palette block above 4096 bytes")
        << FakeDevice::updateBytes("rle8", QRect(0, 0, 4, 4), le16(5000) + QByteArray(64, '\x11'));
    // The stream stops in the middle of an update.
    QTest::newRow("rle8 indices that stop short")
        << FakeDevice::updateBytes("rle8", QRect(0, 0, 200, 200), block(bigEndian({0x1111})));
    QTest::newRow("bulk cut short")
        << FakeDevice::updateBytes("bulk", QRect(0, 0, 32, 16), QByteArray(100, '\x11'));
    QByteArray noise(20000, Qt::Uninitialized);
    QRandomGenerator random(15);
    for (char& c : noise)
        c = char(random.bounded(256));
    QTest::newRow("noise") << noise;
    QTest::newRow("update of another screen size")
        << FakeDevice::updateBytes("fill", QRect(600, 400, 10, 10), bigEndian({0x1111}));
}

// After a good update, bad bytes change nothing of the picture; the link answers again.
void TestScreenLink::badStreamKeepsTheLastPicture() {
    QFETCH(QByteArray, bytes);
    FakeDevice fake;
    DeviceLink link;
    if (!connectFake(fake, link))
        QSKIP("no pseudo-terminal");
    const QByteArray raw = rawPattern(kTorviScreen);
    QVERIFY(goLive(fake, link, raw));
    QImage expected = framebufferImage(raw, 480, 320);
    fake.chatter(FakeDevice::updateBytes("fill", QRect(1, 1, 3, 3), bigEndian({0xf800})));
    fillRect(expected, QRect(1, 1, 3, 3), 0xf800);
    QTRY_COMPARE_WITH_TIMEOUT(pixelsOf(link.screenImage()), pixelsOf(expected), 3000);

    QSignalSpy screens(&link, &DeviceLink::screen);
    fake.chatter(bytes);
    QTest::qWait(300);
    QCOMPARE(link.screenImage().size(), kTorviScreen);
    QCOMPARE(pixelsOf(link.screenImage()), pixelsOf(expected));
    for (const QList<QVariant>& s : screens)
        QCOMPARE(pixelsOf(s.at(0).value<QImage>()), pixelsOf(expected));
    QVERIFY(answersAgain(link));
}

void TestScreenLink::touchesWhileLive() {
    FakeDevice fake;
    DeviceLink link;
    if (!connectFake(fake, link))
        QSKIP("no pseudo-terminal");
    QVERIFY(goLive(fake, link, rawPattern(kTorviScreen)));
    QSignalSpy traffic(&link, &DeviceLink::traffic);
    auto written = [&] {
        QStringList lines;
        for (const QList<QVariant>& t : traffic)
            if (t[0].toBool())
                lines << t[1].toString();
        return lines;
    };

    // A burst of moves: the first leaves at once, the newest at the next tick, then "release".
    for (int i = 0; i <= 20; ++i)
        link.touch(QPoint(10 + i, 20), true);
    QCOMPARE(written(), QStringList{"touch 10 20"});
    link.touch(QPoint(30, 20), false);
    QCOMPARE(written(), (QStringList{"touch 10 20", "touch 30 20", "release"}));
    QTest::qWait(100);

    // A drag with a move every 5 ms: one move per tick, the last position always, "release"
    // after it; nothing goes through the queue.
    traffic.clear();
    QElapsedTimer clock;
    clock.start();
    QStringList sent;
    for (int i = 0; clock.elapsed() < 100; ++i) {
        sent << QStringLiteral("touch %1 100").arg(i);
        link.touch(QPoint(i, 100), true);
        QVERIFY(!link.isBusy());
        QTest::qWait(5);
    }
    const qint64 dragMs = clock.elapsed();
    link.touch(QPoint(7, 7), false);
    const QStringList lines = written();
    QCOMPARE(lines.first(), sent.first());
    QCOMPARE(lines.at(lines.size() - 2), sent.last());
    QCOMPARE(lines.last(), QStringLiteral("release"));
    const qsizetype moves = lines.size() - 1;
    QVERIFY2(moves >= 2 && moves <= dragMs / ScreenStream::kTouchMs + 3,
             qPrintable(QString("%1 moves in %2 ms").arg(moves).arg(dragMs)));
    qsizetype at = 0;
    for (qsizetype i = 0; i < moves; ++i) { // in the order they were made
        const qsizetype found = sent.indexOf(lines[i], at);
        QVERIFY2(found >= at, qPrintable(lines[i]));
        at = found + 1;
    }
    QTRY_COMPARE_WITH_TIMEOUT(fake.commands().mid(fake.commands().size() - 2),
                              (QList<QByteArray>{sent.last().toLatin1(), "release"}), 3000);
}

// Outside live mode a drag while a sweep is in flight leaves one queued touch, at the newest
// position.
void TestScreenLink::touchesOutsideLiveMode() {
    FakeDevice fake;
    DeviceLink link;
    if (!connectFake(fake, link))
        QSKIP("no pseudo-terminal");
    fake.delay("scanraw 88000000 108044543 450", 300);
    link.setScan(ScanMode::Once);
    QVERIFY(QTest::qWaitFor([&] { return fake.commands().last().startsWith("scanraw"); }, 5000));
    const qsizetype mark = fake.commands().size();
    for (int i = 0; i < 10; ++i) {
        link.touch(QPoint(i, 2 * i), true);
        QTest::qWait(5);
    }
    link.touch(QPoint(9, 18), false);
    QVERIFY(waitFor(fake, "release", mark));
    QTRY_VERIFY_WITH_TIMEOUT(!link.isBusy(), 3000);
    QList<QByteArray> after = since(fake, mark);
    after.removeAll("ui on");
    after.removeAll("resume");
    QCOMPARE(after, (QList<QByteArray>{"touch 9 18", "release"}));
}

// Closing while live writes "refresh off" among the farewell lines; a scan asked for while
// live is no longer shown.
void TestScreenLink::closeWhileLive() {
    FakeDevice fake;
    DeviceLink link;
    if (!connectFake(fake, link))
        QSKIP("no pseudo-terminal");
    QVERIFY(goLive(fake, link, rawPattern(kTorviScreen)));
    QSignalSpy scans(&link, &DeviceLink::scanChanged);
    link.setScan(ScanMode::Continuous);
    const qsizetype mark = fake.commands().size();
    link.close();
    QVERIFY(waitFor(fake, "refresh off", mark));
    QCOMPARE(since(fake, mark), QList<QByteArray>{"refresh off"});
    QCOMPARE(scansOf(scans), (QList<int>{2, 0}));
    QVERIFY(!link.isRemoteLive());
}

QTEST_GUILESS_MAIN(TestScreenLink)
#include "test_screen_link.moc"
