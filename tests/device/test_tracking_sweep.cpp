// The tracking sweep and the tracker's frequency alignment against the simulated pair: an
// analyzer wired through, through a low-pass or through a mixer, and a second simulated
// device as tracking generator, optionally with a frequency error.
#include "core/value_records.h"
#include "device/tracking_pair.h"

#include <QTest>

#include <cmath>

namespace {

constexpr double kTrackLevel = -30; // the tracking settings' default level
constexpr double kLowPassCornerHz = 150e6;
constexpr double kMixerLossDb = 7;

enum class Response { Flat, LowPass, MixerLoss, Floor };

// 21 points from 10 to 310 MHz, 15 MHz apart.
SweepConfig sweep21() {
    return linearSweep(10e6, 310e6, 21);
}

TrackConfig settled(double offsetHz = 0, int settleMs = 0) {
    TrackConfig t;
    t.offsetHz = offsetHz;
    t.settleMs = settleMs;
    return t;
}

// The "sweep cw" frequencies and the positions of the "level" lines among them.
struct Retunes {
    QList<qint64> hz;
    QList<int> levelAfter; // index into hz of the "sweep cw" each "level" followed
};
Retunes retunesIn(const QList<QByteArray>& lines) {
    Retunes r;
    for (const QByteArray& line : lines) {
        if (line.startsWith("sweep cw "))
            r.hz << line.mid(9).toLongLong();
        else if (line.startsWith("level "))
            r.levelAfter << int(r.hz.size()) - 1;
    }
    return r;
}

QList<qint64> expectedRetunes(const SweepConfig& c, double offsetHz, double ppb) {
    QList<qint64> out;
    for (int i = 0; i < c.points; ++i)
        out << std::llround((c.frequencyAt(i) + offsetHz) / (1 + ppb * 1e-9));
    return out;
}

} // namespace

class TestTrackingSweep : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerValueRecordMetaTypes(); }
    void simulatedResponse_data();
    void simulatedResponse();
    void trackerFrequencies_data();
    void trackerFrequencies();
    void alignment_data();
    void alignment();
    void noSignalRunsUncorrected();
    void reconnectingAlignsAgain();
    void trackingOffMidway_data();
    void trackingOffMidway();
    void settingsWhileTracking_data();
    void settingsWhileTracking();
    void userTakesTheTrackerBack();
};

void TestTrackingSweep::simulatedResponse_data() {
    QTest::addColumn<QString>("analyzerPort");
    QTest::addColumn<double>("offsetHz");
    QTest::addColumn<Response>("response");
    QTest::newRow("through: flat") << "sim:torvi:thru" << 0.0 << Response::Flat;
    QTest::newRow("low-pass") << "sim:torvi:lpf" << 0.0 << Response::LowPass;
    QTest::newRow("mixer, offset by its LO")
        << "sim:torvi:mixer=100" << 100e6 << Response::MixerLoss;
    QTest::newRow("mixer without the offset: nothing at the swept frequency")
        << "sim:torvi:mixer=100" << 0.0 << Response::Floor;
}

// One Once sweep: every point measured, the frame complete, the scan and the tracker's output
// off afterwards, the timer resolution lowered again.
void TestTrackingSweep::simulatedResponse() {
    QFETCH(QString, analyzerPort);
    QFETCH(double, offsetHz);
    QFETCH(Response, response);
    TrackingPair pair;
    QVERIFY(pair.open(analyzerPort, "sim:torvi:gen:ppb=3000"));
    const SweepConfig c = sweep21();
    QVERIFY(pair.trackOnce(settled(offsetHz), c));
    const SweepFrame f = *pair.lastComplete();
    QCOMPARE(f.trace.grid(), pair.analyzer.sweepConfig().grid());
    QCOMPARE(f.filled, c.points);
    QVERIFY(f.sweepSeconds > 0);
    for (int i = 0; i < c.points; ++i) {
        const double hz = c.frequencyAt(i);
        const double level = f.trace.levels[i];
        const QString at = QStringLiteral("%1 MHz: %2 dBm").arg(hz / 1e6).arg(level);
        switch (response) {
        case Response::Flat:
            QVERIFY2(std::abs(level - kTrackLevel) < 0.3, qPrintable(at));
            break;
        case Response::LowPass: {
            const double shape = 10 * std::log10(std::pow(hz / kLowPassCornerHz, 10) + 1);
            QVERIFY2(std::abs(level - (kTrackLevel - shape)) < 0.3, qPrintable(at));
            break;
        }
        case Response::MixerLoss:
            QVERIFY2(std::abs(level - (kTrackLevel - kMixerLossDb)) < 0.3, qPrintable(at));
            break;
        case Response::Floor:
            QVERIFY2(level < -95, qPrintable(at));
            break;
        }
    }
    QCOMPARE(pair.scans.last().at(0).toInt(), 0);
    QVERIFY(pair.idle());
    QCOMPARE(pair.sentToTracker().last(), QByteArray("output off"));
    QVERIFY(!pair.analyzer.isTimerResolutionRaised());
    QCOMPARE(pair.tracker.currentActivity(), DeviceLink::Generator);
}

