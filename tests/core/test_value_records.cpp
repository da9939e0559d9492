/*
 * Pins down the behaviour that other code relies on in the plain data records: device models,
 * sweep, generator and tracking settings, device information and sweep frames. The slots check the
 * models' identity and contents, what counts as equal, and the values a fresh record starts with.
 * The last slot stores a frame in a QVariant and changes the original, to show that the stored
 * copy is independent.
 */
#include "core/device_model.h"
#include "core/value_records.h"

#include <QTest>

#include <cmath>

class TestValueRecords : public QObject {
    Q_OBJECT
private slots:
    void modelsAreDistinctConstants();
    void torviPlusDiffersOnlyInName();
    void modelRangesAndLists();
    void sweepConfigEquality();
    void genConfigOptionalEquality();
    void defaults();
    void frameCopySurvivesSenderReuse();
};

void TestValueRecords::modelsAreDistinctConstants() {
    // Separate addresses let a pointer such as DeviceInfo's `model` tell the models apart. The two
    // Torvi models need this most, as they agree in the fields compared below.
    QVERIFY(&kModelBasic != &kModelTorvi);
    QVERIFY(&kModelTorvi != &kModelTorviPlus);
    QCOMPARE(kModelBasic.name, QStringLiteral("Brelix"));
    QCOMPARE(kModelTorvi.name, QStringLiteral("Brelix Torvi"));
    QCOMPARE(kModelTorviPlus.name, QStringLiteral("Brelix Torvi+"));
    // A model holds a copy of its capability record.
    QVERIFY(&kModelBasic.gen != &kGenCapsBasic);
    QCOMPARE(kModelBasic.gen.signalTypes, kGenCapsBasic.signalTypes);
}

// Fields are compared one by one, so a field added to DeviceModel or its generator record is not
// covered until it gets a line here.
void TestValueRecords::torviPlusDiffersOnlyInName() {
    const DeviceModel& a = kModelTorvi;
    const DeviceModel& b = kModelTorviPlus;
    QCOMPARE(a.screen, b.screen);
    QCOMPARE(a.defaultZeroLevel, b.defaultZeroLevel);
    QCOMPARE(a.hasLna, b.hasLna);
    QCOMPARE(a.hasHighInput, b.hasHighInput);
    QCOMPARE(a.lowInMaxHz, b.lowInMaxHz);
    QCOMPARE(a.highInMaxHz, b.highInMaxHz);
    QCOMPARE(a.rbwKhz, b.rbwKhz);
    QCOMPARE(a.maxAttenDb, b.maxAttenDb);
    QCOMPARE(a.gen.lowMaxHz, b.gen.lowMaxHz);
    QCOMPARE(a.gen.signalTypes, b.gen.signalTypes);
    QCOMPARE(a.gen.maxModulationHz, b.gen.maxModulationHz);
}

void TestValueRecords::modelRangesAndLists() {
    QCOMPARE(kModelBasic.gen.highMinHz, 240e6);
    QCOMPARE(kModelBasic.gen.highMaxHz, 960e6);
    QCOMPARE(kModelBasic.gen.highMinDbm, -38.0);
    QCOMPARE(kModelBasic.gen.highMaxDbm, 9.0);
    QCOMPARE(kModelBasic.highInMinHz, 240e6);
    QCOMPARE(kModelBasic.highInMaxHz, 960e6);
    // An upper limit of 0 marks a model without the high range; code that uses these limits has to
    // treat 0 as absent.
    QCOMPARE(kModelTorvi.gen.highMaxHz, 0.0);
    QCOMPARE(kModelTorvi.highInMaxHz, 0.0);
    using S = SignalType;
    // QList equality depends on order, so moving an entry fails too. The extra parentheses around
    // the braced list keep the macro from splitting it at its commas.
    QCOMPARE(kModelBasic.gen.signalTypes,
             (QList<S>{S::Cw, S::Sweep, S::Am, S::Nfm, S::Wfm, S::Ext}));
    QCOMPARE(kModelTorvi.gen.signalTypes, (QList<S>{S::Cw, S::Sweep, S::Am, S::Fm}));
    QCOMPARE(kModelTorvi.rbwKhz.first(), 0.2);
    QCOMPARE(kModelTorvi.rbwKhz.last(), 850.0);
    QCOMPARE(kModelBasic.rbwKhz.last(), 600.0);
    QCOMPARE(kModelBasic.screen, QSize(320, 240));
    QCOMPARE(kModelTorvi.screen, QSize(480, 320));
}

