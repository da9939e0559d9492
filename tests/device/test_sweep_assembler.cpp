#include "device/sweep_assembler.h"

#include <QTest>

#include <cmath>

namespace {

// The sweep settings with this grid and the defaults otherwise.
SweepConfig sweep(const SweepGrid& grid) {
    SweepConfig c;
    static_cast<SweepGrid&>(c) = grid;
    return c;
}

QList<qint16> samples(int n, qint16 raw) {
    return QList<qint16>(n, raw);
}

// Runs one piece: its command, the block with n samples of raw, its block end and answer.
struct PieceRun {
    SweepAssembler::Piece piece;
    SweepAssembler::BlockEnd blockEnd;
    SweepAssembler::PieceEnd pieceEnd;
};
PieceRun runPiece(SweepAssembler& a, const SweepConfig& c, int n, qint16 raw,
                  const QStringList& lines = {}) {
    PieceRun run{*a.nextPiece(c), {}, {}};
    a.beginBlock(run.piece.cmd.points, false);
    a.takeSamples(samples(n, raw), 174);
    run.blockEnd = a.takeBlockEnd(n, run.piece.cmd.completesFrame);
    run.pieceEnd = a.finishPiece(run.piece.index, run.piece.seq, lines);
    return run;
}

} // namespace

class TestSweepAssembler : public QObject {
    Q_OBJECT
private slots:
    void linearSweep();
    void segmentedSweep();
    void blockEnds_data();
    void blockEnds();
    void pieceAnswers_data();
    void pieceAnswers();
    void newFrameWhenDue();
    void trackedSweepPointByPoint();
    void collectedBlock_data();
    void collectedBlock();
    void blockAwaitsItsPointsOnly_data();
    void blockAwaitsItsPointsOnly();
};

// The scale: raw / 32 dB above the zero level; more samples than points are dropped.
void TestSweepAssembler::linearSweep() {
    SweepAssembler a;
    const PieceRun run = runPiece(a, sweep({88e6, 108e6, 450, false, 0}), 455, (-60 + 174) * 32);
    QCOMPARE(run.piece.cmd.text, QByteArray("scanraw 88000000 108044543 450"));
    QCOMPARE(run.piece.cmd.kind, ReplyKind::SweepBlock);
    QCOMPARE(run.piece.cmd.points, 450);
    QCOMPARE(run.piece.cmd.timeoutMs, SweepAssembler::kSweepTimeoutMs);
    QVERIFY(run.piece.cmd.completesFrame);
    QCOMPARE(run.piece.seq, 1);
    QCOMPARE(run.blockEnd, SweepAssembler::BlockEnd::Complete);
    QCOMPARE(run.pieceEnd, SweepAssembler::PieceEnd::SweepDone);
    const SweepFrame& f = a.frame();
    QVERIFY(f.complete);
    QCOMPARE(f.filled, 450);
    QCOMPARE(f.trace.levels.size(), 450);
    QCOMPARE(f.trace.levels.first(), -60.0);
    QCOMPARE(f.trace.levels.last(), -60.0);
    QVERIFY(f.sweepSeconds >= 0);
    QVERIFY(!a.isRunning());
}

// A logarithmic sweep goes out in linear pieces, each starting where the last one ended.
void TestSweepAssembler::segmentedSweep() {
    SweepAssembler a;
    const SweepConfig c = sweep({1e6, 1e9, 450, true, 0});
    QList<QByteArray> texts;
    SweepAssembler::PieceEnd end = SweepAssembler::PieceEnd::NextPiece;
    while (end == SweepAssembler::PieceEnd::NextPiece) {
        const SweepAssembler::Piece piece = *a.nextPiece(c);
        QCOMPARE(a.frame().filled, a.frame().trace.segmentStart(piece.index));
        texts << piece.cmd.text;
        a.beginBlock(piece.cmd.points, false);
        a.takeSamples(samples(piece.cmd.points, 0), 0);
        const SweepAssembler::BlockEnd block =
            a.takeBlockEnd(piece.cmd.points, piece.cmd.completesFrame);
        end = a.finishPiece(piece.index, piece.seq, {});
        QCOMPARE(block, end == SweepAssembler::PieceEnd::SweepDone
                            ? SweepAssembler::BlockEnd::Complete
                            : SweepAssembler::BlockEnd::Ended);
    }
    QCOMPARE(end, SweepAssembler::PieceEnd::SweepDone);
    QCOMPARE(texts.size(), 10);
    QCOMPARE(texts.first(), QByteArray("scanraw 1000000 1998334 45"));
    QCOMPARE(texts.last(), QByteArray("scanraw 500416762 1011101850 46"));
    QCOMPARE(a.frame().trace.segments, 10);
    QCOMPARE(a.frame().seq, 1);
    QVERIFY(a.frame().complete);
}

