/*
 * Checks how generator settings are turned into device commands. generatorCommands compares a
 * wanted GenConfig with a GeneratorMirror of what the device is taken to hold, returns commands
 * for the differences and brings the mirror up to date, so the result depends on the earlier calls
 * with the same mirror. updateGeneratorMirror makes the entry of a lost command unknown again, and
 * genConfigFromDevice fills a record and a mirror from a device found generating. The tests work
 * on plain values, without a link or an event loop.
 */
#include "core/device_model.h"
#include "core/generator_model.h"
#include "core/value_records.h"
#include "device/command_texts.h"
#include "device/generator_commands.h"

#include <QTest>

#include <functional>

using Edit = std::function<void(GenConfig&)>;
Q_DECLARE_METATYPE(Edit)

namespace {

// A CW carrier with the RF on, the way the generator page starts once it is switched on.
GenConfig carrier(double hz = 433920000.0, double dbm = -40) {
    // Fields not set here keep their defaults, and the expected lists depend on them: the low
    // output, an external gain of 0, a sweep span of 10 MHz and a sweep time of 2 s.
    GenConfig g;
    g.type = SignalType::Cw;
    g.rfOn = true;
    g.freqHz = hz;
    g.levelDbm = dbm;
    return g;
}

// The record is taken by value, so the base stays unchanged and many rows can be derived from it.
GenConfig edited(GenConfig g, const Edit& edit) {
    edit(g);
    return g;
}

const DeviceModel& modelOf(bool basic) {
    return basic ? kModelBasic : kModelTorvi;
}

// Names of the mirror entries that are known.
QStringList knownEntries(const GeneratorMirror& m) {
    // Names are added in a fixed order, so two results can be compared as lists. A new mirror
    // entry needs a line here and a value in everythingKnown, or the test for lost commands cannot
    // notice it.
    QStringList known;
    auto note = [&known](bool has, const char* name) {
        if (has)
            known << QString::fromLatin1(name);
    };
    note(m.outputPath.has_value(), "outputPath");
    note(m.mixer.has_value(), "mixer");
    note(m.rfOn.has_value(), "rfOn");
    note(m.sweepRunning.has_value(), "sweepRunning");
    note(m.extGainDb.has_value(), "extGainDb");
    note(m.levelDbm.has_value(), "levelDbm");
    note(m.levelChangeDb.has_value(), "levelChangeDb");
    note(m.sweepS.has_value(), "sweepS");
    note(m.frequency.has_value(), "frequency");
    note(m.modulation.has_value(), "modulation");
    note(m.modHz.has_value(), "modHz");
    note(m.amDepth.has_value(), "amDepth");
    note(m.fmDevHz.has_value(), "fmDevHz");
    note(m.burstPeriodS.has_value(), "burstPeriodS");
    note(m.burstOnS.has_value(), "burstOnS");
    note(m.burstCount.has_value(), "burstCount");
    note(m.ctcss.has_value(), "ctcss");
    return known;
}

// Sets each entry that knownEntries looks at. For its user it matters that they are set, not to
// what.
GeneratorMirror everythingKnown() {
    GeneratorMirror m;
    m.outputPath = OutputPath::Low;
    m.mixer = true;
    m.rfOn = true;
    m.sweepRunning = false;
    m.extGainDb = 0;
    m.levelDbm = -40;
    m.levelChangeDb = 0;
    m.sweepS = 2;
    m.frequency = {433920000, 0};
    m.modulation = QByteArray("off");
    m.modHz = 1000;
    m.amDepth = 80;
    m.fmDevHz = 3000;
    m.burstPeriodS = 0.001;
    m.burstOnS = 0.0001;
    m.burstCount = 0;
    m.ctcss = false;
    return m;
}

DeviceInfo generatingDevice(const DeviceModel& model, double startHz, double stopHz) {
    DeviceInfo info;
    // Keeps a pointer, so the model must outlive the returned info; the constants from modelOf do.
    info.model = &model;
    info.hardware = QStringLiteral("YQ407");
    info.hasBurst = true;
    info.generatorActive = true;
    // Equal start and stop frequencies describe a carrier. Values the device may not have
    // reported, such as the sweep time, are left for the caller to fill in.
    info.deviceSweep = SweepGrid{startHz, stopHz, 450, false, 0};
    return info;
}

} // namespace

