/*
 * Checks the conversion, formatting, name lookup and classification of signal levels held in dBm.
 * The three _data slots fill tables of named rows, and the matching slot runs once per row,
 * fetching the columns by name and comparing one result. The last slot has no table and walks the
 * unit list instead. Expected voltages assume a 50 ohm load.
 */
#include "core/level_units.h"

#include <QTest>

// Lets QVariant carry the enum, which the LevelUnit table columns and QFETCH depend on.
Q_DECLARE_METATYPE(LevelUnit)

class TestLevelUnits : public QObject {
    Q_OBJECT
private slots:
    // QTest pairs a slot with its table by the _data suffix, so rename both together. Slots that
    // share a name with a free function hide it, hence the :: in their calls.
    void formatLevel_data();
    void formatLevel();
    void convertLevel_data();
    void convertLevel();
    void unitFromName_data();
    void unitFromName();
    void labelsAndKinds();
};

void TestLevelUnits::formatLevel_data() {
    QTest::addColumn<LevelUnit>("unit");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<double>("dBm");
    QTest::addColumn<QString>("expected");
    const QString micro = QString::fromUtf8("\u00b5");
    QTest::newRow("NaN") << LevelUnit::Dbm << false << qQNaN() << "-";
    QTest::newRow("NaN relative") << LevelUnit::Watt << true << qQNaN() << "-";
    QTest::newRow("dBm") << LevelUnit::Dbm << false << -100.0 << "-100.0 dBm";
    // -30.5 + 106.99 = 76.49, shown with one decimal.
    QTest::newRow("dBuV") << LevelUnit::DbMicroV << false << -30.5 << "76.5 dB" + micro + "V";
    QTest::newRow("dBmV") << LevelUnit::DbmV << false << 0.0 << "47.0 dBmV";
    QTest::newRow("dBW") << LevelUnit::Dbw << false << 0.0 << "-30.0 dBW";
    QTest::newRow("W femto") << LevelUnit::Watt << false << -100.0 << "100 fW";
    QTest::newRow("W one") << LevelUnit::Watt << false << 30.0 << "1 W";
    // 60 dBm is 1000 W. No kilo prefix is applied, so three significant digits give an exponent.
    QTest::newRow("W above one") << LevelUnit::Watt << false << 60.0 << "1e+03 W";
    // Atto is the smallest prefix: 1e-23 W stays in aW as 1e-05.
    QTest::newRow("W below atto") << LevelUnit::Watt << false << -200.0 << "1e-05 aW";
    QTest::newRow("mW") << LevelUnit::Milliwatt << false << 0.0 << "1 mW";
    // 0 dBm is 0.001 W, and sqrt(0.001 * 50) = 0.2236 V.
    QTest::newRow("V milli") << LevelUnit::Volt << false << 0.0 << "224 mV";
    QTest::newRow("V micro") << LevelUnit::Volt << false << -60.0 << "224 " + micro + "V";
    QTest::newRow("mV") << LevelUnit::Millivolt << false << 0.0 << "224 mV";
    // Relative values become ratios: 10^(3/10) = 1.995 for power, but 10^(3/20) = 1.41 for
    // voltage.
    QTest::newRow("relative W") << LevelUnit::Watt << true << 3.0 << "x 2";
    QTest::newRow("relative V") << LevelUnit::Volt << true << 3.0 << "x 1.41";
    QTest::newRow("relative dBuV") << LevelUnit::DbMicroV << true << 3.0 << "3.0 dB";
}

void TestLevelUnits::formatLevel() {
    QFETCH(LevelUnit, unit);
    QFETCH(bool, relative);
    QFETCH(double, dBm);
    QFETCH(QString, expected);
    QCOMPARE(::formatLevel(unit, relative, dBm), expected);
}

