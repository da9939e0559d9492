/*
 * Checks how a Session keeps its own records in step with two DeviceLink objects that share one
 * link thread. Settings made on the Session change its record and are posted to the links; what
 * the links report comes back, updates the Session and leaves as its own signals. Devices are
 * opened through "sim:" port names or a scripted pseudo-terminal. Where a test needs exact frames
 * or reports, it emits the link's signal itself. Spies have to be in place before the call they
 * watch, because some answers come before that call returns.
 */
#include "core/device_model.h"
#include "core/generator_model.h"
#include "core/value_records.h"
#include "device/device_link.h"
#include "device/fake_device.h"
#include "device/session.h"
#include "device/session_test_access.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

// Reads a link's state in its own thread; queued after every request posted before it.
template <typename T> T readLink(DeviceLink* link, std::function<T(DeviceLink*)> read) {
    T value{};
    // The lambda writes to locals of this function by reference, which holds only because the call
    // blocks until it has run. Calling this from the link's own thread would deadlock, since that
    // thread would wait for itself.
    QMetaObject::invokeMethod(
        link, [&] { value = read(link); }, Qt::BlockingQueuedConnection);
    return value;
}

// All three points are filled even when complete is false, so the flag alone says whether the
// sweep has ended. Frames with the same seq belong to the same sweep.
SweepFrame frameOf(int seq, double level, bool complete) {
    SweepFrame f;
    f.seq = seq;
    f.trace.startHz = 1e6;
    f.trace.stopHz = 3e6;
    f.trace.points = 3;
    f.trace.levels = {level, level, level};
    f.filled = 3;
    f.complete = complete;
    return f;
}

// The spy is made before the request, so a quick answer is not missed. The result is false when no
// connected signal comes within five seconds, which is also what a refused port gives.
bool connectAnalyzer(Session& s, const QString& port) {
    QSignalSpy connected(&s, &Session::connected);
    s.connectAnalyzer(port);
    return connected.wait(5000);
}

// The tracker reports through a signal of its own, so an analyzer that connects meanwhile does not
// satisfy this wait.
bool connectTracker(Session& s, const QString& port) {
    QSignalSpy connected(&s, &Session::trackerConnected);
    s.connectTracker(port);
    return connected.wait(5000);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

class TestSession : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the tests. The record types must be registered before queued
    // signals and spies can carry them.
    void initTestCase() { registerValueRecordMetaTypes(); }
    void framesFoldBeforeSignals();
    void externalGainCoupling_data();
    void externalGainCoupling();
    void tracesRestartAtNextSweep();
    void portConflicts_data();
    void portConflicts();
    void activityRules();
    void runningGeneratorIsAdopted();
    void trackerOpenRepostsTrackAndConfig();
    void destructorClosesLinks();
};

void TestSession::framesFoldBeforeSignals() {
    Session session;
    // Both links must live in the same named thread, apart from the thread the test and the
    // Session run in.
    QCOMPARE(SessionTestAccess::linkThread(session).objectName(), QString("DeviceLink"));
    QCOMPARE(SessionTestAccess::analyzer(session)->thread(),
             &SessionTestAccess::linkThread(session));
    QCOMPARE(SessionTestAccess::tracker(session)->thread(),
             &SessionTestAccess::linkThread(session));
    QVERIFY(connectAnalyzer(session, "sim:torvi"));
    QVERIFY(session.analyzerOpen());
    QVERIFY(session.analyzerInfo().model);

    int frames = 0;
    int folded = 0;
    bool lastComplete = false;
    QList<bool> changed;
    // The handler looks at the live trace while the signal is being delivered, so it proves the
    // frame was already folded in at that moment. A check made after the scan could not show the
    // order.
    connect(&session, &Session::frame, this, [&](const SweepFrame& f) {
        ++frames;
        lastComplete = f.complete;
        const Trace& live = session.traces().live();
        // Only the first f.filled levels are compared, because the points beyond them have not
        // been measured yet in a partial frame.
        if (live.points == f.trace.points &&
            live.levels.mid(0, f.filled) == f.trace.levels.mid(0, f.filled))
            ++folded;
    });
    // Each tracesChanged has to follow the frame it belongs to: lastComplete was set by the frame
    // handler, so a signal sent ahead of its frame would compare with the flag of the previous
    // one.
    connect(&session, &Session::tracesChanged, this, [&](bool complete) {
        changed << complete;
        QCOMPARE(complete, lastComplete);
    });
    QSignalSpy scans(&session, &Session::scanChanged);
    session.setScan(DeviceLink::Once);
    // The second scanChanged is the scan's end: a single sweep falls back to Off, reported as 0,
    // with no call to stop it.
    QVERIFY(QTest::qWaitFor([&] { return scans.count() == 2; }, 5000));
    QCOMPARE(scans.at(1).at(0).toInt(), 0);
    QCOMPARE(session.scanMode(), ScanMode::Off);
    QVERIFY(frames >= 1);
    // Equal counts mean that no frame was announced before it was folded in, and the next check
    // that each frame gave exactly one tracesChanged.
    QCOMPARE(folded, frames);
    QCOMPARE(changed.size(), frames);
    QVERIFY(changed.last());
    QCOMPARE(session.traces().completeSweeps(), 1);
}

