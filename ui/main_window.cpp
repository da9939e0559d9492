/*
 * Ties the main window together: the form's controls, the spectrum view and the shortcuts on one
 * side, Session on the other. User edits become Session calls or changes to single sweep fields,
 * and Session's signals lead to the methods that show configuration, traces, scan mode and
 * messages. Ports, tool windows, generator and tracker are separate objects that share the same
 * Session and form. The constructor fills the form first, then connects everything, restores the
 * settings and only then starts the ports.
 */
#include "ui/main_window.h"

#include "core/level_units.h"
#include "i18n/languages.h"
#include "ui/main_window_ui.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>

#include <algorithm>
#include <cmath>

// Uses one path in both roles; the other constructor takes a separate path for reading.
MainWindow::MainWindow(bool sim, const QString& iniPath, QWidget* parent)
    : MainWindow(sim, iniPath, iniPath, parent) {}

// The sections receive *ui while the members are being built, so ui must be declared before them.
// The form is still unfilled then: their constructors may keep the reference, but widgets can be
// used only after setupUi().
MainWindow::MainWindow(bool sim, const QString& iniPath, const QString& iniReadPath,
                       QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<MainWindowUi>()), iniPath(iniPath),
      iniReadPath(iniReadPath), ports(session, *ui, settings, sim),
      tools(*this, session, *ui, settings), generator(session, *ui),
      tracker(session, *ui, settings),
      testHost({session, *ui, settings, recorder, sweepCount, tools, generator, *this}) {
    ui->setupUi(this);
    ui->splitter->setStretchFactor(1, 1);
    statusLabels = createStatusLabels(*this);
    connectControls();
    setupMarkers();
    tools.setup(sim, iniReadPath);
    // These texts are put together at run time, so they are shown again once the tool windows
    // report a language change.
    connect(&tools, &ToolWindows::retranslated, this, [this] {
        showConnectionTexts();
        tracker.showTexts();
    });
    generator.setup();
    connect(&generator, &GeneratorSection::analyzerShown, this, &MainWindow::showAnalyzerParts);
    tracker.setup();
    connect(&session, &Session::trackerTraffic, this,
            [this](bool sent, const QString& text) { testHost.noteTrackerTraffic(sent, text); });
    connect(&tracker, &TrackerSection::statusMessage, this, &MainWindow::showStatus);
    connectViewAndSession();
    restoreSettings();

    // Comes last, so that whatever it sets off finds the handlers connected and the settings
    // restored.
    ports.start();
}

// Members go in reverse order: the Session closes its links while every widget still exists.
MainWindow::~MainWindow() = default;

// The form's controls and actions.
void MainWindow::connectControls() {
    // The combo boxes use activated and most buttons clicked, which setCurrentIndex() and
    // setChecked() do not emit, so code can update those controls without starting an edit. A
    // click() from code, as in selectAndConnect(), does arrive here.
    MainWindowUi& f = *ui;
    connect(f.connectButton, &QPushButton::clicked, this, &MainWindow::toggleConnection);
    connect(f.scanButton, &QPushButton::clicked, this,
            [this](bool down) { session.setScan(down ? ScanMode::Continuous : ScanMode::Off); });
    connect(f.onceButton, &QPushButton::clicked, this, [this] { session.setScan(ScanMode::Once); });
    // editingFinished comes on Enter and on loss of focus and carries no text, so the lambda
    // passes on which field it was.
    for (QLineEdit* edit : {f.startEdit, f.stopEdit, f.centerEdit, f.spanEdit})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { editRange(edit); });

    connect(f.pointsCombo, &QComboBox::activated, this, [this](int) {
        // The number of points is read from the visible text, while bandwidth and attenuation come
        // from the item data. The entries must therefore stay plain digits: "1 000" would read as
        // 0.
        const int points = ui->pointsCombo->currentText().toInt(nullptr, 10);
        applySweepEdit([points](SweepConfig& c) { c.points = points; });
    });
    connect(f.rbwCombo, &QComboBox::activated, this, [this](int) {
        const double rbw = ui->rbwCombo->currentData().toDouble();
        applySweepEdit([rbw](SweepConfig& c) { c.rbwKhz = rbw; });
    });
    connect(f.attenCombo, &QComboBox::activated, this, [this](int) {
        const int atten = ui->attenCombo->currentData().toInt();
        applySweepEdit([atten](SweepConfig& c) { c.attenDb = atten; });
    });
    connect(f.inputCombo, &QComboBox::activated, this, &MainWindow::editInput);
    connect(f.lnaCheck, &QCheckBox::clicked, this,
            [this](bool on) { applySweepEdit([on](SweepConfig& c) { c.lna = on; }); });
    // Unlike the combo boxes' activated, valueChanged also fires when code sets the value, so
    // setValue() leads to a sweep edit unless the signals are blocked.
    connect(f.analyzerGainSpin, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { applySweepEdit([v](SweepConfig& c) { c.extGainDb = v; }); });
    connect(f.deviceRangeButton, &QPushButton::clicked, this, &MainWindow::editDeviceRange);
    connect(f.logCheck, &QCheckBox::clicked, this,
            [this](bool on) { applySweepEdit([on](SweepConfig& c) { c.log = on; }); });

    connect(f.calcCombo, &QComboBox::activated, this, [this](int index) {
        // The row number selects the mode, so the combo's entries must keep the order holdModeAt()
        // expects; the same holds for averageCountAt() below.
        session.setHold(holdModeAt(index));
        showTraces(false);
    });
    connect(f.avgCombo, &QComboBox::activated, this, [this](int index) {
        session.setAverage(averageCountAt(index));
        showTraces(false);
        updateAvgLabel();
    });
    connect(f.avgRestartButton, &QToolButton::clicked, this, [this] {
        session.restartTraces();
        updateAvgLabel();
    });
    // Filled from unitNames() because the row is later turned into a unit by levelUnitAt(); the
    // two must agree on the order.
    f.scaleCombo->addItems(unitNames());
    connect(f.scaleCombo, &QComboBox::activated, this, [this](int index) {
        ui->spectrum->setUnit(levelUnitAt(index));
        refreshMarkers();
    });
    connect(f.liveButton, &QToolButton::toggled, this,
            [this](bool on) { ui->spectrum->setTraceVisible(0, on); });
    // Memories are numbered from 0 in code, so button M1 is memory 0 and M3 is memory 2.
    buildMemoryMenu(0, f.m1Button);
    buildMemoryMenu(1, f.m2Button);
    buildMemoryMenu(2, f.m3Button);
    connect(f.normButton, &QPushButton::toggled, this, &MainWindow::setNormalization);
    connect(f.autoScaleButton, &QPushButton::clicked, f.spectrum, &SpectrumView::autoScaleNow);
    connect(f.sweepNameEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { settings.sweepName = text; });

    connect(f.actionSaveCsv, &QAction::triggered, this, [this] { saveCsv(QString()); });
    connect(f.actionSaveImage, &QAction::triggered, this, [this] { saveImage(QString()); });
    connect(f.actionCopyImage, &QAction::triggered, this,
            [this] { saveImage(QStringLiteral("clipboard:")); });
    // toggled, not triggered: the generator view stops a recording by unchecking this action from
    // code, and triggered would not fire for that.
    connect(f.actionRecord, &QAction::toggled, this, &MainWindow::setRecording);
    connect(f.actionExit, &QAction::triggered, this, &QWidget::close);
    connect(f.actionAbout, &QAction::triggered, this, &MainWindow::showAbout);
}

