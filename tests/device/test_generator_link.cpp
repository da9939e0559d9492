// The generator activity of a link: exact command lines over a pseudo-terminal, the
// simulator of both editions, adoption of a running generator, refusals and lost lines.
#include "core/device_model.h"
#include "core/value_records.h"
#include "device/device_link.h"
#include "device/fake_device.h"
#include "device/link_spies.h"
#include "sim/sim_transport.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using Edit = std::function<void(GenConfig&)>;
// Makes the function type usable as a QTest data column, so a row can carry its change to a
// GenConfig as a lambda. The macro has to stand outside the anonymous namespace below.
Q_DECLARE_METATYPE(Edit)

namespace {

// The raw reading handed to the fake's scripted scans. No test here compares it with anything; the
// sweeps just have to come through.
constexpr qint16 kRawMinus60 = 3648;

// The record as Session sends it when the generator page opens: CW, RF off.
GenConfig carrierOff() {
    // The fields left alone matter too: the first switch to the generator writes "sweep cw
    // 433920000" and "level -40" from the record's defaults, and the edits in the tables below
    // start from those values.
    GenConfig g;
    g.type = SignalType::Cw;
    g.rfOn = false;
    return g;
}

// Works on a copy, so the base record can be edited again for another comparison. The change is
// applied in place on that copy.
GenConfig edited(GenConfig g, const Edit& edit) {
    edit(g);
    return g;
}

// Runs the event loop while it waits, which the link needs to make progress. A link that is
// already idle returns true at once; false means it was still busy after ms milliseconds.
bool idle(DeviceLink& link, int ms = 5000) {
    return QTest::qWaitFor([&] { return !link.isBusy(); }, ms);
}

// A Brelix Torvi+ on a pseudo-terminal that takes every setting it is not scripted to refuse.
bool openFake(FakeDevice& fake, DeviceLink& link) {
    if (!fake.start())
        return false;
    // The answers have to be in place before link.open(), because the handshake already asks for
    // them. Tests that need a special answer add it afterwards for one exact command line.
    fake.scriptTorviPlus();
    fake.acceptUnscripted();
    fake.answerScans(kRawMinus60);
    // The spy has to exist before open(), or an early signal would be missed. Waiting for idle as
    // well keeps whatever follows the handshake out of the lines a test counts later.
    QSignalSpy opened(&link, &DeviceLink::opened);
    link.open(fake.portName());
    return opened.wait(5000) && idle(link);
}

// The link generating g, with the device holding it.
bool generate(DeviceLink& link, const GenConfig& g) {
    // The record goes in before the activity changes, so the first batch is built from g and not
    // from an earlier record. The activity is compared without waiting: it changes inside
    // setActivity(), while the commands follow through the event loop.
    link.setGenerator(g);
    link.setActivity(DeviceLink::Generator);
    return link.currentActivity() == DeviceLink::Generator && idle(link);
}

// Lines written since mark once the link has gone quiet, without battery polls.
QList<QByteArray> sentSince(FakeDevice& fake, DeviceLink& link, qsizetype mark) {
    // Mark is the size of the command list before the action under test, so mid(mark) gives just
    // the lines that action caused. The extra 100 ms let a surplus command turn up and fail the
    // comparison. This suits a generating link; a continuous scan would keep the link busy until
    // the timeout.
    idle(link);
    QTest::qWait(100); // nothing follows late
    return withoutPolls(fake.commands().mid(mark));
}

} // namespace

// Each test builds its own device and link, so no state passes from one to the next. QTest calls a
// slot once for each row that the slot of the same name with _data supplies.
class TestGeneratorLink : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test. The spies keep GenConfig and SweepFrame arguments as
    // QVariant and the tests read them back with value<>(), so the record types have to be known
    // to the meta-type system first.
    void initTestCase() { registerValueRecordMetaTypes(); }
    void activitySwitchDuringAScan();
    void eachChangeSendsItsList_data();
    void eachChangeSendsItsList();
    void refusalShowsWhatTheDeviceHolds_data();
    void refusalShowsWhatTheDeviceHolds();
    void lostCommandIsSentAgain();
    void portLostMidList();
    void burstTrigger();
    void adoptsARunningGenerator_data();
    void adoptsARunningGenerator();
    void simulatedGenerator_data();
    void simulatedGenerator();
    void simulatedGeneratorIsAdopted_data();
    void simulatedGeneratorIsAdopted();
};

