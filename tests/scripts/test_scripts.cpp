// Runs each script of this folder with the built program against the simulator, on a fresh
// settings file in a folder of its own; the script must pass.
#include "app_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestScripts : public QObject {
    Q_OBJECT
private slots:
    void runs_data();
    void runs();
};

void TestScripts::runs_data() {
    QTest::addColumn<QString>("script");
    const QDir dir(QStringLiteral(BRELIX_SCRIPT_DIR));
    const QStringList names = dir.entryList({QStringLiteral("*.script")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        QTest::newRow(qPrintable(QFileInfo(name).completeBaseName())) << dir.filePath(name);
}

void TestScripts::runs() {
    QFETCH(QString, script);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Paths in the scripts are taken from the run's folder; their outputs go below it.
    const AppRun run =
        runApp(QStringLiteral(BRELIX_APP_PATH),
               {QStringLiteral("--sim"), QStringLiteral("--script"), script,
                QStringLiteral("--out"), QStringLiteral("out"), QStringLiteral("--ini"),
                dir.filePath(QStringLiteral("settings.ini")), QStringLiteral("--lang"),
                QStringLiteral("en")},
               dir.path(), 300000);
    QFile logFile(dir.filePath(QStringLiteral("out/log.txt")));
    const QString log =
        logFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(logFile.readAll()) : QString();
    const QString report = QStringLiteral("exit %1\nlog:\n%2\nstandard error:\n%3")
                               .arg(run.exitCode)
                               .arg(log, run.err);
    QVERIFY2(run.ended, qPrintable(QStringLiteral("timed out\n") + report));
    QVERIFY2(run.exitCode == 0, qPrintable(report));
    QVERIFY2(log.endsWith(QLatin1String("RESULT: PASS\n")), qPrintable(report));
}

QTEST_GUILESS_MAIN(TestScripts)
#include "test_scripts.moc"