void TestSession::externalGainCoupling_data() {
    QTest::addColumn<bool>("generatorSide");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("configGain");
    QTest::addColumn<double>("genLevel");
    QTest::addColumn<int>("configSignals");
    QTest::addColumn<int>("genSignals");

    // The generator level moves with an analyzer-side change, so the device output stays.
    QTest::newRow("analyzer side") << false << 10.0 << 10.0 << -30.0 << 1 << 1;
    // From the generator side both gains become 6 but the level stays at its starting -40. In the
    // row above, the analyzer-side change of 10 dB moves it to -40 + 10 = -30.
    QTest::newRow("generator side") << true << 6.0 << 6.0 << -40.0 << 1 << 1;
    // A gain that is not finite becomes 0, which is the gain already set. The other side then has
    // nothing to change, so only the side that was called signals, here and in the next row.
    QTest::newRow("analyzer side, not finite") << false << kNaN << 0.0 << -40.0 << 1 << 0;
    QTest::newRow("generator side, infinite") << true << HUGE_VAL << 0.0 << -40.0 << 0 << 1;
}

void TestSession::externalGainCoupling() {
    QFETCH(bool, generatorSide);
    QFETCH(double, gain);
    QFETCH(double, configGain);
    QFETCH(double, genLevel);
    QFETCH(int, configSignals);
    QFETCH(int, genSignals);

    // No device is opened: the two gains are coupled in the Session itself, and the signals can be
    // counted without waiting.
    Session session;
    QSignalSpy configs(&session, &Session::configChanged);
    QSignalSpy gens(&session, &Session::generatorChanged);
    if (generatorSide) {
        GenConfig g = session.gen();
        g.extGainDb = gain;
        session.setGenerator(g);
    } else {
        SweepConfig c = session.config();
        c.extGainDb = gain;
        session.setConfig(c);
    }
    QCOMPARE(session.config().extGainDb, configGain);
    QCOMPARE(session.gen().extGainDb, configGain);
    QCOMPARE(session.gen().levelDbm, genLevel);
    QCOMPARE(configs.count(), configSignals);
    QCOMPARE(gens.count(), genSignals);
    // The traces are to restart only if the gain really changed. The rows that end at 0 changed
    // nothing, so no restart may be pending.
    QCOMPARE(SessionTestAccess::gainRestart(session).resetPending, configGain != 0);

    // Both records reached the analyzer link.
    QCOMPARE(readLink<SweepConfig>(SessionTestAccess::analyzer(session),
                                   [](DeviceLink* l) { return l->sweepConfig(); }),
             session.config());
    QCOMPARE(readLink<GenConfig>(SessionTestAccess::analyzer(session),
                                 [](DeviceLink* l) { return l->generatorConfig(); }),
             session.gen());
}

