// The built program: its command line, exit codes, scripts against the simulator, the
// settings file it writes when it closes and how it ends on a termination signal.
#include "app_process.h"
#include "device/fake_device.h"
#include "file_bytes.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
    QString log;
};

class Program {
public:
    Program() { QVERIFY(dir.isValid()); }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString ini() const { return path(QStringLiteral("settings.ini")); }

    // Runs the program with args; a script text, when given, runs with --script.
    Run run(QStringList args, const QString& script = QString()) {
        if (!script.isNull())
            args += scriptArgs(script);
        const AppRun app = runApp(QStringLiteral(BRELIX_APP_PATH), args, dir.path(), 120000,
                                  AppDisk{fileSizeLimit, obeyFileModes});
        Run r;
        if (!app.ended) {
            r.err = QStringLiteral("timed out");
            return r;
        }
        r.exitCode = app.exitCode;
        r.out = app.out;
        r.err = app.err;
        r.log = log();
        return r;
    }

    // Writes the script into the folder; the options that run it.
    QStringList scriptArgs(const QString& script) const {
        QFile file(path(QStringLiteral("script.txt")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(script.toUtf8());
        return {QStringLiteral("--script"), file.fileName(), QStringLiteral("--out"),
                path(QStringLiteral("out"))};
    }
    QString log() const {
        QFile file(path(QStringLiteral("out/log.txt")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The usual options of every run: a fresh settings file and English.
    QStringList base() const {
        return {QStringLiteral("--ini"), ini(), QStringLiteral("--lang"), QStringLiteral("en")};
    }

    QTemporaryDir dir;
    qint64 fileSizeLimit = 0;   // bytes per file the program may write; 0 = no limit
    bool obeyFileModes = false; // a read-only file stays unwritten, also for root
};

// The state letter of a process ('T' while it is stopped).
char processState(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray text = stat.readAll();
    const qsizetype nameEnd = text.lastIndexOf(')');
    return nameEnd >= 0 && nameEnd + 2 < text.size() ? text.at(nameEnd + 2) : '?';
}

QString describe(const Run& r) {
    return QStringLiteral("exit %1\nstderr: %2\nlog:\n%3").arg(r.exitCode).arg(r.err, r.log);
}

// The program tracking over the simulated analyzer with a Brelix Torvi+ on a pseudo-terminal
// as tracking generator, left running in the background: a script runs its first lines, then
// connects the tracker, starts continuous tracking sweeps and waits.
struct TrackingRun {
    Program program;
    FakeDevice tracker;
    QProcess process;

    // False when the system has no pseudo-terminal to give.
    bool startTracker() {
        if (!tracker.start())
            return false;
        tracker.scriptTorviPlus();
        // Without the "ui" command its screen stays on: no "ui on" follows its "output off".
        tracker.answer("help", {"commands: version reset freq info help zero sweep ext_gain level",
                                "Other commands: modulation vbat vbat_offset scanraw capture"});
        tracker.acceptUnscripted();
        return true;
    }

    void start(const QString& firstLines) {
        // The offset keeps the tracker off the swept frequency: no alignment is tried.
        const QString script = firstLines + QStringLiteral("set trackOffsetEdit 1\n"
                                                           "do trackerconnect %1\n"
                                                           "waitfor tracker.connected == 1 20000\n"
                                                           "click trackCheck\n"
                                                           "click scanButton\n"
                                                           "wait 600000\n")
                                                .arg(tracker.portName());
        prepareApp(process, program.dir.path());
        // The program's own handling, whatever this test inherited (a job started in the
        // background ignores SIGINT).
        process.setChildProcessModifier([] {
            sigset_t watched;
            sigemptyset(&watched);
            for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
                std::signal(number, SIG_DFL);
                sigaddset(&watched, number);
            }
            sigprocmask(SIG_UNBLOCK, &watched, nullptr);
        });
        process.start(QStringLiteral(BRELIX_APP_PATH), program.base() +
                                                           QStringList{"--port", "sim:torvi:thru"} +
                                                           program.scriptArgs(script));
    }

    // The tracker's output is on and it was retuned for a few points since.
    bool midSweep() const {
        const QList<QByteArray> lines = tracker.commands();
        const qsizetype on = lines.indexOf("output on");
        return on >= 0 && std::count_if(lines.cbegin() + on, lines.cend(), [](const QByteArray& l) {
                              return l.startsWith("sweep cw ");
                          }) >= 3;
    }
    bool running() const { return process.state() != QProcess::NotRunning; }
    // Waits for the end with the event loop running, so the tracker still answers meanwhile.
    bool ended(int ms = 60000) {
        return QTest::qWaitFor([this] { return !running(); }, ms);
    }
    // Waits until the tracking sweeps run; false when they did not or the program ended.
    bool reachMidSweep() {
        return QTest::qWaitFor([this] { return midSweep() || !running(); }, 60000) && running();
    }
    QString describe() {
        return QStringLiteral("exit status %1, code %2\nstderr: %3\nlog:\n%4\ntracker got: %5")
            .arg(int(process.exitStatus()))
            .arg(process.exitCode())
            .arg(QString::fromLocal8Bit(process.readAllStandardError()), program.log(),
                 QString::fromLatin1(tracker.commands().join(", ")));
    }
};

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void helpAndVersion_data();
    void helpAndVersion();
    void badArguments_data();
    void badArguments();
    void exitCodeIsTheFailureCount_data();
    void exitCodeIsTheFailureCount();
    void startUpChoices_data();
    void startUpChoices();
    void freshSettingsStartAtTheDefaultSweep();
    void connectSweepAndRanges();
    void settingsRoundTrip();
    void fullDiskLosesNothing();
    void encodedValuesInTheSettingsAreText_data();
    void encodedValuesInTheSettingsAreText();
    void terminationSignalClosesAsExit_data();
    void terminationSignalClosesAsExit();
    void secondSignalEndsAtOnce();
};

void TestCommandLine::helpAndVersion_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("help") << "--help"
                          << QStringList{
                                 "--sim",         "Offer simulated Brelix units in the port list.",
                                 "--port <port>", "sim:basic, sim:torvi",
                                 "--ini <file>",  "--script <file>",
                                 "--out <dir>",   "Autotest output directory.",
                                 "--lang <lang>", "(en, zh, de, es, fr, pt, ru, ja, ko, pl,"};
    QTest::newRow("version") << "--version" << QStringList{"Brelix-App " BRELIX_VERSION};
}

void TestCommandLine::helpAndVersion() {
    QFETCH(QString, option);
    QFETCH(QStringList, expected);
    Program program;
    const Run r = program.run({option});
    QCOMPARE(r.exitCode, 0);
    for (const QString& text : expected)
        QVERIFY2(r.out.contains(text), qPrintable(text + QStringLiteral(" missing in:\n") + r.out));
    QVERIFY(!QFile::exists(program.ini()));
}

void TestCommandLine::badArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "Unknown option 'bogus'";
    QTest::newRow("missing value") << QStringList{"--port"} << "Missing value after '--port'";
    QTest::newRow("value on a flag") << QStringList{"--sim=1"} << "Unexpected value after '--sim'";
}

void TestCommandLine::badArguments() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    Program program;
    const Run r = program.run(program.base() + args);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(program.ini()));
}

