/*
 * Checks the rules for the signal generator: which signal types, frequencies and levels a device
 * allows, how a configuration is forced into those limits, and what the panel shows for it. Most
 * tests build a DeviceInfo with the device() helper, change a default GenConfig or TrackConfig,
 * and compare the outcome of one function. Rows carry the change as a function, so a row names
 * just the fields it is about. Tests for following an analyzer sweep with the generator reuse the
 * same limits. Calls use the double colon because slots and tested functions share names.
 */
#include "core/generator_model.h"

#include "core/device_model.h"

#include <QTest>

#include <functional>

using GenEdit = std::function<void(GenConfig&)>;
using ModelPtr = const DeviceModel*;
// These declarations let functions, model pointers and optional numbers be stored in test rows.
// The aliases matter: a row value has to have exactly the type named in addColumn, so lambdas are
// wrapped in GenEdit.
Q_DECLARE_METATYPE(GenEdit)
Q_DECLARE_METATYPE(ModelPtr)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// The defaults describe a device without burst support whose CTCSS state is unknown. An empty
// optional is not the same as false here, since some rules depend on whether the state is known at
// all.
DeviceInfo device(ModelPtr model, const QString& hardware = QString(), bool hasBurst = false,
                  std::optional<bool> ctcss = std::nullopt) {
    DeviceInfo info;
    info.model = model;
    info.hardware = hardware;
    info.hasBurst = hasBurst;
    info.ctcss = ctcss;
    return info;
}

// The tables give signal types as their numbers.
std::optional<SignalType> typeOf(std::optional<int> number) {
    // The cast does no range check, which lets a row pass a number such as 42 that is no signal
    // type.
    return number ? std::optional<SignalType>(SignalType(*number)) : std::nullopt;
}
std::optional<int> numberOf(std::optional<SignalType> type) {
    return type ? std::optional<int>(int(*type)) : std::nullopt;
}
QList<int> numbersOf(const QList<SignalType>& types) {
    QList<int> out;
    for (SignalType t : types)
        out << int(t);
    return out;
}

// Builds the failure text for a configuration. The arguments replace %1 to %17 in order, so a new
// field needs its placeholder and its arg call in the same position. Frequencies, spans and burst
// times get 12 significant digits; with the usual 6, 100000001 Hz would print as 1e+08 and a
// difference of 1 Hz would not show.
QString describe(const GenConfig& g) {
    // One helper serves signal types and flags alike by converting to int. The dash keeps an unset
    // value apart from type 0 and from false.
    auto opt = [](const auto& o) { return o ? QString::number(int(*o)) : QStringLiteral("-"); };
    return QStringLiteral("path %1 mixer %2 harmonic %3 freq %4 level %5 ext %6 type %7 span %8 "
                          "sweep %9 change %10 mod %11 depth %12 dev %13 period %14 on %15 "
                          "count %16 ctcss %17")
        .arg(int(g.outputPath))
        .arg(g.mixer)
        .arg(g.harmonic)
        .arg(g.freqHz, 0, 'g', 12)
        .arg(g.levelDbm)
        .arg(g.extGainDb)
        .arg(opt(g.type))
        .arg(g.spanHz, 0, 'g', 12)
        .arg(g.sweepS)
        .arg(g.levelChangeDb)
        .arg(g.modHz)
        .arg(g.amDepth)
        .arg(g.fmDevHz)
        .arg(g.burstPeriodS, 0, 'g', 12)
        .arg(g.burstOnS, 0, 'g', 12)
        .arg(g.burstCount)
        .arg(opt(g.ctcss));
}

} // namespace

class TestGeneratorModel : public QObject {
    Q_OBJECT
private slots:
    void typeNames();
    void generatorTypes();
    void generatorMaxHz_data();
    void generatorMaxHz();
    void normalizeType_data();
    void normalizeType();
    void normalizeGenConfig_data();
    void normalizeGenConfig();
    void outputPathText_data();
    void outputPathText();
    void pathOptions();
    void ctcssTone_data();
    void ctcssTone();
    void normalizeTrackConfig();
    void trackSettleMs_data();
    void trackSettleMs();
    void trackerGenConfig();
    void clampSweepForTracker();
    void generatorBand_data();
    void generatorBand();
    void panelControls_data();
    void panelControls();
};

void TestGeneratorModel::typeNames() {
    // Names are matched without regard to case but as a whole, so "FMX" is not taken for FM.
    QCOMPARE(numberOf(genTypeFromName("fm")), std::optional<int>(3));
    QCOMPARE(numberOf(genTypeFromName("Burst")), std::optional<int>(7));
    QCOMPARE(numberOf(genTypeFromName("sWeEp")), std::optional<int>(1));
    QCOMPARE(numberOf(genTypeFromName("FMX")), std::optional<int>());
    QCOMPARE(numberOf(genTypeFromName("")), std::optional<int>());
    QCOMPARE(genTypeName(SignalType(5)), QStringLiteral("WFM"));
    QCOMPARE(genTypeName(SignalType(0)), QStringLiteral("CW"));
    // 8 lies one past the last type. Numbers outside 0 to 7 give an empty name, so a bad value
    // must not index past a name table.
    QCOMPARE(genTypeName(SignalType(8)), QString());
    QCOMPARE(genTypeName(SignalType(-1)), QString());
    // Going from number to name and back must return the same number, which fails if two types
    // share a name or the two directions disagree.
    for (int t = 0; t < 8; ++t)
        QCOMPARE(numberOf(genTypeFromName(genTypeName(SignalType(t)))), std::optional<int>(t));
}

