// The main window's named actions for scripts: what each does, and that an action refuses
// arguments it cannot take with a reason and leaves everything as it was.
#include "core/trace_csv.h"
#include "device/port_identity.h"
#include "panels/console_window.h"
#include "panels/screen_window.h"
#include "ui/main_window_ui.h"
#include "ui/spectrum_view.h"
#include "window_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

// One level per point from 100 to 104 MHz. The two equal peaks of -20 are at 101 and 103 MHz, and
// 102 MHz lies at -30 between them; the mouse and menu tests use these places.
const QList<double> kLevels{-50, -20, -30, -20, -60};
constexpr double kStart = 100e6;
constexpr double kStep = 1e6;

} // namespace

// Drives the window only through named actions and queries, as a script would. init and cleanup
// run around every test and every data row, so each starts with a new window showing the same
// five-point trace.
class TestWindowActions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusedArgumentsChangeNothing_data();
    void refusedArgumentsChangeNothing();
    void hostWindowIsTheWindow();
    void connectAppendsThePort();
    void trackerConnectByName_data();
    void trackerConnectByName();
    void filesWithoutDialogs();
    void memoryMenus_data();
    void memoryMenus();
    void macros();
    void recordFolder();
    void levelScale_data();
    void levelScale();
    void mouseInput();
    void contextMenu();
    void screenTouches_data();
    void screenTouches();
    void firmwareRequestsNeedADevice();

private:
    // Performs an action and returns whether it was accepted. When it was refused, reason() holds
    // the explanation.
    bool run(const char* action, const QStringList& args = {}) {
        return f->window->perform(QString::fromLatin1(action), args);
    }
    QString ask(const char* key) {
        return f->window->query(QString::fromLatin1(key)).value_or(QStringLiteral("<none>"));
    }
    QString reason() const { return f->window->actionError(); }
    SpectrumView* spectrum() { return f->child<SpectrumView>("spectrum"); }
    ConsoleWindow* console() { return f->probe().consoleWindow(); }
    // What the actions could change, as one text.
    QString state() {
        // Gathers everything into a single string, so one comparison before and after an action
        // covers it all and a failure prints both versions.
        QStringList parts;
        for (const char* key : {"mem1", "mem2", "mem3", "markers", "selected", "ymin", "ymax",
                                "xmin", "xmax", "start", "stop", "unit", "sent", "sweeps.new"})
            parts << ask(key);
        // The record folder and the macros are read from the objects that hold them rather than
        // through queries.
        parts << f->probe().settings().recordFolder << console()->macroNames().join(',')
              << console()->macroBodies().join(',');
        const ViewSettings v = spectrum()->levelScale();
        parts << QString::number(v.autoMin) << QString::number(v.autoMax);
        // The number of QActions reveals a context menu that was built to look for an entry and
        // then not removed.
        parts << QString::number(spectrum()->findChildren<QAction*>().size());
        return parts.join(QLatin1Char(';'));
    }
    // Held by pointer so that init can create it and cleanup destroy it for every row.
    std::unique_ptr<WindowFixture> f;
};

// Opens the window, sets the sweep and feeds the trace, in that order, so the trace arrives in a
// window already set to its range.
void TestWindowActions::init() {
    f = std::make_unique<WindowFixture>();
    f->open();
    // Five points need four steps: 100 MHz + 4 * 1 MHz = 104 MHz, so the trace fills the sweep
    // exactly.
    f->setSweepRange(kStart, kStart + 4 * kStep);
    f->feed(kStart, kStep, kLevels);
}

// The window is closed while the fixture still exists, and only then is the fixture destroyed.
void TestWindowActions::cleanup() {
    f->close();
    f.reset();
}

