/*
 * Runs short command scripts through an AutoTest runner against a FakeHost and compares the log,
 * the exit code and the state of the widgets with what is expected. A fresh folder and host are
 * made before each test function and each data row. The helper run writes the script, lets the
 * runner work inside the application's event loop and reads the log back; tests that need control
 * over construction, ownership or loop settings create the runner themselves. The exit code
 * normally equals the number of "FAIL: " lines, and many checks rely on that.
 */
#include "autotest/auto_test.h"
#include "fake_host.h"
#include "file_bytes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A script that could not be written also leaves -999, then with an empty log.
struct RunResult {
    int exitCode = -999; // -999: the run never ended
    QStringList log;
};

// A missing log gives one marker line, so it cannot be mistaken for an empty one. The final
// newline would yield an extra empty entry, which is removed: "a\nb\n" becomes "a", "b".
QStringList readLog(const QString& outDir) {
    QFile file(outDir + QStringLiteral("/log.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no log>")};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Returns the messages without their six-character prefix. The verdict "RESULT: FAIL" does not
// start with that prefix and so is not counted.
QStringList failLines(const QStringList& log) {
    QStringList fails;
    for (const QString& line : log) {
        if (line.startsWith(QLatin1String("FAIL: ")))
            fails << line.mid(6);
    }
    return fails;
}

// Starts the runner inside the application's event loop and returns what the loop returned.
int runLoop(AutoTest& runner) {
    // Context of the time-out below: it dies when this function returns and takes the timer with
    // it. Otherwise the timer of a finished run could end the loop of a later test.
    QObject guard;
    // Queued, so that start runs once exec is active. An exit requested before that would have no
    // loop to end.
    QTimer::singleShot(0, &runner, [&runner] { runner.start(); });
    QTimer::singleShot(30000, &guard, [] { QCoreApplication::exit(-999); }); // a hung run
    return QApplication::exec();
}

} // namespace

class TestAutoTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void runsScripts_data();
    void runsScripts();
    void commandsDriveWidgets_data();
    void commandsDriveWidgets();
    void waitforPassesWhenTheValueArrives();
    void waitforTimesOutOnce();
    void waitforLooksWidgetsUpAtEveryAttempt();
    void waitDelaysTheNextLine();
    void shotsSaveImages();
    void outputFilesGoWhereTheScriptNames();
    void dumpsWriteExactBytes();
    void lostLogIsAFailure();
    void unopenableScript_data();
    void unopenableScript();
    void constructionPreparesOutputAndWaitsForStart();
    void hostDestroyedDuringRun();
    void windowClosedDuringRunStillLogsTheVerdict();

private:
    RunResult run(const QString& script);

    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<FakeHost> host;
    QString outDir;
    QString scriptPath;
};

void TestAutoTest::initTestCase() {
    // The runner alone ends the loop here; one test turns this on for itself.
    QApplication::setQuitOnLastWindowClosed(false);
}

// Only names the output folder and does not create it; the runner's constructor does that. Tests
// that need files in it beforehand make it themselves.
void TestAutoTest::init() {
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    outDir = tmp->filePath(QStringLiteral("out"));
    scriptPath = tmp->filePath(QStringLiteral("script.txt"));
    host = std::make_unique<FakeHost>();
    host->show();
}

// The host goes before the folder. After a test that released the host, the first reset has
// nothing to delete.
void TestAutoTest::cleanup() {
    host.reset();
    tmp.reset();
}

// May be called more than once in a test: constructing the runner removes the old log, so the
// result holds the lines of this run only.
RunResult TestAutoTest::run(const QString& script) {
    RunResult result;
    if (!putFile(scriptPath, script.toUtf8()))
        return result;
    AutoTest runner(host.get(), scriptPath, outDir);
    result.exitCode = runLoop(runner);
    result.log = readLog(outDir);
    return result;
}