void TestCommandLine::exitCodeIsTheFailureCount_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("passes") << "check @deviceLabel == \"Not connected\"\n" << 0 << 0;
    QTest::newRow("two failures") << "check @deviceLabel == nonsense\n"
                                     "check @connectButton == 1\n"
                                     "check @scanButton == 0\n"
                                  << 2 << 2;
    // A script that closes the window itself still reports what it counted.
    QTest::newRow("closed by the script") << "check @stopEdit == 1\nclick actionExit\nwait 500\n"
                                          << 1 << 1;
    // An exit status keeps only its low byte: 256 failures must not read as a pass.
    QTest::newRow("256 failures") << QStringLiteral("click nothingNamedSo\n").repeated(128) << 256
                                  << 255;
}

void TestCommandLine::exitCodeIsTheFailureCount() {
    QFETCH(QString, script);
    QFETCH(int, failures);
    QFETCH(int, exitCode);
    Program program;
    const Run r = program.run(program.base(), script);
    QVERIFY2(r.exitCode == exitCode, qPrintable(describe(r)));
    QCOMPARE(int(r.log.count(QStringLiteral("\nFAIL: "))), failures);
    QVERIFY2(r.log.trimmed().endsWith(failures ? "RESULT: FAIL" : "RESULT: PASS"),
             qPrintable(r.log));
}

