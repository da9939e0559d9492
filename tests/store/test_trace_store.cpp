/*
 * Checks how a TraceStore turns accepted sweep frames into its live trace: the power average over
 * recent sweeps, the max or min hold, restarts, memories and the reference, plus interpolation
 * between grid points. Tests that need a store build their own, so nothing carries over from one
 * to the next. They feed frames through accept and then read the results back. The order matters,
 * because setAverage drops the stored sweeps and setHold drops the held levels. Slots ending in
 * _data supply the rows for the slot of the same name, which runs once per row.
 */
#include "core/app_settings.h"
#include "core/trace_store.h"
#include "store_fixtures.h"

#include <QTest>

Q_DECLARE_METATYPE(Trace)

namespace {

// Gives milliwatts for a level in dBm, since averages are taken over power and not over decibels:
// -40 gives 1e-4, -50 gives 1e-5.
double power(double dbm) {
    return std::pow(10.0, dbm / 10.0);
}

// A level that differs from sweep to sweep and from point to point.
double sweepLevel(int sweep, int point) {
    // 7 and 13 share no factor, so 13 sweeps in a row get 13 different offsets: point 0 is -50,
    // -57, -51 for sweeps 0, 1, 2. Averaging the wrong sweeps would therefore usually change the
    // result.
    return -50.0 - (sweep * 7 % 13) - 3.0 * point;
}

Trace sweepTrace(int sweep, int points = 3) {
    QList<double> levels;
    for (int i = 0; i < points; ++i)
        levels.append(sweepLevel(sweep, i));
    return makeTrace(1e6, 2e6, levels);
}

} // namespace

class TestTraceStore : public QObject {
    Q_OBJECT
private slots:
    // The window's combo indices and the stored numbers map onto the store's settings.
    void choiceConversions_data() {
        // One value is read three ways: as an index into the average counts, as a stored count to
        // look up, and as an index into the hold modes.
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("countAtIndex");
        QTest::addColumn<int>("indexOfCount");
        QTest::addColumn<int>("holdAtIndex");
        QTest::newRow("below the first") << -1 << 1 << 0 << int(HoldMode::Off);
        QTest::newRow("first") << 0 << 1 << 0 << int(HoldMode::Off);
        QTest::newRow("one") << 1 << 2 << 0 << int(HoldMode::Max);
        QTest::newRow("two") << 2 << 4 << 1 << int(HoldMode::Min);
        // Index 3 means 2 to the power 3, so 8 sweeps. Read as a count, 3 lies between the offered
        // 2 and 4 and falls back to the lower one, at index 1.
        QTest::newRow("between offered counts") << 3 << 8 << 1 << int(HoldMode::Min);
        QTest::newRow("last") << 6 << 64 << 2 << int(HoldMode::Min);
        QTest::newRow("sixty-four") << 64 << 64 << 6 << int(HoldMode::Min);
        // Values past either end are clamped to the nearest choice instead of being rejected.
        QTest::newRow("above every choice") << 1024 << 64 << 6 << int(HoldMode::Min);
    }
    void choiceConversions() {
        QFETCH(int, value);
        QTEST(averageCountAt(value), "countAtIndex");
        QTEST(averageIndexOf(value), "indexOfCount");
        QTEST(int(holdModeAt(value)), "holdAtIndex");
    }