// Each row gives the complete log, verdict included, so an extra, missing or reordered line fails
// it.
void TestAutoTest::runsScripts_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("empty script") << QString() << QStringList{"RESULT: PASS"} << 0;
    // Comments, also indented ones, and blank lines are not echoed, and the carriage returns leave
    // no trace.
    QTest::newRow("comments only, crlf")
        << QStringLiteral("# a\r\n   # b\r\n\r\n") << QStringList{"RESULT: PASS"} << 0;
    // Outer blanks are trimmed, inner ones kept. quit is not echoed, and the last check, which
    // would fail because hundred is 100, is never reached.
    QTest::newRow("echo as written, quit ends the run")
        << QStringLiteral("  check  hundred   ==  100\r\nquit\ncheck hundred == 1\n")
        << QStringList{"check  hundred   ==  100", "RESULT: PASS"} << 0;
    QTest::newRow("capitalised command word")
        << QStringLiteral("Check hundred == 100")
        << QStringList{"Check hundred == 100", "FAIL: unknown command: Check", "RESULT: FAIL"} << 1;
    QTest::newRow("bail before a failure is echoed")
        << QStringLiteral("bail\ncheck name contains Torvi")
        << QStringList{"bail", "check name contains Torvi", "RESULT: PASS"} << 0;
    // Once a failure is counted, bail logs its own message in place of the echo and the third line
    // never runs.
    QTest::newRow("bail after a failure stops")
        << QStringLiteral("check name == x\nbail\ncheck hundred == 100")
        << QStringList{"check name == x", "FAIL: check name == x: got 'Brelix Torvi'",
                       "bail: stopped after a failure", "RESULT: FAIL"}
        << 1;
    // level is -42.5, which is 2.5 away from -40: inside a tolerance of 3, outside 2. "-42.50"
    // matches as a number, and the word after the limit is ignored.
    QTest::newRow("numeric checks and tolerance")
        << QStringLiteral("check level == -42.50\ncheck level < -40 extra\n"
                          "check level ~ -40 3\ncheck level ~ -40 2")
        << QStringList{"check level == -42.50",
                       "check level < -40 extra",
                       "check level ~ -40 3",
                       "check level ~ -40 2",
                       "FAIL: check level ~ -40 2: got '-42.5'",
                       "RESULT: FAIL"}
        << 1;
    // The echo keeps the three blanks, but the compared text is rebuilt with one blank between
    // words and so matches "Brelix Torvi". A pair of quotes stands for an empty value.
    QTest::newRow("text operators join the words")
        << QStringLiteral("check name contains Brelix   Torvi\ncheck name == Brelix Torvi\n"
                          "check empty == \"\"")
        << QStringList{"check name contains Brelix   Torvi", "check name == Brelix Torvi",
                       "check empty == \"\"", "RESULT: PASS"}
        << 0;
    // Negated operators fail as well: an unknown query does not count as being different from
    // something.
    QTest::newRow("unknown query fails every operator")
        << QStringLiteral("check nothing != 1\ncheck nothing !contains x")
        << QStringList{"check nothing != 1", "FAIL: check nothing != 1: got '<unknown query>'",
                       "check nothing !contains x",
                       "FAIL: check nothing !contains x: got '<unknown query>'", "RESULT: FAIL"}
        << 2;
    // Both the expected text and the answer look like placeholders, so filling the message one
    // argument at a time would garble it.
    QTest::newRow("percent signs are no placeholders")
        << QStringLiteral("check percent == %2")
        << QStringList{"check percent == %2", "FAIL: check percent == %2: got '50%1'",
                       "RESULT: FAIL"}
        << 1;
    // The host does not know "fail" and gives no reason, so the message ends after the arguments,
    // joined by single blanks.
    QTest::newRow("actions") << QStringLiteral("do set ready 1\ncheck ready == 1\ndo fail a  b")
                             << QStringList{"do set ready 1", "check ready == 1", "do fail a  b",
                                            "FAIL: action failed: fail a b", "RESULT: FAIL"}
                             << 1;
    // click and check each log two failures, one for the lookup and one for the command, while
    // set, key and shotw log only the first. That makes 2 + 1 + 1 + 1 + 2 + 1 = 8.
    QTest::newRow("missing widget names")
        << QStringLiteral("click ghost\nset ghost 1\nkey ghost Return\nshotw ghost g.png\n"
                          "check @ghost == 1\nset \"\" x")
        << QStringList{"click ghost",
                       "FAIL: no widget named ghost",
                       "FAIL: click: not a button or action: ghost",
                       "set ghost 1",
                       "FAIL: no widget named ghost",
                       "key ghost Return",
                       "FAIL: no widget named ghost",
                       "shotw ghost g.png",
                       "FAIL: no widget named ghost",
                       "check @ghost == 1",
                       "FAIL: no widget named ghost",
                       "FAIL: check @ghost == 1: got '<unknown query>'",
                       "set \"\" x",
                       "FAIL: no widget named ",
                       "RESULT: FAIL"}
        << 8;
    QTest::newRow("waitfor with time-out 0 tries once")
        << QStringLiteral("waitfor ready == 1 0")
        << QStringList{"waitfor ready == 1 0", "FAIL: waitfor ready == 1: timed out, got '0'",
                       "RESULT: FAIL"}
        << 1;
    QTest::newRow("wait counts missing, bad or negative")
        << QStringLiteral("wait\nwait abc\nwait -5000\ncheck hundred == 100")
        << QStringList{"wait", "wait abc", "wait -5000", "check hundred == 100", "RESULT: PASS"}
        << 0;
    // check resolves "@label" to a widget, but dump passes the word to the host, which has no such
    // key.
    QTest::newRow("dump asks the host only")
        << QStringLiteral("dump nothing n.txt\ndump @label l.txt")
        << QStringList{"dump nothing n.txt", "FAIL: dump nothing failed", "dump @label l.txt",
                       "FAIL: dump @label failed", "RESULT: FAIL"}
        << 2;
    // Quotes keep "two words" as one argument and are gone from the message. The host's reason
    // follows only when there is one.
    QTest::newRow("a refused action tells why")
        << QStringLiteral("do refuse 1 \"two words\"\ndo nothing")
        << QStringList{"do refuse 1 \"two words\"",
                       "FAIL: action failed: refuse 1 two words: not today", "do nothing",
                       "FAIL: action failed: nothing", "RESULT: FAIL"}
        << 2;
}

