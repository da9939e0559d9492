// The generator page of the main window against the simulator: the view follows the
// device's activity, the status line, Escape in both views, recording, adoption at connect,
// the stored generator settings and the firmware-warning link.
#include "panels/generator_panel.h"
#include "ui/main_window_ui.h"
#include "window_fixture.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

// Each test works on a window of its own. init() makes only the fixture and the test calls open(),
// because some tests must write the settings file before the window reads it.
class TestWindowGenerator : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsInTheAnalyzerView();
    void viewFollowsTheDevice();
    void enteringTheGeneratorStopsARecording();
    void runningGeneratorIsShownAtConnect();
    void storedSettingsAtStartAndClose();
    void analyzerGainMovesTheGeneratorLevel();
    void firmwareWarningLinkOpensTheUpdate();

private:
    MainWindowUi& ui() { return f->probe().ui(); }
    Session& session() { return f->session(); }
    QLabel* statusLabel() { return f->probe().label("generatorStatusLabel"); }
    bool shows(QWidget* page) { return ui().modeStack->currentWidget() == page; }
    // Runs the event loop until the session has its analyzer open, and returns false after 10 s
    // without it.
    bool connectTo(const QString& port) {
        f->window->connectToPort(port);
        return QTest::qWaitFor([this] { return session().analyzerOpen(); }, 10000);
    }
    // Looks through the whole log of sent lines, so a line sent earlier in the test counts as
    // well. It proves that a command went out, not when or how often.
    bool sent(const QString& line) {
        return QTest::qWaitFor([&] { return f->probe().sentLines().contains(line); }, 5000);
    }
    // The analyzer view (true) or the generator view (false), all of it.
    void checkAnalyzerView(bool analyzer) {
        // A failed comparison returns from this helper only: the test is marked as failed, but its
        // caller runs on.
        MainWindowUi& u = ui();
        QCOMPARE(shows(u.analyzerPage), analyzer);
        QCOMPARE(shows(u.generatorPanel), !analyzer);
        QCOMPARE(u.analyzerButton->isChecked(), analyzer);
        QCOMPARE(u.generatorButton->isChecked(), !analyzer);
        for (QAction* a : {u.actionSaveCsv, u.actionSaveImage, u.actionCopyImage, u.actionRecord})
            QCOMPARE(a->isEnabled(), analyzer);
        for (QShortcut* s : f->probe().zoomShortcuts())
            QCOMPARE(s->isEnabled(), analyzer);
        for (const char* name : {"stepLabel", "sweepsLabel", "pointsRateLabel"})
            QCOMPARE(f->probe().label(name)->isVisibleTo(f->window.get()), analyzer);
        // The average count label is expected to be hidden in both views, so it is not compared
        // with the argument.
        QVERIFY(!f->probe().label("avgCountLabel")->isVisibleTo(f->window.get()));
        QCOMPARE(statusLabel()->isVisibleTo(f->window.get()), !analyzer);
    }
    void pressEscape() {
        // Qt's window shortcuts react only in the active window, so the window is activated before
        // the key is sent.
        f->window->activateWindow();
        QTest::keyClick(f->window.get(), Qt::Key_Escape);
    }

    std::unique_ptr<WindowFixture> f;
};

void TestWindowGenerator::init() {
    f = std::make_unique<WindowFixture>();
}

void TestWindowGenerator::cleanup() {
    // storedSettingsAtStartAndClose() closes its window itself, so a window is closed here only if
    // there still is one.
    if (f->window)
        f->close();
    f.reset();
}

void TestWindowGenerator::startsInTheAnalyzerView() {
    f->open();
    checkAnalyzerView(true);
    QVERIFY(!ui().analyzerButton->isEnabled());
    QVERIFY(!ui().generatorButton->isEnabled());
    QVERIFY(!ui().firmwareWarningLabel->isVisibleTo(f->window.get()));
    // Asking for the generator without a device changes nothing.
    ui().generatorButton->setEnabled(true);
    // click() does nothing on a disabled button, which is why the button was enabled by hand
    // first.
    ui().generatorButton->click();
    // No change is expected, so there is no condition to wait for; the fixed wait gives a wrong
    // switch time to show.
    QTest::qWait(100);
    checkAnalyzerView(true);
    QCOMPARE(session().activity(), Activity::Analyzer);
}

