/*
 * Drives a simulated instrument through its text shell and checks the binary replies to scanraw:
 * framing, levels, timing, and how one instance's output reaches another. scan writes a command,
 * collects bytes up to the closing prompt and unpacks them into raw points, which toDbm and
 * peakDbm turn into levels. Sweep count and noise belong to an instance, so the tests make fresh
 * ones. The pair tests never hand the generator to the analyzer; the two meet through state the
 * simulator's instances share.
 */
#include "sim_driver.h"

#include <QSet>
#include <QTest>

#include <cmath>

using namespace simdriver;

namespace {

// A finished "scanraw" reply, checked for its framing and decoded.
struct ScanReply {
    bool framed = false;
    // Can hold some points even when framed is false, because scan stops at the first bad marker.
    // Check framed first.
    QList<qint16> raws;
};

ScanReply scan(SimTransport& sim, const QByteArray& commandLine) {
    sim.write(commandLine + "\r");
    const QByteArray got = readUntil(sim, "}ch> ");
    ScanReply result;
    const QByteArray head = commandLine + "\r\n{";
    if (!got.startsWith(head) || !got.endsWith("}ch> "))
        return result;
    // The 5 is the length of the closing brace and prompt with its space. A reply without points
    // leaves an empty body and still counts as framed.
    const QByteArray body = got.mid(head.size(), got.size() - head.size() - 5);
    if (body.size() % 3 != 0)
        return result;
    for (int i = 0; i < body.size(); i += 3) {
        if (body.at(i) != 'x')
            return result;
        // Low byte first. The quint8 casts stop a byte such as 0x80 from spreading its sign over
        // the high byte: 0x80 0x11 gives 0x1180 = 4480, which is -34 dBm on model 1.
        result.raws.append(qint16(quint8(body.at(i + 1)) | (quint8(body.at(i + 2)) << 8)));
    }
    result.framed = true;
    return result;
}

// Raw values count 1/32 dB steps above an offset that depends on the model: -30 dBm is raw 4608 on
// model 1 (144 - 174) and raw 3136 otherwise (98 - 128).
double toDbm(qint16 raw, int model) {
    return raw / 32.0 - (model == 1 ? 174 : 128);
}

double peakDbm(const ScanReply& reply, int model) {
    // Lower than any level a 16-bit raw can give, so the first point replaces it; a reply without
    // points returns it unchanged.
    double peak = -1e9;
    for (qint16 raw : reply.raws)
        peak = std::max(peak, toDbm(raw, model));
    return peak;
}

} // namespace

class TestSimSweep : public QObject {
    Q_OBJECT
private slots:
    void blockFraming_data();
    void blockFraming();
    void onePointUsesWideBandwidth();
    void fixedCarriers_data();
    void fixedCarriers();
    void noiseRepeatsPerSweepCount();
    void bytesWaitDuringSweep();
    void abortHonouredAfterItsDelay_data();
    void abortHonouredAfterItsDelay();
    void trackingPair_data();
    void trackingPair();
    void generatorOffRemovesCarrier();
};

void TestSimSweep::blockFraming_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("count");
    QTest::newRow("one point, zero span") << 1 << QByteArray("scanraw 100000000 100000000 1") << 1;
    // By the row names a chunk is 20 points, so 19 ends in a short chunk and 40 leaves no
    // remainder.
    QTest::newRow("one chunk less one") << 0 << QByteArray("scanraw 0 1000000 19") << 19;
    QTest::newRow("exact chunks") << 1 << QByteArray("scanraw 0 1000000 40") << 40;
    QTest::newRow("default count") << 0 << QByteArray("scanraw 0 350000000") << 450;
}

void TestSimSweep::blockFraming() {
    QFETCH(int, model);
    QFETCH(QByteArray, command);
    QFETCH(int, count);
    auto sim = make(model);
    const ScanReply reply = scan(*sim, command);
    QVERIFY(reply.framed);
    QCOMPARE(reply.raws.size(), count);
    QCOMPARE(sim->sweepCount, 1);
    QVERIFY(!sim->scanning);
    // The shell is back: the next command is answered normally.
    QCOMPARE(answer(*sim, "vbat"), QByteArray("4101 mV\r\n"));
}