// No script here closes the window, yet each run must leave it closed exactly once.
void TestAutoTest::runsScripts() {
    QFETCH(QString, script);
    QFETCH(QStringList, log);
    QFETCH(int, exitCode);

    const RunResult result = run(script);
    QCOMPARE(result.log, log);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(host->closeCount, 1);
}

// Expected failures are listed without their prefix. Each probe is a FakeHost::probe key and the
// value it must have after the run.
void TestAutoTest::commandsDriveWidgets_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("fails");
    QTest::addColumn<QStringList>("probes"); // "probe=expected"

    // The second set replaces the old text instead of adding to it. Each set also presses Return,
    // hence two returns.
    QTest::newRow("line edit typed over and returned")
        << QStringLiteral("set lineEdit old\nset lineEdit hello   world") << QStringList{}
        << QStringList{"line=hello world", "returns=2"};
    // The stored value keeps both blanks, but the unquoted words of check are joined by one, so
    // the comparison fails although both lines look alike.
    QTest::newRow("line edit quoted value keeps blanks")
        << QStringLiteral("set lineEdit \"a  b\"\ncheck @lineEdit == a  b")
        << QStringList{"check @lineEdit == a b: got 'a  b'"} << QStringList{"line=a  b"};
    QTest::newRow("line edit beyond ascii")
        << QStringLiteral("set lineEdit 5 µs € 😀") << QStringList{}
        << QStringList{"line=5 µs € 😀", "returns=1"};
    QTest::newRow("line edit hash is part of the value")
        << QStringLiteral("set lineEdit a # b") << QStringList{} << QStringList{"line=a # b"};
    QTest::newRow("combo item") << QStringLiteral("set combo Gamma Ray\ncheck @combo == Gamma Ray")
                                << QStringList{} << QStringList{"combo=Gamma Ray", "activations=1"};
    // Alpha is current from the start, so the count proves that choosing it again still acts like
    // a user's choice.
    QTest::newRow("combo current item still activated")
        << QStringLiteral("set combo Alpha") << QStringList{}
        << QStringList{"combo=Alpha", "activations=1"};
    // Items are matched with case, and a miss leaves the selection alone.
    QTest::newRow("combo without the item")
        << QStringLiteral("set combo beta") << QStringList{"set combo: no item 'beta'"}
        << QStringList{"combo=Alpha", "activations=0"};
    QTest::newRow("check box true") << QStringLiteral("set checkBox true\ncheck @checkBox == 1")
                                    << QStringList{} << QStringList{"checked=1", "checkClicks=1"};
    // The box is clicked only when its state has to change, so the second line adds no click.
    QTest::newRow("check box on stays on")
        << QStringLiteral("set checkBox 1\nset checkBox 1") << QStringList{}
        << QStringList{"checked=1", "checkClicks=1"};
    // "True" is not among the words for on, so it means off. The box is off already and gets no
    // click.
    QTest::newRow("check box capitalised word leaves it off")
        << QStringLiteral("set checkBox True\ncheck @checkBox == 0") << QStringList{}
        << QStringList{"checked=0", "checkClicks=0"};
    QTest::newRow("check box other word turns it off")
        << QStringLiteral("set checkBox 1\nset checkBox yes") << QStringList{}
        << QStringList{"checked=0", "checkClicks=2"};
    // The widget's text is "42 Hz", so the bare number does not match; the probe reads the value
    // without the suffix.
    QTest::newRow("spin box text has its suffix")
        << QStringLiteral("set spinBox 42\ncheck @spinBox == 42 Hz\ncheck @spinBox == 42")
        << QStringList{"check @spinBox == 42: got '42 Hz'"} << QStringList{"spin=42"};
    QTest::newRow("spin box clamps")
        << QStringLiteral("set spinBox 500") << QStringList{} << QStringList{"spin=100"};
    // The first line sets 7, so the final 0 must come from the unreadable word and not from the
    // start value.
    QTest::newRow("spin box bad number gives 0") << QStringLiteral("set spinBox 7\nset spinBox x7")
                                                 << QStringList{} << QStringList{"spin=0"};
    QTest::newRow("double spin box in C locale")
        << QStringLiteral("set doubleSpinBox -2.5\ncheck @doubleSpinBox == -2.50") << QStringList{}
        << QStringList{"dspin=-2.5"};
    QTest::newRow("double spin box decimal comma gives 0")
        << QStringLiteral("set doubleSpinBox 3\nset doubleSpinBox 2,5") << QStringList{}
        << QStringList{"dspin=0"};
    QTest::newRow("slider set, no query value")
        << QStringLiteral("set slider 70\ncheck @slider == 70")
        << QStringList{"check @slider == 70: got '<unknown query>'"} << QStringList{"slider=70"};
    QTest::newRow("digit editor") << QStringLiteral("set levelDisplay 12.5\n"
                                                    "check @levelDisplay == 12.5")
                                  << QStringList{} << QStringList{"digit=12.5", "digitEdits=1"};
    // The editor's range ends at 20, and its one decimal makes that "20.0".
    QTest::newRow("digit editor clamps") << QStringLiteral("set levelDisplay 99") << QStringList{}
                                         << QStringList{"digit=20.0", "digitEdits=1"};
    // Unlike the spin boxes, the digit editor reports unreadable text as a failure and keeps its
    // value of -40.
    QTest::newRow("digit editor rejects text")
        << QStringLiteral("set levelDisplay abc")
        << QStringList{"set levelDisplay: cannot parse 'abc'"}
        << QStringList{"digit=-40.0", "digitEdits=0"};
    QTest::newRow("unsupported widgets")
        << QStringLiteral("set label x\nset plain y")
        << QStringList{"set: unsupported widget label", "set: unsupported widget plain"}
        << QStringList{};
    QTest::newRow("label, plain text and plain widget queries")
        << QStringLiteral("check @label == ready\ncheck @notes contains line two\n"
                          "check @plain == x")
        << QStringList{"check @plain == x: got '<unknown query>'"} << QStringList{};
    // Both names belong to a separate window that the test function creates. The last one is
    // found, but a plain window is no type that set can fill.
    QTest::newRow("top-level windows are searched too")
        << QStringLiteral("set toolEdit hi\ncheck @toolEdit == hi\nset toolWindow x")
        << QStringList{"set: unsupported widget toolWindow"} << QStringList{};
    QTest::newRow("click button and action")
        << QStringLiteral("click button\nclick action") << QStringList{}
        << QStringList{"buttonClicks=1", "triggers=1"};
    QTest::newRow("click on a label")
        << QStringLiteral("click label") << QStringList{"click: not a button or action: label"}
        << QStringList{};
    QTest::newRow("key with modifiers") << QStringLiteral("key keys Shift+F3") << QStringList{}
                                        << QStringList{"keys=1000032 Shift []"};
    // Key codes are those of the capital letters, 41 and 5a in hexadecimal, while the text is in
    // lower case. The first entry has two blanks because its modifier part is empty.
    QTest::newRow("key letter carries its text")
        << QStringLiteral("key keys a\nkey keys Ctrl+Alt+Z") << QStringList{}
        << QStringList{"keys=41  [a]|5a Ctrl+Alt [z]"};
    QTest::newRow("key sends only the first combination")
        << QStringLiteral("key keys \"Ctrl+S, Ctrl+Q\"") << QStringList{}
        << QStringList{"keys=53 Ctrl [s]"};
    // All three presses still reach the widget: the euro sign with its code but no text, an
    // unknown name as 1ffffff and an empty one as 0. None is logged as a failure.
    QTest::newRow("key without Latin-1 text or unknown")
        << QStringLiteral("key keys €\nkey keys nonsense\nkey keys \"\"") << QStringList{}
        << QStringList{"keys=20ac  []|1ffffff  []|0  []"};
    // One return comes from set and one from key.
    QTest::newRow("key Return on a line edit")
        << QStringLiteral("set lineEdit a\nkey lineEdit Return") << QStringList{}
        << QStringList{"returns=2"};
}

