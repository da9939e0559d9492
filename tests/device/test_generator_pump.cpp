/*
 * Drives a GeneratorPump directly, without a link or an event loop, and compares the batches it
 * builds and the state it keeps between calls. The pump holds a wanted record, a mirror of what
 * the device has and the current activity. setConfig() changes the record; nextStep() compares it
 * with the mirror, returns what to do next and counts the returned commands as carried out. When
 * that turns out wrong, refused() or forget() corrects the mirror. Tests of refusals and losses
 * start from generating(), so that the next batch holds just the difference.
 */
#include "core/device_model.h"
#include "device/command_texts.h"
#include "device/generator_commands.h"
#include "device/generator_pump.h"
#include "device/shell_state.h"

#include <QTest>

#include <functional>

using Edit = std::function<void(GenConfig&)>;
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(GeneratorPump::Next)

namespace {

// An empty ctcss means that the device's tone state is not known. The hardware name matters as
// well: without it the frequency limit drops to the model's lowMaxHz, as settingsFollowTheDevice()
// shows.
DeviceInfo torvi(std::optional<bool> ctcss = std::nullopt) {
    DeviceInfo info;
    info.model = &kModelTorvi;
    info.hardware = QStringLiteral("YQ407");
    info.hasBurst = true;
    info.ctcss = ctcss;
    return info;
}

DeviceInfo basic() {
    DeviceInfo info;
    info.model = &kModelBasic;
    return info;
}

GenConfig carrier() {
    GenConfig g;
    g.type = SignalType::Cw;
    g.rfOn = true;
    g.freqHz = 100e6;
    g.levelDbm = -40;
    return g;
}

// A pump in the generator activity whose device holds g.
GeneratorPump generating(const GenConfig& g, const DeviceInfo& info) {
    // One discarded nextStep() is enough to fill the mirror, because the whole difference comes in
    // a single batch and counts as applied. A fresh ShellState asks for no resume first, so that
    // step is the settings. The model pointer in info must be set.
    GeneratorPump pump;
    pump.enter(ScanMode::Off);
    pump.setConfig(g, info);
    pump.nextStep(ShellState(), *info.model, false, false);
    return pump;
}

// Asking changes the pump: the returned commands are entered in the mirror. A second call with the
// same record therefore gives an empty list, which several tests use to show that nothing is left
// over.
QList<QByteArray> nextCommands(GeneratorPump& pump, const DeviceInfo& info) {
    return commandTexts(pump.nextStep(ShellState(), *info.model, false, false).batch.commands);
}

} // namespace

class TestGeneratorPump : public QObject {
    Q_OBJECT
private slots:
    void activitySwitch();
    void nextStep_data();
    void nextStep();
    void burstNeedsGeneratorAndType();
    void settingsFollowTheDevice();
    void adoptsARunningGenerator_data();
    void adoptsARunningGenerator();
    void refusalShowsWhatTheDeviceHolds_data();
    void refusalShowsWhatTheDeviceHolds();
    void refusalOfAnEarlierActivityChangesNothing();
    void lostCommandIsSentAgain();
};

// Entering the generator keeps the running scan for the return; both ways forget what the
// device's generator held, except its CTCSS state.
void TestGeneratorPump::activitySwitch() {
    const DeviceInfo info = torvi(true);
    GeneratorPump pump;
    pump.adoptDevice(info);
    // The scan mode given here is handed back by leave() below, so the caller can take up the
    // sweep again.
    pump.enter(ScanMode::Continuous);
    QCOMPARE(pump.activity(), Activity::Generator);
    pump.setConfig(carrier(), info);
    QVERIFY(!nextCommands(pump, info).isEmpty());
    QVERIFY(pump.mirror().rfOn);
    QCOMPARE(pump.leave(), ScanMode::Continuous);
    QCOMPARE(pump.activity(), Activity::Analyzer);
    QVERIFY(!pump.mirror().rfOn);
    QVERIFY(!pump.mirror().outputPath);
    QCOMPARE(pump.mirror().ctcss, std::optional<bool>(true));
    pump.enter(ScanMode::Off);
    // The record has not changed since the first visit, yet the mode command leads again, because
    // leaving emptied the mirror.
    QCOMPARE(nextCommands(pump, info).first(), QByteArray("mode low output"));
    // Opening a port may mean another device, so this goes further than leave() and drops the tone
    // state too.
    pump.resetForOpen();
    QCOMPARE(pump.activity(), Activity::Analyzer);
    QVERIFY(!pump.mirror().ctcss);
}

