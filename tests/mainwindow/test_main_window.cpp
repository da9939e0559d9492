// The main window in process: ports, connecting over a pseudo-terminal to a scripted device,
// sweeps from the simulator, range operations, progress counters and the status bar.
#include "core/device_identity.h"
#include "core/quantity_text.h"
#include "device/device_link.h"
#include "device/fake_device.h"
#include "ui/main_window.h"
#include "ui/main_window_ui.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

// Collects the user data of the entries in list order. The port combos keep the port name there,
// which is what connecting uses, while the visible text may be a friendlier name. An entry without
// data gives an empty string.
QStringList itemData(const QComboBox* combo) {
    QStringList data;
    for (int i = 0; i < combo->count(); ++i)
        data << combo->itemData(i).toString();
    return data;
}

// Enters text the way a user would finish an edit. QLineEdit emits editingFinished only on Return
// or loss of focus, not from setText, so the signal is emitted by hand; without it the window
// would never act on the new text. setText also bypasses any validator, so the window's own
// parsing is what gets tested.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    emit edit->editingFinished();
}

// A window with a settings file of its own in a fresh temporary folder. The file does not exist
// yet when the window starts, so each test begins from the defaults and cannot touch the user's
// real settings.
struct Window {
    explicit Window(bool sim) {
        window = std::make_unique<MainWindow>(sim, dir.filePath(QStringLiteral("s.ini")));
        probe = std::make_unique<MainWindowProbe>(*window);
    }
    // The declaration order matters, because members are destroyed in reverse: first the probe,
    // which was built on the window, then the window, and the folder last, so it still exists
    // while the window shuts down.
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MainWindowProbe> probe;
};

// Counts the pixels in a band of orange: red above 180, green from 61 to 119, blue below 40. For
// example (220, 90, 0) counts, while (255, 165, 0) does not because its green is too high. A band
// is used rather than one exact colour because text is drawn with blended edges.
int orangePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() > 60 && c.green() < 120 && c.blue() < 40)
                ++n;
        }
    }
    return n;
}

} // namespace

// Each test builds its own window, so no test depends on what an earlier one left behind. A slot
// ending in _data supplies rows to the slot named before the suffix, which then runs once per row.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so the registration is done before any window
    // or session exists.
    void initTestCase() { registerValueRecordMetaTypes(); }
    void startsDisconnected();
    void simulatorEntries_data();
    void simulatorEntries();
    void rangeOperations_data();
    void rangeOperations();
    void pageUpZoomsAboutTheGeometricCentre();
    void progressCounters_data();
    void progressCounters();
    void logsStopAtTenThousand_data();
    void logsStopAtTenThousand();
    void connectsOverASerialPort_data();
    void connectsOverASerialPort();
    void sweepsFromTheSimulator();
    void restoresTraceSettings_data();
    void restoresTraceSettings();
    void unchangedPortListKeepsTheCombo();
    void exitActionSavesAndAboutNamesTheVersion();
    void corruptSettingsFileSavesWithoutComplaint();
};

