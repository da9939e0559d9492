// The tracking sweep over pseudo-terminals: the exact lines a tracking generator gets, the
// settle time before each point, and what happens when a device fails or the program ends
// in the middle of a point.
#include "core/value_records.h"
#include "device/fake_device.h"
#include "device/session.h"
#include "device/session_test_access.h"
#include "device/tracking_pair.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

constexpr qint16 kRawMinus60 = 3648;
constexpr double kOffsetHz = 1e6; // no alignment: the offset keeps the tracker off the sweep

// A Brelix Torvi+ on a pseudo-terminal taking every setting; without the "ui" command its
// screen is never switched off.
bool startFake(FakeDevice& fake, bool hasUi) {
    if (!fake.start())
        return false;
    fake.scriptTorviPlus();
    if (!hasUi)
        fake.answer("help", {"commands: version reset freq info help zero sweep ext_gain level",
                             "Other commands: modulation vbat vbat_offset scanraw capture"});
    fake.acceptUnscripted();
    fake.answerScans(kRawMinus60);
    return true;
}

// 5 points from 10 to 50 MHz: the tracker on 11, 21, 31, 41 and 51 MHz.
SweepConfig sweep5() {
    return linearSweep(10e6, 50e6, 5);
}

TrackConfig tracking(int settleMs) {
    TrackConfig t;
    t.on = true;
    t.offsetHz = kOffsetHz;
    t.settleMs = settleMs;
    return t;
}

QByteArray pointScan(double hz) {
    const QByteArray f = QByteArray::number(qint64(hz));
    return "scanraw " + f + ' ' + f + " 1";
}

// Lines received by the two fakes, in the order they arrived, with the time of each.
struct Arrivals {
    struct Line {
        bool tracker;
        QByteArray text;
        qint64 ms;
    };
    QElapsedTimer clock;
    QList<Line> lines;
    // From now on.
    void watch(FakeDevice& analyzer, FakeDevice& tracker) {
        clock.start();
        watch(analyzer, false);
        watch(tracker, true);
    }
    void watch(FakeDevice& fake, bool tracker) {
        QObject::connect(&fake, &FakeDevice::commandReceived, &fake,
                         [this, tracker](const QByteArray& text) {
                             lines.append({tracker, text, clock.elapsed()});
                         });
    }
};

} // namespace

class TestTrackingFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerValueRecordMetaTypes(); }
    void settleTimeAndLinesPerPoint_data();
    void settleTimeAndLinesPerPoint();
    void trackerUnpluggedMidSweep();
    void trackerStopsAnswering();
    void pointAnsweredWithText();
    void refusedSettingStopsTheScan_data();
    void refusedSettingStopsTheScan();
    void lostTuneReplyStopsTheScan_data();
    void lostTuneReplyStopsTheScan();
    void closingMidPointSwitchesTheOutputOff_data();
    void closingMidPointSwitchesTheOutputOff();
};

void TestTrackingFaults::settleTimeAndLinesPerPoint_data() {
    QTest::addColumn<int>("settleMs");
    QTest::addColumn<bool>("trackerUi");
    QTest::addColumn<int>("firstMs"); // least wait before point 0
    QTest::addColumn<int>("laterMs"); // and before each later point
    QTest::newRow("configured") << 40 << false << 40 << 40;
    QTest::newRow("automatic, tracker screen on") << -1 << false << 300 << 150;
    QTest::newRow("automatic, tracker screen off") << -1 << true << 10 << 10;
    QTest::newRow("none") << 0 << false << 0 << 0;
}

