/*
 * Runs tables of inputs through the conversions between numbers and text for frequencies, times
 * and levels, and through the two step helpers. Each slot ending in `_data` fills a table, and Qt
 * Test calls the slot of the matching name once per row, where QFETCH looks the cells up by column
 * name. The test slots share their names with the free functions under test, so the calls need the
 * leading `::` to reach past the class. Rejected texts carry 0.0 as a filler that is not compared.
 */
#include "core/quantity_text.h"

#include <QTest>

class TestQuantityText : public QObject {
    Q_OBJECT
private slots:
    void formatFrequency_data();
    void formatFrequency();
    void mhzText_data();
    void mhzText();
    void formatTime_data();
    void formatTime();
    void parseFrequency_data();
    void parseFrequency();
    void parseTime_data();
    void parseTime();
    void parseLevel_data();
    void parseLevel();
    void niceStep_data();
    void niceStep();
    void snapToStep_data();
    void snapToStep();
};

// The size of the value picks the unit and the resolution picks the decimals, one for each power
// of ten between them. For 433.92e6 at 1e3 the unit is 1e6, 1e6 / 1e3 is 1000, and three decimals
// give 433.920.
void TestQuantityText::formatFrequency_data() {
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("resolution");
    QTest::addColumn<QString>("expected");
    QTest::newRow("MHz, 1 kHz") << 433.92e6 << 1e3 << "433.920 MHz";
    QTest::newRow("kHz, 10 Hz") << 1.5e3 << 10.0 << "1.50 kHz";
    QTest::newRow("Hz") << 100.0 << 1.0 << "100 Hz";
    QTest::newRow("negative GHz") << -2.5e9 << 1e6 << "-2.500 GHz";
    // One Hz short of the next unit must not round up into it: kHz with three decimals still shows
    // the value exactly.
    QTest::newRow("just below MHz") << 999.999e3 << 1.0 << "999.999 kHz";
    // A resolution of 0 has no finite ratio to the unit, yet the text gets the six decimals that 1
    // Hz would give.
    QTest::newRow("resolution below 1 Hz") << 1e6 << 0.0 << "1.000000 MHz";
    QTest::newRow("GHz, 1 Hz") << 1e9 << 1.0 << "1.000000000 GHz";
    // 1e9 / 1e7 is 100, so two decimals remain and 5.327 rounds to 5.33.
    QTest::newRow("coarse resolution") << 5.327e9 << 1e7 << "5.33 GHz";
    // NaN yields no decimals, in contrast to the six that 0 yields above.
    QTest::newRow("NaN resolution") << 1e6 << qQNaN() << "1 MHz";
    // The step is larger than the unit itself, so the decimal count has to stop at zero instead of
    // going negative.
    QTest::newRow("resolution above unit") << 2e6 << 1e8 << "2 MHz";
}

void TestQuantityText::formatFrequency() {
    QFETCH(double, hz);
    QFETCH(double, resolution);
    QFETCH(QString, expected);
    QCOMPARE(::formatFrequency(hz, resolution), expected);
}

// The text has at most six decimals, which is 1 Hz in MHz, and loses its trailing zeros.
void TestQuantityText::mhzText_data() {
    QTest::addColumn<double>("hz");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trailing zeros") << 433.92e6 << "433.92";
    // Stripping zeros has to end at the decimal point, or 100 would shrink to 1.
    QTest::newRow("whole MHz") << 100e6 << "100";
    QTest::newRow("1 Hz") << 1.0 << "0.000001";
    // 0.4 Hz is 0.0000004 MHz, which vanishes at six decimals and must leave a bare 0 without
    // point or sign.
    QTest::newRow("below 1 Hz") << 0.4 << "0";
    QTest::newRow("zero stays in 100") << 100.5e6 << "100.5";
}

void TestQuantityText::mhzText() {
    QFETCH(double, hz);
    QFETCH(QString, expected);
    QCOMPARE(::mhzText(hz), expected);
}