void TestSimSweep::onePointUsesWideBandwidth() {
    // 100 kHz off the 100 MHz carrier: a 450 kHz filter still sees it, a narrow one would not.
    auto sim = make(1);
    const ScanReply reply = scan(*sim, "scanraw 100100000 100100000 1");
    QVERIFY(reply.framed);
    const double expected = sim->levelAt(100.1e6, 450e3);
    // The 0.6 dB fits a filter that loses 3 dB half a bandwidth away, with the loss growing as the
    // square of the offset: 3 * (100 / 225)^2 is about 0.6.
    QVERIFY(std::fabs(expected - (-30.6)) < 0.1);
    QVERIFY(std::fabs(toDbm(reply.raws.at(0), 1) - expected) <= 1.6);
}

void TestSimSweep::fixedCarriers_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<qint64>("centreHz");
    QTest::addColumn<double>("peakDbm");
    QTest::newRow("2.4 GHz on higher") << 1 << qint64(2400000000) << -35.0;
    QTest::newRow("2.4 GHz absent on basic") << 0 << qint64(2400000000) << -100.0;
    QTest::newRow("5.8 GHz absent on basic") << 0 << qint64(5800000000) << -100.0;
    QTest::newRow("433.92 MHz on basic") << 0 << qint64(433920000) << -40.0;
}

void TestSimSweep::fixedCarriers() {
    QFETCH(int, model);
    QFETCH(qint64, centreHz);
    QFETCH(double, peakDbm);
    auto sim = make(model);
    // 450 points over 4.5 MHz: a point every 10 kHz, one of them on the carrier.
    const QByteArray command = "scanraw " + QByteArray::number(centreHz - 2250000) + ' ' +
                               QByteArray::number(centreHz + 2250000);
    const ScanReply reply = scan(*sim, command);
    QVERIFY(reply.framed);
    // The :: is needed because the fetched column peakDbm hides the function of the same name.
    QVERIFY2(std::fabs(::peakDbm(reply, model) - peakDbm) < 2.0,
             qPrintable(QString::number(::peakDbm(reply, model))));
}

void TestSimSweep::noiseRepeatsPerSweepCount() {
    auto first = make(1);
    auto second = make(1);
    const ScanReply a = scan(*first, "scanraw 0 1000000 100");
    const ScanReply b = scan(*second, "scanraw 0 1000000 100");
    // The second sweep of the same instance. a and b are both first sweeps, so they match although
    // they come from different objects, while c must differ.
    const ScanReply c = scan(*second, "scanraw 0 1000000 100");
    QVERIFY(a.framed && b.framed && c.framed);
    QCOMPARE(a.raws, b.raws);
    QVERIFY(b.raws != c.raws);
    // Noise changes from point to point and stays within 1.5 dB at the floor.
    QVERIFY(QSet<qint16>(c.raws.begin(), c.raws.end()).size() > 20);
    for (qint16 raw : c.raws)
        QVERIFY(std::fabs(toDbm(raw, 1) - (-105)) <= 1.5);
}

void TestSimSweep::bytesWaitDuringSweep() {
    auto sim = make(1);
    sim->pointsPerSecond = 2000; // 450 points in about 225 ms
    sim->write("scanraw 0 1000000\r");
    sim->write("vbat\r");
    QTest::qWait(20);
    // After 20 ms about 40 of the 450 points are due, so the sweep still runs and the echo of vbat
    // must not be out yet.
    const QByteArray early = sim->readAll();
    QVERIFY(!early.contains("vbat"));
    const QByteArray rest = readUntil(*sim, "4101 mV\r\nch> ");
    QVERIFY(rest.endsWith("}ch> vbat\r\n4101 mV\r\nch> "));
}

void TestSimSweep::abortHonouredAfterItsDelay_data() {
    QTest::addColumn<double>("pointsPerSecond");
    QTest::newRow("points already streamed") << 500.0; // 450 points would take 900 ms
    // Only 1.5 points are due when the abort takes effect at 300 ms, far below a chunk.
    QTest::newRow("no chunk streamed yet") << 5.0;
}

void TestSimSweep::abortHonouredAfterItsDelay() {
    QFETCH(double, pointsPerSecond);
    auto sim = make(1);
    sim->abortAfterMs = 300;
    sim->pointsPerSecond = pointsPerSecond;
    sim->write("scanraw 0 1000000\r");
    sim->write("abort\r");
    QTest::qWait(50);
    QByteArray got = sim->readAll();
    QVERIFY(!got.contains("abort\r"));
    // The prompt comes before the closing brace here, the reverse of a finished sweep, so scan
    // cannot read this reply.
    got += readUntil(*sim, "abort\r\nch> }", 3000);
    QVERIFY2(got.startsWith("scanraw 0 1000000\r\n{"),
             got.left(40).toPercentEncoding().constData());
    QVERIFY2(got.endsWith("abort\r\nch> }"), got.right(40).toPercentEncoding().constData());
    // What lies between the frame texts must be whole 3-byte points. sizeof counts the terminating
    // null, hence the - 1.
    QCOMPARE((got.size() - int(sizeof("scanraw 0 1000000\r\n{abort\r\nch> }") - 1)) % 3, 0);
    QVERIFY(!sim->scanning);
    QCOMPARE(sim->sweepCount, 0);
    QTest::qWait(20);
    QCOMPARE(sim->readAll(), QByteArray()); // no further prompt

    // After a short sweep has ended "abort" is an ordinary command.
    QVERIFY(scan(*sim, "scanraw 0 1000 5").framed);
    QCOMPARE(send(*sim, "abort"), QByteArray("abort\r\nch> "));
}