// Each row is one refused call with the exact reason expected. The wording is compared in full, so
// a changed message needs a change here as well.
void TestWindowActions::refusedArgumentsChangeNothing_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("why");
    // Converts the plain literals to the column types. QTest's << checks types strictly, so a bare
    // const char* would not match a QString column.
    const auto row = [](const char* tag, const char* action, const QStringList& args,
                        const char* reason) {
        QTest::newRow(tag) << QString::fromLatin1(action) << args << QString::fromUtf8(reason);
    };
    row("unknown action", "nosuch", {}, "no such action");
    // Action names are case-sensitive: "Mark" is unknown, although "mark" is used as a valid
    // action below.
    row("action in capitals", "Mark", {}, "no such action");
    row("connect without port", "connect", {}, "takes one port name, got 0 arguments");
    row("connect with two ports", "connect", {"a", "b"}, "takes one port name, got 2 arguments");
    row("trackerconnect without port", "trackerconnect", {},
        "takes one port name or auto, got 0 arguments");
    row("send nothing", "send", {}, "takes at least one command, got 0 arguments");
    row("savecsv without path", "savecsv", {}, "takes one file path, got 0 arguments");
    row("savecsv empty path", "savecsv", {""}, "argument 1 (file path) is empty");
    // A path with an unquoted blank arrives as two arguments. It is refused by count, so that no
    // file called "my" gets written.
    row("savecsv unquoted blank", "savecsv", {"my", "file.csv"},
        "takes one file path, got 2 arguments");
    row("saveimage empty path", "saveimage", {""}, "argument 1 (file path) is empty");
    row("loadmem one argument", "loadmem", {"1"},
        "takes a memory number and a CSV file path, got 1 argument");
    // Parsing and range are refused with different reasons: 'x' is not a whole number, while 4 is
    // one but lies outside 1 to 3.
    row("loadmem memory x", "loadmem", {"x", "m.csv"},
        "argument 1 (memory number) 'x' is not a whole number");
    row("loadmem memory 4", "loadmem", {"4", "m.csv"}, "memory 4 is not 1, 2 or 3");
    row("memory 4", "memory", {"4", "Clear"}, "memory 4 is not 1, 2 or 3");
    row("memory 1.5", "memory", {"1.5", "Clear"},
        "argument 1 (memory number) '1.5' is not a whole number");
    row("memory without entry", "memory", {"2", "Nothing"},
        "no entry of the M2 menu begins with 'Nothing'");
    row("macro 5", "macro", {"5", "Tune", "rbw"}, "macro 5 is not between 1 and 4");
    row("macro 0", "macro", {"0", "Tune"}, "macro 0 is not between 1 and 4");
    row("macro without name", "macro", {"1"},
        "takes a macro number, its name and its commands, got 1 argument");
    row("recordfolder with blank", "recordfolder", {"a", "b"},
        "takes at most one folder path, got 2 arguments");
    row("levels one number", "levels", {"-120"},
        "takes the bottom and the top level, got 1 argument");
    row("levels bottom text", "levels", {"low", "0"}, "argument 1 (bottom) 'low' is not a number");
    // Qt's text conversion accepts "nan" and "inf" as numbers, so they have to be refused
    // separately; neither can be the end of a scale.
    row("levels top nan", "levels", {"-120", "nan"}, "argument 2 (top) 'nan' is not a number");
    row("levels top infinite", "levels", {"-120", "inf"}, "argument 2 (top) 'inf' is not a number");
    row("mouse unknown kind", "mouse", {"tap", "plot", "1e8", "-50"},
        "argument 1 (kind) 'tap' is not press, move, hover, release, click, dblclick, wheelup or "
        "wheeldown");
    row("mouse kind in capitals", "mouse", {"Click", "plot", "1e8", "-50"},
        "argument 1 (kind) 'Click' is not press, move, hover, release, click, dblclick, wheelup "
        "or wheeldown");
    row("mouse without level", "mouse", {"click", "plot", "1e8"},
        "takes a kind, a place, a frequency and a level, got 3 arguments");
    // The mouse action takes plain Hz. Unit suffixes like the M here are not understood.
    row("mouse frequency text", "mouse", {"click", "plot", "100M", "-50"},
        "argument 3 (frequency) '100M' is not a number");
    row("menu without level", "menu", {"1e8"},
        "takes a frequency, a level and an entry's text prefix, got 1 argument");
    row("menu level text", "menu", {"1e8", "high", "Add"},
        "argument 2 (level) 'high' is not a number");
    // Both numbers are valid here, so the refusal comes only after the entries of the menu have
    // been searched.
    row("menu without entry", "menu", {"1e8", "-30", "Nothing"},
        "no entry of the graph's menu begins with 'Nothing'");
    // No DFU device is present in this test either, yet the reason is the argument count, so the
    // arguments are checked before the device.
    row("dfuwrite without file", "dfuwrite", {}, "takes one firmware file path, got 0 arguments");
    row("dfuread two files", "dfuread", {"a", "b"}, "takes one file path, got 2 arguments");
}