// Each point: the tracker retuned to f + offset (the level only with point 0), then, the settle
// time after its last command, the analyzer's one-point scan at f.
void TestTrackingFaults::settleTimeAndLinesPerPoint() {
    QFETCH(int, settleMs);
    QFETCH(bool, trackerUi);
    QFETCH(int, firstMs);
    QFETCH(int, laterMs);
    FakeDevice analyzerFake, trackerFake;
    if (!startFake(analyzerFake, true) || !startFake(trackerFake, trackerUi))
        QSKIP("no pseudo-terminal");
    TrackingPair pair;
    QVERIFY(pair.open(analyzerFake.portName(), trackerFake.portName()));
    Arrivals arrivals;
    arrivals.watch(analyzerFake, trackerFake);
    const qsizetype mark = trackerFake.commands().size();
    const SweepConfig c = sweep5();
    QVERIFY(pair.trackOnce(tracking(settleMs), c));
    QVERIFY(pair.idle());
    QTest::qWait(50);

    QList<QByteArray> retunes;
    for (const QByteArray& line : trackerFake.commands().mid(mark))
        if (line.startsWith("sweep cw ") || line.startsWith("level "))
            retunes << line;
    QCOMPARE(retunes,
             (QList<QByteArray>{"sweep cw 11000000", "level -30", "sweep cw 21000000",
                                "sweep cw 31000000", "sweep cw 41000000", "sweep cw 51000000"}));
    if (trackerUi)
        QVERIFY(trackerFake.commands().contains("ui off \"Tracking generator\""));

    QList<qint64> waits;
    for (int i = 0; i < c.points; ++i) {
        const QByteArray scan = pointScan(c.frequencyAt(i));
        const auto at = std::find_if(arrivals.lines.cbegin(), arrivals.lines.cend(),
                                     [&](const Arrivals::Line& l) { return l.text == scan; });
        QVERIFY2(at != arrivals.lines.cend(), scan.constData());
        auto before = std::find_if(std::make_reverse_iterator(at), arrivals.lines.crend(),
                                   [](const Arrivals::Line& l) { return l.tracker; });
        QVERIFY(before != arrivals.lines.crend());
        waits << at->ms - before->ms;
    }
    const QString shown =
        QStringLiteral("waits %1")
            .arg(QString::fromLatin1(
                QByteArray::number(waits[0]) + " ... " +
                QByteArray::number(*std::max_element(waits.cbegin(), waits.cend()))));
    // The tracker's answer takes some time besides; 1 ms is the timers' granularity.
    QVERIFY2(waits[0] >= firstMs - 1, qPrintable(shown));
    for (int i = 1; i < c.points; ++i)
        QVERIFY2(waits[i] >= laterMs - 1, qPrintable(shown));
    if (trackerUi) {
        // The short wait of a tracker with its screen off, not the 150 ms of one showing it.
        std::sort(waits.begin(), waits.end());
        QVERIFY2(waits[c.points / 2] < 150, qPrintable(shown));
    }
}

// The tracker unplugged mid-sweep: the scan stops with a message; the analyzer then sweeps
// normally on its own.
void TestTrackingFaults::trackerUnpluggedMidSweep() {
    FakeDevice trackerFake;
    if (!startFake(trackerFake, false))
        QSKIP("no pseudo-terminal");
    TrackingPair pair;
    QVERIFY(pair.open("sim:torvi:thru", trackerFake.portName()));
    QSignalSpy trackerClosed(&pair.tracker, &DeviceLink::closed);
    SweepConfig c = sweep5();
    c.points = 100;
    pair.analyzer.setConfig(c);
    pair.analyzer.setTracking(tracking(5));
    pair.analyzer.setScan(DeviceLink::Continuous);
    QVERIFY(QTest::qWaitFor([&] { return pair.analyzer.currentFrame().filled > 10; }, 10000));
    trackerFake.hangUp();
    QVERIFY(trackerClosed.wait(3000));
    QCOMPARE(trackerClosed.first().at(0).toString(), QStringLiteral("Connection lost"));
    QCOMPARE(textsOf(pair.messages), QStringList{"Tracking generator lost: scan stopped"});
    QCOMPARE(pair.analyzer.currentScan(), DeviceLink::Off);
    QVERIFY(!pair.analyzer.isTimerResolutionRaised());

    pair.frames.clear();
    pair.analyzer.setScan(DeviceLink::Once);
    QVERIFY(QTest::qWaitFor([&] { return pair.lastComplete().has_value(); }, 10000));
    const SweepFrame f = *pair.lastComplete();
    QCOMPARE(f.filled, c.points);
    QVERIFY(std::all_of(f.trace.levels.cbegin(), f.trace.levels.cend(),
                        [](double level) { return level < -80; })); // nothing generates
    QCOMPARE(pair.messages.size(), 1);
}

void TestTrackingFaults::trackerStopsAnswering() {
    FakeDevice trackerFake;
    if (!startFake(trackerFake, false))
        QSKIP("no pseudo-terminal");
    trackerFake.ignore("sweep cw 21000000");
    TrackingPair pair;
    QVERIFY(pair.open("sim:torvi:thru", trackerFake.portName()));
    pair.analyzer.setConfig(sweep5());
    pair.analyzer.setTracking(tracking(0));
    pair.analyzer.setScan(DeviceLink::Continuous);
    QVERIFY(QTest::qWaitFor([&] { return pair.analyzer.currentScan() == DeviceLink::Off; }, 8000));
    QCOMPARE(textsOf(pair.messages),
             QStringList{"No reply from the tracking generator: scan stopped"});
    QCOMPARE(pair.analyzer.currentFrame().filled, 1);
    QVERIFY(!pair.analyzer.isTimerResolutionRaised());
}

