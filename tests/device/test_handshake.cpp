/*
 * Checks what a DeviceLink learns and sends while it connects, using a FakeDevice that answers
 * commands with scripted lines. A data table overrides some answers and states the command series,
 * the one-line summary of the reported DeviceInfo and the warning text that should follow. The
 * test starts the fake, scripts it, attaches its signal spies and only then opens the link, so
 * that answers and spies are in place before the first command goes out. A second test makes the
 * same connection with a link that acts as tracking generator for another.
 */
#include "core/value_records.h"
#include "device/device_link.h"
#include "fake_device.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Answers laid over the standard script for one table row, each pairing a command with the lines
// it returns. An empty list leaves the standard device as it is.
struct Script {
    QList<std::pair<QByteArray, QList<QByteArray>>> answers;
};

// The fields the handshake fills, in one line.
QString summary(const DeviceInfo& i) {
    // An empty optional prints as "-", which keeps "not known" apart from a known 0: "ctcss -"
    // against "ctcss 0".
    const auto opt = [](const auto& v) { return v ? QString::number(double(*v)) : QString("-"); };
    // arg() fills the lowest-numbered marker still left, so the calls below must keep the order %1
    // to %14. The qint64 casts print the frequencies as whole digits.
    return QStringLiteral("%1|%2|sweep %3..%4/%5|ext %6|gen %7 high %8 ext %9 time %10|"
                          "burst %11 ctcss %12|vbo %13|zero %14")
        .arg(i.version, i.hardware)
        .arg(qint64(i.deviceSweep.startHz))
        .arg(qint64(i.deviceSweep.stopHz))
        .arg(i.deviceSweep.points)
        .arg(opt(i.extGainDb))
        .arg(int(i.generatorActive))
        .arg(int(i.highOutput))
        .arg(opt(i.generatorExtGainDb), opt(i.sweepTimeS))
        .arg(int(i.hasBurst))
        .arg(opt(i.ctcss))
        .arg(i.vbatOffset)
        .arg(i.zeroLevel);
}

// The commands without one of them, or with one added after another.
QList<QByteArray> without(QList<QByteArray> commands, const QByteArray& left) {
    // Works on the copy passed by value and takes out the first match only; a command that is not
    // there leaves the list unchanged.
    commands.removeOne(left);
    return commands;
}
QList<QByteArray> withAfter(QList<QByteArray> commands, const QByteArray& before,
                            const QByteArray& added) {
    // For the running generator this puts "sweeptime" directly after "level". indexOf gives -1 for
    // a missing command, and the added one would then land at the front.
    commands.insert(commands.indexOf(before) + 1, added);
    return commands;
}

} // namespace

// Lets QTest keep a Script in a table column and QFETCH read it back. The macro specializes a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Script)

class TestHandshake : public QObject {
    Q_OBJECT
private slots:
    // QTest runs this once before the test functions, so the types are registered before a
    // QSignalSpy has to record them.
    void initTestCase() { registerValueRecordMetaTypes(); }
    void answersFillTheInfo_data();
    void answersFillTheInfo();
    void trackerLinkEndsAsGenerator();
};

