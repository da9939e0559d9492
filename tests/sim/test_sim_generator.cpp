/*
 * Checks the generator side of the simulator by sending it text commands and comparing either the
 * answer or the value it has stored. The table-driven tests build a fresh simulator for each row,
 * so no state passes from one row to the next, and then send the row's commands in order. That
 * order counts, because a change of mode puts settings back to their start values. Stored numbers
 * are looked up by name and compared as doubles, which lets one table cover many members. The
 * other tests look at the start as a generator, at the option setters and at the raw bytes of a
 * sweep.
 */
#include "sim_driver.h"

#include <QTest>

using namespace simdriver;

namespace {

// The generator state a case looks at, by name.
double field(const SimTransport& sim, const QByteArray& name) {
    if (name == "levelDbm")
        return sim.levelDbm;
    // Flags convert to 1.0 or 0.0, so the table can expect "output on" to give 1.0.
    if (name == "rfOn")
        return sim.rfOn;
    if (name == "mixerPath")
        return sim.mixerPath;
    if (name == "modFreqHz")
        return sim.modFreqHz;
    if (name == "amDepth")
        return sim.amDepth;
    if (name == "burstPeriodS")
        return sim.burstPeriodS;
    if (name == "burstOnTimeS")
        return sim.burstOnTimeS;
    if (name == "burstCount")
        return sim.burstCount;
    if (name == "ctcssOn")
        return sim.ctcssOn;
    if (name == "extGainDb")
        return sim.extGainDb;
    if (name == "levelChange")
        return sim.levelChange;
    if (name == "sweepTimeS")
        return sim.sweepTimeS;
    if (name == "startHz")
        return double(sim.startHz);
    if (name == "attenDb")
        return sim.attenDb;
    // An unknown name gives NaN. Every comparison with NaN is false, so a misspelt name in the
    // table fails its row in storedValues.
    return qQNaN();
}

} // namespace

// Qt Test calls a slot once for each row of the slot with the same name plus _data; slots without
// such a partner run once.
class TestSimGenerator : public QObject {
    Q_OBJECT
private slots:
    void usageAnswers_data();
    void usageAnswers();
    void storedValues_data();
    void storedValues();
    void modulationNames_data();
    void modulationNames();
    void sameModeKeepsState();
    void startAsGenerator();
    void optionSettersBoundValues();
    void extGainLowersRawSamples();
};