// Checks the window before any connection: what is disabled, the texts shown, the sizes of the
// combos and the order of the status-bar labels.
void TestMainWindow::startsDisconnected() {
    Window w(false);
    MainWindowUi& ui = w.probe->ui();
    QVERIFY(!ui.scanButton->isEnabled());
    QVERIFY(!ui.onceButton->isEnabled());
    QCOMPARE(ui.scanButton->text(), QStringLiteral("Scan"));
    QVERIFY(!ui.deviceRangeButton->isEnabled());
    // The window has not been shown yet, so isVisible would be false for every child. isVisibleTo
    // tells whether the label would appear once the window does.
    QVERIFY(!ui.firmwareWarningLabel->isVisibleTo(w.window.get()));
    QCOMPARE(ui.deviceLabel->text(), QStringLiteral("Not connected"));
    QCOMPARE(w.window->windowTitle(), QStringLiteral("Brelix-App"));
    QCOMPARE(ui.rbwCombo->count(), 10);
    QCOMPARE(ui.rbwCombo->itemText(1), QStringLiteral("200 Hz"));
    QCOMPARE(ui.rbwCombo->itemText(9), QStringLiteral("850 kHz"));
    QCOMPARE(ui.attenCombo->count(), 32);

    // Permanent status-bar labels from left to right.
    QStringList order;
    // findChildren follows the object tree, not the screen, so the labels have to be sorted by
    // their x position in the window.
    QList<QLabel*> labels = ui.statusbar->findChildren<QLabel*>();
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) {
        return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
    });
    // The Avg label shows only while averaging is on.
    QVERIFY(w.window->findChild<QLabel*>(QStringLiteral("avgCountLabel"))->isHidden());
    // setCurrentIndex does not emit activated, which QComboBox sends only for a user's choice. The
    // test emits it too, so that the window reacts as it would to a click.
    ui.avgCombo->setCurrentIndex(1);
    emit ui.avgCombo->activated(1);
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    // Sorted again because the positions are settled only once the window has been laid out and
    // shown, and because the Avg label has just become visible and takes up room.
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) {
        return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
    });
    for (QLabel* l : labels) {
        // Unnamed labels and labels that are hidden at the moment do not belong to the expected
        // order.
        if (!l->objectName().isEmpty() && l->isVisibleTo(w.window.get()))
            order << l->objectName();
    }
    QCOMPARE(order, (QStringList{"stepLabel", "sweepsLabel", "avgCountLabel", "pointsRateLabel",
                                 "batteryLabel"}));
    // The generator's line stands in front of them, shown only in the generator view.
    QVERIFY(w.probe->label("generatorStatusLabel")->isHidden());
}

void TestMainWindow::simulatorEntries_data() {
    QTest::addColumn<bool>("sim");
    QTest::newRow("without") << false;
    QTest::newRow("with") << true;
}

// Checks both port combos, the analyzer's and the tracker's, since both must offer the simulators
// or neither.
void TestMainWindow::simulatorEntries() {
    QFETCH(bool, sim);
    Window w(sim);
    for (QComboBox* combo : {w.probe->ui().portCombo, w.probe->ui().trackerPortCombo}) {
        const QStringList data = itemData(combo);
        if (sim) {
            // Real serial ports of the machine running the test may come first, so only the last
            // two entries are compared.
            QCOMPARE(data.mid(data.size() - 2), (QStringList{"sim:basic", "sim:torvi"}));
            QCOMPARE(combo->itemText(combo->count() - 2), QStringLiteral("Simulated Brelix"));
            QCOMPARE(combo->itemText(combo->count() - 1), QStringLiteral("Simulated Brelix Torvi"));
        } else {
            // Real ports are allowed here, whatever they are called; only names with the simulator
            // prefix would be wrong.
            for (const QString& port : data)
                QVERIFY2(!port.startsWith(QStringLiteral("sim:")), qPrintable(port));
        }
    }
}

// A row acts in one of two ways. With an empty edit the view's range request is emitted with op, a
// and b. Otherwise a is typed into the edit of that object name, and op and b are unused. start,
// stop and the wanted values are in Hz, but a typed value is in MHz, or in kHz for startEdit.
void TestMainWindow::rangeOperations_data() {
    QTest::addColumn<bool>("log");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("stop");
    QTest::addColumn<QString>("edit"); // empty: the view's request op, a, b
    QTest::addColumn<int>("op");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("wantStart");
    QTest::addColumn<double>("wantStop");

    // The dragged ends are uneven, 100.0123 and 200.0456 MHz, and come out as 100 and 200 MHz.
    QTest::newRow("view start-stop snaps to a nice step")
        << false << 88e6 << 108e6 << "" << 0 << 100.0123e6 << 200.0456e6 << 100e6 << 200e6;
    // The widened range would pass both limits, so it is cut at each end and becomes 0 to 100 GHz.
    QTest::newRow("zoom out stops at 100 GHz")
        << false << 1e9 << 90e9 << "" << 4 << 10.0 << 50e9 << 0.0 << 100e9;
    // A logarithmic axis cannot begin at 0, so the start is held at 10 kHz while the stop stays at
    // 1 MHz.
    QTest::newRow("log start stays above 10 kHz")
        << true << 20e3 << 1e6 << "" << 1 << 1.0 << 0.0 << 10e3 << 1e6;
    QTest::newRow("typed span kept")
        << false << 88e6 << 108e6 << "spanEdit" << 0 << 20.0 << 0.0 << 88e6 << 108e6;
    // 88 to 108 MHz is centred on 98 MHz, so a span of 10 MHz gives 98 - 5 = 93 and 98 + 5 = 103
    // MHz.
    QTest::newRow("typed span about the centre")
        << false << 88e6 << 108e6 << "spanEdit" << 0 << 10.0 << 0.0 << 93e6 << 103e6;
    // The centre is the arithmetic one even on a log sweep: 10 to 100 MHz spans 90 MHz, and 60 MHz
    // plus or minus 45 gives 15 to 105 MHz.
    QTest::newRow("typed centre on a log sweep keeps the span")
        << true << 10e6 << 100e6 << "centerEdit" << 0 << 60.0 << 0.0 << 15e6 << 105e6;
    // A typed unit overrides the MHz that a bare number means: 500 kHz becomes 0.5 MHz.
    QTest::newRow("typed start with a unit")
        << false << 88e6 << 108e6 << "startEdit" << 0 << 500.0 << 0.0 << 0.5e6 << 108e6;
    // The start wins over a stop below it: 88 MHz stays, and the stop moves to 10 kHz above it,
    // 88.01 MHz.
    QTest::newRow("typed stop below the start keeps the minimum span")
        << false << 88e6 << 108e6 << "stopEdit" << 0 << 50.0 << 0.0 << 88e6 << 88.01e6;
}