void TestCommandLine::startUpChoices_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("storedLanguage"); // "app/language" in the settings file
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("failures");
    const QString deviceLabelIs = QStringLiteral("check @deviceLabel == \"%1\"\n");
    // The simulator comes with a "sim:" port; the prefix is case-sensitive.
    QTest::newRow("sim port turns the simulator on")
        << QStringList{"--lang", "en", "--port", "sim:basic"} << QString()
        << "waitfor connected == 1 10000\n"
           "check @portCombo == \"Simulated Brelix\"\n"
           "check @deviceLabel contains Brelix\n"
        << 0;
    QTest::newRow("SIM: is no simulator port")
        << QStringList{"--lang", "en", "--port", "SIM:basic"} << QString()
        << "waitfor @connectButton == 0 10000\n"
           "check @deviceLabel == \"Not connected\"\n"
           "set portCombo \"Simulated Brelix\"\n" // no such item: one failure
        << 1;
    QTest::newRow("unknown code is English over the settings")
        << QStringList{"--lang", "xx"} << "de" << deviceLabelIs.arg("Not connected") << 0;
    QTest::newRow("region part is dropped")
        << QStringList{"--lang", "pt_BR"} << "de"
        << deviceLabelIs.arg(QString::fromUtf8("Não conectado")) << 0;
    QTest::newRow("settings name the language")
        << QStringList{} << "de" << deviceLabelIs.arg("Nicht verbunden") << 0;
}

void TestCommandLine::startUpChoices() {
    QFETCH(QStringList, args);
    QFETCH(QString, storedLanguage);
    QFETCH(QString, script);
    QFETCH(int, failures);
    Program program;
    if (!storedLanguage.isEmpty())
        QSettings(program.ini(), QSettings::IniFormat).setValue("app/language", storedLanguage);
    const Run r = program.run(QStringList{"--ini", program.ini()} + args, script);
    QVERIFY2(r.exitCode == failures, qPrintable(describe(r)));
}

void TestCommandLine::freshSettingsStartAtTheDefaultSweep() {
    Program program;
    const Run r =
        program.run(program.base(), QStringLiteral("check @startEdit == 0\n"
                                                   "check @stopEdit == 350\n"
                                                   "check @centerEdit == 175\n"
                                                   "check @pointsCombo == 450\n"
                                                   "check @logCheck == 0\n"
                                                   "check @liveButton == 1\n"
                                                   "check @m2Button == 1\n"
                                                   "check @scanButton == 0\n"
                                                   "check @stepLabel contains \"Step 779\"\n"
                                                   "check @connectButton == 0\n"));
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));

    // Closing wrote every key, the window's own included.
    const QSettings file(program.ini(), QSettings::IniFormat);
    for (const char* key :
         {"sweep/start_hz", "sweep/stop_hz", "sweep/points", "sweep/log", "trace/hold",
          "trace/average", "view/unit", "window/geometry", "window/splitter", "window/state",
          "window/graph_splitter", "window/show_markers"})
        QVERIFY2(file.contains(QString::fromLatin1(key)), key);
    QCOMPARE(file.value("sweep/start_hz").toDouble(), 0.0);
    QCOMPARE(file.value("sweep/stop_hz").toDouble(), 350e6);
    QCOMPARE(file.value("sweep/points").toInt(), 450);
    QCOMPARE(file.value("sweep/log").toBool(), false);
    QCOMPARE(file.value("window/show_markers").toBool(), true);
}