void TestGeneratorModel::generatorTypes() {
    // The basic model has the two fixed FM types, 4 and 5, where the Torvi has one adjustable FM,
    // 3. Ext, 6, exists on the basic model alone.
    QCOMPARE(numbersOf(::generatorTypes(device(&kModelBasic))), (QList<int>{0, 1, 2, 4, 5, 6}));
    QCOMPARE(numbersOf(::generatorTypes(device(&kModelTorvi, "", true))),
             (QList<int>{0, 1, 2, 3, 7}));
    // Burst depends on the device flag and not on the model, so it is listed even when the model
    // is unknown.
    QCOMPARE(numbersOf(::generatorTypes(device(nullptr, "", true))), (QList<int>{7}));
    QCOMPARE(numbersOf(::generatorTypes(device(nullptr))), (QList<int>{}));
}

void TestGeneratorModel::generatorMaxHz_data() {
    QTest::addColumn<QString>("hardware");
    QTest::addColumn<bool>("mixer");
    QTest::addColumn<bool>("harmonic");
    QTest::addColumn<double>("expected");
    // The harmonic limit of the normal path is three times its plain limit: 3 * 4350 MHz = 13050
    // MHz, and 3 * 6300 MHz = 18900 MHz for the YQ410. With the mixer it lies 977.4 MHz below
    // that: 12072.6 MHz and 17922.6 MHz.
    QTest::newRow("plain, mixer") << "" << true << false << 5327000000.0;
    QTest::newRow("plain, normal") << "" << false << false << 4350000000.0;
    QTest::newRow("plain, mixer, harmonic") << "x" << true << true << 12072600000.0;
    QTest::newRow("plain, normal, harmonic") << "x" << false << true << 13050000000.0;
    // The code may stand anywhere in the hardware text. It raises the mixer limit from 5327 to
    // 5420 MHz and, as the YQ406 rows show for the same mixer limit, need not raise the normal
    // one.
    QTest::newRow("V0.4.6, mixer") << "board V0.4.6" << true << false << 5420000000.0;
    QTest::newRow("v0.4.6 is case-sensitive") << "board v0.4.6" << true << false << 5327000000.0;
    QTest::newRow("YQ406, mixer") << "YQ406" << true << false << 5420000000.0;
    QTest::newRow("YQ406, normal") << "YQ406" << false << false << 4350000000.0;
    QTest::newRow("YQ407, mixer") << "YQ407" << true << false << 7370000000.0;
    QTest::newRow("YQ407, normal") << "YQ407" << false << false << 6300000000.0;
    QTest::newRow("YQ410, mixer, harmonic") << "YQ410" << true << true << 17922600000.0;
    QTest::newRow("YQ410, normal, harmonic") << "YQ410" << false << true << 18900000000.0;
    // This name is found in any case and gives the same limit as YQ407, whereas the codes starting
    // with YQ must be in capitals.
    QTest::newRow("max2871 any case") << "YQ405 MAX2871" << true << false << 7370000000.0;
    QTest::newRow("yq is case-sensitive") << "yq407" << true << false << 5327000000.0;
}

void TestGeneratorModel::generatorMaxHz() {
    QFETCH(QString, hardware);
    QFETCH(bool, mixer);
    QFETCH(bool, harmonic);
    QFETCH(double, expected);
    QCOMPARE(::generatorMaxHz(hardware, mixer, harmonic), expected);
}

void TestGeneratorModel::normalizeType_data() {
    QTest::addColumn<ModelPtr>("model");
    QTest::addColumn<bool>("hasBurst");
    // 0 stands for the LOW output and 1 for the HIGH output.
    QTest::addColumn<int>("outputPath");
    QTest::addColumn<std::optional<int>>("type");
    QTest::addColumn<std::optional<int>>("expected");
    const ModelPtr basic = &kModelBasic;
    const ModelPtr torvi = &kModelTorvi;
    using T = std::optional<int>;
    // A type the model lacks is replaced by a related one where there is one: FM and NFM or WFM
    // stand in for each other. Others fall back to CW.
    QTest::newRow("basic: FM becomes NFM") << basic << false << 0 << T(3) << T(4);
    QTest::newRow("basic: WFM stays") << basic << false << 0 << T(5) << T(5);
    QTest::newRow("Torvi: NFM becomes FM") << torvi << false << 0 << T(4) << T(3);
    QTest::newRow("Torvi: WFM becomes FM") << torvi << false << 0 << T(5) << T(3);
    QTest::newRow("Torvi: Ext becomes CW") << torvi << false << 0 << T(6) << T(0);
    QTest::newRow("burst without support") << torvi << false << 0 << T(7) << T(0);
    QTest::newRow("burst with support") << torvi << true << 0 << T(7) << T(7);
    // Being in the list of the model is not enough. AM is valid on LOW, but the HIGH output does
    // not offer it.
    QTest::newRow("AM on HIGH becomes CW") << basic << false << 1 << T(2) << T(0);
    QTest::newRow("Ext on HIGH becomes CW") << basic << false << 1 << T(6) << T(0);
    QTest::newRow("NFM on HIGH stays") << basic << false << 1 << T(4) << T(4);
    QTest::newRow("AM on LOW stays") << basic << false << 0 << T(2) << T(2);
    QTest::newRow("unknown type") << basic << false << 0 << T(42) << T(0);
    // Unset must not turn into CW, because that would claim a choice nobody made.
    QTest::newRow("unset stays unset") << torvi << false << 0 << T() << T();
    // With no model there is no list to check against, so the type is left alone, although
    // generatorTypes gives an empty list for such a device.
    QTest::newRow("no model keeps the type") << ModelPtr(nullptr) << false << 0 << T(6) << T(6);
}

