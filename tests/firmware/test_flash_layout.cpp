/*
 * Checks how FlashLayout reads the text by which a DFU interface describes its flash, and how it
 * then answers questions about pages. The parse rows cover well-formed texts, pieces that are
 * skipped and texts that yield no sectors. The query rows look up the page size and page start for
 * an address, using the fallback layout when the text cannot be parsed.
 */
#include "firmware/flash_layout.h"

#include <QTest>

namespace {

// Gives the base in eight hex digits, then count*size in bytes for each region. A layout without
// regions is the base alone.
QString describe(const FlashLayout& layout) {
    QStringList parts{QStringLiteral("%1").arg(layout.base, 8, 16, QLatin1Char('0'))};
    for (const FlashRegion& r : layout.regions)
        parts << QStringLiteral("%1*%2").arg(r.count).arg(r.pageSize);
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestFlashLayout : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void queries_data();
    void queries();
};

void TestFlashLayout::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("total");
    // 4 * 16 + 64 + 7 * 128 = 1024 KB, which is 1 << 20.
    QTest::newRow("sectors of three sizes")
        << "@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg"
        << "08000000 4*16384 1*65536 7*131072" << true << qint64(1 << 20);
    QTest::newRow("empty") << ""
                           << "08000000" << false << qint64(0);
    // The base is kept although parsing fails, so a caller can still build a fallback there.
    QTest::newRow("address without sectors") << "/0x08004000/xyz"
                                             << "08004000" << false << qint64(0);
    // The size is then taken in bytes: 16 * 2 = 32.
    QTest::newRow("lower-case k is no unit") << "/0x08000000/16*2kg"
                                             << "08000000 16*2" << true << qint64(32);
    QTest::newRow("megabytes and blanks") << "@F / 0x0800C000 / 2 * 1 M a"
                                          << "0800c000 2*1048576" << true << qint64(2 << 20);
    // The second address and its sectors are left out of the regions and the total.
    QTest::newRow("only the first address part") << "@Flash/0x08000000/02*002Kg/0x1FFF0000/01*001Ke"
                                                 << "08000000 2*2048" << true << qint64(4096);
    QTest::newRow("empty pieces and garbage skipped") << "/0x08000000/,,x,03*001Kg,"
                                                      << "08000000 3*1024" << true << qint64(3072);
    QTest::newRow("count or size 0 skipped") << "/0x08000000/00*002Kg,04*000Kg,01*002Kg"
                                             << "08000000 1*2048" << true << qint64(2048);
    QTest::newRow("only empty pieces") << "/0x08000000/00*002Kg"
                                       << "08000000" << false << qint64(0);
    // After 128 MB the next piece would start at 0xF8000000, and 2 GB from there runs past 2^32.
    // It is dropped without moving the position, so the 1 KB piece still fits.
    QTest::newRow("a piece past the address space is skipped")
        << "/0xF0000000/01*128Mg,02*1024Mg,01*1Kg"
        << "f0000000 1*134217728 1*1024" << true << qint64(134217728 + 1024);
    // 4294967296 is 2^32, which would become 0 if it were cut to 32 bits.
    QTest::newRow("a page size beyond 32 bits is skipped")
        << "/0x00000000/1*4294967296g,1*2Kg"
        << "00000000 1*2048" << true << qint64(2048);
    QTest::newRow("digits beyond 64 bits are skipped")
        << "/0x08000000/99999999999999999999999*2Kg,1*1Kg"
        << "08000000 1*1024" << true << qint64(1024);
    // Cut to 32 bits this base would be 0x08000000, the same as the default. The failed result and
    // the total of 0 show that it was refused and not shortened.
    QTest::newRow("a base beyond 32 bits names no address") << "/0x108000000/04*016Kg"
                                                            << "08000000" << false << qint64(0);
}

void TestFlashLayout::parse() {
    QFETCH(QString, text);
    QFETCH(QString, layout);
    QFETCH(bool, ok);
    QFETCH(qint64, total);
    // Starts as the opposite of the expected value, so the test fails if parse does not set the
    // flag.
    bool parsed = !ok;
    const FlashLayout l = FlashLayout::parse(text, &parsed);
    QCOMPARE(describe(l), layout);
    QCOMPARE(parsed, ok);
    QCOMPARE(l.totalSize(), total);
    FlashLayout::parse(text, nullptr); // ok may be left out
}

void TestFlashLayout::queries_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("address");
    QTest::addColumn<quint32>("pageSize");
    QTest::addColumn<quint64>("pageStart");
    const QString fallback; // 64 pages of 2048 bytes at 0x08000000
    const QString sectors = QStringLiteral("/0x08000000/04*016Kg,01*064Kg,07*128Kg");
    QTest::newRow("inside a page")
        << fallback << quint64(0x08000801) << 2048u << quint64(0x08000800);
    QTest::newRow("first byte") << fallback << quint64(0x08000000) << 2048u << quint64(0x08000000);
    // 64 * 2048 = 0x20000, so the last address is 0x0801FFFF and its page starts 2048 bytes before
    // the end, at 0x0801F800.
    QTest::newRow("last byte") << fallback << quint64(0x0801FFFF) << 2048u << quint64(0x0801F800);
    // Outside the flash the page size is 0 and the page start is the address itself, so a caller
    // must check for 0 before stepping by it.
    QTest::newRow("just past the end")
        << fallback << quint64(0x08020000) << 0u << quint64(0x08020000);
    QTest::newRow("below the base") << fallback << quint64(0x07FFFFFF) << 0u << quint64(0x07FFFFFF);
    // The four 16 KB sectors end at 0x08010000, where the single 64 KB sector begins.
    QTest::newRow("second region")
        << sectors << quint64(0x08012345) << 65536u << quint64(0x08010000);
    // This region starts at 0x08020000. The address is 0x80001 further on, in its fifth sector,
    // and 4 * 0x20000 leads to 0x080A0000.
    QTest::newRow("third region") << sectors << quint64(0x080A0001) << 131072u
                                  << quint64(0x080A0000);
}

void TestFlashLayout::queries() {
    QFETCH(QString, text);
    QFETCH(quint64, address);
    QFETCH(quint32, pageSize);
    QFETCH(quint64, pageStart);
    bool ok = false;
    FlashLayout layout = FlashLayout::parse(text, &ok);
    // The fallback is built on the base that the failed parse left in the layout.
    if (!ok)
        layout = FlashLayout::fallback(layout.base);
    QCOMPARE(layout.pageSizeAt(address), pageSize);
    QCOMPARE(layout.pageStart(address), pageStart);
}

QTEST_GUILESS_MAIN(TestFlashLayout)
#include "test_flash_layout.moc"
