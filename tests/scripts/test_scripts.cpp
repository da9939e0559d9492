// Runs each script of this folder with the built program against the simulator, on a fresh
// settings file in a folder of its own; the script must pass.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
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
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), dir.path());
    program.setProcessEnvironment(env);
    // Paths in the scripts are taken from this folder; their outputs go below it.
    program.setWorkingDirectory(dir.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(BRELIX_APP_PATH),
                  {QStringLiteral("--sim"), QStringLiteral("--script"), script,
                   QStringLiteral("--out"), QStringLiteral("out"), QStringLiteral("--ini"),
                   dir.filePath(QStringLiteral("settings.ini")), QStringLiteral("--lang"),
                   QStringLiteral("en")});
    const bool ended = program.waitForFinished(300000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QFile logFile(dir.filePath(QStringLiteral("out/log.txt")));
    const QString log =
        logFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(logFile.readAll()) : QString();
    const QString report = QStringLiteral("exit %1\nlog:\n%2\noutput:\n%3")
                               .arg(program.exitCode())
                               .arg(log, QString::fromLocal8Bit(program.readAll()));
    QVERIFY2(ended, qPrintable(QStringLiteral("timed out\n") + report));
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
             qPrintable(report));
    QVERIFY2(log.endsWith(QLatin1String("RESULT: PASS\n")), qPrintable(report));
}

QTEST_GUILESS_MAIN(TestScripts)
#include "test_scripts.moc"