void TestSession::tracesRestartAtNextSweep() {
    Session session;
    session.setHold(HoldMode::Max);
    QList<bool> changed;
    connect(&session, &Session::tracesChanged, this, [&](bool c) { changed << c; });

    // The signal is emitted from the test's thread, so it reaches the Session before emit returns;
    // the checks that follow each emit rely on that. It is the way to control seq and levels
    // exactly.
    emit SessionTestAccess::analyzer(session)->frame(frameOf(1, -50, false));
    QCOMPARE(SessionTestAccess::gainRestart(session).lastSeq, 1);
    SweepConfig c = session.config();
    c.extGainDb = 10;
    session.setConfig(c);
    // A gain change only marks the restart. Clearing the traces here would mix levels taken before
    // and after the change within one sweep.
    QVERIFY(SessionTestAccess::gainRestart(session).resetPending);

    // The rest of the running sweep folds into the hold as before.
    emit SessionTestAccess::analyzer(session)->frame(frameOf(1, -70, true));
    // The hold keeps the larger of -50 and -70. A restart made too early would show -70.
    QCOMPARE(session.traces().hold().value(0), -50.0);
    QVERIFY(SessionTestAccess::gainRestart(session).resetPending);
    // The first frame of the next sweep starts afresh.
    emit SessionTestAccess::analyzer(session)->frame(frameOf(2, -70, false));
    // Sequence number 2 differs from the last one seen, 1, which triggers the pending restart: the
    // old -50 is gone and -70 is the new maximum.
    QCOMPARE(session.traces().hold().value(0), -70.0);
    QVERIFY(!SessionTestAccess::gainRestart(session).resetPending);
    emit SessionTestAccess::analyzer(session)->frame(frameOf(2, -80, true));
    // The restart happens once. This frame folds in normally, and the larger of -70 and -80 stays.
    QCOMPARE(session.traces().hold().value(0), -70.0);
    // Four frames give four signals, each with its frame's complete flag; the gain change adds
    // none of its own.
    QCOMPARE(changed, (QList<bool>{false, true, false, true}));
}

void TestSession::portConflicts_data() {
    QTest::addColumn<bool>("analyzerFirst");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("refusal"); // empty: the second link opens

    QTest::newRow("tracker on the analyzer's port") << true << "sim:torvi"
                                                    << "sim:torvi"
                                                    << "sim:torvi is the analyzer";
    QTest::newRow("tracker on another port") << true << "sim:torvi"
                                             << "sim:basic" << QString();
    QTest::newRow("analyzer on the tracker's port") << false << "sim:basic"
                                                    << "sim:basic"
                                                    << "sim:basic is the tracking generator";
    // The words in capitals are placeholders, since the name of a pseudo-terminal is known only
    // when it is made. The test puts the real spelling into both the port and the refusal.
    QTest::newRow("same serial port by another name") << true << "PTY"
                                                      << "LINK"
                                                      << "LINK is the analyzer";
    QTest::newRow("same serial port without its folder") << true << "PTY"
                                                         << "SHORT"
                                                         << "SHORT is the analyzer";
    QTest::newRow("same serial port by a roundabout path") << true << "PTY"
                                                           << "DOTTED"
                                                           << "DOTTED is the analyzer";
    QTest::newRow("tracker first, analyzer not connected") << false << "sim:torvi"
                                                           << "sim:basic" << QString();
}

void TestSession::portConflicts() {
    QFETCH(bool, analyzerFirst);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, refusal);

    FakeDevice fake;
    QTemporaryDir dir;
    if (first == "PTY") {
        if (!fake.start())
            QSKIP("no pseudo-terminal");
        fake.scriptTorviPlus();
        // A symbolic link gives the same device a second name, so comparing the two port names as
        // text would miss the conflict.
        const QString link = dir.filePath("brelix-port");
        QVERIFY(QFile::link(fake.portName(), link));
        first = fake.portName(); // "/dev/pts/N"
        // Dropping the first five characters takes off "/dev/", so "/dev/pts/3" becomes "pts/3".
        // This is the SHORT spelling, kept unless one of the branches below replaces it.
        QString spelled = first.mid(5);
        if (second == "LINK")
            spelled = link;
        else if (second == "DOTTED")
            spelled = "/dev/./pts/../" + first.mid(5);
        // The replacement must come before second is overwritten, because it searches for the
        // placeholder still held there. The refusal has to name the port as the caller spelled it,
        // not as it was resolved.
        refusal.replace(second, spelled);
        second = spelled;
    }

    Session session;
    if (analyzerFirst)
        QVERIFY(connectAnalyzer(session, first));
    else
        QVERIFY(connectTracker(session, first));

    // The spies are made after the first link has opened, so whatever they count belongs to the
    // second attempt.
    QSignalSpy analyzerDown(&session, &Session::disconnected);
    QSignalSpy trackerDown(&session, &Session::trackerDisconnected);
    QSignalSpy analyzerUp(&session, &Session::connected);
    QSignalSpy trackerUp(&session, &Session::trackerConnected);
    if (analyzerFirst)
        session.connectTracker(second);
    else
        session.connectAnalyzer(second);

    // The link that connects second is the one to refuse or open, so its pair of signals is picked
    // here and the checks below serve both orders.
    QSignalSpy& down = analyzerFirst ? trackerDown : analyzerDown;
    QSignalSpy& up = analyzerFirst ? trackerUp : analyzerUp;
    if (refusal.isEmpty()) {
        QVERIFY(up.wait(5000));
        QCOMPARE(down.count(), 0);
    } else {
        QCOMPARE(down.count(), 1); // at once, in the GUI thread
        QCOMPARE(down.at(0).at(0).toString(), refusal);
        // A refused port must stay refused: the link may not open later in the background.
        QVERIFY(!up.wait(500));
    }
}

