// The tracking driver's decisions and the frequency alignment's arithmetic, without devices.
#include "core/device_model.h"
#include "core/generator_model.h"
#include "device/frequency_alignment.h"
#include "device/tracking_driver.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(FrequencyAlignment::ScanPlan)

namespace {

// Only the upper limit varies between the rows; the lower one stays at 10 kHz.
GenLimits upTo(double maxHz) {
    GenLimits l;
    l.minHz = 10e3;
    l.maxHz = maxHz;
    return l;
}

SweepConfig stoppingAt(double stopHz) {
    SweepConfig c;
    c.startHz = 1e6;
    c.stopHz = stopHz;
    return c;
}

// Levels of a scan: a floor with a peak of the given height at index peak (-1: none) and its
// neighbours below by the given amounts.
QList<double> scanLevels(int n, int peak, double height, double left = 6, double right = 6) {
    // left and right are measured down from the peak, not up from the floor: a height of 40 with
    // left 2 and right 6 gives -62, -60, -66 on a floor of -100. With a height under 6 the default
    // neighbours lie below the floor. At either end of the list the missing neighbour is left out.
    QList<double> levels(n, -100.0);
    if (peak >= 0) {
        levels[peak] = -100 + height;
        if (peak > 0)
            levels[peak - 1] = -100 + height - left;
        if (peak < n - 1)
            levels[peak + 1] = -100 + height - right;
    }
    return levels;
}

// Sets just the sweep number, the number of points and how many are filled, which is what these
// tests vary.
SweepFrame frameAt(int seq, int points, int filled) {
    SweepFrame f;
    f.seq = seq;
    f.trace.points = points;
    f.filled = filled;
    return f;
}

} // namespace

// The tests call the driver and the alignment directly and feed them made-up answers, so they need
// no link. Only settleWait() runs the event loop, for the timer behind settled().
class TestTrackingDriver : public QObject {
    Q_OBJECT
private slots:
    void alignmentCandidates_data();
    void alignmentCandidates();
    void scanPlans_data();
    void scanPlans();
    void bandwidthsOfTheModels();
    void peaks_data();
    void peaks();
    void alignmentRuns();
    void trackerFrequency_data();
    void trackerFrequency();
    void pointAnswers_data();
    void pointAnswers();
    void retuneStates();
    void settleWait();
};

// The list is in order of preference. The rows agree with 90 % of the tracker's maximum, capped at
// 3 GHz: 0.9 x 900 MHz = 810 MHz, while 0.9 x 6 GHz = 5.4 GHz becomes 3 GHz.
void TestTrackingDriver::alignmentCandidates_data() {
    QTest::addColumn<double>("trackerMaxHz");
    QTest::addColumn<double>("stopHz");
    QTest::addColumn<QList<double>>("expected");
    QTest::newRow("6 GHz: 3 GHz, then the far stop") << 6e9 << 350e6 << QList<double>{3e9, 350e6};
    // 2.8 GHz is 200 MHz from 3 GHz, about 6.7 %, so it is dropped as too close to be a useful
    // second try.
    QTest::newRow("the stop within 10 % is no second place") << 6e9 << 2.8e9 << QList<double>{3e9};
    QTest::newRow("900 MHz: 810 MHz") << 900e6 << 200e6 << QList<double>{810e6, 200e6};
    QTest::newRow("the stop rounded to whole Hz")
        << 900e6 << 100000000.5 << QList<double>{810e6, 100000001};
    QTest::newRow("above the analyzer's input: its maximum counts")
        << 18e9 << 100e6 << QList<double>{3e9, 100e6};
}

void TestTrackingDriver::alignmentCandidates() {
    QFETCH(double, trackerMaxHz);
    QFETCH(double, stopHz);
    QTEST(FrequencyAlignment::candidates(kModelTorviPlus, stoppingAt(stopHz), upTo(trackerMaxHz)),
          "expected");
}

void TestTrackingDriver::scanPlans_data() {
    QTest::addColumn<double>("centerHz");
    QTest::addColumn<double>("halfSpanHz");
    QTest::addColumn<double>("stepHz");
    QTest::addColumn<QByteArray>("command");
    // 120 steps of 1 kHz need 121 points. The stop in the command is one step beyond the last
    // point, 3000060000 + 1000, as in the normal sweeps.
    QTest::newRow("coarse at 3 GHz: +-60 kHz in 121 points")
        << 3e9 << FrequencyAlignment::coarseHalfSpanHz(3e9) << 1000.0
        << QByteArray("scanraw 2999940000 3000061000 121");
    QTest::newRow("coarse at 100 MHz: +-50 kHz")
        << 100e6 << FrequencyAlignment::coarseHalfSpanHz(100e6) << 1000.0
        << QByteArray("scanraw 99950000 100051000 101");
    // The start and stop are cut to whole Hz: 433918123.4 is sent as 433918123, and the stop as
    // 433922123 + 100.
    QTest::newRow("fine around a coarse result: +-2 coarse steps")
        << 433920123.4 << 2000.0 << 100.0 << QByteArray("scanraw 433918123 433922223 41");
    // 2100 Hz / 1000 Hz is rounded up to 3 steps, so 4 points. They are centred again at +-1500
    // Hz, from 998500 to 1001500, and the stop is one step further.
    QTest::newRow("a span that is no whole number of steps is widened")
        << 1e6 << 1050.0 << 1000.0 << QByteArray("scanraw 998500 1002500 4");
}