void TestAutoTest::commandsDriveWidgets() {
    QFETCH(QString, script);
    QFETCH(QStringList, fails);
    QFETCH(QStringList, probes);

    // Must outlive the run, because the script looks it up by name among the application's
    // windows.
    QWidget toolWindow; // a window without parent, found after the host's children
    toolWindow.setObjectName(QStringLiteral("toolWindow"));
    auto* toolEdit = new QLineEdit(&toolWindow);
    toolEdit->setObjectName(QStringLiteral("toolEdit"));

    const RunResult result = run(script);
    QCOMPARE(failLines(result.log), fails);
    QCOMPARE(result.exitCode, fails.size());
    for (const QString& probe : probes) {
        // Splits at the first equals sign only, so an expected value may contain further ones.
        const QString key = probe.section(QLatin1Char('='), 0, 0);
        QCOMPARE(host->probe(key), probe.section(QLatin1Char('='), 1));
    }
}

void TestAutoTest::waitforPassesWhenTheValueArrives() {
    const RunResult result =
        run(QStringLiteral("do later 200 ready 1\nwaitfor ready == 1 5000\ncheck ready == 1"));
    QCOMPARE(result.log, (QStringList{"do later 200 ready 1", "waitfor ready == 1 5000",
                                      "check ready == 1", "RESULT: PASS"}));
    QCOMPARE(result.exitCode, 0);
    // While the value is still 0, waitfor asks at least twice, and the final check asks once more.
    QVERIFY(host->queryCounts.value(QStringLiteral("ready")) >= 3); // retried, then checked
}