// The analyzer answers a point with text: the scan stops with it.
void TestTrackingFaults::pointAnsweredWithText() {
    FakeDevice analyzerFake, trackerFake;
    if (!startFake(analyzerFake, true) || !startFake(trackerFake, false))
        QSKIP("no pseudo-terminal");
    const QByteArray third = pointScan(30e6);
    analyzerFake.answerRaw(third, third + "\r\nfrequency range is invalid\r\nch> ");
    TrackingPair pair;
    QVERIFY(pair.open(analyzerFake.portName(), trackerFake.portName()));
    pair.analyzer.setConfig(sweep5());
    pair.analyzer.setTracking(tracking(0));
    pair.analyzer.setScan(DeviceLink::Continuous);
    QVERIFY(QTest::qWaitFor([&] { return pair.analyzer.currentScan() == DeviceLink::Off; }, 8000));
    QCOMPARE(textsOf(pair.messages), QStringList{"Scan failed: frequency range is invalid"});
    QCOMPARE(pair.analyzer.currentFrame().filled, 2);
    QVERIFY(pair.idle());
    QCOMPARE(trackerFake.commands().last(), QByteArray("output off"));
}

void TestTrackingFaults::refusedSettingStopsTheScan_data() {
    QTest::addColumn<QByteArray>("refused");
    QTest::addColumn<double>("offsetHz"); // 0: the tracker's frequency is measured first
    QTest::addColumn<bool>("mixer");
    // One accepted sweep at -30 dBm first; the refused one starts where it left the tracker.
    QTest::addColumn<bool>("afterASweep");
    QTest::addColumn<double>("level");
    QTest::newRow("output path") << QByteArray("output normal") << kOffsetHz << false << false
                                 << -30.0;
    QTest::newRow("first alignment tune")
        << QByteArray("sweep cw 3000000000") << 0.0 << true << false << -30.0;
    QTest::newRow("a point's retune")
        << QByteArray("sweep cw 21000000") << kOffsetHz << true << false << -30.0;
    QTest::newRow("level at an unchanged frequency")
        << QByteArray("level -20") << kOffsetHz << true << true << -20.0;
}

// The tracker refuses a setting that tracking needs: the scan stops with one message, the
// refused line is not asked for again, and the tracker's output goes off.
void TestTrackingFaults::refusedSettingStopsTheScan() {
    QFETCH(QByteArray, refused);
    QFETCH(double, offsetHz);
    QFETCH(bool, mixer);
    QFETCH(bool, afterASweep);
    QFETCH(double, level);
    FakeDevice analyzerFake, trackerFake;
    if (!startFake(analyzerFake, true) || !startFake(trackerFake, false))
        QSKIP("no pseudo-terminal");
    trackerFake.answer(refused, {"usage: " + refused});
    TrackingPair pair;
    QVERIFY(pair.open(analyzerFake.portName(), trackerFake.portName()));
    TrackConfig t = tracking(0);
    t.offsetHz = offsetHz;
    t.mixer = mixer;
    if (afterASweep) {
        QVERIFY(pair.trackOnce(t, sweep5())); // leaves the tracker on 51 MHz
        QVERIFY(pair.idle());
    }
    pair.messages.clear();
    const qsizetype mark = trackerFake.commands().size();
    t.levelDbm = level;
    pair.analyzer.setConfig(afterASweep ? linearSweep(50e6, 90e6, 5) : sweep5());
    pair.analyzer.setTracking(t);
    pair.analyzer.setScan(DeviceLink::Continuous);
    QVERIFY(QTest::qWaitFor([&] { return pair.analyzer.currentScan() == DeviceLink::Off; }, 8000));
    QVERIFY(pair.idle());
    const QList<QByteArray> sent = withoutPolls(trackerFake.commands().mid(mark));
    QCOMPARE(sent.count(refused), 1);
    QCOMPARE(textsOf(pair.messages), QStringList{QStringLiteral("Tracking generator refused: ") +
                                                 QString::fromLatin1(refused)});
    QCOMPARE(sent.last(), QByteArray("output off"));
}

void TestTrackingFaults::lostTuneReplyStopsTheScan_data() {
    QTest::addColumn<QByteArray>("lost"); // its reply is swallowed once
    QTest::addColumn<QByteArray>("next"); // the tracker's line after it
    QTest::addColumn<SweepConfig>("sweep");
    QTest::addColumn<bool>("nextSweep"); // only once the first sweep is complete
    const SweepConfig three = linearSweep(10e6, 30e6, 3);
    QTest::newRow("tracker taken, its level follows")
        << QByteArray("sweep cw 11000000") << QByteArray("level -30") << three << false;
    QTest::newRow("point 0 of the next sweep, its level follows")
        << QByteArray("sweep cw 11000000") << QByteArray("level -30") << three << true;
    QTest::newRow("band crossed, the device's retune follows")
        << QByteArray("sweep cw 851000000") << QByteArray("sweep") << linearSweep(800e6, 850e6, 2)
        << false;
}