void TestSession::activityRules() {
    Session session;
    QSignalSpy gens(&session, &Session::generatorChanged);
    QSignalSpy activities(&session, &Session::activityChanged);
    // With no device open the request has no effect: no signal is sent and the generator record is
    // left alone.
    session.setActivity(DeviceLink::Generator);
    QCOMPARE(gens.count(), 0);
    // rfOn is an optional, so this asks that it holds no value at all. An output known to be off
    // would fail here.
    QVERIFY(!session.gen().rfOn);

    QVERIFY(connectAnalyzer(session, "sim:torvi"));
    // Connecting may have signalled as well, so the count starts over before the request under
    // test.
    gens.clear();
    session.setActivity(DeviceLink::Generator);
    QCOMPARE(gens.count(), 1);
    // Switching to the generator settles what was still unknown: the output is put down as off and
    // the signal as Cw. The Session's record changes at once, while its activity waits for the
    // link.
    QCOMPARE(session.gen().rfOn, std::optional<bool>(false));
    QCOMPARE(session.gen().type, std::optional<SignalType>(SignalType::Cw));
    QCOMPARE(session.activity(), Activity::Analyzer); // only the link's report changes it
    QVERIFY(activities.wait(5000));
    QCOMPARE(activities.last().at(0).toInt(), 1);
    QCOMPARE(session.activity(), Activity::Generator);
    // The link must hold the same settled values, or the device would be driven from a record that
    // differs from the one the Session shows.
    const GenConfig posted = readLink<GenConfig>(
        SessionTestAccess::analyzer(session), [](DeviceLink* l) { return l->generatorConfig(); });
    QCOMPARE(posted.rfOn, std::optional<bool>(false));
    QCOMPARE(posted.type, std::optional<SignalType>(SignalType::Cw));

    // The same activity again asks nothing.
    gens.clear();
    session.setActivity(DeviceLink::Generator);
    QCOMPARE(gens.count(), 0);
    QVERIFY(!activities.wait(300));
}

// A device found generating at connect: Session takes the link's record and its activity,
// and the way back to the analyzer resumes no scan.
void TestSession::runningGeneratorIsAdopted() {
    Session session;
    QSignalSpy gens(&session, &Session::generatorChanged);
    QSignalSpy activities(&session, &Session::activityChanged);
    QVERIFY(connectAnalyzer(session, "sim:torvi:gen"));
    // The activity is polled for, because the link's report of it may arrive after the connected
    // signal.
    QTRY_COMPARE(session.activity(), Activity::Generator);
    QCOMPARE(activities.count(), 1);
    const GenConfig g = session.gen();
    QCOMPARE(g.freqHz, 100e6);
    // Only the frequency was learned from the device. Level, output and type stay marked as
    // unknown instead of getting default values that could be taken for real ones.
    QVERIFY(!g.levelKnown);
    QVERIFY(!g.rfOn);
    QVERIFY(!g.type);
    QCOMPARE(gens.last().first().value<GenConfig>(), g);
    QCOMPARE(readLink<GenConfig>(SessionTestAccess::analyzer(session),
                                 [](DeviceLink* l) { return l->generatorConfig(); }),
             g);

    session.setActivity(Activity::Analyzer);
    QVERIFY(activities.wait(5000));
    QCOMPARE(session.activity(), Activity::Analyzer);
    // Going back to the analyzer leaves the adopted record as it was, unknown fields included.
    QCOMPARE(session.gen(), g);
    // The wait is meant to run out: it watches for 300 ms that no scan starts.
    QVERIFY(!QTest::qWaitFor([&] { return session.scanMode() != ScanMode::Off; }, 300));
}