// Into the generator during a sweep: the scan stops, the device's own sweep and screen come
// back, then the settings go out. Back: the input mode, every analyzer setting and the scan.
void TestGeneratorLink::activitySwitchDuringAScan() {
    FakeDevice fake;
    DeviceLink link;
    if (!openFake(fake, link))
        QSKIP("no pseudo-terminal");
    QSignalSpy frames(&link, &DeviceLink::frame);
    QSignalSpy scans(&link, &DeviceLink::scanChanged);
    QSignalSpy activities(&link, &DeviceLink::activityChanged);
    // Storing a record while the link analyzes must not switch it; the next line checks that. The
    // record waits for setActivity() below.
    link.setGenerator(carrierOff());
    QCOMPARE(link.currentActivity(), DeviceLink::Analyzer);
    link.setScan(DeviceLink::Continuous);
    // Frames can arrive before a sweep is finished, so the test looks for one flagged complete.
    // That proves the continuous scan is running before the script is changed under it.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return std::any_of(frames.cbegin(), frames.cend(), [](const QList<QVariant>& f) {
                return f.at(0).value<SweepFrame>().complete;
            });
        },
        5000));
    // The next block stays open, as a device still sweeping leaves it.
    fake.answerScans(kRawMinus60, 100, false);
    // The last command may still be a scanraw that was answered by the old script. Requiring a
    // longer list makes sure the scanraw found was written after the change, so its block is the
    // one left open.
    const qsizetype before = fake.commands().size();
    QVERIFY(QTest::qWaitFor(
        [&] {
            return fake.commands().size() > before && fake.commands().last().startsWith("scanraw");
        },
        5000));
    // Gives the link time to be in the middle of the open block when the activity changes.
    QTest::qWait(50);

    // Both signals are checked before the event loop runs again, so they have to come from inside
    // setActivity(). The integers are enum values: scan 0 is off and 2 is continuous, activity 0
    // is the analyzer and 1 the generator.
    qsizetype mark = fake.commands().size();
    link.setActivity(DeviceLink::Generator);
    QCOMPARE(scans.last().at(0).toInt(), 0);
    QCOMPARE(activities.last().at(0).toInt(), 1);
    // The abort comes first because the block is still open. Among the settings the mode leads,
    // then the gain, the frequency and the level. No "output off" is expected although rfOn is
    // false: after a mode command the mirror already counts the RF as off.
    QCOMPARE(sentSince(fake, link, mark),
             (QList<QByteArray>{"abort", "ui on", "resume", "mode low output", "ext_gain 0",
                                "sweep cw 433920000", "level -40"}));
    link.setScan(DeviceLink::Once); // no sweep while generating
    QCOMPARE(scans.last().at(0).toInt(), 0);
    // Asking for the activity the link already has emits nothing, so the count stays at one.
    link.setActivity(DeviceLink::Generator);
    QCOMPARE(activities.count(), 1);

    // Scans have to be answered in full again before the switch back, because the continuous scan
    // that was running earlier is taken up by itself.
    fake.answerScans(kRawMinus60);
    mark = fake.commands().size();
    link.setActivity(DeviceLink::Analyzer);
    QCOMPARE(activities.last().at(0).toInt(), 0);
    QCOMPARE(scans.last().at(0).toInt(), 2);
    // The scan goes on without end, so the link does not become idle and sentSince() cannot be
    // used. The first scanraw marks the end of the restored settings.
    QVERIFY(QTest::qWaitFor([&] { return fake.commands().last().startsWith("scanraw"); }, 5000));
    // The scan's end lies one step past the stop: 20000000 Hz over 449 intervals is 44543 Hz, so
    // 450 points run from 88000000 to 108044543.
    QCOMPARE(withoutPolls(fake.commands().mid(mark)),
             (QList<QByteArray>{"mode low input", "pause", "ui off \"\"", "lna off",
                                "attenuate auto", "rbw auto", "ext_gain 0", "sweep start 88000000",
                                "sweep stop 108000000", "scanraw 88000000 108044543 450"}));
    link.setScan(DeviceLink::Off);
}