// Sets the row's sweep on the session, performs one range operation through the view or an edit,
// and checks that the session and the four range edits agree on the result.
void TestMainWindow::rangeOperations() {
    QFETCH(bool, log);
    QFETCH(double, start);
    QFETCH(double, stop);
    QFETCH(QString, edit);
    QFETCH(int, op);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, wantStart);
    QFETCH(double, wantStop);

    Window w(false);
    Session& session = w.probe->session();
    SweepConfig c = session.config();
    c.startHz = start;
    c.stopHz = stop;
    c.log = log;
    // The sweep is set through the session so that the window already shows it before the
    // operation; relative operations such as a typed span start from these values.
    session.setConfig(c);
    MainWindowUi& ui = w.probe->ui();
    if (edit.isEmpty()) {
        emit ui.spectrum->rangeRequested(SpectrumView::RangeOp(op), a, b);
    } else {
        QLineEdit* line = w.window->findChild<QLineEdit*>(edit);
        // Stops the row if no edit has that name, since typeInto would otherwise follow a null
        // pointer.
        QVERIFY(line);
        const bool kilo = edit == QLatin1String("startEdit");
        typeInto(line, QString::number(a) + (kilo ? QStringLiteral(" kHz") : QString()));
    }
    // QCOMPARE allows doubles a tiny relative error, but against 0 only an exact 0 passes, so the
    // row that ends at 0 Hz needs a start of precisely 0.
    QCOMPARE(session.config().startHz, wantStart);
    QCOMPARE(session.config().stopHz, wantStop);
    QCOMPARE(session.config().log, log);
    // The edits show the record Session holds.
    QCOMPARE(ui.startEdit->text(), mhzText(wantStart));
    QCOMPARE(ui.stopEdit->text(), mhzText(wantStop));
    QCOMPARE(ui.centerEdit->text(), mhzText((wantStart + wantStop) / 2));
}

// On a log sweep PageUp must zoom about the geometric centre, which is the middle of the axis as
// drawn, and PageDown must widen the range again.
void TestMainWindow::pageUpZoomsAboutTheGeometricCentre() {
    Window w(false);
    Session& session = w.probe->session();
    SweepConfig c = session.config();
    c.startHz = 1e6;
    c.stopHz = 100e6;
    c.log = true;
    session.setConfig(c);
    // The first shortcut zooms in and the second zooms out. They are activated by signal, so the
    // window needs neither to be shown nor to have the focus.
    const QList<QShortcut*> shortcuts = w.probe->zoomShortcuts();
    QCOMPARE(shortcuts.size(), 2);
    QCOMPARE(shortcuts[0]->key(), QKeySequence(Qt::Key_PageUp));
    emit shortcuts[0]->activated();
    const double lo = session.config().startHz;
    const double hi = session.config().stopHz;
    // The geometric centre of 1 to 100 MHz is sqrt(1 * 100) = 10 MHz and must stay within 1%. The
    // arithmetic centre, 50.5 MHz, would fail here.
    QVERIFY2(std::abs(std::sqrt(lo * hi) / 10e6 - 1) < 0.01,
             qPrintable(QStringLiteral("%1 .. %2").arg(lo).arg(hi)));
    // A zoom step keeps two thirds of the range in decades: the ratio 100 becomes 100^(2/3), about
    // 21.5, which is roughly 2.15 to 46.4 MHz.
    QVERIFY2(std::abs(hi / lo - std::pow(100.0, 2.0 / 3.0)) < 0.1,
             qPrintable(QString::number(hi / lo)));
    emit shortcuts[1]->activated(); // PageDown widens again
    // One step back has to bring the ratio from about 21.5 to more than 32; a full return would be
    // 100.
    QVERIFY(session.config().stopHz / session.config().startHz > hi / lo * 1.5);
}

