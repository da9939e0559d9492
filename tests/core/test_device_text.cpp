/*
 * Checks how device text is shortened for use in a message. Lines are joined with single spaces,
 * and whatever exceeds the limit of 300 characters is replaced by an ellipsis. Each row is run
 * through both overloads, the one for a list and the one for a joined text, which must agree.
 */
#include "core/device_text.h"

#include <QTest>

class TestDeviceText : public QObject {
    Q_OBJECT
private slots:
    void cutInMessages_data();
    void cutInMessages();
};

void TestDeviceText::cutInMessages_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected");
    const QString cut(QChar(0x2026));
    const QString a300(300, 'a');
    // Cutting between the halves would leave an invalid character at the end.
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two halves
    // A parser's line cut short, as an endless line gives them one after another.
    const QString endless = QString(80, 'x') + "...";

    QTest::newRow("short") << QStringList{"frequency range is invalid"}
                           << "frequency range is invalid";
    QTest::newRow("no answer") << QStringList{} << "";
    QTest::newRow("exactly the limit") << QStringList{a300} << a300;
    QTest::newRow("one beyond") << QStringList{a300 + 'b'} << a300 + cut;
    QTest::newRow("a line of 70000") << QStringList{QString(70000, 'q')} << QString(300, 'q') + cut;
    // The pair would take places 300 and 301, so it is dropped whole and 299 characters remain.
    QTest::newRow("a character pair is not split")
        << QStringList{QString(299, 'a') + pair + 'b'} << QString(299, 'a') + cut;
    QTest::newRow("a pair just inside")
        << QStringList{QString(298, 'a') + pair + 'b'} << QString(298, 'a') + pair + cut;
    QTest::newRow("lines joined with spaces")
        << QStringList{"usage:", "sweep", "start"} << "usage: sweep start";
    QTest::newRow("empty lines keep their spaces") << QStringList{"", "x", ""} << " x ";
    // 150 + 1 + 149 is 300: the joining space counts, and the limit itself is still allowed.
    QTest::newRow("joined to exactly the limit")
        << QStringList{QString(150, 'a'), QString(149, 'b')}
        << QString(150, 'a') + ' ' + QString(149, 'b');
    // The empty second line still adds its space, which is character 301.
    QTest::newRow("a space beyond the limit") << QStringList{a300, ""} << a300 + cut;
    // Five lines give 5 * 83 + 4 = 419 characters, enough to build the expected first 300 without
    // joining all thousand.
    QTest::newRow("a thousand cut lines")
        << QStringList(1000, endless) << QStringList(5, endless).join(' ').left(300) + cut;
}

void TestDeviceText::cutInMessages() {
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    QCOMPARE(deviceTextInMessage(lines), expected);
    // Joining only what the cut keeps gives what the whole join gives.
    QCOMPARE(deviceTextInMessage(lines.join(' ')), expected);
    // The one extra character is the ellipsis.
    QVERIFY(expected.size() <= kMaxDeviceTextInMessage + 1);
}

QTEST_APPLESS_MAIN(TestDeviceText)
#include "test_device_text.moc"