void TestGeneratorModel::normalizeType() {
    QFETCH(ModelPtr, model);
    QFETCH(bool, hasBurst);
    QFETCH(int, outputPath);
    QFETCH(std::optional<int>, type);
    QFETCH(std::optional<int>, expected);
    GenConfig g;
    g.outputPath = OutputPath(outputPath);
    // 300 MHz lies within both outputs of the basic model, LOW up to 350 MHz and HIGH from 240
    // MHz, so the frequency does not need to move in these rows.
    g.freqHz = 300e6;
    g.type = typeOf(type);
    QCOMPARE(numberOf(::normalizeGenConfig(g, device(model, "", hasBurst)).type), expected);
}

void TestGeneratorModel::normalizeGenConfig_data() {
    // Each row edits a default record before normalization and the expected record after.
    QTest::addColumn<ModelPtr>("model");
    QTest::addColumn<bool>("ctcssState");
    QTest::addColumn<GenEdit>("edit");
    QTest::addColumn<GenEdit>("expect");
    const ModelPtr basic = &kModelBasic;
    const ModelPtr torvi = &kModelTorvi;
    const ModelPtr none = nullptr;
    const double torviMin = kGenCapsTorvi.lowMinHz;

    QTest::newRow("defaults fit a Torvi")
        << torvi << false << GenEdit([](GenConfig&) {}) << GenEdit([](GenConfig&) {});
    // The signal has to be off for at least one microsecond in each period, so the on time is
    // reduced and the period is kept.
    QTest::newRow("burst on time equal to the period")
        << torvi << false << GenEdit([](GenConfig& g) { g.burstOnS = g.burstPeriodS; })
        << GenEdit([](GenConfig& g) { g.burstOnS = g.burstPeriodS - 0.000001; });
    QTest::newRow("burst period too long")
        << torvi << false << GenEdit([](GenConfig& g) { g.burstPeriodS = 100; })
        << GenEdit([](GenConfig& g) { g.burstPeriodS = 89; });
    // The shortest period is 2 microseconds, which leaves room for 1 microsecond on and 1 off. The
    // period has to be fixed before the on time, because its value sets the upper limit of the on
    // time.
    QTest::newRow("burst period and on time too short")
        << torvi << false << GenEdit([](GenConfig& g) {
               g.burstPeriodS = 0;
               g.burstOnS = 0;
           })
        << GenEdit([](GenConfig& g) {
               g.burstPeriodS = 0.000002;
               g.burstOnS = 0.000001;
           });
    QTest::newRow("burst count") << torvi << false
                                 << GenEdit([](GenConfig& g) { g.burstCount = -1; })
                                 << GenEdit([](GenConfig& g) { g.burstCount = 0; });
    // The level includes the external gain, so the lowest one moves with it: -115 + 10 = -105.
    QTest::newRow("level with external gain") << torvi << false << GenEdit([](GenConfig& g) {
        g.levelDbm = -120;
        g.extGainDb = 10;
    }) << GenEdit([](GenConfig& g) {
        g.levelDbm = -105;
        g.extGainDb = 10;
    });
    // -40.25 lies halfway between two steps and is rounded away from zero.
    QTest::newRow("level rounded to 0.1 dB")
        << torvi << false << GenEdit([](GenConfig& g) { g.levelDbm = -40.25; })
        << GenEdit([](GenConfig& g) { g.levelDbm = -40.3; });
    // The sweep would start 5 MHz below the lowest frequency. The centre moves up to half a span
    // above the minimum and the span stays at 20 MHz.
    QTest::newRow("sweep moved inside the output") << torvi << false << GenEdit([=](GenConfig& g) {
        g.type = SignalType::Sweep;
        g.spanHz = 20e6;
        g.freqHz = torviMin + 5e6;
    }) << GenEdit([=](GenConfig& g) {
        g.type = SignalType::Sweep;
        g.spanHz = 20e6;
        g.freqHz = torviMin + 10e6;
    });
    // Both values end in a half and are rounded up to the next whole hertz.
    QTest::newRow("span and frequency to whole Hz") << torvi << false << GenEdit([](GenConfig& g) {
        g.spanHz = 1000.5;
        g.freqHz = 100e6 + 0.5;
    }) << GenEdit([](GenConfig& g) {
        g.spanHz = 1001;
        g.freqHz = 100e6 + 1;
    });
    // The limit is that of the mixer path for a device without a hardware text, the same 5327 MHz
    // as in the table for generatorMaxHz.
    QTest::newRow("frequency above the mixer path")
        << torvi << false << GenEdit([](GenConfig& g) { g.freqHz = 6e9; })
        << GenEdit([](GenConfig& g) { g.freqHz = 5.327e9; });
    QTest::newRow("harmonic path reaches higher") << torvi << false << GenEdit([](GenConfig& g) {
        g.harmonic = true;
        g.freqHz = 13e9;
    }) << GenEdit([](GenConfig& g) {
        g.harmonic = true;
        g.freqHz = 12.0726e9;
    });
    // The rate limit belongs to the model: 3500 Hz here, while the row without a model goes up to
    // 10000 Hz.
    QTest::newRow("modulation limits") << torvi << false << GenEdit([](GenConfig& g) {
        g.modHz = 5000;
        g.amDepth = 150;
        g.fmDevHz = 500;
        g.sweepS = 700;
    }) << GenEdit([](GenConfig& g) {
        g.modHz = 3500;
        g.amDepth = 100;
        g.fmDevHz = 1000;
        g.sweepS = 600;
    });
    QTest::newRow("lower modulation limits") << torvi << false << GenEdit([](GenConfig& g) {
        g.modHz = 0;
        g.amDepth = -1;
        g.fmDevHz = 400000;
        g.sweepS = -1;
    }) << GenEdit([](GenConfig& g) {
        g.modHz = 1;
        g.amDepth = 0;
        g.fmDevHz = 300000;
        g.sweepS = 0;
    });
    // The permitted change is symmetric around zero and depends on the model: 90 dB here and 70 dB
    // in the next row.
    QTest::newRow("level change on a Torvi")
        << torvi << false << GenEdit([](GenConfig& g) { g.levelChangeDb = -95; })
        << GenEdit([](GenConfig& g) { g.levelChangeDb = -90; });
    // The frequency is set to 100 MHz because the default lies above the LOW output of the basic
    // model and would be pulled to 350 MHz, an effect that another row covers.
    QTest::newRow("level change on the basic model") << basic << false << GenEdit([](GenConfig& g) {
        g.freqHz = 100e6;
        g.levelChangeDb = 80;
    }) << GenEdit([](GenConfig& g) {
        g.freqHz = 100e6;
        g.levelChangeDb = 70;
    });
    // Three limits act at once: the frequency rises to the 240 MHz where HIGH begins, the level
    // drops to 9 dBm, and the level change, missing from the expected record, goes back to its
    // default.
    QTest::newRow("HIGH output of the basic model") << basic << false << GenEdit([](GenConfig& g) {
        g.outputPath = OutputPath::High;
        g.levelChangeDb = 20;
        g.freqHz = 100e6;
        g.levelDbm = 20;
    }) << GenEdit([](GenConfig& g) {
        g.outputPath = OutputPath::High;
        g.freqHz = 240e6;
        g.levelDbm = 9;
    });
    // 2 is no valid output and falls back to LOW. The expected 350 MHz is the top of that output,
    // to which the higher default frequency is cut.
    QTest::newRow("no HIGH output, no harmonic on the basic model")
        << basic << false << GenEdit([](GenConfig& g) {
               g.outputPath = OutputPath(2);
               g.harmonic = true;
           })
        << GenEdit([](GenConfig& g) { g.freqHz = 350e6; });
    QTest::newRow("no HIGH output on a Torvi")
        << torvi << false << GenEdit([](GenConfig& g) { g.outputPath = OutputPath::High; })
        << GenEdit([](GenConfig&) {});
    // Keeping a CTCSS choice needs a device that reports the state; otherwise the field becomes
    // unset. The next row uses false to show that a known off is kept and not mistaken for unset.
    QTest::newRow("CTCSS dropped without device state")
        << torvi << false << GenEdit([](GenConfig& g) { g.ctcss = true; })
        << GenEdit([](GenConfig&) {});
    QTest::newRow("CTCSS kept with device state")
        << torvi << true << GenEdit([](GenConfig& g) { g.ctcss = false; })
        << GenEdit([](GenConfig& g) { g.ctcss = false; });
    // The gain stops at 100, which lifts the lowest level to -115 + 100 = -15 dBm. The default
    // level is below that and is raised with it.
    QTest::newRow("external gain rounded and clamped")
        << torvi << false << GenEdit([](GenConfig& g) { g.extGainDb = 150; })
        << GenEdit([](GenConfig& g) {
               g.extGainDb = 100;
               g.levelDbm = kGenCapsTorvi.lowMinDbm + 100; // the level range moves with the gain
           });
    // Clamping alone would not do: a comparison with NaN is false and lets it pass, and infinity
    // would end up at the limit. Each such field goes back to its default, so the expected record
    // is an unedited one.
    QTest::newRow("non-finite values never stay") << torvi << false << GenEdit([](GenConfig& g) {
        g.extGainDb = qQNaN();
        g.freqHz = qInf();
        g.levelDbm = qQNaN();
        g.spanHz = -qInf();
        g.burstOnS = qQNaN();
    }) << GenEdit([](GenConfig&) {});
    // Without a model wide general limits apply, and CTCSS is kept although no state is known,
    // since there is no device to contradict it.
    QTest::newRow("no model") << none << false << GenEdit([](GenConfig& g) {
        g.freqHz = 2e11;
        g.levelDbm = -300;
        g.modHz = 20000;
        g.ctcss = true;
        g.levelChangeDb = 95;
    }) << GenEdit([](GenConfig& g) {
        g.freqHz = 1e11;
        g.levelDbm = -200;
        g.modHz = 10000;
        g.ctcss = true;
        g.levelChangeDb = 90;
    });
}