void TestCommandLine::connectSweepAndRanges() {
    Program program;
    const Run r = program.run(
        program.base() + QStringList{"--port", "sim:torvi"},
        QStringLiteral("waitfor connected == 1 10000\n"
                       "check @deviceLabel contains Torvi\n"
                       "check @portCombo == \"Simulated Brelix Torvi\"\n"
                       // One sweep, then continuous sweeps with the counters.
                       "click onceButton\n"
                       "waitfor @sweepsLabel == \"Sweeps 1\" 20000\n"
                       "check @pointsRateLabel contains points/s\n"
                       "click scanButton\n"
                       "waitfor @scanButton == 1\n"
                       "waitfor @sweepsLabel != \"Sweeps 1\" 30000\n"
                       "click scanButton\n"
                       "waitfor @scanButton == 0\n"
                       // Typed ranges: start and stop, a span kept about its centre, a centre.
                       "set startEdit 100\n"
                       "set stopEdit 200\n"
                       "check @spanEdit == 100\n"
                       "set spanEdit 10\n"
                       "check @startEdit == 145\n"
                       "check @stopEdit == 155\n"
                       "set centerEdit 300\n"
                       "check @startEdit == 295\n"
                       "check @stopEdit == 305\n"
                       // Text that is no frequency puts the value back.
                       "set startEdit abc\n"
                       "check @startEdit == 295\n"
                       // The model's input range bounds the stop.
                       "set stopEdit 20000\n"
                       "check @stopEdit == 9900\n"
                       "set scaleCombo dBmV\n"
                       "check @scaleCombo == dBmV\n"
                       "click connectButton\n"
                       "waitfor @connectButton == 0 5000\n"
                       "check @deviceLabel == \"Not connected\"\n"));
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    const QSettings file(program.ini(), QSettings::IniFormat);
    QCOMPARE(file.value("device/port").toString(), QStringLiteral("sim:torvi"));
    QCOMPARE(file.value("sweep/start_hz").toDouble(), 295e6);
    QCOMPARE(file.value("sweep/stop_hz").toDouble(), 9.9e9);
    QCOMPARE(file.value("view/unit").toString(), QStringLiteral("dBmV"));
}

void TestCommandLine::settingsRoundTrip() {
    Program program;
    Run r = program.run(program.base(), QStringLiteral("set startEdit 10\n"
                                                       "set stopEdit 20\n"
                                                       "set pointsCombo 1000\n"
                                                       "set scaleCombo mV\n"
                                                       "set calcCombo \"Max hold\"\n"
                                                       "set avgCombo 8\n"
                                                       "set sweepNameEdit roof\n"
                                                       "click addMarkerButton\n"
                                                       "click addMarkerButton\n"
                                                       "click deltaMarkerButton\n"
                                                       "click m2Button\n"
                                                       "click actionShowMarkers\n"));
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    const QString markers =
        QSettings(program.ini(), QSettings::IniFormat).value("markers/list").toString();
    QVERIFY2(markers.contains(QLatin1String(";D:")), qPrintable(markers));
    r = program.run(program.base(), QStringLiteral("check @startEdit == 10\n"
                                                   "check @stopEdit == 20\n"
                                                   "check @pointsCombo == 1000\n"
                                                   "check @scaleCombo == mV\n"
                                                   "check @calcCombo == \"Max hold\"\n"
                                                   "check @avgCombo == 8\n"
                                                   "check @sweepNameEdit == roof\n"
                                                   "check @m2Button == 0\n"
                                                   "check @m1Button == 1\n"));
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    // The second run restored what it wrote again at its close.
    const QSettings file(program.ini(), QSettings::IniFormat);
    QCOMPARE(file.value("markers/list").toString(), markers);
    QCOMPARE(file.value("view/show_m2").toBool(), false);
    QCOMPARE(file.value("window/show_markers").toBool(), false);
}