void TestWindowGenerator::viewFollowsTheDevice() {
    f->open();
    QVERIFY(connectTo("sim:torvi"));
    QVERIFY(ui().generatorButton->isEnabled());
    ui().generatorButton->click();
    // The page may change some time after the click, so the test waits for it before checking the
    // rest of the view.
    QVERIFY(QTest::qWaitFor([this] { return shows(ui().generatorPanel); }, 5000));
    checkAnalyzerView(false);
    // The level carries the minus sign U+2212, not an ASCII hyphen, in this and the later texts.
    QCOMPARE(statusLabel()->text(),
             QStringLiteral("Generator · RF OFF · 433.92 MHz · \u221240.0 dBm"));
    QVERIFY(statusLabel()->x() < f->probe().label("batteryLabel")->x());
    QVERIFY(sent("sweep cw 433920000"));

    // A panel edit reaches the device; the panel and the status line show Session's record.
    GenConfig edit = session().gen();
    // The edit starts as a copy of the session's record, so fields left alone, such as the level
    // of -40 dBm, stay as they were.
    edit.freqHz = 145e6;
    edit.rfOn = true;
    edit.type = SignalType::Am;
    emit ui().generatorPanel->edited(edit);
    // Compared straight after the signal, without a wait: the record and the status line must
    // follow an edit at once, while the commands to the device may come later.
    QCOMPARE(statusLabel()->text(),
             QStringLiteral("Generator · RF ON · 145 MHz · \u221240.0 dBm · AM"));
    QVERIFY(sent("output on"));
    QVERIFY(sent("modulation am"));

    // Escape switches the RF off and keeps the rest.
    pressEscape();
    // The RF state is optional; after Escape it must be known to be off, not merely unset.
    QCOMPARE(session().gen().rfOn, std::optional<bool>(false));
    QCOMPARE(session().gen().freqHz, 145e6);
    QCOMPARE(session().gen().levelDbm, -40.0);
    QCOMPARE(session().gen().type, std::optional<SignalType>(SignalType::Am));
    QCOMPARE(statusLabel()->text(),
             QStringLiteral("Generator · RF OFF · 145 MHz · \u221240.0 dBm · AM"));
    QVERIFY(sent("output off"));

    ui().analyzerButton->click();
    QVERIFY(QTest::qWaitFor([this] { return shows(ui().analyzerPage); }, 5000));
    checkAnalyzerView(true);
    QVERIFY(sent("mode low input"));

    // Escape in the analyzer view stops the sweep and touches no generator setting.
    ui().scanButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(ui().scanButton->text(), QStringLiteral("Stop"), 5000);
    // Taken while the sweep runs, so that the comparison after Escape covers the whole generator
    // record.
    const GenConfig before = session().gen();
    pressEscape();
    QTRY_COMPARE_WITH_TIMEOUT(ui().scanButton->text(), QStringLiteral("Scan"), 5000);
    QCOMPARE(session().gen(), before);
}

void TestWindowGenerator::enteringTheGeneratorStopsARecording() {
    // The recording goes to a folder in the fixture's own directory. The entry must be in the file
    // before open() for the window to pick it up.
    f->writeIni("[file]\nrecord_folder=\"" + f->dir.filePath("records").toUtf8() + "\"\n");
    f->open();
    QVERIFY(connectTo("sim:torvi"));
    ui().actionRecord->trigger();
    QVERIFY(f->probe().recorder().isRecording());
    ui().generatorButton->click();
    QVERIFY(QTest::qWaitFor([this] { return shows(ui().generatorPanel); }, 5000));
    // The action's check mark and the recorder are tested separately, since either could be left
    // on without the other.
    QVERIFY(!ui().actionRecord->isChecked());
    QVERIFY(!f->probe().recorder().isRecording());
    checkAnalyzerView(false);
}

