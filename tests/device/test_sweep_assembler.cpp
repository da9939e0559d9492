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
    a.beginBlock(run.piece.cmd.points);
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
        a.beginBlock(piece.cmd.points);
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
    a.beginBlock(10);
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

QTEST_APPLESS_MAIN(TestSweepAssembler)
#include "test_sweep_assembler.moc"