void TestMainWindow::progressCounters_data() {
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("rate");
    // An incomplete frame is neither counted nor rated, even though all its points are filled.
    QTest::newRow("partial frame") << false << 450 << 0.3 << 0 << "";
    // A sweep without a duration still counts, but no rate can be formed by dividing by 0, so the
    // label stays empty.
    QTest::newRow("no duration") << true << 450 << 0.0 << 1 << "";
    QTest::newRow("1500 points/s") << true << 450 << 0.3 << 1 << "1500 points/s";
    // 450 points in 0.7 s are 642.86 per second, shown rounded as 643.
    QTest::newRow("rounded") << true << 450 << 0.7 << 1 << "643 points/s";
}

// Feeds one hand-made frame through the session's signal, so the counters can be checked against
// exact figures without a device.
void TestMainWindow::progressCounters() {
    QFETCH(bool, complete);
    QFETCH(int, points);
    QFETCH(double, seconds);
    QFETCH(int, count);
    QFETCH(QString, rate);
    Window w(false);
    SweepFrame f;
    f.trace.startHz = 1e6;
    f.trace.stopHz = 2e6;
    f.trace.points = points;
    f.trace.levels = QList<double>(points, -80.0);
    f.filled = points;
    f.complete = complete;
    f.sweepSeconds = seconds;
    // The checks follow at once, without running the event loop, so the window has to handle the
    // frame within this emit.
    emit w.probe->session().frame(f);
    QCOMPARE(w.probe->sweepCount(), count);
    QCOMPARE(w.probe->label("pointsRateLabel")->text(), rate);
    QCOMPARE(w.probe->label("sweepsLabel")->text(),
             count ? QStringLiteral("Sweeps %1").arg(count) : QString());
    // The sweep time is kept in milliseconds, so 0.3 s becomes 300. A partial frame leaves it at
    // 0.
    QCOMPARE(w.probe->sweepMs(), complete ? seconds * 1000 : 0.0);
}

void TestMainWindow::logsStopAtTenThousand_data() {
    QTest::addColumn<bool>("messages"); // the message log, else the sent lines
    QTest::newRow("sent lines") << false;
    QTest::newRow("device messages") << true;
}

// Pushes more than 10000 entries into one log and checks that it stops growing, and that it is the
// newest entry that is dropped, not the oldest.
void TestMainWindow::logsStopAtTenThousand() {
    QFETCH(bool, messages);
    Window w(false);
    Session& session = w.probe->session();
    // A received line must not enter the list of sent lines; if it did, the first sent line would
    // not be "0" below.
    emit session.traffic(false, QStringLiteral("received"), false);
    // This has to refer to the window's own list, which grows during the loop; a copy taken here
    // would keep its starting size.
    const QStringList& log = messages ? w.probe->messageLog() : w.probe->sentLines();
    // Counting starts at the present size, so each entry's number equals its index even if the log
    // already holds messages. Entry 10000 is the one too many, which leaves 9999 as the last.
    for (int i = int(log.size()); i < 10001; ++i) {
        if (messages)
            emit session.message(QString::number(i));
        else
            emit session.traffic(true, QString::number(i), false);
    }
    QCOMPARE(log.size(), 10000);
    QCOMPARE(log.last(), QStringLiteral("9999"));
    // The message log may already have had entries before the loop, so its first one is checked
    // only for the sent lines.
    if (!messages)
        QCOMPARE(log.first(), QStringLiteral("0"));
}