class TestGeneratorCommands : public QObject {
    Q_OBJECT
private slots:
    void differenceLists_data();
    void differenceLists();
    void mirrorAfterAModeChange();
    void burstTimes_data();
    void burstTimes();
    void lostCommandForgetsItsEntry_data();
    void lostCommandForgetsItsEntry();
    void settingsReadAtConnect_data();
    void settingsReadAtConnect();
};

void TestGeneratorCommands::differenceLists_data() {
    QTest::addColumn<bool>("basic");
    QTest::addColumn<QList<GenConfig>>("earlier"); // listed first, from the empty mirror
    QTest::addColumn<GenConfig>("config");
    QTest::addColumn<QList<QByteArray>>("expected");
    using L = QList<QByteArray>;
    using G = QList<GenConfig>;
    const GenConfig on = carrier();
    const GenConfig basicOn = carrier(100e6, -30);
    // The level change of 3 differs from the default, so the rows show when "levelchange" is sent
    // and when it is taken back.
    const GenConfig sweeping = edited(on, [](GenConfig& g) {
        g.type = SignalType::Sweep;
        g.levelChangeDb = 3;
    });

    // With nothing known, "mode" goes first because it puts other settings back to defaults. Those
    // defaults already fit a carrier with the mixer on, so no modulation, sweep or mixer command
    // follows.
    QTest::newRow("CW from nothing on a Torvi")
        << false << G{} << on
        << L{"mode low output", "ext_gain 0", "sweep cw 433920000", "level -40", "output on"};
    QTest::newRow("nothing twice") << false << G{on} << on << L{};
    // An empty RF state means no wish: no "output" command is sent, although after "mode" the
    // mirror holds RF as off.
    QTest::newRow("RF not chosen yet")
        << false << G{} << edited(on, [](GenConfig& g) { g.rfOn.reset(); })
        << L{"mode low output", "ext_gain 0", "sweep cw 433920000", "level -40"};
    QTest::newRow("no signal type: no modulation settings")
        << false << G{} << edited(on, [](GenConfig& g) { g.type.reset(); })
        << L{"mode low output", "ext_gain 0", "sweep cw 433920000", "level -40", "output on"};
    // The level is sent again after a retune, although its wanted value of -40 has not changed.
    QTest::newRow("frequency: the level follows")
        << false << G{on} << edited(on, [](GenConfig& g) { g.freqHz = 100e6; })
        << L{"sweep cw 100000000", "level -40"};
    QTest::newRow("unknown level is not sent") << false << G{on} << edited(on, [](GenConfig& g) {
        g.freqHz = 100e6;
        g.levelKnown = false;
    }) << L{"sweep cw 100000000"};
    // The wanted level applies behind the external gain, so the device gets the difference: -25.5
    // - 10 = -35.5.
    QTest::newRow("level at the connector, without the external gain")
        << false << G{edited(on, [](GenConfig& g) { g.extGainDb = 10; })}
        << edited(on,
                  [](GenConfig& g) {
                      g.extGainDb = 10;
                      g.levelDbm = -25.5;
                  })
        << L{"level -35.5"};
    // A changed gain alters the device level even though the wanted level stays: -40 - (-3) = -37.
    // The gain is sent before the level.
    QTest::newRow("new external gain moves the level")
        << false << G{on} << edited(on, [](GenConfig& g) { g.extGainDb = -3; })
        << L{"ext_gain -3", "level -37"};
    QTest::newRow("RF off") << false << G{on} << edited(on, [](GenConfig& g) { g.rfOn = false; })
                            << L{"output off"};
    QTest::newRow("normal path below the boundary")
        << false << G{on} << edited(on, [](GenConfig& g) { g.mixer = false; })
        << L{"output normal"};
    // "sweep go" comes last, when the range, level and time have been sent.
    QTest::newRow("sweep from CW")
        << false << G{on} << sweeping
        << L{"sweep center 433920000", "sweep span 10000000", "level -40",
             "levelchange 3",          "sweeptime 2",         "sweep go"};
    // The running sweep is aborted before the retune. The level change goes back from 3 to 0,
    // while the sweep time is left alone, as a carrier does not use it.
    QTest::newRow("CW from a sweep")
        << false << G{on, sweeping} << on
        << L{"sweep abort", "sweep cw 433920000", "level -40", "levelchange 0"};
    // The sweep is already running in the mirror, so a new time needs neither the range nor
    // another "sweep go".
    QTest::newRow("sweep time only")
        << false << G{sweeping} << edited(sweeping, [](GenConfig& g) { g.sweepS = 0.5; })
        << L{"sweeptime 0.5"};
    // Rate and depth are sent before "modulation am", so the modulation starts with its own
    // values.
    QTest::newRow("AM with depth") << false << G{on} << edited(on, [](GenConfig& g) {
        g.type = SignalType::Am;
        g.modHz = 500;
        g.amDepth = 50;
        g.levelChangeDb = 7; // only a sweep changes its level
    }) << L{"modulation freq 500", "modulation depth 50", "modulation am"};
    QTest::newRow("FM tone") << false << G{on}
                             << edited(on,
                                       [](GenConfig& g) {
                                           g.type = SignalType::Fm;
                                           g.modHz = 67;
                                           g.fmDevHz = 2500;
                                           g.ctcss = true;
                                       })
                             << L{"modulation ctcss on", "modulation freq 67",
                                  "modulation deviation 2500", "modulation fm"};
    // Rate and deviation stay as they are on the device; switching the modulation off is enough
    // for a carrier.
    QTest::newRow("back to CW from FM")
        << false << G{edited(on, [](GenConfig& g) { g.type = SignalType::Fm; })} << on
        << L{"modulation off"};
    // Times pass through the suffix format: 0.25 s becomes 250m and 0.000002 s becomes 2u.
    QTest::newRow("burst") << false << G{on}
                           << edited(on,
                                     [](GenConfig& g) {
                                         g.type = SignalType::Burst;
                                         g.burstPeriodS = 0.25;
                                         g.burstOnS = 0.000002;
                                         g.burstCount = 5;
                                     })
                           << L{"modulation period 250m", "modulation ontime 2u",
                                "modulation count 5", "modulation burst"};
    QTest::newRow("CW from nothing on the basic edition: no mixer")
        << true << G{} << basicOn
        << L{"mode low output", "ext_gain 0", "sweep cw 100000000", "level -30", "output on"};
    // The wanted deviation of 5000 is dropped for this model; the rate is still sent.
    QTest::newRow("FM without depth or deviation control")
        << true << G{basicOn}
        << edited(basicOn,
                  [](GenConfig& g) {
                      g.type = SignalType::Fm;
                      g.modHz = 2000;
                      g.fmDevHz = 5000;
                  })
        << L{"modulation freq 2000", "modulation fm"};
    QTest::newRow("external modulation has no rate")
        << true << G{basicOn} << edited(basicOn, [](GenConfig& g) { g.type = SignalType::Ext; })
        << L{"modulation extern"};
    // Another output means a new "mode", which undoes what was set before. That is why "ext_gain
    // 0" and "output on" are repeated although their wanted values are the same as in the earlier
    // record.
    QTest::newRow("HIGH output: a new mode, the CTCSS state stays known")
        << true << G{edited(basicOn, [](GenConfig& g) { g.ctcss = false; })}
        << edited(basicOn,
                  [](GenConfig& g) {
                      g.outputPath = OutputPath::High;
                      g.freqHz = 500e6;
                      g.levelDbm = 0;
                      g.ctcss = false;
                  })
        << L{"mode high output", "ext_gain 0", "sweep cw 500000000", "level 0", "output on"};
    // The earlier record already selected the HIGH output, so no "mode" is sent. The wanted level
    // change of 5 has no effect there, and the new range brings the level along again.
    QTest::newRow("sweep on the HIGH output: no level change, no sweep go")
        << true << G{edited(basicOn, [](GenConfig& g) { g.outputPath = OutputPath::High; })}
        << edited(basicOn,
                  [](GenConfig& g) {
                      g.outputPath = OutputPath::High;
                      g.type = SignalType::Sweep;
                      g.levelChangeDb = 5;
                  })
        << L{"sweep center 100000000", "sweep span 10000000", "level -30", "sweeptime 2"};
    // On this model the HIGH request is treated as the low output, so nothing differs from the
    // mirror.
    QTest::newRow("a Torvi has no HIGH output")
        << false << G{on} << edited(on, [](GenConfig& g) { g.outputPath = OutputPath::High; })
        << L{};
}

