// The device bar: port lists, connecting, the unplug watch and the status-bar messages.
#include "ui/main_window.h"

#include "core/device_identity.h"
#include "device/port_identity.h"
#include "i18n/languages.h"
#include "i18n/retranslate.h"
#include "panels/generator_panel.h"
#include "ui/connect_controls.h"
#include "ui/main_window_ui.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>

namespace {

constexpr int kDeviceMessageMs = 5000;
constexpr int kOwnMessageMs = 8000;

// Appends line while the log holds fewer than limit lines; later ones are not stored.
void appendBounded(QStringList& log, const QString& line, int limit) {
    if (log.size() < limit)
        log << line;
}

bool isSimPort(const QString& port) {
    return port.startsWith(QStringLiteral("sim:"));
}

struct PortScan {
    QList<QSerialPortInfo> ports;
    QStringList names;
    QStringList recognised;
    QStringList present; // names and canonical locations
};

PortScan scanPorts() {
    PortScan scan;
    scan.ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& p : scan.ports) {
        scan.names << p.portName();
        scan.present << p.portName();
        const QString location = canonicalPortLocation(p.systemLocation());
        if (!location.isEmpty())
            scan.present << location;
        if (p.hasVendorIdentifier() && p.hasProductIdentifier() &&
            isDeviceUsbId(p.vendorIdentifier(), p.productIdentifier()))
            scan.recognised << p.portName();
    }
    return scan;
}

} // namespace

void MainWindow::refreshPorts() {
    const PortScan scan = scanPorts();
    for (const QString& key : scan.present) {
        if (!seenPorts.contains(key))
            seenPorts << key;
    }
    // A port counts as unplugged only when it was enumerated once and is gone now; a port that
    // never was (a pseudo-terminal) is left to the link's own error handling.
    auto unplugged = [this, &scan](const QString& port, QString& location) {
        if (isSimPort(port) || port.isEmpty())
            return false;
        const QString now = canonicalPortLocation(port);
        if (!now.isEmpty())
            location = now;
        const bool seen =
            seenPorts.contains(port) || (!location.isEmpty() && seenPorts.contains(location));
        const bool here =
            scan.present.contains(port) || (!location.isEmpty() && scan.present.contains(location));
        return seen && !here;
    };
    if (session.analyzerOpen() && unplugged(session.analyzerInfo().port, analyzerLocation)) {
        session.disconnectAnalyzer();
        statusBar()->showMessage(QStringLiteral("Brelix unplugged"), kDeviceMessageMs);
    }
    if (session.trackerOpen() && unplugged(session.trackerInfo().port, trackerLocation))
        session.disconnectTracker();

    if (scan.names == lastPorts && ui->portCombo->count() > 0)
        return;
    lastPorts = scan.names;
    fillPortCombo(ui->portCombo, settings.devicePort, session.analyzerOpen(),
                  session.trackerInfo().port, scan.ports, scan.recognised);
    fillPortCombo(ui->trackerPortCombo, settings.trackerPort, session.trackerOpen(),
                  ui->portCombo->currentData().toString(), scan.ports, scan.recognised);
}

void MainWindow::fillPortCombo(QComboBox* combo, const QString& fallback, bool keep,
                               const QString& excluded, const QList<QSerialPortInfo>& ports,
                               const QStringList& recognised) {
    const QString current = combo->count() > 0 ? combo->currentData().toString() : fallback;
    const QSignalBlocker block(combo);
    combo->clear();
    for (const QSerialPortInfo& p : ports) {
        const bool device = recognised.contains(p.portName());
        combo->addItem(device ? p.portName() + QStringLiteral(" - Brelix") : p.portName(),
                       p.portName());
    }
    if (simulator) {
        combo->addItem(QStringLiteral("Simulated Brelix"), QStringLiteral("sim:basic"));
        combo->addItem(QStringLiteral("Simulated Brelix Torvi"), QStringLiteral("sim:torvi"));
    }
    const int index = combo->findData(current);
    const bool stillGood = index != -1 && (recognised.contains(current) || isSimPort(current));
    QStringList candidates = recognised;
    candidates.removeAll(excluded);
    if (stillGood || candidates.isEmpty() || keep)
        combo->setCurrentIndex(std::max(index, 0));
    else
        combo->setCurrentIndex(std::max(combo->findData(candidates.first()), 0));
}