void TestGeneratorPump::nextStep_data() {
    QTest::addColumn<QList<ShellCommand>>("written");
    QTest::addColumn<bool>("screenOffWanted");
    QTest::addColumn<bool>("titleStale");
    QTest::addColumn<bool>("applied"); // the device holds the settings already
    QTest::addColumn<GeneratorPump::Next>("next");
    using C = QList<ShellCommand>;
    using N = GeneratorPump::Next;
    const C paused{pauseCommand(), uiOffCommand(QByteArray())};
    const C screenOff{uiOffCommand(QByteArray())};
    // Settings are pending in this row, but resuming a paused device goes ahead of them.
    QTest::newRow("paused: resume first") << paused << true << false << false << N::Resume;
    // A screen that should come back waits until the settings are out, as the next row shows. For
    // the tracker it is the other way round: the screen goes off before any setting.
    QTest::newRow("settings while the screen is off")
        << screenOff << false << false << false << N::Settings;
    QTest::newRow("screen back after the settings")
        << screenOff << false << false << true << N::ScreenOn;
    QTest::newRow("as the device left it") << C{} << false << false << true << N::Nothing;
    QTest::newRow("tracker: screen off first") << C{} << true << false << false << N::ScreenOff;
    // The screen is already off, but a stale title needs the screen-off command once more to carry
    // the new text.
    QTest::newRow("tracker: a new title") << screenOff << true << true << true << N::ScreenOff;
    QTest::newRow("tracker keeps its screen off")
        << screenOff << true << false << true << N::Nothing;
}

void TestGeneratorPump::nextStep() {
    QFETCH(QList<ShellCommand>, written);
    QFETCH(bool, screenOffWanted);
    QFETCH(bool, titleStale);
    QFETCH(bool, applied);
    QFETCH(GeneratorPump::Next, next);
    ShellState shell;
    // Replaying commands into the ShellState puts it in the condition the device would be in after
    // them.
    for (const ShellCommand& cmd : written)
        shell.apply(cmd);
    GeneratorPump pump = applied ? generating(carrier(), torvi()) : GeneratorPump();
    if (!applied) {
        pump.enter(ScanMode::Off);
        pump.setConfig(carrier(), torvi());
    }
    const GeneratorPump::Step step = pump.nextStep(shell, kModelTorvi, screenOffWanted, titleStale);
    QCOMPARE(step.next, next);
    // A batch comes with the Settings step alone; the other steps name an action and leave the
    // batch empty.
    QCOMPARE(step.batch.commands.isEmpty(), next != GeneratorPump::Next::Settings);
    // The two lists run in parallel: before[i] is the mirror as it was ahead of commands[i], and
    // refused() needs that pair.
    QCOMPARE(step.batch.before.size(), step.batch.commands.size());
}

void TestGeneratorPump::burstNeedsGeneratorAndType() {
    const DeviceInfo info = torvi();
    GenConfig g = carrier();
    g.type = SignalType::Burst;
    GeneratorPump pump;
    pump.setConfig(g, info);
    QVERIFY(!pump.canTriggerBurst()); // still the analyzer
    pump = generating(g, info);
    QVERIFY(pump.canTriggerBurst());
    QCOMPARE(commandTexts(pump.burstBatch(kModelTorvi).commands),
             QList<QByteArray>{"modulation trigger"});
    // Settings still to be sent go before the trigger.
    g.burstPeriodS = 0.5;
    pump.setConfig(g, info);
    const GeneratorBatch batch = pump.burstBatch(kModelTorvi);
    QCOMPARE(commandTexts(batch.commands),
             (QList<QByteArray>{"modulation period 500m", "modulation trigger"}));
    // The trigger gets its own snapshot too, so the lists stay the same length when it is
    // appended.
    QCOMPARE(batch.before.size(), 2);
    g.type = SignalType::Cw;
    pump.setConfig(g, info);
    // No step was taken after the type changed, so the answer follows the wanted record and not
    // what the device still holds.
    QVERIFY(!pump.canTriggerBurst());
}

void TestGeneratorPump::settingsFollowTheDevice() {
    GeneratorPump pump;
    GenConfig g;
    g.freqHz = 1e12;
    pump.setConfig(g, DeviceInfo());
    // Without a model there is no range to apply, so even 1e12 Hz is kept until a device is known.
    QCOMPARE(pump.config().freqHz, 1e12); // no model: kept as given
    DeviceInfo plain = torvi();
    plain.hardware.clear();
    pump.setConfig(g, plain);
    QCOMPARE(pump.config().freqHz, kModelTorvi.gen.lowMaxHz);
    pump.adoptDevice(torvi(false));
    // Adopting a device copies its tone state into the record as well as the mirror, so the two
    // agree and no command results.
    QCOMPARE(pump.config().ctcss, std::optional<bool>(false));
    QCOMPARE(pump.mirror().ctcss, std::optional<bool>(false));
    TrackConfig t;
    t.mixer = false;
    pump.serveAsTracker(torvi(), t, true);
    QCOMPARE(pump.config().type, std::optional<SignalType>(SignalType::Cw));
    QCOMPARE(pump.config().rfOn, std::optional<bool>(true));
    QVERIFY(!pump.config().mixer);
}

