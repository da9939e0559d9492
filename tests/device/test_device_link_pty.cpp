/*
 * Runs a real DeviceLink against a FakeDevice over a pseudo-terminal, from opening and handshake
 * to lost replies, a vanished port and a change of port. Link and fake share the test's thread, so
 * neither moves unless the test lets the event loop run through a wait. The tests judge the link
 * by its signals and by the command lines the fake received with their arrival times. Several
 * depend on real time-outs and therefore take seconds.
 */
#include "core/device_model.h"
#include "core/value_records.h"
#include "device/device_link.h"
#include "fake_device.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Polls instead of waiting on a signal, so a command that arrived before the call counts too. It
// tells that the command was received at some time, not that it came anew. QTest::qWait keeps the
// event loop turning, without which the fake could read nothing.
bool waitForCommand(FakeDevice& fake, const QByteArray& command, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!fake.commands().contains(command) && t.elapsed() < timeoutMs)
        QTest::qWait(10);
    return fake.commands().contains(command);
}

} // namespace

class TestDeviceLinkPty : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests, so that the record types are registered by the time the spies
    // catch signals carrying them.
    void initTestCase() { registerValueRecordMetaTypes(); }
    void handshakeWritesTheSeries();
    void identificationFails_data();
    void identificationFails();
    void lostReplyResynchronises_data();
    void lostReplyResynchronises();
    void endlessTalkClosesTheLink_data();
    void endlessTalkClosesTheLink();
    void scanGoesBeforeTheBatteryAfterALostReply();
    void portLossClosesOnce();
    void portThatCannotOpen();
    void reopenMovesToTheNewPort();
};

void TestDeviceLinkPty::handshakeWritesTheSeries() {
    FakeDevice fake;
    QVERIFY(fake.start());
    fake.scriptTorviPlus();
    DeviceLink link;
    QSignalSpy opened(&link, &DeviceLink::opened);
    QSignalSpy battery(&link, &DeviceLink::battery);
    QSignalSpy traffic(&link, &DeviceLink::traffic);
    link.open(fake.portName());
    QVERIFY(opened.wait(5000));
    // The value may have come in the same turn of the event loop as opened. QSignalSpy::wait()
    // looks only for a further signal, so waiting without the count check could miss it.
    QVERIFY(battery.count() > 0 || battery.wait(3000));
    // The voltage is the plain number from the "4101 mV" answer; the offset of 300 checked below
    // is reported separately and not added.
    QCOMPARE(battery.first().first().toInt(), 4101);

    QCOMPARE(fake.baudRate(), 576000);
    const QList<QByteArray> expected =
        QList<QByteArray>{"abort"} + handshakeCommands() + QList<QByteArray>{"ui on", "vbat"};
    QCOMPARE(fake.commands(), expected);
    // Nothing follows the abort until the line has been quiet for 150 ms.
    QVERIFY2(fake.commandTimes()[1] - fake.commandTimes()[0] >= 145,
             qPrintable(QString::number(fake.commandTimes()[1] - fake.commandTimes()[0])));

    const DeviceInfo info = opened.first().first().value<DeviceInfo>();
    // Models are compared by address: the info points at the shared model constant.
    QCOMPARE(info.model, &kModelTorviPlus);
    QCOMPARE(info.version, QStringLiteral("Brelix4_v1.4-341-g7a2c"));
    QCOMPARE(info.hardware, QStringLiteral("YQ407"));
    QCOMPARE(info.zeroLevel, 174);
    QCOMPARE(info.deviceSweep.stopHz, 800000000.0);
    QCOMPARE(info.deviceSweep.points, 450);
    QCOMPARE(info.extGainDb, std::optional<double>(0.0));
    QCOMPARE(info.vbatOffset, 300);
    QVERIFY(info.hasBurst);
    QCOMPARE(info.ctcss, std::optional<bool>(false));
    QVERIFY(!info.generatorActive);

    // Every written command is traffic, except the abort after opening; so is every answer.
    QStringList sent;
    // The first argument of traffic is true for a written command and false for a received line;
    // the second is the text.
    for (const QList<QVariant>& t : traffic)
        if (t[0].toBool())
            sent << t[1].toString();
    QStringList expectedSent;
    // Starts at 1 to leave out the abort, which the fake receives but the link does not report.
    for (qsizetype i = 1; i < expected.size(); ++i)
        expectedSent << QString::fromLatin1(expected[i]);
    QCOMPARE(sent, expectedSent);
    const bool answerShown = std::any_of(traffic.cbegin(), traffic.cend(), [](const auto& t) {
        return !t[0].toBool() && t[1].toString() == "4101 mV";
    });
    QVERIFY(answerShown);
}