void TestSimSweep::trackingPair_data() {
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("mixerLoHz");
    QTest::addColumn<qint64>("generatorHz");
    QTest::addColumn<double>("ppb");
    QTest::addColumn<double>("probeHz");
    QTest::addColumn<double>("expectedDbm");
    const int thru = SimTransport::Through;
    const int lpf = SimTransport::LowPass;
    const int mixer = SimTransport::Mixer;
    QTest::newRow("through") << thru << 0.0 << qint64(100000000) << 0.0 << 100e6 << -30.0;
    // 1000 ppb of 100 MHz is 100 Hz, so the carrier is probed at 100000100 Hz.
    QTest::newRow("through with ppb")
        << thru << 0.0 << qint64(100000000) << 1000.0 << 100e6 + 100 << -30.0;
    QTest::newRow("low-pass at corner")
        << lpf << 0.0 << qint64(150000000) << 0.0 << 150e6 << -30 - 10 * std::log10(2.0);
    // 1025 is 1 + 2^10, the power ratio of a fifth-order Butterworth filter at twice its corner,
    // about 30.1 dB.
    QTest::newRow("low-pass at twice corner")
        << lpf << 0.0 << qint64(300000000) << 0.0 << 300e6 << -30 - 10 * std::log10(1025.0);
    // A 50 MHz oscillator turns 100 MHz into 50 and 150 MHz, each 7 dB below the -30 dBm input.
    QTest::newRow("mixer difference") << mixer << 50e6 << qint64(100000000) << 0.0 << 50e6 << -37.0;
    QTest::newRow("mixer sum") << mixer << 50e6 << qint64(100000000) << 0.0 << 150e6 << -37.0;
}

void TestSimSweep::trackingPair() {
    QFETCH(int, wiring);
    QFETCH(double, mixerLoHz);
    QFETCH(qint64, generatorHz);
    QFETCH(double, ppb);
    QFETCH(double, probeHz);
    QFETCH(double, expectedDbm);
    auto generator = make(1, {"gen"});
    generator->setPpb(ppb);
    run(*generator, {"sweep cw " + QString::number(generatorHz)});
    auto analyzer = make(1);
    analyzer->setWiring(wiring);
    if (wiring == SimTransport::Mixer)
        analyzer->setMixerLoHz(mixerLoHz);
    // 1 kHz bandwidth: 100 Hz away already loses about 0.1 dB, 500 Hz loses 3 dB.
    QVERIFY(std::fabs(analyzer->levelAt(probeHz, 1000) - expectedDbm) < 0.05);
    QVERIFY(analyzer->levelAt(probeHz + 500, 1000) < expectedDbm - 2.9);
    // A wired generator does not see its own output.
    generator->setWiring(SimTransport::Through);
    QVERIFY(generator->levelAt(double(generatorHz) * (1 + ppb * 1e-9), 1000) < -100);
}

void TestSimSweep::generatorOffRemovesCarrier() {
    auto generator = make(0, {"gen"});
    auto analyzer = make(1, {"thru"});
    // 450 points over 450 kHz give a 1 kHz step, fine enough to catch the 100 MHz carrier.
    const QByteArray around100 = "scanraw 99775000 100225000";
    QVERIFY(std::fabs(peakDbm(scan(*analyzer, around100), 1) - (-30)) < 1.6);
    run(*generator, {"output off"});
    QVERIFY(peakDbm(scan(*analyzer, around100), 1) < -100);
    // Unwired instances keep their fixed carriers whatever the generator does.
    auto unwired = make(1);
    QVERIFY(std::fabs(peakDbm(scan(*unwired, around100), 1) - (-30)) < 1.6);
}

QTEST_GUILESS_MAIN(TestSimSweep)
#include "test_sim_sweep.moc"
