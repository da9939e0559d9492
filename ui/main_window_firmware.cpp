// The firmware dialog: created once, shown from the Tools menu, told about the connection.
#include "ui/main_window.h"

#include "firmware/firmware_dialog.h"
#include "firmware/sim_usb_host.h"
#include "ui/main_window_ui.h"

#include <QAction>

void MainWindow::setupFirmwareDialog() {
    // The simulator's Brelix has a DFU bootloader of its own.
    if (simulator)
        attachSimulatedBrelix();
    firmwareDialog = new FirmwareDialog(this);
    firmwareDialog->setObjectName(QStringLiteral("firmwareDialog"));
    connect(ui->actionFirmware, &QAction::triggered, this, [this] { showTool(firmwareDialog); });
    connect(firmwareDialog, &FirmwareDialog::enterDfuRequested, this,
            [this] { session.send(QStringLiteral("reset dfu")); });
    // A simulated analyser restarts into the simulated bootloader, whoever sent "reset dfu".
    if (simulator)
        connect(&session, &Session::simulatorRestartedIntoDfu, this, &restartSimulatedBrelixInDfu);
    connect(&session, &Session::connected, firmwareDialog,
            [this] { firmwareDialog->setConnected(true); });
    connect(&session, &Session::disconnected, firmwareDialog,
            [this] { firmwareDialog->setConnected(false); });
}