void TestGeneratorPump::adoptsARunningGenerator_data() {
    QTest::addColumn<double>("deviceHz");
    QTest::addColumn<double>("movedFrom"); // 0: not moved
    QTest::newRow("in range") << 100e6 << 0.0;
    QTest::newRow("above the range") << 20e9 << 20e9;
    // The fraction of 0.4 Hz must not be reported as a move; just a frequency outside the range
    // returns its old value.
    QTest::newRow("a fraction of a hertz off") << 100000000.4 << 0.0;
}

void TestGeneratorPump::adoptsARunningGenerator() {
    QFETCH(double, deviceHz);
    QFETCH(double, movedFrom);
    DeviceInfo info = torvi();
    info.generatorActive = true;
    // Equal start and stop describe a carrier at deviceHz.
    info.deviceSweep = SweepGrid{deviceHz, deviceHz, 450, false, 0};
    GeneratorPump pump;
    const std::optional<double> moved = pump.adoptRunning(info);
    QCOMPARE(moved.value_or(0), movedFrom);
    QCOMPARE(pump.activity(), Activity::Generator);
    QCOMPARE(pump.leave(), ScanMode::Off); // nothing to resume after an adoption
}

void TestGeneratorPump::refusalShowsWhatTheDeviceHolds_data() {
    QTest::addColumn<bool>("basicEdition");
    QTest::addColumn<Edit>("held");    // the device's settings, from the carrier
    QTest::addColumn<Edit>("request"); // the new record, from the held one
    QTest::addColumn<QByteArray>("refused");
    QTest::addColumn<bool>("corrected");
    QTest::addColumn<Edit>("shown");             // the record afterwards, from the request
    QTest::addColumn<QList<QByteArray>>("next"); // what the pump sends then
    const Edit none = [](GenConfig&) {};
    using L = QList<QByteArray>;

    // The request of -20 with a gain of 5 is sent as "level -25". The device still holds -45, and
    // adding the gain gives the -40 that the record shows again.
    QTest::newRow("level: the device's level")
        << false << Edit([](GenConfig& g) { g.extGainDb = 5; })
        << Edit([](GenConfig& g) { g.levelDbm = -20; }) << QByteArray("level -25") << true
        << Edit([](GenConfig& g) { g.levelDbm = -40; }) << L{};
    // The frequency in the same batch had already made the level unknown, so there is no old value
    // to return to. The record keeps its number but marks it as not known.
    QTest::newRow("level after a new frequency: not known")
        << false << none << Edit([](GenConfig& g) {
               g.freqHz = 200e6;
               g.levelDbm = -20;
           })
        << QByteArray("level -20") << true << Edit([](GenConfig& g) { g.levelKnown = false; })
        << L{};
    QTest::newRow("RF on") << false << Edit([](GenConfig& g) { g.rfOn = false; })
                           << Edit([](GenConfig& g) { g.rfOn = true; }) << QByteArray("output on")
                           << true << Edit([](GenConfig& g) { g.rfOn = false; }) << L{};
    QTest::newRow("modulation rate")
        << false << Edit([](GenConfig& g) { g.type = SignalType::Am; })
        << Edit([](GenConfig& g) { g.modHz = 400; }) << QByteArray("modulation freq 400") << true
        << Edit([](GenConfig& g) { g.modHz = 1000; }) << L{};
    QTest::newRow("burst count") << false << Edit([](GenConfig& g) { g.type = SignalType::Burst; })
                                 << Edit([](GenConfig& g) { g.burstCount = 9; })
                                 << QByteArray("modulation count 9") << true
                                 << Edit([](GenConfig& g) { g.burstCount = 0; }) << L{};
    QTest::newRow("frequency of a carrier")
        << false << none << Edit([](GenConfig& g) { g.freqHz = 300e6; })
        << QByteArray("sweep cw 300000000") << true << Edit([](GenConfig& g) { g.freqHz = 100e6; })
        << L{};
    QTest::newRow("CTCSS") << false << Edit([](GenConfig& g) { g.ctcss = false; })
                           << Edit([](GenConfig& g) { g.ctcss = true; })
                           << QByteArray("modulation ctcss on") << true
                           << Edit([](GenConfig& g) { g.ctcss = false; }) << L{};
    // Gain and "sweep go" leave the record as requested, yet the empty next list shows that the
    // difference is not tried again.
    QTest::newRow("external gain: the request stays, not sent again")
        << false << none << Edit([](GenConfig& g) { g.extGainDb = 5; }) << QByteArray("ext_gain 5")
        << false << none << L{};
    QTest::newRow("sweep go: the request stays, not sent again")
        << false << none << Edit([](GenConfig& g) { g.type = SignalType::Sweep; })
        << QByteArray("sweep go") << false << none << L{};
    // The batch was built as if the mode command had switched the RF off. With the mode refused
    // the device is still on LOW with its RF on, so frequency, level and an explicit "output off"
    // have to follow.
    QTest::newRow("HIGH output refused: the RF the device kept goes off")
        << true << none << Edit([](GenConfig& g) {
               g.outputPath = OutputPath::High;
               g.freqHz = 300e6;
               g.rfOn = false;
           })
        << QByteArray("mode high output") << true
        << Edit([](GenConfig& g) { g.outputPath = OutputPath::Low; })
        << L{"sweep cw 300000000", "level -38", "output off"};
}