// A lost reply of the tracker's retune stops the scan whatever follows it: the point it was
// for is never measured.
void TestTrackingFaults::lostTuneReplyStopsTheScan() {
    QFETCH(QByteArray, lost);
    QFETCH(QByteArray, next);
    QFETCH(SweepConfig, sweep);
    QFETCH(bool, nextSweep);
    FakeDevice analyzerFake, trackerFake;
    if (!startFake(analyzerFake, true) || !startFake(trackerFake, false))
        QSKIP("no pseudo-terminal");
    TrackingPair pair;
    QVERIFY(pair.open(analyzerFake.portName(), trackerFake.portName()));
    Arrivals arrivals;
    arrivals.watch(analyzerFake, trackerFake);
    if (nextSweep)
        QObject::connect(&pair.analyzer, &DeviceLink::frame, &trackerFake,
                         [&trackerFake, lost, armed = false](const SweepFrame& f) mutable {
                             if (f.complete && !armed)
                                 trackerFake.ignoreOnce(lost);
                             armed = armed || f.complete;
                         });
    else
        trackerFake.ignoreOnce(lost);
    pair.analyzer.setConfig(sweep);
    pair.analyzer.setTracking(tracking(0));
    pair.analyzer.setScan(DeviceLink::Continuous);
    QVERIFY(QTest::qWaitFor([&] { return pair.analyzer.currentScan() == DeviceLink::Off; }, 10000));
    QCOMPARE(textsOf(pair.messages),
             QStringList{"No reply from the tracking generator: scan stopped"});
    QVERIFY(pair.idle());

    // The first sweep tuned the tracker there too.
    int skip = nextSweep ? 1 : 0;
    const auto at =
        std::find_if(arrivals.lines.cbegin(), arrivals.lines.cend(), [&](const Arrivals::Line& l) {
            return l.tracker && l.text == lost && skip-- == 0;
        });
    QVERIFY(at != arrivals.lines.cend());
    QList<QByteArray> trackerAfter, analyzerAfter;
    for (auto l = at + 1; l != arrivals.lines.cend(); ++l)
        (l->tracker ? trackerAfter : analyzerAfter) << l->text;
    QCOMPARE(trackerAfter.value(0), next);
    // What the tracker holds is not known any more: the frequency goes out again.
    QVERIFY(trackerAfter.contains(lost));
    QVERIFY2(std::none_of(analyzerAfter.cbegin(), analyzerAfter.cend(),
                          [](const QByteArray& l) { return l.startsWith("scanraw"); }),
             analyzerAfter.join(", ").constData());
}

void TestTrackingFaults::closingMidPointSwitchesTheOutputOff_data() {
    QTest::addColumn<int>("settleMs");
    QTest::addColumn<int>("answerDelayMs"); // of the tracker's retune for point 1
    QTest::newRow("settling") << 3000 << 0;
    QTest::newRow("retune in flight") << 0 << 3000;
}

// The program ends in the middle of a point: whether the tracker's "output off" was only
// queued or already in flight, the tracker's last line is "output off".
void TestTrackingFaults::closingMidPointSwitchesTheOutputOff() {
    QFETCH(int, settleMs);
    QFETCH(int, answerDelayMs);
    FakeDevice trackerFake;
    if (!startFake(trackerFake, false))
        QSKIP("no pseudo-terminal");
    if (answerDelayMs > 0)
        trackerFake.delay("sweep cw 21000000", answerDelayMs);
    auto session = std::make_unique<Session>();
    QSignalSpy analyzerUp(session.get(), &Session::connected);
    QSignalSpy trackerUp(session.get(), &Session::trackerConnected);
    session->connectAnalyzer("sim:torvi:thru");
    QVERIFY(analyzerUp.wait(5000));
    session->connectTracker(trackerFake.portName());
    QVERIFY(trackerUp.wait(5000));
    QTest::qWait(200);
    const qsizetype mark = trackerFake.commands().size();
    session->setConfig(sweep5());
    session->setTracking(tracking(settleMs));
    session->setScan(ScanMode::Continuous);
    // The last line of the tracker's set-up for point 0, or the retune of point 1.
    const QByteArray inPoint = answerDelayMs > 0 ? "sweep cw 21000000" : "sweep";
    QVERIFY(
        QTest::qWaitFor([&] { return trackerFake.commands().mid(mark).contains(inPoint); }, 8000));
    QTest::qWait(100);
    const QList<QByteArray> tracked = trackerFake.commands().mid(mark);
    QVERIFY(tracked.contains("output on"));
    QVERIFY(!tracked.contains("output off"));

    session.reset();
    QTest::qWait(300); // the fake reads what the links wrote while closing
    QCOMPARE(trackerFake.commands().last(), QByteArray("output off"));
}

QTEST_GUILESS_MAIN(TestTrackingFaults)
#include "test_tracking_faults.moc"