void TestHandshake::answersFillTheInfo_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<QList<QByteArray>>("series"); // what follows the "abort"
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("warning");

    const QList<QByteArray>& handshake = handshakeCommands();
    // The rows build their series from this list or from the handshake itself, so a change to the
    // handshake commands reaches them without edits here.
    const QList<QByteArray> usual = handshake + QList<QByteArray>{"ui on", "vbat"};
    const QString usualInfo = "Brelix4_v1.4-341-g7a2c|YQ407|sweep 0..800000000/450|ext 0|"
                              "gen 0 high 0 ext - time -|burst 1 ctcss 0|vbo 300|zero 174";
    QTest::newRow("torvi+") << Script{} << usual << usualInfo << QString();
    // The version is picked out of its line without the "boot" before it or the space after it. Of
    // the two hardware lines the later one wins, giving B.
    QTest::newRow("version after other text, last hardware line")
        << Script{{{"version", {"boot Brelix4_v1.4-341 ", "HW Version: A", "HW Version:B "}},
                   {"info", {"Brelix TORVI+", "x"}}}}
        << usual
        << "Brelix4_v1.4-341|B|sweep 0..800000000/450|ext 0|gen 0 high 0 ext - time -|"
           "burst 1 ctcss 0|vbo 300|zero 174"
        << QString();
    // Without a point count the sweep is dropped as a whole: it stays 0..0/0 and does not keep the
    // 800000000 that could be read.
    QTest::newRow("sweep of two numbers")
        << Script{{{"sweep", {"0 800000000"}}}} << usual
        << QString(usualInfo).replace("sweep 0..800000000/450", "sweep 0..0/0") << QString();
    QTest::newRow("sweep with a part that does not read")
        << Script{{{"sweep", {"0 800000000 many"}}}} << usual
        << QString(usualInfo).replace("sweep 0..800000000/450", "sweep 0..0/0") << QString();
    // The usage line decides both features: with no ctcss in it the query is not sent and the
    // value stays empty, and with no burst the flag is 0.
    QTest::newRow("no ctcss, no burst")
        << Script{{{"modulation", {"usage: modulation off|am|fm"}}}}
        << without(usual, "modulation ctcss")
        << QString(usualInfo).replace("burst 1 ctcss 0", "burst 0 ctcss -") << QString();
    // A reply that is no number leaves the gain empty and raises no warning. For the zero level
    // the usage line is passed over and the unit dropped, so "180dBm" reads as 180.
    QTest::newRow("external gain unknown and zero level with usage")
        << Script{{{"ext_gain", {"ext_gain?"}}, {"zero", {"usage: zero {level}", "180dBm"}}}}
        << usual << QString(usualInfo).replace("ext 0|", "ext -|").replace("zero 174", "zero 180")
        << QString();
    // Its sweep is taken over as it runs: nothing to send, and no battery poll beside it.
    QTest::newRow("generator running asks for its sweep time")
        << Script{{{"ext_gain", {"ext_gain", "-6.5"}},
                   {"level", {"usage: level -38..13"}},
                   {"sweep", {"95000000 105000000 450"}},
                   {"sweeptime", {"100ms"}}}}
        << withAfter(handshake, "level", "sweeptime") + QList<QByteArray>{"ui on"}
        << QString(usualInfo)
               .replace("ext 0|gen 0 high 0 ext - time -",
                        "ext -6.5|gen 1 high 1 ext -6.5 time 0.1")
               .replace("sweep 0..800000000/450", "sweep 95000000..105000000/450")
        << QString();
    // help lists vbat but not ui, so only "ui on" drops out of the series. The offset has to be a
    // whole number: 3.5 gives 0, not 3.
    QTest::newRow("no ui command, offset not a number")
        << Script{{{"help", {"commands: version info help zero sweep vbat"}},
                   {"vbat_offset", {"3.5"}}}}
        << handshake + QList<QByteArray>{"vbat"} << QString(usualInfo).replace("vbo 300", "vbo 0")
        << QString();
    // With the next row this brackets the limit: 0.04 dB stays silent, -0.05 dB warns.
    QTest::newRow("device gain just below the warning")
        << Script{{{"ext_gain", {"0.04"}}}} << usual
        << QString(usualInfo).replace("ext 0|", "ext 0.04|") << QString();
    // The message rounds to one decimal, so -0.05 is announced as -0.1 dB, while the info keeps
    // -0.05.
    QTest::newRow("device gain that differs")
        << Script{{{"ext_gain", {"-0.05"}}}} << usual
        << QString(usualInfo).replace("ext 0|", "ext -0.05|")
        << "The Brelix's external gain was -0.1 dB: the app sets its own, +0.0 dB (Ext. gain)";
}

