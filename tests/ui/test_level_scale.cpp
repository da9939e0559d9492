/*
 * Checks the level axis helpers of the spectrum: converting stored limits to axis values and back,
 * the axis label, and fitting the visible span to the data. Units are given as numbers, 0 to 3 for
 * the decibel units and 4 to 7 for the linear ones, and cast to LevelUnit. The functions under
 * test get all their input as arguments, so the rows are independent and can be added in any
 * order.
 */
#include "ui/level_scale.h"

#include <QTest>

#include <cmath>
#include <limits>

class TestLevelScale : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds tests through the private slots and pairs each with the slot of the same name
    // plus _data, so a renamed slot needs its partner renamed too.
    void limitToAxis_data();
    void limitToAxis();
    void axisLabel_data();
    void axisLabel();
    void fit_data();
    void fit();
};

void TestLevelScale::limitToAxis_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("normalized");
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("axis");

    QTest::newRow("dBm") << 0 << false << -110.0 << -110.0;
    // At 50 ohm, 0 dBm is about 46.99 dBmV, so -110 becomes -63.01; dBuV lies another 60 higher.
    QTest::newRow("dBmV") << 1 << false << -110.0 << -63.01029995663981;
    QTest::newRow("dBuV") << 2 << false << -110.0 << -3.010299956639813;
    QTest::newRow("dBW") << 3 << false << -110.0 << -140.0;
    // A normalized level is a difference in dB, so the unit's offset must not be added.
    QTest::newRow("dBuV normalized") << 2 << true << -3.0 << -3.0;
    QTest::newRow("W") << 4 << false << 1e-6 << 1e-6;
    // Limits for linear units are stored in watts, whatever the unit shown: 1e-6 W is 0.001 mW.
    QTest::newRow("mW") << 5 << false << 1e-6 << 0.001;
    // Voltage is the root of power times 50 ohm: 1e-6 W gives about 7.07 mV.
    QTest::newRow("V 50 ohm") << 6 << false << 1e-6 << std::sqrt(5e-5);
    QTest::newRow("mV 50 ohm") << 7 << false << 1e-6 << std::sqrt(5e-5) * 1000;
    QTest::newRow("negative V keeps sign") << 6 << false << -1e-6 << -std::sqrt(5e-5);
    QTest::newRow("mW normalized is a ratio") << 5 << true << 2.0 << 2.0;
    // A power ratio of 4 is a voltage ratio of 2; neither the 50 ohm nor the factor 1000 applies.
    QTest::newRow("mV normalized is a ratio") << 7 << true << 4.0 << 2.0;
}

void TestLevelScale::limitToAxis() {
    QFETCH(int, unit);
    QFETCH(bool, normalized);
    QFETCH(double, stored);
    QFETCH(double, axis);
    const double got = levelLimitToAxis(LevelUnit(unit), normalized, stored);
    QVERIFY2(std::abs(got - axis) <= 1e-9 * std::max(1.0, std::abs(axis)),
             qPrintable(QString::number(got, 'g', 17)));
    // Converting back must return the stored limit. The floor here is 1e-6 and not 1, or an error
    // as large as a stored microwatt limit could go unnoticed.
    const double back = axisToLevelLimit(LevelUnit(unit), normalized, got);
    QVERIFY2(std::abs(back - stored) <= 1e-9 * std::max(1e-6, std::abs(stored)),
             qPrintable(QString::number(back, 'g', 17)));
}

