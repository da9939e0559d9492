/*
 * Runs whole sweeps through a DeviceLink and checks both ends: the command lines that reach a
 * scripted FakeDevice, and the frames, scan changes and messages the link emits. The serial tests
 * talk over a pseudo-terminal and are skipped without one; the last three use the simulator behind
 * "sim:torvi" and also read its state. The fake's answers are scripted before setScan(), because
 * that call sets the commands going. Spies are likewise attached before the step they watch, and a
 * mark into the fake's command list separates the lines under test from those sent while
 * connecting.
 */
#include "core/value_records.h"
#include "device/device_link.h"
#include "device/fake_device.h"
#include "device/link_spies.h"
#include "sim/sim_transport.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The fake's zero level is 174: a raw sample of (-60 + 174) x 32 reads -60 dBm.
constexpr qint16 kRawMinus60 = 3648;

SweepConfig sweep(double startHz, double stopHz, int points, bool log) {
    SweepConfig c;
    c.startHz = startHz;
    c.stopHz = stopHz;
    c.points = points;
    c.log = log;
    return c;
}

// Unpacks the first argument of each recorded signal, in order of emission. The result is empty
// when nothing was emitted, so callers check a count before they use last().
QList<SweepFrame> framesOf(const QSignalSpy& spy) {
    QList<SweepFrame> out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).value<SweepFrame>();
    return out;
}

// Counts over the spy's whole life, not since the last call. A test that wants new sweeps
// therefore reads the count first and waits for that number plus some.
int completeCount(const QSignalSpy& spy) {
    const QList<SweepFrame> frames = framesOf(spy);
    return int(std::count_if(frames.cbegin(), frames.cend(),
                             [](const SweepFrame& f) { return f.complete; }));
}

// Keeps the event loop running while it polls, without which the link could neither read nor
// write. n is the total since the spy was made, so the call returns at once if that many frames
// are already there.
bool waitComplete(const QSignalSpy& spy, int n, int ms = 10000) {
    return QTest::qWaitFor([&] { return completeCount(spy) >= n; }, ms);
}

// A Brelix Torvi+ on a pseudo-terminal that accepts every analyzer setting.
bool openFake(FakeDevice& fake, DeviceLink& link) {
    if (!fake.start())
        return false;
    fake.scriptTorviPlus();
    // An empty answer stands for a setting accepted without a word. The two start and stop pairs
    // are the ranges the serial tests sweep, 1 MHz to 1 GHz and 88 to 108 MHz, and "rbw 100" is
    // the one setting changed in mid-scan.
    for (const char* command :
         {"pause", "resume", "ui off \"\"", "mode low input", "lna off", "attenuate auto",
          "rbw auto", "rbw 100", "ext_gain 0", "sweep start 1000000", "sweep stop 1000000000",
          "sweep start 88000000", "sweep stop 108000000"})
        fake.answer(command, {});
    fake.answerScans(kRawMinus60);
    // The spy has to exist before open(). wait() sees only emissions after its own call, so this
    // relies on opened() arriving later through the event loop.
    QSignalSpy opened(&link, &DeviceLink::opened);
    link.open(fake.portName());
    return opened.wait(5000);
}

} // namespace

// Each test builds its own link and, where needed, its own fake, so no scan state passes from one
// test to the next. Only the metatype registration is shared.
class TestSweeps : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so the record types are registered before a
    // spy stores a SweepFrame in a QVariant.
    void initTestCase() { registerValueRecordMetaTypes(); }
    void onceOverSerial_data();
    void onceOverSerial();
    void continuousSendsOnlyChanges();
    void stopDuringBlock_data();
    void stopDuringBlock();
    void unplugDuringSweep();
    void endlessBlockEndsAsALostReply();
    void deviceEndsScan_data();
    void deviceEndsScan();
    void simulatedSweeps_data();
    void simulatedSweeps();
    void simulatedTouchStopsScan();
    void generatorActivityHoldsScan();
};