void TestValueRecords::sweepConfigEquality() {
    QVERIFY(SweepConfig() == SweepConfig());
    // Each entry changes one field to a value other than its default, so a field missing from the
    // comparison makes its entry fail. A new field needs an entry of its own.
    const QList<std::function<void(SweepConfig&)>> changes = {
        [](SweepConfig& c) { c.startHz = 1; },
        [](SweepConfig& c) { c.stopHz = 1; },
        [](SweepConfig& c) { c.points = 2; },
        [](SweepConfig& c) { c.log = true; },
        [](SweepConfig& c) { c.segments = 3; },
        [](SweepConfig& c) { c.rbwKhz = 10; },
        [](SweepConfig& c) { c.attenDb = 5; },
        [](SweepConfig& c) { c.lna = true; },
        [](SweepConfig& c) { c.inputPath = InputPath::High; },
        [](SweepConfig& c) { c.extGainDb = 3; },
    };
    for (const auto& change : changes) {
        SweepConfig c;
        change(c);
        QVERIFY(c != SweepConfig());
    }
    SweepConfig nan;
    // NaN differs from itself, so a record holding one is unequal even to its copy, and a check
    // for changes would report one each time.
    nan.rbwKhz = std::nan("");
    const SweepConfig copy = nan;
    QVERIFY(!(nan == copy));
    SweepConfig negZero;
    // Negative zero compares equal to 0.0, so a gain that ends up as -0.0 does not count as a
    // change.
    negZero.extGainDb = -0.0;
    QVERIFY(negZero == SweepConfig());
}

void TestValueRecords::genConfigOptionalEquality() {
    GenConfig a, b;
    b.rfOn = true;
    // A value that was set and then reset must equal one that was not set at all; just the present
    // state counts.
    b.rfOn.reset();
    QVERIFY(a == b);
    GenConfig c;
    // Choosing Cw has to differ from leaving the type alone, so the default must not itself be Cw.
    c.type = SignalType::Cw;
    QVERIFY(c != GenConfig());
    TrackConfig t;
    t.offsetHz = 1;
    QVERIFY(t != TrackConfig());
}

void TestValueRecords::defaults() {
    const GenConfig g;
    QVERIFY(g.levelKnown);
    QVERIFY(g.mixer);
    QCOMPARE(g.freqHz, 433.92e6);
    QCOMPARE(g.levelDbm, -40.0);
    const TrackConfig t;
    QCOMPARE(t.settleMs, -1);
    QVERIFY(t.mixer);
    QCOMPARE(t.levelDbm, -30.0);
    const DeviceInfo d;
    // A fresh record has no model, so code that reads through this pointer must check it first.
    QVERIFY(d.model == nullptr);
    QVERIFY(d.version.isEmpty() && d.commands.isEmpty());
    QCOMPARE(d.zeroLevel, 0);
    QVERIFY(!d.ctcss && !d.extGainDb && !d.sweepTimeS && !d.generatorExtGainDb);
    QCOMPARE(d.deviceSweep.points, 0);
    const SweepConfig s;
    QCOMPARE(s.startHz, 88e6);
    QCOMPARE(s.stopHz, 108e6);
    QCOMPARE(s.points, 450);
    // -1 stands for automatic attenuation, the value normalizeSweepConfig also falls back to.
    QCOMPARE(s.attenDb, -1);
}

void TestValueRecords::frameCopySurvivesSenderReuse() {
    // Registration comes first because the lookup by the name "SweepFrame" further down depends on
    // it.
    registerValueRecordMetaTypes();
    SweepFrame sender;
    sender.trace.levels = {1, 2, 3};
    const QVariant queued = QVariant::fromValue(sender);
    // Lists share their data until one is written to. This write detaches the sender's list, so
    // the queued frame keeps 1, 2, 3.
    sender.trace.levels[0] = 99;
    sender.trace.levels.append(4);
    const SweepFrame received = queued.value<SweepFrame>();
    QCOMPARE(received.trace.levels, (QList<double>{1, 2, 3}));
    QCOMPARE(QMetaType::fromName("SweepFrame"), QMetaType::fromType<SweepFrame>());
    // Either capability satisfies this check: stream operators or equality for GenConfig.
    QVERIFY(QMetaType::fromType<GenConfig>().hasRegisteredDataStreamOperators() ||
            QMetaType::fromType<GenConfig>().isEqualityComparable());
}

QTEST_GUILESS_MAIN(TestValueRecords)
#include "test_value_records.moc"