// Each edit starts from carrierOff(), which the device already holds, so a row lists the
// difference and nothing else. Order within a list counts as much as its contents.
void TestGeneratorLink::eachChangeSendsItsList_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QList<QByteArray>>("expected");
    using L = QList<QByteArray>;
    // A new frequency makes the held level unknown, so an unchanged -40 is written again after it.
    // The row with the level unknown shows the other side: there is no level to repeat.
    QTest::newRow("frequency") << Edit([](GenConfig& g) { g.freqHz = 145e6; })
                               << L{"sweep cw 145000000", "level -40"};
    QTest::newRow("level") << Edit([](GenConfig& g) { g.levelDbm = -25.5; }) << L{"level -25.5"};
    QTest::newRow("RF on") << Edit([](GenConfig& g) { g.rfOn = true; }) << L{"output on"};
    QTest::newRow("frequency with the level unknown") << Edit([](GenConfig& g) {
        g.freqHz = 145e6;
        g.levelKnown = false;
    }) << L{"sweep cw 145000000"};
    // The record's level applies behind the external gain, so the device gets the level minus the
    // gain: -40 with a gain of 10 becomes -50.
    QTest::newRow("external gain keeps the level at the point of use")
        << Edit([](GenConfig& g) { g.extGainDb = 10; }) << L{"ext_gain 10", "level -50"};
    // The path command goes before the frequency that needs it. At 145 MHz no path line is sent,
    // so the mixer choice shows up just for the higher frequency.
    QTest::newRow("path above the boundary") << Edit([](GenConfig& g) {
        g.mixer = false;
        g.freqHz = 2.4e9;
    }) << L{"output normal", "sweep cw 2400000000", "level -40"};
    // The carrier frequency becomes the centre of the sweep. Changing the range makes the level go
    // out again, and "sweep go" closes the list so that the sweep starts with its settings in
    // place.
    QTest::newRow("sweep") << Edit([](GenConfig& g) {
        g.type = SignalType::Sweep;
        g.spanHz = 20e6;
        g.sweepS = 0.5;
        g.levelChangeDb = -3;
    }) << L{"sweep center 433920000", "sweep span 20000000", "level -40",
            "levelchange -3",         "sweeptime 0.5",       "sweep go"};
    // Frequency and level are unchanged and stay out of the list. The modulation's parameters go
    // ahead of the command that switches it on, and the FM and burst rows keep the same order.
    QTest::newRow("AM") << Edit([](GenConfig& g) {
        g.type = SignalType::Am;
        g.modHz = 800;
        g.amDepth = 60;
    }) << L{"modulation freq 800", "modulation depth 60", "modulation am"};
    QTest::newRow("FM with the tone") << Edit([](GenConfig& g) {
        g.type = SignalType::Fm;
        g.modHz = 67;
        g.fmDevHz = 2500;
        g.ctcss = true;
    })
                                      << L{"modulation ctcss on", "modulation freq 67",
                                           "modulation deviation 2500", "modulation fm"};
    // Burst times are written in milliseconds with an m suffix, so 0.02 s becomes 20m and 0.005 s
    // becomes 5m. The sweep time above is written in plain seconds instead.
    QTest::newRow("burst") << Edit([](GenConfig& g) {
        g.type = SignalType::Burst;
        g.burstPeriodS = 0.02;
        g.burstOnS = 0.005;
        g.burstCount = 3;
    })
                           << L{"modulation period 20m", "modulation ontime 5m",
                                "modulation count 3", "modulation burst"};
    QTest::newRow("nothing changed") << Edit([](GenConfig&) {}) << L{};
}

