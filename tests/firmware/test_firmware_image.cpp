/*
 * Checks how firmware files become a list of address and data segments, for Intel HEX text, DfuSe
 * files and raw binaries. Each test function takes its rows from the function of the same name
 * ending in _data. A row with an empty error text must succeed, and its segments are compared only
 * then; any other row must fail with exactly that text. The two parser tests work on bytes in
 * memory, while the two file tests go through loadFirmwareImage with real paths in a temporary
 * folder.
 */
#include "firmware/firmware_image.h"

#include "firmware_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "address:hex" per segment, joined by blanks.
QString describe(const FirmwareImage& image) {
    // Segments are printed in image order, neither sorted nor joined, so a row fixes both the
    // order and the split. A segment without bytes still shows as its address and a bare colon,
    // such as "00000010:".
    QStringList parts;
    for (const ImageSegment& s : image)
        parts << QStringLiteral("%1:%2")
                     .arg(s.address, 8, 16, QLatin1Char('0'))
                     .arg(QString::fromLatin1(s.data.toHex()));
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestFirmwareImage : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name, and QFETCH looks a column up by its name, so a renamed slot
    // or column has to change in both halves.
    void intelHex_data();
    void intelHex();
    void dfuse_data();
    void dfuse();
    void fileTypeByName_data();
    void fileTypeByName();
    void fileErrors_data();
    void fileErrors();
};