void TestGeneratorCommands::differenceLists() {
    QFETCH(bool, basic);
    QFETCH(QList<GenConfig>, earlier);
    QFETCH(GenConfig, config);
    QFETCH(QList<QByteArray>, expected);
    GeneratorMirror mirror;
    // The returned commands are ignored; these calls bring the mirror to the state from which the
    // row starts.
    for (const GenConfig& g : earlier)
        generatorCommands(g, mirror, modelOf(basic));
    // Receives one copy of the mirror per command, taken before that command was applied.
    QList<GeneratorMirror> before;
    QCOMPARE(commandTexts(generatorCommands(config, mirror, modelOf(basic), &before)), expected);
    QCOMPARE(before.size(), expected.size());
    // The mirror now holds the record: a second call sends nothing.
    QCOMPARE(commandTexts(generatorCommands(config, mirror, modelOf(basic))), QList<QByteArray>{});
}

// After "mode" the device is taken to hold its output's defaults; the CTCSS state is not
// touched by it.
void TestGeneratorCommands::mirrorAfterAModeChange() {
    GenConfig g;
    // Keeps "level" out of the commands, so the level entry shows what "mode" alone leaves behind.
    g.levelKnown = false;
    for (bool basic : {false, true}) {
        GeneratorMirror m;
        // Set beforehand to a value that a reset would lose, and checked again below.
        m.ctcss = true;
        QList<GeneratorMirror> before;
        generatorCommands(g, m, modelOf(basic), &before);
        QVERIFY(!before.first().outputPath); // the mode command found nothing known
        QCOMPARE(m.outputPath, std::optional<OutputPath>(OutputPath::Low));
        QCOMPARE(m.rfOn, std::optional<bool>(false));
        QCOMPARE(m.sweepRunning, std::optional<bool>(false));
        QCOMPARE(m.levelChangeDb, std::optional<double>(0));
        QCOMPARE(m.modulation, std::optional<QByteArray>("off"));
        QCOMPARE(m.modHz, std::optional<int>(1000));
        QCOMPARE(m.amDepth, std::optional<int>(80));
        QCOMPARE(m.fmDevHz, std::optional<int>(3000));
        QCOMPARE(m.burstPeriodS, std::optional<double>(0.001));
        QCOMPARE(m.burstOnS, std::optional<double>(0.0001));
        QCOMPARE(m.burstCount, std::optional<int>(0));
        // The mixer entry is the one difference between the models here: "mode" makes it known on
        // a Torvi, while the basic edition leaves it empty.
        QCOMPARE(m.mixer.has_value(), !basic);
        QCOMPARE(m.ctcss, std::optional<bool>(true));
        QVERIFY(!m.levelDbm);
        // Neither "mode" nor the other commands for this record give a sweep time, so it must stay
        // unknown rather than be guessed.
        QVERIFY(!m.sweepS);
    }
}