// The two versions share v1.4 and differ in the number after it: 341 counts as current, 200 as old
// and brings up the warning.
void TestMainWindow::connectsOverASerialPort_data() {
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("oldFirmware");
    QTest::newRow("current firmware") << QByteArray("Brelix4_v1.4-341-g7a2c") << false;
    QTest::newRow("old firmware") << QByteArray("Brelix4_v1.4-200-g1111") << true;
}

// Follows one connection through its whole life: connecting, connected, a changed port selection,
// the device's own range, and the device hanging up.
void TestMainWindow::connectsOverASerialPort() {
    QFETCH(QByteArray, version);
    QFETCH(bool, oldFirmware);
    FakeDevice fake;
    QVERIFY(fake.start());
    fake.scriptTorviPlus();
    // Set after the general script, so that this row's version is the last answer given for the
    // command.
    fake.answer("version", {version, "HW Version:V0.5.4 max2871"});

    Window w(false);
    MainWindowUi& ui = w.probe->ui();
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    w.window->connectToPort(fake.portName());
    // A port that is not listed is appended with its name as text and data.
    QCOMPARE(ui.portCombo->currentData().toString(), fake.portName());
    QCOMPARE(ui.portCombo->currentText(), fake.portName());
    // The connection is made in the background and the event loop has not run since the call, so
    // the in-between state can be seen here reliably.
    QCOMPARE(ui.connectButton->text(), QStringLiteral("Connecting..."));
    QVERIFY(!ui.connectButton->isEnabled());
    QCOMPARE(ui.deviceLabel->text(), QStringLiteral("Connecting to ") + fake.portName());

    // Polls while the event loop runs, so the exchange with the scripted device can go on.
    // Everything below relies on the connection being complete.
    QTRY_COMPARE_WITH_TIMEOUT(ui.connectButton->text(), QStringLiteral("Disconnect"), 10000);
    const DeviceInfo info = w.probe->session().analyzerInfo();
    QVERIFY(ui.connectButton->isChecked());
    QVERIFY(ui.connectButton->isEnabled());
    QVERIFY(!ui.portCombo->isEnabled());
    QCOMPARE(ui.deviceLabel->text(), info.displayName());
    QVERIFY(info.displayName().contains(QStringLiteral("Torvi")));
    QCOMPARE(w.window->windowTitle(), QStringLiteral("Brelix-App - ") + info.displayName());
    QCOMPARE(ui.firmwareWarningLabel->isVisibleTo(w.window.get()), oldFirmware);
    QVERIFY(ui.scanButton->isEnabled());
    QVERIFY(ui.onceButton->isEnabled());
    QVERIFY(ui.deviceRangeButton->isEnabled());
    QVERIFY(ui.analyzerButton->isEnabled());
    QVERIFY(w.probe->sentLines().contains(QStringLiteral("version")));
    // The battery reading can arrive after the connection is reported, so it is polled for on its
    // own.
    QTRY_COMPARE_WITH_TIMEOUT(w.probe->label("batteryLabel")->text(),
                              QStringLiteral("Battery 4.10 V"), 5000);

    // While connected, choosing a port only changes the selection.
    w.window->connectToPort(QStringLiteral("elsewhere"));
    QCOMPARE(ui.portCombo->currentData().toString(), QStringLiteral("elsewhere"));
    QVERIFY(ui.connectButton->isChecked());
    // The combo now names another port, yet the session must still be on the scripted device.
    QCOMPARE(w.probe->session().analyzerInfo().port, fake.portName());

    // The orange warning is drawn only for old firmware.
    const QImage shot = w.window->grab().toImage();
    QVERIFY(!shot.isNull());
    // Asks for more than 20 pixels rather than for any at all, so that a few stray pixels of a
    // similar colour do not pass for the warning.
    QCOMPARE(orangePixels(shot) > 20, oldFirmware);

    // The device's own sweep grid: 0 .. 800 MHz, 450 points.
    ui.deviceRangeButton->click();
    QCOMPARE(w.probe->session().config().stopHz, 800e6);

    // The far end closes without the Disconnect button being used, and the window has to return to
    // its starting state by itself.
    fake.hangUp();
    QTRY_COMPARE_WITH_TIMEOUT(ui.connectButton->text(), QStringLiteral("Connect"), 5000);
    QVERIFY(!ui.connectButton->isChecked());
    QVERIFY(ui.portCombo->isEnabled());
    QCOMPARE(ui.deviceLabel->text(), QStringLiteral("Not connected"));
    QCOMPARE(w.window->windowTitle(), QStringLiteral("Brelix-App"));
    QVERIFY(!ui.scanButton->isEnabled());
    QVERIFY(!ui.onceButton->isEnabled());
    QVERIFY(!ui.deviceRangeButton->isEnabled());
    QVERIFY(!ui.firmwareWarningLabel->isVisibleTo(w.window.get()));
    // A voltage left standing would look like a reading from a device that is gone.
    QVERIFY(w.probe->label("batteryLabel")->text().isEmpty());
    QVERIFY(!w.probe->messageLog().isEmpty());
    // The status bar must show the newest message of the log, so that the user sees the latest
    // event without opening the log.
    QCOMPARE(ui.statusbar->currentMessage(), w.probe->messageLog().last());
}