void TestFirmwareImage::intelHex_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("error");
    const QByteArray eof = ":00000001FF\n";
    QTest::newRow("one data record")
        << QByteArray(":0400000001020304F2\n") + eof << "00000000:01020304"
        << "";
    // The first record fills 0 to 3 and the second starts at 4, so both end up in one segment.
    QTest::newRow("appended where it ends")
        << QByteArray(":0400000001020304F2\n:0400040005060708DE\n") + eof
        << "00000000:0102030405060708"
        << "";
    // Bytes 4 to 7 are in no record. They are not filled in but split the image in two.
    QTest::newRow("a gap starts a segment")
        << QByteArray(":0400000001020304F2\n:0400080005060708DA\n") + eof
        << "00000000:01020304 00000008:05060708"
        << "";
    // A type 4 record supplies the upper 16 bits of the address: 0x0800 with offset 0x0010 gives
    // 0x08000010.
    QTest::newRow("extended linear address")
        << QByteArray(":020000040800F2\n:0400100001020304E2\n") + eof << "08000010:01020304"
        << "";
    // A type 2 record counts in units of 16 bytes: 0x1000 * 16 + 4 = 0x00010004.
    QTest::newRow("extended segment address")
        << hexLine(2, 0, QByteArray::fromHex("1000")) + '\n' +
               hexLine(0, 4, QByteArray::fromHex("aabb")) + '\n' + eof
        << "00010004:aabb"
        << "";
    // The later address record replaces the earlier one, even though the kinds differ. 0x0001 * 16
    // gives 0x10; added to the earlier base it would have been 0x08000010.
    QTest::newRow("one offset for both kinds")
        << hexLine(4, 0, QByteArray::fromHex("0800")) + '\n' +
               hexLine(2, 0, QByteArray::fromHex("0001")) + '\n' +
               hexLine(0, 0, QByteArray::fromHex("11")) + '\n' + eof
        << "00000010:11"
        << "";
    // A type 4 record with three data bytes instead of two leaves the base at 0 and is not an
    // error.
    QTest::newRow("address records of other lengths are ignored")
        << hexLine(4, 0, QByteArray::fromHex("080000")) + '\n' +
               hexLine(0, 0, QByteArray::fromHex("11")) + '\n' + eof
        << "00000000:11"
        << "";
    QTest::newRow("start records are ignored but checked")
        << hexLine(5, 0, QByteArray::fromHex("08000131")) + '\n' +
               hexLine(3, 0, QByteArray::fromHex("00000000")) + '\n' +
               hexLine(0, 0, QByteArray::fromHex("22")) + '\n' + eof
        << "00000000:22"
        << "";
    QTest::newRow("CR LF, blanks and blank lines")
        << QByteArray("\r\n  :0400000001020304F2  \r\n\r\n:00000001FF\r\n") << "00000000:01020304"
        << "";
    QTest::newRow("lines after the end are not read")
        << QByteArray(":0400000001020304F2\n:00000001FF\nnot a record\n") << "00000000:01020304"
        << "";
    QTest::newRow("no end record") << QByteArray(":0400000001020304F2") << "00000000:01020304"
                                   << "";
    // The empty record at 0x10 is kept as a segment of its own. The image as a whole still has
    // bytes, so it is accepted.
    QTest::newRow("an empty data record adds an empty segment")
        << QByteArray(":0400000001020304F2\n") + hexLine(0, 0x10, QByteArray()) + '\n' + eof
        << "00000000:01020304 00000010:"
        << "";
    // The first segment ends at 0xFFFFFFF8 + 8 = 2^32, which is 0 when cut to 32 bits. An end
    // address kept in 32 bits would make the record at 0 look like its continuation.
    QTest::newRow("no joining across the top of the address space")
        << hexLine(4, 0, QByteArray::fromHex("ffff")) + '\n' +
               hexLine(0, 0xFFF8, QByteArray(8, '\x11')) + '\n' +
               hexLine(4, 0, QByteArray::fromHex("0000")) + '\n' +
               hexLine(0, 0, QByteArray::fromHex("22")) + '\n' + eof
        << "fffffff8:1111111111111111 00000000:22"
        << "";
    // Address 2 lies within the bytes 0 to 3, but a segment of length 0 covers no address and so
    // cannot collide.
    QTest::newRow("an empty record inside a segment overlaps nothing")
        << QByteArray(":0400000001020304F2\n") + hexLine(0, 2, QByteArray()) + '\n' + eof
        << "00000000:01020304 00000002:"
        << "";
    // The end of a segment is exclusive: 0 + 4 = 4 is the first address after the second one. The
    // order of the file is kept, with the higher address first, and the two are not joined.
    QTest::newRow("a segment ending where a later one starts is no overlap")
        << hexLine(0, 4, QByteArray::fromHex("05060708")) + '\n' +
               hexLine(0, 0, QByteArray::fromHex("01020304")) + '\n' + eof
        << "00000004:05060708 00000000:01020304"
        << "";
    // The first record covers 0x08000000 to 0x0800000F and the second starts at 0x08000008, the
    // first address written twice.
    QTest::newRow("records that overlap")
        << QByteArray(":020000040800F2\n:1000000011111111111111111111111111111111E0\n"
                      ":1000080022222222222222222222222222222222C8\n") +
               eof
        << ""
        << "HEX records overlap at 0x08000008";
    QTest::newRow("the same bytes written twice overlap")
        << QByteArray(":0400000001020304F2\n:0400000001020304F2\n") + eof << ""
        << "HEX records overlap at 0x00000000";
    // Two pairs collide: 0x104 lies in the segment at 0x100, and 0x18 in the one at 0x10. The file
    // reaches 0x104 first, yet the message must name 0x18, so stopping at the first clash in file
    // order would fail here.
    QTest::newRow("the lowest overlapping address is named")
        << hexLine(0, 0x100, QByteArray(16, '\x11')) + '\n' +
               hexLine(0, 0x10, QByteArray(16, '\x22')) + '\n' +
               hexLine(0, 0x104, QByteArray(4, '\x33')) + '\n' +
               hexLine(0, 0x18, QByteArray(4, '\x44')) + '\n' + eof
        << ""
        << "HEX records overlap at 0x00000018";
    // There is a segment here but no byte in it, which has its own message. The rows "only an end
    // record" and "empty" yield no segment at all and get the other text.
    QTest::newRow("only empty data records") << QByteArray(":0000000000\n") + eof << ""
                                             << "the HEX file holds no data";
    // Blank lines count towards the line number. The bytes of the last record add up to 0x22, so
    // its checksum would be DE; DF is off by one.
    QTest::newRow("error on line 3 after a blank line")
        << QByteArray(":0400000001020304F2\n\n:0400040005060708DF\n") << ""
        << "HEX checksum error on line 3";
    // The checksum F1 fits the length byte 05, so only the length, five against four data bytes,
    // can cause the refusal.
    QTest::newRow("length byte does not match") << QByteArray(":0500000001020304F1\n") << ""
                                                << "bad HEX record on line 1";
    QTest::newRow("no colon") << QByteArray("0400000001020304F2\n") << ""
                              << "bad HEX record on line 1";
    // Five bytes are the least a record can have: length, two for the offset, type and checksum.
    // This one has four.
    QTest::newRow("fewer than five bytes") << QByteArray(":00000001\n") << ""
                                           << "bad HEX record on line 1";
    QTest::newRow("only an end record") << eof << ""
                                        << "no data in the HEX file";
    QTest::newRow("empty") << QByteArray() << ""
                           << "no data in the HEX file";
}

