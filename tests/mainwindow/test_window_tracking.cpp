// The tracker section of the main window against the simulator: its states and texts, the
// output paths, the level and offset fields, the refusal of the analyzer's own port, the
// tracked response, the lines sent to the tracker and the stored tracker settings.
#include "core/device_model.h"
#include "core/generator_model.h"
#include "core/quantity_text.h"
#include "ui/main_window_ui.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>

#include <cmath>

// Each test starts from its own fixture and opens the window itself, so a test can put a settings
// file in place first. The connect helpers return a bool instead of asserting, because a QVERIFY
// that fails inside a helper leaves only the helper and the test would run on.
class TestWindowTracking : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void groupStatesAndTrackedResponse();
    void trackerWithoutOutputPaths();
    void outputPathAndLevel();
    void offsetField_data();
    void offsetField();
    void analyzersOwnPortIsRefused();
    void linesSentToTheTracker();
    void storedTrackerSettings();

private:
    // Reaches through f->window, so it holds only between f->open() and f->close().
    MainWindowUi& ui() { return f->probe().ui(); }
    Session& session() { return f->session(); }
    bool connectAnalyzer(const QString& port) {
        f->window->connectToPort(port);
        return QTest::qWaitFor([this] { return session().analyzerOpen(); }, 10000);
    }
    // Waits for the button text rather than for Session, so that the group already shows the
    // connected state when a test goes on.
    bool connectTracker(const QString& port) {
        f->window->selectTrackerPort(port);
        return QTest::qWaitFor(
            [this] { return ui().trackerConnectButton->text() == QStringLiteral("Disconnect"); },
            10000);
    }
    // The disconnected look of the group.
    void checkDisconnectedView() {
        // A failed check returns from this helper only; the test still counts as failed, but the
        // caller continues.
        MainWindowUi& u = ui();
        QVERIFY(u.trackerConnectButton->isEnabled());
        QVERIFY(!u.trackerConnectButton->isChecked());
        QCOMPARE(u.trackerConnectButton->text(), QStringLiteral("Connect"));
        QVERIFY(u.trackerPortCombo->isEnabled());
        QCOMPARE(u.trackerLabel->text(), QStringLiteral("Not connected"));
        QVERIFY(u.trackerLabel->toolTip().isEmpty());
        // isVisibleTo asks whether the combo would show if the window did, so the answer does not
        // depend on the window being on screen.
        QVERIFY(!u.trackOutputCombo->isVisibleTo(f->window.get()));
        QVERIFY(!u.trackCheck->isEnabled());
    }
    // Builds the expected tooltip from the current tracking record, because the limits depend on
    // it. Call it while Session still holds the record the tooltip was made from.
    QString statusTip(const DeviceInfo& tracker, const QString& errorLine) {
        const GenLimits l = trackerGeneratorLimits(tracker, session().track());
        // One arg() call with all six texts fills them in a single pass, so a percent sign inside
        // the device name or errorLine is not taken for a place marker.
        return QStringLiteral("%1\nOutput %2 to %3, %4 to %5 dBm\n%6")
            .arg(tracker.displayName(), formatFrequency(l.minHz, 1e3),
                 formatFrequency(l.maxHz, 1e6), QString::number(l.minDbm, 'g', 6),
                 QString::number(l.maxDbm, 'g', 6), errorLine);
    }

    std::unique_ptr<WindowFixture> f;
};

void TestWindowTracking::init() {
    // Leaves the window unopened: storedTrackerSettings must write its settings file before the
    // window reads it.
    f = std::make_unique<WindowFixture>();
}

void TestWindowTracking::cleanup() {
    // The window is null when a test has closed it itself, as storedTrackerSettings does, and
    // close() would dereference it.
    if (f->window)
        f->close();
    // Also deletes the temporary folder with the settings file, so it has to come after the window
    // is closed.
    f.reset();
}