void TestDeviceLinkPty::identificationFails_data() {
    QTest::addColumn<QByteArray>("version"); // empty: the device answers nothing at all
    QTest::addColumn<QByteArray>("info");    // empty: "info" gets no answer
    QTest::addColumn<QString>("reason");     // %1: the port
    QTest::addColumn<int>("written");        // commands written, the abort included
    // With silence the link stops after "abort" and "version", which makes 2. Once a version has
    // come it writes one command more before giving up, which makes 3.
    QTest::newRow("never answers") << QByteArray() << QByteArray() << "No reply from %1" << 2;
    QTest::newRow("another family")
        << QByteArray("ch32scope v2.1") << QByteArray("Scope by someone else") << "No Brelix on %1 "
        << 3;
    // The device's text in the reason is cut.
    const QByteArray longVersion = "Brelix" + QByteArray(1000, 'v');
    // The version is 1006 characters long, and the reason keeps the first 300 and an ellipsis. Its
    // leading "Brelix" is not enough to identify the device while "info" stays unanswered.
    QTest::newRow("a long version and no info")
        << longVersion << QByteArray()
        << "No Brelix on %1 " + QString::fromLatin1(longVersion.left(300)) + QChar(0x2026) << 3;
}

void TestDeviceLinkPty::identificationFails() {
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, info);
    QFETCH(QString, reason);
    QFETCH(int, written);
    FakeDevice fake;
    QVERIFY(fake.start());
    if (version.isEmpty())
        fake.ignore("*");
    // Scripted in the silent row as well, where "*" takes precedence and nothing is written back.
    fake.answer("version", {version});
    if (info.isEmpty())
        fake.ignore("info");
    else
        fake.answer("info", {info});
    DeviceLink link;
    QSignalSpy opened(&link, &DeviceLink::opened);
    QSignalSpy closed(&link, &DeviceLink::closed);
    link.open(fake.portName());
    QVERIFY(closed.wait(5000));
    QCOMPARE(closed.first().first().toString(), reason.arg(fake.portName()));
    // Gives a second closed signal or a late command time to show up before the counts are
    // checked.
    QTest::qWait(200);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(opened.count(), 0);
    QVERIFY(!link.isOpen());
    QVERIFY(!link.isBatteryTimerActive());
    // The rest of the handshake is dropped and no farewell line applies yet.
    QCOMPARE(fake.commands().size(), written);
}

void TestDeviceLinkPty::lostReplyResynchronises_data() {
    // The noise comes every 40 ms, so the line never has the 150 ms of quiet that end a drain
    // while the device talks. 400 ms of talk end well within the 3000 ms limit of the drain,
    // whereas 5000 ms outlast it and the link has to go on in the middle of the noise.
    QTest::addColumn<int>("talkMs"); // how long the device keeps talking after the time-out
    QTest::newRow("quiet soon") << 400;
    QTest::newRow("talks past the drain limit") << 5000;
}

