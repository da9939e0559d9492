// The port "auto" picks for the tracking generator.
#include "device/port_identity.h"

#include <QTest>

Q_DECLARE_METATYPE(QList<SerialPortEntry>)

namespace {

// A port with one of the two id pairs that count as a match; the other is torvi's below.
SerialPortEntry brelix(const char* name) {
    return {QString::fromLatin1(name), quint16(0x0483), quint16(0x5740)};
}

} // namespace

class TestPortIdentity : public QObject {
    Q_OBJECT
private slots:
    void autoTrackerPort_data();
    void autoTrackerPort();
};

void TestPortIdentity::autoTrackerPort_data() {
    QTest::addColumn<QList<SerialPortEntry>>("ports");
    QTest::addColumn<QString>("analyzer");
    QTest::addColumn<QString>("chosen");
    const SerialPortEntry modem{QStringLiteral("ttyS0"), std::nullopt, std::nullopt};
    const SerialPortEntry other{QStringLiteral("ttyUSB0"), quint16(0x0403), quint16(0x6001)};
    const SerialPortEntry torvi{QStringLiteral("ttyACM3"), quint16(0x1781), quint16(0x0a44)};
    // The vendor id matches but the product id is absent, which is not enough to be chosen.
    const SerialPortEntry vendorOnly{QStringLiteral("ttyACM4"), quint16(0x0483), std::nullopt};
    QTest::newRow("no ports") << QList<SerialPortEntry>{} << "ttyACM0"
                              << "auto";
    QTest::newRow("only the analyzer") << QList<SerialPortEntry>{brelix("ttyACM0")} << "ttyACM0"
                                       << "auto";
    // The analyzer is recognised by name or by path, so its own port is not offered to the
    // tracker. With nothing else left the answer stays "auto".
    QTest::newRow("the analyzer by its path")
        << QList<SerialPortEntry>{brelix("ttyACM0")} << "/dev/ttyACM0"
        << "auto";
    QTest::newRow("other devices are no Brelix")
        << QList<SerialPortEntry>{modem, other, vendorOnly} << "ttyACM0"
        << "auto";
    // The order of the list decides, not the number in the name: ttyACM3 stands before ttyACM1 and
    // wins.
    QTest::newRow("first Brelix after the analyzer")
        << QList<SerialPortEntry>{modem, brelix("ttyACM0"), torvi, brelix("ttyACM1")} << "ttyACM0"
        << "ttyACM3";
    // An empty analyzer name excludes no port, so even ttyACM0 may be taken.
    QTest::newRow("no analyzer yet")
        << QList<SerialPortEntry>{other, brelix("ttyACM0")} << QString() << "ttyACM0";
}

void TestPortIdentity::autoTrackerPort() {
    QFETCH(QList<SerialPortEntry>, ports);
    QFETCH(QString, analyzer);
    QFETCH(QString, chosen);
    // The leading :: reaches the free function, since the test slot of the same name hides it
    // here.
    QCOMPARE(::autoTrackerPort(ports, analyzer), chosen);
}

QTEST_GUILESS_MAIN(TestPortIdentity)
#include "test_port_identity.moc"