// The mark is taken after the carrier has been sent, so the setup is not part of the list. The
// fake accepts what it has no script for, so a message here would mean the link misread a reply.
void TestGeneratorLink::eachChangeSendsItsList() {
    QFETCH(Edit, edit);
    QFETCH(QList<QByteArray>, expected);
    FakeDevice fake;
    DeviceLink link;
    if (!openFake(fake, link))
        QSKIP("no pseudo-terminal");
    QSignalSpy messages(&link, &DeviceLink::message);
    QVERIFY(generate(link, carrierOff()));
    const qsizetype mark = fake.commands().size();
    link.setGenerator(edited(carrierOff(), edit));
    QCOMPARE(sentSince(fake, link, mark), expected);
    QCOMPARE(textsOf(messages), QStringList());
}

void TestGeneratorLink::refusalShowsWhatTheDeviceHolds_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("refused");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QList<QByteArray>>("sent");
    QTest::addColumn<bool>("corrected");
    QTest::addColumn<Edit>("shown"); // the link's record afterwards, from the request
    using L = QList<QByteArray>;
    // The device held -40 when it refused -20, so the record goes back to -40. The two level rows
    // differ in the form of the refusal: a usage line, or the command echoed with a question mark.
    const Edit level = [](GenConfig& g) { g.levelDbm = -20; };
    const Edit levelBack = [](GenConfig& g) { g.levelDbm = -40; };
    QTest::newRow("level answered with usage")
        << level << QByteArray("level -20") << QByteArray("usage: level -115..-18.5")
        << L{"level -20"} << true << levelBack;
    QTest::newRow("level answered with a question mark")
        << level << QByteArray("level -20") << QByteArray("level?") << L{"level -20"} << true
        << levelBack;
    QTest::newRow("RF on") << Edit([](GenConfig& g) { g.rfOn = true; }) << QByteArray("output on")
                           << QByteArray("usage: output on|off") << L{"output on"} << true
                           << Edit([](GenConfig& g) { g.rfOn = false; });
    // Just the refused field returns to the old value. The level of -30 went out after the refused
    // frequency and was accepted, so it stays in the record.
    QTest::newRow("frequency refused, the level that follows it is taken")
        << Edit([](GenConfig& g) {
               g.freqHz = 6e9;
               g.levelDbm = -30;
           })
        << QByteArray("sweep cw 6000000000") << QByteArray("usage: sweep cw 0..5400000000")
        << L{"sweep cw 6000000000", "level -30"} << true
        << Edit([](GenConfig& g) { g.freqHz = 433920000; });
    // A refused gain does not change the record, so no correction is signalled. The level still
    // follows the requested gain: -40 less 5 gives -45.
    QTest::newRow("external gain: the request stays")
        << Edit([](GenConfig& g) { g.extGainDb = 5; }) << QByteArray("ext_gain 5")
        << QByteArray("ext_gain?") << L{"ext_gain 5", "level -45"} << false
        << Edit([](GenConfig&) {});
}

// A refused command is told once, the mirror and the record show what the device holds, and
// nothing is sent again for it.
void TestGeneratorLink::refusalShowsWhatTheDeviceHolds() {
    QFETCH(Edit, edit);
    QFETCH(QByteArray, refused);
    QFETCH(QByteArray, answer);
    QFETCH(QList<QByteArray>, sent);
    QFETCH(bool, corrected);
    QFETCH(Edit, shown);
    FakeDevice fake;
    DeviceLink link;
    if (!openFake(fake, link))
        QSKIP("no pseudo-terminal");
    // This answer is tied to the exact line, while every other unscripted command is still
    // accepted. The carrier sent by generate() does not contain that line, so the refusal first
    // happens on the edit.
    fake.answer(refused, {answer});
    QVERIFY(generate(link, carrierOff()));
    QSignalSpy messages(&link, &DeviceLink::message);
    QSignalSpy adopted(&link, &DeviceLink::generatorAdopted);
    const qsizetype mark = fake.commands().size();
    const GenConfig request = edited(carrierOff(), edit);
    link.setGenerator(request);
    QCOMPARE(sentSince(fake, link, mark), sent);
    QCOMPARE(textsOf(messages),
             QStringList{QStringLiteral("Brelix refused '%1': %2")
                             .arg(QString::fromLatin1(refused), QString::fromLatin1(answer))});
    // The expected record is built from the request and not from the carrier, so new values that
    // the device accepted are kept.
    const GenConfig expected = edited(request, shown);
    QCOMPARE(link.generatorConfig(), expected);
    // generatorAdopted tells listeners that the record changed without their asking. It comes once
    // for a correction and not at all when the request stands.
    QCOMPARE(adopted.count(), corrected ? 1 : 0);
    if (corrected)
        QCOMPARE(adopted.first().first().value<GenConfig>(), expected);

    // The pump has nothing more to do, even when asked again.
    link.setGenerator(link.generatorConfig());
    // The list is taken from the same mark, so it has to equal the first attempt. This matters
    // most for the gain, where the record goes on differing from what the device took.
    QTest::qWait(200);
    QCOMPARE(withoutPolls(fake.commands().mid(mark)), sent);
}