void TestGeneratorCommands::burstTimes_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QByteArray>("text");
    // The rows show the choice of suffix: "m" for thousandths, "u" for millionths and none from
    // whole seconds up, so 0.0001 becomes 100u rather than 0.1m.
    QTest::newRow("1 ms") << 0.001 << QByteArray("1m");
    QTest::newRow("100 us") << 0.0001 << QByteArray("100u");
    QTest::newRow("2 us") << 0.000002 << QByteArray("2u");
    QTest::newRow("250 ms") << 0.25 << QByteArray("250m");
    QTest::newRow("2 s") << 2.0 << QByteArray("2");
    // The value is 1.2345678 thousandths; seven significant digits round it to 1.234568 before the
    // suffix is added.
    QTest::newRow("seven digits") << 0.0012345678 << QByteArray("1.234568m");
    QTest::newRow("89 s") << 89.0 << QByteArray("89");
}

void TestGeneratorCommands::burstTimes() {
    QFETCH(double, seconds);
    QFETCH(QByteArray, text);
    QCOMPARE(formatGenNumber(seconds), text);
}

void TestGeneratorCommands::lostCommandForgetsItsEntry_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("forgotten"); // empty: nothing
    // Forgetting the output path alone is enough: with an unknown path the next list starts with
    // "mode" again, which resets the other settings.
    QTest::newRow("mode") << QByteArray("mode low output") << "outputPath";
    QTest::newRow("output on") << QByteArray("output on") << "rfOn";
    QTest::newRow("output off") << QByteArray("output off") << "rfOn";
    QTest::newRow("output mixer") << QByteArray("output mixer") << "mixer";
    QTest::newRow("ext_gain") << QByteArray("ext_gain 3") << "extGainDb";
    QTest::newRow("level") << QByteArray("level -40") << "levelDbm";
    QTest::newRow("levelchange") << QByteArray("levelchange 2") << "levelChangeDb";
    QTest::newRow("sweeptime") << QByteArray("sweeptime 2") << "sweepS";
    QTest::newRow("sweep go") << QByteArray("sweep go") << "sweepRunning";
    QTest::newRow("sweep abort") << QByteArray("sweep abort") << "sweepRunning";
    // Carrier, centre and span share one entry, so losing one of these commands makes the whole
    // frequency setting unknown.
    QTest::newRow("sweep cw") << QByteArray("sweep cw 1000") << "frequency";
    QTest::newRow("sweep span") << QByteArray("sweep span 1000") << "frequency";
    QTest::newRow("rate") << QByteArray("modulation freq 500") << "modHz";
    QTest::newRow("depth") << QByteArray("modulation depth 50") << "amDepth";
    QTest::newRow("deviation") << QByteArray("modulation deviation 5000") << "fmDevHz";
    QTest::newRow("period") << QByteArray("modulation period 1m") << "burstPeriodS";
    QTest::newRow("ontime") << QByteArray("modulation ontime 2u") << "burstOnS";
    QTest::newRow("count") << QByteArray("modulation count 3") << "burstCount";
    QTest::newRow("ctcss") << QByteArray("modulation ctcss on") << "ctcss";
    // A second word such as "freq" or "depth" has an entry of its own, while the name of a
    // modulation clears the modulation entry.
    QTest::newRow("a name") << QByteArray("modulation am") << "modulation";
    // A trigger is a one-time action with no entry in the mirror, so there is nothing to forget.
    QTest::newRow("trigger") << QByteArray("modulation trigger") << "";
    QTest::newRow("empty") << QByteArray() << "";
    // Words are compared whole: "levels" begins with "level" but must leave the level entry alone.
    QTest::newRow("a word only beginning like one") << QByteArray("levels 3") << "";
}