void TestAutoTest::waitforTimesOutOnce() {
    // The two marks enclose the waitfor, so their distance shows that it used its full 300 ms.
    // Several queries but one failure line show that the tries themselves are not logged.
    const RunResult result = run(QStringLiteral("do mark\nwaitfor ready == 1 300\ndo mark"));
    QCOMPARE(result.log, (QStringList{"do mark", "waitfor ready == 1 300",
                                      "FAIL: waitfor ready == 1: timed out, got '0'", "do mark",
                                      "RESULT: FAIL"}));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(host->marks.size(), 2);
    QVERIFY(host->marks.at(1) - host->marks.at(0) >= 300);
    QVERIFY(host->queryCounts.value(QStringLiteral("ready")) >= 3);
}

// Each attempt that finds no widget logs a failure of its own, and the time-out adds one more:
// three attempts give four lines. The number of attempts depends on timing, so only a lower bound
// is checked.
void TestAutoTest::waitforLooksWidgetsUpAtEveryAttempt() {
    const RunResult missing = run(QStringLiteral("waitfor @ghost == 1 200"));
    const QStringList fails = failLines(missing.log);
    const qsizetype lookups = fails.count(QStringLiteral("no widget named ghost"));
    QVERIFY(lookups >= 2);
    QCOMPARE(fails.size(), lookups + 1);
    QCOMPARE(fails.last(), QStringLiteral("waitfor @ghost == 1: timed out, got '<unknown query>'"));
    QCOMPARE(missing.exitCode, fails.size());

    // The second half starts with a new host, whose counters and window state owe nothing to the
    // first run.
    host = std::make_unique<FakeHost>();
    host->show();
    const RunResult late = run(QStringLiteral("do spawn 150 late 1\nwaitfor @late == 1 5000"));
    const QStringList lateFails = failLines(late.log);
    // The wait succeeds in the end, but the misses before the label appears at about 150 ms stay
    // counted. Every failure being a miss proves that no time-out was logged.
    QVERIFY(!lateFails.isEmpty());
    QCOMPARE(lateFails.count(QStringLiteral("no widget named late")), lateFails.size());
    QCOMPARE(late.exitCode, lateFails.size());
    QCOMPARE(late.log.count(QStringLiteral("waitfor @late == 1 5000")), 1); // echoed once
}