// The spectrum view's requests, the shortcuts and Session.
void MainWindow::connectViewAndSession() {
    connect(ui->spectrum, &SpectrumView::rangeRequested, this, &MainWindow::applyRangeOp);
    connect(ui->spectrum, &SpectrumView::saveImageRequested, this,
            [this] { saveImage(QString()); });
    connect(ui->spectrum, &SpectrumView::copyImageRequested, this,
            [this] { saveImage(QStringLiteral("clipboard:")); });
    // This request always turns the scan off, while the Escape shortcut goes through stopOutput(),
    // which looks at the activity first.
    connect(ui->spectrum, &SpectrumView::stopRequested, this,
            [this] { session.setScan(ScanMode::Off); });
    // The readout box may have been switched on: its lines are made from now on.
    connect(ui->spectrum, &SpectrumView::viewChanged, this, &MainWindow::refreshMarkers);
    createShortcuts();

    connect(&session, &Session::connected, this, &MainWindow::onConnected);
    connect(&session, &Session::disconnected, this, &MainWindow::onDisconnected);
    connect(&session, &Session::configChanged, this, &MainWindow::showConfig);
    connect(&session, &Session::frame, this, &MainWindow::onFrame);
    connect(&session, &Session::tracesChanged, this, [this] { showTraces(false); });
    connect(&session, &Session::scanChanged, this, &MainWindow::showScanMode);
    connect(&session, &Session::message, this, &MainWindow::showDeviceMessage);
    connect(&session, &Session::battery, this, &MainWindow::showBattery);
    connect(&session, &Session::traffic, this,
            [this](bool sent, const QString& text, bool) { testHost.noteTraffic(sent, text); });
}

void MainWindow::createShortcuts() {
    auto* zoomIn = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    auto* zoomOut = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    for (QShortcut* s : {zoomIn, zoomOut, escape})
        s->setContext(Qt::WindowShortcut);
    // The two factors are reciprocal, 2/3 × 1.5 = 1, so one press of each key cancels out.
    connect(zoomIn, &QShortcut::activated, this,
            [this] { applyRangeOp(SpectrumView::Zoom, 2.0 / 3.0, zoomAnchor()); });
    connect(zoomOut, &QShortcut::activated, this,
            [this] { applyRangeOp(SpectrumView::Zoom, 1.5, zoomAnchor()); });
    connect(escape, &QShortcut::activated, &generator, &GeneratorSection::stopOutput);
    // Escape is left out of this list because showAnalyzerParts() disables its members in the
    // generator view, where Escape must still switch the RF off.
    zoomShortcuts = {zoomIn, zoomOut};
}

void MainWindow::showAnalyzerParts(bool shown) {
    for (QShortcut* shortcut : zoomShortcuts)
        shortcut->setEnabled(shown);
    for (QLabel* label : {statusLabels.step, statusLabels.sweeps, statusLabels.pointsRate})
        label->setVisible(shown);
    // The average label is not in the loop above; it is left to updateAvgLabel(), which is called
    // on every switch of view.
    updateAvgLabel();
}

// The geometric centre of a logarithmic sweep, else the arithmetic one.
double MainWindow::zoomAnchor() const {
    const SweepConfig& c = session.config();
    // For 1 MHz to 100 MHz this gives 10 MHz, the middle of a logarithmic axis, where the
    // arithmetic centre would be 50.5 MHz.
    if (c.log)
        return std::sqrt(c.startHz * c.stopHz);
    return (c.startHz + c.stopHz) / 2;
}

void MainWindow::showAbout() {
    // A box made after the re-texting pass: its title is translated here.
    QMessageBox::about(
        this, translate(QStringLiteral("About Brelix-App")),
        QStringLiteral("Brelix-App %1\n\nSweeps, shows and records the spectrum of Brelix "
                       "handheld analysers and drives them as signal generators.")
            .arg(QStringLiteral(BRELIX_VERSION)));
}