void TestTrackingDriver::scanPlans() {
    QFETCH(double, centerHz);
    QFETCH(double, halfSpanHz);
    QFETCH(double, stepHz);
    const FrequencyAlignment::ScanPlan plan =
        FrequencyAlignment::plan(centerHz, halfSpanHz, stepHz);
    const ShellCommand cmd = FrequencyAlignment::scanCommand(plan);
    QTEST(cmd.text, "command");
    // The reply is read as a sweep block, yet it must not complete a frame: an alignment scan is
    // no part of the user's sweep.
    QCOMPARE(cmd.kind, ReplyKind::SweepBlock);
    QCOMPARE(cmd.points, plan.points);
    QCOMPARE(cmd.timeoutMs, FrequencyAlignment::kScanTimeoutMs);
    QVERIFY(cmd.collect && !cmd.completesFrame);
}

void TestTrackingDriver::bandwidthsOfTheModels() {
    // In these models the step follows from the bandwidth: a third of it for the coarse scan (3
    // kHz gives 1000 Hz) and a tenth for the fine one (1 kHz gives 100 Hz, 3 kHz gives 300 Hz).
    const FrequencyAlignment::Bandwidths torvi = FrequencyAlignment::bandwidths(kModelTorviPlus);
    QCOMPARE(torvi.coarseKhz, 3.0);
    QCOMPARE(torvi.fineKhz, 1.0);
    QCOMPARE(torvi.coarseStepHz, 1000.0);
    QCOMPARE(torvi.fineStepHz, 100.0);
    // The basic edition has nothing below 3 kHz: both scans use it.
    const FrequencyAlignment::Bandwidths basic = FrequencyAlignment::bandwidths(kModelBasic);
    QCOMPARE(basic.coarseKhz, 3.0);
    QCOMPARE(basic.fineKhz, 3.0);
    QCOMPARE(basic.fineStepHz, 300.0);
    // A copy with only narrow bandwidths, neither 1 nor 3 kHz among them, to reach the fallback.
    DeviceModel narrow = kModelBasic;
    narrow.rbwKhz = {0.2, 0.5};
    QCOMPARE(FrequencyAlignment::bandwidths(narrow).coarseKhz, 0.5); // else the widest
    QCOMPARE(FrequencyAlignment::bandwidths(narrow).fineKhz, 0.5);
    const ShellCommand rbw = FrequencyAlignment::bandwidthCommand(0.2);
    QCOMPARE(rbw.text, QByteArray("rbw 0.2"));
    QVERIFY(rbw.collect);
}

// Points 10 Hz apart from 1000 Hz: the found frequency is 1000 + 10 x the peak's position.
void TestTrackingDriver::peaks_data() {
    QTest::addColumn<QList<double>>("levels");
    QTest::addColumn<double>("minPeakDb");
    QTest::addColumn<double>("expected"); // NaN: none
    const double none = std::nan("");
    QTest::newRow("even neighbours: on the point") << scanLevels(11, 5, 40) << 15.0 << 1050.0;
    // With -62, -60 and -66 the vertex lies 0.5 x (-62 + 66) / (-62 + 120 - 66) = -0.25 points
    // from the peak. That is a quarter step towards the higher left neighbour: 1047.5 Hz.
    QTest::newRow("parabola towards the higher neighbour")
        << scanLevels(11, 5, 40, 2, 6) << 15.0 << 1050.0 - 10 * 0.25;
    QTest::newRow("first point: no interpolation") << scanLevels(11, 0, 40) << 15.0 << 1000.0;
    QTest::newRow("last point: no interpolation") << scanLevels(11, 10, 40) << 15.0 << 1100.0;
    // The limit is inclusive: 15 dB above the floor passes, and the 14.9 dB two rows below does
    // not.
    QTest::newRow("exactly the least peak") << scanLevels(11, 3, 15) << 15.0 << 1030.0;
    QTest::newRow("flat: no signal") << scanLevels(11, -1, 0) << 15.0 << none;
    QTest::newRow("less than the least peak") << scanLevels(11, 3, 14.9) << 15.0 << none;
    QTest::newRow("the fine scan takes any peak") << scanLevels(11, 3, 0.5) << 0.0 << 1030.0;
    // 10 levels for a plan of 11 points: a scan that came back short gives no frequency, even with
    // a clear peak in it.
    QTest::newRow("fewer levels than points") << scanLevels(10, 3, 40) << 15.0 << none;
    QList<double> twin = scanLevels(11, 3, 40);
    twin[8] = twin[3];
    QTest::newRow("the first of equal peaks") << twin << 15.0 << 1030.0;
}