void TestHandshake::answersFillTheInfo() {
    QFETCH(QString, warning);
    QFETCH(Script, script);
    QFETCH(QList<QByteArray>, series);
    QFETCH(QString, info);
    FakeDevice fake;
    QVERIFY(fake.start());
    // The standard script goes in first, so that the row's own answers are the later ones for the
    // same command.
    fake.scriptTorviPlus();
    for (const auto& [command, lines] : script.answers)
        fake.answer(command, lines);
    DeviceLink link;
    QSignalSpy opened(&link, &DeviceLink::opened);
    QSignalSpy activity(&link, &DeviceLink::activityChanged);
    QSignalSpy messages(&link, &DeviceLink::message);
    link.open(fake.portName());
    QVERIFY(opened.wait(5000));
    QCOMPARE(activity.count(), 1);
    QStringList texts;
    for (const QList<QVariant>& m : messages)
        texts << m[0].toString();
    // Comparing the whole list makes a second message fail the row just as a missing one does.
    QCOMPARE(texts, warning.isEmpty() ? QStringList() : QStringList{warning});
    // The series may still be growing when opened arrives, hence the retry. It stops at the first
    // match, so a surplus command would only show up after the wait that follows.
    QTRY_COMPARE_WITH_TIMEOUT(fake.commands().mid(1), series, 3000);
    QTest::qWait(200); // and nothing more
    QCOMPARE(fake.commands().mid(1), series);
    QCOMPARE(summary(opened.first().first().value<DeviceInfo>()), info);
}

// A link that serves another as its tracking generator gets no gain warning and no "ui on",
// and leaves the handshake as a CW generator with its output off and its screen off.
void TestHandshake::trackerLinkEndsAsGenerator() {
    FakeDevice fake;
    QVERIFY(fake.start());
    fake.scriptTorviPlus();
    fake.acceptUnscripted();
    // An ordinary link warns at a gain of -0.05 dB already, so this value shows that the tracker
    // stays silent on purpose.
    fake.answer("ext_gain", {"-6.5"});
    DeviceLink analyzer;
    DeviceLink tracker;
    // The role is set before open because it changes how the connection ends. The analyzer link
    // itself is never opened.
    analyzer.setTracker(&tracker);
    QSignalSpy opened(&tracker, &DeviceLink::opened);
    QSignalSpy activity(&tracker, &DeviceLink::activityChanged);
    QSignalSpy messages(&tracker, &DeviceLink::message);
    tracker.open(fake.portName());
    QVERIFY(opened.wait(5000));
    const QList<QByteArray> generating = {"vbat",
                                          "ui off \"Tracking generator\"",
                                          "mode low output",
                                          "ext_gain 0",
                                          "sweep cw 433920000",
                                          "level -40"};
    // The list grows between retries, so the end of the handshake is worked out anew each time.
    QTRY_COMPARE_WITH_TIMEOUT(fake.commands().mid(handshakeEnd(fake.commands())), generating, 3000);
    QCOMPARE(messages.count(), 0);
    QVERIFY(!fake.commands().contains("ui on"));
    QCOMPARE(tracker.currentActivity(), DeviceLink::Generator);
    QCOMPARE(activity.last().first().toInt(), int(DeviceLink::Generator));
    const GenConfig g = tracker.generatorConfig();
    // QCOMPARE wants the same type on both sides, so the optionals are spelled out; an empty one
    // would fail too.
    QCOMPARE(g.type, std::optional<SignalType>(SignalType::Cw));
    QCOMPARE(g.rfOn, std::optional<bool>(false));
    // The configuration holds the gain that was sent, 0, not the -6.5 the device reported.
    QCOMPARE(g.extGainDb, 0.0);
}

// A QCoreApplication is enough: the waits need an event loop but no display.
QTEST_GUILESS_MAIN(TestHandshake)
#include "test_handshake.moc"
