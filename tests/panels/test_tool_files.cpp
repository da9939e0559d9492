// Whole-file writes of the tool windows: what lands on disk, and that a failed write keeps
// the old file.
#include "panels/tool_files.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

// A file that cannot be opened gives "<missing>", so a comparison fails with a readable value and
// the case is not mistaken for an empty file.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Runs write in a child process whose files may not grow beyond limit bytes, as on a full
// disk; its exit code is 0 when write reported success.
int writeWithLimit(rlim_t limit, const std::function<bool()>& write) {
    // The limit is lowered in the child only, so the test process can still write freely. The
    // child works on a copy of the memory: an error text set there is lost, and just the exit code
    // comes back.
    const pid_t pid = fork();
    if (pid == 0) {
        // By default SIGXFSZ ends the process at a write past the limit. Ignored, it leaves that
        // write to fail with an ordinary error that the code under test can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        // _exit skips exit handlers and the flushing of output buffers copied from the parent,
        // which could otherwise print pending text twice.
        _exit(write() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which keeps a crash apart from a reported failure, 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The image row of fullDiskKeepsTheOldFile needs a PNG of more than 1024 bytes; one flat colour
// would compress to less.
QImage picture() {
    QImage image(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    }
    return image;
}

} // namespace

class TestToolFiles : public QObject {
    Q_OBJECT
private slots:
    void writesText();
    void writesImages_data();
    void writesImages();
    void failures_data();
    void failures();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
};

void TestToolFiles::writesText() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    QString error;
    QVERIFY(
        saveTextFile(path, QStringLiteral("12:00:00.000 > vbat\n12:00:00.010   4101 mV µ"), error));
    QCOMPARE(error, QString());
    QCOMPARE(QString::fromUtf8(fileBytes(path)),
             QStringLiteral("12:00:00.000 > vbat\n12:00:00.010   4101 mV µ"));
    // Writing a shorter text over the longer one shows that no tail of the old content remains.
    QVERIFY(saveTextFile(path, QStringLiteral("shorter"), error));
    QCOMPARE(fileBytes(path), QByteArray("shorter"));
}

void TestToolFiles::writesImages_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("png") << "a.png" << QByteArray("png");
    QTest::newRow("jpeg") << "a.jpg" << QByteArray("jpeg");
    QTest::newRow("upper-case suffix") << "a.PNG" << QByteArray("png");
}

void TestToolFiles::writesImages() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    QString error;
    QVERIFY2(saveImageFile(dir.filePath(name), picture(), error), qPrintable(error));
    // The reader checks the file's content, so PNG data stored as a.jpg would report png and fail
    // the jpeg row.
    QImageReader reader(dir.filePath(name));
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), QSize(300, 200));
}

void TestToolFiles::failures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("image");
    QTest::newRow("text into a missing folder") << "none/log.txt" << false;
    QTest::newRow("image into a missing folder") << "none/a.png" << true;
    QTest::newRow("image without a known format") << "a.xyz" << true;
    QTest::newRow("image without a suffix") << "a" << true;
}

void TestToolFiles::failures() {
    QFETCH(QString, name);
    QFETCH(bool, image);
    QTemporaryDir dir;
    QString error;
    const QString path = dir.filePath(name);
    const bool ok = image ? saveImageFile(path, picture(), error)
                          : saveTextFile(path, QStringLiteral("x"), error);
    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
}

// Small and large files: Qt's own final flush of a small one would otherwise pass unseen.
void TestToolFiles::fullDiskKeepsTheOldFile_data() {
    QTest::addColumn<bool>("image");
    QTest::addColumn<int>("size");
    // Both text sizes lie above the 1024-byte limit, as each x takes one byte in UTF-8. The image
    // row leaves size unused.
    QTest::newRow("small text") << false << 4000;
    QTest::newRow("large text") << false << 100000;
    QTest::newRow("image") << true << 0;
}

void TestToolFiles::fullDiskKeepsTheOldFile() {
    QFETCH(bool, image);
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(image ? QStringLiteral("a.png") : QStringLiteral("log.txt"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();
    const int result = writeWithLimit(1024, [&] {
        QString error;
        if (image)
            return saveImageFile(path, picture(), error);
        return saveTextFile(path, QString(size, QLatin1Char('x')), error);
    });
    // Exactly 1 is wanted: 0 would be a false report of success, -1 a crashed child.
    QCOMPARE(result, 1);
    QCOMPARE(fileBytes(path), QByteArray("old content"));
    // The folder may hold nothing but the old file, so a temporary file left behind by the failed
    // write is caught too.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
}

QTEST_MAIN(TestToolFiles)
#include "test_tool_files.moc"