void TestGeneratorCommands::lostCommandForgetsItsEntry() {
    QFETCH(QByteArray, text);
    QFETCH(QString, forgotten);
    GeneratorMirror m = everythingKnown();
    // Starts from the full list and takes out the one expected name, so the test also fails if a
    // command clears more than its own entry.
    QStringList expected = knownEntries(m);
    expected.removeAll(forgotten);
    updateGeneratorMirror(text, m);
    QCOMPARE(knownEntries(m), expected);
}

void TestGeneratorCommands::settingsReadAtConnect_data() {
    QTest::addColumn<bool>("basic");
    QTest::addColumn<double>("startHz");
    QTest::addColumn<double>("stopHz");
    QTest::addColumn<bool>("gainRead");
    QTest::addColumn<bool>("sweepTimeRead");
    QTest::addColumn<bool>("highOutput");
    QTest::addColumn<double>("freqHz");
    QTest::addColumn<int>("type"); // -1: none
    QTest::addColumn<bool>("harmonic");
    QTest::addColumn<bool>("frequencyHeld"); // the mirror knows the device's frequency
    QTest::addColumn<QList<QByteArray>>("firstStep");
    using L = QList<QByteArray>;

    // The centre is (95 + 105) / 2 = 100 MHz, and type 1 is the sweep. The device already holds
    // all of it, so the first step is empty.
    QTest::newRow("10 MHz sweep around 100 MHz, all read")
        << false << 95e6 << 105e6 << true << true << false << 100e6 << 1 << false << true << L{};
    // An unread gain or sweep time is unknown in the mirror, and an unknown value is sent even if
    // the device happens to hold it.
    QTest::newRow("what the device did not report is sent")
        << false << 95e6 << 105e6 << false << false << false << 100e6 << 1 << false << true
        << L{"ext_gain 0", "sweeptime 2"};
    // The sweep time was not read here either, but a carrier does not need one, so it is not sent.
    QTest::newRow("a carrier: no signal type")
        << false << 100e6 << 100e6 << true << false << false << 100e6 << -1 << false << true << L{};
    // The record is limited to 17922600000 Hz while the mirror keeps the reported 20 GHz, and that
    // difference causes the retune. The mixer state is unknown after connecting in each row, yet
    // "output mixer" is sent just in the two rows with harmonic set.
    QTest::newRow("above the range: retuned, the path set")
        << false << 20e9 << 20e9 << true << false << false << 17922600000.0 << -1 << true << true
        << L{"output mixer", "sweep cw 17922600000"};
    // The grid is cut to the allowed range: half the span is 8961295000, so the sweep runs from
    // 10000 Hz to 17922600000 Hz. The mirror gets no frequency at all, so both the centre and the
    // span are sent.
    QTest::newRow("an absurd grid is not taken as the device's frequency")
        << false << 0.0 << 1e300 << true << false << false << 8961305000.0 << 1 << true << false
        << L{"output mixer", "sweep center 8961305000", "sweep span 17922590000", "sweeptime 2"};
    QTest::newRow("HIGH output of the basic edition")
        << true << 300e6 << 300e6 << true << false << true << 300e6 << -1 << false << true << L{};
}