void TestDeviceLinkPty::lostReplyResynchronises() {
    QFETCH(int, talkMs);
    FakeDevice fake;
    QVERIFY(fake.start());
    fake.scriptTorviPlus();
    // Must follow opened() in effect but not in code: the handshake holds no "vbat", so silencing
    // it beforehand loses only the battery poll that comes afterwards.
    fake.ignore("vbat");
    DeviceLink link;
    QSignalSpy opened(&link, &DeviceLink::opened);
    QSignalSpy messages(&link, &DeviceLink::message);
    QSignalSpy replies(&link, &DeviceLink::reply);
    link.open(fake.portName());
    QVERIFY(opened.wait(5000));
    QVERIFY(waitForCommand(fake, "vbat", 2000));
    const qint64 vbatAt = fake.commandTimes().last();

    // The drain starts with the time-out's message.
    qint64 drainFrom = -1;
    // Only the first message sets the time, since that one marks the start of the drain.
    connect(&link, &DeviceLink::message, [&] {
        if (drainFrom < 0)
            drainFrom = fake.elapsed();
    });
    QTimer chatter;
    QList<qint64> talked;
    connect(&chatter, &QTimer::timeout, [&] {
        if (fake.elapsed() > vbatAt + 3000 + talkMs) {
            chatter.stop();
            return;
        }
        fake.chatter("noise\r\n");
        talked << fake.elapsed();
    });
    // Stops 200 ms short of the 3000 ms reply time-out. No message may have come by then, and the
    // noise that starts next is already running when the drain begins.
    while (fake.elapsed() < vbatAt + 2800)
        QTest::qWait(5);
    QCOMPARE(messages.count(), 0);
    chatter.start(40);
    QVERIFY(messages.count() > 0 || messages.wait(1000));
    QCOMPARE(messages.first().first().toString(),
             QStringLiteral("No reply to 'vbat' - resynchronising"));
    // Sent while the line is being drained, so it has to wait in the queue; the time at which it
    // reaches the fake shows when the drain ended.
    link.send("help");
    QVERIFY(replies.wait(talkMs + 3000));
    QCOMPARE(replies.first()[0].toString(), QStringLiteral("help"));
    // Just the two lines of the help answer: noise that came ahead of the echo is not part of it.
    QCOMPARE(replies.first()[1].toStringList().size(), 2);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(fake.commands().last(), QByteArray("help"));

    // Written once the line has been quiet for 150 ms, or 150 ms after the last arrival
    // before the drain's 3000 ms limit, whichever comes first. A line sent just before the
    // limit may arrive just after it, so the earliest bound counts lines sent 50 ms before.
    const qint64 helpAt = fake.commandTimes().last();
    // The times were appended in rising order, so the last match is the latest one; -1 means that
    // nothing was sent before the limit.
    const auto lastSentBefore = [&talked](qint64 limit) {
        qint64 last = -1;
        for (qint64 t : talked)
            if (t < limit)
                last = t;
        return last;
    };
    const qint64 surelyCounted = lastSentBefore(drainFrom + 3000 - 50);
    const qint64 lastCounted = lastSentBefore(drainFrom + 3000);
    const QString times = QStringLiteral("help %1, drain from %2, last counted %3")
                              .arg(helpAt)
                              .arg(drainFrom)
                              .arg(lastCounted);
    // With a drain from 10000, the lower bound uses the last noise before 12950 and the upper one
    // the last before 13000. Noise at 12940 and 12980 would allow help from 13085 to 13430. The
    // 145 is the 150 ms of quiet less 5 ms of tolerance, and the 300 leaves room for a busy
    // machine.
    QVERIFY2(helpAt >= surelyCounted + 145, qPrintable(times));
    QVERIFY2(helpAt <= lastCounted + 150 + 300, qPrintable(times));
}

void TestDeviceLinkPty::endlessTalkClosesTheLink_data() {
    QTest::addColumn<QByteArray>("talk");
    QTest::newRow("junk lines") << QByteArray("noise\r\n");
    // Without a line end the text never forms a complete line, so this row covers a link that
    // receives bytes but no lines.
    QTest::newRow("one line without end") << QByteArray(64, 'x');
}

// Nothing the device says reads as an answer: after three lost replies in a row the link
// gives up instead of polling the battery for ever.
void TestDeviceLinkPty::endlessTalkClosesTheLink() {
    QFETCH(QByteArray, talk);
    FakeDevice fake;
    QVERIFY(fake.start());
    fake.scriptTorviPlus();
    DeviceLink link;
    QSignalSpy opened(&link, &DeviceLink::opened);
    QSignalSpy closed(&link, &DeviceLink::closed);
    QSignalSpy messages(&link, &DeviceLink::message);
    link.open(fake.portName());
    QVERIFY(opened.wait(5000));
    QVERIFY(waitForCommand(fake, "vbat", 2000));

    // Set only after the handshake and the first poll, so that the link is open and every later
    // command goes unanswered.
    fake.ignore("*");
    QTimer chatter;
    connect(&chatter, &QTimer::timeout, [&] { fake.chatter(talk); });
    // At 20 ms the line is never quiet for 150 ms, so each drain lasts until its limit. The long
    // wait below has to cover three reply time-outs together with these drains.
    chatter.start(20);
    link.send("help");
    QVERIFY(closed.wait(30000));
    QCOMPARE(closed.first().first().toString(), QStringLiteral("No reply from ") + fake.portName());
    QCOMPARE(messages.count(), 3); // one resynchronisation per lost reply
    QVERIFY(!link.isOpen());
}