void TestSweeps::onceOverSerial_data() {
    QTest::addColumn<SweepConfig>("config");
    QTest::addColumn<int>("samples"); // per block; -1 as asked
    QTest::addColumn<QList<QByteArray>>("lines");

    // The stop sent lies one step beyond the last point: 20 MHz / 449 intervals = 44543.4 Hz, so
    // 108000000 becomes 108044543.
    QTest::newRow("linear") << sweep(88e6, 108e6, 450, false) << -1
                            << QList<QByteArray>{"scanraw 88000000 108044543 450"};
    // Each block brings 5 samples more than the 450 asked for. The frame must still end with
    // exactly 450 levels.
    QTest::newRow("extra samples dropped") << sweep(88e6, 108e6, 450, false) << 455
                                           << QList<QByteArray>{"scanraw 88000000 108044543 450"};
    // Ten linear pieces stand in for the logarithmic grid, their points adding up to 450. Each
    // starts on a grid point: point 45 is 1 MHz x 1000^(45/449) = 1998334 Hz, which is the first
    // piece's stop as well as the second's start. The last piece has 46 points up to 1 GHz, a step
    // of 499583238 / 45 = 11101850 Hz, and its stop goes one such step further, to 1011101850.
    QTest::newRow("segmented log")
        << sweep(1e6, 1e9, 450, true) << -1
        << QList<QByteArray>{"scanraw 1000000 1998334 45",     "scanraw 1998334 3993340 45",
                             "scanraw 3993340 7980029 45",     "scanraw 7980029 15946765 45",
                             "scanraw 15946765 31866969 45",   "scanraw 31866969 62708642 44",
                             "scanraw 62708642 125312832 45",  "scanraw 125312832 250416936 45",
                             "scanraw 250416936 500416762 45", "scanraw 500416762 1011101850 46"};
}

void TestSweeps::onceOverSerial() {
    QFETCH(SweepConfig, config);
    QFETCH(int, samples);
    QFETCH(QList<QByteArray>, lines);

    FakeDevice fake;
    DeviceLink link;
    if (!openFake(fake, link))
        QSKIP("no pseudo-terminal");
    // Replaces the answers that openFake() scripted, so it must come after it and before the scan
    // starts.
    fake.answerScans(kRawMinus60, samples);
    link.setConfig(config);
    QSignalSpy frames(&link, &DeviceLink::frame);
    QSignalSpy scans(&link, &DeviceLink::scanChanged);
    const qsizetype mark = fake.commands().size();
    link.setScan(DeviceLink::Once);

    // A single scan changes state twice: to Once (1) when it starts and back to Off (0) by itself.
    // Waiting for the second change means that all its frames are in.
    QVERIFY(scans.wait(5000) && QTest::qWaitFor([&] { return scans.count() == 2; }, 5000));
    QCOMPARE(scans.at(0).at(0).toInt(), 1);
    QCOMPARE(scans.at(1).at(0).toInt(), 0);

    // Settings and polls may lie between the sweep lines, so only the scanraw lines are kept.
    // Comparing the whole list also checks the order of the pieces and that none was asked for
    // twice.
    QList<QByteArray> sweepLines;
    for (const QByteArray& line : fake.commands().mid(mark))
        if (line.startsWith("scanraw"))
            sweepLines << line;
    QCOMPARE(sweepLines, lines);

    const QList<SweepFrame> got = framesOf(frames);
    // This also guards the last() below, which must not be called on an empty list.
    QCOMPARE(completeCount(frames), 1);
    QVERIFY(got.last().complete);
    const SweepFrame& done = got.last();
    QCOMPARE(done.filled, config.points);
    // Needed before the check of the levels, since all_of is true for an empty list.
    QCOMPARE(done.trace.levels.size(), config.points);
    // An exact comparison works here: 3648 / 32 - 174 = -60 has no rounding error in binary.
    QVERIFY(std::all_of(done.trace.levels.cbegin(), done.trace.levels.cend(),
                        [](double v) { return v == -60.0; }));
    QVERIFY(done.sweepSeconds > 0);
    // A linear sweep counts 0 segments although it sends one line; the logarithmic row counts 10.
    QCOMPARE(done.trace.segments, config.log ? int(lines.size()) : 0);
    // Partial frames and the complete one carry the same number, which is what ties them to one
    // sweep.
    for (const SweepFrame& f : got)
        QCOMPARE(f.seq, done.seq);

    // A frame at every boundary between pieces.
    for (int k = 1; k < lines.size(); ++k) {
        // Counting starts at 1 because point 0 is no boundary, so the linear rows with their
        // single line skip the loop. In the logarithmic row the first boundary is at 45 filled
        // points and the sixth at 5 x 45 + 44 = 269.
        const int boundary = done.trace.segmentStart(k);
        QVERIFY2(
            std::any_of(got.cbegin(), got.cend(),
                        [&](const SweepFrame& f) { return !f.complete && f.filled == boundary; }),
            qPrintable(QString("no frame at point %1").arg(boundary)));
    }
}