// Disconnected, connecting, connected with the device's description and its paths; after the
// first tracking sweep its measured error; the tracked response of the simulated path; and
// back to disconnected.
void TestWindowTracking::groupStatesAndTrackedResponse() {
    f->open();
    checkDisconnectedView();
    QVERIFY(connectAnalyzer("sim:torvi:thru"));

    const QString port = QStringLiteral("sim:torvi:gen:ppb=9000");
    // Called directly and not through connectTracker, which would wait past the connecting state.
    // No event loop runs between here and the checks below, so they see what the call itself left.
    f->window->selectTrackerPort(port);
    MainWindowUi& u = ui();
    QVERIFY(!u.trackerConnectButton->isEnabled());
    QVERIFY(u.trackerConnectButton->isChecked());
    QCOMPARE(u.trackerConnectButton->text(), QStringLiteral("Connecting..."));
    QCOMPARE(u.trackerLabel->text(), QStringLiteral("Connecting to ") + port);
    QCOMPARE(u.trackerPortCombo->currentData().toString(), port);

    QVERIFY(QTest::qWaitFor([this] { return session().trackerOpen(); }, 10000));
    // The wait above watches Session, not the widgets. A little more event loop lets pending
    // updates reach the group before it is read.
    QTest::qWait(50);
    QVERIFY(u.trackerConnectButton->isEnabled());
    QVERIFY(u.trackerConnectButton->isChecked());
    QCOMPARE(u.trackerConnectButton->text(), QStringLiteral("Disconnect"));
    QVERIFY(!u.trackerPortCombo->isEnabled());
    const DeviceInfo tracker = session().trackerInfo();
    QCOMPARE(f->probe().settings().trackerPort, port);
    // The two flags are mixer and harmonic, in that order; true and false belong to the first
    // path, "mixer".
    const QString maxText = formatFrequency(generatorMaxHz(tracker.hardware, true, false), 1e6);
    QCOMPARE(u.trackerLabel->text(), QStringLiteral("Brelix Torvi+ YQ407, to ") + maxText);
    QCOMPARE(u.trackerLabel->toolTip(),
             statusTip(tracker, "Its frequency error is measured at the first tracking sweep"));
    QVERIFY(u.trackerLabel->toolTip().startsWith(QStringLiteral("Brelix Torvi+")));
    QVERIFY(u.trackOutputCombo->isVisibleTo(f->window.get()));
    QStringList texts, tips, keys;
    for (int i = 0; i < u.trackOutputCombo->count(); ++i) {
        texts << u.trackOutputCombo->itemText(i);
        tips << u.trackOutputCombo->itemData(i, Qt::ToolTipRole).toString();
        // Without a role itemData reads Qt::UserRole, which holds the key of the path and not its
        // visible text.
        keys << u.trackOutputCombo->itemData(i).toString();
    }
    QCOMPARE(texts, (QStringList{"Accurate", "Cleanest", "Torvi accurate", "Torvi cleanest"}));
    QCOMPARE(keys, (QStringList{"mixer", "normal", "torvi mixer", "torvi normal"}));
    // The tip formats the same limit with 10e6 where the label uses 1e6, so maxText cannot be
    // reused here.
    QCOMPARE(tips.first(),
             QStringLiteral("Accurate, max ") +
                 formatFrequency(generatorMaxHz(tracker.hardware, true, false), 10e6));
    QCOMPARE(u.trackOutputCombo->currentIndex(), 0);
    QVERIFY(u.trackCheck->isEnabled());
    QVERIFY(!u.trackCheck->isChecked());
    QCOMPARE(u.trackLevelSpin->minimum(), -115.0);
    QCOMPARE(u.trackLevelSpin->maximum(), -18.5);

    // A tracked sweep: the alignment first, then the flat response of the through path.
    SweepConfig c = session().config();
    // 31 points from 10 to 310 MHz, both ends included, lie 10 MHz apart on a linear grid.
    c.startHz = 10e6;
    c.stopHz = 310e6;
    c.points = 31;
    session().setConfig(c);
    u.trackCheck->click();
    QVERIFY(session().track().on);
    // Both spies must exist before the click that starts the sweep, or they could miss its
    // signals.
    QSignalSpy aligned(&session(), &Session::trackerAligned);
    QSignalSpy traces(&session(), &Session::tracesChanged);
    u.onceButton->click();
    QVERIFY(aligned.wait(20000));
    // Traces may already have arrived while the alignment was awaited. qWaitFor tests the recorded
    // signals first, where a wait() on the spy would ask for a further one. It ends when the
    // latest signal carries true.
    QVERIFY(
        QTest::qWaitFor([&] { return !traces.isEmpty() && traces.last().at(0).toBool(); }, 20000));
    const std::optional<double> ppb = session().ppb();
    // The port asks the simulator for 9000 ppb; a result from above 8966 to below 9034 passes. The
    // texts below are therefore built from the measured value and not from 9000.
    QVERIFY(ppb && std::abs(*ppb - 9000) < 34);
    QVERIFY(u.trackerLabel->text().endsWith(QStringLiteral(", %1 ppb").arg(std::llround(*ppb))));
    QCOMPARE(u.trackerLabel->toolTip(),
             statusTip(tracker, QStringLiteral("Its frequency is %1 ppb off this Brelix's: "
                                               "corrected")
                                    .arg(*ppb, 0, 'f', 0)));
    const Trace live = session().traces().live();
    QCOMPARE(live.points, 31);
    // Every level has to lie between -30.3 and -29.7; a failure prints the level that broke the
    // rule.
    for (double level : live.levels)
        QVERIFY2(std::abs(level + 30) < 0.3, qPrintable(QString::number(level)));

    // The same button disconnects once a tracker is connected.
    u.trackerConnectButton->click();
    QVERIFY(QTest::qWaitFor([this] { return !session().trackerOpen(); }, 5000));
    QTest::qWait(50);
    checkDisconnectedView();
    QVERIFY(u.trackCheck->isChecked()); // tracking stays asked for, for the next tracker
    QCOMPARE(f->probe().messageLog().last(), QStringLiteral("Disconnected"));
}