void TestGeneratorModel::normalizeGenConfig() {
    QFETCH(ModelPtr, model);
    QFETCH(bool, ctcssState);
    QFETCH(GenEdit, edit);
    QFETCH(GenEdit, expect);
    GenConfig in;
    edit(in);
    GenConfig expected;
    expect(expected);
    // The reported state is on in the rows with CTCSS support. Just its presence matters to
    // normalization, so a configured off is not overwritten by it.
    const DeviceInfo info =
        device(model, "", false, ctcssState ? std::optional<bool>(true) : std::nullopt);
    const GenConfig out = ::normalizeGenConfig(in, info);
    // The whole records are compared, so an unexpected change in a field that the row does not
    // name fails as well. The message lists both records.
    QVERIFY2(out == expected, qPrintable(describe(out) + "\nexpected " + describe(expected)));
    // Normalizing twice changes nothing.
    QVERIFY(::normalizeGenConfig(out, info) == out);
}

void TestGeneratorModel::outputPathText_data() {
    QTest::addColumn<ModelPtr>("model");
    QTest::addColumn<GenEdit>("edit");
    QTest::addColumn<QString>("expected");
    const ModelPtr torvi = &kModelTorvi;
    QTest::newRow("900 MHz CW, mixer")
        << torvi << GenEdit([](GenConfig& g) { g.freqHz = 900e6; }) << "Square wave";
    QTest::newRow("1.5 GHz, mixer")
        << torvi << GenEdit([](GenConfig& g) { g.freqHz = 1.5e9; }) << "Square wave, Mixer";
    // The same 1.5 GHz without the mixer drops the mixer part of the text but stays a square wave.
    QTest::newRow("1.5 GHz, normal") << torvi << GenEdit([](GenConfig& g) {
        g.freqHz = 1.5e9;
        g.mixer = false;
    }) << "Square wave";
    QTest::newRow("below 823 MHz")
        << torvi << GenEdit([](GenConfig& g) { g.freqHz = 500e6; }) << "Sine";
    // The boundary itself already counts as square wave.
    QTest::newRow("at 823 MHz") << torvi << GenEdit([](GenConfig& g) { g.freqHz = 823e6; })
                                << "Square wave";
    // The sweep runs from 818 to 828 MHz and touches both ranges, so both names appear, lower
    // range first.
    QTest::newRow("sweep across 823 MHz") << torvi << GenEdit([](GenConfig& g) {
        g.type = SignalType::Sweep;
        g.freqHz = 823e6;
        g.spanHz = 10e6;
    }) << "Sine, Square wave";
    // 6 GHz exceeds the 5.327 GHz of the mixer path. The text describes the record as given; it is
    // not normalized first, which would have cut the frequency.
    QTest::newRow("beyond the fundamental")
        << torvi << GenEdit([](GenConfig& g) { g.freqHz = 6e9; })
        << "Square wave, Mixer, LO harmonic";
    QTest::newRow("basic HIGH output")
        << ModelPtr(&kModelBasic) << GenEdit([](GenConfig& g) { g.outputPath = OutputPath::High; })
        << "Level in coarse steps";
    QTest::newRow("basic LOW output") << ModelPtr(&kModelBasic) << GenEdit([](GenConfig&) {}) << "";
    QTest::newRow("no model") << ModelPtr(nullptr) << GenEdit([](GenConfig&) {}) << "";
}

