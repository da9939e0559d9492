#pragma once

#include "firmware/dfu_device.h"

#include <QDialog>
#include <QList>
#include <QThread>
#include <QTimer>

#include <memory>

class FirmwareUpdater;
struct FirmwareDialogUi;

// The user's window for firmware work: lists the devices in DFU mode, asks the connected
// analyser to restart into DFU mode, and writes, backs up or leaves on the selected device
// through a FirmwareUpdater in its own worker thread, with a progress bar and a log.
class FirmwareDialog : public QDialog {
    Q_OBJECT
public:
    explicit FirmwareDialog(QWidget* parent);
    ~FirmwareDialog() override;

    void setBusy(bool busy);
    void setConnected(bool connected);
    bool isBusy() const { return busy; }
    const QList<DfuDevice>& devices() const { return deviceList; }

    // Start a request on the selected device; false when none is selected or one runs.
    bool startWrite(const QString& file, bool verify);
    bool startRead(const QString& file);
    bool startLeave();

    QString logText() const;
    void appendLog(const QString& text);
    void refreshDevices();

signals:
    void enterDfuRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void confirmWrite();
    void saveFlash();
    void browseFirmware();
    void requestDfu();
    void checkDfuAppeared();
    void showProgress(int percent, const QString& step);
    void onFinished(bool ok, const QString& message);
    // The selected device, when the combo box's index lies within the list.
    const DfuDevice* selectedDevice() const;
    // Marks the dialog busy and hands the call to the worker; false when it cannot start.
    template <typename Call> bool start(Call&& call);

    std::unique_ptr<FirmwareDialogUi> ui;
    QThread worker;
    FirmwareUpdater* updater = nullptr;
    QList<DfuDevice> deviceList;
    QTimer pollTimer;
    bool busy = false;
    bool connected = false;
};
