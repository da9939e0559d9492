/*
 * Checks how SweepGrid maps a point index to a frequency and back on three kinds of grid: linear,
 * logarithmic, and logarithmic cut into linear pieces. Expected results come from numbers worked
 * out by hand, from a simpler grid that must agree, or from a round trip through frequencyAt and
 * indexAt. Further slots cover the piece count for a log sweep and grids with degenerate or
 * extreme fields. Most slots take their grids from a `_data` table.
 */
#include "core/sweep_grid.h"

#include <QTest>

#include <cmath>
#include <limits>

// Table cells are stored through Qt's metatype system, so addColumn and QFETCH need the type
// declared there.
Q_DECLARE_METATYPE(SweepGrid)

namespace {

SweepGrid grid(double start, double stop, int points, bool log = false, int segments = 0) {
    return SweepGrid{start, stop, points, log, segments};
}

// Hz values computed by the grid are compared to within a tenth of a Hz.
bool nearHz(double a, double b) {
    // The expected numbers below are written to one decimal, and the relative tolerance QCOMPARE
    // uses for doubles, about 1e-12, would reject them.
    return std::abs(a - b) < 0.1;
}

} // namespace

class TestSweepGrid : public QObject {
    Q_OBJECT
private slots:
    void tooFewPoints_data();
    void tooFewPoints();
    void logFlagWithoutValidRangeIsLinear_data();
    void logFlagWithoutValidRangeIsLinear();
    void segmentedWorkedValues();
    void segmentBounds_data();
    void segmentBounds();
    void indexAtInvertsFrequencyAt_data();
    void indexAtInvertsFrequencyAt();
    void nonPositiveFrequencyOnLogGrid();
    void nearestIndexTies();
    void extendedStop_data();
    void extendedStop();
    void logSegmentCount_data();
    void logSegmentCount();
    void hostileGridsStayDefined_data();
    void hostileGridsStayDefined();
};

void TestSweepGrid::tooFewPoints_data() {
    QTest::addColumn<SweepGrid>("g");
    QTest::newRow("no points") << grid(1e6, 2e6, 0);
    QTest::newRow("one point") << grid(1e6, 2e6, 1);
    QTest::newRow("one point, log") << grid(1e6, 2e6, 1, true, 3);
    // A stop of 7.6 tells rounding from truncation: extendedStop must give 8.
    QTest::newRow("fractional stop") << grid(5, 7.6, 1);
}

// Fewer than two points span no interval, and points - 1 would be a divisor of 0 or -1. Each index
// therefore maps to the start, the step is 0, and the extended stop is just the rounded stop.
void TestSweepGrid::tooFewPoints() {
    QFETCH(SweepGrid, g);
    for (const double x : {-3.0, 0.0, 0.5, 7.0})
        QCOMPARE(g.frequencyAt(x), g.startHz);
    QCOMPARE(g.indexAt(g.stopHz), 0.0);
    QCOMPARE(g.nearestIndex(g.stopHz), 0);
    QCOMPARE(g.step(), 0.0);
    QCOMPARE(g.extendedStop(), std::llround(g.stopHz));
}

// A logarithmic grid needs a start above 0 and a stop above the start. Each row breaks one of
// these while the log flag stays set.
void TestSweepGrid::logFlagWithoutValidRangeIsLinear_data() {
    QTest::addColumn<SweepGrid>("g");
    QTest::newRow("start 0") << grid(0, 100e6, 11, true, 3);
    QTest::newRow("reversed") << grid(200e6, 100e6, 11, true, 3);
    QTest::newRow("start negative") << grid(-10, 100, 21, true, 0);
}