void TestAutoTest::waitDelaysTheNextLine() {
    const RunResult result = run(QStringLiteral("do mark\nwait 250\ndo mark"));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(host->marks.size(), 2);
    QVERIFY(host->marks.at(1) - host->marks.at(0) >= 250);
}

void TestAutoTest::shotsSaveImages() {
    // A shot that cannot be saved is a failure that says why, and leaves an old file as it was.
    QVERIFY(QDir().mkpath(outDir));
    QVERIFY(putFile(outDir + QStringLiteral("/x.nosuchformat"), "old"));
    const RunResult result = run(QStringLiteral(
        "shot host.png\nshotw combo combo.bmp\nshotw combo nofolder/c.png\nshot x.nosuchformat"));
    const QStringList fails = failLines(result.log);
    QCOMPARE(fails.size(), 2);
    // The rest of the message is the system's own reason, which varies, so only the start is
    // compared.
    QVERIFY2(fails.at(0).startsWith(QStringLiteral("shotw combo failed: cannot write ") + outDir +
                                    QStringLiteral("/nofolder/c.png: ")),
             qPrintable(fails.at(0)));
    QCOMPARE(fails.at(1), QStringLiteral("shot failed: cannot write ") + outDir +
                              QStringLiteral("/x.nosuchformat: unsupported image format "
                                             "\"nosuchformat\""));
    QCOMPARE(result.exitCode, 2);
    const QImage shot(outDir + QStringLiteral("/host.png"));
    // A saved image is measured in device pixels. Dividing by its pixel ratio gives the logical
    // size that the widget reports, also on scaled displays.
    QCOMPARE(shot.size() / shot.devicePixelRatio(), host->size());
    const QImage combo(outDir + QStringLiteral("/combo.bmp"));
    QCOMPARE(combo.size() / combo.devicePixelRatio(), host->combo->size());
    QVERIFY(!QFile::exists(outDir + QStringLiteral("/nofolder/c.png")));
    QCOMPARE(fileBytes(outDir + QStringLiteral("/x.nosuchformat")), QByteArray("old"));
}