void TestSweeps::continuousSendsOnlyChanges() {
    FakeDevice fake;
    DeviceLink link;
    if (!openFake(fake, link))
        QSKIP("no pseudo-terminal");
    QSignalSpy frames(&link, &DeviceLink::frame);
    const qsizetype start = fake.commands().size();
    link.setScan(DeviceLink::Continuous);
    QVERIFY(waitComplete(frames, 2));

    // The device's sweep is paused and its screen switched off once, before the first piece.
    const QList<QByteArray> prepared = withoutPolls(fake.commands().mid(start));
    // indexOf() gives -1 for a missing line, hence the test for pause >= 0. The second condition
    // then fails if the sweep line is missing too.
    const qsizetype pause = prepared.indexOf("pause");
    const qsizetype firstSweep = prepared.indexOf("scanraw 88000000 108044543 450");
    QVERIFY(pause >= 0 && firstSweep > pause);
    // value() returns an empty array past the end of the list, so a missing line fails the
    // comparison instead of stopping the program on a bad index.
    QCOMPARE(prepared.value(pause + 1), QByteArray("ui off \"\""));
    QVERIFY(prepared.mid(pause, firstSweep - pause).contains("sweep stop 108000000"));
    QCOMPARE(prepared.count("pause"), 1);

    // The same settings again: nothing is sent, the running frame goes on.
    const int seqBefore = framesOf(frames).last().seq;
    qsizetype mark = fake.commands().size();
    link.setConfig(link.sweepConfig());
    // Two more sweeps, because one may already have been running when the settings were set; the
    // second began after that.
    const int completeBefore = completeCount(frames);
    QVERIFY(waitComplete(frames, completeBefore + 2));
    for (const QByteArray& line : withoutPolls(fake.commands().mid(mark)))
        QCOMPARE(line, QByteArray("scanraw 88000000 108044543 450"));
    QVERIFY(framesOf(frames).last().seq >= seqBefore + 1);

    // One changed setting: only its command goes out between two sweeps.
    SweepConfig c = link.sweepConfig();
    c.rbwKhz = 100;
    // Taken before setConfig(), so that the changed setting's command cannot slip in ahead of the
    // mark.
    mark = fake.commands().size();
    link.setConfig(c);
    const int completeNow = completeCount(frames);
    QVERIFY(waitComplete(frames, completeNow + 2));
    QList<QByteArray> after = withoutPolls(fake.commands().mid(mark));
    // How many sweeps ran meanwhile depends on timing, so their lines are taken out. What is left
    // must be the one changed setting, with no pause and no other setting repeated.
    after.removeAll("scanraw 88000000 108044543 450");
    QCOMPARE(after, QList<QByteArray>{"rbw 100"});
    link.setScan(DeviceLink::Off);
}

// A plain stop hands the device back with its screen on and its own sweep resumed. A restart
// straight after the stop goes from the abort to the next sweep, since the device is still
// prepared.
void TestSweeps::stopDuringBlock_data() {
    QTest::addColumn<bool>("restart");
    QTest::addColumn<QList<QByteArray>>("after");
    QTest::newRow("stop") << false << QList<QByteArray>{"abort", "ui on", "resume"};
    QTest::newRow("stop and start at once")
        << true << QList<QByteArray>{"abort", "scanraw 88000000 108044543 450"};
}