void TestGeneratorModel::outputPathText() {
    QFETCH(ModelPtr, model);
    QFETCH(GenEdit, edit);
    QFETCH(QString, expected);
    GenConfig g;
    edit(g);
    QCOMPARE(::outputPathText(g, device(model)), expected);
}

void TestGeneratorModel::pathOptions() {
    QVERIFY(generatorPathOptions(device(&kModelBasic)).isEmpty());
    QVERIFY(generatorPathOptions(device(nullptr)).isEmpty());
    // The limits in the labels depend on the hardware code and are rounded to two decimals, so
    // 17.9226 GHz is shown as 17.92.
    const QList<GenPathOption> options = generatorPathOptions(device(&kModelTorviPlus, "YQ407"));
    QCOMPARE(options.size(), 4);
    const QStringList keys{"mixer", "normal", "torvi mixer", "torvi normal"};
    const QStringList labels{"Accurate, max 7.37 GHz", "Cleanest, max 6.30 GHz",
                             "Torvi accurate, max 17.92 GHz", "Torvi cleanest, max 18.90 GHz"};
    // The order is fixed: the mixer alternates and the harmonic paths come last, giving mixer,
    // normal, then both again with the harmonic. The key must also match what outputPathKey builds
    // from the two flags.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(options[i].key, keys[i]);
        QCOMPARE(options[i].label, labels[i]);
        QCOMPARE(options[i].key, outputPathKey(options[i].mixer, options[i].harmonic));
        QCOMPARE(options[i].mixer, i % 2 == 0);
        QCOMPARE(options[i].harmonic, i >= 2);
    }

    GenConfig g;
    g.mixer = false;
    g.freqHz = 1.13e9;
    // On the normal path burst is allowed up to and including 1.13 GHz. One hertz more rules it
    // out, and switching to the mixer path allows it again.
    QVERIFY(burstAvailable(g));
    g.freqHz = 1.13e9 + 1;
    QVERIFY(!burstAvailable(g));
    g.mixer = true;
    QVERIFY(burstAvailable(g));
}

