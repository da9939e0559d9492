/*
 * Checks the command list that brings an analyzer from the state recorded in a mirror to a wanted
 * SweepConfig, and the rule that tells a refusal from an answer. Each differenceList row names a
 * model, whether the mirror starts filled, and an edit to the default settings. The test lists the
 * commands twice against one mirror: the first list must match the row, and the second must be
 * empty. The refusal rows pass plain text lines to a static function, so no port or device takes
 * part.
 */
#include "core/device_model.h"
#include "core/value_records.h"
#include "device/analyzer_commands.h"
#include "device/command_texts.h"
#include "device/device_link.h"

#include <QTest>

#include <functional>

using Edit = std::function<void(SweepConfig&)>;
// The data table stores its cells as QVariant, so this function type has to be declared as a
// metatype before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(Edit)

class TestAnalyzerCommands : public QObject {
    Q_OBJECT
private slots:
    void differenceList_data();
    void differenceList();
    void refusal_data();
    void refusal();
};

void TestAnalyzerCommands::differenceList_data() {
    QTest::addColumn<bool>("basic");
    QTest::addColumn<bool>("primed"); // the device holds the default settings already
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QList<QByteArray>>("expected");

    // Leaves the defaults untouched, so such a row shows the effect of the mirror and the model
    // alone.
    const Edit none = [](SweepConfig&) {};
    QTest::newRow("everything from an empty mirror")
        << false << false << none
        << QList<QByteArray>{"mode low input",      "lna off",
                             "attenuate auto",      "rbw auto",
                             "ext_gain 0",          "sweep start 88000000",
                             "sweep stop 108000000"};
    QTest::newRow("basic edition has no amplifier")
        << true << false << none
        << QList<QByteArray>{"mode low input", "attenuate auto",       "rbw auto",
                             "ext_gain 0",     "sweep start 88000000", "sweep stop 108000000"};
    QTest::newRow("nothing when the device holds it")
        << false << true << none << QList<QByteArray>{};
    // A change of input invalidates the attenuation, the bandwidth and the range even though their
    // values are the same as before. The external gain stays valid, so no "ext_gain 0" is
    // expected.
    QTest::newRow("new input resends all but the gain")
        << true << true << Edit([](SweepConfig& c) { c.inputPath = InputPath::High; })
        << QList<QByteArray>{"mode high input", "attenuate auto", "rbw auto",
                             "sweep start 88000000", "sweep stop 108000000"};
    // The whole change is dropped, including the resend that a new input would cause on a model
    // that has one.
    QTest::newRow("HIGH input on a model without one")
        << false << true << Edit([](SweepConfig& c) { c.inputPath = InputPath::High; })
        << QList<QByteArray>{};
    QTest::newRow("values") << false << true << Edit([](SweepConfig& c) {
        c.lna = true;
        c.attenDb = 10;
        c.rbwKhz = 0.2;
        c.extGainDb = 12.5;
    }) << QList<QByteArray>{"lna on", "attenuate 10", "rbw 0.2", "ext_gain 12.5"};
    QTest::newRow("wide rbw and negative gain") << false << true << Edit([](SweepConfig& c) {
        c.rbwKhz = 850;
        c.extGainDb = -3;
    }) << QList<QByteArray>{"rbw 850", "ext_gain -3"};
    // 1000000.5 becomes 1000001 and 2000000.4 becomes 2000000.
    QTest::newRow("range in whole Hz, halves away from zero")
        << false << true << Edit([](SweepConfig& c) {
               c.startHz = 1000000.5;
               c.stopHz = 2000000.4;
           })
        << QList<QByteArray>{"sweep start 1000001", "sweep stop 2000000"};
    // Start and stop travel as a pair: only the stop changed, yet the unchanged 88000000 is listed
    // ahead of it.
    QTest::newRow("stop alone resends the range")
        << false << true << Edit([](SweepConfig& c) { c.stopHz = 100e6; })
        << QList<QByteArray>{"sweep start 88000000", "sweep stop 100000000"};
}

void TestAnalyzerCommands::differenceList() {
    QFETCH(bool, basic);
    QFETCH(bool, primed);
    QFETCH(Edit, edit);
    QFETCH(QList<QByteArray>, expected);
    const DeviceModel& model = basic ? kModelBasic : kModelTorvi;
    AnalyzerMirror mirror;
    if (primed)
        analyzerCommands(SweepConfig(), mirror, model);
    SweepConfig c;
    edit(c);
    QCOMPARE(commandTexts(analyzerCommands(c, mirror, model)), expected);
    // The mirror now holds what was listed.
    QCOMPARE(commandTexts(analyzerCommands(c, mirror, model)), QList<QByteArray>{});
}

void TestAnalyzerCommands::refusal_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("refused");
    // A refusal shows in the first line alone: it starts with "usage:" or ends in a question mark.
    QTest::newRow("usage text") << QStringList{"usage: lna on|off"} << true;
    QTest::newRow("question mark") << QStringList{"rbw 3?"} << true;
    QTest::newRow("no answer") << QStringList{} << false;
    QTest::newRow("plain answer") << QStringList{"ok"} << false;
    QTest::newRow("only the first line counts") << QStringList{"ok", "usage: x"} << false;
    QTest::newRow("not trimmed: leading blank") << QStringList{" usage: x"} << false;
    QTest::newRow("not trimmed: trailing blank") << QStringList{"what? "} << false;
    QTest::newRow("case-sensitive") << QStringList{"Usage: x"} << false;
}

void TestAnalyzerCommands::refusal() {
    QFETCH(QStringList, lines);
    QFETCH(bool, refused);
    QCOMPARE(DeviceLink::isRefusal(lines), refused);
}

QTEST_APPLESS_MAIN(TestAnalyzerCommands)
#include "test_analyzer_commands.moc"