// Values in a row must follow the order of the addColumn calls. The expected bytes leave out the
// echoed line and the prompt, which answer() strips, so an empty array means that the command
// printed nothing. Model 1 is the one the row names call higher, model 0 basic.
void TestSimGenerator::usageAnswers_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("expected");
    const QStringList none;
    const QStringList out{"mode output"};
    QTest::newRow("level low, higher")
        << 1 << none << out << QByteArray("level") << QByteArray("usage: level -76..-6\r\n");
    QTest::newRow("level low, basic")
        << 0 << none << QStringList{"mode low output"} << QByteArray("level")
        << QByteArray("usage: level -76..-6\r\n");
    QTest::newRow("level high, basic")
        << 0 << none << QStringList{"mode high output"} << QByteArray("level")
        << QByteArray("usage: level -38..13\r\n");
    // With no mode command before it the simulator is in input mode, where a bare level prints
    // nothing, not even its usage.
    QTest::newRow("level in input mode")
        << 1 << none << none << QByteArray("level") << QByteArray();
    QTest::newRow("output higher") << 1 << none << none << QByteArray("output")
                                   << QByteArray("usage: output on|off|normal|mixer\r\n");
    // The basic model has no mixer path, so the word is refused with a usage line that does not
    // offer it.
    QTest::newRow("output mixer on basic") << 0 << none << none << QByteArray("output mixer")
                                           << QByteArray("usage: output on|off\r\n");
    QTest::newRow("output on") << 1 << none << none << QByteArray("output on") << QByteArray();
    QTest::newRow("levelchange higher") << 1 << none << none << QByteArray("levelchange")
                                        << QByteArray("usage: levelchange -90..+90\r\n");
    QTest::newRow("levelchange basic") << 0 << none << none << QByteArray("levelchange")
                                       << QByteArray("usage: levelchange -70..+70\r\n");
    // The answer has two parts, the usage and then the current value; 2 seconds is the value
    // before any command has set one.
    QTest::newRow("sweeptime after start")
        << 1 << none << none << QByteArray("sweeptime")
        << QByteArray("usage: sweeptime 0.003..60\r\n2.000s\r\n");
    // The value is printed with one decimal, so -12.34 reads back as -12.3.
    QTest::newRow("ext_gain shows value")
        << 0 << none << QStringList{"ext_gain -12.34"} << QByteArray("ext_gain")
        << QByteArray("usage: ext_gain -100.0..+100.0\r\n-12.3\r\n");
    QTest::newRow("modulation basic") << 0 << none << none << QByteArray("modulation")
                                      << QByteArray("usage: modulation off|am|nfm|wfm|extern|freq "
                                                    "100..6000\r\n");
    // With old firmware the higher model does not know burst and answers with a shorter list of
    // words. The adjacent string literals join into one line.
    QTest::newRow("modulation higher old")
        << 1 << QStringList{"old"} << none << QByteArray("modulation burst")
        << QByteArray("usage: modulation off|am|fm|freq "
                      "100..6000\r\n");
    QTest::newRow("modulation higher")
        << 1 << none << none << QByteArray("modulation")
        << QByteArray("usage: modulation off|am|fm|freq|depth|deviation|burst|period|ontime|count|"
                      "trigger|ctcss [value]\r\n");
    // Without the ctcss ability the word vanishes from the usage, and asking for its state prints
    // that usage in place of on or off.
    QTest::newRow("modulation higher, no ctcss")
        << 1 << QStringList{"noctcss"} << none << QByteArray("modulation ctcss")
        << QByteArray("usage: modulation off|am|fm|freq|depth|deviation|burst|period|ontime|count|"
                      "trigger [value]\r\n");
    // Here the state comes from the option given to make(); the row "ctcss switched" reaches the
    // same answer by a command.
    QTest::newRow("ctcss on") << 1 << QStringList{"ctcss"} << none << QByteArray("modulation ctcss")
                              << QByteArray("on\r\n");
    QTest::newRow("ctcss off") << 1 << none << none << QByteArray("modulation ctcss")
                               << QByteArray("off\r\n");
    QTest::newRow("ctcss switched") << 1 << none << QStringList{"modulation ctcss on"}
                                    << QByteArray("modulation ctcss") << QByteArray("on\r\n");
    // A value that is not a time is answered with the full usage line.
    QTest::newRow("period without time")
        << 1 << none << none << QByteArray("modulation period soon")
        << QByteArray("usage: modulation off|am|fm|freq|depth|"
                      "deviation|burst|period|ontime|count|"
                      "trigger|ctcss [value]\r\n");
    QTest::newRow("trigger") << 1 << none << none << QByteArray("modulation trigger")
                             << QByteArray();
    QTest::newRow("depth on basic is refused")
        << 0 << none << none << QByteArray("modulation depth 50")
        << QByteArray("usage: modulation off|am|nfm|wfm|extern|freq 100..6000\r\n");
}

void TestSimGenerator::usageAnswers() {
    QFETCH(int, model);
    QFETCH(QStringList, options);
    QFETCH(QStringList, before);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, expected);
    auto sim = make(model, options);
    // The replies to the setup commands are dropped, so a refused one would show only through a
    // wrong final answer.
    run(*sim, before);
    QCOMPARE(answer(*sim, command), expected);
}