// A command whose answer is lost is sent again once the line is resynchronised; the rest of
// the batch goes on meanwhile.
void TestGeneratorLink::lostCommandIsSentAgain() {
    FakeDevice fake;
    DeviceLink link;
    if (!openFake(fake, link))
        QSKIP("no pseudo-terminal");
    QVERIFY(generate(link, carrierOff()));
    QSignalSpy messages(&link, &DeviceLink::message);
    // The line goes unanswered a single time, so the repeat of it can succeed.
    fake.ignoreOnce("sweep cw 200000000");
    const qsizetype mark = fake.commands().size();
    const GenConfig request = edited(carrierOff(), [](GenConfig& g) {
        g.freqHz = 200e6;
        g.levelDbm = -20;
    });
    link.setGenerator(request);
    QVERIFY(messages.wait(5000));
    // The level is written although the frequency before it got no reply. The lost frequency is
    // then forgotten and sent again, and since a frequency makes the level unknown, the level has
    // to follow it a second time.
    QCOMPARE(sentSince(fake, link, mark), (QList<QByteArray>{"sweep cw 200000000", "level -20",
                                                             "sweep cw 200000000", "level -20"}));
    QCOMPARE(textsOf(messages),
             QStringList{QStringLiteral("No reply to 'sweep cw 200000000' - resynchronising")});
    QCOMPARE(link.generatorConfig(), request);
    // The mirror must show the values of the second round. A carrier is held as its frequency
    // paired with 0.
    QCOMPARE(link.generatorMirror().frequency,
             (std::optional<std::pair<qint64, qint64>>(std::pair<qint64, qint64>{200000000, 0})));
    QCOMPARE(link.generatorMirror().levelDbm, std::optional<double>(-20));
}

// The line goes away in the middle of a batch: the link closes once and is idle.
void TestGeneratorLink::portLostMidList() {
    FakeDevice fake;
    DeviceLink link;
    if (!openFake(fake, link))
        QSKIP("no pseudo-terminal");
    QVERIFY(generate(link, carrierOff()));
    QSignalSpy closed(&link, &DeviceLink::closed);
    // The batch is the frequency followed by "level -40". Hanging up as soon as the first line
    // arrives cuts the batch while the second is still to come.
    connect(&fake, &FakeDevice::commandReceived, this, [&fake](const QByteArray& command) {
        if (command == "sweep cw 200000000")
            fake.hangUp();
    });
    link.setGenerator(edited(carrierOff(), [](GenConfig& g) { g.freqHz = 200e6; }));
    QVERIFY(closed.wait(5000));
    // Leaves time for a second closed signal. The whole list of texts is compared, so a repeat
    // would fail the test.
    QTest::qWait(200);
    QCOMPARE(textsOf(closed), QStringList{QStringLiteral("Connection lost")});
    QVERIFY(!link.isOpen());
    QVERIFY(!link.isBusy());
    QCOMPARE(fake.commands().last(), QByteArray("sweep cw 200000000"));
}