void TestSweepAssembler::blockEnds_data() {
    QTest::addColumn<int>("arrived");
    QTest::addColumn<bool>("completesFrame");
    QTest::addColumn<bool>("aborted");
    QTest::addColumn<SweepAssembler::BlockEnd>("expected");
    using B = SweepAssembler::BlockEnd;
    QTest::newRow("whole block") << 10 << true << false << B::Complete;
    QTest::newRow("whole block, not a frame's") << 10 << false << false << B::Ended;
    QTest::newRow("cut short by the device") << 4 << true << false << B::CutShort;
    QTest::newRow("cut short by our abort") << 4 << true << true << B::Aborted;
}

void TestSweepAssembler::blockEnds() {
    QFETCH(int, arrived);
    QFETCH(bool, completesFrame);
    QFETCH(bool, aborted);
    SweepAssembler a;
    a.nextPiece(sweep({1e6, 2e6, 10, false, 0}));
    a.beginBlock(10, false);
    a.takeSamples(samples(arrived, 0), 0);
    if (aborted)
        a.markAbortSent();
    QTEST(a.takeBlockEnd(arrived, completesFrame), "expected");
    QCOMPARE(a.frame().complete, a.frame().filled == 10 && completesFrame);
}

void TestSweepAssembler::pieceAnswers_data() {
    QTest::addColumn<int>("arrived");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("seqShift"); // the answer belongs to a sweep this much older
    QTest::addColumn<SweepAssembler::PieceEnd>("expected");
    QTest::addColumn<bool>("running");
    using P = SweepAssembler::PieceEnd;
    QTest::newRow("all samples") << 10 << QStringList{} << 0 << P::SweepDone << false;
    QTest::newRow("text instead of samples")
        << 0 << QStringList{"frequency range is invalid"} << 0 << P::Failed << false;
    QTest::newRow("no samples, no text") << 0 << QStringList{} << 0 << P::Incomplete << false;
    QTest::newRow("some samples") << 6 << QStringList{"x"} << 0 << P::Incomplete << false;
    QTest::newRow("stale answer") << 10 << QStringList{} << 1 << P::Stale << true;
}

void TestSweepAssembler::pieceAnswers() {
    QFETCH(int, arrived);
    QFETCH(QStringList, lines);
    QFETCH(int, seqShift);
    QFETCH(bool, running);
    SweepAssembler a;
    const SweepAssembler::Piece piece = *a.nextPiece(sweep({1e6, 2e6, 10, false, 0}));
    a.beginBlock(piece.cmd.points, false);
    a.takeSamples(samples(arrived, 0), 0);
    QTEST(a.finishPiece(piece.index, piece.seq - seqShift, lines), "expected");
    QCOMPARE(a.isRunning(), running);
}

// A new frame (new sequence number, all levels NaN) starts when no sweep runs, when the grid
// changes and after a complete frame; a running sweep goes on in its frame.
void TestSweepAssembler::newFrameWhenDue() {
    SweepAssembler a;
    const SweepConfig c = sweep({1e6, 1e9, 450, true, 0});
    const SweepAssembler::Piece first = *a.nextPiece(c);
    a.beginBlock(first.cmd.points, false);
    a.takeSamples(samples(first.cmd.points, 0), 0);
    QCOMPARE(a.finishPiece(first.index, first.seq, {}), SweepAssembler::PieceEnd::NextPiece);
    const SweepAssembler::Piece second = *a.nextPiece(c);
    QCOMPARE(second.seq, first.seq);
    QCOMPARE(second.index, 1);

    SweepConfig other = c;
    other.points = 460;
    const SweepAssembler::Piece changed = *a.nextPiece(other);
    QCOMPARE(changed.seq, first.seq + 1);
    QCOMPARE(changed.index, 0);
    QCOMPARE(a.frame().trace.levels.size(), 460);
    QVERIFY(std::isnan(a.frame().trace.levels.first()));

    a.stop();
    QCOMPARE(a.nextPiece(other)->seq, first.seq + 2);
    QVERIFY(!a.nextPiece(sweep({1e6, 2e6, 0, false, 0})));
}