void TestSweeps::stopDuringBlock() {
    QFETCH(bool, restart);
    QFETCH(QList<QByteArray>, after);

    FakeDevice fake;
    DeviceLink link;
    if (!openFake(fake, link))
        QSKIP("no pseudo-terminal");
    // Sends 100 of the 450 samples and leaves the block open, so the stop is certain to fall
    // inside it.
    fake.answerScans(kRawMinus60, 100, false); // the device is still sweeping
    QSignalSpy received(&fake, &FakeDevice::commandReceived);
    QSignalSpy messages(&link, &DeviceLink::message);
    QSignalSpy frames(&link, &DeviceLink::frame);
    link.setScan(DeviceLink::Continuous);
    QVERIFY(QTest::qWaitFor([&] { return fake.commands().last().startsWith("scanraw"); }, 5000));
    // Taken once the sweep line has arrived, so the expected lines begin with the abort.
    const qsizetype mark = fake.commands().size();
    QTest::qWait(50); // the first samples arrive

    link.setScan(DeviceLink::Off);
    // The second Off must change nothing; the count of "abort" below would show 2 if it did.
    link.setScan(DeviceLink::Off);
    if (restart) {
        // The fake has to finish its blocks again before the new scan asks for one, or no frame
        // would ever be completed.
        fake.answerScans(kRawMinus60);
        link.setScan(DeviceLink::Continuous);
        QVERIFY(waitComplete(frames, 1));
    } else {
        QVERIFY(QTest::qWaitFor([&] { return fake.commands().last() == "resume"; }, 5000));
    }
    // Gives surplus lines time to arrive; without this pause the checks for a single abort and for
    // absent lines could pass too early.
    QTest::qWait(100);
    QList<QByteArray> got = withoutPolls(fake.commands().mid(mark));
    // Only the beginning is compared, because a restarted scan keeps adding sweep lines.
    QCOMPARE(got.mid(0, after.size()), after);
    QCOMPARE(got.count("abort"), 1);
    if (restart)
        QVERIFY(!got.contains("ui on") && !got.contains("resume") && !got.contains("pause"));
    // That message belongs to a scan ended at the device, not to one stopped from the program.
    QVERIFY(!textsOf(messages).contains("Scan stopped on the Brelix"));
    link.setScan(DeviceLink::Off);
}

// The port vanishing in the middle of a block: the scan ends with the connection, and the
// link is idle and closed at once.
void TestSweeps::unplugDuringSweep() {
    FakeDevice fake;
    DeviceLink link;
    if (!openFake(fake, link))
        QSKIP("no pseudo-terminal");
    fake.answerScans(kRawMinus60, 100, false);
    QSignalSpy closed(&link, &DeviceLink::closed);
    QSignalSpy scans(&link, &DeviceLink::scanChanged);
    link.setScan(DeviceLink::Continuous);
    QVERIFY(QTest::qWaitFor([&] { return fake.commands().last().startsWith("scanraw"); }, 5000));
    QTest::qWait(50);
    fake.hangUp();
    QVERIFY(closed.wait(3000));
    QCOMPARE(closed.first().first().toString(), QStringLiteral("Connection lost"));
    QCOMPARE(scans.last().first().toInt(), int(DeviceLink::Off));
    QCOMPARE(link.currentScan(), DeviceLink::Off);
    QVERIFY(!link.isOpen());
    QVERIFY(!link.isBusy());
    // A second closed() could follow late, from an error reported after the loss; the wait lets it
    // show up in the count.
    QTest::qWait(200);
    QCOMPARE(closed.count(), 1);
}