void TestGeneratorLink::burstTrigger() {
    FakeDevice fake;
    DeviceLink link;
    if (!openFake(fake, link))
        QSKIP("no pseudo-terminal");
    link.triggerBurst(); // the analyzer: nothing
    QVERIFY(generate(link, carrierOff()));
    qsizetype mark = fake.commands().size();
    // Generating is not enough: with a carrier selected a trigger writes nothing.
    link.triggerBurst(); // a carrier: nothing
    QCOMPARE(sentSince(fake, link, mark), QList<QByteArray>{});

    GenConfig burst = carrierOff();
    burst.type = SignalType::Burst;
    link.setGenerator(burst);
    QVERIFY(idle(link));
    // The burst type and its parameters are already out by now, so the list starts with the
    // changed period.
    mark = fake.commands().size();
    burst.burstPeriodS = 0.5;
    link.setGenerator(burst);
    // No wait comes between the two calls, so the new period is still pending. It has to reach the
    // device before the trigger, or the burst would run with the old one; 0.5 s is written as
    // 500m.
    link.triggerBurst();
    QCOMPARE(sentSince(fake, link, mark),
             (QList<QByteArray>{"modulation period 500m", "modulation trigger"}));
}

void TestGeneratorLink::adoptsARunningGenerator_data() {
    QTest::addColumn<QByteArray>("sweep");       // the device's own sweep reply
    QTest::addColumn<bool>("sweepTimeRead");     // it answers "sweeptime"
    QTest::addColumn<double>("freqHz");          // the adopted frequency
    QTest::addColumn<QString>("message");        // empty: none
    QTest::addColumn<QList<QByteArray>>("sent"); // the first generator step
    using L = QList<QByteArray>;
    // The reply holds start, stop and points, and the record takes the middle: 95 MHz and 105 MHz
    // give 100 MHz. When the sweep time is not read, the record's own 2 s is sent, as the next row
    // shows.
    QTest::newRow("a sweep, everything read")
        << QByteArray("95000000 105000000 450") << true << 100e6 << QString() << L{};
    QTest::newRow("the sweep time not read")
        << QByteArray("95000000 105000000 450") << false << 100e6 << QString() << L{"sweeptime 2"};
    // Start equals stop, so this is a carrier and no sweep time is sent although none was read.
    // The frequency is moved to the upper limit, which then has to be written along with its path.
    QTest::newRow("above the range")
        << QByteArray("20000000000 20000000000 450") << false << 17922600000.0
        << "The Brelix generated at 20.000000 GHz, outside the app's range: moved to "
           "17.922600 GHz"
        << L{"output mixer", "sweep cw 17922600000"};
}

// A device found generating at connect: the link generates, its record and mirror hold what
// the device reported, and only what it did not report is sent.
void TestGeneratorLink::adoptsARunningGenerator() {
    QFETCH(QByteArray, sweep);
    QFETCH(bool, sweepTimeRead);
    QFETCH(double, freqHz);
    QFETCH(QString, message);
    QFETCH(QList<QByteArray>, sent);
    FakeDevice fake;
    if (!fake.start())
        QSKIP("no pseudo-terminal");
    fake.scriptTorviPlus();
    fake.acceptUnscripted();
    // The reply gives a range but no current value, so the adopted record has its level marked as
    // not known.
    fake.answer("level", {"usage: level -76..-6"});
    fake.answer("sweep", {sweep});
    if (sweepTimeRead)
        fake.answer("sweeptime", {"usage: sweeptime 0.003..60", "1.500s"});
    DeviceLink link;
    // The spies come before open() because adoption happens while connecting: the counts below are
    // checked as soon as the wait for opened returns.
    QSignalSpy opened(&link, &DeviceLink::opened);
    QSignalSpy adopted(&link, &DeviceLink::generatorAdopted);
    QSignalSpy activities(&link, &DeviceLink::activityChanged);
    QSignalSpy messages(&link, &DeviceLink::message);
    link.open(fake.portName());
    QVERIFY(opened.wait(5000));
    QCOMPARE(adopted.count(), 1);
    QCOMPARE(activities.count(), 1);
    QCOMPARE(activities.first().first().toInt(), 1);
    const GenConfig g = adopted.first().first().value<GenConfig>();
    QCOMPARE(g, link.generatorConfig());
    QCOMPARE(g.freqHz, freqHz);
    QVERIFY(!g.levelKnown);
    // rfOn is an optional, so this checks that it is empty. The RF state is unknown here, which is
    // different from off.
    QVERIFY(!g.rfOn);
    QCOMPARE(g.extGainDb, 0.0);
    QCOMPARE(textsOf(messages), message.isEmpty() ? QStringList() : QStringList{message});

    QCOMPARE(sentSince(fake, link, handshakeEnd(fake.commands())),
             QList<QByteArray>{"ui on"} + sent);

    // A level and an RF state go out once they are chosen.
    const qsizetype mark = fake.commands().size();
    // Setting rfOn to false turns an unknown state into a wanted one, so "output off" is sent.
    // After a mode command the same value needs no line, because the RF then counts as off.
    GenConfig chosen = link.generatorConfig();
    chosen.levelKnown = true;
    chosen.levelDbm = -30;
    chosen.rfOn = false;
    link.setGenerator(chosen);
    QCOMPARE(sentSince(fake, link, mark), (QList<QByteArray>{"level -30", "output off"}));
}

