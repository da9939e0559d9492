// The device bar: connecting, the connection texts and the status-bar messages.
#include "ui/main_window.h"

#include "core/device_identity.h"
#include "i18n/retranslate.h"
#include "panels/generator_panel.h"
#include "ui/connect_controls.h"
#include "ui/main_window_ui.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

namespace {

// Both times are in milliseconds: a message from the device side stays for 5 s, one from the
// window itself for 8 s.
constexpr int kDeviceMessageMs = 5000;
constexpr int kOwnMessageMs = 8000;

} // namespace

void MainWindow::connectToPort(const QString& port) {
    selectAndConnect(ui->portCombo, ui->connectButton, port);
}

void MainWindow::toggleConnection(bool on) {
    // No widget is touched on this path; the look of a closed connection is set in
    // onDisconnected().
    if (!on) {
        session.disconnectAnalyzer();
        return;
    }
    // The disabled button is itself the "connecting" state: showConnectionTexts() reads a disabled
    // button without an open analyzer that way, so this has to come before it. onConnected() and
    // onDisconnected() enable the button again.
    ui->connectButton->setEnabled(false);
    showConnectionTexts();
    // The port comes from the item's data, not its visible text. With no item selected the string
    // is empty.
    session.connectAnalyzer(ui->portCombo->currentData().toString());
}

// The device bar's texts for the connection state, in the current language; their English
// sources stay with the widgets for the next re-texting pass.
void MainWindow::showConnectionTexts() {
    MainWindowUi& f = *ui;
    if (session.analyzerOpen()) {
        setRuntimeText(f.connectButton, QStringLiteral("Disconnect"));
        // A device name has no translation, so it is set directly and not through
        // setRuntimeText().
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
    // Stored only once the connection stands, so a failed attempt does not replace the remembered
    // port here.
    settings.devicePort = info.port;
    MainWindowUi& f = *ui;
    f.connectButton->setEnabled(true);
    f.connectButton->setChecked(true);
    showConnectionTexts();
    f.portCombo->setEnabled(false);
    setWindowTitle(QStringLiteral("Brelix-App - ") + info.displayName());
    // A device sweep of 0 or 1 points spans no range that could be taken over, so the button stays
    // off for it.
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
    // Enabling comes before the texts: with the button still disabled, showConnectionTexts() would
    // go on showing "Connecting..." after a failed attempt.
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
    statusLabels.battery->clear();
    ui->analyzerButton->setEnabled(false);
    ui->generatorButton->setEnabled(false);
    ui->firmwareWarningLabel->hide();
}

// The text goes to testHost as well; a message put straight on the status bar does not reach it.
void MainWindow::showStatus(const QString& text) {
    statusBar()->showMessage(text, kOwnMessageMs);
    testHost.noteMessage(text);
}

void MainWindow::showDeviceMessage(const QString& text) {
    statusBar()->showMessage(text, kDeviceMessageMs);
    testHost.noteMessage(text);
}

void MainWindow::showBattery(int mV) {
    // Dividing by 1000.0 keeps the fraction: 4187 mV reads "Battery 4.19 V", where an integer
    // division would leave 4.
    statusLabels.battery->setText(QStringLiteral("Battery %1 V").arg(mV / 1000.0, 0, 'f', 2));
}

void MainWindow::selectTrackerPort(const QString& port) {
    tracker.selectPort(port);
}