// A device that opens a block and sends samples without end, deaf to the abort: the samples
// beyond the block's points keep nothing alive, so the block ends as a lost reply once its
// time-out has passed (15 s, waited out here), and the stop and a console command then go out
// and are answered while the samples still come.
void TestSweeps::endlessBlockEndsAsALostReply() {
    FakeDevice fake;
    DeviceLink link;
    if (!openFake(fake, link))
        QSKIP("no pseudo-terminal");
    const QByteArray scan = "scanraw 88000000 108044543 450";
    // The echo and the opening brace, with neither a closing brace nor a prompt, so nothing in the
    // answer itself ends the block.
    fake.answerRaw(scan, scan + "\r\n{");
    const QByteArray samples = FakeDevice::sampleBytes(kRawMinus60, 100);
    QTimer endless;
    connect(&endless, &QTimer::timeout, [&] { fake.chatter(samples); });
    // Started by the sweep command, so no samples come before it. With 100 samples every 20 ms the
    // 450 points are exceeded by the fifth burst, after about 100 ms, and everything later is
    // surplus.
    connect(&fake, &FakeDevice::commandReceived, [&](const QByteArray& command) {
        if (command == scan)
            endless.start(20);
    });
    QSignalSpy messages(&link, &DeviceLink::message);
    QSignalSpy replies(&link, &DeviceLink::reply);
    link.setScan(DeviceLink::Continuous);
    QVERIFY(QTest::qWaitFor([&] { return endless.isActive(); }, 5000));
    const qsizetype mark = fake.commands().indexOf(scan);
    link.setScan(DeviceLink::Off);
    // Queued behind the lines of the stop, as the order of commands compared below shows.
    link.send("help");

    // The limit of 30 s leaves room for the block's 15 s time-out and the commands that follow it.
    QVERIFY(QTest::qWaitFor([&] { return !replies.isEmpty(); }, 30000));
    QCOMPARE(textsOf(messages), QStringList{"No reply to '" + scan + "' - resynchronising"});
    QCOMPARE(replies.first().at(1).toStringList().size(), 2);
    QCOMPARE(withoutPolls(fake.commands().mid(mark)),
             (QList<QByteArray>{scan, "abort", "ui on", "resume", "help"}));
    // Confirms that the samples were still streaming when the reply came, so the recovery did not
    // depend on silence.
    QVERIFY(endless.isActive() && link.isOpen());
    QCOMPARE(link.currentScan(), DeviceLink::Off);
}

void TestSweeps::deviceEndsScan_data() {
    QTest::addColumn<int>("how");         // 0 text answer, 1 block cut short, 2 interface woken
    QTest::addColumn<QByteArray>("text"); // the answer lines for 0
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<QByteArray>>("after");
    QTest::newRow("text instead of samples")
        << 0 << QByteArray("frequency range is invalid\r\n")
        << "Scan failed: frequency range is invalid" << QList<QByteArray>{"ui on", "resume"};
    // Long answers: the message holds the first 300 characters of the joined lines.
    QByteArray talk;
    for (char c = 'a'; c <= 't'; ++c)
        talk += QByteArray(200, c) + "\r\n";
    // The lines are joined with a space: 200 a, the space and 99 b make 300 characters, and the
    // ellipsis marks the cut.
    QTest::newRow("long text instead of samples")
        << 0 << talk << "Scan failed: " + QString(200, 'a') + ' ' + QString(99, 'b') + QChar(0x2026)
        << QList<QByteArray>{"ui on", "resume"};
    QTest::newRow("block cut short") << 1 << QByteArray() << "Scan stopped on the Brelix"
                                     << QList<QByteArray>{"ui on", "resume"};
    // The device's own "ui on" shows that its screen is back, so the link does not send that
    // command. The block is still open, though, and has to be aborted first.
    QTest::newRow("interface woken at the device")
        << 2 << QByteArray() << "Scan stopped on the Brelix"
        << QList<QByteArray>{"abort", "resume"};
}