// The port name selects the simulated edition and its variant. The deviceLevel column is what the
// simulator should hold, after the external gain is taken off: -40 with a gain of 3 gives -43.
void TestGeneratorLink::simulatedGenerator_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("modulation");
    QTest::addColumn<double>("deviceLevel");
    QTest::addColumn<bool>("high");
    QTest::newRow("torvi, FM with the tone") << "sim:torvi" << Edit([](GenConfig& g) {
        g.type = SignalType::Fm;
        g.modHz = 67;
        g.ctcss = true;
    }) << QByteArray("fm") << -40.0 << false;
    QTest::newRow("torvi, burst") << "sim:torvi" << Edit([](GenConfig& g) {
        g.type = SignalType::Burst;
        g.burstPeriodS = 0.02;
        g.burstCount = 4;
    }) << QByteArray("burst") << -40.0
                                  << false;
    QTest::newRow("old torvi: held off after each generator command")
        << "sim:torvi:old" << Edit([](GenConfig& g) {
               g.type = SignalType::Am;
               g.amDepth = 40;
               g.extGainDb = 3;
           })
        << QByteArray("am") << -43.0 << false;
    // The tone is requested but the simulated device lacks it. The test therefore compares with
    // the link's record after the exchange and not with the request.
    QTest::newRow("torvi without CTCSS: FM without the tone")
        << "sim:torvi:noctcss" << Edit([](GenConfig& g) {
               g.type = SignalType::Fm;
               g.modHz = 67;
               g.ctcss = true;
           })
        << QByteArray("fm") << -40.0 << false;
    QTest::newRow("basic, NFM") << "sim:basic" << Edit([](GenConfig& g) {
        g.type = SignalType::Nfm;
        g.freqHz = 145e6;
    }) << QByteArray("nfm") << -40.0
                                << false;
    QTest::newRow("basic, HIGH output") << "sim:basic" << Edit([](GenConfig& g) {
        g.outputPath = OutputPath::High;
        g.freqHz = 500e6;
        g.levelDbm = 0;
    }) << QByteArray("off") << 0.0 << true;
}

