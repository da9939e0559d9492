#include "core/image_file.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An RGB16 picture of noise, whose PNG does not compress much.
QImage noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB16);
    quint32 seed = 99;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint16*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            row[x] = quint16(seed >> 16);
        }
    }
    return image;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
}

} // namespace

class TestImageFile : public QObject {
    Q_OBJECT
private slots:
    void writes_data();
    void writes();
    void failuresKeepTheOldFile_data();
    void failuresKeepTheOldFile();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
};

void TestImageFile::writes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("png") << "shot.png" << QByteArray("png");
    QTest::newRow("bmp") << "shot.bmp" << QByteArray("bmp");
    QTest::newRow("upper-case suffix") << "SHOT.PNG" << QByteArray("png");
    QTest::newRow("name with dots and spaces")
        << "Brelix screen 2024-01-05 09-03-07.png" << QByteArray("png");
}

void TestImageFile::writes() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    writeText(path, "an older file");
    const QImage image = noise(48, 32);
    QString error;
    QVERIFY2(writeImageFile(image, path, error), qPrintable(error));
    QImageReader reader(path);
    QCOMPARE(reader.format(), format);
    // Every RGB565 value survives the 8-bit channels of the file.
    QCOMPARE(reader.read().convertToFormat(QImage::Format_RGB16), image);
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
    if (!name.contains('/'))
        writeText(path, "an older file");
    QString error;
    QVERIFY(!writeImageFile(nullImage ? QImage() : noise(8, 8), path, error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(contentOf(path),
             name.contains('/') ? QByteArray("<missing>") : QByteArray("an older file"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             name.contains('/') ? QStringList() : QStringList{name});
}

void TestImageFile::fullDiskKeepsTheOldFile_data() {
    QTest::addColumn<int>("side");
    // A small file lives in the save file's buffer until its last flush.
    QTest::newRow("small file") << 4;
    QTest::newRow("large file") << 400;
}

// A file-size limit in a child process stands in for a full disk.
void TestImageFile::fullDiskKeepsTheOldFile() {
    QFETCH(int, side);
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.png");
    writeText(path, "an older file");
    const QImage image = noise(side, side);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{32, 32};
        setrlimit(RLIMIT_FSIZE, &limit);
        QString error;
        const bool written = writeImageFile(image, path, error);
        _exit(written ? 1 : error.isEmpty() ? 2 : 0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0); // 1: reported as written, 2: no reason given
    QCOMPARE(contentOf(path), QByteArray("an older file"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"shot.png"});
}

QTEST_GUILESS_MAIN(TestImageFile)
#include "test_image_file.moc"