void TestGeneratorModel::ctcssTone_data() {
    QTest::addColumn<std::optional<int>>("type");
    QTest::addColumn<std::optional<bool>>("ctcss");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("deviation");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("tone");
    QTest::addColumn<int>("deviation1");
    QTest::addColumn<int>("deviation2");
    using T = std::optional<int>;
    using C = std::optional<bool>;
    // The tone is a whole multiple of the rate close to 1000 Hz: 15 * 67 = 1005. In the same way
    // 254 gives 4 * 254 = 1016.
    QTest::newRow("67 Hz") << T(3) << C(true) << 67 << 2500 << true << 1005 << 2500 << 300;
    // 2599 comes out as 2500, and the second deviation is the same 300 as for an exact 2500.
    QTest::newRow("truncated deviations")
        << T(3) << C(true) << 100 << 2599 << true << 1000 << 2500 << 300;
    QTest::newRow("highest rate") << T(3) << C(true) << 254 << 3000 << true << 1016 << 3000 << 400;
    QTest::newRow("rate 1") << T(3) << C(true) << 1 << 1000 << true << 1000 << 1000 << 100;
    // 254 is the highest rate that gives a tone, and 0 gives none either.
    QTest::newRow("rate 255") << T(3) << C(true) << 255 << 3000 << false << 0 << 0 << 0;
    QTest::newRow("rate 300") << T(3) << C(true) << 300 << 3000 << false << 0 << 0 << 0;
    QTest::newRow("rate 0") << T(3) << C(true) << 0 << 3000 << false << 0 << 0 << 0;
    QTest::newRow("not FM") << T(4) << C(true) << 67 << 3000 << false << 0 << 0 << 0;
    QTest::newRow("type unset") << T() << C(true) << 67 << 3000 << false << 0 << 0 << 0;
    QTest::newRow("CTCSS off") << T(3) << C(false) << 67 << 3000 << false << 0 << 0 << 0;
    // Unknown is treated like off here: a tone needs an explicit on, together with the FM type.
    QTest::newRow("CTCSS unknown") << T(3) << C() << 67 << 3000 << false << 0 << 0 << 0;
}

void TestGeneratorModel::ctcssTone() {
    QFETCH(std::optional<int>, type);
    QFETCH(std::optional<bool>, ctcss);
    QFETCH(int, rate);
    QFETCH(int, deviation);
    QFETCH(bool, valid);
    GenConfig g;
    g.type = typeOf(type);
    g.ctcss = ctcss;
    g.modHz = rate;
    g.fmDevHz = deviation;
    const CtcssTone tone = ::ctcssTone(g);
    QCOMPARE(tone.valid, valid);
    if (!valid)
        return;
    QTEST(tone.toneHz, "tone");
    QTEST(tone.deviation1Hz, "deviation1");
    QTEST(tone.deviation2Hz, "deviation2");
}

void TestGeneratorModel::normalizeTrackConfig() {
    const DeviceInfo torvi = device(&kModelTorvi);
    TrackConfig t;
    t.settleMs = 9000;
    t.offsetHz = 1e11;
    t.levelDbm = -200;
    TrackConfig out = ::normalizeTrackConfig(t, torvi);
    QCOMPARE(out.settleMs, 5000);
    // The offset is limited to the highest frequency of the chosen path, here the mixer without
    // harmonic.
    QCOMPARE(out.offsetHz, 5.327e9);
    QCOMPARE(out.levelDbm, -115.0);

    t.settleMs = -7;
    t.offsetHz = -1e11;
    t.levelDbm = qQNaN();
    t.harmonic = true;
    out = ::normalizeTrackConfig(t, torvi);
    // Negative settle times all become -1, the value that stands for automatic, so -7 must not
    // survive as a time.
    QCOMPARE(out.settleMs, -1);
    QCOMPARE(out.offsetHz, -12.0726e9); // the harmonic path reaches further
    // NaN cannot be clamped and is replaced by the default level.
    QCOMPARE(out.levelDbm, TrackConfig().levelDbm);
    QVERIFY(out.harmonic);

    // A model without selectable paths always uses the mixer path.
    t = TrackConfig();
    t.mixer = false;
    t.harmonic = true;
    t.offsetHz = 1e9;
    t.on = true;
    out = ::normalizeTrackConfig(t, device(&kModelBasic));
    QVERIFY(out.mixer);
    QVERIFY(!out.harmonic);
    QVERIFY(out.on);
    // The offset limit follows the model as well: 1 GHz is cut to the 350 MHz that the LOW output
    // of the basic model reaches.
    QCOMPARE(out.offsetHz, 350e6);
    QCOMPARE(out.levelDbm, -30.0);
}

void TestGeneratorModel::trackSettleMs_data() {
    QTest::addColumn<int>("settle");
    QTest::addColumn<bool>("screenOff");
    QTest::addColumn<int>("retune");
    QTest::addColumn<int>("expected");
    // 0 is an explicit choice and must not be confused with the automatic -1.
    QTest::newRow("zero means no wait") << 0 << false << 2 << 0;
    QTest::newRow("explicit") << 40 << true << 2 << 40;
    // In automatic mode a dark screen decides first: the wait is 10 ms even with retune 2, which
    // would otherwise ask for 300 ms.
    QTest::newRow("auto, screen off") << -1 << true << 2 << 10;
    QTest::newRow("auto, retune 2") << -1 << false << 2 << 300;
    QTest::newRow("auto, otherwise") << -1 << false << 1 << 150;
}

void TestGeneratorModel::trackSettleMs() {
    QFETCH(int, settle);
    QFETCH(bool, screenOff);
    QFETCH(int, retune);
    QFETCH(int, expected);
    TrackConfig t;
    t.settleMs = settle;
    QCOMPARE(::trackSettleMs(t, screenOff, retune), expected);
}

void TestGeneratorModel::trackerGenConfig() {
    // The base is filled with values the tracker has to override, so a field that is merely copied
    // shows up below.
    GenConfig base;
    base.type = SignalType::Am;
    base.extGainDb = 5;
    base.outputPath = OutputPath::High;
    base.levelKnown = false;
    base.modHz = 1234;
    base.spanHz = 1e6;
    TrackConfig t;
    t.mixer = false;
    t.harmonic = true;
    // The last two arguments are the frequency and the level; -300 is far below the output to show
    // that the level is clamped here too.
    const GenConfig g = ::trackerGenConfig(base, device(&kModelTorvi), t, true, 2e9, -300);
    QCOMPARE(numberOf(g.type), std::optional<int>(0));
    QCOMPARE(g.rfOn, std::optional<bool>(true));
    QVERIFY(g.levelKnown);
    QCOMPARE(g.extGainDb, 0.0);
    QCOMPARE(int(g.outputPath), 0);
    QVERIFY(!g.mixer);
    QVERIFY(g.harmonic);
    QCOMPARE(g.freqHz, 2e9);
    QCOMPARE(g.levelDbm, -115.0); // clamped to the output
    QCOMPARE(g.modHz, 1234);      // the rest comes from base
    QCOMPARE(g.spanHz, 1e6);
}

