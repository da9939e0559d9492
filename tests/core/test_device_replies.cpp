/*
 * Checks the parsers that turn the answer lines of a device into typed values. Version, sweep and
 * number answers have tables; the short yes-or-no answers are checked directly. A parser that
 * cannot read its answer gives an empty text, an empty optional or false flags, and many rows
 * exist to pin that down. No parser keeps state between calls, so the order of the tests is free.
 */
#include "core/device_replies.h"

#include <QTest>

class TestDeviceReplies : public QObject {
    Q_OBJECT
private slots:
    void version_data();
    void version();
    void hardwareCode();
    void sweep_data();
    void sweep();
    void numbers_data();
    void numbers();
    void modulationAndLevel();
};

void TestDeviceReplies::version_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("hardware");
    QTest::newRow("both") << QStringList{"Brelix4_v1.4-341-sim", "HW Version:V0.5.4 max2871"}
                          << "Brelix4_v1.4-341-sim"
                          << "V0.5.4 max2871";
    // The version starts at the device name: words before it and blanks after it are cut off.
    QTest::newRow("text in front of the name")
        << QStringList{"firmware Brelix_v1.3-100 "} << "Brelix_v1.3-100"
        << "";
    // The two values follow opposite rules when lines repeat, so one loop that stops at the first
    // hit would not do for both.
    QTest::newRow("the first version line, the last hardware line")
        << QStringList{"Brelix A", "HW Version: one", "Brelix B", "HW Version: two"} << "Brelix A"
        << "two";
    QTest::newRow("nothing known") << QStringList{"hello"} << ""
                                   << "";
    QTest::newRow("no answer") << QStringList{} << ""
                               << "";
}

void TestDeviceReplies::version() {
    QFETCH(QStringList, lines);
    const VersionReply reply = parseVersionReply(lines);
    // QTEST compares with the column of that name in the current row, so the expected value needs
    // no QFETCH.
    QTEST(reply.version, "version");
    QTEST(reply.hardware, "hardware");
}

void TestDeviceReplies::hardwareCode() {
    QCOMPARE(parseHardwareCode({"Brelix TORVI+ YQ407", "YQ999"}), QString("YQ407"));
    QCOMPARE(parseHardwareCode({"Brelix TORVI", "YQ406"}), QString()); // the first line only
    // Two digits after YQ are not enough for a code.
    QCOMPARE(parseHardwareCode({"YQ40"}), QString());
    QCOMPARE(parseHardwareCode({}), QString());
}

void TestDeviceReplies::sweep_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("read");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("stop");
    QTest::addColumn<int>("points");
    QTest::newRow("three numbers")
        << QStringList{"50000000  900000000 290"} << true << 5e7 << 9e8 << 290;
    // Parts after the third are ignored, but fewer than three or an unreadable one reject the
    // whole answer.
    QTest::newRow("more parts") << QStringList{"1 2 3 extra"} << true << 1.0 << 2.0 << 3;
    QTest::newRow("only two") << QStringList{"1 2"} << false << 0.0 << 0.0 << 0;
    QTest::newRow("a word") << QStringList{"1 two 3"} << false << 0.0 << 0.0 << 0;
    QTest::newRow("points not whole") << QStringList{"1 2 3.5"} << false << 0.0 << 0.0 << 0;
    // "inf" reads as a floating-point number, so it takes a separate check to keep it out of the
    // grid.
    QTest::newRow("not finite") << QStringList{"inf 2 3"} << false << 0.0 << 0.0 << 0;
    QTest::newRow("no answer") << QStringList{} << false << 0.0 << 0.0 << 0;
}

void TestDeviceReplies::sweep() {
    QFETCH(QStringList, lines);
    QFETCH(bool, read);
    const std::optional<SweepGrid> grid = parseSweepReply(lines);
    QCOMPARE(grid.has_value(), read);
    // Without a grid there is nothing to dereference, and the zeros in such rows are mere fillers.
    if (!read)
        return;
    QTEST(grid->startHz, "start");
    QTEST(grid->stopHz, "stop");
    QTEST(grid->points, "points");
    // The answer carries just start, stop and points, so the grid must come out linear and without
    // segments.
    QVERIFY(!grid->log);
    QCOMPARE(grid->segments, 0);
}