void TestTrackingSweep::trackerFrequencies_data() {
    QTest::addColumn<int>("trackerPpb");
    QTest::addColumn<double>("firstOffsetHz"); // NaN: no first sweep
    QTest::addColumn<double>("offsetHz");
    QTest::addColumn<bool>("corrected"); // by the error measured
    const double none = std::nan("");
    QTest::newRow("no error") << 0 << none << 0.0 << true;
    QTest::newRow("measured error corrects every point") << 20000 << none << 0.0 << true;
    QTest::newRow("offset: nothing measured") << 20000 << none << 10.7e6 << false;
    QTest::newRow("offset after a measurement: the error stays") << -7000 << 0.0 << -455e3 << true;
}

// Each point's tracker frequency is (f + offset) / (1 + ppb x 1e-9) in whole Hz, and the level
// goes with point 0 only.
void TestTrackingSweep::trackerFrequencies() {
    QFETCH(int, trackerPpb);
    QFETCH(double, firstOffsetHz);
    QFETCH(double, offsetHz);
    QFETCH(bool, corrected);
    TrackingPair pair;
    QVERIFY(pair.open("sim:torvi:thru", "sim:torvi:gen:ppb=" + QString::number(trackerPpb)));
    const SweepConfig c = sweep21();
    if (!std::isnan(firstOffsetHz))
        QVERIFY(pair.trackOnce(settled(firstOffsetHz), c));
    const qsizetype mark = pair.trackerTraffic.size();
    QVERIFY(pair.trackOnce(settled(offsetHz), c));
    QCOMPARE(pair.aligned.size(), corrected ? 1 : 0);
    const double ppb = corrected ? pair.aligned.first().at(0).toDouble() : 0.0;
    const Retunes r = retunesIn(pair.sentToTracker(mark));
    const QList<qint64> expected = expectedRetunes(c, offsetHz, ppb);
    // An alignment in this sweep tuned the tracker to its test frequencies first.
    QCOMPARE(r.hz.mid(r.hz.size() - expected.size()), expected);
    QCOMPARE(r.levelAfter.last(), r.hz.size() - expected.size());
}

void TestTrackingSweep::alignment_data() {
    QTest::addColumn<int>("trackerPpb");
    QTest::addColumn<double>("resolutionPpb"); // one step of the fine scan
    const double at3GHz = 100 / 3e9 * 1e9;
    const double atStop = 100 / 310e6 * 1e9;
    QTest::newRow("none") << 0 << at3GHz;
    QTest::newRow("slow") << -3000 << at3GHz;
    QTest::newRow("fast") << 7000 << at3GHz;
    QTest::newRow("at the edge of the coarse scan") << 20000 << at3GHz;
    QTest::newRow("at the other edge") << -20000 << at3GHz;
    QTest::newRow("beyond it at 3 GHz: found at the sweep's stop") << 25000 << atStop;
}

// The error measured by the coarse and the fine scan lies within one step of the fine scan;
// the sweep's bandwidth goes out again afterwards.
void TestTrackingSweep::alignment() {
    QFETCH(int, trackerPpb);
    QFETCH(double, resolutionPpb);
    TrackingPair pair;
    QVERIFY(pair.open("sim:torvi:thru", "sim:torvi:gen:ppb=" + QString::number(trackerPpb)));
    QVERIFY(pair.trackOnce(settled(), sweep21()));
    QCOMPARE(pair.aligned.size(), 1);
    const double measured = pair.aligned.first().at(0).toDouble();
    QVERIFY(pair.aligned.first().at(1).toBool());
    QVERIFY2(std::abs(measured - trackerPpb) <= resolutionPpb,
             qPrintable(QStringLiteral("measured %1 ppb").arg(measured)));
    QVERIFY(pair.messages.isEmpty());
    const QList<QByteArray> sent = pair.sentToAnalyzer();
    const qsizetype fine = sent.indexOf("rbw 1");
    QVERIFY(fine > 0 && sent.mid(0, fine).contains("rbw 3"));
    QCOMPARE(sent.mid(fine + 1).first(), QByteArray("rbw 30"));
    // Every point measured at the analyzer's frequency: flat.
    const SweepFrame f = *pair.lastComplete();
    for (double level : f.trace.levels)
        QVERIFY2(std::abs(level - kTrackLevel) < 0.3, qPrintable(QString::number(level)));
}

