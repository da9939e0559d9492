/*
 * Drives a DeviceLink against a scripted FakeDevice and checks how user commands are split,
 * queued, written and answered. The tests script the fake first, then connect through connectTo,
 * and attach their spies after that, so the handshake and the first battery poll stay out of the
 * counts. The fake records the commands it receives and their times; the tests compare the end of
 * those lists, or the part after a size noted beforehand, with what the link should have written.
 * The link reports its side through the reply, traffic and busyChanged signals.
 */
#include "core/value_records.h"
#include "device/device_link.h"
#include "fake_device.h"

#include <QSignalSpy>
#include <QTest>

class TestDeviceLinkQueue : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the first test function, so the types are registered before a spy
    // records a signal.
    void initTestCase() { registerValueRecordMetaTypes(); }
    void userCommandAnswer_data();
    void userCommandAnswer();
    void secondCommandWaitsForThePrompt();
    void lineEndsSplitACommand();
    void holdoffAfterOldFirmwareCommands_data();
    void holdoffAfterOldFirmwareCommands();
};

namespace {

// A link that has finished its handshake with a fake Torvi+ and its first battery poll.
bool connectTo(FakeDevice& fake, DeviceLink& link) {
    if (!fake.start())
        return false;
    // The spy is attached before open() so that no emission is missed; wait() runs the event loop
    // and gives up after 5 s.
    QSignalSpy opened(&link, &DeviceLink::opened);
    link.open(fake.portName());
    if (!opened.wait(5000))
        return false;
    QElapsedTimer t;
    t.start();
    // Both conditions are needed: an idle link may simply not have started the poll yet, and a
    // recorded "vbat" may still be waiting for its answer. qWait keeps the event loop running,
    // which the link needs to make progress.
    while (!(fake.commands().contains("vbat") && !link.isBusy()) && t.elapsed() < 3000)
        QTest::qWait(10);
    return !link.isBusy();
}

} // namespace

void TestDeviceLinkQueue::userCommandAnswer_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("bytes"); // what the device sends back
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("answer lines") << QByteArray("cmd") << QByteArray("cmd\r\na\r\nb\r\nch> ")
                                  << QStringList{"a", "b"};
    // The first "ch> " comes ahead of the echo "cmd", so the link must read on; the answer is "a",
    // ended by the second prompt.
    QTest::newRow("a prompt before the echo does not finish")
        << QByteArray("cmd") << QByteArray("ch> cmd\r\na\r\nch> ") << QStringList{"a"};
    QTest::newRow("text before the echo is not the answer")
        << QByteArray("cmd") << QByteArray("junk\r\ncmd\r\na\r\nch> ") << QStringList{"a"};
    // These bytes stop after the carriage return, with no line feed and no prompt. The test sends
    // "\nch> " later, which completes the echo and ends an answer without lines.
    QTest::newRow("echo split from its line end")
        << QByteArray("cmd 1") << QByteArray("cmd 1\r") << QStringList{};
    // A reply is still due for an empty command, although nothing is written to the device.
    QTest::newRow("empty command writes nothing") << QByteArray() << QByteArray() << QStringList{};
}

void TestDeviceLinkQueue::userCommandAnswer() {
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    FakeDevice fake;
    fake.scriptTorviPlus();
    fake.answerRaw(command, bytes);
    fake.answerRaw("cmd 1", "cmd 1\r");
    DeviceLink link;
    QVERIFY(connectTo(fake, link));
    // Taken after the battery poll, so the later comparison counts just what this send() wrote.
    const qsizetype before = fake.commands().size();
    QSignalSpy replies(&link, &DeviceLink::reply);
    QSignalSpy traffic(&link, &DeviceLink::traffic);
    link.send(QString::fromLatin1(command));
    // After 50 ms the echo is there without its line feed or a prompt, so a reply at this point
    // would be premature.
    if (command == "cmd 1") { // the rest of the answer comes in a second read
        QTest::qWait(50);
        QCOMPARE(replies.count(), 0);
        fake.chatter("\nch> ");
    }
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, 2000);
    QCOMPARE(replies.first()[0].toString(), QString::fromLatin1(command));
    QCOMPARE(replies.first()[1].toStringList(), lines);
    QCOMPARE(fake.commands().size(), before + (command.isEmpty() ? 0 : 1));
    // The answer lines are the user's traffic; echo and prompt are not shown.
    QStringList userLines;
    // Entries with a false first argument and a true third one are kept, and the second argument
    // is the text. For "answer lines" that leaves "a" and "b".
    for (const QList<QVariant>& t : traffic)
        if (!t[0].toBool() && t[2].toBool())
            userLines << t[1].toString();
    QCOMPARE(userLines, lines);
}