// Performs the refused action on a window with some state in it and checks the reason and that
// nothing changed.
void TestWindowActions::refusedArgumentsChangeNothing() {
    QFETCH(QString, action);
    QFETCH(QStringList, args);
    QFETCH(QString, why);
    // A stored memory, a marker and a fixed level scale come first. With everything at its
    // default, an action that wrongly reset something would go unnoticed.
    QVERIFY(run("memory", {"1", "Store"}));
    emit spectrum()->markerAddRequested(101e6);
    QVERIFY(run("levels", {"-90", "-10"}));
    const QString before = state();
    QVERIFY(!f->window->perform(action, args));
    QCOMPARE(reason(), why);
    QCOMPARE(state(), before);
    // The next action that succeeds has no reason left over.
    QVERIFY(run("mark"));
    QCOMPARE(f->window->actionError(), QString());
}

void TestWindowActions::hostWindowIsTheWindow() {
    TestHost* host = f->window.get();
    // QCOMPARE needs both sides to have the same type, hence the cast to QWidget. The call goes
    // through TestHost, the interface that scripts see.
    QCOMPARE(host->hostWindow(), static_cast<QWidget*>(f->window.get()));
}

// Connecting to an unlisted port adds it to the combo once and selects it, even if it cannot be
// opened.
void TestWindowActions::connectAppendsThePort() {
    QComboBox* ports = f->probe().ui().portCombo;
    const int count = ports->count();
    // The action succeeds although this port does not exist: its result says that the request was
    // taken, and the failure to open shows up later.
    QVERIFY(run("connect", {"/nonexistent/ttyX"}));
    QCOMPARE(ports->count(), count + 1);
    QCOMPARE(ports->currentData().toString(), QStringLiteral("/nonexistent/ttyX"));
    QCOMPARE(ports->currentText(), QStringLiteral("/nonexistent/ttyX"));
    // The port cannot open: the button comes back up and the reason is logged.
    QTRY_VERIFY_WITH_TIMEOUT(!f->probe().ui().connectButton->isChecked() &&
                                 f->probe().ui().connectButton->isEnabled(),
                             10000);
    QTRY_VERIFY_WITH_TIMEOUT(!ask("messages").isEmpty(), 5000);
    // Asked again, the same item is taken, not appended.
    QVERIFY(run("connect", {"/nonexistent/ttyX"}));
    QCOMPARE(ports->count(), count + 1);
}

void TestWindowActions::trackerConnectByName_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("a port by name") << "/nonexistent/ttyT"
                                    << "/nonexistent/ttyT";
    // No Brelix among the serial ports: "auto" itself is the port, which cannot open.
    QTest::newRow("auto without a Brelix") << "auto"
                                           << "auto";
}

// Runs the tracker's connect action with a port that cannot open and checks that the name is added
// and that the attempt ends unconnected.
void TestWindowActions::trackerConnectByName() {
    QFETCH(QString, port);
    QFETCH(QString, chosen);
    // With real hardware attached, "auto" would pick its port and connect to it, so the row is
    // skipped.
    if (port == QLatin1String("auto") &&
        autoTrackerPort(listedSerialPorts(), QString()) != QLatin1String("auto"))
        QSKIP("a Brelix is plugged in here");
    MainWindowUi& u = f->probe().ui();
    const int count = u.trackerPortCombo->count();
    QVERIFY(run("trackerconnect", {port}));
    QCOMPARE(u.trackerPortCombo->count(), count + 1);
    QCOMPARE(u.trackerPortCombo->currentData().toString(), chosen);
    // The button being both up and enabled marks the end of the attempt; asking earlier could find
    // it still under way.
    QTRY_VERIFY_WITH_TIMEOUT(
        !u.trackerConnectButton->isChecked() && u.trackerConnectButton->isEnabled(), 10000);
    QCOMPARE(ask("tracker.connected"), QStringLiteral("0"));
}