void TestQuantityText::formatTime_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("seconds") << 2.0 << "2 s";
    QTest::newRow("zero") << 0.0 << "0 s";
    QTest::newRow("ms") << 0.0015 << "1.5 ms";
    QTest::newRow("negative ms") << -0.002 << "-2 ms";
    // The output uses the micro sign U+00B5. The Greek letter U+03BC looks alike but is another
    // code point and would fail the comparison.
    QTest::newRow("us") << 1e-4 << QString::fromUtf8("100 \u00b5s");
    // Microseconds are the smallest unit here, so shorter times become fractions of one.
    QTest::newRow("fraction of us") << 1e-7 << QString::fromUtf8("0.1 \u00b5s");
    // Six significant digits are kept, not six decimals: 123.4567 becomes 123.457.
    QTest::newRow("six digits") << 123.4567 << "123.457 s";
}

void TestQuantityText::formatTime() {
    QFETCH(double, seconds);
    QFETCH(QString, expected);
    QCOMPARE(::formatTime(seconds), expected);
}

// The factor applies to a bare number. Once the text names a prefix or Hz, that decides the scale:
// "433.92" with 1e6 gives 433.92e6, while "5e3 Hz" with the same factor stays 5000.
void TestQuantityText::parseFrequency_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expected");
    QTest::newRow("implied MHz") << "433.92" << 1e6 << true << 433.92e6;
    QTest::newRow("decimal comma, M") << "433,92 M" << 1.0 << true << 433.92e6;
    QTest::newRow("upper-case MHZ") << "88MHZ" << 1.0 << true << 88e6;
    // Either case of m means mega for a frequency, whereas parseTime reads m as milli.
    QTest::newRow("lower-case m is mega") << "2.4m" << 1.0 << true << 2.4e6;
    QTest::newRow("kHz") << "100 kHz" << 1e6 << true << 1e5;
    QTest::newRow("Hz without prefix") << "5e3 Hz" << 1e6 << true << 5e3;
    QTest::newRow("lower-case hz") << "12 hz" << 1e6 << true << 12.0;
    QTest::newRow("g") << "1.5g" << 1.0 << true << 1.5e9;
    QTest::newRow("negative") << "-3 k" << 1.0 << true << -3e3;
    QTest::newRow("leading separator") << " .5 " << 1e3 << true << 500.0;
    QTest::newRow("two separators") << "1,2,3" << 1.0 << false << 0.0;
    QTest::newRow("lone dot") << "." << 1e6 << false << 0.0;
    QTest::newRow("lone sign") << "-" << 1e6 << false << 0.0;
    QTest::newRow("trailing garbage") << "1 MHz x" << 1.0 << false << 0.0;
    QTest::newRow("empty") << "" << 1.0 << false << 0.0;
    QTest::newRow("overflowing number") << "1e400" << 1.0 << false << 0.0;
    // 1e300 fits a double, but times 1e9 it exceeds the limit of about 1.8e308, so the product
    // needs a check of its own besides the one on the number.
    QTest::newRow("overflowing product") << "1e300 G" << 1.0 << false << 0.0;
    // U+0663 is an Arabic-Indic three. Digits outside ASCII are refused even though Unicode
    // classes them as digits.
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("\u0663") << 1.0 << false << 0.0;
}

void TestQuantityText::parseFrequency() {
    QFETCH(QString, text);
    QFETCH(double, factor);
    QFETCH(bool, valid);
    QFETCH(double, expected);
    const std::optional<double> hz = ::parseFrequency(text, factor);
    // QCOMPARE leaves the slot on a mismatch, so the dereference below is reached only when a
    // value is present.
    QCOMPARE(hz.has_value(), valid);
    if (valid)
        QCOMPARE(*hz, expected);
}

