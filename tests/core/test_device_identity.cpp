/*
 * Checks how a device is identified from the texts it sends: its model, its firmware number, its
 * command list, a level in dBm and the name shown for it. Each parser has a table of raw texts
 * with expected results and a short test that runs one row. The firmware and name tests put the
 * texts into a DeviceInfo first, since those functions work on that record. The double colon in
 * the calls is needed because the test slots have the same names as the functions under test and
 * would hide them.
 */
#include "core/device_identity.h"

#include "core/device_model.h"

#include <QTest>

#include <climits>

class TestDeviceIdentity : public QObject {
    Q_OBJECT
private slots:
    void detectModel_data();
    void detectModel();
    void firmwareVersion_data();
    void firmwareVersion();
    void parseCommandList_data();
    void parseCommandList();
    void parseDbmLine_data();
    void parseDbmLine();
    void displayName_data();
    void displayName();
};

using ModelPtr = const DeviceModel*;
// A row value takes the type of its expression, so an absent model is written as
// ModelPtr(nullptr). A bare nullptr would not match the column type.
Q_DECLARE_METATYPE(ModelPtr)

void TestDeviceIdentity::detectModel_data() {
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("version");
    QTest::addColumn<ModelPtr>("expected");
    QTest::newRow("Torvi+ in lower case") << "  brelix torvi+ 4.2\nx"
                                          << "" << &kModelTorviPlus;
    // The info line decides here, although the version text carries a different name.
    QTest::newRow("Torvi") << "Brelix TORVI\n"
                           << "Brelix1" << &kModelTorvi;
    QTest::newRow("basic") << "BRELIX edition 1"
                           << "" << &kModelBasic;
    // The name has to open the line; blanks in front of it are allowed, as the first row shows,
    // but other words are not.
    QTest::newRow("basic word not at start") << "Model: Brelix"
                                             << "" << ModelPtr(nullptr);
    // The plus model on the second line is not seen. The first line is not recognised, so the
    // version decides.
    QTest::newRow("later line ignored") << "Something\nBrelix TORVI+"
                                        << "Brelix4 v1" << &kModelTorvi;
    QTest::newRow("version Brelix4") << ""
                                     << "Brelix4_v1.4-266" << &kModelTorvi;
    QTest::newRow("version Brelix") << ""
                                    << "Brelix_v0.9" << &kModelBasic;
    // Unlike the info line, the version text is matched with case.
    QTest::newRow("version in lower case") << ""
                                           << "brelix4_v1.4" << ModelPtr(nullptr);
    // The version can tell the basic model from the Torvi but does not look at the rest of the
    // name, so the plus model needs an info line.
    QTest::newRow("version alone is never Torvi+") << ""
                                                   << "Brelix TORVI+" << &kModelBasic;
    QTest::newRow("nothing known") << "Other device"
                                   << "x1" << ModelPtr(nullptr);
}

void TestDeviceIdentity::detectModel() {
    QFETCH(QString, info);
    QFETCH(QString, version);
    QFETCH(ModelPtr, expected);
    QCOMPARE(::detectModel(info, version), expected);
}

void TestDeviceIdentity::firmwareVersion_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("old");
    QTest::newRow("no version") << "Brelix4" << 0 << true;
    // The number is major * 1000000 + minor * 1000 + build: 1000000 + 4000 + 266. It is also the
    // first that does not count as old; 265 in the next row still does.
    QTest::newRow("1.4-266") << "Brelix4_v1.4-266-gabc" << 1004266 << false;
    QTest::newRow("1.4-265") << "v1.4-265" << 1004265 << true;
    QTest::newRow("2.0-1") << "x v2.0-1" << 2000001 << false;
    QTest::newRow("capital V is not the pattern") << "V1.4-266" << 0 << true;
    // The later and higher version is not considered, which leaves the firmware old.
    QTest::newRow("first match counts") << "v1.0-1 v2.0-1" << 1000001 << true;
    // 3000 * 1000000 does not fit an int, so the result stops at INT_MAX and does not wrap to a
    // negative number that would look old.
    QTest::newRow("sum saturates") << "v3000.0-0" << INT_MAX << false;
    QTest::newRow("huge parts saturate") << "v2147483647.2147483647-2147483647" << INT_MAX << false;
    // The build does not fit an int and adds nothing, while major and minor still count: 1000000 +
    // 4000.
    QTest::newRow("part beyond int counts as 0") << "v1.4-99999999999999999999" << 1004000 << true;
}

