/*
 * Applies single operations to a bounded numeric range and checks the resulting ends. Most cases
 * are rows of one table: a start range, a function that changes it, and the expected lo and hi.
 * The shared test body runs the function on its own copy of the range and then also checks the
 * invariant that ties lo, hi, the bounds and the minimum span together. Changing the bounds
 * themselves has two separate tests, because there the bounds and the minimum span are adjusted
 * too.
 */
#include "core/axis_range.h"

#include <QTest>

#include <cmath>
#include <functional>

using RangeOp = std::function<void(AxisRange&)>;
// Qt Test stores row values as meta types, so both types must be declared before they can serve as
// columns.
Q_DECLARE_METATYPE(AxisRange)
Q_DECLARE_METATYPE(RangeOp)

class TestAxisRange : public QObject {
    Q_OBJECT
private slots:
    void operations_data();
    void operations();
    void setBoundsNarrowerThanMinSpan();
    void setBoundsCrossed();
};

void TestAxisRange::operations_data() {
    QTest::addColumn<AxisRange>("range");
    QTest::addColumn<RangeOp>("op");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");

    // The fields are lo, hi, lower bound, upper bound and minimum span.
    const AxisRange base{100, 200, 0, 1000, 10};
    QTest::newRow("setRange swaps")
        << base << RangeOp([](AxisRange& r) { r.setRange(300, 250); }) << 250.0 << 300.0;
    // 1200 is cut to 1000, which leaves a span of 5. The minimum of 10 cannot grow past the bound,
    // so lo moves down to 990.
    QTest::newRow("setRange at upper bound")
        << base << RangeOp([](AxisRange& r) { r.setRange(995, 1200); }) << 990.0 << 1000.0;
    QTest::newRow("setRange at lower bound")
        << base << RangeOp([](AxisRange& r) { r.setRange(-5, 2); }) << 0.0 << 10.0;
    // A span of 2 is widened around its centre 501 by 5 to each side.
    QTest::newRow("setRange narrow in the middle")
        << base << RangeOp([](AxisRange& r) { r.setRange(500, 502); }) << 496.0 << 506.0;
    // The end that was not set stays put: hi remains 200 and lo stops one minimum span below it.
    QTest::newRow("setLo above hi")
        << base << RangeOp([](AxisRange& r) { r.setLo(250); }) << 190.0 << 200.0;
    QTest::newRow("setHi below lo")
        << base << RangeOp([](AxisRange& r) { r.setHi(50); }) << 100.0 << 110.0;
    // The span of 100 is kept. 940 to 1040 would cross the bound, so the whole range shifts down
    // by 40.
    QTest::newRow("centreOn near bound")
        << base << RangeOp([](AxisRange& r) { r.centreOn(990); }) << 900.0 << 1000.0;
    QTest::newRow("centreOn") << base << RangeOp([](AxisRange& r) { r.centreOn(500); }) << 450.0
                              << 550.0;
    QTest::newRow("setSpan") << base << RangeOp([](AxisRange& r) { r.setSpan(40); }) << 130.0
                             << 170.0;
    QTest::newRow("setSpan below minimum")
        << base << RangeOp([](AxisRange& r) { r.setSpan(1); }) << 145.0 << 155.0;
    QTest::newRow("setSpan beyond bounds")
        << base << RangeOp([](AxisRange& r) { r.setSpan(5000); }) << 0.0 << 1000.0;
    QTest::newRow("zoomLinear in")
        << base << RangeOp([](AxisRange& r) { r.zoomLinear(0.5, 150); }) << 125.0 << 175.0;
    QTest::newRow("zoomLinear to minimum span")
        << base << RangeOp([](AxisRange& r) { r.zoomLinear(0.01, 150); }) << 145.0 << 155.0;
    QTest::newRow("zoomLinear out, anchored")
        << base << RangeOp([](AxisRange& r) { r.zoomLinear(2, 100); }) << 100.0 << 300.0;
    QTest::newRow("zoomLinear of an empty range")
        << AxisRange{50, 50, 0, 1000, 0} << RangeOp([](AxisRange& r) { r.zoomLinear(2, 50); })
        << 50.0 << 50.0;

    const AxisRange logBase{10, 1000, 1, 1e6, 1};
    // Distances to the anchor scale as ratios: 100 * (10 / 100)^0.5 is about 31.6 and 100 * (1000
    // / 100)^0.5 about 316.
    QTest::newRow("zoom geometric") << logBase << RangeOp([](AxisRange& r) { r.zoom(0.5, 100); })
                                    << std::sqrt(1000.0) << std::sqrt(100000.0);
    // Ratios to an anchor of 0 do not exist, so the zoom falls back to the linear formula: 0 + 100
    // * 0.5 and 0 + 200 * 0.5.
    QTest::newRow("zoom with anchor 0 is linear")
        << base << RangeOp([](AxisRange& r) { r.zoom(0.5, 0); }) << 50.0 << 100.0;
    QTest::newRow("zoom with lo 0 is linear")
        << AxisRange{0, 200, 0, 1000, 10} << RangeOp([](AxisRange& r) { r.zoom(0.5, 100); }) << 50.0
        << 150.0;
    QTest::newRow("zoom out stops at the bounds")
        << logBase << RangeOp([](AxisRange& r) { r.zoom(10, 100); }) << 1.0 << 1e6;
    QTest::newRow("centreOnLog") << logBase << RangeOp([](AxisRange& r) { r.centreOnLog(1000); })
                                 << 100.0 << 10000.0;
    // The ratio hi / lo of 100 is kept. 5e4 to 5e6 would cross the bound, so both ends are divided
    // by 5.
    QTest::newRow("centreOnLog at upper bound")
        << logBase << RangeOp([](AxisRange& r) { r.centreOnLog(5e5); }) << 1e4 << 1e6;
    // The linear fallback keeps the span of 990: -495 to 495 is shifted up until lo meets the
    // bound 1.
    QTest::newRow("centreOnLog of 0 is linear")
        << logBase << RangeOp([](AxisRange& r) { r.centreOnLog(0); }) << 1.0 << 991.0;
}