// No candidate shows the tracker: the message, no correction, and tracking goes on.
void TestTrackingSweep::noSignalRunsUncorrected() {
    TrackingPair pair;
    QVERIFY(pair.open("sim:torvi", "sim:torvi:gen:ppb=5000")); // nothing wired
    const SweepConfig c = sweep21();
    QVERIFY(pair.trackOnce(settled(), c));
    QCOMPARE(textsOf(pair.messages),
             QStringList{"No signal from the tracking generator to measure its frequency: not "
                         "corrected"});
    QCOMPARE(pair.aligned.size(), 1);
    QCOMPARE(pair.aligned.first().at(0).toDouble(), 0.0);
    QVERIFY(!pair.aligned.first().at(1).toBool());
    const QList<qint64> hz = retunesIn(pair.sentToTracker()).hz;
    QCOMPARE(hz.mid(hz.size() - c.points), expectedRetunes(c, 0, 0));
    // Once given up, the next sweep does not try again.
    QVERIFY(pair.trackOnce(settled(), c));
    QCOMPARE(pair.aligned.size(), 1);
}

void TestTrackingSweep::reconnectingAlignsAgain() {
    TrackingPair pair;
    QVERIFY(pair.open("sim:torvi:thru", "sim:torvi:gen:ppb=-4000"));
    QVERIFY(pair.trackOnce(settled(), sweep21()));
    QVERIFY(pair.trackOnce(settled(), sweep21()));
    QCOMPARE(pair.aligned.size(), 1);
    QSignalSpy reopened(&pair.tracker, &DeviceLink::opened);
    pair.tracker.open("sim:torvi:gen:ppb=-4000");
    QVERIFY(reopened.wait(5000));
    QVERIFY(pair.trackOnce(settled(), sweep21()));
    QCOMPARE(pair.aligned.size(), 2);
}

void TestTrackingSweep::trackingOffMidway_data() {
    QTest::addColumn<QByteArray>("after"); // tracking goes off once the analyzer sent this
    QTest::newRow("during the alignment") << QByteArray("rbw 3");
    QTest::newRow("during the sweep") << QByteArray("rbw 30");
}

// Tracking off stops at once: the tracker in its generator activity with its output off, the
// timer resolution lowered, the scan going on as an ordinary sweep. An alignment cut short is
// made again from the beginning when tracking comes back.
void TestTrackingSweep::trackingOffMidway() {
    QFETCH(QByteArray, after);
    TrackingPair pair;
    QVERIFY(pair.open("sim:torvi:thru", "sim:torvi:gen:ppb=6000"));
    SweepConfig c = sweep21();
    TrackConfig t = settled(0, 20);
    t.on = true;
    pair.analyzer.setConfig(c);
    pair.analyzer.setTracking(t);
    pair.analyzer.setScan(DeviceLink::Continuous);
    QVERIFY(QTest::qWaitFor([&] { return pair.sentToAnalyzer().contains(after); }, 10000));
    if (after == "rbw 30") // a few points into the sweep
        QVERIFY(QTest::qWaitFor([&] { return pair.frames.size() > 1; }, 10000));
    QVERIFY(pair.analyzer.isTimerResolutionRaised());
    const int alignedBefore = int(pair.aligned.size());

    t.on = false;
    pair.analyzer.setTracking(t);
    QVERIFY(!pair.analyzer.isTimerResolutionRaised());
    QCOMPARE(pair.analyzer.currentScan(), DeviceLink::Continuous);
    const qsizetype mark = pair.frames.size();
    QVERIFY(QTest::qWaitFor(
        [&] {
            return pair.lastComplete() && pair.frames.size() > mark &&
                   pair.frames.last().at(0).value<SweepFrame>().complete;
        },
        10000));
    // An ordinary sweep: its own bandwidth, in one piece, no tracker involved.
    QVERIFY(pair.sentToAnalyzer().contains("rbw auto"));
    QCOMPARE(pair.tracker.currentActivity(), DeviceLink::Generator);
    QCOMPARE(pair.sentToTracker().last(), QByteArray("output off"));
    QCOMPARE(pair.aligned.size(), alignedBefore);

    const qsizetype back = pair.analyzerTraffic.size();
    t.on = true;
    pair.analyzer.setTracking(t);
    QVERIFY(QTest::qWaitFor([&] { return pair.aligned.size() > 0; }, 10000));
    QVERIFY(pair.aligned.last().at(1).toBool());
    QVERIFY(QTest::qWaitFor([&] { return pair.sentToAnalyzer(back).contains("rbw 30"); }, 5000));
    // A cut-short alignment starts again with its coarse scan; a finished one is kept.
    QCOMPARE(pair.sentToAnalyzer(back).contains("rbw 3"), alignedBefore == 0);
    pair.analyzer.setScan(DeviceLink::Off);
    QVERIFY(pair.idle());
    QCOMPARE(pair.sentToTracker().last(), QByteArray("output off"));
}