void TestAutoTest::outputFilesGoWhereTheScriptNames() {
    // Names are joined to the output folder unchecked, so ".." climbs out of it.
    QVERIFY(QDir(tmp->path()).mkpath(QStringLiteral("beside")));
    // The output folder is "out" inside the temporary one, so "../up.txt" lands beside it. The
    // folder "beside" has to exist already, since a shot into a missing folder fails.
    const RunResult result = run(
        QStringLiteral("dump hundred ../up.txt\nshot ../up.png\nshotw label ../beside/label.png"));
    QCOMPARE(failLines(result.log), QStringList());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(fileBytes(tmp->filePath(QStringLiteral("up.txt"))), QByteArray("100"));
    QVERIFY(!QImage(tmp->filePath(QStringLiteral("up.png"))).isNull());
    QVERIFY(!QImage(tmp->filePath(QStringLiteral("beside/label.png"))).isNull());
}

void TestAutoTest::dumpsWriteExactBytes() {
    // Carriage return, letters beyond ASCII, a placeholder look-alike and the final newline would
    // each expose a conversion on the way to the file.
    const QString text = QStringLiteral("a\r\nb µ€ 100%1\n");
    host->values[QStringLiteral("text")] = text;
    QVERIFY(QDir().mkpath(outDir));
    QVERIFY(putFile(outDir + QStringLiteral("/keep.txt"), "old"));
    // Longer than the new text, so leftover bytes would show if the file were overwritten without
    // being cut.
    QVERIFY(putFile(outDir + QStringLiteral("/t.txt"), "a much longer old content"));

    const RunResult result = run(QStringLiteral(
        "dump text t.txt\ndump empty e.txt\ndump nothing keep.txt\ndump text missing/t.txt"));
    const QStringList fails = failLines(result.log);
    QCOMPARE(fails.size(), 2);
    QCOMPARE(fails.at(0), QStringLiteral("dump nothing failed"));
    QVERIFY2(fails.at(1).startsWith(QStringLiteral("dump text failed: cannot write ") + outDir +
                                    QStringLiteral("/missing/t.txt: ")),
             qPrintable(fails.at(1)));
    QCOMPARE(result.exitCode, 2);

    QCOMPARE(fileBytes(outDir + QStringLiteral("/t.txt")), text.toUtf8());
    // Opened rather than just read, so that a missing file is told apart from an empty one.
    QFile empty(outDir + QStringLiteral("/e.txt"));
    QVERIFY(empty.open(QIODevice::ReadOnly));
    QCOMPARE(empty.size(), 0);
    QCOMPARE(fileBytes(outDir + QStringLiteral("/keep.txt")), QByteArray("old"));
}

// A log that cannot be written is told on the console once and counts as one failure.
void TestAutoTest::lostLogIsAFailure() {
    QVERIFY(QDir().mkpath(outDir + QStringLiteral("/log.txt"))); // a folder in its place
    // Swallows the first warning. The line after it turns any further one into a failure, which is
    // how "once" is checked.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Cannot write ") +
                                            QRegularExpression::escape(outDir) + "/log.txt: .+"));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Cannot write "))); // only once
    const RunResult result = run(QStringLiteral("check hundred == 100\ndo mark\n"));
    // Both script lines pass, so the 1 stands for the log alone. The mark shows that the script
    // still ran on to its end.
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(host->marks.size(), 1);
}