void TestFirmwareImage::intelHex() {
    QFETCH(QByteArray, text);
    QFETCH(QString, segments);
    QFETCH(QString, error);
    FirmwareImage image;
    QString message;
    const bool ok = parseIntelHex(text, image, message);
    QCOMPARE(ok, error.isEmpty());
    // On success this also requires that the parser left the message empty.
    QCOMPARE(message, error);
    if (ok)
        QCOMPARE(describe(image), segments);
}

void TestFirmwareImage::dfuse_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("error");
    DfuseBuilder two;
    two.targets = {
        {{0x08000000, QByteArray::fromHex("0102")}, {0x08000002, QByteArray::fromHex("03")}}};
    // The second element starts right where the first ends, but unlike HEX records, elements are
    // not joined.
    QTest::newRow("two elements stay two segments") << two.file() << "08000000:0102 08000002:03"
                                                    << "";
    DfuseBuilder targets;
    targets.targets = {{{0x08000000, QByteArray::fromHex("aa")}},
                       {{0x1FFFF800, QByteArray()}, {0x20000000, QByteArray::fromHex("bb")}}};
    QTest::newRow("targets in order, an empty element kept")
        << targets.file() << "08000000:aa 1ffff800: 20000000:bb"
        << "";

    // The doubled byte is 03 in both elements. Equal content does not excuse an overlap, and the
    // same holds for bb in the next case.
    DfuseBuilder overlapping;
    overlapping.targets = {
        {{0x08000000, QByteArray::fromHex("01020304")}, {0x08000002, QByteArray::fromHex("03")}}};
    QTest::newRow("elements that overlap") << overlapping.file() << ""
                                           << "DfuSe elements overlap at 0x08000002";
    // The overlap check spans the whole file, not one target at a time.
    DfuseBuilder acrossTargets;
    acrossTargets.targets = {{{0x08000000, QByteArray::fromHex("aabb")}},
                             {{0x08000001, QByteArray::fromHex("bb")}}};
    QTest::newRow("elements that overlap across targets") << acrossTargets.file() << ""
                                                          << "DfuSe elements overlap at 0x08000001";
    DfuseBuilder empty;
    empty.targets = {{{0x08000000, QByteArray()}}, {{0x08000800, QByteArray()}}};
    QTest::newRow("only empty elements") << empty.file() << ""
                                         << "the DfuSe file holds no data";

    // The CRC is the last four bytes, low byte first. A reader that inverts its result, as the
    // common CRC-32 does, would accept this file.
    QByteArray badCrc = two.file();
    const quint32 crc = readLe32(badCrc, badCrc.size() - 4);
    badCrc.replace(badCrc.size() - 4, 4, le32Bytes(~crc));
    QTest::newRow("complemented CRC") << badCrc << ""
                                      << "DfuSe file suffix or CRC is wrong";
    // A 16-byte suffix of zeros gets a CRC that matches, so the refusal can only come from the
    // absent "UFD" mark.
    QByteArray noUfd = two.body() + QByteArray(16, '\0');
    noUfd.replace(noUfd.size() - 4, 4, le32Bytes(dfuseCrc(noUfd.constData(), noUfd.size() - 4)));
    QTest::newRow("no UFD") << noUfd << ""
                            << "DfuSe file suffix or CRC is wrong";
    QTest::newRow("no targets") << DfuseBuilder().file() << ""
                                << "no data in the DfuSe file";
    DfuseBuilder noElements;
    noElements.targets = {{}};
    QTest::newRow("a target without elements") << noElements.file() << ""
                                               << "no data in the DfuSe file";
    // 5 + 21 = 26 bytes, one less than the 11-byte prefix and the 16-byte suffix take together.
    QTest::newRow("shorter than 27 bytes") << QByteArray("DfuSe").append(QByteArray(21, '\0')) << ""
                                           << "not a DfuSe file";
    QByteArray wrongName = two.file();
    wrongName[0] = 'X';
    QTest::newRow("no signature") << wrongName << ""
                                  << "not a DfuSe file";
    QTest::newRow("empty") << QByteArray() << ""
                           << "not a DfuSe file";

    // Byte 10 of the prefix is the number of targets. It now promises one, but the body ends
    // there. withSuffix adds a valid CRC after the change, so the parser gets as far as the
    // target.
    QByteArray missingTarget = DfuseBuilder().body();
    missingTarget[10] = 1;
    QTest::newRow("target prefix missing") << DfuseBuilder::withSuffix(missingTarget) << ""
                                           << "bad DfuSe target";
    // Byte 11, just after the prefix, is the first letter of the target's signature.
    QByteArray wrongTarget = two.body();
    wrongTarget[11] = 't';
    QTest::newRow("target signature wrong") << DfuseBuilder::withSuffix(wrongTarget) << ""
                                            << "bad DfuSe target";
    // The number of elements sits 270 bytes into the 274-byte target prefix. One element is
    // announced, and seven bytes follow where its header needs eight.
    QByteArray cutHeader = noElements.body();
    cutHeader.replace(11 + 270, 4, le32Bytes(1));
    cutHeader.append(QByteArray(7, '\0'));
    QTest::newRow("element header cut off") << DfuseBuilder::withSuffix(cutHeader) << ""
                                            << "bad DfuSe element";
    // An element header is the address, then the size. The data would start at 11 + 274 + 8 = 293,
    // and 293 + 0xFFFFFFFF wraps to 292 in 32 bits, which would seem to lie within the file.
    QByteArray huge = two.body();
    huge.replace(11 + 274 + 4, 4, le32Bytes(0xFFFFFFFF));
    QTest::newRow("element size near 2^32") << DfuseBuilder::withSuffix(huge) << ""
                                            << "DfuSe element beyond the end of the file";
    // The first element takes 8 + 2 = 10 bytes, which leads to the second header. With size 2 its
    // data would take in the first byte of the suffix.
    QByteArray intoSuffix = two.body();
    intoSuffix.replace(11 + 274 + 10 + 4, 4, le32Bytes(2)); // the second element, 1 byte long
    QTest::newRow("element data run into the suffix") << DfuseBuilder::withSuffix(intoSuffix) << ""
                                                      << "DfuSe element beyond the end of the file";
}