void TestLevelUnits::convertLevel_data() {
    QTest::addColumn<LevelUnit>("unit");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<double>("dBm");
    QTest::addColumn<double>("expected");
    QTest::newRow("dBmV offset") << LevelUnit::DbmV << false << -10.0 << 36.98970004336019;
    QTest::newRow("dBuV offset") << LevelUnit::DbMicroV << false << 0.0 << 106.98970004336019;
    QTest::newRow("dBW") << LevelUnit::Dbw << false << 10.0 << -20.0;
    // A difference in dB has no reference level, so no offset is added.
    QTest::newRow("relative log unchanged") << LevelUnit::DbmV << true << -7.0 << -7.0;
    QTest::newRow("W") << LevelUnit::Watt << false << 20.0 << 0.1;
    QTest::newRow("mW") << LevelUnit::Milliwatt << false << 20.0 << 100.0;
    QTest::newRow("V at 50 ohm") << LevelUnit::Volt << false << 30.0 << 7.0710678118654755;
    // -30 dBm is 1e-6 W, giving sqrt(5e-5) = 0.00707 V.
    QTest::newRow("mV") << LevelUnit::Millivolt << false << -30.0 << 7.0710678118654755;
    QTest::newRow("power ratio") << LevelUnit::Milliwatt << true << 20.0 << 100.0;
    QTest::newRow("voltage ratio") << LevelUnit::Millivolt << true << 20.0 << 10.0;
}

void TestLevelUnits::convertLevel() {
    QFETCH(LevelUnit, unit);
    QFETCH(bool, relative);
    QFETCH(double, dBm);
    QFETCH(double, expected);
    // QCOMPARE on doubles tolerates tiny relative rounding differences.
    QCOMPARE(::convertLevel(unit, relative, dBm), expected);
}

void TestLevelUnits::unitFromName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<LevelUnit>("expected");
    QTest::newRow("dBuV with u") << "dBuV" << LevelUnit::DbMicroV;
    // Both spellings are accepted on input, while unitNames() lists only the micro sign.
    QTest::newRow("dBuV with micro sign") << QString::fromUtf8("dB\u00b5V") << LevelUnit::DbMicroV;
    QTest::newRow("lower case is unknown") << "dbm" << LevelUnit::Dbm;
    QTest::newRow("mV") << "mV" << LevelUnit::Millivolt;
    QTest::newRow("W") << "W" << LevelUnit::Watt;
    QTest::newRow("empty") << "" << LevelUnit::Dbm;
}

void TestLevelUnits::unitFromName() {
    QFETCH(QString, name);
    QFETCH(LevelUnit, expected);
    QCOMPARE(::unitFromName(name), expected);
}

void TestLevelUnits::labelsAndKinds() {
    const QStringList names = unitNames();
    // The order must match the enum values, because the loop below casts each index to a
    // LevelUnit.
    QCOMPARE(names, (QStringList{"dBm", "dBmV", QString::fromUtf8("dB\u00b5V"), "dBW", "W", "mW",
                                 "V", "mV"}));
    for (int i = 0; i < names.size(); ++i) {
        const LevelUnit unit = static_cast<LevelUnit>(i);
        QCOMPARE(unitName(unit), names[i]);
        QCOMPARE(::unitFromName(names[i]), unit); // names read back
        QCOMPARE(unitLabel(unit, false), names[i]);
        QCOMPARE(isLogUnit(unit), i <= 3);
        QCOMPARE(isVoltageUnit(unit), i == 6 || i == 7);
    }
    // A negative value would pass a bare upper-bound test such as i <= 3, yet must not count as
    // logarithmic.
    QVERIFY(!isLogUnit(static_cast<LevelUnit>(-1)));
    QCOMPARE(unitLabel(LevelUnit::Dbw, true), QStringLiteral("dB"));
    QCOMPARE(unitLabel(LevelUnit::Milliwatt, true), QStringLiteral("power ratio"));
    QCOMPARE(unitLabel(LevelUnit::Volt, true), QStringLiteral("voltage ratio"));
    // 8 is one past the last unit and yields an empty name.
    QCOMPARE(unitName(static_cast<LevelUnit>(8)), QString());
}

QTEST_GUILESS_MAIN(TestLevelUnits)
#include "test_level_units.moc"