void TestDeviceIdentity::firmwareVersion() {
    QFETCH(QString, version);
    QFETCH(int, expected);
    QFETCH(bool, old);
    DeviceInfo info;
    info.version = version;
    QCOMPARE(::firmwareVersion(info), expected);
    QCOMPARE(isOldFirmware(info), old);
}

void TestDeviceIdentity::parseCommandList_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("capital C ignored, double space")
        << QStringList{"Commands: a b", "commands: scan  sweep"} << QStringList{"scan", "sweep"};
    // Text in front of the marker is dropped, no blank is needed after it, and a repeated command
    // stays in the list twice.
    QTest::newRow("several marker lines add up")
        << QStringList{"help commands: a b", "x", "commands:c a"}
        << QStringList{"a", "b", "c", "a"};
    QTest::newRow("no marker") << QStringList{"scan sweep"} << QStringList{};
    // The line is cut after the first marker, so the second one is an ordinary word of the list.
    QTest::newRow("first occurrence")
        << QStringList{"commands: commands: x"} << QStringList{"commands:", "x"};
}

void TestDeviceIdentity::parseCommandList() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    QCOMPARE(::parseCommandList(lines), expected);
}

void TestDeviceIdentity::parseDbmLine_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("expected");
    // The first line that matches as a whole wins, with blanks around it ignored.
    QTest::newRow("second line with spaces") << QStringList{"zero", " 174 dBm  "} << 174;
    QTest::newRow("negative, no space") << QStringList{"-12dBm"} << -12;
    QTest::newRow("lower-case dbm") << QStringList{"-12 dbm"} << 99;
    QTest::newRow("no lines") << QStringList{} << 99;
    QTest::newRow("extra text") << QStringList{"level 5 dBm"} << 99;
    // A number that does not fit an int does not end the search; the next line is tried.
    QTest::newRow("too large for int is skipped") << QStringList{"99999999999 dBm", "7 dBm"} << 7;
}

void TestDeviceIdentity::parseDbmLine() {
    QFETCH(QStringList, lines);
    QFETCH(int, expected);
    // 99 is the fallback. It appears as an expected value just where no line can be read.
    QCOMPARE(::parseDbmLine(lines, 99), expected);
}

void TestDeviceIdentity::displayName_data() {
    QTest::addColumn<ModelPtr>("model");
    QTest::addColumn<QString>("hardware");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("expected");
    // With no version the " - " separator is left out too.
    QTest::newRow("unknown with hardware") << ModelPtr(nullptr) << "YQ405"
                                           << ""
                                           << "unknown YQ405";
    // Hardware that only repeats the model name is not shown twice. The comparison is exact, so
    // the lower-case spelling in the next row is shown.
    QTest::newRow("hardware equals name")
        << &kModelTorvi << kModelTorvi.name << "X" << kModelTorvi.name + " - X";
    QTest::newRow("hardware differs in case") << &kModelTorvi << "brelix torvi"
                                              << "X" << kModelTorvi.name + " brelix torvi - X";
    QTest::newRow("no hardware") << &kModelBasic << ""
                                 << "v1"
                                 << "Brelix - v1";
}

void TestDeviceIdentity::displayName() {
    QFETCH(ModelPtr, model);
    QFETCH(QString, hardware);
    QFETCH(QString, version);
    QFETCH(QString, expected);
    DeviceInfo info;
    info.model = model;
    info.hardware = hardware;
    info.version = version;
    QCOMPARE(info.displayName(), expected);
}

QTEST_GUILESS_MAIN(TestDeviceIdentity)
#include "test_device_identity.moc"