void TestQuantityText::parseTime_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expected");
    QTest::newRow("seconds") << "2" << true << 2.0;
    QTest::newRow("m is milli") << "10 ms" << true << 0.01;
    QTest::newRow("u") << "100u" << true << 1e-4;
    QTest::newRow("micro sign") << QString::fromUtf8("5 \u00b5s") << true << 5e-6;
    // Both code points that look like a micro sign mean 1e-6, since keyboards and copied text
    // supply either one.
    QTest::newRow("Greek mu") << QString::fromUtf8("5 \u03bcs") << true << 5e-6;
    QTest::newRow("ns") << "3 ns" << true << 3e-9;
    QTest::newRow("exponent") << "1e-3" << true << 1e-3;
    QTest::newRow("leading comma") << ",5 ms" << true << 5e-4;
    QTest::newRow("unit only") << "ms" << false << 0.0;
    // Prefixes are case-sensitive for times: M is taken neither as mega nor as milli.
    QTest::newRow("upper-case prefix") << "1 Ms" << false << 0.0;
    QTest::newRow("hours") << "1 h" << false << 0.0;
    QTest::newRow("overflow") << "1e999 s" << false << 0.0;
}

void TestQuantityText::parseTime() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, expected);
    const std::optional<double> s = ::parseTime(text);
    QCOMPARE(s.has_value(), valid);
    if (valid)
        QCOMPARE(*s, expected);
}

void TestQuantityText::parseLevel_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expected");
    QTest::newRow("negative") << "-40" << true << -40.0;
    // U+2212 is the typographic minus, which counts like the ASCII hyphen.
    QTest::newRow("minus sign, decimal comma") << QString::fromUtf8("\u221212,5") << true << -12.5;
    QTest::newRow("plus, blanks") << " +3.25 " << true << 3.25;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    // Exponents are refused for levels, although parseFrequency and parseTime accept them.
    QTest::newRow("exponent") << "1e3" << false << 0.0;
    QTest::newRow("unit") << "-40 dBm" << false << 0.0;
    QTest::newRow("lone sign") << "-" << false << 0.0;
    QTest::newRow("lone comma") << "," << false << 0.0;
    QTest::newRow("two separators") << "1,2.3" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    // 400 nines have the form of a plain number but exceed the range of a double, so checking the
    // form alone would let infinity through.
    QTest::newRow("overflowing digits") << QString(400, '9') << false << 0.0;
}

void TestQuantityText::parseLevel() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, expected);
    const std::optional<double> level = ::parseLevel(text);
    QCOMPARE(level.has_value(), valid);
    if (valid)
        QCOMPARE(*level, expected);
}

void TestQuantityText::niceStep_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("zero") << 0.0 << 1.0;
    QTest::newRow("negative") << -3.0 << 1.0;
    QTest::newRow("NaN") << qQNaN() << 1.0;
    QTest::newRow("3") << 3.0 << 5.0;
    QTest::newRow("0.2") << 0.2 << 0.2;
    QTest::newRow("2.2") << 2.2 << 2.5;
    QTest::newRow("7") << 7.0 << 10.0;
    // A tiny excess counts as rounding noise. Without that tolerance this value would jump to 2.5.
    QTest::newRow("just above a step") << 2.0000000001 << 2.0;
    QTest::newRow("large") << 120e6 << 200e6;
}

void TestQuantityText::niceStep() {
    QFETCH(double, x);
    QFETCH(double, expected);
    QCOMPARE(::niceStep(x), expected);
}

// The value is rounded to a whole number of steps: 7.5 / 5 is 1.5, which rounds to 2 and gives 10,
// while 7.4 / 5 is 1.48 and gives 5. Ties go away from zero.
void TestQuantityText::snapToStep_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("expected");
    QTest::newRow("half up") << 7.5 << 5.0 << 10.0;
    QTest::newRow("half away from zero") << -7.5 << 5.0 << -10.0;
    QTest::newRow("down") << 7.4 << 5.0 << 5.0;
    // A step that is zero or negative returns the value as it is, which avoids dividing by zero.
    QTest::newRow("no step") << 3.0 << 0.0 << 3.0;
    QTest::newRow("negative step") << 3.0 << -1.0 << 3.0;
}

void TestQuantityText::snapToStep() {
    QFETCH(double, value);
    QFETCH(double, step);
    QFETCH(double, expected);
    QCOMPARE(::snapToStep(value, step), expected);
}

// The guiless main creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestQuantityText)
#include "test_quantity_text.moc"
