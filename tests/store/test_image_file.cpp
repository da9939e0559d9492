/*
 * Runs saveImageFile against real files in a temporary folder. A save must replace the file
 * already there with a picture in the format its suffix names. A refused save must return false,
 * set an error text and leave the folder as it was. Each test function runs once per row of the
 * _data function that shares its name.
 */
#include "core/image_file.h"
#include "file_bytes.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An RGB16 picture of noise, whose PNG does not compress much.
QImage noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB16);
    // A fixed seed gives the same picture on each run, so a failure can be repeated.
    quint32 seed = 99;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint16*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            // The upper half is taken because the low bits of such a generator repeat after short
            // cycles.
            row[x] = quint16(seed >> 16);
        }
    }
    return image;
}

} // namespace

class TestImageFile : public QObject {
    Q_OBJECT
private slots:
    void writes_data();
    void writes();
    void failuresKeepTheOldFile_data();
    void failuresKeepTheOldFile();
};

void TestImageFile::writes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("lossless");
    QTest::newRow("png") << "shot.png" << QByteArray("png") << true;
    QTest::newRow("bmp") << "shot.bmp" << QByteArray("bmp") << true;
    QTest::newRow("jpeg") << "shot.jpg" << QByteArray("jpeg") << false;
    QTest::newRow("upper-case suffix") << "SHOT.PNG" << QByteArray("png") << true;
    QTest::newRow("name with dots and spaces")
        << "Brelix screen 2024-01-05 09-03-07.png" << QByteArray("png") << true;
}

void TestImageFile::writes() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(bool, lossless);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // The path is occupied beforehand, so the save has to overwrite and not just create.
    QVERIFY(putFile(path, "an older file"));
    const QImage image = noise(48, 32);
    QString error;
    QVERIFY2(saveImageFile(path, image, error), qPrintable(error));
    QImageReader reader(path);
    QCOMPARE(reader.format(), format);
    const QImage back = reader.read();
    QCOMPARE(back.size(), image.size());
    // Every RGB565 value survives the 8-bit channels of a lossless file.
    if (lossless)
        QCOMPARE(back.convertToFormat(QImage::Format_RGB16), image);
}

void TestImageFile::failuresKeepTheOldFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("nullImage");
    QTest::newRow("no suffix") << "shot" << false;
    QTest::newRow("unknown suffix") << "shot.xyz" << false;
    QTest::newRow("folder missing") << "missing/shot.png" << false;
    QTest::newRow("no image") << "shot.png" << true;
}

void TestImageFile::failuresKeepTheOldFile() {
    QFETCH(QString, name);
    QFETCH(bool, nullImage);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // A name with a slash points into a folder that does not exist, so no old file can be put
    // there.
    if (!name.contains('/'))
        QVERIFY(putFile(path, "an older file"));
    QString error;
    QVERIFY(!saveImageFile(path, nullImage ? QImage() : noise(8, 8), error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(fileBytes(path),
             name.contains('/') ? QByteArray("<missing>") : QByteArray("an older file"));
    // Hidden files are listed too, so a temporary file left behind by the failed save would show
    // up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             name.contains('/') ? QStringList() : QStringList{name});
}

QTEST_GUILESS_MAIN(TestImageFile)
#include "test_image_file.moc"