// Saves and loads by path alone and checks that each failure returns false, gives its cause in the
// log where one is expected, and leaves the target untouched.
void TestWindowActions::filesWithoutDialogs() {
    const QString csv = f->dir.filePath(QStringLiteral("live.csv"));
    QVERIFY(run("savecsv", {csv}));
    QString error;
    const std::optional<Trace> saved = readTraceCsv(csv, error);
    QVERIFY2(saved, qPrintable(error));
    // The levels are whole numbers, so they survive the way through text exactly and can be
    // compared without a tolerance.
    QCOMPARE(saved->levels, kLevels);

    QVERIFY(run("loadmem", {"3", csv}));
    // The answer for a memory is its number of points: 5 for the loaded trace, 0 for an empty
    // memory.
    QCOMPARE(ask("mem3"), QStringLiteral("5"));
    const QString missing = f->dir.filePath(QStringLiteral("missing.csv"));
    QVERIFY(!run("loadmem", {"2", missing}));
    QVERIFY2(ask("messages").startsWith(QStringLiteral("Cannot load ") + missing),
             qPrintable(ask("messages")));
    QCOMPARE(ask("mem2"), QStringLiteral("0"));

    const QString png = f->dir.filePath(QStringLiteral("graph.png"));
    QVERIFY(run("saveimage", {png}));
    QVERIFY(!QImage(png).isNull());
    // The folder does not exist, and the action must neither create it nor report success.
    QVERIFY(!run("saveimage", {f->dir.filePath(QStringLiteral("nofolder/graph.png"))}));
    QVERIFY(!QFile::exists(f->dir.filePath(QStringLiteral("nofolder/graph.png"))));
    // Cleared first, so that an image found afterwards can only come from the action.
    QGuiApplication::clipboard()->clear();
    QVERIFY(run("saveimage", {"clipboard:"}));
    QVERIFY(!QGuiApplication::clipboard()->image().isNull());

    // A path that cannot be written fails with the reason.
    QVERIFY(!run("savecsv", {f->dir.path()}));
    // The log already holds the earlier failures, so the text is searched for instead of being
    // expected at the start.
    QVERIFY(ask("messages").contains(QStringLiteral("Cannot save ") + f->dir.path()));
}

void TestWindowActions::memoryMenus_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("mem2");
    QTest::addColumn<bool>("m2Shown");
    // The words after the memory number are joined with blanks, so these arguments look for an
    // entry beginning with "Store live".
    QTest::newRow("store") << QStringList{"2", "Store", "live"} << "5" << true;
    QTest::newRow("empty prefix is the first entry") << QStringList{"2"} << "5" << true;
    QTest::newRow("clear after store") << QStringList{"2", "Clear"} << "0" << false;
}

void TestWindowActions::memoryMenus() {
    QFETCH(QStringList, args);
    QFETCH(QString, mem2);
    QFETCH(bool, m2Shown);
    // Something has to be stored first, or the memory would be empty whether or not Clear worked.
    // value(1) gives an empty string for the row that has only one argument.
    if (args.value(1) == QLatin1String("Clear"))
        QVERIFY(run("memory", {"2", "Store"}));
    QVERIFY(run("memory", args));
    QCOMPARE(ask("mem2"), mem2);
    // Storing also switches the M2 trace on, and clearing switches it off again.
    QCOMPARE(f->probe().ui().m2Button->isChecked(), m2Shown);
    QCOMPARE(ask("mem1"), QStringLiteral("0"));
}

void TestWindowActions::macros() {
    // The arguments after the name are joined with blanks and each | starts a new line, so "rbw"
    // and "30|sweep" become "rbw 30" and "sweep". Macros count from 1 but the lists from 0, so
    // macro 2 is at index 1.
    QVERIFY(run("macro", {"2", "Tune", "rbw", "30|sweep"}));
    QCOMPARE(console()->macroNames().value(1), QStringLiteral("Tune"));
    QCOMPARE(console()->macroBodies().value(1), QStringLiteral("rbw 30\nsweep"));
    // An empty name without commands is accepted and leaves the macro empty, unlike a missing
    // name, which is refused.
    QVERIFY(run("macro", {"4", ""}));
    QCOMPARE(console()->macroNames().value(3), QString());
    QCOMPARE(console()->macroBodies().value(3), QString());
    QCOMPARE(console()->macroNames().value(1), QStringLiteral("Tune"));
}