void TestTrackingSweep::settingsWhileTracking_data() {
    QTest::addColumn<int>("field");       // 0 level, 1 settle, 2 path, 3 offset
    QTest::addColumn<QByteArray>("line"); // the tracker gets this before the next point
    QTest::addColumn<bool>("restarts");   // the sweep starts again with a new frame
    QTest::newRow("level") << 0 << QByteArray("level -40") << false;
    QTest::newRow("settle time") << 1 << QByteArray() << false;
    QTest::newRow("output path") << 2 << QByteArray("output normal") << true;
    QTest::newRow("offset") << 3 << QByteArray() << true;
}

// Changing the level sets the tracker up again before the next point; changing the settle
// time sends nothing; a new path or offset restarts the sweep.
void TestTrackingSweep::settingsWhileTracking() {
    QFETCH(int, field);
    QFETCH(QByteArray, line);
    QFETCH(bool, restarts);
    TrackingPair pair;
    QVERIFY(pair.open("sim:torvi:thru", "sim:torvi:gen"));
    SweepConfig c = sweep21();
    c.points = 200;
    TrackConfig t = settled(0, 2);
    t.on = true;
    pair.analyzer.setConfig(c);
    pair.analyzer.setTracking(t);
    pair.analyzer.setScan(DeviceLink::Continuous);
    QVERIFY(QTest::qWaitFor([&] { return pair.analyzer.currentFrame().filled > 20; }, 10000));
    const int seq = pair.analyzer.currentFrame().seq;
    const qsizetype mark = pair.trackerTraffic.size();
    switch (field) {
    case 0:
        t.levelDbm = -40;
        break;
    case 1:
        t.settleMs = 3;
        break;
    case 2:
        t.mixer = false;
        break;
    default:
        t.offsetHz = 1e6;
        break;
    }
    pair.analyzer.setTracking(t);
    const int filled = pair.analyzer.currentFrame().filled;
    QVERIFY(QTest::qWaitFor(
        [&] {
            const SweepFrame& f = pair.analyzer.currentFrame();
            return f.seq != seq || f.filled > filled + 5;
        },
        10000));
    pair.analyzer.setScan(DeviceLink::Off);
    QVERIFY(pair.idle());
    const QList<QByteArray> sent = pair.sentToTracker(mark);
    if (!line.isEmpty())
        QVERIFY2(sent.contains(line), qPrintable(QString::fromLatin1(sent.join(", "))));
    else
        QVERIFY(!std::any_of(sent.cbegin(), sent.cend(),
                             [](const QByteArray& l) { return l.startsWith("level"); }));
    QCOMPARE(pair.analyzer.currentFrame().seq != seq, restarts);
}

// The user switches the tracker's screen back on at the device: the scan stops, the tracker's
// output goes off, and its screen is left on.
void TestTrackingSweep::userTakesTheTrackerBack() {
    TrackingPair pair;
    QVERIFY(pair.open("sim:torvi:thru", "sim:torvi:gen"));
    TrackConfig t = settled(1e6, 5);
    t.on = true;
    pair.analyzer.setConfig(sweep21());
    pair.analyzer.setTracking(t);
    pair.analyzer.setScan(DeviceLink::Continuous);
    QVERIFY(QTest::qWaitFor([&] { return pair.frames.size() > 2; }, 10000));
    QVERIFY(pair.sentToTracker().contains("ui off \"Tracking generator\""));
    pair.tracker.simTouch();
    QVERIFY(QTest::qWaitFor([&] { return pair.analyzer.currentScan() == DeviceLink::Off; }, 5000));
    QCOMPARE(textsOf(pair.messages), QStringList{"Scan stopped on the tracking generator"});
    QVERIFY(pair.idle());
    const QList<QByteArray> sent = pair.sentToTracker();
    QCOMPARE(sent.last(), QByteArray("output off"));
    QCOMPARE(sent.count("ui off \"Tracking generator\""), 1);
}

QTEST_GUILESS_MAIN(TestTrackingSweep)
#include "test_tracking_sweep.moc"