// With every file limited to 1000 bytes: the old settings and memory files stay whole, each
// lost write is told on the console, and the lost log counts as a failure.
void TestCommandLine::fullDiskLosesNothing() {
    Program program;
    Run r = program.run(program.base(), QStringLiteral("set startEdit 10\n"));
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    const QByteArray settings = fileBytes(program.ini());
    QVERIFY2(settings.size() > 1500, settings.constData());

    // A memory file of a whole sweep, read at start and written again at close.
    const QString m1 = program.path(QStringLiteral("Brelix-App.M1.csv"));
    QByteArray memory = "# M1\nFrequency (Hz);Level (dBm)\n";
    for (int i = 0; i < 450; ++i)
        memory += QByteArray::number(88000000 + i * 10000) + ";-70.00\n";
    QFile file(m1);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(memory);
    file.close();

    program.fileSizeLimit = 1000;
    r = program.run(program.base(), QStringLiteral("check @startEdit == 10\n").repeated(60) +
                                        QStringLiteral("set startEdit 20\n"));
    QCOMPARE(fileBytes(program.ini()), settings);
    QCOMPARE(fileBytes(m1), memory);
    for (const QString& told : {QStringLiteral("Cannot save %1: File too large").arg(program.ini()),
                                QStringLiteral("Cannot save %1: File too large").arg(m1),
                                QStringLiteral("Cannot write %1: File too large")
                                    .arg(program.path(QStringLiteral("out/log.txt")))})
        QVERIFY2(r.err.contains(told), qPrintable(told + QStringLiteral(" missing in ") + r.err));
    QVERIFY2(r.exitCode == 1, qPrintable(describe(r)));
}

// Qt decodes a value that begins with "@Variant(" from binary data; these few bytes ask for a
// list of two thousand million values. The program starts and keeps the value as text, also
// when the file cannot be rewritten; on a full disk, where no copy can be written either, it
// reads nothing of the file. Either way the failed write is told.
void TestCommandLine::encodedValuesInTheSettingsAreText_data() {
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("told"); // on the console, %1 the settings file; empty: nothing
    QTest::addColumn<QString>("script");
    const QString keptAsText = QStringLiteral("check @startEdit == 12\n"
                                              "check @sweepNameEdit contains @Variant(\n");
    QTest::newRow("rewritable") << "rewritable"
                                << "" << keptAsText;
    QTest::newRow("read-only file")
        << "read-only"
        << "Cannot save %1: Existing file %1 is not writable" << keptAsText;
    QTest::newRow("full disk")
        << "full"
        << "Cannot save %1: File too large; the settings are not read (File too large)"
        << "check @startEdit == 0\ncheck @sweepNameEdit !contains Variant\n";
}