void TestTrackingDriver::peaks() {
    QFETCH(QList<double>, levels);
    QFETCH(double, minPeakDb);
    QFETCH(double, expected);
    // The stop is one step beyond the last point here too, so the step is 110 Hz / 11 points = 10
    // Hz, not 11 Hz.
    const FrequencyAlignment::ScanPlan plan{1000, 1110, 11};
    const std::optional<double> found = FrequencyAlignment::findPeak(levels, plan, minPeakDb);
    // Compares whether there is a result before its value is read, since an empty optional must
    // not be dereferenced.
    QCOMPARE(found.has_value(), !std::isnan(expected));
    if (found)
        QCOMPARE(*found, expected);
}

// Run numbers: a dropped candidate or a cancel ends the run; finishing keeps the error.
void TestTrackingDriver::alignmentRuns() {
    FrequencyAlignment a;
    QVERIFY(!a.isAligned() && !a.isRunning());
    a.setCandidates({3e9, 350e6});
    // begin() hands out the number that later answers are checked against with isRun(), so an
    // answer to an ended run can be told apart.
    const int first = a.begin();
    QVERIFY(a.isRun(first));
    // True means that another candidate is left, which becomes the current one. With a single
    // candidate, as further down, the result is false.
    QVERIFY(a.dropCandidate());
    QVERIFY(!a.isRun(first) && !a.isRunning());
    QCOMPARE(a.current(), 350e6);
    const int second = a.begin();
    QVERIFY(second != first && a.isRun(second));
    a.cancel();
    QVERIFY(!a.hasCandidates() && !a.isRun(second) && !a.isAligned());
    a.setCandidates({3e9});
    a.begin();
    QVERIFY(!a.dropCandidate());
    // Ending without a measured error still counts as aligned, so the alignment is not asked for
    // again; the error reads 0 here.
    a.finish(std::nullopt);
    QVERIFY(a.isAligned() && !a.isRunning());
    QCOMPARE(a.ppb(), 0.0);
    a.finish(-1234.5);
    QCOMPARE(a.ppb(), -1234.5);
    // forget() takes back only the aligned state, while reset() clears the error as well.
    a.forget();
    QVERIFY(!a.isAligned());
    QCOMPARE(a.ppb(), -1234.5); // kept until the tracker connects again
    a.reset();
    QCOMPARE(a.ppb(), 0.0);
    QVERIFY(!a.isRun(0));
}

void TestTrackingDriver::trackerFrequency_data() {
    QTest::addColumn<double>("offsetHz");
    QTest::addColumn<double>("ppb");
    QTest::addColumn<bool>("aligns");
    QTest::newRow("nothing to correct") << 0.0 << 0.0 << true;
    QTest::newRow("measured error") << 0.0 << 2500.0 << true;
    QTest::newRow("offset") << 10.7e6 << 0.0 << false;
    QTest::newRow("offset with the last error") << -455e3 << -800.0 << false;
}

// (f + offset) / (1 + ppb x 1e-9); an offset skips the alignment.
void TestTrackingDriver::trackerFrequency() {
    QFETCH(double, offsetHz);
    QFETCH(double, ppb);
    TrackingDriver d;
    TrackConfig t;
    t.offsetHz = offsetHz;
    d.setConfig(t);
    QTEST(d.needsAlignment(), "aligns");
    // Once finished, no alignment is needed in any row, with or without an offset.
    d.alignment().finish(ppb);
    QVERIFY(!d.needsAlignment());
    const double f = 433.92e6;
    // With an error of 2500 ppb and no offset, the tracker is asked for about 433918915 Hz, 1085
    // Hz less than f, because it runs that much too high.
    QCOMPARE(d.trackerHz(f), (f + offsetHz) / (1 + ppb * 1e-9));
    d.trackerIdentified(); // a new connection forgets the error
    QCOMPARE(d.trackerHz(f), f + offsetHz);
}