void TestGeneratorModel::clampSweepForTracker() {
    SweepConfig c;
    c.startHz = 0;
    c.stopHz = 350e6;
    const TrackConfig t;

    // Without a tracker model: just the analyzer's normalization.
    SweepConfig out = ::clampSweepForTracker(c, kModelBasic, device(nullptr), t);
    QCOMPARE(out.startHz, 0.0);
    QCOMPARE(out.stopHz, 350e6);

    // The tracker starts at 10 kHz.
    out = ::clampSweepForTracker(c, kModelBasic, device(&kModelTorvi), t);
    QCOMPARE(out.startHz, 10e3);
    QCOMPARE(out.stopHz, 350e6);

    // An offset moves the followable range: 10 kHz - 100 MHz is below the input.
    TrackConfig shifted;
    // The generator runs at the analyzer frequency plus the offset. To stay at 10 kHz or above
    // with -100 MHz, the sweep must start at 100.01 MHz.
    shifted.offsetHz = -100e6;
    out = ::clampSweepForTracker(c, kModelBasic, device(&kModelTorvi), shifted);
    QCOMPARE(out.startHz, 100e6 + 10e3);

    // No overlap of 10 kHz: the analyzer range stays as normalized.
    TrackConfig far;
    // Even at 0 Hz the generator would have to reach 5.4 GHz, more than its 5.327 GHz. An empty
    // overlap must not collapse the sweep, so just the analyzer limit applies and cuts 400 to 350
    // MHz.
    far.offsetHz = 5.4e9;
    c.stopHz = 400e6;
    out = ::clampSweepForTracker(c, kModelBasic, device(&kModelTorvi), far);
    QCOMPARE(out.startHz, 0.0);
    QCOMPARE(out.stopHz, 350e6);

    // A logarithmic sweep keeps its 10 kHz floor.
    SweepConfig log;
    log.log = true;
    log.startHz = 0;
    log.stopHz = 1e9;
    TrackConfig low;
    // With +1 MHz the generator could follow from below 0 Hz, so the start of 10 kHz comes from
    // the logarithmic sweep and not from the tracker.
    low.offsetHz = 1e6;
    out = ::clampSweepForTracker(log, kModelTorvi, device(&kModelTorvi), low);
    QCOMPARE(out.startHz, 10e3);
    QCOMPARE(out.stopHz, 1e9);
}

void TestGeneratorModel::generatorBand_data() {
    QTest::addColumn<ModelPtr>("model");
    QTest::addColumn<bool>("mixer");
    QTest::addColumn<double>("hz");
    QTest::addColumn<int>("expected");
    const ModelPtr torvi = &kModelTorvi;
    // The bands count upwards: 0 is sine, 1 square wave, 2 mixer and 3 beyond the plain limit of
    // the path. The first boundary belongs to the upper band, the other two to the lower one: 823
    // MHz is already 1, 1.13 GHz still 1 and 5.327 GHz still 2.
    QTest::newRow("sine") << torvi << true << 822e6 << 0;
    QTest::newRow("square at 823 MHz") << torvi << true << 823e6 << 1;
    QTest::newRow("at 1.13 GHz") << torvi << true << 1.13e9 << 1;
    QTest::newRow("above 1.13 GHz") << torvi << true << 1.2e9 << 2;
    QTest::newRow("at the mixer maximum") << torvi << true << 5.327e9 << 2;
    QTest::newRow("beyond the mixer maximum") << torvi << true << 5.4e9 << 3;
    // The normal path ends at 4.35 GHz, so band 3 starts earlier than with the mixer.
    QTest::newRow("beyond the normal maximum") << torvi << false << 4.4e9 << 3;
    // The basic model has no such bands and stays at 0 even for a frequency it cannot reach.
    QTest::newRow("basic model") << ModelPtr(&kModelBasic) << true << 6e9 << 0;
    QTest::newRow("no model") << ModelPtr(nullptr) << true << 6e9 << 0;
}

void TestGeneratorModel::generatorBand() {
    QFETCH(ModelPtr, model);
    QFETCH(bool, mixer);
    QFETCH(double, hz);
    QFETCH(int, expected);
    TrackConfig t;
    t.mixer = mixer;
    QCOMPARE(::generatorBand(device(model), t, hz), expected);
}