void TestDeviceLinkQueue::secondCommandWaitsForThePrompt() {
    FakeDevice fake;
    fake.scriptTorviPlus();
    fake.answer("first", {"one"});
    // Holding back the answer for 300 ms gives the second command something to wait for.
    fake.delay("first", 300);
    DeviceLink link;
    QVERIFY(connectTo(fake, link));
    QSignalSpy replies(&link, &DeviceLink::reply);
    link.send("first");
    link.send("info");
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, 3000);
    QCOMPARE(replies[0][1].toStringList(), QStringList{"one"});
    QCOMPARE(replies[1][1].toStringList().first(), QStringLiteral("Brelix TORVI+ YQ407"));
    // The last two times belong to "first" and "info". Had the link written "info" at once, the
    // gap would be near 0 instead of about 300 ms; the limit of 290 leaves 10 ms of tolerance.
    const QList<qint64> times = fake.commandTimes();
    QVERIFY2(times.last() - times[times.size() - 2] >= 290,
             qPrintable(QString::number(times.last() - times[times.size() - 2])));
}

void TestDeviceLinkQueue::lineEndsSplitACommand() {
    FakeDevice fake;
    fake.scriptTorviPlus();
    DeviceLink link;
    QVERIFY(connectTo(fake, link));
    const qsizetype before = fake.commands().size();
    QSignalSpy replies(&link, &DeviceLink::reply);
    // The CR LF pair must count as one separator. An empty command gets a reply of its own, so one
    // between CR and LF would take index 1, where the "vbat" answer is expected.
    link.send("zero\r\nvbat\n");
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, 3000);
    QCOMPARE(fake.commands().mid(before), (QList<QByteArray>{"zero", "vbat"}));
    QCOMPARE(replies[0][0].toString(), QStringLiteral("zero"));
    QCOMPARE(replies[1][1].toStringList(), QStringList{"4101 mV"});
}

void TestDeviceLinkQueue::holdoffAfterOldFirmwareCommands_data() {
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("holds");
    QTest::newRow("old, levelchange")
        << QByteArray("Brelix4_v1.4-265") << QByteArray("levelchange 3") << true;
    QTest::newRow("old, ext_gain")
        << QByteArray("Brelix4_v1.4-265") << QByteArray("ext_gain 2") << true;
    // The command word has to match as a whole: "levelchanges" starts with "levelchange" but must
    // not cause a holdoff.
    QTest::newRow("old, only begins with the word")
        << QByteArray("Brelix4_v1.4-265") << QByteArray("levelchanges 3") << false;
    QTest::newRow("old, other command")
        << QByteArray("Brelix4_v1.4-265") << QByteArray("level -20") << false;
    QTest::newRow("no version number counts as old")
        << QByteArray("Brelix4 special") << QByteArray("output on") << true;
    // Same command as in the first row: 265 holds and 266 does not, which pins the boundary
    // between the two.
    QTest::newRow("current firmware")
        << QByteArray("Brelix4_v1.4-266") << QByteArray("levelchange 3") << false;
}

void TestDeviceLinkQueue::holdoffAfterOldFirmwareCommands() {
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, command);
    QFETCH(bool, holds);
    FakeDevice fake;
    fake.scriptTorviPlus();
    // Has to be scripted before connectTo, because the link learns the version during its
    // handshake.
    fake.answer("version", {version});
    // The answer has no lines and no delay, so a long gap before "info" comes from the link and
    // not from the fake.
    fake.answer(command, {});
    DeviceLink link;
    QVERIFY(connectTo(fake, link));
    QSignalSpy replies(&link, &DeviceLink::reply);

    QSignalSpy busy(&link, &DeviceLink::busyChanged);
    link.send(QString::fromLatin1(command));
    link.send("info");
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, 3000);
    // The second reply may arrive before the link goes idle; waiting here makes the count of busy
    // changes final.
    QTRY_VERIFY_WITH_TIMEOUT(!link.isBusy(), 1000);
    const QList<QByteArray> written = fake.commands();
    const QList<qint64> times = fake.commandTimes();
    QCOMPARE(written.mid(written.size() - 2), (QList<QByteArray>{command, "info"}));
    const qint64 gap = times.last() - times[times.size() - 2];
    QVERIFY2(holds ? gap >= 290 : gap < 150, qPrintable(QString::number(gap)));
    // One busy period for the whole burst.
    QCOMPARE(busy.count(), 2);
    QCOMPARE(busy[0][0].toBool(), true);
    QCOMPARE(busy[1][0].toBool(), false);
}

QTEST_GUILESS_MAIN(TestDeviceLinkQueue)
#include "test_device_link_queue.moc"
