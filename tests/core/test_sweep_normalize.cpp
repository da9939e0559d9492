/*
 * Checks how normalizeSweepConfig turns a requested sweep into one the given device model can run,
 * and how parseSiValue finds a number among reply lines. Table rows hold functions that edit a
 * default SweepConfig instead of whole records, so a row names just the fields it is about. The
 * normalize slot applies one function to the input and the other to the expectation, then compares
 * the results field by field.
 */
#include "core/sweep_normalize.h"

#include "core/device_model.h"

#include <QTest>

#include <functional>

using ConfigEdit = std::function<void(SweepConfig&)>;
using ModelPtr = const DeviceModel*;
// Cells pass through the metatype system, so the function and pointer types are declared to it.
// Models travel as pointers to the global constants, which outlive the table.
Q_DECLARE_METATYPE(ConfigEdit)
Q_DECLARE_METATYPE(ModelPtr)

class TestSweepNormalize : public QObject {
    Q_OBJECT
private slots:
    void normalize_data();
    void normalize();
    void rbwWithoutList();
    void parseSiValue_data();
    void parseSiValue();
};

void TestSweepNormalize::normalize_data() {
    // Each row edits the default config and lists what normalization must give.
    QTest::addColumn<ModelPtr>("model");
    // A field that `expect` leaves alone is still checked: it has to come out with its default
    // value.
    QTest::addColumn<ConfigEdit>("edit");
    QTest::addColumn<ConfigEdit>("expect");
    const ModelPtr basic = &kModelBasic;
    const ModelPtr torvi = &kModelTorvi;

    QTest::newRow("defaults unchanged")
        << torvi << ConfigEdit([](SweepConfig&) {}) << ConfigEdit([](SweepConfig&) {});
    // The expectation does not mention inputPath, so the choice of High must be undone as well as
    // the stop limited to 9.9 GHz.
    QTest::newRow("HIGH input on a model without one") << torvi << ConfigEdit([](SweepConfig& c) {
        c.inputPath = InputPath::High;
        c.stopHz = 20e9;
    }) << ConfigEdit([](SweepConfig& c) { c.stopHz = 9.9e9; });
    QTest::newRow("HIGH input range") << basic << ConfigEdit([](SweepConfig& c) {
        c.inputPath = InputPath::High;
        c.startHz = 100e6;
        c.stopHz = 2e9;
    }) << ConfigEdit([](SweepConfig& c) {
        c.inputPath = InputPath::High;
        c.startHz = 240e6;
        c.stopHz = 960e6;
    });
    QTest::newRow("no amplifier") << basic << ConfigEdit([](SweepConfig& c) { c.lna = true; })
                                  << ConfigEdit([](SweepConfig&) {});
    QTest::newRow("amplifier kept") << torvi << ConfigEdit([](SweepConfig& c) { c.lna = true; })
                                    << ConfigEdit([](SweepConfig& c) { c.lna = true; });
    // A log sweep cannot begin at 0 Hz, so the start is lifted to 10 kHz. The next row shows that
    // a linear sweep keeps its 0.
    QTest::newRow("log sweep from 0 Hz") << torvi << ConfigEdit([](SweepConfig& c) {
        c.log = true;
        c.startHz = 0;
    }) << ConfigEdit([](SweepConfig& c) {
        c.log = true;
        c.startHz = 10000;
    });
    QTest::newRow("linear sweep from 0 Hz")
        << torvi << ConfigEdit([](SweepConfig& c) { c.startHz = 0; })
        << ConfigEdit([](SweepConfig& c) { c.startHz = 0; });
    // Reversed ends are exchanged, not refused.
    QTest::newRow("start above stop") << torvi << ConfigEdit([](SweepConfig& c) {
        c.startHz = 200e6;
        c.stopHz = 100e6;
    }) << ConfigEdit([](SweepConfig& c) {
        c.startHz = 100e6;
        c.stopHz = 200e6;
    });
    // The smallest span is 10 kHz. The middle of the request is 100 MHz + 1000 Hz, and 5000 Hz to
    // each side gives -4000 and +6000 around 100 MHz.
    QTest::newRow("narrow span widened about its middle")
        << torvi << ConfigEdit([](SweepConfig& c) {
               c.startHz = 100e6;
               c.stopHz = 100e6 + 2000;
           })
        << ConfigEdit([](SweepConfig& c) {
               c.startHz = 100e6 - 4000;
               c.stopHz = 100e6 + 6000;
           });
    // Both ends lie above the 350 MHz limit of this input and collapse onto it. There is no room
    // to widen upwards, so the whole 10 kHz goes below the limit. Widening without regard to the
    // limit would put the stop out of range.
    QTest::newRow("narrow span at the input's top") << basic << ConfigEdit([](SweepConfig& c) {
        c.startHz = 400e6;
        c.stopHz = 500e6;
    }) << ConfigEdit([](SweepConfig& c) {
        c.startHz = 350e6 - 10000;
        c.stopHz = 350e6;
    });
    QTest::newRow("0 points") << torvi << ConfigEdit([](SweepConfig& c) { c.points = 0; })
                              << ConfigEdit([](SweepConfig& c) { c.points = 2; });
    QTest::newRow("40000 points") << torvi << ConfigEdit([](SweepConfig& c) { c.points = 40000; })
                                  << ConfigEdit([](SweepConfig& c) { c.points = 30000; });
    // The stored piece count is reset to 0 while the log flag stays.
    QTest::newRow("segments cleared") << torvi << ConfigEdit([](SweepConfig& c) {
        c.log = true;
        c.segments = 7;
    }) << ConfigEdit([](SweepConfig& c) { c.log = true; });
    // Distance is measured as a ratio: 30 is a factor of 1.5 away from 20, so a smaller entry
    // would win only if it lay above 13.3.
    QTest::newRow("RBW to nearest on a log scale")
        << basic << ConfigEdit([](SweepConfig& c) { c.rbwKhz = 20; })
        << ConfigEdit([](SweepConfig& c) { c.rbwKhz = 30; });
    QTest::newRow("RBW listed") << torvi << ConfigEdit([](SweepConfig& c) { c.rbwKhz = 0.2; })
                                << ConfigEdit([](SweepConfig& c) { c.rbwKhz = 0.2; });
    // A negative bandwidth means automatic and passes through unchanged, without being matched
    // against the list.
    QTest::newRow("RBW automatic stays")
        << basic << ConfigEdit([](SweepConfig& c) { c.rbwKhz = -4; })
        << ConfigEdit([](SweepConfig& c) { c.rbwKhz = -4; });
    // Attenuation differs from bandwidth here: anything below automatic is brought to -1, the one
    // value for it.
    QTest::newRow("attenuation below automatic")
        << torvi << ConfigEdit([](SweepConfig& c) { c.attenDb = -5; })
        << ConfigEdit([](SweepConfig& c) { c.attenDb = -1; });
    QTest::newRow("attenuation above maximum")
        << torvi << ConfigEdit([](SweepConfig& c) { c.attenDb = 45; })
        << ConfigEdit([](SweepConfig& c) { c.attenDb = 30; });
    QTest::newRow("external gain rounded")
        << torvi << ConfigEdit([](SweepConfig& c) { c.extGainDb = 12.345; })
        << ConfigEdit([](SweepConfig& c) { c.extGainDb = 12.3; });
    // -0.25 is exact in binary and so a true tie: scaled by ten it is -2.5, which rounds to -3 and
    // gives -0.3.
    QTest::newRow("external gain half away from zero")
        << torvi << ConfigEdit([](SweepConfig& c) { c.extGainDb = -0.25; })
        << ConfigEdit([](SweepConfig& c) { c.extGainDb = -0.3; });
    QTest::newRow("external gain clamped")
        << torvi << ConfigEdit([](SweepConfig& c) { c.extGainDb = 150; })
        << ConfigEdit([](SweepConfig& c) { c.extGainDb = 100; });
    // Comparisons with NaN are false, so a plain clamp would let it through. The ends become the
    // limits of the input, 0 and 350 MHz, while bandwidth and gain return to their defaults.
    QTest::newRow("non-finite values") << basic << ConfigEdit([](SweepConfig& c) {
        c.startHz = qQNaN();
        c.stopHz = qInf();
        c.rbwKhz = qQNaN();
        c.extGainDb = qQNaN();
    }) << ConfigEdit([](SweepConfig& c) {
        c.startHz = 0;
        c.stopHz = 350e6;
    });
}