// The number answers: external gain, battery, battery offset.
void TestDeviceReplies::numbers_data() {
    QTest::addColumn<int>("query"); // 0 ext_gain, 1 vbat, 2 vbat_offset
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<std::optional<double>>("value");
    using V = std::optional<double>;
    // The echoed command in front of the number is skipped.
    QTest::newRow("gain, last number line") << 0 << QStringList{"ext_gain", "12.5"} << V(12.5);
    QTest::newRow("gain, SI prefix") << 0 << QStringList{"1.5k"} << V(1500);
    // The command name with a question mark means that the device does not know the command, so
    // the 0 after it must not be taken as a gain.
    QTest::newRow("gain, unknown command") << 0 << QStringList{"ext_gain?", "0"} << V();
    QTest::newRow("gain, no number") << 0 << QStringList{"usage"} << V();
    QTest::newRow("battery") << 1 << QStringList{"4101 mV"} << V(4101);
    QTest::newRow("battery, no blank") << 1 << QStringList{"vbat: 3999mV"} << V(3999);
    // The unit has to be mV. Reading 4.1 as millivolts would be wrong by a factor of 1000.
    QTest::newRow("battery in volts") << 1 << QStringList{"4.1 V"} << V();
    QTest::newRow("battery, first line only") << 1 << QStringList{"?", "4101 mV"} << V();
    // The digits do not fit an int, so the answer is rejected and not cut down.
    QTest::newRow("battery, too many digits") << 1 << QStringList{"99999999999 mV"} << V();
    QTest::newRow("offset") << 2 << QStringList{" -25 "} << V(-25);
    QTest::newRow("offset not a number") << 2 << QStringList{"0x10"} << V();
    QTest::newRow("offset, no answer") << 2 << QStringList{} << V();
}

void TestDeviceReplies::numbers() {
    QFETCH(int, query);
    QFETCH(QStringList, lines);
    std::optional<double> got;
    if (query == 0) {
        got = parseExtGainReply(lines);
    } else {
        // These two parsers give whole numbers. The value is copied over only when present, so an
        // empty answer stays empty and does not become 0.
        const std::optional<int> n =
            query == 1 ? parseBatteryReply(lines) : parseVbatOffsetReply(lines);
        if (n)
            got = *n;
    }
    QTEST(got, "value");
}

void TestDeviceReplies::modulationAndLevel() {
    // The words may stand on a later line than the usage text.
    const ModulationReply both = parseModulationReply({"usage: modulation", "am fm burst ctcss"});
    QVERIFY(both.burst && both.ctcss);
    const ModulationReply none = parseModulationReply({"usage: modulation am fm"});
    QVERIFY(!none.burst && !none.ctcss);

    QCOMPARE(parseCtcssReply({" on "}), std::optional<bool>(true));
    QCOMPARE(parseCtcssReply({"off"}), std::optional<bool>(false));
    // The answer has three outcomes: on, off and unknown. Any other word must not be taken for
    // off.
    QCOMPARE(parseCtcssReply({"enabled"}), std::optional<bool>());
    QCOMPARE(parseCtcssReply({}), std::optional<bool>());

    // A usage text with a level range shows that the generator is active, and the range tells the
    // outputs apart: -38..9 is the high one, -76..-7 the low one.
    const LevelProbe high = parseLevelProbe({"usage: level -38..9"});
    QVERIFY(high.generatorActive && high.highOutput);
    const LevelProbe low = parseLevelProbe({"usage: level -76..-7"});
    QVERIFY(low.generatorActive && !low.highOutput);
    // The same -38 as a plain level is no usage text, so neither flag is set.
    const LevelProbe idle = parseLevelProbe({"-38 dBm"});
    QVERIFY(!idle.generatorActive && !idle.highOutput);
}

QTEST_APPLESS_MAIN(TestDeviceReplies)
#include "test_device_replies.moc"