// The limits applied to stored values differ from those in the usage texts. On the higher model in
// low output, for example, the usage says -76..-6, but -120 is stored as -115 and 0 as -18.5.
void TestSimGenerator::storedValues_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<double>("expected");
    QTest::newRow("level below low range")
        << 1 << QStringList{"mode output", "level -120"} << QByteArray("levelDbm") << -115.0;
    QTest::newRow("level above low range")
        << 1 << QStringList{"mode output", "level 0"} << QByteArray("levelDbm") << -18.5;
    QTest::newRow("level basic low")
        << 0 << QStringList{"mode low output", "level -90"} << QByteArray("levelDbm") << -76.0;
    // The usage for this mode goes up to 13, yet 20 is stored as 9.
    QTest::newRow("level high") << 0 << QStringList{"mode high output", "level 20"}
                                << QByteArray("levelDbm") << 9.0;
    QTest::newRow("level not a number")
        << 0 << QStringList{"mode high output", "level loud"} << QByteArray("levelDbm") << 0.0;
    // The text nan must not reach the stored level; it ends at -18.5, the same value that "level
    // 0" gives above.
    QTest::newRow("level not finite")
        << 1 << QStringList{"mode output", "level nan"} << QByteArray("levelDbm") << -18.5;
    QTest::newRow("output on") << 1 << QStringList{"output on"} << QByteArray("rfOn") << 1.0;
    QTest::newRow("output normal")
        << 1 << QStringList{"output normal"} << QByteArray("mixerPath") << 0.0;
    // The usage names 100..6000, while the stored range is wider: 20000 becomes 10000 here, and -5
    // becomes 1 in the next row.
    QTest::newRow("freq above usage")
        << 1 << QStringList{"modulation freq 20000"} << QByteArray("modFreqHz") << 10000.0;
    QTest::newRow("freq below one")
        << 0 << QStringList{"modulation freq -5"} << QByteArray("modFreqHz") << 1.0;
    QTest::newRow("depth") << 1 << QStringList{"modulation depth 55"} << QByteArray("amDepth")
                           << 55.0;
    QTest::newRow("period too long")
        << 1 << QStringList{"modulation period 100"} << QByteArray("burstPeriodS") << 89.0;
    // The on time has to stay one microsecond below the period: with a period of 0.5 s, a wish for
    // 1 s becomes 0.499999 s.
    QTest::newRow("ontime beyond period")
        << 1 << QStringList{"modulation period 0.5", "modulation ontime 1"}
        << QByteArray("burstOnTimeS") << 0.499999;
    // The same rule works from the other side. No ontime command is sent; setting the period to 50
    // microseconds alone brings the on time down to 49.
    QTest::newRow("shorter period pulls ontime in")
        << 1 << QStringList{"modulation period 0.00005"} << QByteArray("burstOnTimeS") << 0.000049;
    QTest::newRow("count bounded")
        << 1 << QStringList{"modulation count 70000"} << QByteArray("burstCount") << 65535.0;
    QTest::newRow("ctcss on") << 1 << QStringList{"modulation ctcss on"} << QByteArray("ctcssOn")
                              << 1.0;
    // The command stores 150 although its usage ends at +100. The setter setExtGainDb does apply
    // that bound, as optionSettersBoundValues checks.
    QTest::newRow("ext_gain not limited")
        << 1 << QStringList{"ext_gain 150"} << QByteArray("extGainDb") << 150.0;
    QTest::newRow("levelchange") << 0 << QStringList{"levelchange -12.5"}
                                 << QByteArray("levelChange") << -12.5;
    QTest::newRow("sweeptime") << 1 << QStringList{"sweeptime 0.5"} << QByteArray("sweepTimeS")
                               << 0.5;
    // The last command really changes the mode, from output to input, so the 9 seconds are lost
    // and the start value of 2 returns.
    QTest::newRow("mode change resets")
        << 1 << QStringList{"mode output", "sweeptime 9", "mode input"} << QByteArray("sweepTimeS")
        << 2.0;
    QTest::newRow("mode change resets attenuation")
        << 1 << QStringList{"attenuate 10", "mode output"} << QByteArray("attenDb") << -1.0;
    QTest::newRow("output high start")
        << 0 << QStringList{"mode high output"} << QByteArray("startHz") << 300000000.0;
}

void TestSimGenerator::storedValues() {
    QFETCH(int, model);
    QFETCH(QStringList, commands);
    QFETCH(QByteArray, name);
    QFETCH(double, expected);
    auto sim = make(model);
    for (const QString& command : commands) {
        const QByteArray reply = send(*sim, command.toLatin1());
        // A reply must be complete, with its prompt, before the next command goes out.
        QVERIFY2(reply.endsWith("ch> "), reply.constData());
    }
    // The tolerance allows for rounding in decimal fractions and is still far smaller than the
    // one-microsecond steps of the burst rows.
    QVERIFY(qAbs(field(*sim, name) - expected) < 1e-9);
}

void TestSimGenerator::modulationNames_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("burst") << 1 << QStringList() << QByteArray("burst") << true;
    QTest::newRow("burst on old") << 1 << QStringList{"old"} << QByteArray("burst") << false;
    QTest::newRow("fm on old") << 1 << QStringList{"old"} << QByteArray("fm") << true;
    // The names for frequency modulation depend on the model: the higher one takes fm and refuses
    // nfm, while the basic one refuses fm.
    QTest::newRow("nfm on higher") << 1 << QStringList() << QByteArray("nfm") << false;
    QTest::newRow("extern on basic") << 0 << QStringList() << QByteArray("extern") << true;
    QTest::newRow("fm on basic") << 0 << QStringList() << QByteArray("fm") << false;
}

void TestSimGenerator::modulationNames() {
    QFETCH(int, model);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, name);
    QFETCH(bool, accepted);
    auto sim = make(model, options);
    const QByteArray reply = answer(*sim, "modulation " + name);
    // An accepted name is answered with nothing and a refused one with the usage, so an empty
    // reply stands for success. After a refusal the modulation must still be off.
    QCOMPARE(reply.isEmpty(), accepted);
    QCOMPARE(sim->modulation, accepted ? name : QByteArray("off"));
}