void TestSweepNormalize::normalize() {
    QFETCH(ModelPtr, model);
    QFETCH(ConfigEdit, edit);
    QFETCH(ConfigEdit, expect);
    SweepConfig in;
    edit(in);
    SweepConfig expected;
    expect(expected);
    const SweepConfig out = normalizeSweepConfig(in, *model);
    QCOMPARE(out.startHz, expected.startHz);
    QCOMPARE(out.stopHz, expected.stopHz);
    QCOMPARE(out.points, expected.points);
    QCOMPARE(out.log, expected.log);
    // The count is compared with 0 directly because normalization clears it whatever the row asked
    // for.
    QCOMPARE(out.segments, 0);
    QCOMPARE(out.rbwKhz, expected.rbwKhz);
    QCOMPARE(out.attenDb, expected.attenDb);
    QCOMPARE(out.lna, expected.lna);
    QCOMPARE(out.inputPath, expected.inputPath);
    QCOMPARE(out.extGainDb, expected.extGainDb);
    // The single comparisons come first because they tell which field differs; this one covers the
    // record as a whole, through its own operator.
    QVERIFY(out == expected);
}

void TestSweepNormalize::rbwWithoutList() {
    // The model is copied so that the list can be changed without touching the shared constant.
    DeviceModel none = kModelTorvi;
    none.rbwKhz.clear();
    SweepConfig c;
    c.rbwKhz = 20;
    // An empty list offers no nearest entry, so the bandwidth falls to 0 instead of keeping the
    // unsupported 20.
    QCOMPARE(normalizeSweepConfig(c, none).rbwKhz, 0.0);
    DeviceModel single = kModelTorvi;
    single.rbwKhz = {100};
    // With a single entry there is nothing to weigh, and even a value five times smaller maps to
    // it.
    QCOMPARE(normalizeSweepConfig(c, single).rbwKhz, 100.0);
}