void TestLevelScale::axisLabel_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("normalized");
    QTest::addColumn<double>("gain");
    QTest::addColumn<QString>("label");

    QTest::newRow("dBm") << 0 << false << 0.0 << "dBm";
    QTest::newRow("dBuV") << 2 << false << 0.0 << "dBµV";
    // The gain shows with its sign and one decimal, and is left out when zero or normalized.
    QTest::newRow("gain +20") << 0 << false << 20.0 << "dBm, ext. gain +20.0 dB";
    QTest::newRow("gain -3.5") << 0 << false << -3.5 << "dBm, ext. gain -3.5 dB";
    QTest::newRow("normalized log hides gain") << 1 << true << 20.0 << "dB";
    QTest::newRow("W") << 4 << false << 0.0 << "Power (W)";
    QTest::newRow("mW") << 5 << false << 0.0 << "Power (mW)";
    QTest::newRow("V") << 6 << false << 0.0 << "Voltage (V), 50 Ω";
    QTest::newRow("mV with gain") << 7 << false << 6.0 << "Voltage (mV), 50 Ω, ext. gain +6.0 dB";
    QTest::newRow("W normalized") << 4 << true << 6.0 << "Power ratio";
    QTest::newRow("V normalized") << 6 << true << 0.0 << "Voltage ratio";
}

void TestLevelScale::axisLabel() {
    QFETCH(int, unit);
    QFETCH(bool, normalized);
    QFETCH(double, gain);
    QFETCH(QString, label);
    QCOMPARE(levelAxisLabel(LevelUnit(unit), normalized, gain), label);
}

void TestLevelScale::fit_data() {
    // Infinity as lo and minus infinity as hi stand for a search that found no values.
    constexpr double none = std::numeric_limits<double>::infinity();
    QTest::addColumn<bool>("logUnit");
    QTest::addColumn<double>("storedBottom");
    QTest::addColumn<double>("storedTop");
    QTest::addColumn<bool>("autoMin");
    QTest::addColumn<bool>("autoMax");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");

    // The ends go outward to a multiple of 5 and then 5 further: -87.2 to -90 to -95, and -31 to
    // -30 to -25.
    QTest::newRow("log both ends")
        << true << -110.0 << -10.0 << true << true << -87.2 << -31.0 << -95.0 << -25.0;
    QTest::newRow("log on a multiple of 5")
        << true << -110.0 << -10.0 << true << true << -90.0 << -30.0 << -95.0 << -25.0;
    QTest::newRow("log top only") << true << -110.0 << -10.0 << false << true << -87.2 << -31.0
                                  << -110.0 << -25.0;
    QTest::newRow("log no values keeps stored")
        << true << -110.0 << -10.0 << true << true << none << -none << -110.0 << -10.0;
    QTest::newRow("no auto keeps stored")
        << true << -110.0 << -10.0 << false << false << -87.2 << -31.0 << -110.0 << -10.0;
    // Stored limits without any height get a top 10 above the bottom.
    QTest::newRow("log inverted stored")
        << true << -10.0 << -10.0 << false << false << none << -none << -10.0 << 0.0;
    // The linear top is the highest value plus a tenth, 2e-6 to 2.2e-6, and the bottom is zero.
    QTest::newRow("linear both ends")
        << false << 0.0 << 1e-6 << true << true << 1e-9 << 2e-6 << 0.0 << 2.2e-6;
    QTest::newRow("linear all zero")
        << false << 0.0 << 1e-6 << true << true << 0.0 << 0.0 << 0.0 << 1e-12;
    // The top is raised to 1e-12 itself, not to 1e-12 above the bottom of -1.
    QTest::newRow("linear negative bottom still gets room")
        << false << -1.0 << -1.0 << false << false << none << -none << -1.0 << 1e-12;
}

void TestLevelScale::fit() {
    QFETCH(bool, logUnit);
    QFETCH(double, storedBottom);
    QFETCH(double, storedTop);
    QFETCH(bool, autoMin);
    QFETCH(bool, autoMax);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, bottom);
    QFETCH(double, top);
    const LevelSpan span =
        fitLevelSpan(logUnit, {storedBottom, storedTop}, autoMin, autoMax, lo, hi);
    QCOMPARE(span.bottom, bottom);
    QVERIFY2(std::abs(span.top - top) <= 1e-12 * std::max(1.0, std::abs(top)),
             qPrintable(QString::number(span.top, 'g', 17)));
    // The tolerance above would accept a top of 0 where 1e-12 is expected, so this line is what
    // demands a span with height.
    QVERIFY(span.top > span.bottom);
}

QTEST_GUILESS_MAIN(TestLevelScale)
#include "test_level_scale.moc"