// The device keeps what it held before the refused command: the mirror says so, the record
// shows it where it can, and nothing is sent again for it.
void TestGeneratorPump::refusalShowsWhatTheDeviceHolds() {
    QFETCH(bool, basicEdition);
    QFETCH(Edit, held);
    QFETCH(Edit, request);
    QFETCH(QByteArray, refused);
    QFETCH(bool, corrected);
    QFETCH(Edit, shown);
    QFETCH(QList<QByteArray>, next);
    // The tone is known to be off here, so switching it on in the CTCSS row produces a command
    // that can be refused.
    const DeviceInfo info = basicEdition ? basic() : torvi(false);
    GenConfig g = carrier();
    held(g);
    GeneratorPump pump = generating(g, info);
    request(g);
    pump.setConfig(g, info);
    // Read back from the pump because setConfig() may limit what it is given; the expected record
    // has to start from the adjusted values.
    const GenConfig requested = pump.config();
    const GeneratorBatch batch = pump.nextStep(ShellState(), *info.model, false, false).batch;
    const qsizetype index = commandTexts(batch.commands).indexOf(refused);
    QVERIFY2(index >= 0, commandTexts(batch.commands).join(", ").constData());

    const std::optional<GenConfig> result =
        pump.refused(batch.commands[index], batch.before[index], batch.epoch, *info.model);
    QCOMPARE(result.has_value(), corrected);
    GenConfig expected = requested;
    shown(expected);
    QCOMPARE(pump.config(), expected);
    if (result)
        QCOMPARE(*result, expected);
    QCOMPARE(nextCommands(pump, info), next);
    // The second call shows that the correction settles and does not send the same lines in a
    // loop.
    QCOMPARE(nextCommands(pump, info), QList<QByteArray>{});
}

void TestGeneratorPump::refusalOfAnEarlierActivityChangesNothing() {
    const DeviceInfo info = torvi();
    GeneratorPump pump = generating(carrier(), info);
    GenConfig g = carrier();
    g.levelDbm = -20;
    pump.setConfig(g, info);
    const GeneratorBatch batch = pump.nextStep(ShellState(), kModelTorvi, false, false).batch;
    // Leaving and entering again starts a new epoch with an empty mirror. A late refusal still
    // carries the old batch's epoch, so it must neither undo the record's -20 nor put old values
    // back into the mirror.
    pump.leave();
    pump.enter(ScanMode::Off);
    QCOMPARE(batch.commands.first().text, QByteArray("level -20"));
    QVERIFY(!pump.refused(batch.commands.first(), batch.before.first(), batch.epoch, kModelTorvi));
    QCOMPARE(pump.config(), g);
    QVERIFY(!pump.mirror().levelDbm);
    QVERIFY(!pump.mirror().outputPath);
}

void TestGeneratorPump::lostCommandIsSentAgain() {
    const DeviceInfo info = torvi();
    GeneratorPump pump = generating(carrier(), info);
    // Forgetting a line clears what it had set in the mirror, so the level is sent again. The
    // trigger is an action without a held value, so forgetting it must not fire a second burst.
    pump.forget("level -40");
    pump.forget("modulation trigger");
    QCOMPARE(nextCommands(pump, info), QList<QByteArray>{"level -40"});
    QCOMPARE(nextCommands(pump, info), QList<QByteArray>{});
}

// No application object is created, because every call here returns its result directly.
QTEST_APPLESS_MAIN(TestGeneratorPump)
#include "test_generator_pump.moc"