    void setAverageClampsCount_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("expected");
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -3 << 1;
        QTest::newRow("off") << 1 << 1;
        QTest::newRow("sixty-four") << 64 << 64;
        QTest::newRow("hundred") << 100 << 100;
        QTest::newRow("above cap") << 5000 << kMaxAverageCount;
    }
    void setAverageClampsCount() {
        QFETCH(int, n);
        QFETCH(int, expected);
        TraceStore store;
        // Two complete sweeps go in before the change, so the zero count and empty history checked
        // below prove a reset. The hold is switched on between them, so the second sweep fills it.
        store.accept(makeFrame(sweepTrace(0), true));
        store.setHold(HoldMode::Max);
        store.accept(makeFrame(sweepTrace(1), true));
        store.setAverage(n);
        QCOMPARE(store.averageCount(), expected);
        QCOMPARE(store.completeSweeps(), 0);
        QVERIFY(store.history().isEmpty());
        QVERIFY(!store.hold().isEmpty()); // the hold survives an averaging change
    }

    // After N complete sweeps the live trace is the power mean of the last min(count, N).
    void averagesOverRecentSweeps_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("sweeps");
        QTest::newRow("off") << 1 << 4;
        QTest::newRow("two") << 2 << 5;
        // Fewer sweeps than the count: the mean is over the 2 sweeps there are, not over 4.
        QTest::newRow("four, five sweeps") << 4 << 5;
        QTest::newRow("four, two sweeps") << 4 << 2;
        QTest::newRow("sixteen") << 16 << 20;
        QTest::newRow("sixty-four") << 64 << 70;
        QTest::newRow("hundred") << 100 << 103;
    }
    void averagesOverRecentSweeps() {
        QFETCH(int, count);
        QFETCH(int, sweeps);
        TraceStore store;
        store.setAverage(count);
        for (int s = 0; s < sweeps; ++s)
            store.accept(makeFrame(sweepTrace(s), true));

        // With count 4 and 5 sweeps, used is 4 and the sum runs over sweeps 1 to 4, leaving out
        // sweep 0.
        const int used = std::min(count, sweeps);
        QList<double> expected;
        for (int i = 0; i < 3; ++i) {
            double sum = 0;
            for (int s = sweeps - used; s < sweeps; ++s)
                sum += power(sweepLevel(s, i));
            expected.append(10 * std::log10(sum / used));
        }
        QVERIFY2(sameLevels(store.live().levels, expected, 1e-9), "live is not the power mean");
        // The history needs one sweep fewer than the count, because the arriving frame supplies
        // the last one. Count 4 after 5 sweeps keeps 3; count 1 keeps none.
        QCOMPARE(store.history().size(), count > 1 ? std::min(count - 1, sweeps) : 0);
        QCOMPARE(store.completeSweeps(), sweeps);
        // The history holds linear powers, and powerSum must equal their sum at each point. With
        // averaging off the sum is still there for all three points, and is zero.
        for (int i = 0; i < 3; ++i) {
            double held = 0;
            for (const QList<double>& h : store.history())
                held += h[i];
            QVERIFY(sameLevel(store.powerSum()[i], held, 1e-18));
        }
    }

    void partialFrameMixesWithStoredSweeps() {
        TraceStore store;
        store.setAverage(4);
        // k = 0: the raw level, exactly.
        store.accept(makeFrame(makeTrace(1e6, 2e6, {-40.123, -41}), false, 2));
        // Comparing the lists is exact, so a level taken to power and back, with its rounding,
        // could fail here.
        QCOMPARE(store.live().levels, (QList<double>{-40.123, -41}));
        store.accept(makeFrame(makeTrace(1e6, 2e6, {-40, -40}), true));
        // The partial frame's measured prefix averages, the rest keeps the previous value.
        store.accept(makeFrame(makeTrace(1e6, 2e6, {-50, kNaN}), false, 1));
        // The mean of 1e-4 and 1e-5 is 5.5e-5, about -42.6 dBm. Averaging the decibels would give
        // -45.
        QVERIFY(sameLevel(store.live().levels[0], 10 * std::log10((power(-40) + power(-50)) / 2)));
        QCOMPARE(store.live().levels[1], -40.0);
        // Only the complete frame was stored and counted; the partial frames before and after it
        // left no trace in either number.
        QCOMPARE(store.history().size(), 1);
        QCOMPARE(store.completeSweeps(), 1);
    }

    void gridChangeRestarts() {
        TraceStore store;
        store.setAverage(4);
        store.setHold(HoldMode::Max);
        store.accept(makeFrame(makeTrace(1e6, 2e6, {-40, -40, -40}), true));
        // Same start and number of points, but another stop frequency: that alone makes it a
        // different grid.
        store.accept(makeFrame(makeTrace(1e6, 3e6, {-60, -60, -60}), false, 1));
        // The points not yet measured are NaN, as no value from the old grid may stand in for
        // them. Had the old max hold survived, the first point would show -40 instead of -60.
        QVERIFY(sameLevels(store.live().levels, {-60, kNaN, kNaN}));
        QCOMPARE(store.live().stopHz, 3e6);
        QCOMPARE(store.completeSweeps(), 0);
        QVERIFY(store.history().isEmpty());
        QCOMPARE(store.hold().size(), 3);
    }

    void holdKeepsExtreme_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<double>("expected");
        QTest::newRow("max rises") << 1 << -50.0 << -40.0 << -40.0;
        QTest::newRow("max keeps") << 1 << -50.0 << -60.0 << -50.0;
        // NaN never replaces a held level, and in the next row a real level replaces a held NaN,
        // whichever way the comparison would go.
        QTest::newRow("max, NaN arrives") << 1 << -50.0 << kNaN << -50.0;
        QTest::newRow("max, nothing held") << 1 << kNaN << -70.0 << -70.0;
        QTest::newRow("min falls") << 2 << -50.0 << -60.0 << -60.0;
        QTest::newRow("min keeps") << 2 << -50.0 << -40.0 << -50.0;
        // A number that is neither off nor max acts as min.
        QTest::newRow("other mode is min") << 7 << -50.0 << -40.0 << -50.0;
    }
    void holdKeepsExtreme() {
        QFETCH(int, mode);
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(double, expected);
        TraceStore store;
        store.setHold(HoldMode(mode));
        store.accept(makeFrame(makeTrace(1e6, 2e6, {first, -30}), true));
        // A partial frame with one measured point must update the hold too, without waiting for
        // the sweep to complete.
        store.accept(makeFrame(makeTrace(1e6, 2e6, {second, -30}), false, 1));
        QVERIFY(sameLevel(store.live().levels[0], expected));
        QVERIFY(sameLevel(store.hold()[0], expected));
        // Setting the mode again, even to the same value, clears the hold.
        store.setHold(HoldMode(mode));
        QVERIFY(store.hold().isEmpty());
    }

    // A NaN in one averaged sweep shows while that sweep is held, then goes away.
    void nanSweepLeavesTheAverage() {
        TraceStore store;
        store.setAverage(2);
        store.accept(makeFrame(makeTrace(1e6, 2e6, {kNaN, -50}), true));
        store.accept(makeFrame(makeTrace(1e6, 2e6, {-50, -50}), true));
        // With a count of 2 the history keeps one sweep, here the one with NaN, so its mean with
        // -50 is NaN.
        QVERIFY(std::isnan(store.live().levels[0]));
        store.accept(makeFrame(makeTrace(1e6, 2e6, {-50, -50}), true));
        QVERIFY(sameLevel(store.live().levels[0], -50));
        // Subtracting the departing sweep from a running sum is not enough: NaN minus NaN is still
        // NaN. The sum must be back to the power of the one sweep held.
        QVERIFY(sameLevel(store.powerSum()[0], power(-50), 1e-18));
    }

    void memoriesAndReferenceSurviveRestarts() {
        TraceStore store;
        store.setHold(HoldMode::Max);
        store.accept(makeFrame(makeTrace(1e6, 2e6, {-40, -45}), true));
        store.accept(makeFrame(makeTrace(1e6, 2e6, {-50, -30}), true));
        store.storeLive(1);
        store.setReference(true);
        // Both copies hold what the live trace shows, including the max hold: -40 from the first
        // sweep and -30 from the second.
        QCOMPARE(store.memory(1).levels, (QList<double>{-40, -30}));
        QCOMPARE(store.reference().levels, (QList<double>{-40, -30}));

        store.setMemory(7, makeTrace(0, 1, {1, 2})); // ignored
        store.setMemory(-1, makeTrace(0, 1, {1, 2}));
        store.storeLive(3);
        QVERIFY(store.memory(7).isEmpty());
        QVERIFY(store.memory(0).isEmpty() && store.memory(2).isEmpty());

        // A new grid, an explicit restart and an averaging change each drop sweeps, but must leave
        // the memory and the reference alone.
        store.accept(makeFrame(makeTrace(5e6, 6e6, {-10}), true));
        store.restart();
        store.setAverage(8);
        QCOMPARE(store.memory(1).levels, (QList<double>{-40, -30}));
        QCOMPARE(store.reference().startHz, 1e6);
        // Storing an empty trace is how a memory is cleared.
        store.setMemory(1, Trace());
        store.setReference(false);
        QVERIFY(store.memory(1).isEmpty() && store.reference().isEmpty());
    }

    void normalizedSubtractsReference_data() {
        QTest::addColumn<Trace>("reference");
        QTest::addColumn<Trace>("input");
        QTest::addColumn<QList<double>>("expected");
        const Trace ref = makeTrace(100, 300, {-10, -20, -30});
        QTest::newRow("same grid")
            << ref << makeTrace(100, 300, {-15, kNaN, -25}) << QList<double>{-5, kNaN, 5};
        // The input points lie at 150, 200 and 250 Hz, where the reference reads -15, -20 and -25;
        // -10 minus these gives 5, 10 and 15.
        QTest::newRow("other grid interpolates")
            << ref << makeTrace(150, 250, {-10, -10, -10}) << QList<double>{5, 10, 15};
        // The points are 50, 150, 250 and 350 Hz. The outer two have no reference level, so they
        // become NaN instead of using the nearest end.
        QTest::newRow("outside reference")
            << ref << makeTrace(50, 350, {0, 0, 0, 0}) << QList<double>{kNaN, 15, 25, kNaN};
        QTest::newRow("no reference")
            << Trace() << makeTrace(100, 300, {-1, -2, -3}) << QList<double>{-1, -2, -3};
    }
    void normalizedSubtractsReference() {
        QFETCH(Trace, reference);
        QFETCH(Trace, input);
        QFETCH(QList<double>, expected);
        TraceStore store;
        // The reference is taken from the live trace, so it has to be accepted as a frame first.
        // Without one, the input must come back unchanged.
        if (!reference.isEmpty()) {
            store.accept(makeFrame(reference, true));
            store.setReference(true);
        }
        const Trace out = store.normalized(input);
        QVERIFY2(sameLevels(out.levels, expected),
                 qPrintable(QString::number(out.levels.value(0))));
        QCOMPARE(out.startHz, input.startHz);
        QCOMPARE(out.points, input.points);
    }

    void levelAtInterpolates_data() {
        QTest::addColumn<Trace>("trace");
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("expected");
        const Trace lin = makeTrace(100, 300, {-10, -20, -30});
        QTest::newRow("start") << lin << 100.0 << -10.0;
        QTest::newRow("stop") << lin << 300.0 << -30.0;
        QTest::newRow("between") << lin << 250.0 << -25.0;
        QTest::newRow("below") << lin << 99.9 << kNaN;
        QTest::newRow("above") << lin << 300.1 << kNaN;
        QTest::newRow("NaN frequency") << lin << kNaN << kNaN;
        // 300 Hz is the last point, with level -30, but the NaN at 200 Hz, the other end of that
        // segment, still makes the result NaN.
        QTest::newRow("NaN neighbour") << makeTrace(100, 300, {-10, kNaN, -30}) << 300.0 << kNaN;
        // A single level applies across the whole range, as there is nothing to interpolate with.
        QTest::newRow("one level") << makeTrace(100, 300, {-7}) << 222.0 << -7.0;
        QTest::newRow("empty") << makeTrace(100, 300, {}) << 200.0 << kNaN;
        QTest::newRow("log grid midpoint")
            << makeTrace(100, 10000, {0, -10, -20}, true) << 1000.0 << -10.0;
        // The grid is 100, 1000 and 10000 Hz. About 3162 Hz is halfway between the last two on a
        // log scale, hence -15; linear interpolation would give about -12.4.
        QTest::newRow("log grid between")
            << makeTrace(100, 10000, {0, -10, -20}, true) << std::sqrt(10.0) * 1000 << -15.0;
    }
    void levelAtInterpolates() {
        QFETCH(Trace, trace);
        QFETCH(double, hz);
        QFETCH(double, expected);
        QVERIFY2(sameLevel(trace.levelAt(hz), expected, 1e-9),
                 qPrintable(QString::number(trace.levelAt(hz))));
    }

    // Frames shorter than their point count (a faulty sender) must not read past the levels.
    void shortFrameIsSafe() {
        TraceStore store;
        store.setAverage(2);
        store.setHold(HoldMode::Max);
        // The frame is built whole and then cut to one level, while its point count still says
        // three.
        SweepFrame f = makeFrame(makeTrace(1e6, 2e6, {-40, -40, -40}), true);
        f.trace.levels.resize(1);
        store.accept(f);
        // The second pass also runs the short frame against a stored sweep and a filled hold.
        store.accept(f);
        QCOMPARE(store.live().levels.size(), 3);
        QVERIFY(sameLevel(store.live().levels[0], -40));
    }
};

QTEST_GUILESS_MAIN(TestTraceStore)
#include "test_trace_store.moc"