void TestCommandLine::encodedValuesInTheSettingsAreText() {
    QFETCH(QString, disk);
    QFETCH(QString, told);
    QFETCH(QString, script);
    Program program;
    // Padded so that the script's log fits below a file-size limit of the file's own size.
    const QByteArray armed = "[sweep]\nstart_hz=12000000\n[file]\nsweep_name=@Variant(\\0\\0\\0\\t"
                             "\x7f\xff\xff\xff)\n; " +
                             QByteArray(2000, 'p') + "\n";
    QVERIFY(putFile(program.ini(), armed));
    if (disk == "read-only") {
        QVERIFY(QFile::setPermissions(program.ini(),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        program.obeyFileModes = true;
    } else if (disk == "full") {
        program.fileSizeLimit = armed.size();
    }
    const Run r = program.run(program.base(), script);
    QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    if (told.isEmpty()) {
        QVERIFY2(!r.err.contains(QLatin1String("Cannot save")), qPrintable(r.err));
        const QVariant kept =
            QSettings(program.ini(), QSettings::IniFormat).value("file/sweep_name");
        QCOMPARE(kept.typeId(), int(QMetaType::QString));
        QVERIFY(kept.toString().startsWith(QLatin1String("@Variant(")));
    } else {
        const QString message = told.arg(program.ini());
        QVERIFY2(r.err.contains(message),
                 qPrintable(message + QStringLiteral(" missing in ") + r.err));
        // Still armed on disk: compared as bytes, never read with QSettings here.
        QCOMPARE(fileBytes(program.ini()), armed);
    }
}

void TestCommandLine::terminationSignalClosesAsExit_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("firstLines");
    QTest::addColumn<int>("failures");
    QTest::newRow("SIGTERM") << int(SIGTERM) << QString() << 0;
    QTest::newRow("SIGINT, a failure counted") << int(SIGINT) << "check @stopEdit == 1\n" << 1;
    QTest::newRow("SIGHUP, two failures counted")
        << int(SIGHUP) << "check @stopEdit == 1\ncheck @startEdit == 1\n"
        << 2;
}

// In the middle of a tracking sweep, under a waiting script: the window closes as on Exit.
// The tracker's RF goes off, the settings are written, the script's log ends with its verdict
// and the exit code is its failure count.
void TestCommandLine::terminationSignalClosesAsExit() {
    QFETCH(int, signalNumber);
    QFETCH(QString, firstLines);
    QFETCH(int, failures);
    TrackingRun run;
    if (!run.startTracker())
        QSKIP("no pseudo-terminal");
    run.start(firstLines);
    QVERIFY2(run.reachMidSweep(), qPrintable(run.describe()));
    QCOMPARE(::kill(pid_t(run.process.processId()), signalNumber), 0);
    QVERIFY2(run.ended(), qPrintable(run.describe()));
    QVERIFY2(run.process.exitStatus() == QProcess::NormalExit && run.process.exitCode() == failures,
             qPrintable(run.describe()));
    // The program is gone: everything it wrote waits in the pseudo-terminal.
    QTRY_COMPARE_WITH_TIMEOUT(run.tracker.commands().value(run.tracker.commands().size() - 1),
                              QByteArray("output off"), 10000);
    QVERIFY2(run.program.log().endsWith(failures ? "RESULT: FAIL\n" : "RESULT: PASS\n"),
             qPrintable(run.describe()));
    const QSettings file(run.program.ini(), QSettings::IniFormat);
    QCOMPARE(file.value("tracker/port").toString(), run.tracker.portName());
    QCOMPARE(file.value("tracker/on").toBool(), true);
    QCOMPARE(file.value("tracker/offset_hz").toDouble(), 1e6);
    QVERIFY(file.contains("window/geometry"));
}

// Two signals before the event loop could act on the first (the program held stopped while
// they come): the second ends it at once, by its signal.
void TestCommandLine::secondSignalEndsAtOnce() {
    TrackingRun run;
    if (!run.startTracker())
        QSKIP("no pseudo-terminal");
    run.start(QString());
    QVERIFY2(run.reachMidSweep(), qPrintable(run.describe()));
    const pid_t pid = pid_t(run.process.processId());
    QCOMPARE(::kill(pid, SIGSTOP), 0);
    QTRY_VERIFY_WITH_TIMEOUT(processState(pid) == 'T', 10000);
    QCOMPARE(::kill(pid, SIGINT), 0);
    QCOMPARE(::kill(pid, SIGTERM), 0);
    QCOMPARE(::kill(pid, SIGCONT), 0);
    QVERIFY2(run.ended(), qPrintable(run.describe()));
    QCOMPARE(run.process.exitStatus(), QProcess::CrashExit);
    QVERIFY2(run.process.exitCode() == SIGINT || run.process.exitCode() == SIGTERM,
             qPrintable(run.describe()));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