void TestSweepGrid::logFlagWithoutValidRangeIsLinear() {
    QFETCH(SweepGrid, g);
    // The twin grid has the flag and the pieces removed, so equal results show that both are
    // ignored.
    SweepGrid linear = g;
    linear.log = false;
    linear.segments = 0;
    QVERIFY(!g.isLogarithmic());
    // Index -1 and, for the rows of 11 points, index 12 lie outside the grid, so the comparison
    // includes extrapolation.
    for (const double x : {-1.0, 0.0, 2.5, 7.0, 10.0, 12.0}) {
        QCOMPARE(g.frequencyAt(x), linear.frequencyAt(x));
        const double f = linear.frequencyAt(x);
        QCOMPARE(g.indexAt(f), linear.indexAt(f));
        QCOMPARE(g.nearestIndex(f), linear.nearestIndex(f));
    }
    QCOMPARE(g.step(), linear.step());
    QCOMPARE(g.extendedStop(), linear.extendedStop());
    QCOMPARE(g.segmentStart(0), 0);
    QCOMPARE(g.segmentStart(1), g.points); // one piece only
    const SweepGrid piece = g.segment(0);
    QCOMPARE(piece.startHz, g.startHz);
    QCOMPARE(piece.stopHz, g.stopHz);
    QCOMPARE(piece.points, g.points);
    QVERIFY(!piece.log);
}

// Three decades in ten pieces make 0.3 decade per piece, a factor of 10^0.3 = 1.995262, so point
// 10 lies at 1995262.3 Hz.
void TestSweepGrid::segmentedWorkedValues() {
    const SweepGrid g = grid(1e6, 1e9, 101, true, 10);
    for (int k = 0; k < 10; ++k)
        QCOMPARE(g.segmentStart(k), 10 * k);
    // The start after the last piece is the point count, 101 and not 100, because the last piece
    // also holds the final point.
    QCOMPARE(g.segmentStart(10), 101);

    QVERIFY(nearHz(g.frequencyAt(10), 1995262.3));
    // Inside a piece the points are evenly spaced in Hz: halfway between 1e6 and 1995262.3 is
    // 1497631.2. A plain log grid would have about 1412538 here.
    QVERIFY(nearHz(g.frequencyAt(5), 1497631.2));
    QVERIFY(nearHz(g.frequencyAt(100), 1e9));
    // Bounds equal the plain logarithmic grid.
    const SweepGrid plain = grid(1e6, 1e9, 101, true, 0);
    for (const int bound : {0, 10, 50, 90, 100})
        QVERIFY(nearHz(g.frequencyAt(bound), plain.frequencyAt(bound)));

    const SweepGrid first = g.segment(0);
    QVERIFY(nearHz(first.startHz, 1e6));
    // A piece ends on its own last point, index 9, and not on the next piece's start: 1e6 + 0.9 *
    // 995262.3 = 1895736.1.
    QVERIFY(nearHz(first.stopHz, 1895736.1));
    QCOMPARE(first.points, 10);
    QVERIFY(!first.log);
    QCOMPARE(first.segments, 0);
    // One step past the piece's stop, 1895736.1 + 99526.2, lands on the start of the next piece,
    // so the pieces join without a gap.
    QCOMPARE(first.extendedStop(), std::int64_t(1995262));

    const SweepGrid last = g.segment(9);
    QVERIFY(nearHz(last.startHz, 501187233.6));
    QVERIFY(nearHz(last.stopHz, 1e9));
    QCOMPARE(last.points, 11);
    // Spacing varies along a logarithmic grid, and step() reports the first one.
    QCOMPARE(g.step(), g.frequencyAt(1) - g.frequencyAt(0));
}

void TestSweepGrid::segmentBounds_data() {
    QTest::addColumn<SweepGrid>("g");
    QTest::addColumn<QList<int>>("bounds");
    // Bounds are k * 449 / 10 rounded to whole points: 44.9 gives 45, 224.5 gives 225 and 269.4
    // gives 269. The last entry is the point count instead of 449.
    QTest::newRow("450 points, 10 pieces")
        << grid(1e6, 1e9, 450, true, 10)
        << QList<int>{0, 45, 90, 135, 180, 225, 269, 314, 359, 404, 450};
    QTest::newRow("log without pieces") << grid(1e6, 1e9, 450, true, 0) << QList<int>{0, 450};
    QTest::newRow("pieces stored but linear")
        << grid(1e6, 1e9, 450, false, 10) << QList<int>{0, 450};
}