void TestWindowTracking::trackerWithoutOutputPaths() {
    f->open();
    QVERIFY(connectAnalyzer("sim:torvi:thru"));
    QVERIFY(connectTracker("sim:basic:gen"));
    QVERIFY(!ui().trackOutputCombo->isVisibleTo(f->window.get()));
    QCOMPARE(ui().trackOutputCombo->count(), 0);
    QCOMPARE(ui().trackerLabel->text(),
             QStringLiteral("Brelix YQ304, to ") + formatFrequency(kModelBasic.gen.lowMaxHz, 1e6));
    // Without a choice of paths the upper level limit comes straight from the model's low range.
    QCOMPARE(ui().trackLevelSpin->maximum(), kModelBasic.gen.lowMaxDbm);
}

void TestWindowTracking::outputPathAndLevel() {
    f->open();
    QVERIFY(connectAnalyzer("sim:torvi:thru"));
    QVERIFY(connectTracker("sim:torvi:gen"));
    QComboBox* paths = ui().trackOutputCombo;
    paths->setCurrentIndex(3);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it. Index 3 is "torvi normal": mixer off, harmonic on.
    emit paths->activated(3);
    QVERIFY(!session().track().mixer);
    QVERIFY(session().track().harmonic);
    const QString hardware = session().trackerInfo().hardware;
    // The limit in the label follows the path: the flags are now false and true, where the first
    // path had true and false.
    QVERIFY(ui().trackerLabel->text().endsWith(
        QStringLiteral(", to ") + formatFrequency(generatorMaxHz(hardware, false, true), 1e6)));
    paths->setCurrentIndex(0);
    emit paths->activated(0);
    QVERIFY(session().track().mixer && !session().track().harmonic);

    ui().trackLevelSpin->setValue(-40);
    QCOMPARE(session().track().levelDbm, -40.0);
    // A record Session changes is shown without being sent back.
    TrackConfig t = session().track();
    // Both values differ from what the widgets show now, -40 and "mixer", so the checks cannot
    // pass on old contents. Harmonic stays off, which makes the expected key "normal".
    t.levelDbm = -55.5;
    t.mixer = false;
    session().setTracking(t);
    QCOMPARE(ui().trackLevelSpin->value(), -55.5);
    QCOMPARE(paths->currentData().toString(), QStringLiteral("normal"));
}

void TestWindowTracking::offsetField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("offsetHz");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty: no offset") << "" << 0.0 << "";
    QTest::newRow("white space only") << "  " << 0.0 << "";
    QTest::newRow("bare number in MHz") << "10.7" << 10.7e6 << "+10.7 MHz";
    QTest::newRow("negative with prefix") << "-455k" << -455e3 << "-0.455 MHz";
    QTest::newRow("unit and spaces") << " +1.5 MHz " << 1.5e6 << "+1.5 MHz";
    // Expects the 21.4 MHz that offsetField sets before typing.
    QTest::newRow("no frequency: the offset stays") << "garbage" << 21.4e6 << "+21.4 MHz";
}