// Runs single and continuous sweeps against the simulator and stops the latter by button and by
// Escape.
void TestMainWindow::sweepsFromTheSimulator() {
    Window w(true);
    MainWindowUi& ui = w.probe->ui();
    w.window->connectToPort(QStringLiteral("sim:basic"));
    QTRY_COMPARE_WITH_TIMEOUT(ui.connectButton->text(), QStringLiteral("Disconnect"), 10000);
    // The basic edition has a high input: choosing it sweeps its whole range.
    QVERIFY(ui.inputCombo->isVisibleTo(w.window.get()));
    ui.inputCombo->setCurrentIndex(1);
    emit ui.inputCombo->activated(1);
    QCOMPARE(w.probe->session().config().startHz, 240e6);
    QCOMPARE(w.probe->session().config().stopHz, 960e6);

    ui.onceButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.probe->sweepCount(), 1, 20000);
    // The button may come back a little after the sweep has been counted, so this is polled
    // instead of checked at once.
    QTRY_VERIFY(ui.onceButton->isEnabled());
    // The rate depends on how fast the machine runs, so only its unit can be checked.
    QVERIFY(w.probe->label("pointsRateLabel")->text().endsWith(QStringLiteral(" points/s")));

    ui.scanButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(ui.scanButton->text(), QStringLiteral("Stop"), 5000);
    QVERIFY(ui.scanButton->isChecked());
    QVERIFY(!ui.onceButton->isEnabled());
    // Sweeps keep arriving between two polls, so an exact count could be missed; a lower bound
    // cannot.
    QTRY_VERIFY_WITH_TIMEOUT(w.probe->sweepCount() >= 2, 30000);
    ui.scanButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(ui.scanButton->text(), QStringLiteral("Scan"), 5000);
    QVERIFY(ui.onceButton->isEnabled());

    // Escape stops continuous sweeping as the Stop button does.
    ui.scanButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(ui.scanButton->text(), QStringLiteral("Stop"), 5000);
    // The button clicks above work on a hidden window, but a key press needs one that is shown and
    // active.
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    w.window->activateWindow();
    QTest::keyClick(w.window.get(), Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(ui.scanButton->text(), QStringLiteral("Scan"), 5000);
    QCOMPARE(w.probe->session().scanMode(), ScanMode::Off);
    // Sweeping is off by now, so no further sweep can change the count between reading the label
    // and reading the counter.
    QCOMPARE(w.probe->label("sweepsLabel")->text(),
             QStringLiteral("Sweeps %1").arg(w.probe->sweepCount()));
}

void TestMainWindow::restoresTraceSettings_data() {
    QTest::addColumn<int>("hold");
    QTest::addColumn<int>("average");
    QTest::addColumn<int>("holdIndex");
    QTest::addColumn<int>("averageIndex");
    QTest::addColumn<int>("averageCount");
    // A hold value past the last mode is limited to index 2, and 100 averages select index 6.
    QTest::newRow("beyond min hold") << 5 << 100 << 2 << 6 << 100;
    // A negative hold becomes 0. An average of 3 shows index 1 in the combo, but the count in use
    // remains 3.
    QTest::newRow("below off") << -1 << 3 << 0 << 1 << 3;
    // Both 0 and 1 mean no averaging: index 0 with a count of 1.
    QTest::newRow("average 0") << 1 << 0 << 1 << 0 << 1;
    QTest::newRow("average 1") << 0 << 1 << 0 << 0 << 1;
}