void TestWindowActions::recordFolder() {
    const QString folder = f->dir.filePath(QStringLiteral("rec"));
    QVERIFY(run("recordfolder", {folder}));
    QCOMPARE(f->probe().settings().recordFolder, folder);
    // Without an argument the action clears the folder set before.
    QVERIFY(run("recordfolder"));
    QCOMPARE(f->probe().settings().recordFolder, QString());
}

// The scale keeps separate limits for logarithmic units such as dBm and linear ones such as W; log
// tells which pair the row must change.
void TestWindowActions::levelScale_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("log");
    QTest::newRow("dBm") << "dBm" << true;
    QTest::newRow("W") << "W" << false;
}

void TestWindowActions::levelScale() {
    QFETCH(QString, unit);
    QFETCH(bool, log);
    QComboBox* combo = f->probe().ui().scaleCombo;
    // As activated is not emitted by setCurrentIndex, the next line emits it so that the window
    // takes over the unit.
    combo->setCurrentIndex(combo->findText(unit));
    emit combo->activated(combo->currentIndex());
    // Copied before the action, to show afterwards that the other pair of limits is unchanged.
    const ViewSettings old = spectrum()->levelScale();

    QVERIFY(run("levels", {"-120", "0"}));
    const ViewSettings v = spectrum()->levelScale();
    // Fixed limits only take effect with the automatic scaling off, so the action has to switch it
    // off at both ends.
    QVERIFY(!v.autoMin);
    QVERIFY(!v.autoMax);
    QCOMPARE(log ? v.logMin : v.linMin, -120.0);
    QCOMPARE(log ? v.logMax : v.linMax, 0.0);
    // The other unit family's limits stay.
    QCOMPARE(log ? v.linMin : v.logMin, log ? old.linMin : old.logMin);
    QCOMPARE(log ? v.linMax : v.logMax, log ? old.linMax : old.logMax);
    if (log) {
        QCOMPARE(ask("ymin"), QStringLiteral("-120"));
        QCOMPARE(ask("ymax"), QStringLiteral("0"));
    }
}

void TestWindowActions::mouseInput() {
    emit spectrum()->markerAddRequested(101e6);
    emit spectrum()->markerAddRequested(103e6);
    // The marker added last is selected. This query counts from 0, so 1 is the second marker,
    // whereas the marker keys such as marker3.hz count from 1.
    QCOMPARE(ask("selected"), QStringLiteral("1"));
    // A click on the first marker's place selects it.
    QVERIFY(run("mouse", {"click", "plot", "101000000", "-40"}));
    QCOMPARE(ask("selected"), QStringLiteral("0"));
    // A double click beside the markers adds one there.
    QVERIFY(run("mouse", {"dblclick", "plot", "102000000", "-40"}));
    QCOMPARE(ask("markers"), QStringLiteral("3"));
    QCOMPARE(ask("marker3.hz"), QStringLiteral("102000000"));
    // A wheel notch below the plot zooms the sweep about the pointer.
    const QString start = ask("start");
    const QString stop = ask("stop");
    QVERIFY(run("mouse", {"wheelup", "xaxis", "102000000", "0"}));
    // The zoom may be applied after the action has returned, so the change is polled for before
    // the spans are compared.
    QTRY_VERIFY(ask("start") != start || ask("stop") != stop);
    QVERIFY(ask("stop").toDouble() - ask("start").toDouble() < stop.toDouble() - start.toDouble());
}