void TestWindowGenerator::runningGeneratorIsShownAtConnect() {
    f->open();
    // This simulator port reports a running generator, so the page must change without a click on
    // the generator button.
    QVERIFY(connectTo("sim:torvi:gen"));
    QVERIFY(QTest::qWaitFor([this] { return shows(ui().generatorPanel); }, 5000));
    checkAnalyzerView(false);
    // What the device reported: its frequency; its level and RF state are not known.
    QCOMPARE(statusLabel()->text(), QStringLiteral("Generator · RF ? · 100 MHz"));
    // The summary is the status text without its leading "Generator · ". An unknown RF state shows
    // as "?", while an unknown level is left out.
    QCOMPARE(ui().generatorPanel->summaryText(), QStringLiteral("RF ? · 100 MHz"));
}

void TestWindowGenerator::storedSettingsAtStartAndClose() {
    f->writeIni("[generator]\nfreq_hz=145000000\nlevel_dbm=-20\ntype=AM\nmod_hz=400\n");
    f->open();
    const GenConfig g = session().gen();
    QCOMPARE(g.freqHz, 145e6);
    QCOMPARE(g.levelDbm, -20.0);
    QCOMPARE(g.type, std::optional<SignalType>(SignalType::Am));
    QCOMPARE(g.modHz, 400);
    // The file written above says nothing about RF; the record starts with it known to be off.
    QCOMPARE(g.rfOn, std::optional<bool>(false));
    QCOMPARE(ui().generatorPanel->summaryText(),
             QStringLiteral("RF OFF · 145 MHz · \u221220.0 dBm · AM"));

    // No device is connected here: an edit changes the record, and closing stores it, without one.
    GenConfig edit = g;
    edit.freqHz = 146.5e6;
    edit.type = SignalType::Fm;
    emit ui().generatorPanel->edited(edit);
    f->close();
    // Read only after close(), because the test expects the edited settings in the file once the
    // window has closed.
    QSettings ini(f->iniPath, QSettings::IniFormat);
    QCOMPARE(ini.value("generator/freq_hz").toDouble(), 146.5e6);
    QCOMPARE(ini.value("generator/type").toString(), QStringLiteral("FM"));
    // The modulation frequency was not edited and must survive the round trip from the file and
    // back.
    QCOMPARE(ini.value("generator/mod_hz").toInt(), 400);
}

// One external gain serves both sides: the generator page and its status line follow a
// change made on the analyzer side, and the level at the device's own output stays.
void TestWindowGenerator::analyzerGainMovesTheGeneratorLevel() {
    f->open();
    ui().analyzerGainSpin->setValue(10);
    QCOMPARE(session().gen().extGainDb, 10.0);
    // The level counts the external gain: -40 dBm at the device's output plus 10 dB gives -30 dBm.
    QCOMPARE(session().gen().levelDbm, -30.0);
    QCOMPARE(ui().generatorPanel->summaryText(),
             QStringLiteral("RF OFF · 433.92 MHz · \u221230.0 dBm"));
    QCOMPARE(statusLabel()->text(), "Generator · " + ui().generatorPanel->summaryText());
}

void TestWindowGenerator::firmwareWarningLinkOpensTheUpdate() {
    f->open();
    QSignalSpy triggered(ui().actionFirmware, &QAction::triggered);
    // The link's signal is emitted directly, so the test needs neither a visible label nor the
    // place of the link in its text.
    emit ui().firmwareWarningLabel->linkActivated(QStringLiteral("update"));
    QCOMPARE(triggered.count(), 1);
}

QTEST_MAIN(TestWindowGenerator)
#include "test_window_generator.moc"