void TestMainWindow::restoresTraceSettings() {
    QFETCH(int, hold);
    QFETCH(int, average);
    QFETCH(int, holdIndex);
    QFETCH(int, averageIndex);
    QFETCH(int, averageCount);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("s.ini"));
    {
        // The inner scope ends this object's life, and its destructor writes the file; the window
        // below would otherwise find nothing to read.
        QSettings file(ini, QSettings::IniFormat);
        file.setValue(QStringLiteral("trace/hold"), hold);
        file.setValue(QStringLiteral("trace/average"), average);
    }
    // Built directly instead of through Window, because the settings file has to exist before the
    // constructor reads it.
    MainWindow window(false, ini);
    MainWindowProbe probe(window);
    QCOMPARE(probe.ui().calcCombo->currentIndex(), holdIndex);
    QCOMPARE(probe.ui().avgCombo->currentIndex(), averageIndex);
    // Compared with the combo's index, so the order of the hold modes and that of the combo's
    // entries have to match.
    QCOMPARE(int(probe.session().traces().holdMode()), holdIndex);
    QCOMPARE(probe.session().traces().averageCount(), std::max(averageCount, 1));
    // No sweep keys: the window's own start sweep, not the record's default.
    QCOMPARE(probe.session().config().startHz, 0.0);
    QCOMPARE(probe.session().config().stopHz, 350e6);
}

void TestMainWindow::unchangedPortListKeepsTheCombo() {
    Window w(true);
    QComboBox* combo = w.probe->ui().portCombo;
    // No real port has this name, so rebuilding the combo would drop the entry. That it survives
    // shows that an unchanged port list is left alone, selection included.
    combo->addItem(QStringLiteral("kept"), QStringLiteral("kept"));
    combo->setCurrentIndex(combo->count() - 1);
    w.probe->refreshPorts();
    QCOMPARE(combo->currentData().toString(), QStringLiteral("kept"));
}

void TestMainWindow::exitActionSavesAndAboutNamesTheVersion() {
    Window w(false);
    QString aboutText;
    // The about box runs its own event loop and blocks the trigger below until it closes. The
    // timer is therefore set beforehand; it fires inside that loop, copies the text and accepts
    // the box.
    QTimer::singleShot(0, [&aboutText] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            aboutText = box->text();
            box->accept();
        }
    });
    w.probe->ui().actionAbout->trigger();
    QVERIFY2(aboutText.contains(QStringLiteral("Brelix-App " BRELIX_VERSION)),
             qPrintable(aboutText));

    const QString ini = w.dir.filePath(QStringLiteral("s.ini"));
    // Nothing has been saved so far, so the values read below must come from the exit action.
    QVERIFY(!QFile::exists(ini));
    w.probe->ui().actionExit->trigger();
    const QSettings file(ini, QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("sweep/stop_hz")).toDouble(), 350e6);
    QVERIFY(file.contains(QStringLiteral("window/state")));
}

// A settings file that Qt reads with a format error is saved all the same, and no "Cannot
// save" is left over from the reading. (Written after the start, so the close reads it anew.)
void TestMainWindow::corruptSettingsFileSavesWithoutComplaint() {
    // The window starts without a settings file, and the damaged one is put in place afterwards,
    // so only the closing save meets it.
    Window w(false);
    const QString ini = w.dir.filePath(QStringLiteral("s.ini"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The section header lacks its closing bracket, which Qt reports as a format error although it
    // still reads the key.
    file.write("[broken\nx=1\n");
    file.close();
    // Has to be set before the exit action, since it turns only warnings issued from here on into
    // a failure.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Cannot save")));
    w.probe->ui().actionExit->trigger();
    const QSettings saved(ini, QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("sweep/stop_hz")).toDouble(), 350e6);
    // The key from the damaged file is still there, so the save added to the content instead of
    // replacing it.
    QCOMPARE(saved.value(QStringLiteral("broken/x")).toInt(), 1);
}

// Provides main() with an application object. The moc file is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
