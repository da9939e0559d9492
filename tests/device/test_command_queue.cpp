/*
 * Exercises the queue that sits between a device link and its serial line, without a port.
 * Commands wait in order, one at a time goes in flight through start(), take() feeds it the
 * shell's messages until its answer is complete, and finish() hands back the command with its
 * lines and frees the line. Drains, holdoffs and reply time-outs run on timers and are reported as
 * signals, so those tests need a running event loop. The busy state is signalled from
 * updateBusy().
 */
#include "device/command_queue.h"
#include "device/shell_message.h"

#include <QSignalSpy>
#include <QTest>

namespace {

ShellMessage message(ShellMessage::Kind kind, const QByteArray& data = {}) {
    ShellMessage m;
    m.kind = kind;
    m.data = data;
    return m;
}

ShellCommand named(const QByteArray& text, ShellEffects effects = {}) {
    ShellCommand cmd = textCommand(text);
    cmd.effects = effects;
    return cmd;
}

// Empties the queue in the order in which the commands would be written; takeNext() is called only
// while something is pending.
QList<QByteArray> drain(CommandQueue& q) {
    QList<QByteArray> out;
    while (q.hasPending())
        out << q.takeNext().text;
    return out;
}

} // namespace

class TestCommandQueue : public QObject {
    Q_OBJECT
private slots:
    void orderAndRemoval();
    void answerOfTheCommandInFlight_data();
    void answerOfTheCommandInFlight();
    void replyLinesAreBounded();
    void lineIsHeld();
    void busyIsSignalledOnChanges();
    void clearDropsEverything();
};

void TestCommandQueue::orderAndRemoval() {
    CommandQueue q;
    q.append(named("a"));
    q.append(named("resume", ShellEffect::Resume));
    q.append(named("touch 1 2"));
    q.prepend(named("first"));
    // The pointer leads into the queue itself: the new text shows up in the drained list at the
    // old place, with nothing appended. It is used before removeIf() changes the queue.
    ShellCommand* touch =
        q.findPending([](const ShellCommand& c) { return c.text == "touch 1 2"; });
    QVERIFY(touch);
    touch->text = "touch 3 4";
    // Returns how many commands went, here just the one that carries the Resume effect.
    QCOMPARE(q.removeIf([](const ShellCommand& c) { return c.effects & ShellEffect::Resume; }), 1);
    QVERIFY(!q.findPending([](const ShellCommand& c) { return c.text == "none"; }));
    QCOMPARE(drain(q), (QList<QByteArray>{"first", "a", "touch 3 4"}));
}

// Lines count as the answer only after the echo; only the prompt after the echo ends it.
void TestCommandQueue::answerOfTheCommandInFlight_data() {
    QTest::addColumn<QList<int>>("kinds"); // ShellMessage kinds, Line carries "l<index>"
    QTest::addColumn<int>("endsAt");       // index of the message that answers it, -1 none
    QTest::addColumn<QStringList>("lines");
    const int L = ShellMessage::Line, E = ShellMessage::Echo, P = ShellMessage::Prompt;
    QTest::newRow("echo, lines, prompt") << QList<int>{E, L, L, P} << 3 << QStringList{"l1", "l2"};
    QTest::newRow("text before the echo") << QList<int>{L, E, L, P} << 3 << QStringList{"l2"};
    // The prompt at index 0 belongs to something earlier and must not end the command. After the
    // echo at 1, "l2" is kept and the prompt at 3 ends it.
    QTest::newRow("prompt before the echo") << QList<int>{P, E, L, P} << 3 << QStringList{"l2"};
    // finish() also works on an incomplete answer and returns the lines gathered so far.
    QTest::newRow("no prompt yet") << QList<int>{E, L} << -1 << QStringList{"l1"};
}