void TestWindowTracking::offsetField() {
    QFETCH(QString, typed);
    QFETCH(double, offsetHz);
    f->open();
    TrackConfig t = session().track();
    // A start value other than zero shows that an empty text really clears the offset and that a
    // refused one leaves it alone.
    t.offsetHz = 21.4e6;
    session().setTracking(t);
    QCOMPARE(ui().trackOffsetEdit->text(), QStringLiteral("+21.4 MHz"));
    ui().trackOffsetEdit->setText(typed);
    // setText does not emit editingFinished, so the end of the user's input is played here.
    emit ui().trackOffsetEdit->editingFinished();
    QCOMPARE(session().track().offsetHz, offsetHz);
    // QTEST compares with the column "shown" of the current row, which is why it is not fetched
    // above.
    QTEST(ui().trackOffsetEdit->text(), "shown");
}

// The analyzer's own port, chosen for the tracker: refused, shown and logged.
void TestWindowTracking::analyzersOwnPortIsRefused() {
    f->open();
    QVERIFY(connectAnalyzer("sim:torvi:thru"));
    f->window->selectTrackerPort("sim:torvi:thru");
    // A refusal gives no signal to wait for; the fixed time lets a connection that was started
    // after all show itself.
    QTest::qWait(100);
    checkDisconnectedView();
    QVERIFY(!session().trackerOpen());
    const QString refusal = QStringLiteral("sim:torvi:thru is the analyzer");
    QCOMPARE(f->probe().messageLog().last(), refusal);
    QCOMPARE(f->window->statusBar()->currentMessage(), refusal);
}

// Only the lines written to the tracker are kept, at most 10000.
void TestWindowTracking::linesSentToTheTracker() {
    f->open();
    // Signals are emitted on the tracker's link itself, so no device is needed. The first argument
    // is true for a sent line and false for a received one.
    DeviceLink* tracker = SessionTestAccess::tracker(session());
    emit tracker->traffic(false, QStringLiteral("ch> "), false);
    emit tracker->traffic(true, QStringLiteral("sweep cw 100000000"), false);
    QCOMPARE(f->probe().trackerSentLines(), QStringList{"sweep cw 100000000"});
    for (int i = 0; i < 10000; ++i)
        emit tracker->traffic(true, QStringLiteral("level -30"), false);
    QCOMPARE(f->probe().trackerSentLines().size(), 10000);
    QCOMPARE(f->probe().trackerSentLines().first(), QStringLiteral("sweep cw 100000000"));
    QVERIFY(f->probe().sentLines().isEmpty()); // not the analyzer's
}

// The stored tracking settings are shown at start (tracking asked for, but no tracker yet);
// the tracker's port is stored when one connects.
void TestWindowTracking::storedTrackerSettings() {
    // Has to come before open(), since the window takes its settings from this file. No port is
    // given, so the one found at the end was stored by the connection.
    f->writeIni("[tracker]\non=true\nlevel_dbm=-42.5\noffset_hz=-10700000\nmixer=false\n");
    f->open();
    QVERIFY(ui().trackCheck->isChecked());
    QVERIFY(!ui().trackCheck->isEnabled());
    QCOMPARE(ui().trackLevelSpin->value(), -42.5);
    QCOMPARE(ui().trackOffsetEdit->text(), QStringLiteral("-10.7 MHz"));
    QVERIFY(!session().track().mixer);
    QVERIFY(connectAnalyzer("sim:torvi"));
    QVERIFY(connectTracker("sim:torvi:gen"));
    // The stored mixer=false must survive the filling of the path list on connecting; otherwise
    // the first entry, "mixer", would be current.
    QCOMPARE(ui().trackOutputCombo->currentData().toString(), QStringLiteral("normal"));
    // Destroys the window before the file is read, so the checks see what it left on disk.
    f->close();
    QSettings file(f->iniPath, QSettings::IniFormat);
    QCOMPARE(file.value("tracker/port").toString(), QStringLiteral("sim:torvi:gen"));
    QCOMPARE(file.value("tracker/level_dbm").toDouble(), -42.5);
    QCOMPARE(file.value("tracker/offset_hz").toDouble(), -10.7e6);
}

// Supplies a main with a QApplication, which the widgets need. The moc file below is included
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestWindowTracking)
#include "test_window_tracking.moc"