void TestSession::trackerOpenRepostsTrackAndConfig() {
    Session session;
    QVERIFY(connectAnalyzer(session, "sim:torvi"));
    SweepConfig c = session.config();
    c.startHz = 100e6;
    c.stopHz = 3e9;
    session.setConfig(c);
    QCOMPARE(session.config().stopHz, 3e9);
    TrackConfig t;
    t.on = true;
    // The level is far too low on purpose. It is stored unchanged for now, and has to be corrected
    // once a tracker says what it can do.
    t.levelDbm = -200;
    session.setTracking(t);
    QCOMPARE(session.track().levelDbm, -200.0); // no tracker known yet

    QSignalSpy tracks(&session, &Session::trackChanged);
    QSignalSpy configs(&session, &Session::configChanged);
    QVERIFY(connectTracker(session, "sim:basic"));
    QVERIFY(session.trackerOpen());
    const TrackConfig expectedTrack = normalizeTrackConfig(t, session.trackerInfo());
    // This guards the comparison below: if normalizing left the level at -200, an unchanged record
    // would pass too.
    QVERIFY(expectedTrack.levelDbm > -200);
    QCOMPARE(session.track(), expectedTrack);
    QCOMPARE(tracks.count(), 1);
    // The expected sweep is limited by both devices and by the corrected track record, not by the
    // one asked for. The analyzer's model is dereferenced, so the analyzer has to be connected by
    // now.
    const SweepConfig expectedSweep = clampSweepForTracker(c, *session.analyzerInfo().model,
                                                           session.trackerInfo(), expectedTrack);
    QVERIFY(expectedSweep.stopHz < 3e9);
    QCOMPARE(session.config(), expectedSweep);
    QVERIFY(configs.count() >= 1);
    // Both corrected records have to reach the analyzer link as well, although it was the tracker
    // that opened.
    QCOMPARE(readLink<TrackConfig>(SessionTestAccess::analyzer(session),
                                   [](DeviceLink* l) { return l->trackingConfig(); }),
             session.track());
    QCOMPARE(readLink<SweepConfig>(SessionTestAccess::analyzer(session),
                                   [](DeviceLink* l) { return l->sweepConfig(); }),
             session.config());
    QVERIFY(readLink<bool>(SessionTestAccess::tracker(session),
                           [](DeviceLink* l) { return l->isTrackerLink(); }));

    QSignalSpy aligned(&session, &Session::trackerAligned);
    // The alignment result is emitted by hand, so the value is known. The Session both passes it
    // on and keeps it.
    emit SessionTestAccess::analyzer(session)->trackerAligned(12.5, true);
    QCOMPARE(aligned.count(), 1);
    QCOMPARE(session.ppb(), std::optional<double>(12.5));
    QSignalSpy down(&session, &Session::trackerDisconnected);
    session.disconnectTracker();
    QVERIFY(down.wait(5000));
    QCOMPARE(down.at(0).at(0).toString(), QString("Disconnected"));
    QVERIFY(!session.trackerOpen());
    // The correction belongs to the tracker it was measured with, so it is dropped when that
    // tracker goes.
    QVERIFY(!session.ppb());
}

void TestSession::destructorClosesLinks() {
    FakeDevice fake;
    if (!fake.start())
        QSKIP("no pseudo-terminal");
    fake.scriptTorviPlus();
    // These are the commands the link sends while it sets up a scan; each gets an empty answer so
    // that the scan can start.
    for (const char* command :
         {"pause", "resume", "ui off \"\"", "mode low input", "lna off", "attenuate auto",
          "rbw auto", "ext_gain 0", "sweep start 88000000", "sweep stop 108000000"})
        fake.answer(command, {});
    fake.answerScans(3648);

    auto session = std::make_unique<Session>();
    // A QPointer turns null when its object is deleted, which lets the test ask about the links
    // after the Session is gone.
    QPointer<DeviceLink> analyzer = SessionTestAccess::analyzer(*session);
    QPointer<DeviceLink> tracker = SessionTestAccess::tracker(*session);
    QVERIFY(connectAnalyzer(*session, fake.portName()));
    QSignalSpy frames(session.get(), &Session::frame);
    session->setScan(DeviceLink::Continuous);
    // One frame has to arrive first, so that the Session is destroyed in the middle of a running
    // scan.
    QVERIFY(frames.wait(5000));

    session.reset();
    // Both links must be gone by the time the destructor returns, not at some later turn of the
    // event loop.
    QVERIFY(!analyzer && !tracker);
    // The farewell lines were written before the port closed.
    QTest::qWait(100);
    const QList<QByteArray> lines = fake.commands();
    // lastIndexOf gives -1 for a line that was not sent, so a missing "resume" fails here just
    // like one sent too early. The next check does the same for "ui on".
    QVERIFY(lines.lastIndexOf("resume") > lines.lastIndexOf("pause"));
    QVERIFY(lines.lastIndexOf("ui on") > lines.lastIndexOf("ui off \"\""));
}

QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
