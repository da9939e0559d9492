// The link's screen against both simulated editions: captures give the framebuffer's exact
// picture, touches reach the simulated screen, and live mode follows it update by update.
#include "core/value_records.h"
#include "device/device_link.h"
#include "sim/sim_transport.h"

#include "device/screen_fixtures.h"

#include <QSignalSpy>
#include <QTest>

using namespace screenfixtures;

namespace {

QImage framebufferOf(const SimTransport& sim) {
    return framebufferImage(sim.framebuffer, sim.screen.width(), sim.screen.height());
}

quint16 pixelAt(const QImage& image, int x, int y) {
    return reinterpret_cast<const quint16*>(image.constScanLine(y))[x];
}

SimTransport* openSim(DeviceLink& link, const QString& port) {
    QSignalSpy opened(&link, &DeviceLink::opened);
    link.open(port);
    auto* sim = link.findChild<SimTransport*>();
    if (!sim || !opened.wait(5000))
        return nullptr;
    return QTest::qWaitFor([&] { return !link.isBusy(); }, 3000) ? sim : nullptr;
}

// Everything the simulator wrote has been read and painted.
bool quiet(const SimTransport& sim, const DeviceLink& link) {
    return sim.output.isEmpty() && !link.isBusy();
}

QStringList sentBy(const QSignalSpy& traffic) {
    QStringList lines;
    for (const QList<QVariant>& t : traffic)
        if (t[0].toBool())
            lines << t[1].toString();
    return lines;
}

} // namespace

class TestScreenLinkSim : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerValueRecordMetaTypes(); }
    void captureIsTheFramebuffer_data();
    void captureIsTheFramebuffer();
    void liveFollowsTheScreen_data();
    void liveFollowsTheScreen();
};

void TestScreenLinkSim::captureIsTheFramebuffer_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("form");
    QTest::newRow("basic edition") << "sim:basic" << QSize(320, 240) << "raw";
    QTest::newRow("higher edition") << "sim:torvi" << QSize(480, 320) << "RLE8";
}

// A touch outside live mode goes through the queue and paints its mark; the capture after it
// shows the framebuffer pixel for pixel.
void TestScreenLinkSim::captureIsTheFramebuffer() {
    QFETCH(QString, port);
    QFETCH(QSize, size);
    QFETCH(QString, form);
    DeviceLink link;
    SimTransport* sim = openSim(link, port);
    QVERIFY(sim);
    QSignalSpy screens(&link, &DeviceLink::screen);
    QSignalSpy traffic(&link, &DeviceLink::traffic);
    link.touch(QPoint(100, 60), true);
    link.touch(QPoint(100, 60), false);
    link.capture();
    QVERIFY(screens.wait(5000));
    QCOMPARE(sentBy(traffic), (QStringList{"touch 100 60", "release", "capture rle"}));
    const QImage shown = screens.first().at(0).value<QImage>();
    QCOMPARE(shown.size(), size);
    QCOMPARE(pixelsOf(shown), pixelsOf(framebufferOf(*sim)));
    QCOMPARE(pixelAt(shown, 100, 60), quint16(0xffff));
    QCOMPARE(pixelAt(shown, 0, 0), quint16(0x4208));
    bool summary = false;
    for (const QList<QVariant>& t : traffic)
        summary = summary || t[1].toString().startsWith(QStringLiteral("<screen %1x%2, %3 ")
                                                            .arg(size.width())
                                                            .arg(size.height())
                                                            .arg(form));
    QVERIFY(summary);
}

void TestScreenLinkSim::liveFollowsTheScreen_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QStringList>("streamCommands");
    QTest::newRow("basic edition, raw stream")
        << "sim:basic" << QStringList{"capture rle", "refresh rle", "refresh on"};
    QTest::newRow("higher edition, rle8 stream")
        << "sim:torvi" << QStringList{"capture rle", "refresh rle"};
}

// Live mode stops the scan, follows the animation exactly, emits at most every 40 ms, takes
// touches straight to the screen, and gives the scan back when it ends.
void TestScreenLinkSim::liveFollowsTheScreen() {
    QFETCH(QString, port);
    QFETCH(QStringList, streamCommands);
    DeviceLink link;
    SimTransport* sim = openSim(link, port);
    QVERIFY(sim);
    QSignalSpy frames(&link, &DeviceLink::frame);
    link.setScan(ScanMode::Continuous);
    QVERIFY(frames.wait(5000));

    QSignalSpy scans(&link, &DeviceLink::scanChanged);
    QSignalSpy traffic(&link, &DeviceLink::traffic);
    QList<qint64> shownAt;
    QElapsedTimer clock;
    clock.start();
    connect(&link, &DeviceLink::screen, this, [&] { shownAt << clock.nsecsElapsed(); });
    link.setRemote(true);
    QCOMPARE(scans.count(), 1);
    QCOMPARE(scans.first().at(0).toInt(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(shownAt.size() >= 8, 10000);
    QStringList sent = sentBy(traffic);
    sent.removeAll("ui on");
    sent.removeAll("resume");
    QCOMPARE(sent, streamCommands);
    QVERIFY(sim->refreshTimer.isActive() && !sim->scanning);
    for (qsizetype i = 1; i < shownAt.size(); ++i)
        QVERIFY2(shownAt[i] - shownAt[i - 1] >= (ScreenStream::kScreenMs - 1) * 1000000LL,
                 qPrintable(QString::number((shownAt[i] - shownAt[i - 1]) / 1e6)));

    // The picture is the framebuffer whenever everything sent has been read. The stream is
    // paused for the look: a slow run would otherwise meet a new update at every look.
    const auto pausedAndRead = [&] {
        sim->refreshTimer.stop();
        return QTest::qWaitFor([&] { return quiet(*sim, link); }, 3000);
    };
    QVERIFY(pausedAndRead());
    QCOMPARE(pixelsOf(link.screenImage()), pixelsOf(framebufferOf(*sim)));
    QVERIFY(sim->refreshCount >= 3);
    sim->refreshTimer.start();

    // A touch goes straight to the device, and its mark comes back in the stream.
    traffic.clear();
    link.touch(QPoint(200, 100), true);
    link.touch(QPoint(200, 100), false);
    QCOMPARE(sentBy(traffic), (QStringList{"touch 200 100", "release"}));
    QTRY_COMPARE_WITH_TIMEOUT(pixelAt(link.screenImage(), 200, 100), quint16(0xffff), 3000);
    QVERIFY(pausedAndRead());
    QCOMPARE(pixelsOf(link.screenImage()), pixelsOf(framebufferOf(*sim)));
    sim->refreshTimer.start();

    // Leaving: the stream stops, the scan comes back.
    scans.clear();
    const qsizetype before = frames.count();
    link.setRemote(false);
    QCOMPARE(scans.count(), 1);
    QCOMPARE(scans.first().at(0).toInt(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() > before, 5000);
    QVERIFY(!sim->refreshTimer.isActive());
    QVERIFY(sentBy(traffic).contains("refresh off"));
    link.setScan(ScanMode::Off);
}

QTEST_GUILESS_MAIN(TestScreenLinkSim)
#include "test_screen_link_sim.moc"
