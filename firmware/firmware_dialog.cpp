/*
 * Runs the firmware window on the GUI thread and the device work on a worker thread. A timer
 * refreshes the device list while the window is visible; write, read and leave go through start(),
 * which marks the dialog busy and queues a call on the updater. Progress, log and result come back
 * as signals, and onFinished clears the busy state. That flag keeps a second request from starting
 * and the list from changing under a running one, so a request has to end with a finished signal.
 */
#include "firmware/firmware_dialog.h"

#include "firmware/dfu_transport.h"
#include "firmware/firmware_dialog_form.h"
#include "firmware/firmware_updater.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>

namespace {

constexpr int kPollMs = 1000;
constexpr int kDfuCheckMs = 10000;

QStringList deviceKeys(const QList<DfuDevice>& devices) {
    QStringList keys;
    for (const DfuDevice& d : devices)
        keys << dfuDeviceKey(d);
    return keys;
}

} // namespace

FirmwareDialog::FirmwareDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<FirmwareDialogUi>()), updater(new FirmwareUpdater) {
    ui->setupUi(this);
    qRegisterMetaType<DfuDevice>();

    // The updater has no parent because Qt does not move an object with a parent to another
    // thread. Its deletion hangs on the worker's finished signal, so it lives as long as the
    // thread runs.
    updater->moveToThread(&worker);
    connect(&worker, &QThread::finished, updater, &QObject::deleteLater);
    worker.start(QThread::InheritPriority);

    // The updater lives in another thread, so these automatic connections are queued and the slots
    // run in the GUI thread, where widgets may be touched.
    connect(updater, &FirmwareUpdater::progress, this, &FirmwareDialog::showProgress);
    connect(updater, &FirmwareUpdater::log, this, &FirmwareDialog::appendLog);
    connect(updater, &FirmwareUpdater::finished, this, &FirmwareDialog::onFinished);
    connect(ui->enterDfuButton, &QPushButton::clicked, this, &FirmwareDialog::requestDfu);
    connect(ui->browseFirmwareButton, &QPushButton::clicked, this, &FirmwareDialog::browseFirmware);
    connect(ui->uploadButton, &QPushButton::clicked, this, &FirmwareDialog::confirmWrite);
    connect(ui->saveFlashButton, &QPushButton::clicked, this, &FirmwareDialog::saveFlash);
    connect(ui->leaveDfuButton, &QPushButton::clicked, this, [this] { startLeave(); });
    connect(&pollTimer, &QTimer::timeout, this, &FirmwareDialog::refreshDevices);
    setBusy(false);
}

// A running request ends first: the worker leaves its loop only between events.
FirmwareDialog::~FirmwareDialog() {
    worker.quit();
    worker.wait();
}

// Recomputes the enabled states from busy, the device list and the connection, so it is also
// called with an unchanged flag after one of the others changed. An idle call also drops the step
// name from the progress format.
void FirmwareDialog::setBusy(bool on) {
    busy = on;
    const bool requests = !busy && !deviceList.isEmpty();
    ui->uploadButton->setEnabled(requests);
    ui->saveFlashButton->setEnabled(requests);
    ui->leaveDfuButton->setEnabled(requests);
    ui->dfuDeviceCombo->setEnabled(!busy);
    ui->enterDfuButton->setEnabled(!busy && connected);
    if (!busy)
        ui->dfuProgress->setFormat(QStringLiteral("%p%"));
}

void FirmwareDialog::setConnected(bool on) {
    connected = on;
    setBusy(busy);
}

void FirmwareDialog::showEvent(QShowEvent* event) {
    // The list is filled at once instead of at the first timer tick a second later.
    refreshDevices();
    pollTimer.start(kPollMs);
    QDialog::showEvent(event);
}

void FirmwareDialog::hideEvent(QHideEvent* event) {
    pollTimer.stop();
    QDialog::hideEvent(event);
}

void FirmwareDialog::refreshDevices() {
    if (busy)
        return;
    const QList<DfuDevice> found = DfuTransport::enumerate();
    // An unchanged list ends here, which keeps the user's selection and avoids repeated Found
    // lines. After a change the combo box is rebuilt in list order, so its index also indexes
    // deviceList, and the first device becomes selected.
    if (deviceKeys(found) == deviceKeys(deviceList))
        return;
    deviceList = found;
    ui->dfuDeviceCombo->clear();
    for (const DfuDevice& d : deviceList) {
        ui->dfuDeviceCombo->addItem(dfuDeviceText(d));
        appendLog(QStringLiteral("Found ") + dfuDeviceText(d));
    }
    if (!deviceList.isEmpty())
        ui->dfuDeviceCombo->setCurrentIndex(0);
    setBusy(false);
}