void TestAutoTest::unopenableScript_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << QStringLiteral("no-such-script.txt");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

void TestAutoTest::unopenableScript() {
    QFETCH(QString, name);
    // Made for both rows, but only the second one names it. There the path exists and still cannot
    // be read as a script.
    QVERIFY(QDir(tmp->path()).mkpath(QStringLiteral("folder")));
    const QString path = tmp->filePath(name);

    AutoTest runner(host.get(), path, outDir);
    QCOMPARE(runLoop(runner), 1);
    QCOMPARE(readLog(outDir), (QStringList{"FAIL: cannot open script " + path, "RESULT: FAIL"}));
    QCOMPARE(runner.failureCount(), 1);
}

void TestAutoTest::constructionPreparesOutputAndWaitsForStart() {
    const QString nested = tmp->filePath(QStringLiteral("a/b/c"));
    QVERIFY(putFile(scriptPath, "do mark\n"));
    {
        // Never started and destroyed at once, so the nested folders can only come from the
        // constructor.
        AutoTest runner(host.get(), scriptPath, nested);
        QVERIFY(QDir(nested).exists());
    }

    QVERIFY(QDir().mkpath(outDir));
    QVERIFY(putFile(outDir + QStringLiteral("/log.txt"), "stale\n"));
    AutoTest runner(host.get(), scriptPath, outDir);
    QVERIFY(!QFile::exists(outDir + QStringLiteral("/log.txt")));
    // Lets the event loop turn for a while, so a runner that started by itself would have left a
    // mark.
    QTest::qWait(400);
    QVERIFY(host->marks.isEmpty());

    QCOMPARE(runLoop(runner), 0);
    QCOMPARE(host->marks.size(), 1);
    QCOMPARE(readLog(outDir), (QStringList{"do mark", "RESULT: PASS"}));
}

void TestAutoTest::hostDestroyedDuringRun() {
    // The script makes the host delete itself, so the unique_ptr must give it up or it would be
    // deleted twice. The QPointer turns null when that happens.
    QPointer<FakeHost> watched = host.release();
    QVERIFY(putFile(scriptPath, "do destroy\ncheck hundred == 100\n"));
    AutoTest runner(watched.data(), scriptPath, outDir);
    QCOMPARE(runLoop(runner), 0);
    QVERIFY(watched.isNull());
    // The line after the deletion is neither run nor echoed, and the run still ends with a verdict
    // instead of hanging.
    QCOMPARE(readLog(outDir), (QStringList{"do destroy", "RESULT: PASS"}));
}

void TestAutoTest::windowClosedDuringRunStillLogsTheVerdict() {
    // The application's own loop: closing its last window ends it, not the runner.
    QApplication::setQuitOnLastWindowClosed(true);
    QVERIFY(putFile(scriptPath, "check nothing == 1\ndo close\ndo mark\n"));
    AutoTest runner(host.get(), scriptPath, outDir);
    // The closing window ends the loop with 0 although a check failed. In this case the result
    // shows only in failureCount and the log.
    QCOMPARE(runLoop(runner), 0);
    QApplication::setQuitOnLastWindowClosed(false);

    QVERIFY(runner.isFinished());
    QCOMPARE(runner.failureCount(), 1);
    // The runner must not carry on with the script after the loop has ended.
    QVERIFY(host->marks.isEmpty());
    const QStringList log = readLog(outDir);
    QCOMPARE(log.last(), QStringLiteral("RESULT: FAIL"));
    // The verdict must be written once, even though both the end of the loop and the end of the
    // run could lead to it.
    QCOMPARE(log.count(QStringLiteral("RESULT: FAIL")), 1);
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(TestAutoTest)
#include "test_auto_test.moc"