void TestWindowActions::contextMenu() {
    // Counted first and compared at the end: three menus are opened in this test, and none may
    // leave its entries behind in the view.
    const int actions = int(spectrum()->findChildren<QAction*>().size());
    // At 102 MHz the trace is at -30, so the new marker sits exactly where the next menu is
    // opened.
    QVERIFY(run("menu", {"102000000", "-30", "Add"}));
    QCOMPARE(ask("markers"), QStringLiteral("1"));
    QCOMPARE(ask("marker1.hz"), QStringLiteral("102000000"));
    // On the marker the menu offers deleting it.
    QVERIFY(run("menu", {"102000000", "-30", "Delete", "marker"}));
    QCOMPARE(ask("markers"), QStringLiteral("0"));
    QVERIFY(run("menu", {"101000000", "-30", "Center here"}));
    // The span of 4 MHz is kept and moved to the new centre: 101 - 2 = 99 and 101 + 2 = 103 MHz.
    QTRY_COMPARE(ask("start"), QStringLiteral("99000000"));
    QCOMPARE(ask("stop"), QStringLiteral("103000000"));
    QCOMPARE(int(spectrum()->findChildren<QAction*>().size()), actions);
}

// Without a hold time the touch is over before the action returns. With one, even 0, the release
// comes later from the event loop.
void TestWindowActions::screenTouches_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("releaseAfterMs"); // -1: released before the action returns
    QTest::newRow("press and release") << QStringList{"10", "20"} << -1;
    QTest::newRow("held") << QStringList{"10", "20", "300"} << 300;
    QTest::newRow("negative hold counts as 0") << QStringList{"10", "20", "-50"} << 0;
}

// Records the touch signals and checks the press, the release and the time between them, then that
// bad arguments cause no touch.
void TestWindowActions::screenTouches() {
    QFETCH(QStringList, args);
    QFETCH(int, releaseAfterMs);
    ScreenWindow* screen = f->probe().screenWindow();
    screen->showImage(QImage(320, 240, QImage::Format_RGB16));
    QSignalSpy touches(screen, &ScreenWindow::touchRequested);
    QElapsedTimer clock;
    // Started before the action, so the measured time includes the whole hold and cannot come out
    // shorter than it.
    clock.start();
    QVERIFY(run("screentouch", args));
    // Counted before the event loop runs again, which tells an immediate release from a delayed
    // one.
    QCOMPARE(touches.size(), releaseAfterMs < 0 ? 2 : 1);
    QCOMPARE(touches.at(0), (QVariantList{QPoint(10, 20), true}));
    if (releaseAfterMs >= 0) {
        QTRY_COMPARE(touches.size(), 2);
        QVERIFY(clock.elapsed() >= releaseAfterMs);
    }
    QCOMPARE(touches.at(1), (QVariantList{QPoint(10, 20), false}));

    // Arguments that are no pixel or no time touch nothing.
    touches.clear();
    for (const QStringList& bad :
         {QStringList{"10"}, QStringList{"x", "20"}, QStringList{"10", "2.5"},
          QStringList{"10", "20", "soon"}, QStringList{"1", "2", "3", "4"}})
        QVERIFY(!run("screentouch", bad));
    // The reason belongs to the last call refused, the one with four arguments.
    QCOMPARE(reason(), QStringLiteral("takes an LCD pixel's x and y and a hold time in ms, got 4 "
                                      "arguments"));
    // Lets the event loop run for a moment, so that a touch scheduled by mistake would have shown
    // up by the time of the check.
    QTest::qWait(20);
    QCOMPARE(touches.size(), 0);
}

void TestWindowActions::firmwareRequestsNeedADevice() {
    // Without the simulator no DFU device is listed: every request is refused.
    QCOMPARE(ask("dfu.devices"), QStringLiteral("0"));
    for (const char* action : {"dfuread", "dfuwrite"}) {
        QVERIFY(!run(action, {f->dir.filePath(QStringLiteral("fw.bin"))}));
        QCOMPARE(reason(), QStringLiteral("no DFU device is selected"));
    }
    // The superfluous argument is not what the reason names; the missing device is.
    QVERIFY(!run("dfuleave", {"ignored"}));
    QCOMPARE(reason(), QStringLiteral("no DFU device is selected"));
    // A refused request must not leave the window believing that a transfer is running.
    QCOMPARE(ask("dfu.busy"), QStringLiteral("0"));
}

QTEST_MAIN(TestWindowActions)
#include "test_window_actions.moc"
