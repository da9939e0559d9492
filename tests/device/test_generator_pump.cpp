#include "core/device_model.h"
#include "device/generator_pump.h"
#include "device/shell_state.h"

#include <QTest>

namespace {

DeviceInfo torvi(std::optional<bool> ctcss = std::nullopt) {
    DeviceInfo info;
    info.model = &kModelTorvi;
    info.ctcss = ctcss;
    return info;
}

} // namespace

class TestGeneratorPump : public QObject {
    Q_OBJECT
private slots:
    void activitySwitch();
    void deviceShellComesBack_data();
    void deviceShellComesBack();
    void burstNeedsGeneratorAndType();
    void settingsFollowTheDevice();
};

// Entering the generator keeps the running scan for the return; both ways forget what the
// device's generator held, except its CTCSS state.
void TestGeneratorPump::activitySwitch() {
    GeneratorPump pump;
    pump.adoptDevice(torvi(true));
    pump.mirror().rfOn = true;
    pump.enter(ScanMode::Continuous);
    QCOMPARE(pump.activity(), Activity::Generator);
    QVERIFY(!pump.mirror().rfOn);
    QCOMPARE(pump.mirror().ctcss, std::optional<bool>(true));
    pump.mirror().levelDbm = -20;
    QCOMPARE(pump.leave(), ScanMode::Continuous);
    QCOMPARE(pump.activity(), Activity::Analyzer);
    QVERIFY(!pump.mirror().levelDbm);
    QCOMPARE(pump.mirror().ctcss, std::optional<bool>(true));
    pump.resetForOpen();
    QVERIFY(!pump.mirror().ctcss);
}

void TestGeneratorPump::deviceShellComesBack_data() {
    QTest::addColumn<QList<ShellCommand>>("written");
    QTest::addColumn<QByteArray>("next"); // empty: nothing
    QTest::newRow("paused and screen off")
        << QList<ShellCommand>{pauseCommand(), uiOffCommand(std::nullopt)} << QByteArray("resume");
    QTest::newRow("screen off") << QList<ShellCommand>{uiOffCommand(std::nullopt)}
                                << QByteArray("ui on");
    QTest::newRow("as the device left it") << QList<ShellCommand>{} << QByteArray();
}

void TestGeneratorPump::deviceShellComesBack() {
    QFETCH(QList<ShellCommand>, written);
    QFETCH(QByteArray, next);
    ShellState shell;
    for (const ShellCommand& cmd : written)
        shell.apply(cmd);
    const std::optional<ShellCommand> cmd = GeneratorPump().nextCommand(shell);
    QCOMPARE(cmd ? cmd->text : QByteArray(), next);
    if (cmd)
        QVERIFY(cmd->effects != ShellEffects());
}

void TestGeneratorPump::burstNeedsGeneratorAndType() {
    GeneratorPump pump;
    GenConfig g;
    g.type = SignalType::Burst;
    pump.setConfig(g, DeviceInfo());
    QVERIFY(!pump.canTriggerBurst()); // still the analyzer
    pump.enter(ScanMode::Off);
    QVERIFY(pump.canTriggerBurst());
    g.type = SignalType::Cw;
    pump.setConfig(g, DeviceInfo());
    QVERIFY(!pump.canTriggerBurst());
}

void TestGeneratorPump::settingsFollowTheDevice() {
    GeneratorPump pump;
    GenConfig g;
    g.freqHz = 1e12;
    pump.setConfig(g, DeviceInfo());
    QCOMPARE(pump.config().freqHz, 1e12); // no model: kept as given
    pump.setConfig(g, torvi());
    QCOMPARE(pump.config().freqHz, kModelTorvi.gen.lowMaxHz);
    pump.adoptDevice(torvi(false));
    QCOMPARE(pump.config().ctcss, std::optional<bool>(false));
    QCOMPARE(pump.mirror().ctcss, std::optional<bool>(false));
    TrackConfig t;
    t.mixer = false;
    pump.serveAsTracker(torvi(), t, true);
    QCOMPARE(pump.config().type, std::optional<SignalType>(SignalType::Cw));
    QCOMPARE(pump.config().rfOn, std::optional<bool>(true));
    QVERIFY(!pump.config().mixer);
}

QTEST_APPLESS_MAIN(TestGeneratorPump)
#include "test_generator_pump.moc"