void TestCommandQueue::answerOfTheCommandInFlight() {
    QFETCH(QList<int>, kinds);
    QFETCH(int, endsAt);
    QFETCH(QStringList, lines);
    CommandQueue q;
    QVERIFY(q.isLineFree());
    QVERIFY(!q.take(message(ShellMessage::Prompt))); // nothing in flight
    q.start(named("cmd"));
    QVERIFY(!q.isLineFree());
    int answered = -1;
    for (int i = 0; i < kinds.size(); ++i) {
        const auto kind = ShellMessage::Kind(kinds[i]);
        // Keeps the index of the first message that completes the answer.
        if (q.take(message(kind, "l" + QByteArray::number(i))) && answered < 0)
            answered = i;
    }
    QCOMPARE(answered, endsAt);
    std::optional<CommandQueue::Finished> done = q.finish();
    QVERIFY(done);
    QCOMPARE(done->cmd.text, QByteArray("cmd"));
    QCOMPARE(done->lines, lines);
    QVERIFY(q.isLineFree());
    QVERIFY(!q.finish());
}

void TestCommandQueue::replyLinesAreBounded() {
    CommandQueue q;
    q.start(named("help"));
    q.take(message(ShellMessage::Echo));
    // Ten lines more than the limit are fed in, and the surplus is dropped while the command
    // itself still finishes normally.
    for (int i = 0; i < CommandQueue::kMaxReplyLines + 10; ++i)
        q.take(message(ShellMessage::Line, "x"));
    QCOMPARE(q.finish()->lines.size(), CommandQueue::kMaxReplyLines);
}

// A drain holds the line until it has been quiet; so does a holdoff; a lost answer times out.
void TestCommandQueue::lineIsHeld() {
    CommandQueue q;
    QSignalSpy drained(&q, &CommandQueue::drainEnded);
    QSignalSpy heldOff(&q, &CommandQueue::holdoffEnded);
    QSignalSpy timedOut(&q, &CommandQueue::replyTimedOut);

    // Each state is checked on both sides of its signal: the line is taken as soon as the call
    // returns and free again once the signal has come. The 2000 ms are only an upper bound for the
    // wait.
    q.startDrain();
    QVERIFY(q.isDraining() && !q.isLineFree());
    QVERIFY(drained.wait(2000));
    QVERIFY(!q.isDraining() && q.isLineFree());

    q.holdOff();
    QVERIFY(!q.isLineFree());
    QVERIFY(heldOff.wait(2000));
    QVERIFY(q.isLineFree());

    ShellCommand cmd = named("lost");
    cmd.timeoutMs = 20;
    q.start(cmd);
    QVERIFY(timedOut.wait(2000));
    QCOMPARE(timedOut.count(), 1);
    q.finish(); // stops the time-out of a finished command
    q.start(cmd);
    q.finish();
    // Three times the 20 ms time-out, so a timer left running by finish() would have fired by now.
    QTest::qWait(60);
    QCOMPARE(timedOut.count(), 1);
}

void TestCommandQueue::busyIsSignalledOnChanges() {
    CommandQueue q;
    QSignalSpy busy(&q, &CommandQueue::busyChanged);
    // An idle queue that stays idle signals nothing.
    q.updateBusy();
    QCOMPARE(busy.count(), 0);
    q.append(named("a"));
    q.updateBusy();
    // The command moves from pending to in flight before the state is looked at again, so the
    // queue counts as busy throughout. That leaves two signals for four updates: true after the
    // append and false after the finish.
    q.start(q.takeNext());
    q.updateBusy();
    q.finish();
    q.updateBusy();
    QCOMPARE(busy.count(), 2);
    QCOMPARE(busy[0][0].toBool(), true);
    QCOMPARE(busy[1][0].toBool(), false);
    QVERIFY(!q.isBusy());
}

// Covers a pending command, one in flight and a drain at once. The handlers of dropped commands
// are not called, not even to report a failure, so whoever waits on one must learn of the clear in
// another way.
void TestCommandQueue::clearDropsEverything() {
    CommandQueue q;
    bool ran = false;
    q.append(textCommand("a", [&](bool, const QStringList&) { ran = true; }));
    ShellCommand inFlight = textCommand("b", [&](bool, const QStringList&) { ran = true; });
    q.start(inFlight);
    q.startDrain();
    q.clear();
    QVERIFY(!q.hasPending() && !q.inFlightCommand() && !q.isDraining() && q.isLineFree());
    q.updateBusy();
    QVERIFY(!q.isBusy());
    QVERIFY(!ran);
}

// The timers and QSignalSpy::wait() need the event loop of an application object, but no window
// system.
QTEST_GUILESS_MAIN(TestCommandQueue)
#include "test_command_queue.moc"