void TestFirmwareImage::dfuse() {
    QFETCH(QByteArray, file);
    QFETCH(QString, segments);
    QFETCH(QString, error);
    FirmwareImage image;
    QString message;
    const bool ok = parseDfuseFile(file, image, message);
    // Compared before the result, so that a row that fails shows the parser's own words.
    QCOMPARE(message, error);
    QCOMPARE(ok, error.isEmpty());
    if (ok)
        QCOMPARE(describe(image), segments);
}

void TestFirmwareImage::fileTypeByName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hex");
    QTest::newRow("upper-case HEX") << "FIRMWARE.HEX" << true;
    QTest::newRow("mixed-case Hex") << "a.Hex" << true;
    QTest::newRow("bin") << "image.bin" << false;
    QTest::newRow("no extension") << "image" << false;
    QTest::newRow("hex.bak") << "image.hex.bak" << false;
    QTest::newRow("dot in a folder name") << "fw.old/image" << false;
}

void TestFirmwareImage::fileTypeByName() {
    QFETCH(QString, name);
    QFETCH(bool, hex);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // Needed for the row with a folder in its name, as opening a file for writing does not create
    // its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray text(":0400000001020304F2\n:00000001FF\n");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closing writes out the buffered bytes before the loader opens the same path.
    file.close();
    FirmwareImage image;
    QString error;
    QVERIFY(loadFirmwareImage(path, image, error, 0x08000000));
    // The same text goes into each file, so only the name decides. Read as HEX it gives four bytes
    // at the address in the record; read raw, its characters themselves are the data, placed at
    // the base passed to the loader.
    QCOMPARE(describe(image),
             hex ? QStringLiteral("00000000:01020304")
                 : QStringLiteral("08000000:") + QString::fromLatin1(text.toHex()));
}

void TestFirmwareImage::fileErrors_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing") << "missing.bin" << false << "No such file or directory";
    QTest::newRow("empty raw") << "empty.bin" << true << "the file is empty";
    QTest::newRow("empty hex") << "empty.hex" << true << "no data in the HEX file";
    QTest::newRow("empty dfu") << "empty.dfu" << true << "not a DfuSe file";
}

void TestFirmwareImage::fileErrors() {
    QFETCH(QString, name);
    QFETCH(bool, create);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // Opening for writing is enough to create a file of zero bytes.
    if (create) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A segment put in beforehand shows whether the loader touched the image.
    FirmwareImage image = {{1, "kept"}};
    QString message;
    QVERIFY(!loadFirmwareImage(path, image, message, 0x08000000));
    QCOMPARE(message, error);
    // A file that cannot be opened leaves the image alone; a read one starts it afresh.
    QCOMPARE(image.size(), create ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestFirmwareImage)
#include "test_firmware_image.moc"