// The row describes one answer: the point waited for, how many points the frame has filled by
// then, how far the answer's sweep number lags, and any text lines. A point counts as measured
// when filled has passed it, such as filled 1 for point 0.
void TestTrackingDriver::pointAnswers_data() {
    QTest::addColumn<int>("point");
    QTest::addColumn<int>("filled");
    QTest::addColumn<int>("seqShift");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<TrackingDriver::PointEnd>("expected");
    QTest::addColumn<int>("next"); // the point after the answer, -1: no sweep
    using P = TrackingDriver::PointEnd;
    QTest::newRow("sample") << 0 << 1 << 0 << true << QStringList{} << P::NextPoint << 1;
    QTest::newRow("sample of the last point")
        << 4 << 5 << 0 << true << QStringList{} << P::SweepDone << -1;
    QTest::newRow("no answer") << 2 << 2 << 0 << false << QStringList{} << P::Restart << -1;
    QTest::newRow("nothing said") << 2 << 2 << 0 << true << QStringList{} << P::Restart << -1;
    // The text separates a refusal from a lost sample: the sweep has failed and the driver stays
    // on its point, where an answer with neither sample nor text starts the sweep again.
    QTest::newRow("text instead of a sample")
        << 2 << 2 << 0 << true << QStringList{"frequency range is invalid"} << P::Failed << 2;
    QTest::newRow("an older sweep's answer")
        << 2 << 3 << 1 << true << QStringList{} << P::Stale << 2;
}

void TestTrackingDriver::pointAnswers() {
    QFETCH(int, point);
    QFETCH(int, filled);
    QFETCH(int, seqShift);
    QFETCH(bool, ok);
    QFETCH(QStringList, lines);
    TrackingDriver d;
    const SweepGrid grid{1e6, 5e6, 5, false, 0};
    // A grid that differs from the previous one starts a sweep at point 0; the same grid again
    // does not.
    QVERIFY(d.startsSweep(SweepGrid(), grid));
    QVERIFY(!d.startsSweep(grid, grid));
    // Feeds good samples until the driver waits for the row's point. Each frame has i + 1 points
    // filled, which moves it on by one.
    for (int i = 0; i < point; ++i)
        d.finishPoint(7, frameAt(7, 5, i + 1), true, {});
    QCOMPARE(d.point(), point);
    QTEST(d.finishPoint(7 - seqShift, frameAt(7, 5, filled), ok, lines), "expected");
    QTEST(d.point(), "next");
    d.stop();
    QVERIFY(!d.isSweeping() && !d.isPointPending());
}

// Without a tracker device there is no band to change; a new set-up of the output decides the
// retune of the next point, and taking the tracker anew outweighs a later set-up.
void TestTrackingDriver::retuneStates() {
    using R = TrackingDriver::Retune;
    TrackingDriver d;
    QCOMPARE(d.beginPoint(1e9), R::Normal);
    QVERIFY(d.isPointPending());
    d.endWait();
    // false stands for a tracker taken anew, true for a mere set-up of the output. The later true
    // must not weaken the earlier false.
    d.noteSetUp(false);
    d.noteSetUp(true);
    QCOMPARE(d.beginPoint(1e9), R::TakenNew);
    // beginPoint() uses up the noted state, so only the first point after a set-up gets the
    // special retune.
    QCOMPARE(d.beginPoint(1e9), R::Normal);
    d.noteSetUp(true);
    QCOMPARE(d.beginPoint(1e9), R::SetUp);
    d.noteSetUp(false);
    d.stop();
    QCOMPARE(d.beginPoint(1e9), R::Normal); // stopping forgets it
}

// A wait of 0 ms measures at once; otherwise settled() follows the settle time.
void TestTrackingDriver::settleWait() {
    TrackingDriver d;
    QSignalSpy settled(&d, &TrackingDriver::settled);
    TrackConfig t;
    t.settleMs = 0;
    d.setConfig(t);
    // False tells the caller to measure now. No settled() follows, and the count at the end would
    // reveal one.
    QVERIFY(!d.settle(TrackingDriver::Retune::TakenNew));
    t.settleMs = 30;
    d.setConfig(t);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(d.settle(TrackingDriver::Retune::Normal));
    QVERIFY(settled.wait(1000));
    // One millisecond less than the 30 set, to allow for rounding between the clock and the timer.
    QVERIFY(clock.elapsed() >= 29);
    QVERIFY(d.settle(TrackingDriver::Retune::Normal));
    d.stop(); // a stopped sweep measures nothing
    // Twice the settle time, so a timer that survived stop() would have fired and raised the count
    // to 2.
    QTest::qWait(60);
    QCOMPARE(settled.count(), 1);
}

QTEST_GUILESS_MAIN(TestTrackingDriver)
#include "test_tracking_driver.moc"
