/*
 * Checks which labels, sub ticks and state two axis tickers give for a range. A data table drives
 * the label checks: a row's flag picks the linear or the logarithmic ticker, and both run through
 * the shared base class. A separate test reuses one logarithmic ticker over several ranges,
 * because its state describes the range generated last.
 */
#include "ui/si_ticker.h"

#include <QTest>

class TestSiTicker : public QObject {
    Q_OBJECT
private slots:
    void labels_data();
    void labels();
    void tickerState();
};

void TestSiTicker::labels_data() {
    QTest::addColumn<bool>("log");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("subTicks");

    QTest::newRow("0-350 MHz") << false << 0.0 << 350e6 << QStringList{"0M", "100M", "200M", "300M"}
                               << true;
    // The span of 12.5 kHz holds five steps of 2.5 kHz. The step needs four decimals in MHz, so
    // each label has four, as in 433.9100M.
    QTest::newRow("2.5 kHz step in MHz")
        << false << 433.91e6 << 433.9225e6
        << QStringList{"433.9100M", "433.9125M", "433.9150M", "433.9175M", "433.9200M", "433.9225M"}
        << true;
    // The next tick would be 8m, above the upper end of 7.07m.
    QTest::newRow("volts in milli")
        << false << 0.0 << 0.00707 << QStringList{"0m", "2m", "4m", "6m"} << true;
    QTest::newRow("symmetric micro")
        << false << -2e-6 << 2e-6 << QStringList{"-2µ", "-1µ", "0µ", "1µ", "2µ"} << true;
    // On decades each label picks its own prefix, unlike the linear rows, where one prefix serves
    // the whole axis, zero included.
    QTest::newRow("log 4 decades")
        << true << 1e4 << 1e8 << QStringList{"10k", "100k", "1M", "10M", "100M"} << false;
    QTest::newRow("log 2 decades")
        << true << 1e6 << 1e8 << QStringList{"1M", "2M", "5M", "10M", "20M", "50M", "100M"}
        << false;
    QTest::newRow("log below 1 kHz")
        << true << 20.0 << 2000.0 << QStringList{"20", "50", "100", "200", "500", "1k", "2k"}
        << false;
    // A factor of three is too narrow for decade ticks, so linear steps of 0.5M and their sub
    // ticks return.
    QTest::newRow("log narrow ticks linearly")
        << true << 1e6 << 3e6 << QStringList{"1.0M", "1.5M", "2.0M", "2.5M", "3.0M"} << true;
}

void TestSiTicker::labels() {
    QFETCH(bool, log);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(QStringList, expected);
    QFETCH(bool, subTicks);

    QSharedPointer<QCPAxisTicker> ticker;
    if (log)
        ticker = QSharedPointer<LogSiTicker>::create();
    else
        ticker = QSharedPointer<SiTicker>::create();
    QVector<double> ticks;
    QVector<double> subs;
    QVector<QString> labels;
    // The C locale keeps the decimal point a dot on each machine.
    ticker->generate(QCPRange(lower, upper), QLocale::c(), 'g', 6, ticks, &subs, &labels);
    QCOMPARE(QStringList(labels.cbegin(), labels.cend()), expected);
    QCOMPARE(!subs.isEmpty(), subTicks);
    QVERIFY(std::is_sorted(ticks.cbegin(), ticks.cend()));
}

void TestSiTicker::tickerState() {
    auto ticker = QSharedPointer<LogSiTicker>::create();
    QVector<double> ticks;
    ticker->generate(QCPRange(1e6, 1e9), QLocale::c(), 'g', 6, ticks, nullptr, nullptr);
    QVERIFY(!ticker->isLinear());
    // The same object must switch from decades to linear steps, and set step and prefix although
    // no labels are requested.
    ticker->generate(QCPRange(1e6, 3e6), QLocale::c(), 'g', 6, ticks, nullptr, nullptr);
    QVERIFY(ticker->isLinear());
    QCOMPARE(ticker->tickStep(), 5e5);
    QCOMPARE(ticker->labelPrefix(), QStringLiteral("M"));
    // Below the smallest prefix the labels carry none.
    auto plain = QSharedPointer<SiTicker>::create();
    plain->generate(QCPRange(0, 4e-16), QLocale::c(), 'g', 6, ticks, nullptr, nullptr);
    QCOMPARE(plain->labelScale(), 1.0);
    QCOMPARE(plain->labelPrefix(), QString());
    // A range that reaches zero cannot tick by decades.
    ticker->generate(QCPRange(0, 1e9), QLocale::c(), 'g', 6, ticks, nullptr, nullptr);
    QVERIFY(ticker->isLinear());
}

QTEST_GUILESS_MAIN(TestSiTicker)
#include "test_si_ticker.moc"