void TestSweepGrid::segmentBounds() {
    QFETCH(SweepGrid, g);
    QFETCH(QList<int>, bounds);
    for (int k = 0; k < bounds.size(); ++k)
        QCOMPARE(g.segmentStart(k), bounds[k]);
    // Asking beyond the last piece yields the point count again, so a loop over pieces can't run
    // past the points.
    QCOMPARE(g.segmentStart(int(bounds.size()) + 5), g.points);
}

void TestSweepGrid::indexAtInvertsFrequencyAt_data() {
    QTest::addColumn<SweepGrid>("g");
    QTest::newRow("linear") << grid(88e6, 108e6, 450);
    QTest::newRow("plain log") << grid(1e6, 1e9, 101, true, 0);
    QTest::newRow("segmented") << grid(1e6, 1e9, 101, true, 10);
    QTest::newRow("segmented 450") << grid(10e6, 80e6, 450, true, 3);
}

void TestSweepGrid::indexAtInvertsFrequencyAt() {
    QFETCH(SweepGrid, g);
    const double last = g.points - 1;
    // On the grid of 101 points in 10 pieces, 10.0 is a bound between pieces and 44.9 lies inside
    // one, so both the choice of piece and the position within it are exercised.
    for (const double x : {0.0, 0.25, 1.0, 9.5, 10.0, 44.9, last / 2, last - 0.5, last}) {
        const double f = g.frequencyAt(x);
        QVERIFY2(std::abs(g.indexAt(f) - x) < 1e-6, qPrintable(QString::number(x)));
        // A fractional index may sit halfway between two points, where the nearest one depends on
        // the tie rule, so just whole indices are compared.
        if (x == std::floor(x))
            QCOMPARE(g.nearestIndex(f), int(x));
    }
}

// Zero and negative frequencies have no logarithm. indexAt answers -1e9, far below the real
// indices, and nearestIndex clamps that to the first point.
void TestSweepGrid::nonPositiveFrequencyOnLogGrid() {
    const SweepGrid g = grid(1e6, 1e9, 101, true, 10);
    QCOMPARE(g.indexAt(0), -1e9);
    QCOMPARE(g.indexAt(-5), -1e9);
    QCOMPARE(g.nearestIndex(0), 0);
    QCOMPARE(g.nearestIndex(-5), 0);
    QCOMPARE(g.nearestIndex(5e9), 100);
}

void TestSweepGrid::nearestIndexTies() {
    const SweepGrid log = grid(1e6, 1e9, 101, true, 0);
    const double midHz = (log.frequencyAt(3) + log.frequencyAt(4)) / 2;
    // On a log grid an exact tie in Hz goes to the lower point, and the next representable double
    // above it already goes to the upper one.
    QCOMPARE(log.nearestIndex(midHz), 3);
    QCOMPARE(log.nearestIndex(std::nextafter(midHz, 1e10)), 4);
    // Halfway in index on a log grid lies above halfway in Hz: the Hz distance decides.
    const double midIndexHz = log.frequencyAt(3.5);
    // Index 3.5 is the geometric mean of points 3 and 4, about 1273503 Hz, while their arithmetic
    // mean is about 1274263 Hz. Point 3 is thus nearer in Hz, though rounding the index could give
    // 4.
    QCOMPARE(log.nearestIndex(midIndexHz), 3);

    const SweepGrid linear = grid(0, 100, 11);
    // On a linear grid the tie goes up: 35 lies midway between 30 and 40 and gives index 4.
    QCOMPARE(linear.nearestIndex(35), 4);
    QCOMPARE(linear.nearestIndex(34.9), 3);
    QCOMPARE(linear.nearestIndex(-50), 0);
    QCOMPARE(linear.nearestIndex(500), 10);
}