// A device found generating: the record is what it reported, normalised; the mirror holds
// what it reported, at its own frequency, so the first step sends only what it did not.
void TestGeneratorCommands::settingsReadAtConnect() {
    QFETCH(bool, basic);
    QFETCH(double, startHz);
    QFETCH(double, stopHz);
    QFETCH(bool, gainRead);
    QFETCH(bool, sweepTimeRead);
    QFETCH(bool, highOutput);
    QFETCH(double, freqHz);
    QFETCH(int, type);
    QFETCH(bool, harmonic);
    QFETCH(bool, frequencyHeld);
    QFETCH(QList<QByteArray>, firstStep);
    // The optional readings are added below only if the row says so; otherwise they stay empty,
    // which means not reported.
    DeviceInfo info = generatingDevice(modelOf(basic), startHz, stopHz);
    info.highOutput = highOutput;
    if (gainRead)
        info.generatorExtGainDb = 0;
    if (sweepTimeRead)
        info.sweepTimeS = 2;
    // Frequency, level, type and RF state differ from what the device can report, so a value left
    // over from the base would show up in the checks.
    GenConfig base = carrier(1e9, -10);
    base.extGainDb = 7; // the app's own gain survives when the device's was not read
    GeneratorMirror mirror;
    GenConfig g = genConfigFromDevice(base, info, &mirror);
    QCOMPARE(g.freqHz, freqHz);
    QCOMPARE(g.type.has_value(), type >= 0);
    if (type >= 0)
        QCOMPARE(int(*g.type), type);
    QCOMPARE(g.harmonic, harmonic);
    QCOMPARE(g.outputPath, highOutput ? OutputPath::High : OutputPath::Low);
    QCOMPARE(g.extGainDb, gainRead ? 0.0 : 7.0);
    // Level and RF state are not taken from the base: both count as unknown, which keeps them out
    // of the first step.
    QVERIFY(!g.levelKnown);
    QVERIFY(!g.rfOn);
    QVERIFY(g.mixer);
    QVERIFY(!mirror.rfOn);
    QVERIFY(!mirror.mixer);
    QCOMPARE(mirror.frequency.has_value(), frequencyHeld);
    // Puts all rows on the same wanted gain. Where the gain was not read, this replaces the 7 from
    // the base, so the command is "ext_gain 0".
    g.extGainDb = 0;
    QCOMPARE(commandTexts(generatorCommands(g, mirror, modelOf(basic))), firstStep);
    GeneratorMirror again;
    // The mirror argument may be null, and the resulting record must not depend on it.
    QCOMPARE(genConfigFromDevice(base, info, nullptr), genConfigFromDevice(base, info, &again));

    // A level and an RF state follow once they are set.
    g.levelKnown = true;
    g.rfOn = true;
    // The call above has already brought the mirror up to date, so just the two newly set values
    // remain, the level ahead of the RF switch.
    const QList<QByteArray> next = commandTexts(generatorCommands(g, mirror, modelOf(basic)));
    QCOMPARE(next.size(), 2);
    QVERIFY(next.first().startsWith("level "));
    QCOMPARE(next.last(), QByteArray("output on"));
}

// No application object is created, which is enough here because nothing in these tests needs an
// event loop.
QTEST_APPLESS_MAIN(TestGeneratorCommands)
#include "test_generator_commands.moc"