// Lines that are not numbers are passed over and the last one that is a number wins, so an echoed
// command before the value or a usage text after it does no harm.
void TestSweepNormalize::parseSiValue_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expected");
    QTest::newRow("last number line") << QStringList{"ext_gain", "12.5"} << true << 12.5;
    QTest::newRow("later line wins") << QStringList{"3", "4", "usage"} << true << 4.0;
    // m is milli and the trailing s is dropped: 100 * 1e-3 = 0.1.
    QTest::newRow("milliseconds") << QStringList{"100ms"} << true << 0.1;
    QTest::newRow("kilo") << QStringList{"1.5k"} << true << 1500.0;
    QTest::newRow("pico") << QStringList{" -2 p "} << true << -2e-12;
    QTest::newRow("giga seconds") << QStringList{"+3 Gs"} << true << 3e9;
    // Replies use a decimal point; the comma that parseFrequency and parseLevel accept is refused
    // here.
    QTest::newRow("decimal comma") << QStringList{"2,5"} << false << 0.0;
    // Prefix case matters: G is giga, g is nothing.
    QTest::newRow("lower-case g") << QStringList{"2g"} << false << 0.0;
    QTest::newRow("no lines") << QStringList{} << false << 0.0;
    // 400 nines overflow a double. That line is treated like one without a number, so the earlier
    // 7 is still found.
    QTest::newRow("overlong number skipped")
        << QStringList{"7", QString(400, QLatin1Char('9')) + "G"} << true << 7.0;
}

void TestSweepNormalize::parseSiValue() {
    QFETCH(QStringList, lines);
    QFETCH(bool, valid);
    QFETCH(double, expected);
    const std::optional<double> v = ::parseSiValue(lines);
    QCOMPARE(v.has_value(), valid);
    if (valid)
        QCOMPARE(*v, expected);
}

QTEST_GUILESS_MAIN(TestSweepNormalize)
#include "test_sweep_normalize.moc"