// The pointer refers into deviceList and holds until a refresh replaces the list; an empty combo
// box has index -1 and gives null.
const DfuDevice* FirmwareDialog::selectedDevice() const {
    const int index = ui->dfuDeviceCombo->currentIndex();
    return index >= 0 && index < deviceList.size() ? &deviceList[index] : nullptr;
}

template <typename Call> bool FirmwareDialog::start(Call&& call) {
    const DfuDevice* device = selectedDevice();
    if (!device || busy)
        return false;
    setBusy(true);
    // The device is copied into the call, so the worker never reads deviceList. The updater
    // belongs to the worker thread, so invokeMethod queues the call and returns at once.
    QMetaObject::invokeMethod(
        updater, [updater = updater, device = *device, call] { call(updater, device); });
    return true;
}

bool FirmwareDialog::startWrite(const QString& file, bool verify) {
    return start(
        [file, verify](FirmwareUpdater* u, const DfuDevice& d) { u->write(d, file, verify); });
}

bool FirmwareDialog::startRead(const QString& file) {
    return start([file](FirmwareUpdater* u, const DfuDevice& d) { u->read(d, file); });
}

bool FirmwareDialog::startLeave() {
    return start([](FirmwareUpdater* u, const DfuDevice& d) { u->leave(d); });
}

// The device list may change while a question or a file dialog is open: the request goes
// only to the device the user chose, never to whatever the list then selects.
void FirmwareDialog::confirmWrite() {
    const DfuDevice* device = selectedDevice();
    const QString file = ui->firmwareEdit->text();
    if (!device || !QFileInfo::exists(file)) {
        appendLog(QStringLiteral("Choose a DFU device and an existing firmware file first"));
        return;
    }
    // The key is copied because the question runs its own event loop: the poll timer can replace
    // the list meanwhile and leave the device pointer dangling.
    const QString chosen = dfuDeviceKey(*device);
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, QStringLiteral("Firmware update"),
        QStringLiteral("Write ") + QFileInfo(file).fileName() + QStringLiteral(" to the Brelix?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    device = selectedDevice();
    if (!device || dfuDeviceKey(*device) != chosen) {
        appendLog(QStringLiteral("The DFU device list changed; choose the device again"));
        return;
    }
    startWrite(file, ui->verifyCheck->isChecked());
}

void FirmwareDialog::saveFlash() {
    const DfuDevice* device = selectedDevice();
    if (!device)
        return;
    const QString chosen = dfuDeviceKey(*device);
    // Hours and minutes are joined by a hyphen, as Windows file names cannot hold a colon.
    const QString proposed =
        QStringLiteral("Brelix flash ") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm")) +
        QStringLiteral(".bin");
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save flash"), proposed,
                                                      QStringLiteral("Binary (*.bin)"));
    if (name.isEmpty())
        return;
    device = selectedDevice();
    if (!device || dfuDeviceKey(*device) != chosen) {
        appendLog(QStringLiteral("The DFU device list changed; choose the device again"));
        return;
    }
    startRead(name);
}

void FirmwareDialog::browseFirmware() {
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Firmware file"), ui->firmwareEdit->text(),
        QStringLiteral("Firmware (*.bin *.hex *.dfu);;All files (*)"));
    if (!file.isEmpty())
        ui->firmwareEdit->setText(file);
}

void FirmwareDialog::requestDfu() {
    appendLog(QStringLiteral("Sending 'reset dfu' to the connected Brelix"));
    emit enterDfuRequested();
    // The signal brings no answer, so the device list is checked once after ten seconds.
    QTimer::singleShot(kDfuCheckMs, this, &FirmwareDialog::checkDfuAppeared);
}

void FirmwareDialog::checkDfuAppeared() {
    // During a request this refresh does nothing, but the list is then not empty, as a request
    // needs a selected device.
    refreshDevices();
    if (deviceList.isEmpty())
        appendLog(QStringLiteral("No Brelix in DFU mode appeared. Older Brelix Torvi firmware "
                                 "restarts normally on 'reset dfu': switch it off, hold the jog "
                                 "switch pressed and switch it on."));
}

void FirmwareDialog::showProgress(int percent, const QString& step) {
    ui->dfuProgress->setFormat(step + QStringLiteral(" %p%"));
    ui->dfuProgress->setValue(percent);
}

void FirmwareDialog::onFinished(bool ok, const QString& message) {
    appendLog(ok ? message : QStringLiteral("ERROR: ") + message);
    // Busy has to be cleared first, or refreshDevices would return without looking for devices
    // that came or went during the request.
    setBusy(false);
    refreshDevices();
}

void FirmwareDialog::appendLog(const QString& text) {
    ui->dfuLog->appendPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss ")) + text);
}

QString FirmwareDialog::logText() const {
    return ui->dfuLog->toPlainText();
}