void TestAxisRange::operations() {
    QFETCH(AxisRange, range);
    QFETCH(RangeOp, op);
    QFETCH(double, lo);
    QFETCH(double, hi);
    op(range);
    QCOMPARE(range.lo, lo);
    QCOMPARE(range.hi, hi);
    // The invariant holds after every operation.
    QVERIFY(range.minBound <= range.lo);
    QVERIFY(range.lo <= range.hi);
    QVERIFY(range.hi <= range.maxBound);
    // The small factor allows for rounding when hi - lo is computed from scaled ends.
    QVERIFY(range.hi - range.lo >= range.minSpan * (1 - 1e-12));
}

void TestAxisRange::setBoundsNarrowerThanMinSpan() {
    AxisRange r{1, 2, 0, 1000, 10};
    // Bounds only 5 apart cannot hold a minimum span of 10, so the minimum shrinks to 5 and the
    // range fills the bounds.
    r.setBounds(0, 5, 10);
    QCOMPARE(r.minSpan, 5.0);
    QCOMPARE(r.lo, 0.0);
    QCOMPARE(r.hi, 5.0);
}

void TestAxisRange::setBoundsCrossed() {
    AxisRange r{1, 2, 0, 1000, 10};
    // With the upper bound below the lower one, the lower wins and everything collapses to the
    // single point 10.
    r.setBounds(10, 0, 1);
    QCOMPARE(r.minBound, 10.0);
    QCOMPARE(r.maxBound, 10.0);
    QCOMPARE(r.minSpan, 0.0);
    QCOMPARE(r.lo, 10.0);
    QCOMPARE(r.hi, 10.0);
}

QTEST_GUILESS_MAIN(TestAxisRange)
#include "test_axis_range.moc"