void TestSweeps::deviceEndsScan() {
    QFETCH(int, how);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QFETCH(QList<QByteArray>, after);

    FakeDevice fake;
    DeviceLink link;
    if (!openFake(fake, link))
        QSKIP("no pseudo-terminal");
    // Case 0 plays a complete shell answer: echo, text and prompt, with no block in it. In the
    // other cases 100 samples come, and the last argument decides whether the block is then closed
    // (1) or left open (2).
    if (how == 0)
        fake.answerRaw("scanraw 88000000 108044543 450",
                       "scanraw 88000000 108044543 450\r\n" + text + "ch> ");
    else
        fake.answerScans(kRawMinus60, 100, how == 1);
    QSignalSpy messages(&link, &DeviceLink::message);
    QSignalSpy scans(&link, &DeviceLink::scanChanged);
    link.setScan(DeviceLink::Continuous);
    QVERIFY(QTest::qWaitFor([&] { return fake.commands().last().startsWith("scanraw"); }, 5000));
    const qsizetype mark = fake.commands().size();
    if (how == 2) {
        QTest::qWait(50);
        // Unasked output in the middle of the open block, as if someone had used the device.
        fake.chatter("\r\nui on\r\n");
    }

    QVERIFY(QTest::qWaitFor([&] { return fake.commands().last() == "resume"; }, 5000));
    QTest::qWait(100);
    // Counted rather than compared as a whole list: the message must come once, whatever else is
    // reported.
    QCOMPARE(textsOf(messages).count(message), 1);
    QCOMPARE(scans.last().at(0).toInt(), 0);
    QCOMPARE(withoutPolls(fake.commands().mid(mark)), after);
}

void TestSweeps::simulatedSweeps_data() {
    QTest::addColumn<SweepConfig>("config");
    QTest::addColumn<double>("pointsPerSecond");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<bool>("partials");

    QTest::newRow("linear") << sweep(88e6, 108e6, 450, false) << 20000.0 << 1 << false;
    QTest::newRow("segmented log") << sweep(1e6, 1e9, 450, true) << 20000.0 << 10 << false;
    // 3000 points at 10000 per second take about 300 ms, long enough to expect frames in between.
    // The 450 points of the other rows take about 23 ms, so no such frames are asked of them.
    QTest::newRow("slow and long") << sweep(100e6, 400e6, 3000, false) << 10000.0 << 1 << true;
}

void TestSweeps::simulatedSweeps() {
    QFETCH(SweepConfig, config);
    QFETCH(double, pointsPerSecond);
    QFETCH(int, pieces);
    QFETCH(bool, partials);

    DeviceLink link;
    QSignalSpy opened(&link, &DeviceLink::opened);
    link.open("sim:torvi");
    // The transport is a child of the link, which owns it. It is already there when open()
    // returns, so its speed can be set before the connection is up.
    auto* sim = link.findChild<SimTransport*>();
    QVERIFY(sim);
    sim->pointsPerSecond = pointsPerSecond;
    QVERIFY(opened.wait(5000));
    link.setConfig(config);
    QSignalSpy frames(&link, &DeviceLink::frame);
    QSignalSpy scans(&link, &DeviceLink::scanChanged);
    link.setScan(DeviceLink::Once);
    QVERIFY(QTest::qWaitFor([&] { return scans.count() == 2; }, 10000));
    QCOMPARE(scans.last().at(0).toInt(), 0);

    const QList<SweepFrame> got = framesOf(frames);
    QCOMPARE(completeCount(frames), 1);
    const SweepFrame& done = got.last();
    QVERIFY(done.complete);
    QCOMPARE(done.filled, config.points);
    QVERIFY(std::all_of(done.trace.levels.cbegin(), done.trace.levels.cend(),
                        [](double v) { return std::isfinite(v) && v > -200 && v < 30; }));
    // Only with one piece does the simulator's scan cover the whole sweep. Its stop is then the
    // extended one, a step beyond the last point.
    if (pieces == 1) {
        QCOMPARE(sim->scanStartHz, qint64(std::llround(config.startHz)));
        QCOMPARE(sim->scanStopHz, done.trace.extendedStop());
        QCOMPARE(sim->scanPoints, config.points);
    }

    int boundaries = 0;
    int partial = 0;
    int lastFilled = 0;
    for (const SweepFrame& f : got) {
        // Within a sweep the number of measured points may stay the same from frame to frame but
        // must not fall.
        QVERIFY(f.filled >= lastFilled);
        lastFilled = f.filled;
        if (f.complete)
            continue;
        // Measured points carry levels, the rest is still NaN.
        QVERIFY(std::isnan(f.trace.levels.value(f.filled, qQNaN())) || f.filled == f.trace.points);
        // The test for 0 comes first because there is no level before the first point.
        QVERIFY(f.filled == 0 || std::isfinite(f.trace.levels.at(f.filled - 1)));
        bool atBoundary = false;
        for (int k = 1; k < pieces; ++k)
            atBoundary = atBoundary || f.filled == done.trace.segmentStart(k);
        atBoundary ? ++boundaries : ++partial;
    }
    // At least one frame per inner boundary, 9 for the ten pieces. With a single piece there is no
    // boundary, and each unfinished frame counts as partial.
    QVERIFY(boundaries >= pieces - 1);
    if (partials)
        QVERIFY2(partial >= 2, qPrintable(QString::number(partial)));
}