void TestSweepGrid::extendedStop_data() {
    QTest::addColumn<SweepGrid>("g");
    QTest::addColumn<qint64>("expected");
    // The step is 20e6 / 449 = 44543.4 Hz, and the stop plus one step is rounded to whole Hz.
    QTest::newRow("88-108 MHz, 450 points") << grid(88e6, 108e6, 450) << qint64(108044543);
    QTest::newRow("two points") << grid(0, 10, 2) << qint64(20);
    // A reversed grid has a step of -10, so its extended stop continues downwards past 0.
    QTest::newRow("reversed") << grid(100, 0, 11) << qint64(-10);
    QTest::newRow("beyond 32 bits") << grid(0, 9.9e9, 100) << qint64(10000000000);
}

void TestSweepGrid::extendedStop() {
    QFETCH(SweepGrid, g);
    QFETCH(qint64, expected);
    // Both sides need the same type for QCOMPARE, and std::int64_t can be a different type from
    // qint64 on 64-bit Linux.
    QCOMPARE(qint64(g.extendedStop()), expected);
}

// The count follows the octaves in the range, about one piece each, but is at least 1 and at most
// half the intervals. Three decades are 9.97 octaves and give 10; six decades would want 20, but
// 11 points have 10 intervals and allow 5.
void TestSweepGrid::logSegmentCount_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("startHz");
    QTest::addColumn<double>("stopHz");
    QTest::addColumn<int>("expected");
    QTest::newRow("three decades") << 101 << 1e6 << 1e9 << 10;
    // log2(8) is exactly 3, so rounding noise must not add a fourth piece.
    QTest::newRow("exactly three octaves") << 450 << 10e6 << 80e6 << 3;
    QTest::newRow("limited by points") << 11 << 1e3 << 1e9 << 5;
    QTest::newRow("fewer than 5 points") << 4 << 1e6 << 1e9 << 1;
    QTest::newRow("under one octave") << 450 << 88e6 << 108e6 << 1;
    QTest::newRow("start 0") << 450 << 0.0 << 1e9 << 1;
    QTest::newRow("reversed") << 450 << 1e9 << 1e6 << 1;
    // 1e300 / 1e-300 overflows to infinity, so the point limit decides: 29999 / 2 is 14999 in
    // whole numbers.
    QTest::newRow("tiny start") << 30000 << 1e-300 << 1e300 << 14999;
}

void TestSweepGrid::logSegmentCount() {
    QFETCH(int, points);
    QFETCH(double, startHz);
    QFETCH(double, stopHz);
    QFETCH(int, expected);
    QCOMPARE(::logSegmentCount(points, startHz, stopHz), expected);
}

void TestSweepGrid::hostileGridsStayDefined_data() {
    // Grids read from files may hold anything; the functions must stay defined.
    QTest::addColumn<SweepGrid>("g");
    QTest::newRow("more pieces than points") << grid(1e6, 1e9, 5, true, 50);
    // Multiplying an index by this piece count would overflow a 32-bit int.
    QTest::newRow("huge piece count") << grid(1e6, 1e9, 30000, true, 2147483647);
    // The smallest int is written as a difference because 2147483648 itself does not fit an int.
    // Subtracting 1 from such a point count in int arithmetic would overflow.
    QTest::newRow("negative points") << grid(1e6, 1e9, -2147483647 - 1, true, 3);
    QTest::newRow("huge range") << grid(1e-300, 1e300, 101, true, 10);
}

void TestSweepGrid::hostileGridsStayDefined() {
    QFETCH(SweepGrid, g);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double x : {nan, inf, -inf, -1e300, 0.0, 2.0, 1e300}) {
        // These results are dropped because no particular value is expected; the calls have to
        // return without undefined behaviour even for NaN and infinities.
        g.frequencyAt(x);
        g.indexAt(x);
        const int n = g.nearestIndex(x);
        QVERIFY(n >= 0);
        // The cast comes before the subtraction so that the smallest int does not overflow here.
        // For that row the bound is 0, which leaves 0 as the one valid index.
        QVERIFY(n <= std::max(0.0, double(g.points) - 1));
    }
    for (int k = -1; k < 3; ++k)
        g.segment(k);
    g.step();
    g.extendedStop();
}

QTEST_GUILESS_MAIN(TestSweepGrid)
#include "test_sweep_grid.moc"