// Against the simulator: the settings arrive, the simulator refuses nothing, and leaving
// switches it back to its analyzer input.
void TestGeneratorLink::simulatedGenerator() {
    QFETCH(QString, port);
    QFETCH(Edit, edit);
    QFETCH(QByteArray, modulation);
    QFETCH(double, deviceLevel);
    QFETCH(bool, high);
    DeviceLink link;
    QSignalSpy opened(&link, &DeviceLink::opened);
    QSignalSpy messages(&link, &DeviceLink::message);
    link.open(port);
    // The transport becomes a child of the link inside open(), so it can be looked up right
    // afterwards, before the handshake has finished.
    auto* sim = link.findChild<SimTransport*>();
    QVERIFY(sim && opened.wait(5000));
    QVERIFY(idle(link));
    GenConfig g = edited(carrierOff(), edit);
    // With the RF switched on here, the last check of the test shows that leaving the generator
    // really turns it off.
    g.rfOn = true;
    QVERIFY(generate(link, g));
    // The link may adjust a request to the connected model, so the simulator is compared with the
    // record the link ended up with.
    const GenConfig held = link.generatorConfig();
    QVERIFY(sim->outputMode);
    QCOMPARE(sim->highMode, high);
    QVERIFY(sim->rfOn);
    QCOMPARE(double(sim->startHz), held.freqHz);
    QCOMPARE(sim->levelDbm, deviceLevel);
    QCOMPARE(sim->modulation, modulation);
    QCOMPARE(sim->extGainDb, held.extGainDb);
    if (modulation == "fm") {
        QCOMPARE(sim->modFreqHz, 67);
        // ctcss is an optional too. Comparing it with true makes both an unknown and a false value
        // expect the tone to be off.
        QCOMPARE(sim->ctcssOn, held.ctcss == true);
    }
    if (modulation == "burst") {
        QCOMPARE(sim->burstPeriodS, 0.02);
        QCOMPARE(sim->burstCount, 4);
    }
    if (modulation == "am")
        QCOMPARE(sim->amDepth, 40);
    QVERIFY(!sim->stalled);
    QCOMPARE(textsOf(messages), QStringList());

    link.setActivity(DeviceLink::Analyzer);
    QVERIFY(idle(link));
    QVERIFY(!sim->outputMode);
    QVERIFY(!sim->rfOn);
}

void TestGeneratorLink::simulatedGeneratorIsAdopted_data() {
    QTest::addColumn<QString>("port");
    QTest::newRow("torvi") << "sim:torvi:gen";
    QTest::newRow("basic") << "sim:basic:gen";
}

// A simulated device started with ":gen" generates at connect: the link takes it over as it
// runs, sends no setting it already knows, and switches the RF off on request.
void TestGeneratorLink::simulatedGeneratorIsAdopted() {
    QFETCH(QString, port);
    DeviceLink link;
    QSignalSpy opened(&link, &DeviceLink::opened);
    QSignalSpy adopted(&link, &DeviceLink::generatorAdopted);
    QSignalSpy traffic(&link, &DeviceLink::traffic);
    link.open(port);
    auto* sim = link.findChild<SimTransport*>();
    QVERIFY(sim && opened.wait(5000));
    QVERIFY(idle(link));
    QCOMPARE(adopted.count(), 1);
    QCOMPARE(link.currentActivity(), DeviceLink::Generator);
    const GenConfig g = link.generatorConfig();
    QCOMPARE(g.freqHz, 100e6);
    QVERIFY(!g.levelKnown && !g.rfOn && !g.type);
    // In the traffic signal the first argument is true for lines the link wrote and the second is
    // the text. Replies are left out.
    QList<QByteArray> sent;
    for (const QList<QVariant>& t : traffic)
        if (t.at(0).toBool())
            sent << t.at(1).toString().toLatin1();
    const QList<QByteArray> afterHandshake = sent.mid(handshakeEnd(sent));
    // Bringing the screen back is allowed but not required. Any setting in this list would mean
    // that the link had disturbed the running output.
    QVERIFY2(afterHandshake.isEmpty() || afterHandshake == QList<QByteArray>{"ui on"},
             afterHandshake.join(", ").constData());
    QVERIFY(sim->rfOn);
    QCOMPARE(sim->levelDbm, -30.0);

    // From an unknown RF state this is a real change, so a command goes out. The frequency and
    // level must come through untouched, which the checks after the wait confirm.
    GenConfig off = g;
    off.rfOn = false;
    link.setGenerator(off);
    QVERIFY(QTest::qWaitFor([&] { return !sim->rfOn; }, 5000));
    QCOMPARE(double(sim->startHz), 100e6);
    QCOMPARE(sim->levelDbm, -30.0); // the level is not known, so not sent
}

// Creates a core application without a GUI, because the links, timers and waits in these tests
// need an event loop.
QTEST_GUILESS_MAIN(TestGeneratorLink)
#include "test_generator_link.moc"