void TestSweeps::simulatedTouchStopsScan() {
    DeviceLink link;
    QSignalSpy opened(&link, &DeviceLink::opened);
    link.open("sim:torvi");
    auto* sim = link.findChild<SimTransport*>();
    QVERIFY(sim && opened.wait(5000));
    SweepConfig c = link.sweepConfig();
    c.points = 3000;
    link.setConfig(c);
    QSignalSpy frames(&link, &DeviceLink::frame);
    QSignalSpy messages(&link, &DeviceLink::message);
    QSignalSpy scans(&link, &DeviceLink::scanChanged);
    link.setScan(DeviceLink::Continuous);
    QVERIFY(waitComplete(frames, 1));
    QVERIFY(sim->paused && sim->uiOff);

    link.simTouch();
    // Waits for the link to be idle as well as for the resumed sweep, so the checks below see the
    // end of the clean-up and not a stage of it.
    QVERIFY(QTest::qWaitFor([&] { return !sim->paused && !link.isBusy(); }, 5000));
    QCOMPARE(textsOf(messages).count("Scan stopped on the Brelix"), 1);
    QCOMPARE(scans.last().at(0).toInt(), 0);
    QVERIFY(!sim->uiOff);
}

void TestSweeps::generatorActivityHoldsScan() {
    DeviceLink link;
    QSignalSpy opened(&link, &DeviceLink::opened);
    link.open("sim:torvi");
    auto* sim = link.findChild<SimTransport*>();
    QVERIFY(sim && opened.wait(5000));
    QSignalSpy frames(&link, &DeviceLink::frame);
    QSignalSpy scans(&link, &DeviceLink::scanChanged);
    QSignalSpy activities(&link, &DeviceLink::activityChanged);
    link.setScan(DeviceLink::Continuous);
    QVERIFY(waitComplete(frames, 1));

    link.setActivity(DeviceLink::Generator);
    // Checked without running the event loop in between: setActivity() itself ends the scan and
    // reports it.
    QCOMPARE(scans.last().at(0).toInt(), 0);
    QCOMPARE(activities.last().at(0).toInt(), 1);
    // The device's own sweep and screen come back while it generates.
    QVERIFY(QTest::qWaitFor([&] { return !sim->paused && !sim->uiOff && !link.isBusy(); }, 5000));
    // Emptied so that the counts below cover only what happens from here on.
    scans.clear();
    link.setScan(DeviceLink::Once);
    QCOMPARE(scans.count(), 0);

    // Back to the analyzer: the saved continuous scan goes on with fresh sweeps.
    const int before = completeCount(frames);
    // The scan that comes back is reported as 2, Continuous. The Once asked for during generation
    // has therefore not replaced the saved one.
    link.setActivity(DeviceLink::Analyzer);
    QCOMPARE(activities.last().at(0).toInt(), 0);
    QCOMPARE(scans.count(), 1);
    QCOMPARE(scans.last().at(0).toInt(), 2);
    QVERIFY(waitComplete(frames, before + 1));
    link.setScan(DeviceLink::Off);
}

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSweeps)
#include "test_sweeps.moc"