// A sweep piece whose answer is lost is measured again before the battery poll that fell due
// meanwhile: a running scan never starves behind the poll.
void TestDeviceLinkPty::scanGoesBeforeTheBatteryAfterALostReply() {
    FakeDevice fake;
    QVERIFY(fake.start());
    fake.scriptTorviPlus();
    // The settings written before a scan have no scripted answers. Without this the fake would
    // answer them with a question mark, which reads as a refusal.
    fake.acceptUnscripted();
    fake.answerScans(-1920);
    DeviceLink link;
    QSignalSpy opened(&link, &DeviceLink::opened);
    QSignalSpy frames(&link, &DeviceLink::frame);
    link.open(fake.portName());
    QVERIFY(opened.wait(5000));
    link.setScan(DeviceLink::Continuous);
    QVERIFY(frames.wait(3000));
    const QList<QByteArray> sent = fake.commands();
    QByteArray scan;
    // Picks the latest sweep command. A continuous scan writes the same line again on a later
    // sweep, and that next occurrence is the one to be lost.
    for (const QByteArray& c : sent)
        if (c.startsWith("scanraw "))
            scan = c;
    QVERIFY(!scan.isEmpty());
    // No event loop runs between the copy of the commands and this line, so no sweep command can
    // slip in uncounted.
    fake.ignoreOnce(scan);
    // Waits until the fake has received the line once more than in the copy, then returns its
    // index. With its answer withheld nothing follows it at once, so it is the last command at
    // that moment.
    const int lostAt = [&] {
        while (fake.commands().count(scan) == sent.count(scan))
            QTest::qWait(5);
        return int(fake.commands().size()) - 1;
    }();
    // The lost piece waits out its 15 s time-out, long past the 6 s battery period.
    QTRY_VERIFY_WITH_TIMEOUT(fake.commands().size() > lostAt + 1, 20000);
    // The very next line on the wire must be the same sweep piece, ahead of the poll that fell due
    // during the wait.
    QCOMPARE(fake.commands().at(lostAt + 1), scan);
    QVERIFY(waitForCommand(fake, "vbat", 2000));
    link.setScan(DeviceLink::Off);
}

void TestDeviceLinkPty::portLossClosesOnce() {
    FakeDevice fake;
    QVERIFY(fake.start());
    fake.scriptTorviPlus();
    DeviceLink link;
    QSignalSpy opened(&link, &DeviceLink::opened);
    QSignalSpy closed(&link, &DeviceLink::closed);
    link.open(fake.portName());
    QVERIFY(opened.wait(5000));
    // The loss is noticed without any command being sent: the test only waits for the signal.
    fake.hangUp();
    QVERIFY(closed.wait(3000));
    QCOMPARE(closed.first().first().toString(), QStringLiteral("Connection lost"));
    QTest::qWait(200);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!link.isOpen());
    QVERIFY(!link.isBusy());
    link.close(); // already closed: nothing more
    QCOMPARE(closed.count(), 1);
}

void TestDeviceLinkPty::portThatCannotOpen() {
    DeviceLink link;
    QSignalSpy closed(&link, &DeviceLink::closed);
    link.open("/dev/brelix-no-such-port");
    // Checked without a wait: a port that fails to open is reported before open() returns, so the
    // spy has to be in place first.
    QCOMPARE(closed.count(), 1);
    QVERIFY(closed.first().first().toString().startsWith("Cannot open /dev/brelix-no-such-port: "));
    // The prefix checked above is 38 characters long, so this asks for at least three characters
    // of the system's reason behind it.
    QVERIFY(closed.first().first().toString().size() > 40);
    QVERIFY(!link.isOpen());
    QVERIFY(!link.isBatteryTimerActive());
    link.close();
    QTest::qWait(50);
    QCOMPARE(closed.count(), 1);
}

void TestDeviceLinkPty::reopenMovesToTheNewPort() {
    FakeDevice first, second;
    QVERIFY(first.start());
    QVERIFY(second.start());
    first.scriptTorviPlus();
    second.scriptTorviPlus();
    DeviceLink link;
    QSignalSpy opened(&link, &DeviceLink::opened);
    QSignalSpy closed(&link, &DeviceLink::closed);
    link.open(first.portName());
    QVERIFY(opened.wait(5000));
    // Opening while open replaces the port directly. Users of the link see a second opened signal
    // and no closed in between, so they must not rely on the two coming in pairs.
    link.open(second.portName());
    QVERIFY(opened.wait(5000));
    QCOMPARE(closed.count(), 0);
    QCOMPARE(opened.last().first().value<DeviceInfo>().port, second.portName());
    // The new port gets the full start from the abort on; nothing learnt from the first device
    // shortens it.
    QCOMPARE(second.commands().mid(0, 2), (QList<QByteArray>{"abort", "version"}));
}

QTEST_GUILESS_MAIN(TestDeviceLinkPty)
#include "test_device_link_pty.moc"