void TestSimGenerator::sameModeKeepsState() {
    auto sim = make(1);
    // On the higher model "mode low output" names the mode that "mode output" has already set, so
    // the output and the modulation survive it. Only the later switch to input clears both.
    run(*sim, {"mode output", "output on", "modulation am", "mode low output"});
    QVERIFY(sim->rfOn);
    QCOMPARE(sim->modulation, QByteArray("am"));
    run(*sim, {"mode input"});
    QVERIFY(!sim->rfOn);
    QCOMPARE(sim->modulation, QByteArray("off"));
}

void TestSimGenerator::startAsGenerator() {
    for (int model : {0, 1}) {
        auto sim = make(model, {"gen"});
        // The gen option makes make() call startGenerator before the device is opened, so this
        // state exists without any command having been sent.
        QVERIFY(sim->outputMode && !sim->highMode && sim->rfOn);
        // Start and stop are equal, which means one fixed frequency of 100 MHz and no sweep.
        QCOMPARE(sim->startHz, qint64(100000000));
        QCOMPARE(sim->stopHz, qint64(100000000));
        QCOMPARE(sim->levelDbm, -30.0);
        QCOMPARE(sim->modulation, QByteArray(model == 1 ? "fm" : "nfm"));
        // Nothing was sent while starting.
        QCOMPARE(drain(*sim), QByteArray());
    }
}

void TestSimGenerator::optionSettersBoundValues() {
    auto sim = make(1);
    sim->setExtGainDb(250);
    QCOMPARE(sim->extGainDb, 100.0);
    sim->setExtGainDb(-250);
    QCOMPARE(sim->extGainDb, -100.0);
    // NaN cannot be brought into a range, so the setter leaves the gain at the -100 of the call
    // before.
    sim->setExtGainDb(qQNaN());
    QCOMPARE(sim->extGainDb, -100.0);
    sim->setMixerLoHz(500e9);
    QCOMPARE(sim->mixerLoHz, 100e9);
    // Setting the oscillator frequency is enough to have the wiring read Mixer; no setWiring call
    // comes before this check.
    QCOMPARE(sim->wiring, int(SimTransport::Mixer));
    sim->setMixerLoHz(qInf());
    QCOMPARE(sim->mixerLoHz, 100e9);
    // A number outside the known wirings ends as NotWired and does not keep the Mixer value from
    // before.
    sim->setWiring(7);
    QCOMPARE(sim->wiring, int(SimTransport::NotWired));
    sim->setPpb(qQNaN());
    QCOMPARE(sim->ppb, 0.0);
}

void TestSimGenerator::extGainLowersRawSamples() {
    // The same sweep with 10 dB of external gain reads 10 dB (320 raw steps) lower.
    QList<QByteArray> replies;
    for (const QByteArray& gain : {QByteArray("0"), QByteArray("10")}) {
        // Each gain gets its own new simulator, so the two sweeps start from the same state and
        // differ in the gain alone.
        auto sim = make(1);
        run(*sim, {"ext_gain " + QString::fromLatin1(gain)});
        // The command is written directly because send() reads after a single turn of the event
        // loop. readUntil keeps waiting, for up to 5 seconds, until the closing brace and the
        // prompt have arrived.
        sim->write("scanraw 0 1000000 3\r");
        replies.append(readUntil(*sim, "}ch> "));
    }
    QCOMPARE(replies.at(0).size(), replies.at(1).size());
    // Adding 2 skips the opening brace and the byte ahead of the first value. A point takes three
    // bytes, that one and two of data, so steps of 3 visit the values of all three points.
    const int first = replies.at(0).indexOf('{') + 2;
    for (int at = first; at < first + 9; at += 3) {
        const auto raw = [&](int which) {
            // The low byte comes first: 0x40 followed by 0x01 gives 64 + 256 = 320. Going through
            // quint8 keeps bytes above 127 from being extended with their sign.
            return qint16(quint8(replies.at(which).at(at)) |
                          (quint8(replies.at(which).at(at + 1)) << 8));
        };
        // 320 steps for 10 dB make 32 steps per dB. The exact match also requires both sweeps to
        // see the same signal, with no difference from run to run.
        QCOMPARE(raw(0) - raw(1), 320);
    }
}

QTEST_GUILESS_MAIN(TestSimGenerator)
#include "test_sim_generator.moc"