// What the panel shows: the type buttons, the signal page, the controls and the note.
void TestGeneratorModel::panelControls_data() {
    QTest::addColumn<ModelPtr>("model");
    QTest::addColumn<QString>("version");
    QTest::addColumn<GenEdit>("edit");
    QTest::addColumn<int>("types");
    QTest::addColumn<GeneratorPage>("page");
    QTest::addColumn<QString>("shown"); // letters: h HIGH output, r rate, d depth, f deviation,
                                        // c CTCSS box, e CTCSS enabled (the default rate
                                        // of 1 kHz is too high), b burst available
    QTest::addColumn<ModulationNote>("note");
    const ModelPtr basic = &kModelBasic;
    const ModelPtr torvi = &kModelTorvi;
    const QString recent = "Brelix4_v1.4-300";
    using N = ModulationNote;
    using P = GeneratorPage;
    // The edits run later, when the rows are executed, so the captures must be copies; references
    // to these parameters would dangle by then.
    const auto type = [](SignalType t) { return GenEdit([t](GenConfig& g) { g.type = t; }); };
    const auto fm = [](std::optional<bool> ctcss, int rate) {
        return GenEdit([=](GenConfig& g) {
            g.type = SignalType::Fm;
            g.ctcss = ctcss;
            g.modHz = rate;
        });
    };
    // The panel still offers four types before a device is known, although generatorTypes gives an
    // empty list for it.
    QTest::newRow("before any device") << ModelPtr(nullptr) << "" << GenEdit([](GenConfig&) {}) << 4
                                       << P::Unknown << "rb" << N::None;
    QTest::newRow("basic CW") << basic << "" << type(SignalType::Cw) << 6 << P::Cw << "rb"
                              << N::None;
    // The panel shows the record as it stands. Normalization would turn AM on HIGH into CW, but
    // here the modulation page stays and a note gives the fixed depth.
    QTest::newRow("basic AM on HIGH") << basic << "" << GenEdit([](GenConfig& g) {
        g.type = SignalType::Am;
        g.outputPath = OutputPath::High;
    }) << 6 << P::Modulation << "hrb" << N::DepthAbout30;
    // The deviation of NFM and WFM is fixed on this model, so a note takes the place of the
    // deviation control.
    QTest::newRow("basic NFM") << basic << "" << type(SignalType::Nfm) << 6 << P::Modulation << "rb"
                               << N::Deviation3k;
    QTest::newRow("basic WFM") << basic << "" << type(SignalType::Wfm) << 6 << P::Modulation << "rb"
                               << N::Deviation75k;
    // With an external signal there is no rate to set, which is why the r is absent.
    QTest::newRow("basic Ext") << basic << "" << type(SignalType::Ext) << 6 << P::Modulation << "b"
                               << N::ExternalInput;
    QTest::newRow("torvi AM") << torvi << recent << type(SignalType::Am) << 4 << P::Modulation
                              << "rdb" << N::None;
    QTest::newRow("torvi FM, CTCSS on")
        << torvi << recent << fm(true, 100) << 4 << P::Modulation << "rfceb" << N::CtcssTone;
    QTest::newRow("torvi FM, CTCSS on, rate too high")
        << torvi << recent << fm(true, 300) << 4 << P::Modulation << "rfcb" << N::ToneOnlyBelow255;
    // The box follows from the state being known and not from it being on, so c appears for off as
    // well. At 300 Hz, above, c stays but e goes, because no tone can be made.
    QTest::newRow("torvi FM, CTCSS off")
        << torvi << recent << fm(false, 100) << 4 << P::Modulation << "rfceb" << N::None;
    // An unknown state hides the box. Recent firmware may then add a tone on its own, which the
    // note mentions; with build 219 in the next row no note appears.
    QTest::newRow("torvi FM, CTCSS unknown") << torvi << recent << fm(std::nullopt, 100) << 4
                                             << P::Modulation << "rfeb" << N::DeviceMayAddTone;
    QTest::newRow("torvi FM, CTCSS unknown, firmware 1.4-219")
        << torvi << "Brelix4_v1.4-219" << fm(std::nullopt, 100) << 4 << P::Modulation << "rfeb"
        << N::None;
    QTest::newRow("torvi sweep") << torvi << recent << type(SignalType::Sweep) << 4 << P::Sweep
                                 << "rb" << N::None;
    // The page follows the chosen type even when burst cannot be used; just the b is missing.
    QTest::newRow("burst above 1.13 GHz, cleanest path")
        << torvi << recent << GenEdit([](GenConfig& g) {
               g.type = SignalType::Burst;
               g.freqHz = 1.2e9;
               g.mixer = false;
           })
        << 4 << P::Burst << "r" << N::None;
    QTest::newRow("burst at 1.13 GHz, cleanest path")
        << torvi << recent << GenEdit([](GenConfig& g) {
               g.type = SignalType::Burst;
               g.freqHz = 1.13e9;
               g.mixer = false;
           })
        << 4 << P::Burst << "rb" << N::None;
}

void TestGeneratorModel::panelControls() {
    QFETCH(ModelPtr, model);
    QFETCH(QString, version);
    QFETCH(GenEdit, edit);
    QFETCH(int, types);
    QFETCH(QString, shown);
    DeviceInfo info = device(model);
    info.version = version;
    GenConfig g;
    edit(g);
    const GeneratorControls c = generatorControls(g, info);
    QCOMPARE(c.types.size(), types);
    QTEST(c.page, "page");
    QString got;
    // The letters are collected in this order, so the strings in the table must use it too. The
    // first element spells out std::pair to fix the type of the list; the bare braces after it
    // could not.
    for (const auto& [letter, on] : {std::pair{'h', c.highOutput},
                                     {'r', c.modRate},
                                     {'d', c.amDepth},
                                     {'f', c.fmDeviation},
                                     {'c', c.ctcss},
                                     {'e', c.ctcssEnabled},
                                     {'b', c.burstAvailable}})
        if (on)
            got += QLatin1Char(letter);
    QCOMPARE(got, shown);
    QTEST(c.note, "note");
    // Without a model the general limit of 10000 Hz applies, the same one that normalization uses.
    QCOMPARE(c.maxModulationHz, model ? model->gen.maxModulationHz : 10000);
}

QTEST_GUILESS_MAIN(TestGeneratorModel)
#include "test_generator_model.moc"