void MainWindow::connectToPort(const QString& port) {
    selectAndConnect(ui->portCombo, ui->connectButton, port);
}

void MainWindow::toggleConnection(bool on) {
    if (!on) {
        session.disconnectAnalyzer();
        return;
    }
    ui->connectButton->setEnabled(false);
    showConnectionTexts();
    session.connectAnalyzer(ui->portCombo->currentData().toString());
}

// The device bar's texts for the connection state, in the current language; their English
// sources stay with the widgets for the next re-texting pass.
void MainWindow::showConnectionTexts() {
    MainWindowUi& f = *ui;
    if (session.analyzerOpen()) {
        setRuntimeText(f.connectButton, QStringLiteral("Disconnect"));
        f.deviceLabel->setText(session.analyzerInfo().displayName());
    } else if (!f.connectButton->isEnabled()) {
        setRuntimeText(f.connectButton, QStringLiteral("Connecting..."));
        showConnectingTo(f.deviceLabel, f.portCombo->currentText());
    } else {
        setRuntimeText(f.connectButton, QStringLiteral("Connect"));
        setRuntimeText(f.deviceLabel, QStringLiteral("Not connected"));
    }
}

void MainWindow::onConnected(const DeviceInfo& info) {
    settings.devicePort = info.port;
    analyzerLocation = canonicalPortLocation(info.port);
    MainWindowUi& f = *ui;
    f.connectButton->setEnabled(true);
    f.connectButton->setChecked(true);
    showConnectionTexts();
    f.portCombo->setEnabled(false);
    setWindowTitle(QStringLiteral("Brelix-App - ") + info.displayName());
    f.deviceRangeButton->setEnabled(info.deviceSweep.points > 1);
    applyModel(info.model);
    showScanMode(session.scanMode());
    f.generatorPanel->setDeviceInfo(&info);
    f.analyzerButton->setEnabled(true);
    f.generatorButton->setEnabled(true);
    f.firmwareWarningLabel->setVisible(isOldFirmware(info));
}

void MainWindow::onDisconnected(const QString& reason) {
    MainWindowUi& f = *ui;
    f.connectButton->setEnabled(true);
    f.connectButton->setChecked(false);
    showConnectionTexts();
    f.portCombo->setEnabled(true);
    setWindowTitle(QStringLiteral("Brelix-App"));
    showScanMode(ScanMode::Off);
    f.generatorPanel->setDeviceInfo(nullptr);
    showNoDevice();
    showDeviceMessage(reason);
}

// The controls that need a connected device; also the look at start.
void MainWindow::showNoDevice() {
    ui->deviceRangeButton->setEnabled(false);
    batteryLabel->clear();
    ui->analyzerButton->setEnabled(false);
    ui->generatorButton->setEnabled(false);
    ui->firmwareWarningLabel->hide();
}

void MainWindow::showStatus(const QString& text) {
    statusBar()->showMessage(text, kOwnMessageMs);
    appendBounded(messageLog, text, kMaxLogLines);
}

void MainWindow::showDeviceMessage(const QString& text) {
    statusBar()->showMessage(text, kDeviceMessageMs);
    appendBounded(messageLog, text, kMaxLogLines);
}

void MainWindow::showBattery(int mV) {
    batteryLabel->setText(QStringLiteral("Battery %1 V").arg(mV / 1000.0, 0, 'f', 2));
}

void MainWindow::noteTraffic(bool sent, const QString& text) {
    if (sent)
        appendBounded(sentLines, text, kMaxLogLines);
}

void MainWindow::noteTrackerTraffic(bool sent, const QString& text) {
    if (sent)
        appendBounded(trackerSentLines, text, kMaxLogLines);
}

void MainWindow::selectTrackerPort(const QString& port) {
    tracker.selectPort(port);
}
