// Whole-file writes: a failed write keeps the old file, and says why. The full disk is a
// file-size limit on a child process, which needs no privileges.
#include "core/settings_file.h"
#include "core/whole_file.h"
#include "file_bytes.h"
#include "file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct ChildRun {
    int exitCode = -1;
    QString out;
};

// Runs the writer with files limited to limitBytes; the limit's signal is ignored, so a
// write beyond it fails with EFBIG, as on a full disk.
ChildRun runLimited(const QStringList& args, qint64 limitBytes) {
    QProcess child;
    limitFileSize(child, limitBytes);
    child.start(QStringLiteral(LIMITED_WRITER_PATH), args);
    ChildRun r;
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        return r;
    }
    r.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
    r.out = QString::fromLocal8Bit(child.readAllStandardOutput());
    return r;
}

const QByteArray kOldSettings = "[old]\nkept=\"the old file\"\n";

} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT
private slots:
    void sizeLimitKeepsTheOldFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("reason"); // empty: the write succeeds
        const QString tooLarge = QStringLiteral("File too large");
        const QString incomplete =
            QStringLiteral("the written settings did not read back complete");
        // Below 16 KB a file lives in Qt's write buffer until the end.
        QTest::newRow("bytes within the limit") << "bytes" << 1000 << "";
        QTest::newRow("short bytes") << "bytes" << 3000 << tooLarge;
        QTest::newRow("short trace") << "trace" << 450 << tooLarge;
        QTest::newRow("long trace") << "trace" << 30000 << tooLarge;
        QTest::newRow("small image") << "image" << 40 << tooLarge;
        QTest::newRow("large image") << "image" << 400 << tooLarge;
        QTest::newRow("settings within the limit") << "settings" << 3 << "";
        QTest::newRow("short settings") << "settings" << 50 << incomplete;
        QTest::newRow("long settings")
            << "settings" << 2000 << QStringLiteral("the settings were not written");
    }
    void sizeLimitKeepsTheOldFile() {
        QFETCH(QString, kind);
        QFETCH(int, size);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString name = kind == "image" ? "target.png" : "target";
        const QString path = dir.filePath(name);
        const QByteArray old = kind == "settings" ? kOldSettings : QByteArray("old bytes\n");
        QVERIFY(putFile(path, old));

        const ChildRun r = runLimited({kind, path, QString::number(size)}, 2048);
        QCOMPARE(r.out, reason);
        QCOMPARE(r.exitCode, reason.isEmpty() ? 0 : 1);
        if (!reason.isEmpty())
            QCOMPARE(fileBytes(path), old);
        else if (kind == "settings")
            QCOMPARE(QSettings(path, QSettings::IniFormat).value("old/kept").toString(),
                     QString("the old file"));
        else
            QCOMPARE(fileBytes(path), QByteArray(size, 'b'));
        // Nothing is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{name});
    }

    // Text form: UTF-8 with the platform's line ends, over a longer old file.
    void textFormAndMissingFolder() {
        QTemporaryDir dir;
        const QString path = dir.filePath("log.txt");
        QVERIFY(putFile(path, "a much longer old content\n"));
        QString error;
        const QString text = QStringLiteral("12:00:00.000 > vbat\n12:00:00.010   4101 mV \u00b5");
        QVERIFY2(writeWholeFile(path, text.toUtf8(), error, FileForm::Text), qPrintable(error));
        QCOMPARE(QString::fromUtf8(fileBytes(path)), text);
        QVERIFY(!writeWholeFile(dir.filePath("none/log.txt"), "x", error, FileForm::Text));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("none")));
    }

    void settingsKeepKeysNobodyWrites_data() {
        QTest::addColumn<QByteArray>("old"); // "<none>": no file yet
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("no file yet") << QByteArray("<none>") << QStringList{"new/value"};
        QTest::newRow("an empty file") << QByteArray() << QStringList{"new/value"};
        QTest::newRow("other keys stay") << kOldSettings << QStringList{"new/value", "old/kept"};
        // A file Qt reads with a format error is still saved, and the save says it worked.
        QTest::newRow("corrupt file")
            << QByteArray("[broken\nx=1\n") << QStringList{"broken/x", "new/value"};
        // A malformed key that Qt writes back under the name of a written key, and then reads
        // in its place ("[/new" gives "new/value"), goes, so that the save reads back.
        QTest::newRow("a key shadowing a written one")
            << QByteArray("e=\n[/new\nvalue=\n") << QStringList{"new/value"};
        // Keys Qt lists but cannot look up, or writes back under another name, do not stop it.
        QTest::newRow("keys Qt cannot look up")
            << QByteArray("[]\nunit=dBm\n[device]\nportv/e/=x\n[markers]\n=true\n")
            << QStringList{"markers/", "new/value", "unit"};
        // A lone surrogate escape goes back as the replacement character.
        QTest::newRow("lone surrogate") << QByteArray("[file]\nsweep_name=t\\xd9d0\n")
                                        << QStringList{"file/sweep_name", "new/value"};
    }
    void settingsKeepKeysNobodyWrites() {
        QFETCH(QByteArray, old);
        QFETCH(QStringList, keys);
        QTemporaryDir dir;
        const QString path = dir.filePath("s.ini");
        if (old != "<none>")
            QVERIFY(putFile(path, old));
        QString error;
        QVERIFY2(saveSettingsFile(
                     path,
                     [](QSettings& file) {
                         file.setValue("new/value", QStringList{"a", "b, c"});
                         file.setValue("new/bytes", QByteArray("\0\1", 2));
                         file.remove("new/bytes");
                     },
                     error),
                 qPrintable(error));
        const QSettings back(path, QSettings::IniFormat);
        QCOMPARE(back.allKeys(), keys);
        QCOMPARE(back.value("new/value").toStringList(), (QStringList{"a", "b, c"}));
    }

    // Qt decodes a value that begins with "@Variant(" from binary data; these few bytes ask
    // for a list of two thousand million values.
    void settingsAreDisarmed_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("disarmed");
        const QByteArray huge = "@Variant(\\0\\0\\0\\t\x7f\xff\xff\xff)";
        QTest::newRow("a value") << "[sweep]\nx=" + huge + "\n"
                                 << "[sweep]\nx=@" + huge + "\n";
        QTest::newRow("blanks and a quote") << "x = \"" + huge << "x = @\"" + huge;
        QTest::newRow("a list element") << "x=a, " + huge + ", b"
                                        << "x=a, @" + huge + ", b";
        QTest::newRow("two") << "x=" + huge + "\ny=" + huge << "x=@" + huge + "\ny=@" + huge;
        QTest::newRow("plain text already") << "x=@" + huge << "x=@" + huge;
        QTest::newRow("inside a text") << "x=a " + huge << "x=a " + huge;
        // Spelled otherwise, read the same by Qt; the first is a fuzzer's find (type 73 crashed).
        const QByteArray type73 = "Variant(\\0\\0\\0I\\x7f)";
        QTest::newRow("empty quotes before") << "e\"\"=\"\"@" + type73 + "\n\xff"
                                             << "e\"\"=@\"\"@" + type73 + "\n\xff";
        QTest::newRow("a quoted at sign") << "x=\"@\"" + type73 << "x=@\"@\"" + type73;
        QTest::newRow("hex escape") << "x=\\x40" + type73 << "x=@\\x40" + type73;
        QTest::newRow("octal escape") << "x=b,\\100" + type73 << "x=b,@\\100" + type73;
        QTest::newRow("line continuation") << QByteArray("x=@Var\\\niant(\\0\\0\\0I\\x7f)")
                                           << QByteArray("x=@@Var\\\niant(\\0\\0\\0I\\x7f)");
        QTest::newRow("after a comment mark") << "x=a;@" + type73 << "x=a;@" + type73;
        QTest::newRow("a section name") << "[@" + type73 + "]\ny=1"
                                        << "[@" + type73 + "]\ny=1";
        QTest::newRow("nothing to do")
            << QByteArray("[a]\nb=@ByteArray(x)\n") << QByteArray("[a]\nb=@ByteArray(x)\n");
    }
    void settingsAreDisarmed() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, disarmed);
        QCOMPARE(disarmedSettings(text), disarmed);
        QTemporaryDir dir;
        const QString path = dir.filePath("s.ini");
        QVERIFY(putFile(path, text));
        QString error;
        QVERIFY(disarmSettingsFile(path, error));
        QCOMPARE(fileBytes(path), disarmed);
        // Read as texts, nothing decoded.
        const QSettings file(path, QSettings::IniFormat);
        const QStringList keys = file.allKeys();
        for (const QString& key : keys) {
            const int type = file.value(key).typeId();
            QVERIFY2(type == QMetaType::QString || type == QMetaType::QStringList ||
                         type == QMetaType::QByteArray,
                     qPrintable(key));
        }
        QVERIFY(disarmSettingsFile(dir.filePath("none.ini"), error));
        QVERIFY(!QFile::exists(dir.filePath("none.ini")));
    }

    void settingsFolderMissing() {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!saveSettingsFile(
            dir.filePath("missing/s.ini"), [](QSettings& file) { file.setValue("a", 1); }, error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("missing")));
    }
};

QTEST_GUILESS_MAIN(TestWholeFile)
#include "test_whole_file.moc"