// A tracking sweep fills the frame one point at a time through one-point scans, a sample too
// many never reaching the next point; a running piece sweep is given up, and the frame keeps
// the settings' own grid.
void TestSweepAssembler::trackedSweepPointByPoint() {
    SweepAssembler a;
    const SweepConfig log = sweep({1e6, 1e9, 3, true, 0});
    const int seq = a.nextPiece(log)->seq;
    QVERIFY(a.isRunning());
    a.beginTrackedSweep(log);
    QVERIFY(!a.isRunning());
    QCOMPARE(a.frame().seq, seq + 1);
    QCOMPARE(a.frame().trace.grid(), log.grid()); // no pieces: exact logarithmic points
    QList<QByteArray> texts;
    for (int i = 0; i < 3; ++i) {
        const ShellCommand cmd = a.pointCommand(i);
        texts << cmd.text;
        QCOMPARE(cmd.kind, ReplyKind::SweepBlock);
        QCOMPARE(cmd.points, 1);
        QCOMPARE(cmd.timeoutMs, SweepAssembler::kPointTimeoutMs);
        QVERIFY(!cmd.completesFrame && !cmd.collect);
        QCOMPARE(a.frame().filled, i);
        a.beginBlock(1, false);
        a.takeSamples(samples(2, qint16((-40 - i + 174) * 32)), 174); // one too many
        QCOMPARE(a.takeBlockEnd(1, false), SweepAssembler::BlockEnd::Ended);
        QCOMPARE(a.frame().filled, i + 1);
        QVERIFY(!a.frame().complete);
    }
    QCOMPARE(texts, (QList<QByteArray>{"scanraw 1000000 1000000 1", "scanraw 31622777 31622777 1",
                                       "scanraw 1000000000 1000000000 1"}));
    a.completeFrame();
    QVERIFY(a.frame().complete);
    QCOMPARE(a.frame().trace.levels, (QList<double>{-40, -41, -42}));
}

// An alignment scan's levels go aside, as many as the block asked for, and the frame and its
// partial frames stay untouched.
void TestSweepAssembler::collectedBlock_data() {
    QTest::addColumn<int>("arrived");
    QTest::addColumn<int>("kept");
    QTest::newRow("all of them") << 5 << 5;
    QTest::newRow("more than asked for") << 9 << 5;
    QTest::newRow("fewer") << 3 << 3;
}

void TestSweepAssembler::collectedBlock() {
    QFETCH(int, arrived);
    QFETCH(int, kept);
    SweepAssembler a;
    a.nextPiece(sweep({1e6, 2e6, 10, false, 0}));
    a.beginBlock(5, true);
    QTest::qWait(60); // a partial frame would be due
    QVERIFY(!a.takeSamples(samples(arrived, (-70 + 174) * 32), 174));
    QCOMPARE(a.frame().filled, 0);
    QVERIFY(std::isnan(a.frame().trace.levels.first()));
    QCOMPARE(a.takeCollected(), QList<double>(kept, -70.0));
    QVERIFY(a.takeCollected().isEmpty());
    a.beginBlock(5, true);
    a.takeSamples(samples(1, 0), 0);
    a.beginBlock(5, true); // a new block starts empty
    QVERIFY(a.takeCollected().isEmpty());
}

// Samples are awaited until the block's own points have arrived, whatever the frame holds and
// however the reads cut the samples; a new block awaits its points again.
void TestSweepAssembler::blockAwaitsItsPointsOnly_data() {
    QTest::addColumn<bool>("collect");
    QTest::addColumn<int>("points");
    QTest::addColumn<QList<int>>("reads");   // samples per read
    QTest::addColumn<QList<bool>>("awaits"); // after each read
    QTest::newRow("frame: exactly its points")
        << false << 10 << QList<int>{4, 5, 1} << QList<bool>{true, true, false};
    QTest::newRow("frame: a read beyond them")
        << false << 10 << QList<int>{9, 3, 100} << QList<bool>{true, false, false};
    QTest::newRow("frame: more points than the frame has")
        << false << 12 << QList<int>{10, 1, 1} << QList<bool>{true, true, false};
    QTest::newRow("collected") << true << 5 << QList<int>{4, 2} << QList<bool>{true, false};
    QTest::newRow("one point") << false << 1 << QList<int>{0, 1} << QList<bool>{true, false};
}

void TestSweepAssembler::blockAwaitsItsPointsOnly() {
    QFETCH(bool, collect);
    QFETCH(int, points);
    QFETCH(QList<int>, reads);
    QFETCH(QList<bool>, awaits);
    SweepAssembler a;
    a.nextPiece(sweep({1e6, 2e6, 10, false, 0}));
    for (int round = 0; round < 2; ++round) {
        a.beginBlock(points, collect);
        QVERIFY(a.awaitsSamples());
        QList<bool> seen;
        for (const int n : reads) {
            a.takeSamples(samples(n, 0), 0);
            seen << a.awaitsSamples();
        }
        QCOMPARE(seen, awaits);
    }
}

QTEST_APPLESS_MAIN(TestSweepAssembler)
#include "test_sweep_assembler.moc"
